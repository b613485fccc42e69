// The program's adapter scan and IC detection through the real adapter back-end: the main window's
// scan timer lists the emulated adapter through libftdi1 and connects it, the detection timer finds
// the simulated IC; unplugged, the adapter goes, and plugged in again it comes back.
#include "../mainwnd/MainWndFixture.h"

#include "CDNAAMessageBox.h"
#include "CDeviceSelectDlg.h"
#include "CNerixDoc.h"
#include "NerixMessages.h"
#include "UsbBus.h"

#include "winport/ScriptedPrompter.h"

#include "../controls/GuiTestMain.h"

#include <QLabel>

#include <cstdlib>

namespace {

class EmulatedUsbProgram : public MainWndFixture {
protected:
    void SetUp() override {
        MainWndFixture::SetUp();
        unsetenv("NERIX_ADAPTER");
        usbfake::UsbBus::instance().attach(m_world);
        d2xx::setBackend(nullptr);
        theApp.m_wSpiClockDivisor = 2;
        theApp.m_bySpiWaitAfterRD0 = 6;
    }

    void TearDown() override {
        CMessageTargets::Unregister(m_pDocWindow);
        MainWndFixture::TearDown();
        d2xx::setBackend(nullptr);
        usbfake::UsbBus::instance().detach();
    }

    // The frame as start-up shows it: the adapter selection's device changes go to the document.
    CMainFrame& StartUp() {
        CMainFrame& frame = MakeFrame();
        auto* pDoc = dynamic_cast<CNerixDoc*>(Document());
        EXPECT_TRUE(pDoc != nullptr && pDoc->CreateDocWindow());
        m_pDocWindow = pDoc != nullptr ? pDoc->DocWindow() : nullptr;
        CMessageTargets::Register(WM_USER_DEVICE_STATUS_CHANGED, m_pDocWindow);
        return frame;
    }

    sim::World::AdapterId Plug() {
        return m_world->plug(
            sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, m_ic));
    }

    // One tick of the view's scan timer, with the scan's result handled.
    void Scan() {
        m_pFrame->GetView()->OnTimer(CNerixView::IDT_TIMER1);
        m_pFrame->DeviceSelectDlg()->OnDestroy();
        DeliverPosted();
    }

    // One tick of the detection timer.
    void Detect() {
        m_pFrame->GetView()->OnTimer(CNerixView::IDT_TIMER2);
        DeliverPosted();
    }

    QString StatusText() const { return m_pFrame->StatusPane(CMainFrame::ID_INDICATOR_STATUS)->text(); }

    winport::ScriptedPrompter m_prompter;
    // The configuration window's offer to read the IC is declined.
    CDNAAMessageBox::ScriptScope m_answerNo{[](QMessageBox&) { return winport::IDNO; }};
    QObject* m_pDocWindow = nullptr;
};

TEST_F(EmulatedUsbProgram, ScanConnectsDetectionFindsTheIcAndReplugConnectsAgain) {
    CMainFrame& frame = StartUp();
    const sim::World::AdapterId id = Plug();
    Scan();
    ASSERT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_TRUE(g_Modell.m_pSpiChannelB->IsDeviceOpen());
    EXPECT_EQ(g_Modell.m_iAdapterType, ADAPTER_TYPE_DUAL);
    EXPECT_STREQ(theApp.m_SelectedDevice.SerialNumber, "NX01A");
    EXPECT_EQ(StatusText(), "USB: Hovik - Portlet  IC: Unknown");
    EXPECT_TRUE(frame.GetView()->IsDetectTimerRunning());
    // Both channels were taken from the serial driver by the open, none by the scan before it.
    EXPECT_FALSE(usbfake::UsbBus::instance().kernelDriverBound(id, 0));
    EXPECT_FALSE(usbfake::UsbBus::instance().kernelDriverBound(id, 1));

    Detect();
    EXPECT_EQ(theApp.m_iICState, 1);
    EXPECT_EQ(theApp.m_dwIdStat >> 28, 4u);
    EXPECT_EQ(StatusText(), "USB: Hovik - Portlet  IC: Pendro");

    // Pulled: detection loses the IC, the next scan closes the adapter.
    m_world->unplug(id);
    Detect();
    EXPECT_EQ(theApp.m_iICState, 0);
    Scan();
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
    EXPECT_FALSE(g_Modell.m_pSpiChannelB->IsDeviceOpen());
    EXPECT_EQ(StatusText(), "No device found");
    EXPECT_FALSE(frame.GetView()->IsDetectTimerRunning());
    EXPECT_TRUE(m_prompter.questions().empty());

    // Plugged in again: found, connected, detected.
    const sim::World::AdapterId again = Plug();
    Scan();
    ASSERT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(StatusText(), "USB: Hovik - Portlet  IC: Unknown");
    Detect();
    EXPECT_EQ(theApp.m_iICState, 1);
    EXPECT_EQ(StatusText(), "USB: Hovik - Portlet  IC: Pendro");
    EXPECT_FALSE(usbfake::UsbBus::instance().kernelDriverBound(again, 0));
}

// The adapter's node cannot be opened (no udev rule): the scan lists it without texts, so the
// program does not take it for one of its adapters and asks nothing.
TEST_F(EmulatedUsbProgram, AdapterWithoutAccessIsNotConnected) {
    StartUp();
    const sim::World::AdapterId id = Plug();
    usbfake::UsbBus::instance().injectFault(id, {usbfake::UsbStage::Open, LIBUSB_ERROR_ACCESS, 0});
    Scan();
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(g_Modell.m_DevList.dwNumDevs, 2u);
    EXPECT_TRUE(m_prompter.questions().empty());
    usbfake::UsbBus::instance().clearFaults();
    Scan();
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
}

} // namespace
