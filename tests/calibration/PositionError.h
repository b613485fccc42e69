#pragma once

// The position error of the simulated IC against the simulator's own motion (the count less where
// the scale truly stands, in periods), and the best SC set the IC allows: the yardsticks of what a
// calibration leaves.
#include "CCalibrationRun.h"
#include "CCalibrationSequence.h"
#include "CNerixModell.h"
#include "NerixRegisterMap.h"

#include "platform/Clock.h"
#include "sim/ic/NerixIc.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

inline constexpr int kSpectrumHarmonics = 4;

// Amplitudes of the error at the harmonics of the signal period and once per turn, and the
// peak-to-peak of its mean course over a period (the error averaged over the turns at each point).
struct SErrorSpectrum {
    std::array<double, kSpectrumHarmonics + 1> adHarmonic{}; // index k: k per period (0 unused)
    double dOncePerTurn = 0.0;
    double dPeriodPeakToPeak = 0.0;

    std::string Text() const {
        std::string str;
        for (int k = 1; k <= kSpectrumHarmonics; ++k) {
            str += "h" + std::to_string(k) + " " + std::to_string(adHarmonic[static_cast<std::size_t>(k)]) +
                   ", ";
        }
        return str + "turn " + std::to_string(dOncePerTurn) + ", period p-p " +
               std::to_string(dPeriodPeakToPeak);
    }
};

inline DWORD ReadIcRegister(BYTE byAddress) {
    DWORD dwValue = 0;
    EXPECT_EQ(0u, g_Modell.m_pSpiChannelA->ReadRegister32(byAddress, &dwValue, 0, g_Modell.m_byReadDelay));
    return dwValue;
}

// Back-to-back reads of the count over nTurns whole turns (and a period), each paired with where the
// scale truly was. The once-per-turn error moves the signal's phase to and fro, which puts sidebands
// a turn apart beside each harmonic: whole turns hold them apart.
inline SErrorSpectrum MeasurePositionError(sim::NerixIc& ic, int iRate, double dPeriodsPerTurn,
                                           int nTurns = 3) {
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    std::vector<double> positions;
    std::vector<double> errors;
    // A guard against a scale that stands still: a turn takes some 2000 reads.
    while (positions.size() < 20000 * static_cast<std::size_t>(nTurns) &&
           (positions.empty() || positions.back() - positions.front() < nTurns * dPeriodsPerTurn + 1)) {
        const DWORD dwCnt = ReadIcRegister(REG_CNT);
        const double dPosition = ic.model().positionPeriods();
        positions.push_back(dPosition);
        errors.push_back(CCalibrationRun::CountValue(dwCnt) / static_cast<double>(iRate) - dPosition);
    }
    const double dTurns = std::floor((positions.back() - positions.front()) / dPeriodsPerTurn);
    EXPECT_GE(dTurns, 1.0) << "the recording spans a turn";
    std::size_t n = 0;
    while (n < positions.size() && positions[n] - positions.front() < dTurns * dPeriodsPerTurn) {
        ++n;
    }
    // Around the first error, so that a count whose phase puts the errors near half a period does
    // not wrap between them.
    const double dFirst = errors.front();
    double dMean = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        errors[i] = std::remainder(errors[i] - dFirst, 1.0);
        dMean += errors[i];
    }
    dMean /= static_cast<double>(n);
    const auto amplitude = [&](double dCyclesPerPeriod) {
        std::complex<double> sum;
        for (std::size_t i = 0; i < n; ++i) {
            sum += (errors[i] - dMean) * std::polar(1.0, -kTwoPi * dCyclesPerPeriod * positions[i]);
        }
        return 2.0 * std::abs(sum) / static_cast<double>(n);
    };
    SErrorSpectrum spectrum;
    for (int k = 1; k <= kSpectrumHarmonics; ++k) {
        spectrum.adHarmonic[static_cast<std::size_t>(k)] = amplitude(k);
    }
    spectrum.dOncePerTurn = amplitude(1.0 / dPeriodsPerTurn);
    constexpr std::size_t kBins = 64;
    std::array<double, kBins> sums{};
    std::array<int, kBins> counts{};
    for (std::size_t i = 0; i < n; ++i) {
        const auto bin = static_cast<std::size_t>((positions[i] - std::floor(positions[i])) * kBins) % kBins;
        sums[bin] += errors[i];
        ++counts[bin];
    }
    double dMin = 0.0;
    double dMax = 0.0;
    for (std::size_t b = 0; b < kBins; ++b) {
        const double dBinMean = counts[b] > 0 ? sums[b] / counts[b] : 0.0;
        dMin = b == 0 ? dBinMean : std::min(dMin, dBinMean);
        dMax = b == 0 ? dBinMean : std::max(dMax, dBinMean);
    }
    spectrum.dPeriodPeakToPeak = dMax - dMin;
    return spectrum;
}

