#pragma once

// Restarting the IC on purpose part-way into a signal period, as a store's restart does by chance.
#include "CCalibrationRun.h"
#include "CNerixModell.h"
#include "NerixRegisterMap.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <cmath>

// Restarts the IC (RESIC) when its angle stands dPhase into a period, so that its count (iRate to
// a period) starts there, and returns the count's phase the IC then shows. The restart comes a little after
// the angle was read: a restart that missed is made again, aimed by what it missed.
inline double RestartIcAt(double dPhase, int iRate, double dFrequencyHz, ICalibrationHost& host) {
    CCalibrationRun probe(host);
    probe.CalibrationOptions.m_iIRate = iRate;
    double dAim = dPhase;
    for (int iTry = 0; iTry < 4; ++iTry) {
        DWORD dwZy2 = 0;
        EXPECT_EQ(0u, g_Modell.m_pSpiChannelA->ReadRegister32(REG_ZY2, &dwZy2, 0, g_Modell.m_byReadDelay));
        const double dAhead = dAim - static_cast<int16_t>(dwZy2 & 0xFFFF) / 65536.0;
        platform::Clock::sleepUs(static_cast<uint64_t>((dAhead - std::floor(dAhead)) / dFrequencyHz * 1e6));
        EXPECT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister8(REG_CMD, CMD_RESIC, 0));
        EXPECT_TRUE(probe.MeasureCountPhase());
        const double dMissed = std::remainder(probe.m_dCountPhase - dPhase, 1.0);
        if (std::abs(dMissed) < 0.004) {
            break;
        }
        dAim -= dMissed;
    }
    return probe.m_dCountPhase;
}
