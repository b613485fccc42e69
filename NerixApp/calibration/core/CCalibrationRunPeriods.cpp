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
constexpr unsigned kStrCountPhaseMeasured = 612;
constexpr unsigned kStrLeftOutForPauses = 614;

using calibration_text::Text;

// Floor division, so negative counts fall into the period below zero.
long long PeriodIndex(int iValue, int iRate) {
    const long long q = iValue / iRate;
    return (iValue % iRate != 0 && iValue < 0) ? q - 1 : q;
}

int RoundHalfAway(double d) {
    return static_cast<int>(std::lround(d));
}

// A step of the count taken the shorter way round a period, so that a wrap is no step back.
long long ShorterStep(int iFrom, int iTo, int iRate) {
    long long llStep = static_cast<long long>(iTo) - iFrom;
    if (llStep > iRate / 2 || llStep < -(iRate / 2)) {
        llStep -= static_cast<long long>(std::llround(static_cast<double>(llStep) / iRate)) * iRate;
    }
    return llStep;
}

// How far (a fraction of the step) from a count to the next the count reaches the multiple of the
// rate it passes.
double Crossing(double dFrom, double dTo, int iRate) {
    const double dLevel = std::floor(std::max(dFrom, dTo) / iRate) * iRate;
    return dTo != dFrom ? std::clamp((dLevel - dFrom) / (dTo - dFrom), 0.0, 1.0) : 0.0;
}

// The time of a value: as the pace gives it, else its index.
double TimeOf(std::span<const double> times, std::size_t i) {
    return times.empty() ? static_cast<double>(i) : times[i];
}

// When the count reaches the multiple of the rate at each boundary: between the value before it
// and the one at it.
std::vector<double> Crossings(std::span<const int> values, std::span<const int> boundaries,
                              std::span<const double> times, int iRate) {
    std::vector<double> crossings;
    crossings.reserve(boundaries.size());
    for (const int b : boundaries) {
        const auto i = static_cast<std::size_t>(b);
        const double dBefore = values[i - 1];
        const double dAt = dBefore + static_cast<double>(ShorterStep(values[i - 1], values[i], iRate));
        const double dTime = TimeOf(times, i - 1);
        crossings.push_back(dTime + Crossing(dBefore, dAt, iRate) * (TimeOf(times, i) - dTime));
    }
    return crossings;
}

// When a period's course passes a phase of it: the polynomial through the starts of the periods
// known around it, at their phases (0 its own start, 1 the next one's).
class PeriodCourse {
public:
    void Add(double dPhase, double dTime) {
        m_adPhase[m_nNodes] = dPhase;
        m_adTime[m_nNodes] = dTime;
        ++m_nNodes;
    }
    double At(double dPhase) const {
        double dTime = 0.0;
        for (std::size_t a = 0; a < m_nNodes; ++a) {
            double dWeight = 1.0;
            for (std::size_t c = 0; c < m_nNodes; ++c) {
                if (c != a) {
                    dWeight *= (dPhase - m_adPhase[c]) / (m_adPhase[a] - m_adPhase[c]);
                }
            }
            dTime += dWeight * m_adTime[a];
        }
        return dTime;
    }

private:
    std::array<double, 4> m_adPhase{};
    std::array<double, 4> m_adTime{};
    std::size_t m_nNodes = 0;
};

// The length a period is judged against: the mean of the clean periods around it, as the pace of a
// recording drifts (a busy machine reads more slowly for a while, a scale moved by hand goes faster
// and slower); dMean when none is near.
double LocalLength(std::span<const double> lengths, const std::vector<bool>& clean, std::size_t k,
                   double dMean) {
    constexpr std::size_t kNeighbours = 4;
    double dSum = 0.0;
    int nNear = 0;
    for (std::size_t j = k >= kNeighbours ? k - kNeighbours : 0;
         j < std::min(lengths.size(), k + kNeighbours + 1); ++j) {
        if (j != k && clean[j]) {
            dSum += lengths[j];
            ++nNear;
        }
    }
    return nNear > 0 ? dSum / nNear : dMean;
}

// Whether a value of [iFrom, iTo] was made up (no marks: none was).
bool MadeUpWithin(std::span<const BYTE> madeUp, int iFrom, int iTo) {
    const auto from = std::min(static_cast<std::size_t>(iFrom), madeUp.size());
    const auto to = std::min(static_cast<std::size_t>(iTo) + 1, madeUp.size());
    return std::any_of(madeUp.begin() + static_cast<std::ptrdiff_t>(from),
                       madeUp.begin() + static_cast<std::ptrdiff_t>(to), [](BYTE by) { return by != 0; });
}

