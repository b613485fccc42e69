// The period search on synthetic counts: boundaries in every direction, exact and jittered
// periods, the questions and their answers, the probe's retries and the A/B/Z decoder.
#include "CCalibrationRun.h"
#include "CNerixModell.h"
#include "FakeHost.h"
#include "NerixStringTable.h"

#include "../core/UserLocaleChild.h"
#include "winport/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <random>

namespace {

constexpr int kRate = 4096;

// Counts of periods with the given lengths in samples, each running from 0 towards the rate.
std::vector<int> Periods(const std::vector<int>& lengths, bool bAccumulate = false, int iLead = 17) {
    std::vector<int> counts;
    for (int j = 0; j < iLead; ++j) { // the end of a period before the recording
        counts.push_back(kRate - (iLead - j) * 17);
    }
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const int len = lengths[k];
        for (int j = 0; j < len; ++j) {
            const int c = static_cast<int>(std::floor(static_cast<double>(j) * kRate / len));
            counts.push_back(bAccumulate ? c + static_cast<int>(k + 1) * kRate : c);
        }
    }
    return counts;
}

class PeriodSearch : public ::testing::Test {
protected:
    void SetUp() override {
        winport::StringTable::install(NerixStringTable());
        run.CalibrationOptions.m_iIRate = kRate;
        run.m_iCalState = CAL_STATE_START_SC;
    }
    void TearDown() override { g_Modell.m_bOffline = 0; }

    FakeHost host;
    CCalibrationRun run{host};
};

TEST(PeriodBoundaries, AWrapOrACrossedMultipleOfTheRateInEitherDirection) {
    struct Case {
        const char* name;
        std::vector<int> values;
        std::vector<int> boundaries;
    };
    const std::vector<Case> cases = {
        {"wrap forward", {4090, 4095, 3, 10}, {2}},
        {"accumulating forward", {4090, 4095, 4100, 6000, 7500, 8191, 8192}, {2, 6}},
        {"wrap backward", {5, 1, 4093, 4090, 4085}, {2}},
        {"accumulating backward", {4100, 4096, 4095, 4000, -1}, {2, 4}},
        {"around zero", {-3, -1, 0, 2}, {2}},
        {"standing still", {7, 7, 7, 7}, {}},
        {"backward without wrap marks nothing", {900, 850, 800, 750}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.boundaries, CCalibrationRun::FindBoundaries(c.values, kRate)) << c.name;
    }
    EXPECT_TRUE(CCalibrationRun::FindBoundaries(std::vector<int>{1, 5000, 1}, 0).empty()) << "no rate";
}

TEST_F(PeriodSearch, ExactPeriodsAveragedWithoutQuestion) {
    const std::vector<int> counts = Periods(std::vector<int>(14, 240));
    EXPECT_EQ(std::vector<int>{12}, run.FindPeriods(counts, 0, 0)) << "14 boundaries";
    const std::vector<int> period = run.FindPeriods(counts, 1, 1);
    EXPECT_TRUE(host.questions.isEmpty());
    EXPECT_EQ(CAL_STATE_COEFFICIENTS, run.m_iCalState);
    EXPECT_EQ(30, run.m_byProgress);
    ASSERT_EQ(240, run.m_nPeriodLength);
    EXPECT_EQ(Periods({240}, false, 0), period);
    EXPECT_TRUE(host.lines.contains(" Number of found periods: 12"));
    EXPECT_TRUE(host.lines.contains(" Number of used periods: 11"));
}

