// The process-wide EEPROM write permit: a second owner waits for the first, a thread never waits
// for itself, the user-interface thread never waits at all, and the program's end gives no new
// write permit while reads and the adapter's close still get theirs.
#include "CEepromWriteLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::mutex g_noticeMutex;
std::vector<CEepromWriteLock::ENotice> g_notices;

void Record(CEepromWriteLock::ENotice eNotice) {
    const std::lock_guard lock(g_noticeMutex);
    g_notices.push_back(eNotice);
}

class EepromWriteLock : public ::testing::Test {
protected:
    void SetUp() override {
        g_notices.clear();
        CEepromWriteLock::SetNotice(&Record);
    }
    void TearDown() override {
        CEepromWriteLock::SetNotice(nullptr);
        CEepromWriteLock::SetProgramEnding(false);
        CEepromWriteLock::SetUserInterfaceThread({});
    }
    static std::vector<CEepromWriteLock::ENotice> Notices() {
        const std::lock_guard lock(g_noticeMutex);
        return g_notices;
    }
};

using ENotice = CEepromWriteLock::ENotice;
using EUse = CEepromWriteLock::EUse;
using EHolder = CEepromWriteLock::EHolder;

TEST_F(EepromWriteLock, ASecondOwnerWaitsUntilTheFirstHasEnded) {
    std::vector<std::string> order;
    std::mutex orderMutex;
    const auto note = [&](const char* pszWhat) {
        const std::lock_guard lock(orderMutex);
        order.emplace_back(pszWhat);
    };
    std::promise<void> held;
    std::promise<void> release;
    std::thread first([&] {
        CEepromWriteLock permit;
        EXPECT_TRUE(permit.IsHeld());
        held.set_value();
        release.get_future().wait();
        note("first ends");
    });
    held.get_future().wait();
    EXPECT_TRUE(CEepromWriteLock::IsHeldElsewhere());
    std::thread second([&] {
        const CEepromWriteLock permit;
        note(permit.IsHeld() ? "second holds" : "second refused");
    });
    // The second owner is on its way to wait; the first ends only now.
    while (Notices().empty()) {
        std::this_thread::yield();
    }
    release.set_value();
    first.join();
    second.join();
    EXPECT_EQ(order, (std::vector<std::string>{"first ends", "second holds"}));
    EXPECT_EQ(Notices(), (std::vector<ENotice>{ENotice::WaitBegins, ENotice::WaitEnds}));
    EXPECT_FALSE(CEepromWriteLock::IsHeldElsewhere());
}

// The windows' thread does not wait for a permit another thread holds: its writes and reads are
// refused at once, told unless the caller keeps quiet (it tries again by itself), and a command
// that asks first learns it before it asks; another thread would wait. A write of the windows'
// thread, once given back, is reported once: the input given while it held the windows still may
// be waiting to be delivered.
TEST_F(EepromWriteLock, TheUserInterfaceThreadIsRefusedAtOnceWhileAnotherThreadHolds) {
    CEepromWriteLock::SetUserInterfaceThread(std::this_thread::get_id());
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&held, &release] {
        const CEepromWriteLock permit;
        held.set_value();
        release.get_future().wait();
    });
    held.get_future().wait();
    {
        const CEepromWriteLock writer;
        EXPECT_FALSE(writer.IsHeld());
        const CEepromWriteLock reader(EUse::Access);
        EXPECT_FALSE(reader.IsHeld());
        const CEepromWriteLock quiet(EUse::Access, EHolder::Task, CEepromWriteLock::ERefusal::Quiet);
        EXPECT_FALSE(quiet.IsHeld());
        EXPECT_TRUE(CEepromWriteLock::IsRefusedNow());
    }
    EXPECT_EQ(Notices(), (std::vector<ENotice>{ENotice::Refused, ENotice::Refused, ENotice::Refused}));
    std::thread worker([] { EXPECT_FALSE(CEepromWriteLock::IsRefusedNow()) << "a worker waits"; });
    worker.join();
    release.set_value();
    holder.join();
    EXPECT_FALSE(CEepromWriteLock::IsRefusedNow());
    EXPECT_FALSE(CEepromWriteLock::TakeUserInterfaceWriteEnded()) << "another thread's write";
    { const CEepromWriteLock reader(EUse::Access); }
    EXPECT_FALSE(CEepromWriteLock::TakeUserInterfaceWriteEnded()) << "a read";
    { const CEepromWriteLock mode(EUse::Write, EHolder::TestMode); }
    EXPECT_FALSE(CEepromWriteLock::TakeUserInterfaceWriteEnded()) << "the test mode";
    { const CEepromWriteLock writer; }
    EXPECT_TRUE(CEepromWriteLock::TakeUserInterfaceWriteEnded());
    EXPECT_FALSE(CEepromWriteLock::TakeUserInterfaceWriteEnded()) << "reported twice";
}

