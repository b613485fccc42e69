// The period search: where the periods of a recording begin, how many there are, and the one
// period (the first complete one or the average of the plausible ones) the coefficients come from.
#include "CCalibrationRun.h"

#include "CCalibrationRules.h"
#include "CMeasLimits.h"
#include "CNerixModell.h"
#include "CUserLocale.h"
#include "NerixRegisterMap.h"

#include "CalibrationText.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

namespace {

constexpr unsigned kStrBlank = 500;
constexpr unsigned kStrFindPeriods = 507;
constexpr unsigned kStrFoundPeriods = 511;
constexpr unsigned kStrUsedPeriods = 512;
constexpr unsigned kStrFrequency = 513;
constexpr unsigned kStrPeriodsCaption = 458;
constexpr unsigned kStrPeriodsText = 459;
constexpr unsigned kStrPeriodsFound = 460;
constexpr unsigned kStrPeriodsMinimum = 461;
constexpr unsigned kStrValuesText = 462;
constexpr unsigned kStrValuesFound = 463;
constexpr unsigned kStrValuesMinimum = 464;
constexpr unsigned kStrValuesCaption = 465;

using calibration_text::Text;

// Floor division, so negative counts fall into the period below zero.
long long PeriodIndex(int iValue, int iRate) {
    const long long q = iValue / iRate;
    return (iValue % iRate != 0 && iValue < 0) ? q - 1 : q;
}

int RoundHalfAway(double d) {
    return static_cast<int>(std::lround(d));
}

// The IC's angle PHI1 (the low 16 bits of its word, 2^16 to a period) in periods.
double AngleOf(DWORD dwWord) {
    return static_cast<int16_t>(dwWord & 0xFFFF) / 65536.0;
}

// The distance of the angle from the count, as points on the circle of a period: their mean is
// the count's phase, and the length of their sum says how well the distances agree.
class PhaseSum {
public:
    void Add(double dPeriods) {
        const double dPhase = 2.0 * std::numbers::pi * dPeriods;
        m_dSin += std::sin(dPhase);
        m_dCos += std::cos(dPhase);
    }
    double Mean() const { return std::atan2(m_dSin, m_dCos) / (2.0 * std::numbers::pi); }
    double Length() const { return std::hypot(m_dSin, m_dCos); }

private:
    double m_dSin = 0.0;
    double m_dCos = 0.0;
};

} // namespace

std::vector<int> CCalibrationRun::FindBoundaries(std::span<const int> values, int iRate) {
    std::vector<int> boundaries;
    if (iRate <= 0) {
        return boundaries;
    }
    const long long llHalf = iRate / 2;
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const long long llStep = static_cast<long long>(values[i + 1]) - values[i];
        const bool bWrapped = llStep > llHalf || llStep < -llHalf;
        const bool bCrossed = PeriodIndex(values[i], iRate) != PeriodIndex(values[i + 1], iRate);
        if (bWrapped || bCrossed) {
            boundaries.push_back(static_cast<int>(i + 1));
        }
    }
    return boundaries;
}

int CCalibrationRun::StreamLengthFor(int nPeriods) {
    if (nPeriods >= kMinPeriods || nPeriods < 1) {
        return kProbeSamples;
    }
    return (kMinPeriods / nPeriods + 1) * 1000 + 1000 / nPeriods;
}

bool CCalibrationRun::AskPeriods(int nFound, int nMinimum) {
    const QString strText = Text(kStrPeriodsText) + Text(kStrPeriodsFound) + QString::number(nFound) +
                            Text(kStrPeriodsMinimum) + QString::number(nMinimum);
    return m_host.AskYesNo(strText, Text(kStrPeriodsCaption));
}

bool CCalibrationRun::AskValuesPerPeriod(double dMean) {
    const QString strText = Text(kStrValuesText) + Text(kStrValuesFound) +
                            QString::number(static_cast<long long>(dMean)) + Text(kStrValuesMinimum) +
                            QString::number(kMinValuesPerPeriod);
    return m_host.AskYesNo(strText, Text(kStrValuesCaption));
}