TEST_F(PeriodSearch, AccumulatingCountsAverageToTheSamePeriodAsWrappingOnes) {
    std::vector<int> lengths;
    std::mt19937 rng(3);
    for (int k = 0; k < 14; ++k) {
        lengths.push_back(238 + static_cast<int>(rng() % 5)); // jitter of a few samples
    }
    run.m_bBothCorrections = 1;
    const std::vector<int> wrapping = run.FindPeriods(Periods(lengths), 1, 1);
    EXPECT_EQ(15, run.m_byProgress) << "half of 30 with both corrections";
    const std::vector<int> accumulating = run.FindPeriods(Periods(lengths, true), 1, 1);
    ASSERT_FALSE(wrapping.empty());
    EXPECT_EQ(wrapping, accumulating);
    EXPECT_GE(wrapping.back(), kRate - 18) << "the end is fitted to the rate";
    EXPECT_LE(wrapping.back(), kRate);
    for (std::size_t j = 1; j < wrapping.size(); ++j) {
        EXPECT_GT(wrapping[j], wrapping[j - 1]);
    }
}

TEST_F(PeriodSearch, ToleranceIsAPercentage) {
    std::vector<int> lengths(14, 240);
    lengths[5] = 230; // about 4 % short: outside 2 %, inside 5 %
    run.FindPeriods(Periods(lengths), 1, 1);
    EXPECT_TRUE(host.lines.contains(" Number of used periods: 10"));
    run.m_Settings.m_dPeriodTolerance = 5.0;
    run.FindPeriods(Periods(lengths), 1, 1);
    EXPECT_TRUE(host.lines.contains(" Number of used periods: 11"));
}

// Samples that come at a pace of their own in each period (the reads of a recording take as long
// as the system lets them): the error the counts carry, three times a period here, is averaged at
// its phase in every period, not at the sample's index, and so keeps its size and place.
TEST_F(PeriodSearch, PeriodsReadAtDifferentPacesAverageAtTheirOwnPhase) {
    constexpr double kError = 40.0;
    std::vector<int> counts;
    for (int k = 0; k < 16; ++k) {
        const int nLength = k % 2 == 0 ? 228 : 252;
        for (int j = 0; j < nLength; ++j) {
            const double dPhase = static_cast<double>(j) / nLength;
            counts.push_back(static_cast<int>(
                std::lround(dPhase * kRate + kError * std::sin(6.0 * std::numbers::pi * dPhase))));
        }
    }
    run.m_Settings.m_dPeriodTolerance = 6.0;
    const std::vector<int> period = run.FindPeriods(counts, 1, 1);
    ASSERT_FALSE(period.empty()) << run.m_strCalError.toStdString();
    const double dSamples = run.m_dPeriodSamples;
    EXPECT_NEAR(240.0, dSamples, 0.5);
    double dWorst = 0.0;
    for (std::size_t j = 0; j < period.size() && j < static_cast<std::size_t>(dSamples); ++j) {
        const double dPhase = static_cast<double>(j) / dSamples;
        const double dExpected = dPhase * kRate + kError * std::sin(6.0 * std::numbers::pi * dPhase);
        dWorst = std::max(dWorst, std::abs(period[j] - dExpected));
    }
    EXPECT_LT(dWorst, 3.0) << "counts off the error's shape";
}

TEST_F(PeriodSearch, AveragedPeriodEndingShortIsExtendedAtTheSlope) {
    // Every period wraps after 240 samples but its counts only reach about 245/250 of the rate.
    std::vector<int> counts;
    for (int k = 0; k < 14; ++k) {
        for (int j = 0; j < 240; ++j) {
            counts.push_back(static_cast<int>(std::floor(j * kRate / 250.0)));
        }
    }
    const std::vector<int> period = run.FindPeriods(counts, 1, 1);
    ASSERT_GT(period.size(), 240u);
    EXPECT_LE(period.size(), 250u);
    const double dSlope = kRate / 240.0;
    for (std::size_t j = 240; j < period.size(); ++j) {
        EXPECT_EQ(static_cast<int>(period[j - 1] + dSlope), period[j]);
    }
}

