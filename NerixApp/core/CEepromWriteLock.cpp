#include "CEepromWriteLock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct SState {
    std::mutex mutex;
    std::condition_variable freed;
    bool bOwned = false;
    std::thread::id owner;
};

SState& State() {
    static SState state;
    return state;
}

} // namespace

CEepromWriteLock::CEepromWriteLock(EUse eUse) {
    SState& state = State();
    std::unique_lock lock(state.mutex);
    const std::thread::id self = std::this_thread::get_id();
    if (eUse == EUse::Write && s_bEnding) {
        return; // the program ends: nothing new is started on the IC
    }
    if (state.bOwned && state.owner == self) {
        if (eUse == EUse::Access) {
            m_eHold = EHold::Borrowed;
            return;
        }
        lock.unlock();
        Tell(ENotice::Refused);
        return;
    }
    if (state.bOwned) {
        lock.unlock();
        Tell(ENotice::WaitBegins);
        lock.lock();
        const bool bFreed = state.freed.wait_for(lock, std::chrono::milliseconds(kWaitMs),
                                                 [&state] { return !state.bOwned; });
        const bool bRefused = !bFreed || (eUse == EUse::Write && s_bEnding);
        if (!bRefused) {
            state.bOwned = true;
            state.owner = self;
            m_eHold = EHold::Own;
        }
        lock.unlock();
        Tell(ENotice::WaitEnds);
        if (bRefused && !s_bEnding) {
            Tell(ENotice::Refused);
        }
        return;
    }
    state.bOwned = true;
    state.owner = self;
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
        state.bOwned = false;
    }
    state.freed.notify_all();
}

bool CEepromWriteLock::IsHeldElsewhere() {
    SState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.bOwned && state.owner != std::this_thread::get_id();
}

void CEepromWriteLock::SetProgramEnding(bool bEnding) {
    s_bEnding = bEnding;
}

void CEepromWriteLock::Tell(ENotice eNotice) {
    if (const Notice notice = s_notice.load(); notice != nullptr) {
        notice(eNotice);
    }
}