// The values of one period relative to the multiple of the rate it starts from: counts that
// accumulate over the turns and counts that wrap every period give the same period.
std::vector<int> CCalibrationRun::RelativePeriod(std::span<const int> values, int iStart, int iEnd) const {
    const int iRate = CalibrationOptions.m_iIRate;
    const long long llBase = PeriodIndex(values[static_cast<std::size_t>(iStart)], iRate) * iRate;
    std::vector<int> period;
    period.reserve(static_cast<std::size_t>(iEnd - iStart));
    for (int i = iStart; i < iEnd; ++i) {
        period.push_back(static_cast<int>(values[static_cast<std::size_t>(i)] - llBase));
    }
    return period;
}

void CCalibrationRun::SetPeriod(std::vector<int> period, double dPeriodSamples) {
    m_pnPeriodValues = std::move(period);
    m_nPeriodLength = static_cast<int>(m_pnPeriodValues.size());
    m_dPeriodSamples = dPeriodSamples;
}

std::vector<int> CCalibrationRun::AveragePeriod(std::span<const int> values, std::span<const int> boundaries,
                                                double dMean, std::span<const int> used) {
    const int iRate = CalibrationOptions.m_iIRate;
    // The samples of a recording need not come at one pace throughout (the acquisition's reads
    // take as long as the system lets them), so each plausible period is taken at its own pace:
    // point j of the averaged period lies j / dMean of the way through every period, read between
    // the two samples around it.
    const auto nPoints = static_cast<std::size_t>(std::max(2.0, std::ceil(dMean)));
    std::vector<double> sum(nPoints, 0.0);
    for (int k : used) {
        const int iStart = boundaries[static_cast<std::size_t>(k + 1)];
        const int iEnd = boundaries[static_cast<std::size_t>(k + 2)];
        // The period and the sample that closes it, which the last points may lie before.
        const std::vector<int> period = RelativePeriod(values, iStart, iEnd + 1);
        const double dScale = (iEnd - iStart) / dMean;
        for (std::size_t j = 0; j < nPoints; ++j) {
            const double x =
                std::min(static_cast<double>(j) * dScale, static_cast<double>(period.size() - 1));
            const auto i = std::min(static_cast<std::size_t>(x), period.size() - 2);
            const double f = x - static_cast<double>(i);
            double dNext = period[i + 1];
            // The sample that closes a period of a count that wraps every period lies a rate on.
            if (dNext - period[i] < -iRate / 2.0) {
                dNext += iRate;
            } else if (dNext - period[i] > iRate / 2.0) {
                dNext -= iRate;
            }
            sum[j] += period[i] + f * (dNext - period[i]);
        }
    }
    std::vector<int> avg(sum.size());
    for (std::size_t j = 0; j < sum.size(); ++j) {
        avg[j] = RoundHalfAway(sum[j] / static_cast<double>(used.size()));
    }
    const auto nLength = static_cast<int>(avg.size());
    // Fit the end of the period to the rate: extend a period that ends short of it, cut one that
    // runs past it.
    const double dSlope = iRate / dMean;
    const int iLast = avg.back();
    if (iLast >= iRate - std::ceil(dSlope) && iLast <= iRate) {
        return avg;
    }
    // A period needs two values for its angle grid.
    const auto nNew =
        std::max<long long>(2, nLength + static_cast<long long>(std::floor((iRate - iLast) / dSlope)));
    if (nNew > nLength) {
        for (long long j = nLength; j < nNew; ++j) {
            avg.push_back(static_cast<int>(avg.back() + dSlope));
        }
    } else {
        avg.resize(static_cast<std::size_t>(nNew));
    }
    return avg;
}

