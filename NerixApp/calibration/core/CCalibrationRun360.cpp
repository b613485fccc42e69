// The 360 correction: the once-per-turn error of a register recording, the coefficient set that
// cancels it and its place in the IC's EEPROM.
#include "CCalibrationRun.h"

#include "CNerixModell.h"
#include "NerixRegisterMap.h"
#include "SurfaceFit.h"

#include "CalibrationText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr unsigned kStrBlank = 500;
constexpr unsigned kStr360 = 503;
constexpr unsigned kStrHigherTermsDropped = 604;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The straight motion and the error over the turn are fitted by turns; the error is small against
// the motion, so a few rounds settle both.
constexpr int kRounds = 4;

using calibration_text::Text;

// The count value is a 30-bit two's complement number: past its largest value it goes on from its
// smallest. A step between neighbours is therefore taken modulo 2^30, the shorter way round, so
// a recording that passes the wrap goes on counting beyond it.
constexpr long long kCountModulus = 1LL << 30;

std::vector<long long> UnwrappedCounts(std::span<const int> counts) {
    std::vector<long long> unwrapped(counts.size());
    long long llCount = counts.front();
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i > 0) {
            long long llStep = (static_cast<long long>(counts[i]) - counts[i - 1]) % kCountModulus;
            if (llStep >= kCountModulus / 2) {
                llStep -= kCountModulus;
            } else if (llStep < -kCountModulus / 2) {
                llStep += kCountModulus;
            }
            llCount += llStep;
        }
        unwrapped[i] = llCount;
    }
    return unwrapped;
}

// Positions in periods from the count's origin: the first sample's count, then each step between
// neighbours taken within half a period.
std::vector<double> Positions(std::span<const long long> counts, int iRate) {
    std::vector<double> positions(counts.size());
    const double dRate = iRate;
    double dPosition = static_cast<double>(counts.front()) / dRate;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i > 0) {
            auto dStep = static_cast<double>(counts[i] - counts[i - 1]);
            if (dStep > dRate / 2) {
                dStep -= dRate;
            } else if (dStep < -dRate / 2) {
                dStep += dRate;
            }
            dPosition += dStep / dRate;
        }
        positions[i] = dPosition;
    }
    return positions;
}

// The straight line a + b i through the values at the indices given, by least squares.
std::pair<double, double> Line(std::span<const double> values, std::span<const std::size_t> indices) {
    const auto n = static_cast<double>(indices.size());
    double dMeanI = 0.0;
    double dMeanV = 0.0;
    for (std::size_t i : indices) {
        dMeanI += static_cast<double>(i);
        dMeanV += values[i];
    }
    dMeanI /= n;
    dMeanV /= n;
    double dSxy = 0.0, dSxx = 0.0;
    for (std::size_t i : indices) {
        const double di = static_cast<double>(i) - dMeanI;
        dSxy += di * (values[i] - dMeanV);
        dSxx += di * di;
    }
    const double b = dSxx > 0.0 ? dSxy / dSxx : 0.0;
    return {dMeanV - b * dMeanI, b};
}

// The values at the indices given.
std::vector<double> Picked(std::span<const double> values, std::span<const std::size_t> indices) {
    std::vector<double> picked;
    picked.reserve(indices.size());
    for (std::size_t i : indices) {
        picked.push_back(values[i]);
    }
    return picked;
}

// The surface of the degree over (x, y) fitted to z at the samples given, and its value at every
// sample; false when the fit has no solution.
bool FitAtSamples(int iDegree, std::span<const double> x, std::span<const double> y,
                  std::span<const double> z, std::span<const std::size_t> samples, const FitRecord& control,
                  std::vector<double>& values, FitRecord& result) {
    const std::vector<double> xs = Picked(x, samples);
    const std::vector<double> ys = Picked(y, samples);
    const std::vector<double> zs = Picked(z, samples);
    std::vector<double> parameters;
    result = SetupSurfaceFit(static_cast<int>(samples.size()), xs.data(), ys.data(), zs.data(), iDegree,
                             control, {}, &parameters);
    if (result.info == 10 || result.info == 5) {
        return false;
    }
    std::vector<double> terms(parameters.size());
    values.assign(x.size(), 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        SurfaceTerms(iDegree, x[i], y[i], terms);
        for (std::size_t j = 0; j < terms.size(); ++j) {
            values[i] += parameters[j] * terms[j];
        }
    }
    return true;
}

} // namespace

