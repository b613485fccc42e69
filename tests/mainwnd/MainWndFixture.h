#pragma once

// What the main-window tests share: settings in a temporary folder, the program's string table,
// the one document, and the device model on a simulated world in virtual time.
#include "CMainFrame.h"
#include "CMessageTargets.h"
#include "CNerixApp.h"
#include "CNerixModell.h"
#include "CNerixView.h"
#include "CSingleDocTemplateEx.h"
#include "ConfigWindow.h"
#include "NerixStringTable.h"

#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"
#include "winport/SettingsStore.h"
#include "winport/StringTable.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

class MainWndFixture : public ::testing::Test {
protected:
    void SetUp() override {
        winport::StringTable::install(NerixStringTable());
        winport::SettingsStore::instance().useFolder(m_dir.path());
        d2xx::setBackend(std::make_shared<sim::SimBackend>(m_world));
        g_Modell.m_pSpiChannelA = CVelcor_CreateInstance();
        g_Modell.m_pSpiChannelB = CVelcor_CreateInstance();
        theApp.CreateDocTemplate();
        theApp.GetDocTemplate()->OpenDocumentFile({});
        theApp.m_iICState = 0;
        theApp.m_dwIdStat = 0;
        theApp.m_bMeasuring = 0;
        theApp.m_bHovikMode = 0;
        theApp.m_bAdjustMode = 0;
        theApp.m_iInterface = 0;
        theApp.m_bSpiMultiSlave = 0;
        theApp.m_iTimerMeasurement = 10;
        theApp.m_SelectedDevice = FT_DEVICE_LIST_INFO_NODE{};
        g_bStartScanTimer = 1;
        g_nIndicatorStep = 0;
    }

    void TearDown() override {
        m_pFrame.reset();
        // A fresh template drops the document, and the document's threads end with it.
        theApp.CreateDocTemplate();
        theApp.m_bMeasuring = 0;
        g_Modell.Teardown();
        g_Modell.m_bOffline = 0;
        g_Modell.m_bySlaveAddress = 0;
        g_Modell.m_bBroadcast = 0;
    }

    CDocumentEx* Document() const { return theApp.GetDocTemplate()->GetDocument(); }

    // A frame as start-up makes it: created, with its view on the document, after the initial update.
    CMainFrame& MakeFrame() {
        m_pFrame = std::make_unique<CMainFrame>();
        m_pFrame->SetConfigDlgFactory(MakeConfigDlg);
        EXPECT_EQ(m_pFrame->OnCreate(), 0);
        m_pFrame->OnCreateClient(Document());
        theApp.GetDocTemplate()->InitialUpdateFrame(Document());
        return *m_pFrame;
    }

    // A two-channel adapter "NX01" with ic (nullptr: no IC) on channel A, opened and selected.
    void Connect(std::shared_ptr<sim::NerixIc> ic) {
        m_adapter =
            m_world->plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, ic));
        g_Modell.m_pSpiChannelA->DeleteFTDIDevicesList(&g_Modell.m_DevList);
        ASSERT_EQ(g_Modell.m_pSpiChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList), 0u);
        g_Modell.SetSerial("NX01A");
        g_Modell.m_wClockDivisor = 2;
        ASSERT_EQ(OpenAdapter(), 0u);
        std::strcpy(theApp.m_SelectedDevice.Description, "Hovik - Portlet A");
        std::strcpy(theApp.m_SelectedDevice.SerialNumber, "NX01A");
        m_world->log().clear();
    }

    static void DeliverPosted() { QCoreApplication::sendPostedEvents(); }

    platform::VirtualTimeScope m_time;
    QTemporaryDir m_dir;
    std::shared_ptr<sim::World> m_world = std::make_shared<sim::World>();
    std::shared_ptr<sim::NerixIc> m_ic = std::make_shared<sim::NerixIc>();
    sim::World::AdapterId m_adapter = 0;
    std::unique_ptr<CMainFrame> m_pFrame;
};