std::vector<int> CCalibrationRun::FindPeriods(std::span<const int> values, BOOL bAverage, BOOL bVerbose) {
    const int iRate = CalibrationOptions.m_iIRate;
    if (bVerbose) {
        Status(Text(kStrBlank), Text(kStrFindPeriods), Text(kStrBlank));
    }
    const std::vector<int> b = FindBoundaries(values, iRate);
    const int nPeriods = static_cast<int>(b.size()) - 2;
    if (!bVerbose) {
        return {nPeriods};
    }
    Status(Text(kStrBlank), Text(kStrFoundPeriods), QString::number(nPeriods));
    if (nPeriods < kMinPeriods && !AskPeriods(nPeriods, kMinPeriods)) {
        Fail(CAL_ERR_PERIODS);
        return {};
    }

    std::vector<int> period;
    double dPeriodSamples = 0.0;
    // Averaging needs at least one period between the second and the last boundary.
    if (bAverage && nPeriods >= 2) {
        std::vector<int> lengths;
        for (int k = 0; k + 1 < nPeriods; ++k) {
            lengths.push_back(b[static_cast<std::size_t>(k + 2)] - b[static_cast<std::size_t>(k + 1)]);
        }
        const double dMean =
            std::accumulate(lengths.begin(), lengths.end(), 0.0) / static_cast<double>(lengths.size());
        const double dTolerance = m_Settings.m_dPeriodTolerance / 100.0;
        const auto iLower = static_cast<int>((1.0 - dTolerance) * dMean);
        const auto iUpper = static_cast<int>(std::ceil((1.0 + dTolerance) * dMean));
        if (dMean < kMinValuesPerPeriod && !AskValuesPerPeriod(dMean)) {
            Fail(CAL_ERR_VALUES_PER_PERIOD);
            return {};
        }
        std::vector<int> used;
        for (int k = 0; k < static_cast<int>(lengths.size()); ++k) {
            const int len = lengths[static_cast<std::size_t>(k)];
            if (len >= iLower && len <= iUpper) {
                used.push_back(k);
            }
        }
        const int nUsed = static_cast<int>(used.size());
        Status(Text(kStrBlank), Text(kStrUsedPeriods), QString::number(nUsed));
        // Without a single plausible period the recording does not show the signal: no answer can
        // make a set from it, so none is asked for.
        if (nUsed == 0) {
            Fail(CAL_ERR_PERIODS);
            return {};
        }
        if (nUsed < kMinUsedPeriods && !AskPeriods(nUsed, kMinUsedPeriods)) {
            Fail(CAL_ERR_PERIODS);
            return {};
        }
        if (m_bRegisterSource) {
            Status(Text(kStrBlank), Text(kStrFrequency),
                   CCalibrationRules::FormatSetting(m_dSampleRate / dMean, CUserLocale::DecimalSeparator()));
        }
        double dUsedSum = 0.0;
        for (int k : used) {
            dUsedSum += lengths[static_cast<std::size_t>(k)];
        }
        // The samples one period takes come from the plausible periods alone: a period with a pause
        // in the recording (the acquisition's thread held, the adapter serving another reader)
        // holds fewer samples, and its share in the mean of all would stretch the angle grid by
        // a ramp over the period that the fit turns into every harmonic.
        const double dUsedMean = dUsedSum / static_cast<double>(nUsed);
        period = AveragePeriod(values, b, dUsedMean, used);
        dPeriodSamples = dUsedMean;
    }
    // The first complete period: the second one when there is one, as the first may follow a
    // start-up; a recording with fewer boundaries has no period to offer.
    if (period.empty() && b.size() >= 3) {
        period = RelativePeriod(values, b[1], b[2]);
        dPeriodSamples = b[2] - b[1];
    } else if (period.empty() && b.size() == 2) {
        period = RelativePeriod(values, b[0], b[1]);
        dPeriodSamples = b[1] - b[0];
    }
    if (period.size() < 2) {
        Fail(CAL_ERR_PERIODS);
        return {};
    }
    SetPeriod(std::move(period), dPeriodSamples);
    m_iCalState = CAL_STATE_COEFFICIENTS;
    ReportProgress(30);
    return m_pnPeriodValues;
}

bool CCalibrationRun::Online() {
    return g_Modell.IsOnline();
}

// Reads the probe from the IC unless the model is offline, then the words in m_adwCntRaw count.
// A read that fails ends the recording with error 608: a word kept from an earlier recording
// would pass for a sample of this one. A cancelled run stops reading at once.
bool CCalibrationRun::ProbeCounts(std::span<int> probe, std::span<double> pdTimesUs) {
    if (m_adwCntRaw.size() < probe.size()) {
        m_adwCntRaw.resize(probe.size(), 0);
    }
    CVelcor* pChannel = g_Modell.m_pSpiChannelA;
    const bool bRead = Online();
    for (std::size_t i = 0; i < probe.size(); ++i) {
        if (Cancelled()) {
            return false;
        }
        const uint64_t tBeforeUs = platform::Clock::nowUs();
        if (bRead) {
            DWORD dwValue = 0;
            if (pChannel->ReadRegister32(REG_CNT, &dwValue, g_Modell.ReadSlave(), g_Modell.m_byReadDelay) !=
                0) {
                Fail(CAL_ERR_READ);
                return false;
            }
            m_adwCntRaw[i] = dwValue;
        }
        if (i < pdTimesUs.size()) {
            pdTimesUs[i] = 0.5 * static_cast<double>(tBeforeUs + platform::Clock::nowUs());
        }
        probe[i] = CountValue(m_adwCntRaw[i]);
    }
    return true;
}