// The samples of a register run come back to back, so they lie evenly in time: the scale's motion
// is the straight line through the positions, and what the positions leave of it over the turn is
// the once-per-turn error. It is fitted as the surface of the 360 order over the sine and cosine
// of the revolution angle (ZZahl periods to a turn, counted from the count's origin), as the
// difference ideal - measured, which is the correction the IC adds.
bool CCalibrationRun::DetermineCoefficients360() {
    Status(Text(kStrBlank), Text(kStr360), Text(kStrBlank));
    m_pd360Error.clear();
    const int iRate = CalibrationOptions.m_iIRate;
    const int iPeriodsPerTurn = CalibrationOptions.m_iZZahl;
    if (!m_bRegisterSource || iRate <= 0 || iPeriodsPerTurn <= 0 || m_pnCountValues.size() < 2) {
        return false;
    }
    // The count itself must carry a whole turn: a shorter recording does not show the error's
    // course over the turn, and a count that wraps every period does not tell where in the turn
    // a sample lies.
    const std::vector<long long> counts = UnwrappedCounts(m_pnCountValues);
    const auto [itLow, itHigh] = std::minmax_element(counts.begin(), counts.end());
    if (static_cast<double>(*itHigh - *itLow) < static_cast<double>(iRate) * iPeriodsPerTurn) {
        return false;
    }
    const std::vector<double> positions = Positions(counts, iRate);
    const std::size_t n = positions.size();
    // A count made up across a pause of the reads is a straight line over a stretch where the
    // scale's error went its own way: only the counts read take part in the fits.
    std::vector<std::size_t> read;
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= m_abyCountMadeUp.size() || m_abyCountMadeUp[i] == 0) {
            read.push_back(i);
        }
    }
    if (read.size() < 2) {
        return false;
    }
    // The count also carries the scale's error over each period (the SC error), several times a
    // thousandth: over whole turns read evenly it has no share in the turn's harmonics, but the
    // samples left out for pauses break that balance. It is fitted beside the turn's error, as a
    // surface of the period's sine and cosine, and each fit is made on what the other leaves.
    constexpr int kPeriodDegree = 5;
    std::vector<double> periodSines(n), periodCosines(n);
    for (std::size_t i = 0; i < n; ++i) {
        periodSines[i] = std::sin(kTwoPi * positions[i]);
        periodCosines[i] = std::cos(kTwoPi * positions[i]);
    }
    std::vector<double> sines(n), cosines(n), error(n), fitted(n, 0.0), periodic(n, 0.0), straight(n),
        rest(n);
    FitRecord result;
    FitRecord periodResult;
    const int iDegree = SurfaceDegree(CalibrationOptions.m_byOrder360);
    for (int iRound = 0; iRound < kRounds; ++iRound) {
        for (std::size_t i = 0; i < n; ++i) {
            straight[i] = positions[i] + fitted[i] + periodic[i];
        }
        const auto [a, b] = Line(straight, read);
        for (std::size_t i = 0; i < n; ++i) {
            const double dIdeal = a + b * static_cast<double>(i);
            const double rho = kTwoPi * dIdeal / iPeriodsPerTurn;
            sines[i] = std::sin(rho);
            cosines[i] = std::cos(rho);
            error[i] = dIdeal - positions[i];
            rest[i] = error[i] - periodic[i];
        }
        if (!FitAtSamples(iDegree, sines, cosines, rest, read, FitControl(), fitted, result)) {
            return false;
        }
        for (std::size_t i = 0; i < n; ++i) {
            rest[i] = error[i] - fitted[i];
        }
        if (!FitAtSamples(kPeriodDegree, periodSines, periodCosines, rest, read, FitControl(), periodic,
                          periodResult)) {
            return false;
        }
    }
    m_pd360Error.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        m_pd360Error[i] = error[i] - periodic[i];
    }
    // Terms of degree 4 and 5 have no word in the coefficient area, and on the circle they share
    // lower harmonics with the others: the set stored is the degree-3 surface closest to the
    // fitted one over the recording, which loses only the harmonics the area cannot describe.
    std::array<double, 10> p = result.p;
    if (iDegree > 3) {
        std::vector<double> closest;
        if (!FitAtSamples(3, sines, cosines, fitted, read, FitControl(), closest, result)) {
            return false;
        }
        p = result.p;
        Status(Text(kStrBlank), Text(kStrHigherTermsDropped), Text(kStrBlank));
    }
    // As in the SC set: on the circle y^2 = 1 - x^2 has no word of its own, and the constant (a
    // shift of the whole turn) none either.
    p[4] -= p[6];
    p[9] += p[6];
    p[6] = 0.0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        m_ad360Coeff[k] = std::clamp(std::round(65536.0 * p[k]), -32767.0, 32767.0);
    }
    return true;
}

void CCalibrationRun::Write360CoefficientsToEEPROM() {
    static constexpr std::array<std::size_t, 8> kStored = {0, 1, 2, 3, 4, 5, 7, 8};
    std::array<WORD, 8> words{};
    for (std::size_t k = 0; k < kStored.size(); ++k) {
        words[k] = static_cast<WORD>(static_cast<int16_t>(m_ad360Coeff[kStored[k]]));
    }
    StoreCoefficientArea(EEP_WORD_VALID_360, EEP_WORD_COEFF_360, words);
}