// The maker page's test mode holds the permit on the user-interface thread: a writer of that
// thread is refused at once (waiting would be for itself), and told so when the test mode is the
// holder; a read runs under the holder's permit.
TEST_F(EepromWriteLock, TheHoldersOwnThreadIsRefusedWritesAndLentReads) {
    for (const auto& [eHolder, eRefusal] : {std::pair{EHolder::Task, ENotice::Refused},
                                            std::pair{EHolder::TestMode, ENotice::RefusedForTestMode}}) {
        g_notices.clear();
        CEepromWriteLock holder(EUse::Write, eHolder);
        ASSERT_TRUE(holder.IsHeld());
        {
            const CEepromWriteLock writer(EUse::Write);
            EXPECT_FALSE(writer.IsHeld());
            const CEepromWriteLock reader(EUse::Access);
            EXPECT_TRUE(reader.IsHeld());
        }
        EXPECT_EQ(Notices(), (std::vector<ENotice>{eRefusal}));
        // The lent permit gave nothing back: another thread still finds it held.
        std::thread other([] { EXPECT_TRUE(CEepromWriteLock::IsHeldElsewhere()); });
        other.join();
        holder.Release();
        const CEepromWriteLock next;
        EXPECT_TRUE(next.IsHeld());
    }
}

// The end of the program wakes the writers that wait for the permit and refuses them while the
// owner is still at work: one that went on waiting would hold the end up for its whole wait. A
// read that waits goes on waiting and gets the permit once the owner is done.
TEST_F(EepromWriteLock, TheProgramsEndRefusesTheWaitingWritersAtOnce) {
    CEepromWriteLock holder;
    bool bWriterHeld = true;
    bool bReaderHeld = false;
    std::thread writer([&bWriterHeld] { bWriterHeld = CEepromWriteLock(EUse::Write).IsHeld(); });
    std::thread reader([&bReaderHeld] { bReaderHeld = CEepromWriteLock(EUse::Access).IsHeld(); });
    while (Notices().size() < 2) {
        std::this_thread::yield();
    }
    CEepromWriteLock::SetProgramEnding(true);
    writer.join();
    EXPECT_FALSE(bWriterHeld);
    holder.Release();
    reader.join();
    EXPECT_TRUE(bReaderHeld);
    const std::vector<ENotice> notices = Notices();
    EXPECT_EQ(std::count(notices.begin(), notices.end(), ENotice::WaitEnds), 2);
    EXPECT_EQ(std::count(notices.begin(), notices.end(), ENotice::Refused), 0)
        << "the end refuses without a message";
}

TEST_F(EepromWriteLock, TheProgramsEndGivesNoWritePermitButStillAnAccess) {
    CEepromWriteLock::SetProgramEnding(true);
    {
        const CEepromWriteLock writer(EUse::Write);
        EXPECT_FALSE(writer.IsHeld());
        const CEepromWriteLock access(EUse::Access);
        EXPECT_TRUE(access.IsHeld());
    }
    EXPECT_TRUE(Notices().empty()) << "the end refuses without a message";
    CEepromWriteLock::SetProgramEnding(false);
    const CEepromWriteLock writer;
    EXPECT_TRUE(writer.IsHeld());
}

} // namespace