int CCalibrationRun::DetermineStreamLength() {
    m_pnProbeValues.assign(kProbeSamples, 0);
    // A probe without any period, or with exactly one boundary pair, is tried again a bounded
    // number of times; each pass without a period asks whether to go on.
    constexpr int kPasses = 10;
    int nRetries = 0;
    for (;;) {
        if (!ProbeCounts(m_pnProbeValues)) {
            return 0;
        }
        const int nPeriods = FindPeriods(m_pnProbeValues, 0, 0).front();
        if (nPeriods >= 1) {
            return StreamLengthFor(nPeriods);
        }
        if (nPeriods == 0 && nRetries < kPasses - 1) {
            nRetries = kPasses - 1;
            continue;
        }
        if (!AskPeriods(nPeriods, kMinPeriods)) {
            Fail(CAL_ERR_PERIODS);
            return 0;
        }
        if (++nRetries >= kPasses) {
            // After the last confirmed pass the question comes once more, on the last count: only
            // a Yes to it takes the probe's default length.
            if (!AskPeriods(nPeriods, kMinPeriods)) {
                Fail(CAL_ERR_PERIODS);
                return 0;
            }
            return kProbeSamples;
        }
    }
}

// Back-to-back reads are not evenly spaced: the adapter is shared with the IC's presence poll, and
// the system schedules the reading thread as it likes. The steps after the recording take sample k
// for the angle of k equal steps, so the recording is brought onto equal steps of time here.
void CCalibrationRun::RecordCountValues(int nCount) {
    const auto n = static_cast<std::size_t>(std::clamp(nCount, 0, kMaxSamples));
    m_pnCountValues.assign(n, 0);
    std::vector<double> times(n, 0.0);
    const uint64_t tStartUs = platform::Clock::nowUs();
    if (!ProbeCounts(m_pnCountValues, times)) {
        return;
    }
    const uint64_t tElapsedUs = platform::Clock::nowUs() - tStartUs;
    if (!Online() || n < 2) {
        return;
    }
    m_pnCountValues = EvenlyInTime(m_pnCountValues, times, CalibrationOptions.m_iIRate);
    MeasureCountPhase();
    // The rate the samples came at is what turns samples per period into a signal frequency.
    if (tElapsedUs > 0) {
        m_dSampleRate = static_cast<double>(n) * 1e6 / static_cast<double>(tElapsedUs);
    }
}

bool CCalibrationRun::MeasureCountPhase() {
    m_dCountPhase = 0.0;
    const int iRate = CalibrationOptions.m_iIRate;
    CVelcor* pChannel = g_Modell.m_pSpiChannelA;
    if (!Online() || iRate <= 0) {
        return false;
    }
    const auto read = [pChannel](BYTE byRegister, DWORD& dwValue) {
        return pChannel->ReadRegister32(byRegister, &dwValue, g_Modell.ReadSlave(), g_Modell.m_byReadDelay) ==
               0;
    };
    constexpr int kReads = 64;
    PhaseSum sum;
    DWORD dwBefore = 0;
    if (!read(REG_CNT, dwBefore)) {
        return false;
    }
    for (int k = 0; k < kReads && !Cancelled(); ++k) {
        DWORD dwAngle = 0;
        DWORD dwAfter = 0;
        if (!read(REG_ZY2, dwAngle) || !read(REG_CNT, dwAfter)) {
            return false;
        }
        // The count when the angle was read: halfway between its neighbours, a wrap taken within
        // half a period.
        const long long llBefore = CountValue(dwBefore);
        long long llStep = CountValue(dwAfter) - llBefore;
        llStep -= static_cast<long long>(std::llround(static_cast<double>(llStep) / iRate)) * iRate;
        const double dCount = (static_cast<double>(llBefore) + 0.5 * static_cast<double>(llStep)) / iRate;
        sum.Add(AngleOf(dwAngle) - dCount);
        dwBefore = dwAfter;
    }
    m_dCountPhase = sum.Mean();
    return true;
}