// Periods of 240 samples whose counts carry an error three times a period; the periods listed in
// paused hold a stretch of made-up values (a straight line where the count would have carried its
// error), marked in madeUp, and are iShortBy samples short.
struct SPausedRecording {
    std::vector<int> counts;
    std::vector<BYTE> madeUp;
};
SPausedRecording PausedPeriods(int nPeriods, const std::vector<int>& paused, int iShortBy = 0) {
    constexpr double kError = 40.0;
    SPausedRecording r;
    for (int k = 0; k < nPeriods; ++k) {
        const bool bPaused = std::find(paused.begin(), paused.end(), k) != paused.end();
        const int nLength = bPaused ? 240 - iShortBy : 240;
        for (int j = 0; j < nLength; ++j) {
            const double dPhase = static_cast<double>(j) / nLength;
            const bool bMadeUp = bPaused && j >= 60 && j < 110;
            const double dError = bMadeUp ? 0.0 : kError * std::sin(6.0 * std::numbers::pi * dPhase);
            r.counts.push_back(static_cast<int>(std::lround(dPhase * kRate + dError)));
            r.madeUp.push_back(bMadeUp ? 1 : 0);
        }
    }
    return r;
}

// A period that holds a made-up value still tells where the periods begin, but is not averaged:
// the period is that of the clean ones, whatever the pauses; the log says how many were left out.
// The tolerance is judged against the clean periods, so shortened ones (a pause that was not
// filled) do not pull it away from them.
TEST_F(PeriodSearch, PeriodsThatHoldMadeUpValuesAreLeftOutOfTheAverage) {
    const SPausedRecording clean = PausedPeriods(20, {});
    const std::vector<int> reference = run.FindPeriods(clean.counts, 1, 1, {clean.madeUp, {}});
    ASSERT_FALSE(reference.empty());
    EXPECT_TRUE(host.lines.contains(" Periods left out for a pause in the recording: 0"));
    for (const int iShortBy : {0, 50}) {
        SCOPED_TRACE(iShortBy);
        host.lines.clear();
        const SPausedRecording paused = PausedPeriods(20, {2, 3, 7, 9, 12}, iShortBy);
        EXPECT_EQ(reference, run.FindPeriods(paused.counts, 1, 1, {paused.madeUp, {}}));
        EXPECT_TRUE(host.questions.isEmpty());
        EXPECT_TRUE(host.lines.contains(" Number of found periods: 17"))
            << host.lines.join('|').toStdString();
        EXPECT_TRUE(host.lines.contains(" Periods left out for a pause in the recording: 5"));
        EXPECT_TRUE(host.lines.contains(" Number of used periods: 11"));
        EXPECT_DOUBLE_EQ(240.0, run.m_dPeriodSamples);
    }
    // Without averaging the first clean period from the second on is taken.
    const SPausedRecording paused = PausedPeriods(20, {2, 3});
    EXPECT_EQ(std::vector<int>(clean.counts.begin() + 4 * 240, clean.counts.begin() + 5 * 240),
              run.FindPeriods(paused.counts, 0, 1, {paused.madeUp, {}}));
    EXPECT_TRUE(host.lines.contains(" Periods left out for a pause in the recording: 2"));
}

// Too few clean periods ask the question of too few used periods; No ends with error 601, and
// without any clean period there is no set to ask about.
TEST_F(PeriodSearch, TooFewCleanPeriodsAskAndNoEndsWithError601) {
    const SPausedRecording paused = PausedPeriods(16, {2, 3, 4, 5, 6});
    EXPECT_TRUE(run.FindPeriods(paused.counts, 1, 1, {paused.madeUp, {}}).empty());
    ASSERT_EQ(1, host.questions.size());
    EXPECT_TRUE(host.questions[0].endsWith("- found periods: 7\r\n- minimum number of periods: 10"))
        << host.questions[0].toStdString();
    EXPECT_EQ(CAL_STATE_ERROR, run.m_iCalState);
    EXPECT_EQ("error number of Periods [errorcode 601]", run.m_strCalError);

    host.answers = {true};
    run.m_iCalState = CAL_STATE_START_SC;
    EXPECT_FALSE(run.FindPeriods(paused.counts, 1, 1, {paused.madeUp, {}}).empty());

    std::vector<int> all(14);
    std::iota(all.begin(), all.end(), 0);
    const SPausedRecording everywhere = PausedPeriods(14, all);
    host.questions.clear();
    host.answers = {true, true};
    EXPECT_TRUE(run.FindPeriods(everywhere.counts, 1, 1, {everywhere.madeUp, {}}).empty());
    EXPECT_TRUE(host.questions.isEmpty());
    EXPECT_TRUE(host.lines.contains(" Number of used periods: 0"));
    EXPECT_EQ(CAL_STATE_ERROR, run.m_iCalState);
}

