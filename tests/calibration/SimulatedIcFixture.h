/*
 * Connects the global device model to one simulated adapter and its IC, so that a test can work
 * the IC through the driver and also reach it directly through ic. SetUp plugs the adapter into
 * world and installs the backend before the device list is read, then picks the adapter by its
 * serial and opens it. TearDown takes the connection down again.
 */
#pragma once

#include "CNerixModell.h"
#include "NerixStringTable.h"

#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/IcScenario.h"
#include "sim/ic/NerixIc.h"
#include "winport/StringTable.h"

#include <gtest/gtest.h>

#include <memory>

// The device model connected to one simulated adapter with a nominal IC, in virtual time.
class SimulatedIc : public ::testing::Test {
protected:
    void SetUp() override {
        winport::StringTable::install(NerixStringTable());
        world->plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, ic));
        d2xx::setBackend(std::make_shared<sim::SimBackend>(world));
        g_Modell.m_pSpiChannelA = CVelcor_CreateInstance();
        g_Modell.m_pSpiChannelB = CVelcor_CreateInstance();
        ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList));
        g_Modell.SetSerial("NX01A");
        g_Modell.m_wClockDivisor = 2;
        ASSERT_EQ(0u, OpenAdapter());
    }

    void TearDown() override {
        g_Modell.Teardown();
        g_Modell.m_bOffline = 0;
    }

    DWORD Read32(BYTE byAddress) {
        DWORD dwValue = 0;
        EXPECT_EQ(0u,
                  g_Modell.m_pSpiChannelA->ReadRegister32(byAddress, &dwValue, 0, g_Modell.m_byReadDelay));
        return dwValue;
    }

    // Declared first, so virtual time starts before world and ic are made and ends after they are
    // gone.
    platform::VirtualTimeScope time;
    std::shared_ptr<sim::World> world = std::make_shared<sim::World>();
    std::shared_ptr<sim::NerixIc> ic = sim::makeIc(sim::IcScenario::Nominal, world->sharedLog());
};
