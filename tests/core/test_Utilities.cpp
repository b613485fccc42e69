/*
 * Exercises four small helpers: text formatting with a UTF-16 copy, a linked list, a stopwatch and
 * the program's version record. The stopwatch tests run on a virtual clock, so sleeping advances
 * the time by an exact amount and the results can be compared as exact figures. Some tests change
 * static state or public members directly to reach rare cases; what a later test or a destructor
 * depends on has to be put back at the end.
 */
#include "CDynamicArray.h"
#include "CPerfTimer.h"
#include "CStringEx.h"
#include "CVersionInfo.h"
#include "winport/VersionRecord.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace {

TEST(CStringEx, FormatsOnlyWhenAsked) {
    // With 0 the text is taken as it stands, so percent signs survive; with 1 it is a printf
    // format.
    EXPECT_EQ("100% sure %d", CStringEx(0, "100% sure %d"));
    EXPECT_EQ("Error CNerixModell::Open -> dwStatus: 194 (FT01)",
              CStringEx(1, "Error %s -> dwStatus: %d (%s)", "CNerixModell::Open", 194, "FT01"));
    EXPECT_EQ("2.50 0x0A", CStringEx(1, "%.2lf 0x%02X", 2.5, 10u));
}

TEST(CStringEx, WideCopyFollowsTheTextAndIsNeverNullForEmptyText) {
    CStringEx empty;
    const char16_t* pEmpty = empty.GetBSTR();
    ASSERT_NE(nullptr, pEmpty);
    EXPECT_EQ(u'\0', pEmpty[0]);
    CStringEx text(1, "%s", "Grüße");
    EXPECT_EQ(std::u16string(u"Grüße"), std::u16string(text.GetBSTR()));
    // The new text must replace the UTF-16 copy made for the old one, not just the narrow text.
    text = CStringEx(0, "neu");
    EXPECT_EQ(std::u16string(u"neu"), std::u16string(text.GetBSTR()));
}

TEST(CDynamicArray, AddLinksNodesAndRemoveAllStartsOver) {
    CDynamicArray<int> list;
    EXPECT_TRUE(list.RemoveAll());
    EXPECT_EQ(0, list.Add(10));
    ASSERT_NE(nullptr, list.m_pHead);
    EXPECT_EQ(nullptr, list.m_pHead->pPrev);
    EXPECT_EQ(1, list.Add(20));
    EXPECT_EQ(2, list.Add(30));
    auto* pThird = list.m_pHead->pNext->pNext;
    EXPECT_EQ(list.m_pHead->pNext, pThird->pPrev);
    EXPECT_EQ(nullptr, pThird->pNext);
    EXPECT_EQ(30, list.GetAt(2));
    EXPECT_EQ(3, list.m_nCount);
    EXPECT_TRUE(list.RemoveAll());
    EXPECT_EQ(nullptr, list.m_pHead);
    EXPECT_EQ(0, list.Add(40));
}

TEST(CDynamicArray, FullListRefusesAndStaysUnchanged) {
    CDynamicArray<int> list;
    list.Add(1);
    // Raising the count reaches the limit without allocating that many nodes; it goes back to 1
    // below to match the single node.
    list.m_nCount = CDynamicArray<int>::kMaxCount;
    EXPECT_EQ(-1, list.Add(2));
    EXPECT_EQ(nullptr, list.m_pHead->pNext);
    list.m_nCount = 1;
}

class PerfTimer : public ::testing::Test {
protected:
    // Declared before the timer so that the virtual clock is in place when the timer is
    // constructed.
    platform::VirtualTimeScope time;
    CPerfTimer timer;
};

TEST_F(PerfTimer, StopsOnceContinuesOrRestarts) {
    timer.Start();
    EXPECT_TRUE(timer.IsRunning());
    platform::Clock::sleepMs(5);
    EXPECT_DOUBLE_EQ(5.0, timer.Elapsedms());
    timer.Stop();
    platform::Clock::sleepMs(5);
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_DOUBLE_EQ(5.0, timer.Elapsedms());

    // A plain Start adds to the time already measured, 5 + 2 = 7 ms; Start(1) begins again from
    // zero.
    timer.Start();
    platform::Clock::sleepMs(2);
    timer.Stop();
    EXPECT_DOUBLE_EQ(7.0, timer.Elapsedms());

    timer.Start(1);
    platform::Clock::sleepMs(1);
    timer.Stop();
    EXPECT_DOUBLE_EQ(1.0, timer.Elapsedms());
}

TEST_F(PerfTimer, IntervalShorterThanTheOverheadReadsZero) {
    const int64_t saved = CPerfTimer::s_llAdjust;
    // The adjustment is added to the measured microseconds: 50 - 100 would be negative and reads
    // as 0, while 300 - 100 gives 0.2 ms. It is static and applies to other timers too, hence the
    // restore at the end.
    CPerfTimer::s_llAdjust = -100;
    timer.Start();
    platform::Clock::advanceUs(50);
    timer.Stop();
    EXPECT_EQ(0.0, timer.Elapsedms());
    timer.Start(1);
    platform::Clock::advanceUs(300);
    timer.Stop();
    EXPECT_DOUBLE_EQ(0.2, timer.Elapsedms());
    CPerfTimer::s_llAdjust = saved;
}

// Virtual time may start at 0: a timer started then is running like at any other time.
TEST(PerfTimerAtZero, StartedAtClockTimeZeroRuns) {
    const platform::VirtualTimeScope time(0);
    CPerfTimer timer;
    timer.Start();
    EXPECT_TRUE(timer.IsRunning());
    platform::Clock::sleepMs(3);
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_DOUBLE_EQ(3.0, timer.Elapsedms());
}

TEST(CVersionInfo, ReadsTheProgramsRecordAndNothingFromOtherFiles) {
    winport::VersionRecord record;
    record.translation = 0x040704B0;
    record.values[10] = "2.0.0.5";
    winport::VersionRecord::setProgramRecord(record);

    const CVersionInfo program(winport::VersionRecord::programFilePath());
    EXPECT_EQ(0x040704B0u, program.m_dwTranslation);
    EXPECT_EQ("2.0.0.5", program.m_strProductVersion);
    EXPECT_TRUE(program.m_strCompanyName.isEmpty());

    const CVersionInfo other("/etc/hostname");
    EXPECT_EQ(0u, other.m_dwTranslation);
    EXPECT_TRUE(other.m_strProductVersion.isEmpty());
}

} // namespace