TEST_F(PeriodSearch, TooFewPeriodsAskAndNoEndsWithError601) {
    const std::vector<int> counts = Periods(std::vector<int>(10, 240)); // 10 boundaries: 8 found
    EXPECT_TRUE(run.FindPeriods(counts, 1, 1).empty());
    ASSERT_EQ(1, host.questions.size());
    EXPECT_TRUE(host.questions[0].startsWith("Number of periods|The number of found periods is too small."));
    EXPECT_TRUE(host.questions[0].endsWith("- found periods: 8\r\n- minimum number of periods: 11"));
    EXPECT_EQ(CAL_STATE_ERROR, run.m_iCalState);
    EXPECT_EQ("error number of Periods [errorcode 601]", run.m_strCalError);
    EXPECT_EQ(100, run.m_byProgress);

    // Yes to both questions (found and used) goes on with what there is.
    host.answers = {true, true};
    run.m_iCalState = CAL_STATE_START_SC;
    EXPECT_EQ(240u, run.FindPeriods(counts, 1, 1).size());
    EXPECT_EQ(CAL_STATE_COEFFICIENTS, run.m_iCalState);
}

// Periods of 100 and 400 samples by turns: none lies near their mean, so none is used. Whatever the
// answer to the found periods, no period is made from nothing.
TEST_F(PeriodSearch, NoUsedPeriodEndsWithError601WithoutAsking) {
    std::vector<int> lengths;
    for (int k = 0; k < 8; ++k) {
        lengths.push_back(k % 2 == 0 ? 100 : 400);
    }
    host.answers = {true, true};
    EXPECT_TRUE(run.FindPeriods(Periods(lengths), 1, 1).empty());
    EXPECT_TRUE(host.lines.contains(" Number of used periods: 0"));
    EXPECT_EQ(1, host.questions.size()) << "only the found periods are asked about";
    EXPECT_EQ(CAL_STATE_ERROR, run.m_iCalState);
    EXPECT_EQ("error number of Periods [errorcode 601]", run.m_strCalError);
    EXPECT_TRUE(run.m_pnPeriodValues.empty());
}

TEST_F(PeriodSearch, YesWithTooFewBoundariesStaysWithinTheSamples) {
    struct Case {
        const char* name;
        std::vector<int> counts;
        BOOL bAverage;
        std::size_t nLength; // 0: no period, error 601
    };
    const std::vector<Case> cases = {
        {"no boundary", std::vector<int>(500, 100), 1, 0},
        {"one boundary", Periods({240}, false, 17), 1, 0},
        {"two boundaries", Periods({240, 30}, false, 17), 1, 240},
        {"three boundaries, first period", Periods({240, 235, 20}, false, 17), 0, 235},
        {"three boundaries, average", Periods({240, 235, 20}, false, 17), 1, 235},
    };
    for (const Case& c : cases) {
        host.answers = {true, true, true};
        run.m_iCalState = CAL_STATE_START_SC;
        const std::vector<int> period = run.FindPeriods(c.counts, c.bAverage, 1);
        EXPECT_EQ(c.nLength, period.size()) << c.name;
        EXPECT_EQ(c.nLength == 0 ? CAL_STATE_ERROR : CAL_STATE_COEFFICIENTS, run.m_iCalState) << c.name;
    }
}

