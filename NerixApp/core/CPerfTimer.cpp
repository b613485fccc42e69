#include "CPerfTimer.h"

#include "platform/Clock.h"

namespace {
constexpr int64_t kTicksPerSecond = 1'000'000;
} // namespace

// One tick past the clock: a start value of 0 means "stopped", so a timer started at clock time 0
// (virtual time begins there) must never see the counter read 0. Only differences count.
int64_t CPerfTimer::Counter() {
    return static_cast<int64_t>(platform::Clock::nowUs()) + 1;
}

CPerfTimer::CPerfTimer(BOOL /*bUnused*/) {
    if (s_llFrequency == 0) {
        s_llFrequency = kTicksPerSecond > 0 ? kTicksPerSecond : 1;
        m_llStart = 0;
        s_llAdjust = 0;
        Start(0);
        Stop();
        s_llAdjust = m_llStart;
    }
    m_llStart = 0;
}

CPerfTimer::CPerfTimer(const CPerfTimer& other) {
    other.Lock();
    m_llStart = other.m_llStart;
    other.Unlock();
}

CPerfTimer& CPerfTimer::operator=(const CPerfTimer& other) {
    if (this == &other) {
        return *this;
    }
    Lock();
    other.Lock();
    m_llStart = other.m_llStart;
    other.Unlock();
    Unlock();
    return *this;
}

CPerfTimer::~CPerfTimer() = default;

void CPerfTimer::Start(BOOL bReset) {
    const int64_t llNow = Counter();
    Lock();
    if (!bReset && m_llStart < 0) {
        m_llStart += llNow;
    } else {
        m_llStart = llNow;
    }
    Unlock();
}

void CPerfTimer::Stop() {
    Lock();
    if (m_llStart > 0) {
        const int64_t d = m_llStart - Counter();
        m_llStart = d < s_llAdjust ? d - s_llAdjust : 0;
    }
    Unlock();
}

BOOL CPerfTimer::IsRunning() const {
    Lock();
    const BOOL bRunning = m_llStart > 0;
    Unlock();
    return bRunning;
}

double CPerfTimer::Elapsedms() const {
    // A running timer reads as if it were stopped now, so it never reports a negative time.
    CPerfTimer copy(*this);
    copy.Stop();
    return static_cast<double>(-copy.m_llStart) * 1000.0 / static_cast<double>(s_llFrequency);
}