bool CCalibrationRun::TakeCountPhase(std::span<const int> counts, std::span<const int> angles) {
    m_dCountPhase = 0.0;
    const int iRate = CalibrationOptions.m_iIRate;
    const std::size_t n = std::min(counts.size(), angles.size());
    const auto angle = [](int iWord) { return AngleOf(static_cast<DWORD>(iWord)); };
    if (iRate <= 0 || std::none_of(angles.begin(), angles.begin() + static_cast<std::ptrdiff_t>(n),
                                   [&](int iWord) { return angle(iWord) != 0.0; })) {
        return false;
    }
    PhaseSum sum;
    for (std::size_t i = 0; i < n; ++i) {
        const double dCount = static_cast<double>(((counts[i] % iRate) + iRate) % iRate) / iRate;
        sum.Add(angle(angles[i]) - dCount);
    }
    // The angle and the count move together, so their distance stays within a small part of a
    // period (the correction in force, the noise); angles that do not belong to the counts spread
    // it over the whole circle.
    constexpr double kMinAgreement = 0.9;
    if (sum.Length() < kMinAgreement * static_cast<double>(n)) {
        return false;
    }
    m_dCountPhase = sum.Mean();
    return true;
}

std::vector<int> CCalibrationRun::EvenlyInTime(std::span<const int> values, std::span<const double> times,
                                               int iRate) {
    const std::size_t n = std::min(values.size(), times.size());
    std::vector<int> even(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
    if (n < 3 || iRate <= 0 || !(times[n - 1] > times[0])) {
        return even;
    }
    const long long llHalf = iRate / 2;
    const auto step = [&](std::size_t i) { return static_cast<long long>(values[i + 1]) - values[i]; };
    const auto wraps = [&](std::size_t i) { return step(i) > llHalf || step(i) < -llHalf; };
    const bool bWithinRate = std::all_of(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n),
                                         [iRate](int v) { return v >= 0 && v < iRate; });
    // The count's speed around sample i, from the neighbouring pair on the given side that does not
    // wrap (0 when there is none).
    const auto speed = [&](std::size_t i, bool bBefore) {
        if (bBefore ? i == 0 : i + 1 >= n) {
            return 0.0;
        }
        const std::size_t j = bBefore ? i - 1 : i;
        const double dt = times[j + 1] - times[j];
        return wraps(j) || dt <= 0.0 ? 0.0 : static_cast<double>(step(j)) / dt;
    };
    const double dStep = (times[n - 1] - times[0]) / static_cast<double>(n - 1);
    std::size_t i = 0;
    for (std::size_t k = 1; k + 1 < n; ++k) {
        const double t = times[0] + dStep * static_cast<double>(k);
        while (i + 2 < n && times[i + 1] <= t) {
            ++i;
        }
        const double dt = times[i + 1] - times[i];
        const double f = dt > 0.0 ? std::clamp((t - times[i]) / dt, 0.0, 1.0) : 0.0;
        double dValue = 0.0;
        if (!wraps(i)) {
            dValue = values[i] + f * static_cast<double>(step(i));
        } else {
            const bool bNearFirst = f < 0.5;
            const std::size_t near = bNearFirst ? i : i + 1;
            dValue = values[near] + (t - times[near]) * speed(near, bNearFirst);
        }
        long long llValue = std::llround(dValue);
        if (bWithinRate) {
            llValue = ((llValue % iRate) + iRate) % iRate;
        }
        even[k] = static_cast<int>(
            std::clamp<long long>(llValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    return even;
}

std::vector<int> CCalibrationRun::FillPauses(std::span<const int> values, int iRate) {
    std::vector<int> filled(values.begin(), values.end());
    const std::size_t n = values.size();
    constexpr std::size_t kWindow = 8;      // neighbouring steps on either side
    constexpr double kPauseFactor = 1.5;    // a step this much longer than its neighbours' median
    constexpr long long kMaxMissing = 1000; // bounds what one step may add
    // And what all may add, so that no recording grows beyond twice its size.
    auto llBudget = static_cast<long long>(n);
    if (n < 2 * kWindow + 2 || iRate <= 0) {
        return filled;
    }
    const long long llHalf = iRate / 2;
    std::vector<long long> steps(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        long long llStep = static_cast<long long>(values[i + 1]) - values[i];
        if (llStep > llHalf || llStep < -llHalf) {
            llStep -= static_cast<long long>(std::llround(static_cast<double>(llStep) / iRate)) * iRate;
        }
        steps[i] = llStep;
    }
    const bool bWithinRate =
        std::all_of(values.begin(), values.end(), [iRate](int v) { return v >= 0 && v < iRate; });
    filled.clear();
    filled.reserve(n);
    std::vector<long long> around;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        filled.push_back(values[i]);
        const std::size_t iFrom = i >= kWindow ? i - kWindow : 0;
        const std::size_t iTo = std::min(steps.size(), i + kWindow + 1);
        around.clear();
        for (std::size_t j = iFrom; j < iTo; ++j) {
            if (j != i) {
                around.push_back(std::llabs(steps[j]));
            }
        }
        const auto mid = around.begin() + static_cast<std::ptrdiff_t>(around.size() / 2);
        std::nth_element(around.begin(), mid, around.end());
        const double dTypical = static_cast<double>(*mid);
        const double dStep = static_cast<double>(std::llabs(steps[i]));
        if (dTypical <= 0.0 || dStep <= kPauseFactor * dTypical) {
            continue;
        }
        const long long llMissing = std::min({kMaxMissing, llBudget, std::llround(dStep / dTypical) - 1});
        llBudget -= llMissing;
        for (long long m = 1; m <= llMissing; ++m) {
            long long llValue =
                values[i] + std::llround(static_cast<double>(steps[i]) * static_cast<double>(m) /
                                         static_cast<double>(llMissing + 1));
            if (bWithinRate) {
                llValue = ((llValue % iRate) + iRate) % iRate;
            }
            filled.push_back(static_cast<int>(std::clamp<long long>(llValue, std::numeric_limits<int>::min(),
                                                                    std::numeric_limits<int>::max())));
        }
    }
    filled.push_back(values[n - 1]);
    return filled;
}

void CCalibrationRun::DecodeAbz(std::span<const int> a, std::span<const int> b, std::span<const int> z,
                                int iLimit) {
    const std::size_t nSamples = std::min({a.size(), b.size(), z.size()});
    m_pnAbzCounts.assign(nSamples, 0);
    if (nSamples == 0) {
        Fail(CAL_ERR_PERIODS);
        return;
    }
    int c = 0;
    long long llTaken = 1;
    bool bStarted = false;
    bool bStopped = false;
    std::size_t nFirst = 0;
    int pa = a[0];
    int pb = b[0];
    for (std::size_t i = 0; i < nSamples; ++i) {
        if (z[i] == 1) {
            m_pnAbzCounts[i] = 0;
            if (!bStarted) {
                nFirst = i;
                bStarted = true;
            } else if (!bStopped && llTaken > static_cast<long long>(iLimit) + 1) {
                bStopped = true;
            }
        } else {
            m_pnAbzCounts[i] = c;
            const bool bA = a[i] != pa;
            const bool bB = b[i] != pb;
            if (bB && !bA) {
                m_pnAbzCounts[i] += a[i] == b[i] ? 1 : -1;
            } else if (bA && !bB) {
                m_pnAbzCounts[i] += a[i] == b[i] ? -1 : 1;
            } else if (bA && bB) {
                m_pnAbzCounts[i] += 1;
            }
        }
        pa = a[i];
        pb = b[i];
        c = m_pnAbzCounts[i];
        if (bStarted && !bStopped) {
            ++llTaken;
        }
    }
    // Without a second index sample the period runs to the end of the recording.
    const auto nTaken =
        static_cast<std::size_t>(std::min<long long>(llTaken, static_cast<long long>(nSamples - nFirst)));
    SetPeriod(std::vector<int>(m_pnAbzCounts.begin() + static_cast<std::ptrdiff_t>(nFirst),
                               m_pnAbzCounts.begin() + static_cast<std::ptrdiff_t>(nFirst + nTaken)),
              0.0);
    m_iCalState = CAL_STATE_COEFFICIENTS;
    ReportProgress(20);
}