// For each gap between neighbouring read times, whether the reads paused there or beside it: a gap
// of many times the usual one. A value spaced into such a gap is a straight line over a stretch
// the count went on without being read; and the reads on either side of a pause may have been
// taken anywhere in it (the thread held between its time stamp and the transfer), so the gaps
// beside one count as well.
std::vector<BYTE> PausedGaps(std::span<const double> times) {
    constexpr double kPauseFactor = CCalibrationRun::kLongPauseSteps;
    std::vector<double> gaps;
    for (std::size_t i = 0; i + 1 < times.size(); ++i) {
        gaps.push_back(times[i + 1] - times[i]);
    }
    std::vector<double> sorted = gaps;
    const auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), mid, sorted.end());
    const double dLimit = kPauseFactor * *mid;
    std::vector<BYTE> paused(gaps.size(), 0);
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        if (gaps[i] > dLimit) {
            for (std::size_t j = i > 0 ? i - 1 : 0; j <= std::min(i + 1, gaps.size() - 1); ++j) {
                paused[j] = 1;
            }
        }
    }
    return paused;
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

std::vector<double> CCalibrationRun::UnwrappedPeriod(std::span<const int> values, int iStart,
                                                     int iEnd) const {
    const int iRate = CalibrationOptions.m_iIRate;
    const auto nStart = static_cast<std::size_t>(iStart);
    long long llValue = values[nStart] - PeriodIndex(values[nStart], iRate) * iRate;
    std::vector<double> period;
    period.reserve(static_cast<std::size_t>(iEnd - iStart) + 2);
    period.push_back(static_cast<double>(llValue - ShorterStep(values[nStart - 1], values[nStart], iRate)));
    for (auto i = nStart; i <= static_cast<std::size_t>(iEnd); ++i) {
        if (i > nStart) {
            llValue += ShorterStep(values[i - 1], values[i], iRate);
        }
        period.push_back(static_cast<double>(llValue));
    }
    return period;
}

void CCalibrationRun::SetPeriod(std::vector<int> period, double dPeriodSamples) {
    m_pnPeriodValues = std::move(period);
    m_nPeriodLength = static_cast<int>(m_pnPeriodValues.size());
    m_dPeriodSamples = dPeriodSamples;
}

