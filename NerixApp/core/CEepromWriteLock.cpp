#include "CEepromWriteLock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

struct SState {
    std::mutex mutex;
    std::condition_variable freed;
    bool bOwned = false;
    bool bTestMode = false;
    std::thread::id owner;
    // The owner's thread runs a job under a permit handed to it: its write sessions are lent it.
    bool bLentWrites = false;
    std::thread::id uiThread;
    bool bUiWriteEnded = false;
};

SState& State() {
    static SState state;
    return state;
}

// The caller holds the state's mutex.
void Take(SState& state, CEepromWriteLock::EHolder eHolder) {
    state.bOwned = true;
    state.bTestMode = eHolder == CEepromWriteLock::EHolder::TestMode;
    state.owner = std::this_thread::get_id();
    state.bLentWrites = false;
}

// What a refused writer is told: the test mode is named, since only the user ends it.
CEepromWriteLock::ENotice Refusal(bool bTestModeHolds) {
    return bTestModeHolds ? CEepromWriteLock::ENotice::RefusedForTestMode
                          : CEepromWriteLock::ENotice::Refused;
}

} // namespace

CEepromWriteLock::CEepromWriteLock(EUse eUse, EHolder eHolder, ERefusal eRefusal) : m_eUse(eUse) {
    SState& state = State();
    std::unique_lock lock(state.mutex);
    const std::thread::id self = std::this_thread::get_id();
    const bool bTold = eRefusal == ERefusal::Told;
    if (eUse == EUse::Write && s_bEnding) {
        return; // the program ends: nothing new is started on the IC
    }
    if (state.bOwned && state.owner == self) {
        if (eUse == EUse::Access || state.bLentWrites) {
            m_eHold = EHold::Borrowed;
            return;
        }
        const ENotice eNotice = Refusal(state.bTestMode);
        lock.unlock();
        if (bTold) {
            Tell(eNotice);
        }
        return;
    }
    if (state.bOwned && self == state.uiThread) {
        // Waiting here would stop the windows for as long as the other owner works.
        const ENotice eNotice = Refusal(state.bTestMode);
        const bool bEnding = s_bEnding;
        lock.unlock();
        if (bTold && !bEnding) {
            Tell(eNotice);
        }
        return;
    }
    if (state.bOwned) {
        lock.unlock();
        Tell(ENotice::WaitBegins);
        lock.lock();
        // The end of the program wakes a writer: it would only be refused once the owner is done.
        const bool bFreed = state.freed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&state, eUse] {
            return !state.bOwned || (eUse == EUse::Write && s_bEnding);
        });
        const bool bRefused = !bFreed || (eUse == EUse::Write && s_bEnding);
        if (!bRefused) {
            Take(state, eHolder);
            m_eHold = EHold::Own;
        }
        const ENotice eNotice = Refusal(state.bOwned && state.bTestMode);
        const bool bEnding = s_bEnding;
        lock.unlock();
        Tell(ENotice::WaitEnds);
        if (bRefused && !bEnding && bTold) {
            Tell(eNotice);
        }
        return;
    }
    Take(state, eHolder);
    m_eHold = EHold::Own;
}

CEepromWriteLock::~CEepromWriteLock() {
    Release();
}

void CEepromWriteLock::Release() {
    const EHold eHold = m_eHold;
    m_eHold = EHold::None;
    if (eHold != EHold::Own) {
        return;
    }
    SState& state = State();
    {
        const std::lock_guard lock(state.mutex);
        // The test mode keeps the permit while the windows go on as usual; a write held it while
        // they stood still.
        if (m_eUse == EUse::Write && !state.bTestMode && state.owner == state.uiThread) {
            state.bUiWriteEnded = true;
        }
        state.bOwned = false;
        state.bTestMode = false;
        state.bLentWrites = false;
    }
    state.freed.notify_all();
}

void CEepromWriteLock::HandTo(std::thread::id idThread) {
    if (m_eHold != EHold::Own) {
        return;
    }
    SState& state = State();
    const std::lock_guard lock(state.mutex);
    state.owner = idThread;
    state.bLentWrites = true;
}

void CEepromWriteLock::SetUserInterfaceThread(std::thread::id idThread) {
    SState& state = State();
    const std::lock_guard lock(state.mutex);
    state.uiThread = idThread;
    state.bUiWriteEnded = false;
}

bool CEepromWriteLock::TakeUserInterfaceWriteEnded() {
    SState& state = State();
    const std::lock_guard lock(state.mutex);
    return std::exchange(state.bUiWriteEnded, false);
}

bool CEepromWriteLock::IsHeldElsewhere() {
    SState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.bOwned && state.owner != std::this_thread::get_id();
}

bool CEepromWriteLock::IsRefusedNow(EUse eUse) {
    SState& state = State();
    std::unique_lock lock(state.mutex);
    const std::thread::id self = std::this_thread::get_id();
    if (eUse == EUse::Write && s_bEnding) {
        return true;
    }
    const bool bOwnThread = state.owner == self;
    if (!state.bOwned || (bOwnThread && (eUse == EUse::Access || state.bLentWrites)) ||
        (!bOwnThread && self != state.uiThread)) {
        return false;
    }
    const ENotice eNotice = Refusal(state.bTestMode);
    lock.unlock();
    Tell(eNotice);
    return true;
}

void CEepromWriteLock::SetProgramEnding(bool bEnding) {
    SState& state = State();
    {
        // Under the waiters' mutex: a writer about to wait sees the end before it sleeps.
        const std::lock_guard lock(state.mutex);
        s_bEnding = bEnding;
    }
    state.freed.notify_all();
}

void CEepromWriteLock::Tell(ENotice eNotice) {
    if (const Notice notice = s_notice.load(); notice != nullptr) {
        notice(eNotice);
    }
}
