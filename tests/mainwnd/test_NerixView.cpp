// The view's detection cycle and the dialog bar against the simulated adapter and IC.
#include "MainWndFixture.h"

#include "CDNAAMessageBox.h"
#include "CDocumentEx.h"
#include "CEditReplace.h"
#include "CNerixCalibration360SCDlg.h"
#include "CNerixDialogBar.h"
#include "ConfigWindow.h"
#include "IDialogView.h"
#include "NerixHints.h"
#include "NerixMessages.h"
#include "winport/RegisteredMessageEvent.h"

#include "../controls/GuiTestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <vector>

namespace {

// A dialog view that counts the hints it hears.
class HintCounter : public IDialogView {
public:
    void OnUpdate(CView*, winport::LPARAM lHint, CObject*) override {
        hints.push_back(static_cast<int>(lHint));
    }
    void UpdateAndRefresh() override {}
    bool IsWindowVisible() const override { return false; }
    void SetDocument(CDocumentEx*) override {}
    int Count(int nHint) const { return static_cast<int>(std::count(hints.begin(), hints.end(), nHint)); }
    std::vector<int> hints;
};

// Stands in for the document's hidden window: counts WM_USER_DEVICE_STATUS_CHANGED.
class StatusChangedCounter : public QObject {
public:
    bool event(QEvent* pEvent) override {
        if (winport::RegisteredMessageEvent::from(pEvent) != nullptr) {
            ++count;
            return true;
        }
        return QObject::event(pEvent);
    }
    int count = 0;
};

class NerixViewTest : public MainWndFixture {
protected:
    void SetUp() override {
        MainWndFixture::SetUp();
        CMessageTargets::Register(WM_USER_DEVICE_STATUS_CHANGED, &m_statusChanged);
        Document()->AddDialog(&m_hints);
    }
    void TearDown() override {
        Document()->RemoveDialog(&m_hints);
        CMessageTargets::Unregister(&m_statusChanged);
        MainWndFixture::TearDown();
    }

    // What the device selection does after opening an adapter: hint 1 to the views.
    void DeviceStatusChanged() { Document()->UpdateAllViewsEx(nullptr, HINT_DEVICE_STATUS, nullptr, 0); }
    void Tick() {
        m_pFrame->GetView()->OnTimer(CNerixView::IDT_TIMER2);
        DeliverPosted();
    }
    QString StatusText() const { return m_pFrame->StatusPane(CMainFrame::ID_INDICATOR_STATUS)->text(); }
    QPushButton* Button(int nId) const {
        return qobject_cast<QPushButton*>(m_pFrame->GetDialogBar()->GetDlgItem(nId));
    }
    // The CMD codes the IC received, in order.
    std::vector<int> Commands() const {
        std::vector<int> codes;
        for (const sim::Event& e : m_world->log().ofKind("cmd")) {
            if (e.bytes.size() >= 2 && e.bytes[0] == 0x50) {
                codes.push_back(e.bytes[1]);
            }
        }
        return codes;
    }