std::vector<int> CCalibrationRun::AveragePeriod(std::span<const int> values, std::span<const int> boundaries,
                                                double dMean, std::span<const int> used, const CPace& pace) {
    const int iRate = CalibrationOptions.m_iIRate;
    // The samples of a recording need not come at one pace throughout (the acquisition's reads
    // take as long as the system lets them), so each plausible period is taken at its own pace:
    // point j of the averaged period lies j / dMean of the way through every period, read between
    // the two samples around it. A period runs from where its count reaches the multiple of the
    // rate it starts from to where it reaches the next, each found between the two samples around
    // it: in whole samples a period would be up to a sample off at either end, which, over the few
    // periods a register run or the stretches between pauses hold, leaves a ramp in the average.
    // Nor need the scale move at one speed throughout: an eccentric disc speeds it up and slows
    // it down over the turn, which bends the course of every period by up to a thousandth or two
    // of a period. Where the periods on either side are clean as well, the course is read off the
    // curve through their starts too, which straightens it.
    const std::vector<double> crossings = Crossings(values, boundaries, pace.m_adTimes, iRate);
    const auto clean = [&](std::size_t m) {
        return m + 1 < boundaries.size() &&
               !MadeUpWithin(pace.m_abyMadeUp, boundaries[m] - 1, boundaries[m + 1]);
    };
    const auto nPoints = static_cast<std::size_t>(std::max(2.0, std::ceil(dMean)));
    std::vector<double> sum(nPoints, 0.0);
    for (int k : used) {
        const auto m = static_cast<std::size_t>(k + 1);
        PeriodCourse course;
        if (clean(m - 1)) {
            course.Add(-1.0, crossings[m - 1]);
        }
        course.Add(0.0, crossings[m]);
        course.Add(1.0, crossings[m + 1]);
        if (clean(m + 1)) {
            course.Add(2.0, crossings[m + 2]);
        }
        const std::vector<double> period = UnwrappedPeriod(values, boundaries[m], boundaries[m + 1]);
        // The times of the period's values, from the one before its first boundary on.
        std::vector<double> times(period.size());
        for (std::size_t i = 0; i < times.size(); ++i) {
            times[i] = TimeOf(pace.m_adTimes, static_cast<std::size_t>(boundaries[m]) - 1 + i);
        }
        for (std::size_t j = 0; j < nPoints; ++j) {
            const double t =
                std::clamp(course.At(static_cast<double>(j) / dMean), times.front(), times.back());
            const auto it = std::upper_bound(times.begin() + 1, times.end() - 1, t);
            const auto i = static_cast<std::size_t>(it - times.begin()) - 1;
            const double dSpan = times[i + 1] - times[i];
            const double f = dSpan > 0.0 ? (t - times[i]) / dSpan : 0.0;
            sum[j] += period[i] + f * (period[i + 1] - period[i]);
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

std::vector<int> CCalibrationRun::FindPeriods(std::span<const int> values, BOOL bAverage, BOOL bVerbose,
                                              const CPace& pace) {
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
        if (!AverageCleanPeriods(values, b, pace, period, dPeriodSamples)) {
            return {};
        }
    } else if (!FirstCleanPeriod(values, b, pace.m_abyMadeUp, period, dPeriodSamples)) {
        return {};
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

void CCalibrationRun::ReportLeftOut(std::span<const BYTE> madeUp, int nLeftOut) {
    if (!madeUp.empty()) {
        Status(Text(kStrBlank), Text(kStrLeftOutForPauses), QString::number(nLeftOut));
    }
}

// The first complete period that holds no made-up value: the second one of the recording when it
// is clean, as the first may follow a start-up; a recording with fewer boundaries has no period to
// offer but the one between its two.
bool CCalibrationRun::FirstCleanPeriod(std::span<const int> values, std::span<const int> b,
                                       std::span<const BYTE> madeUp, std::vector<int>& period,
                                       double& dPeriodSamples) {
    const std::size_t nFirst = b.size() >= 3 ? 1 : 0;
    int nLeftOut = 0;
    for (std::size_t k = nFirst; k + 1 < b.size(); ++k) {
        if (MadeUpWithin(madeUp, b[k], b[k + 1])) {
            ++nLeftOut;
            continue;
        }
        ReportLeftOut(madeUp, nLeftOut);
        period = RelativePeriod(values, b[k], b[k + 1]);
        dPeriodSamples = b[k + 1] - b[k];
        return true;
    }
    ReportLeftOut(madeUp, nLeftOut);
    Fail(CAL_ERR_PERIODS);
    return false;
}

// The average of the plausible periods. A period that holds a made-up value (or a long pause) is
// not one: what the program reads into a pause is a straight line over a stretch of the count that
// carries the IC's error, so it would turn up in the set as an error of its own. The tolerance is
// judged against the clean periods near each one, as a mean pulled down by shortened periods could
// leave out every clean one.
bool CCalibrationRun::AverageCleanPeriods(std::span<const int> values, std::span<const int> b,
                                          const CPace& pace, std::vector<int>& period,
                                          double& dPeriodSamples) {
    const int nPeriods = static_cast<int>(b.size()) - 2;
    std::vector<double> lengths;
    std::vector<bool> clean;
    for (int k = 0; k + 1 < nPeriods; ++k) {
        const auto nStart = static_cast<std::size_t>(b[static_cast<std::size_t>(k + 1)]);
        const auto nEnd = static_cast<std::size_t>(b[static_cast<std::size_t>(k + 2)]);
        lengths.push_back(TimeOf(pace.m_adTimes, nEnd) - TimeOf(pace.m_adTimes, nStart));
        // The value before the first boundary places the period's start.
        clean.push_back(
            !MadeUpWithin(pace.m_abyMadeUp, static_cast<int>(nStart) - 1, static_cast<int>(nEnd)));
    }
    const auto nClean = std::count(clean.begin(), clean.end(), true);
    // Without a clean period the mean of all only serves the question about the values per period.
    double dSum = 0.0;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        dSum += (clean[k] || nClean == 0) ? lengths[k] : 0.0;
    }
    const double dMean = dSum / static_cast<double>(nClean > 0 ? nClean : static_cast<long>(lengths.size()));
    if (dMean < kMinValuesPerPeriod && !AskValuesPerPeriod(dMean)) {
        Fail(CAL_ERR_VALUES_PER_PERIOD);
        return false;
    }
    const double dTolerance = m_Settings.m_dPeriodTolerance / 100.0;
    std::vector<int> used;
    double dUsedSum = 0.0;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const double dReference = LocalLength(lengths, clean, k, dMean);
        const auto iLower = static_cast<int>((1.0 - dTolerance) * dReference);
        const auto iUpper = static_cast<int>(std::ceil((1.0 + dTolerance) * dReference));
        if (clean[k] && lengths[k] >= iLower && lengths[k] <= iUpper) {
            used.push_back(static_cast<int>(k));
            dUsedSum += lengths[k];
        }
    }
    const int nUsed = static_cast<int>(used.size());
    ReportLeftOut(pace.m_abyMadeUp, static_cast<int>(lengths.size()) - static_cast<int>(nClean));
    Status(Text(kStrBlank), Text(kStrUsedPeriods), QString::number(nUsed));
    // Without a single plausible period the recording does not show the signal: no answer can
    // make a set from it, so none is asked for.
    if (nUsed == 0 || (nUsed < kMinUsedPeriods && !AskPeriods(nUsed, kMinUsedPeriods))) {
        Fail(CAL_ERR_PERIODS);
        return false;
    }
    if (m_bRegisterSource) {
        Status(Text(kStrBlank), Text(kStrFrequency),
               CCalibrationRules::FormatSetting(m_dSampleRate / dMean, CUserLocale::DecimalSeparator()));
    }
    // The samples one period takes come from the plausible periods alone: a period with a pause
    // in the recording (the acquisition's thread held, the adapter serving another reader) holds
    // fewer samples, and its share in the mean of all would stretch the angle grid by a ramp over
    // the period that the fit turns into every harmonic.
    const double dUsedMean = dUsedSum / static_cast<double>(nUsed);
    period = AveragePeriod(values, b, dUsedMean, used, pace);
    dPeriodSamples = dUsedMean;
    return true;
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
            pdTimesUs[i] = static_cast<double>(tBeforeUs);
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
    m_abyCountMadeUp.assign(n, 0);
    std::vector<double> times(n, 0.0);
    const uint64_t tStartUs = platform::Clock::nowUs();
    if (!ProbeCounts(m_pnCountValues, times)) {
        return;
    }
    const uint64_t tElapsedUs = platform::Clock::nowUs() - tStartUs;
    if (!Online() || n < 2) {
        return;
    }
    m_pnCountValues = EvenlyInTime(m_pnCountValues, times, CalibrationOptions.m_iIRate, &m_abyCountMadeUp);
    if (MeasureCountPhase()) {
        Status(Text(kStrBlank), Text(kStrCountPhaseMeasured).arg(FormatPeriods(m_dCountPhase)),
               Text(kStrBlank));
    }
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
    std::vector<double> distances;
    std::vector<long long> steps;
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
        distances.push_back(AngleOf(dwAngle) - dCount);
        steps.push_back(std::llabs(llStep));
        dwBefore = dwAfter;
    }
    if (distances.empty()) {
        return false;
    }
    // Where the reads paused (the system held the thread), the angle may have been read anywhere
    // between its two counts: such a pair, whose count moved far more than the others', says
    // little of the phase and is passed over.
    std::vector<long long> sorted = steps;
    const auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), mid, sorted.end());
    const long long llLimit = 2 * *mid + 2;
    PhaseSum sum;
    for (std::size_t k = 0; k < distances.size(); ++k) {
        if (steps[k] <= llLimit) {
            sum.Add(distances[k]);
        }
    }
    m_dCountPhase = sum.Mean();
    return true;
}

bool CCalibrationRun::TakeCountPhase(std::span<const int> counts, std::span<const int> angles) {
    m_dCountPhase = 0.0;
    m_dCountPhaseSpread = 0.0;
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
    const double dAgreement = sum.Length() / static_cast<double>(n);
    if (dAgreement < kMinAgreement) {
        return false;
    }
    m_dCountPhase = sum.Mean();
    // The circular standard deviation of the distances.
    m_dCountPhaseSpread = std::sqrt(-2.0 * std::log(std::min(dAgreement, 1.0))) / (2.0 * std::numbers::pi);
    return true;
}

std::vector<int> CCalibrationRun::EvenlyInTime(std::span<const int> values, std::span<const double> times,
                                               int iRate, std::vector<BYTE>* pMadeUp) {
    const std::size_t n = std::min(values.size(), times.size());
    std::vector<int> even(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
    if (pMadeUp != nullptr) {
        pMadeUp->assign(n, 0);
    }
    if (n < 3 || iRate <= 0 || !(times[n - 1] > times[0])) {
        return even;
    }
    const std::vector<BYTE> pauses = PausedGaps(times.first(n));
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
        if (pMadeUp != nullptr) {
            (*pMadeUp)[k] = pauses[i];
        }
    }
    return even;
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
