// The read offer at every start with a connected IC: whole starts of the program, one after the other,
// with fresh and with kept settings, the configuration window hidden or kept open, on the simulated
// adapter in virtual time. The view's timers are stepped by hand, as the event loop would run them.
#include "CDNAAMessageBox.h"
#include "CDeviceSelectDlg.h"
#include "CMainFrame.h"
#include "CNerixApp.h"
#include "CNerixFrameUi.h"
#include "CNerixModell.h"
#include "CNerixView.h"
#include "ConfigWindow.h"
#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"
#include "winport/SettingsStore.h"
#include "winport/WinDefs.h"

#include "../controls/GuiTestMain.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

struct Start {
    const char* pszName;
    bool bFreshSettings;
    int nConfigShowCmd; // the configuration window as the last run left it
    bool bDetectBeforeScanResult;
};

class ReadOfferAtStart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override { winport::SettingsStore::instance().useDefaultLocation(); }

    // One start of the program: the settings as given, the adapter with its IC plugged, then scan
    // and detection cycles until the question came or the cycles ran out. Returns the questions.
    int RunStart(const Start& start) {
        QTemporaryDir fresh;
        winport::SettingsStore& store = winport::SettingsStore::instance();
        store.useFolder(start.bFreshSettings ? fresh.path() : m_dir.path());
        store.setInt(QStringLiteral("Options"), QStringLiteral("ConfigDlgShowCmd"), start.nConfigShowCmd);
        auto world = std::make_shared<sim::World>();
        world->plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik,
                                            std::make_shared<sim::NerixIc>()));
        d2xx::setBackend(std::make_shared<sim::SimBackend>(world));
        int nAsked = 0;
        const CDNAAMessageBox::ScriptScope script([&nAsked](QMessageBox&) {
            ++nAsked;
            return winport::IDNO;
        });
        {
            CNerixFrameUi ui;
            ui.SetConfigDlgFactory(MakeConfigDlg);
            EXPECT_TRUE(theApp.InitInstance(&ui, {"NerixApp"}));
            CMainFrame* pFrame = ui.Frame();
            for (int nCycle = 0; pFrame != nullptr && nCycle < 4 && nAsked == 0; ++nCycle) {
                if (start.bDetectBeforeScanResult) {
                    pFrame->GetView()->OnTimer(CNerixView::IDT_TIMER2);
                }
                pFrame->GetView()->OnTimer(CNerixView::IDT_TIMER1);
                WaitForScan(*pFrame);
                pFrame->GetView()->OnTimer(CNerixView::IDT_TIMER2);
                QCoreApplication::sendPostedEvents();
                pFrame->GetView()->OnTimer(CNerixView::IDT_TIMER2);
                QCoreApplication::sendPostedEvents();
            }
            if (pFrame != nullptr) {
                EXPECT_TRUE(
                    pFrame->StatusPane(CMainFrame::ID_INDICATOR_STATUS)->text().endsWith("IC: Pendro"));
            }
            theApp.ExitInstance();
        }
        g_Modell.Teardown();
        theApp.m_iICState = 0;
        return nAsked;
    }

    // The adapter scan runs on its own thread and reports through the event loop.
    static void WaitForScan(const CMainFrame& frame) {
        for (int i = 0; i < 1000; ++i) {
            QCoreApplication::sendPostedEvents();
            const CDeviceSelectDlg* pSelect = frame.DeviceSelectDlg();
            if (pSelect == nullptr || !pSelect->IsScanRunning()) {
                QCoreApplication::sendPostedEvents();
                return;
            }
            QThread::msleep(1);
        }
    }

    platform::VirtualTimeScope m_time;
    QTemporaryDir m_dir;
};

TEST_F(ReadOfferAtStart, EveryStartWithAConnectedIcAsksOnce) {
    const Start starts[] = {
        {"fresh", true, winport::SW_HIDE, false},
        {"fresh again", true, winport::SW_HIDE, false},
        {"kept", false, winport::SW_HIDE, false},
        {"kept again", false, winport::SW_HIDE, false},
        {"kept with the configuration window open", false, winport::SW_SHOWNORMAL, false},
        {"kept, open again", false, winport::SW_SHOWNORMAL, false},
        {"detection before the scan result", false, winport::SW_HIDE, true},
        {"fresh, window open, detection first", true, winport::SW_SHOWNORMAL, true},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.pszName);
        EXPECT_EQ(RunStart(start), 1);
    }
}

} // namespace