TEST_F(PeriodSearch, FewValuesPerPeriodAskWithTheMean) {
    const std::vector<int> counts = Periods(std::vector<int>(14, 99));
    EXPECT_TRUE(run.FindPeriods(counts, 1, 1).empty());
    ASSERT_EQ(1, host.questions.size());
    EXPECT_TRUE(host.questions[0].startsWith("Number of measured values|"));
    EXPECT_TRUE(host.questions[0].endsWith(
        "- Number of measured values: 99\r\n- minimum number of measured values: 100"));
    EXPECT_EQ("error measured values per period [errorcode 602]", run.m_strCalError);
    host.questions.clear();
    run.FindPeriods(Periods(std::vector<int>(14, 100)), 1, 1);
    EXPECT_TRUE(host.questions.isEmpty()) << "a mean of exactly 100 passes";
}

TEST_F(PeriodSearch, RegisterRunReportsTheFrequencyFromTheMeasuredRate) {
    if (!InUserLocale("en_US.UTF-8")) {
        return;
    }
    run.m_bRegisterSource = 1;
    run.m_dSampleRate = 480.0;
    run.FindPeriods(Periods(std::vector<int>(14, 240)), 1, 1);
    EXPECT_TRUE(host.lines.contains(" Determined frequency: 2.000000")) << host.lines.join('|').toStdString();
}

// The frequency follows the user's decimal separator.
TEST_F(PeriodSearch, GermanUserReadsTheFrequencyWithHisSeparator) {
    if (!InUserLocale("de_DE.UTF-8")) {
        return;
    }
    run.m_bRegisterSource = 1;
    run.m_dSampleRate = 480.0;
    run.FindPeriods(Periods(std::vector<int>(14, 240)), 1, 1);
    EXPECT_TRUE(host.lines.contains(" Determined frequency: 2,000000")) << host.lines.join('|').toStdString();
}

// Reads that came unevenly (a jitter of a third of a step, a gap of five steps as another transfer
// takes the adapter, and a pause of thirty as the system holds the reader) give the counts of equal
// time steps: within a count or two of the motion's own count at those times, across the count's
// wrap too, and within the rate when the count wraps every period. The counts spaced into the
// pause, or beside it, are marked as made up; the short gap and the jitter mark nothing.
TEST(EvenSpacing, UnevenReadsGiveTheCountsOfEqualTimeSteps) {
    struct Case {
        const char* pszName;
        double dCountsPerStep; // negative: the scale runs backwards
        bool bWrapping;
    };
    for (const Case& c :
         {Case{"wrapping", 17.3, true}, Case{"accumulating", 17.3, false}, Case{"backwards", -11.9, true}}) {
        SCOPED_TRACE(c.pszName);
        const auto count = [&c](double t) {
            const auto llCount = static_cast<long long>(std::floor(1000.0 + c.dCountsPerStep * t));
            return static_cast<int>(c.bWrapping ? ((llCount % kRate) + kRate) % kRate : llCount);
        };
        std::mt19937 random(7);
        std::uniform_real_distribution<double> jitter(-0.33, 0.33);
        std::vector<double> times;
        std::vector<int> values;
        double t = 0.0;
        for (int i = 0; i < 2000; ++i) {
            times.push_back(t);
            values.push_back(count(t));
            t += 1.0 + jitter(random) + (i == 700 ? 5.0 : 0.0) + (i == 1400 ? 30.0 : 0.0);
        }
        std::vector<BYTE> madeUp;
        const std::vector<int> even = CCalibrationRun::EvenlyInTime(values, times, kRate, &madeUp);
        ASSERT_EQ(values.size(), even.size());
        ASSERT_EQ(values.size(), madeUp.size());
        const double dStep = times.back() / static_cast<double>(times.size() - 1);
        int iWorst = 0;
        for (std::size_t k = 0; k < even.size(); ++k) {
            const double tEven = dStep * static_cast<double>(k);
            EXPECT_EQ(tEven >= times[1399] && tEven < times[1402], madeUp[k] != 0) << k;
            int iDiff = std::abs(even[k] - count(dStep * static_cast<double>(k)));
            iWorst = std::max(iWorst, c.bWrapping ? std::min(iDiff, kRate - iDiff) : iDiff);
            if (c.bWrapping) {
                ASSERT_TRUE(even[k] >= 0 && even[k] < kRate) << k << ": " << even[k];
            }
        }
        EXPECT_LE(iWorst, 2);
    }
    // Reads that came evenly are kept as they are.
    const std::vector<int> values = Periods({300, 300});
    std::vector<double> times(values.size());
    for (std::size_t i = 0; i < times.size(); ++i) {
        times[i] = 2105.0 * static_cast<double>(i);
    }
    EXPECT_EQ(values, CCalibrationRun::EvenlyInTime(values, times, kRate));
}

