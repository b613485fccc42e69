#pragma once

// What the configuration tests share: the program's string table, settings in a temporary folder,
// and the device model on a two-channel adapter with a simulated IC whose write-enable policy is
// strict, in virtual time.
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "NerixRegisterMap.h"
#include "NerixStringTable.h"

#include "platform/Clock.h"
#include "sim/BoardLogic.h"
#include "sim/Catalogue.h"
#include "sim/Faults.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"
#include "winport/SettingsStore.h"
#include "winport/StringTable.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class ConfigSimFixture : public ::testing::Test {
protected:
    void SetUp() override {
        winport::StringTable::install(NerixStringTable());
        winport::SettingsStore::instance().useFolder(m_dir.path());
        d2xx::setBackend(std::make_shared<sim::SimBackend>(m_world));
        g_Modell.m_pSpiChannelA = CVelcor_CreateInstance();
        g_Modell.m_pSpiChannelB = CVelcor_CreateInstance();
        m_ic->setStrictWriteEnable(true);
        theApp.m_iICVariant = IC_VARIANT_NERIX;
        theApp.m_iICState = 0;
        theApp.m_bHovikMode = 0;
        theApp.m_bAdjustMode = 0;
    }

    void TearDown() override {
        g_Modell.Teardown();
        g_Modell.m_bOffline = 0;
        g_Modell.m_bySlaveAddress = 0;
        g_Modell.m_bBroadcast = 0;
        theApp.m_iICState = 0;
        theApp.m_iICVariant = 0;
        theApp.m_bHovikMode = 0;
        theApp.m_bAdjustMode = 0;
    }

    // A two-channel adapter "NX01" with the IC on channel A, opened; the IC counts as detected.
    void Connect(std::shared_ptr<sim::NerixIc> ic = nullptr) {
        m_adapter = m_world->plug(
            sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, ic ? ic : m_ic));
        g_Modell.m_pSpiChannelA->DeleteFTDIDevicesList(&g_Modell.m_DevList);
        ASSERT_EQ(g_Modell.m_pSpiChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList), 0u);
        g_Modell.SetSerial("NX01A");
        g_Modell.m_wClockDivisor = 2;
        ASSERT_EQ(OpenAdapter(), 0u);
        theApp.m_iICState = 1;
        m_world->log().clear();
    }

    // The channel-B bytes the board received, in order (fillers left out).
    std::vector<int> ChannelBBytes() const {
        std::vector<int> bytes;
        for (const sim::Event& e : m_world->log().ofKind("B")) {
            if (!e.bytes.empty() && e.bytes[0] != 0) {
                bytes.push_back(e.bytes[0]);
            }
        }
        return bytes;
    }

    // The CFGTM values written to the IC, from its register-byte log (low byte, then high byte).
    std::vector<int> CfgtmWrites() const {
        std::vector<int> values;
        int iLow = -1;
        for (const sim::Event& e : m_world->log().ofKind("reg-write")) {
            if (e.bytes.size() < 2) {
                continue;
            }
            if (e.bytes[0] == REG_CFGTM) {
                iLow = e.bytes[1];
            } else if (e.bytes[0] == REG_CFGTM + 1 && iLow >= 0) {
                values.push_back(iLow | e.bytes[1] << 8);
                iLow = -1;
            }
        }
        return values;
    }

    // A failing status on channel A's k-th write from now on.
    void FailChannelAWrite(uint32_t uAtWrite) {
        sim::TransferFault fault;
        fault.kind = sim::TransferFaultKind::FailStatus;
        fault.atWrite = uAtWrite;
        m_world->injectFault(m_adapter, 0, fault);
    }

    uint16_t EepromWord(uint8_t byWord) { return m_ic->eeprom().word(byWord); }

    platform::VirtualTimeScope m_time;
    QTemporaryDir m_dir;
    std::shared_ptr<sim::World> m_world = std::make_shared<sim::World>();
    std::shared_ptr<sim::NerixIc> m_ic = std::make_shared<sim::NerixIc>();
    sim::World::AdapterId m_adapter = 0;
};
