// The process-wide EEPROM write permit: a second owner waits for the first, a thread never waits
// for itself, and the program's end gives no new write permit while reads and the adapter's close
// still get theirs.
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
    }
    static std::vector<CEepromWriteLock::ENotice> Notices() {
        const std::lock_guard lock(g_noticeMutex);
        return g_notices;
    }
};

using ENotice = CEepromWriteLock::ENotice;
using EUse = CEepromWriteLock::EUse;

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

// The maker page's test mode holds the permit on the user-interface thread: a writer of that
// thread is refused at once (waiting would be for itself), and told so when the test mode is the
// holder; a read runs under the holder's permit.
TEST_F(EepromWriteLock, TheHoldersOwnThreadIsRefusedWritesAndLentReads) {
    using EHolder = CEepromWriteLock::EHolder;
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
