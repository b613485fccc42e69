#pragma once

#include "d2xx/WinTypes.h"

#include <cstdint>

// A high-resolution stopwatch on the program's clock (microsecond ticks). The cost of one start/stop
// pair is measured once per process and subtracted from every measurement.
class CPerfTimer {
public:
    explicit CPerfTimer(BOOL bUnused = 0);
    CPerfTimer(const CPerfTimer& other);
    CPerfTimer& operator=(const CPerfTimer& other);
    virtual ~CPerfTimer();
    // Hooks around every access to the counter state; empty, a timer has one user at a time.
    virtual void Lock() const {}
    virtual void Unlock() const {}

    void Start(BOOL bReset = 0);
    void Stop();
    BOOL IsRunning() const;
    double Elapsedms() const;

    // 0: stopped and cleared; positive: running since that counter value; negative: stopped,
    // minus the elapsed ticks.
    int64_t m_llStart = 0;
    static inline int64_t s_llFrequency = 0;
    static inline int64_t s_llAdjust = 0;

private:
    static int64_t Counter();
};