// A recording without read times whose reader was now and then late, by a fraction of a read up to
// a few reads, and once held for 60 reads, while the count carries the error of a real scale (up
// to 7 % of its step): the count tells when each value was read, to within a tenth of a read (its
// rounding leaves a sixteenth), as the error's share in a late read's step is told apart from the
// time it took. The long pause is marked on both sides, nothing else is.
TEST(RecordingPace, LateReadsTakeTheTimeTheCountGivesThem) {
    constexpr double kStepsPerPeriod = 237.6;
    const auto count = [](double t, bool bForward) {
        const double dPhase = (bForward ? t : -t) / kStepsPerPeriod + 0.3;
        const double dError = 4.5e-3 * std::sin(2.0 * std::numbers::pi * dPhase + 0.7) +
                              3.3e-3 * std::sin(4.0 * std::numbers::pi * dPhase - 1.1);
        const auto llCount = static_cast<long long>(std::floor(kRate * (dPhase + dError)));
        return static_cast<int>(((llCount % kRate) + kRate) % kRate);
    };
    for (const bool bForward : {true, false}) {
        SCOPED_TRACE(bForward ? "forward" : "backward");
        std::vector<double> truth;
        std::vector<int> values;
        double t = 0.0;
        for (int i = 0; i < 12000; ++i) {
            truth.push_back(t);
            values.push_back(count(t, bForward));
            t += 1.0 + (i % 37 == 5 ? 0.3 + (i % 7) * 0.45 : 0.0) + (i == 6000 ? 60.0 : 0.0);
        }
        std::vector<BYTE> madeUp;
        const std::vector<double> times = CCalibrationRun::TimesOfRecording(values, kRate, &madeUp);
        ASSERT_EQ(values.size(), times.size());
        double dWorst = 0.0;
        for (std::size_t i = 1; i < times.size(); ++i) {
            dWorst = std::max(dWorst, std::abs((times[i] - times[i - 1]) - (truth[i] - truth[i - 1])));
            EXPECT_EQ(i == 6000 || i == 6001, madeUp[i] != 0) << i;
        }
        EXPECT_LT(dWorst, 0.1);
    }
    // Too short to tell: a value a read.
    const std::vector<int> few = {0, 17, 34, 80, 97};
    EXPECT_EQ((std::vector<double>{0.0, 1.0, 2.0, 3.0, 4.0}), CCalibrationRun::TimesOfRecording(few, kRate));
}

TEST(StreamLength, SamplesToRecordForThePeriodsOfTheProbe) {
    const std::vector<std::pair<int, int>> table = {{1, 13000}, {2, 6500},  {3, 4333},  {4, 3250},
                                                    {5, 3200},  {6, 2166},  {7, 2142},  {8, 2125},
                                                    {9, 2111},  {10, 2100}, {11, 1000}, {40, 1000}};
    for (const auto& [n, samples] : table) {
        EXPECT_EQ(samples, CCalibrationRun::StreamLengthFor(n)) << n;
    }
}