    HintCounter m_hints;
    StatusChangedCounter m_statusChanged;
    // The configuration window's offer to read the IC is answered No unless a test says otherwise.
    CDNAAMessageBox::ScriptScope m_answerNo{[](QMessageBox&) { return winport::IDNO; }};
};

TEST_F(NerixViewTest, WithoutAdapterOnlyTheScanTimerRuns) {
    CMainFrame& frame = MakeFrame();
    EXPECT_TRUE(frame.GetView()->IsScanTimerRunning());
    DeviceStatusChanged();
    EXPECT_FALSE(frame.GetView()->IsDetectTimerRunning());
    EXPECT_EQ(StatusText(), "No device found");
    for (int nId : {CNerixDialogBar::IDC_BTN_RESCNT, CNerixDialogBar::IDC_BTN_STARTSTOP}) {
        EXPECT_FALSE(Button(nId)->isEnabled()) << nId;
    }
    EXPECT_TRUE(frame.GetDialogBar()->GetDlgItem(CNerixDialogBar::IDC_EDIT_INTERVAL)->isEnabled());
}

TEST_F(NerixViewTest, DetectionCycleDrivesStatusIconAndBroadcasts) {
    CMainFrame& frame = MakeFrame();
    Connect(m_ic);
    DeviceStatusChanged();
    EXPECT_TRUE(frame.GetView()->IsDetectTimerRunning());
    EXPECT_FALSE(Button(CNerixDialogBar::IDC_BTN_RESCNT)->isEnabled());

    Tick();
    EXPECT_EQ(theApp.m_iICState, 1);
    EXPECT_EQ(StatusText(), "USB: Hovik - Portlet A  IC: Pendro");
    EXPECT_EQ(m_hints.Count(HINT_DEVICE_STATUS), 1);
    EXPECT_TRUE(Button(CNerixDialogBar::IDC_BTN_RESCNT)->isEnabled());
    EXPECT_TRUE(Button(CNerixDialogBar::IDC_BTN_STARTSTOP)->isEnabled());

    // The icon cycles 1, 2, 3, 2, one step per two ticks; quiet ticks broadcast nothing.
    std::vector<int> icons = {frame.StatusIcon()};
    for (int i = 0; i < 7; ++i) {
        Tick();
        icons.push_back(frame.StatusIcon());
    }
    EXPECT_EQ(icons, (std::vector<int>{1, 1, 2, 2, 3, 3, 2, 2}));
    EXPECT_EQ(m_hints.Count(HINT_DEVICE_STATUS), 1);

    // The IC goes: Unknown, buttons off, one more broadcast.
    m_ic->setPresent(false);
    Tick();
    EXPECT_EQ(theApp.m_iICState, 0);
    EXPECT_EQ(StatusText(), "USB: Hovik - Portlet A  IC: Unknown");
    EXPECT_EQ(m_hints.Count(HINT_DEVICE_STATUS), 2);
    EXPECT_FALSE(Button(CNerixDialogBar::IDC_BTN_RESCNT)->isEnabled());
}

TEST_F(NerixViewTest, IdentityChangeWithoutDetectionChangeStillBroadcasts) {
    MakeFrame();
    Connect(m_ic);
    DeviceStatusChanged();
    Tick();
    m_ic->setRevision(3);
    Tick();
    EXPECT_EQ(theApp.m_iICState, 1);
    EXPECT_EQ(m_hints.Count(HINT_DEVICE_STATUS), 2);
    EXPECT_EQ((theApp.m_dwIdStat >> 24) & 0xF, 3u);
}

TEST_F(NerixViewTest, AdapterWithoutIcStaysUnknown) {
    MakeFrame();
    Connect(nullptr);
    DeviceStatusChanged();
    Tick();
    EXPECT_EQ(theApp.m_iICState, 0);
    EXPECT_EQ(m_hints.Count(HINT_DEVICE_STATUS), 0);
    EXPECT_FALSE(Button(CNerixDialogBar::IDC_BTN_STARTSTOP)->isEnabled());
}

TEST_F(NerixViewTest, LosingTheIcStopsTheMeasurement) {
    CMainFrame& frame = MakeFrame();
    Connect(m_ic);
    DeviceStatusChanged();
    Tick();
    Button(CNerixDialogBar::IDC_BTN_STARTSTOP)->click();
    DeliverPosted();
    EXPECT_EQ(theApp.m_bMeasuring, 1);
    EXPECT_EQ(Button(CNerixDialogBar::IDC_BTN_STARTSTOP)->text(), "Stop");
    EXPECT_EQ(m_statusChanged.count, 1);

    // While measuring the scan does not run.
    int nScans = 0;
    frame.GetView()->SetScanHandler([&nScans](const char*) { ++nScans; });
    frame.GetView()->OnTimer(CNerixView::IDT_TIMER1);
    EXPECT_EQ(nScans, 0);

    m_ic->setPresent(false);
    Tick();
    EXPECT_EQ(theApp.m_bMeasuring, 0);
    EXPECT_EQ(Button(CNerixDialogBar::IDC_BTN_STARTSTOP)->text(), "Start");
    EXPECT_EQ(m_statusChanged.count, 2);
    frame.GetView()->OnTimer(CNerixView::IDT_TIMER1);
    EXPECT_EQ(nScans, 1);
}

TEST_F(NerixViewTest, UnpluggedAdapterStopsMeasurementAndDetection) {
    CMainFrame& frame = MakeFrame();
    Connect(m_ic);
    DeviceStatusChanged();
    Tick();
    theApp.m_bMeasuring = 1;
    m_world->unplug(m_adapter);
    // The device selection closes the adapter and reports the change.
    g_Modell.m_pSpiChannelA->CloseDevice();
    DeviceStatusChanged();
    EXPECT_EQ(theApp.m_bMeasuring, 0);
    EXPECT_FALSE(frame.GetView()->IsDetectTimerRunning());
    EXPECT_EQ(theApp.m_dwIdStat, 0u);
    EXPECT_FALSE(Button(CNerixDialogBar::IDC_BTN_RESCNT)->isEnabled());
}

TEST_F(NerixViewTest, MultiSlaveSendsSetHwaOnEveryDetectionChange) {
    MakeFrame();
    theApp.m_bSpiMultiSlave = 1;
    theApp.m_bySpiHWA = 3;
    theApp.m_bSpiBroadcast = 1;
    Connect(m_ic);
    DeviceStatusChanged();
    Tick();
    EXPECT_EQ(Commands(), std::vector<int>{0x20});
    EXPECT_EQ(g_Modell.m_bySlaveAddress, 3);
    EXPECT_EQ(g_Modell.m_bBroadcast, 1);
    // Also when the IC goes (it hears nothing then, but the model takes the settings again).
    theApp.m_bySpiHWA = 5;
    m_ic->setPresent(false);
    Tick();
    EXPECT_EQ(g_Modell.m_bySlaveAddress, 5);
}

TEST_F(NerixViewTest, CommandButtonsSendTheirCodes) {
    MakeFrame();
    Connect(m_ic);
    DeviceStatusChanged();
    Tick();
    m_world->log().clear();
    for (int nId : {CNerixDialogBar::IDC_BTN_RESCNT, CNerixDialogBar::IDC_BTN_RESCTRL,
                    CNerixDialogBar::IDC_BTN_CLRZ, CNerixDialogBar::IDC_BTN_WCFG}) {
        Button(nId)->click();
    }
    EXPECT_EQ(Commands(), (std::vector<int>{0x01, 0x02, 0x04, 0x10}));
    // Offline: nothing reaches the IC.
    g_Modell.m_bOffline = 1;
    m_pFrame->GetDialogBar()->OnBnClickedResCnt();
    EXPECT_EQ(Commands().size(), 4u);
}

struct IntervalCase {
    const char* name;
    const char* typed;    // keys typed into the edit after selecting all
    int expectedInterval; // m_iTimerMeasurement afterwards
    int expectedRestarts; // WM_USER_DEVICE_STATUS_CHANGED posted
};

class IntervalTest : public NerixViewTest, public ::testing::WithParamInterface<IntervalCase> {};

// Only a finished, valid value that differs from the running one re-times the acquisition; the
// keystrokes on the way never do.
TEST_P(IntervalTest, OnlyAFinishedNewValueRestarts) {
    MakeFrame();
    m_pFrame->show();
    auto* pEdit = m_pFrame->GetDialogBar()->IntervalEdit();
    pEdit->setFocus();
    pEdit->SetText(QString(), false);
    QTest::keyClicks(pEdit, QString::fromLatin1(GetParam().typed));
    DeliverPosted();
    EXPECT_EQ(m_statusChanged.count, 0) << "restarted while typing";
    QTest::keyClick(pEdit, Qt::Key_Return);
    DeliverPosted();
    EXPECT_EQ(theApp.m_iTimerMeasurement, GetParam().expectedInterval);
    EXPECT_EQ(m_statusChanged.count, GetParam().expectedRestarts);
    EXPECT_EQ(pEdit->GetValue(), static_cast<std::uint32_t>(GetParam().expectedInterval));
}

INSTANTIATE_TEST_SUITE_P(Intervals, IntervalTest,
                         ::testing::Values(IntervalCase{"Typed25", "25", 25, 1},
                                           IntervalCase{"Typed250", "250", 250, 1},
                                           IntervalCase{"SameAsRunning", "10", 10, 0},
                                           IntervalCase{"AboveRangeTakesThousand", "5000", 1000, 1}),
                         [](const ::testing::TestParamInfo<IntervalCase>& param) {
                             return std::string(param.param.name);
                         });

// The configuration window offers to read the IC's parameters once per connection.
TEST_F(NerixViewTest, ConfigWindowOffersToReadOncePerDetection) {
    CMainFrame& frame = MakeFrame();
    int nAsked = 0;
    int nRead = 0;
    const CDNAAMessageBox::ScriptScope script([&nAsked](QMessageBox&) {
        ++nAsked;
        return winport::IDYES;
    });
    QObject::connect(ConfigDlgOf(frame), &CConfigDlg::readConfigData, [&nRead] { ++nRead; });
    Connect(m_ic);
    DeviceStatusChanged();
    Tick();
    EXPECT_EQ(nAsked, 1);
    EXPECT_EQ(nRead, 1);
    m_ic->setRevision(3);
    Tick();
    EXPECT_EQ(m_hints.Count(HINT_DEVICE_STATUS), 2);
    EXPECT_EQ(nAsked, 1);
    m_ic->setPresent(false);
    Tick();
    m_ic->setPresent(true);
    Tick();
    EXPECT_EQ(nAsked, 2);
}

TEST_F(NerixViewTest, ExtrasCommandsShowTheirWindows) {
    CMainFrame& frame = MakeFrame();
    frame.show();
    frame.CommandAction(32838)->trigger(); // the large toolbar's Configuration button
    EXPECT_TRUE(ConfigDlgOf(frame)->isVisible());
    theApp.m_bMeasuring = 1;
    frame.CommandAction(32923)->trigger();
    EXPECT_TRUE(frame.CalibrationDlg()->isVisible());
    EXPECT_EQ(theApp.m_bMeasuring, 0) << "the calibration stops a running measurement";
    frame.OnClose();
    EXPECT_EQ(theApp.m_iConfigDlgShowCmd, winport::SW_SHOWNORMAL);
    ConfigDlgOf(frame)->hide();
    frame.OnClose();
    EXPECT_EQ(theApp.m_iConfigDlgShowCmd, winport::SW_HIDE);
}

// A calibration's register run reads the IC from its start to its end: START/STOPP cannot start a
// measurement meanwhile, and is back once the run has ended (here: cancelled).
// The read-address frames of the IC's identity (STAT, 0x08) the IC has seen so far.
int IdentityReads(sim::World& world) {
    int nReads = 0;
    for (const sim::Event& e : world.log().ofKind("frame")) {
        nReads += e.bytes.size() >= 2 && (e.bytes[0] & 0xE0) == 0xC0 && e.bytes[1] == 0x08 ? 1 : 0;
    }
    return nReads;
}

// While a register run records, Start/Stop is disabled and the detection reads nothing from the IC
// (its poll once a signal period would hold the run's reads back at the same point of each).
TEST_F(NerixViewTest, StartStopIsDisabledWhileACalibrationRecords) {
    CMainFrame& frame = MakeFrame();
    frame.show();
    Connect(m_ic);
    DeviceStatusChanged();
    Tick();
    ASSERT_NE(theApp.m_iICState, 0);
    frame.CommandAction(32923)->trigger();
    CNerixCalibration360SCDlg* pDlg = frame.CalibrationDlg();
    QPushButton* pStartStop = Button(CNerixDialogBar::IDC_BTN_STARTSTOP);
    ASSERT_TRUE(pStartStop->isEnabled());
    QTest::mouseClick(pDlg->m_btnExecute, Qt::LeftButton);
    ASSERT_TRUE(pDlg->IsRunning());
    EXPECT_FALSE(pStartStop->isEnabled());
    const int nIdentityReads = IdentityReads(*m_world);
    Tick();
    EXPECT_FALSE(pStartStop->isEnabled()) << "a refresh of the bar keeps it disabled";
    EXPECT_EQ(nIdentityReads, IdentityReads(*m_world)) << "the detection waits for the run";
    QTest::mouseClick(pDlg->m_btnExecute, Qt::LeftButton); // "Cancel"
    for (int i = 0; i < 5000 && pDlg->IsRunning(); ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(1);
    }
    ASSERT_FALSE(pDlg->IsRunning());
    EXPECT_TRUE(pStartStop->isEnabled());
    EXPECT_EQ(theApp.m_bMeasuring, 0);
    Tick();
    EXPECT_EQ(nIdentityReads + 1, IdentityReads(*m_world)) << "and goes on after it";
}

// A text below the range (the overwrite edit does not let one be typed, but a paste or a script
// may leave one) is held to 10 ms; a text that is no number leaves the running interval.
TEST_F(NerixViewTest, IntervalOutsideTheRangeOrNoNumberIsHeld) {
    MakeFrame();
    theApp.m_iTimerMeasurement = 100;
    CNerixDialogBar* pBar = m_pFrame->GetDialogBar();
    pBar->IntervalEdit()->QLineEdit::setText(QStringLiteral("5"));
    pBar->OnIntervalDone();
    DeliverPosted();
    EXPECT_EQ(theApp.m_iTimerMeasurement, 10);
    EXPECT_EQ(m_statusChanged.count, 1);
    pBar->IntervalEdit()->QLineEdit::setText(QString());
    pBar->OnIntervalDone();
    DeliverPosted();
    EXPECT_EQ(theApp.m_iTimerMeasurement, 10);
    EXPECT_EQ(m_statusChanged.count, 1);
    EXPECT_EQ(pBar->IntervalEdit()->GetValue(), 10u);
}

} // namespace