// The eight SC words that least squares give against the simulator's motion: over nPeriods of
// back-to-back reads with the corrections off, the IC's angle PHI1 and where the scale truly stood;
// what the angle misses is fitted by the coefficient area's terms of that angle and a constant, and
// each term is rounded to its word. On the circle s^3 + s c^2 = s and s^2 c + c^3 = c: the words
// of s^2 c and s c^2 stay 0, which leaves the others one solution.
inline std::array<WORD, 8> BestScWords(sim::NerixIc& ic, double dPeriods) {
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    // The words' slots of the terms fitted: s^3, c^3, s^2, s c, s, c (then the constant).
    constexpr std::array<std::size_t, 6> kSlots = {0, 3, 4, 5, 6, 7};
    std::vector<std::array<double, 7>> rows;
    std::vector<double> misses;
    double dStart = 0.0;
    while (rows.empty() || ic.model().positionPeriods() - dStart < dPeriods) {
        const double dAngle = static_cast<int16_t>(ReadIcRegister(REG_ZY2) & 0xFFFF) / 65536.0;
        const double dPosition = ic.model().positionPeriods();
        if (rows.empty()) {
            dStart = dPosition;
        }
        const double s = std::sin(kTwoPi * dAngle);
        const double c = std::cos(kTwoPi * dAngle);
        rows.push_back({s * s * s, c * c * c, s * s, s * c, s, c, 1.0});
        misses.push_back(std::remainder(dPosition - dAngle, 1.0));
    }
    Eigen::MatrixXd terms(static_cast<Eigen::Index>(rows.size()), 7);
    Eigen::VectorXd miss(static_cast<Eigen::Index>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < 7; ++j) {
            terms(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = rows[i][j];
        }
        miss(static_cast<Eigen::Index>(i)) = misses[i];
    }
    const Eigen::VectorXd p = terms.colPivHouseholderQr().solve(miss);
    std::array<WORD, 8> words{};
    for (std::size_t k = 0; k < kSlots.size(); ++k) {
        const double dWord =
            std::clamp(std::round(65536.0 * p(static_cast<Eigen::Index>(k))), -32767.0, 32767.0);
        words[kSlots[k]] = static_cast<WORD>(static_cast<int16_t>(dWord));
    }
    return words;
}

// The IC's corrections switched on or off (CFG2 DIS360 and DISKSC), as far as their sets are loaded.
inline void SwitchIcCorrections(bool bSc, bool b360) {
    DWORD dwCfg2 = ReadIcRegister(REG_CFG2) | CCalibrationSequence::kCorrectionSwitches;
    dwCfg2 &= ~((bSc ? DWORD{1} << 26 : 0) | (b360 ? DWORD{1} << 25 : 0));
    ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister32(REG_CFG2, dwCfg2, 0));
}

// The words as the IC's SC set, loaded by a restart; the corrections stay as they were.
inline void LoadScWords(sim::NerixIc& ic, const std::array<WORD, 8>& words) {
    const DWORD dwCfg2 = ReadIcRegister(REG_CFG2);
    for (std::size_t k = 0; k < words.size(); ++k) {
        ic.eeprom().setWord(static_cast<uint8_t>(EEP_WORD_COEFF_SC + k), words[k]);
    }
    ic.eeprom().setWord(EEP_WORD_VALID_SC, EEP_VALID_MARKER);
    ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister8(REG_CMD, CMD_RESIC, 0));
    ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister32(REG_CFG2, dwCfg2, 0));
}

// The SC words the IC's EEPROM holds.
inline std::array<WORD, 8> StoredScWords(sim::NerixIc& ic) {
    std::array<WORD, 8> words{};
    for (std::size_t k = 0; k < words.size(); ++k) {
        words[k] = ic.eeprom().word(static_cast<uint8_t>(EEP_WORD_COEFF_SC + k));
    }
    return words;
}

// What the SC words leave of the IC's error with the SC correction on (and the 360 correction as
// given), measured over nTurns; the IC keeps the words loaded.
inline SErrorSpectrum EffectOfScWords(sim::NerixIc& ic, const std::array<WORD, 8>& words, int iRate,
                                      double dPeriodsPerTurn, bool b360, int nTurns) {
    LoadScWords(ic, words);
    SwitchIcCorrections(true, b360);
    platform::Clock::sleepMs(300);
    return MeasurePositionError(ic, iRate, dPeriodsPerTurn, nTurns);
}