TEST_F(PeriodSearch, ProbeOfflineUsesTheWordsAlreadyReadAndEndsAfterBoundedPasses) {
    g_Modell.m_bOffline = 1;
    const auto words = [](const std::vector<int>& counts) {
        std::vector<DWORD> raw;
        for (int c : counts) {
            raw.push_back(static_cast<DWORD>(c) << 2 | 2u);
        }
        raw.resize(1000, raw.back());
        return raw;
    };
    run.m_adwCntRaw = words(Periods(std::vector<int>(6, 150), false, 17)); // 6 boundaries in 1000
    EXPECT_EQ(3250, run.DetermineStreamLength());

    run.m_adwCntRaw = words(std::vector<int>(1000, 5)); // no period at all
    EXPECT_EQ(0, run.DetermineStreamLength());
    EXPECT_EQ(1, host.questions.size());
    EXPECT_EQ(CAL_STATE_ERROR, run.m_iCalState);

    host.questions.clear();
    host.answers = std::deque<bool>(20, true);
    EXPECT_EQ(1000, run.DetermineStreamLength());
    EXPECT_EQ(11, host.questions.size()) << "ten confirmed passes, a last Yes, then the probe's default";

    // A No to the question after the tenth pass still ends the probe with the error.
    host.questions.clear();
    host.answers = std::deque<bool>(10, true);
    run.m_iCalState = 0;
    EXPECT_EQ(0, run.DetermineStreamLength());
    EXPECT_EQ(11, host.questions.size());
    EXPECT_EQ(CAL_STATE_ERROR, run.m_iCalState);

    host.questions.clear();
    host.answers.clear();
    run.m_adwCntRaw = words(Periods({240, 20}, false, 17)); // two boundaries: n = 0
    EXPECT_EQ(0, run.DetermineStreamLength());
    EXPECT_EQ(1, host.questions.size()) << "one more pass, then the question";
}

TEST(CountValue, FlagBitsDroppedSignKept) {
    EXPECT_EQ(-1, CCalibrationRun::CountValue(0xFFFFFFFDu));
    EXPECT_EQ(1, CCalibrationRun::CountValue(0x00000007u));
    EXPECT_EQ(-2, CCalibrationRun::CountValue(0xFFFFFFF8u));
}

// Forward quadrature: A leads B.
void Quadrature(int nSteps, std::vector<int>& a, std::vector<int>& b, std::vector<int>& z) {
    static constexpr int kA[4] = {0, 1, 1, 0};
    static constexpr int kB[4] = {0, 0, 1, 1};
    for (int i = 0; i < nSteps; ++i) {
        a.push_back(kA[i % 4]);
        b.push_back(kB[i % 4]);
        z.push_back(0);
    }
}

TEST_F(PeriodSearch, AbzDecoderCountsFromIndexToIndexAndStopsAtTheEnd) {
    std::vector<int> a, b, z;
    Quadrature(40, a, b, z);
    z[3] = 1;
    z[8] = 1;  // too early: only resets the counter
    z[20] = 1; // ends the period
    run.DecodeAbz(a, b, z, 10);
    ASSERT_EQ(18, run.m_nPeriodLength);
    EXPECT_EQ(0, run.m_pnPeriodValues.front());
    EXPECT_EQ(0, run.m_pnPeriodValues[5]);
    EXPECT_EQ(11, run.m_pnPeriodValues[16]);
    EXPECT_EQ(0, run.m_pnPeriodValues.back());
    EXPECT_EQ(CAL_STATE_COEFFICIENTS, run.m_iCalState);
    EXPECT_EQ(20, run.m_byProgress);

    z[20] = 0; // no second index that ends it: the period runs to the last sample
    run.DecodeAbz(a, b, z, 10);
    EXPECT_EQ(37, run.m_nPeriodLength);
    EXPECT_EQ(31, run.m_pnPeriodValues.back());

    std::fill(z.begin(), z.end(), 0);
    run.DecodeAbz(a, b, z, 10);
    EXPECT_EQ(1, run.m_nPeriodLength) << "without an index: the first counter value";
}

} // namespace
