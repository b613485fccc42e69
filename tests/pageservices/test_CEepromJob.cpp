// An EEPROM job: its work runs on a worker under the write permit handed to it (its sessions are
// lent the permit, every other writer is refused or waits), and its end follows on the starting
// thread once the permit is back, with the work's result.
#include "CEepromJob.h"
#include "CEepromWriteSession.h"
#include "ConfigSimFixture.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

using ENotice = CEepromWriteLock::ENotice;

std::vector<ENotice> g_notices;

class EepromJobTest : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        g_notices.clear();
        CEepromWriteLock::SetNotice([](ENotice eNotice) { g_notices.push_back(eNotice); });
        CEepromWriteLock::SetUserInterfaceThread(std::this_thread::get_id());
    }
    void TearDown() override {
        CEepromWriteLock::SetUserInterfaceThread({});
        CEepromWriteLock::SetNotice(nullptr);
        ConfigSimFixture::TearDown();
    }
};

// The job's sessions write; meanwhile the starting thread is refused a write at once, a worker of
// its own is kept waiting, and the program's end sees the permit held. The end runs here, after
// the permit came back, with what the work returned.
TEST_F(EepromJobTest, TheWorkWritesUnderThePermitAndTheEndFollowsHere) {
    Connect();
    CEepromJob job;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> bWorking{false};
    std::vector<std::string> order;
    ASSERT_TRUE(job.Start(
        [&bWorking, released] {
            bWorking = true;
            released.wait();
            CEepromWriteSession session(0);
            const WORD wWord = 0x1234;
            return session.Write(0x40, std::span<const WORD>(&wWord, 1));
        },
        [&order](DWORD dwStatus) {
            order.push_back(CEepromWriteLock::IsHeldElsewhere() ? "end, permit held" : "end");
            EXPECT_EQ(dwStatus, 0u);
        }));
    while (!bWorking) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(job.IsRunning());
    EXPECT_TRUE(CEepromWriteLock::IsHeldElsewhere());
    EXPECT_FALSE(CEepromWriteLock(CEepromWriteLock::EUse::Write).IsHeld());
    EXPECT_FALSE(job.Start([] { return 0; }, [&order](int) { order.emplace_back("second job"); }));
    EXPECT_EQ(g_notices, (std::vector<ENotice>{ENotice::Refused, ENotice::Refused}));
    release.set_value();
    job.Finish();
    EXPECT_EQ(order, (std::vector<std::string>{"end"}));
    EXPECT_FALSE(job.IsRunning());
    EXPECT_EQ(EepromWord(0x40), 0x1234);
    EXPECT_FALSE(CEepromWriteLock::IsHeldElsewhere());
}

// Refused the permit (another thread writes), a job starts nothing and never ends; an end may start
// the next job, which Finish also runs to its end.
TEST_F(EepromJobTest, ARefusedJobRunsNothingAndAnEndMayStartTheNext) {
    CEepromJob job;
    int nRuns = 0;
    {
        std::promise<void> held;
        std::promise<void> release;
        std::thread writer([&] {
            const CEepromWriteLock permit;
            held.set_value();
            release.get_future().wait();
        });
        held.get_future().wait();
        EXPECT_FALSE(job.Start([&nRuns] { return ++nRuns; }, [](int) { FAIL() << "a refused job ended"; }));
        release.set_value();
        writer.join();
    }
    EXPECT_EQ(nRuns, 0);
    std::vector<int> ends;
    ASSERT_TRUE(job.Start([] { return 1; },
                          [&job, &ends](int iFirst) {
                              ends.push_back(iFirst);
                              EXPECT_TRUE(job.Start([] { return 2; },
                                                    [&ends](int iSecond) { ends.push_back(iSecond); }));
                          }));
    job.Finish();
    EXPECT_EQ(ends, (std::vector<int>{1, 2}));
    EXPECT_FALSE(job.IsRunning());
}

} // namespace
