// The two measurement panels and the limits dialog in the main frame, against the simulated IC in
// virtual time.
#include "MainWndFixture.h"

#include "CDNAAMessageBox.h"
#include "CEditReplace.h"
#include "CExtControlBarEx.h"
#include "CGroupLine.h"
#include "CNerixCalc.h"
#include "CNerixDoc.h"
#include "CStaticLEDSensorStatus.h"
#include "CStatusLED.h"
#include "CUserLocale.h"
#include "CZyMeasurement1Dlg.h"
#include "CZyMeasurement2Dlg.h"
#include "NerixHints.h"
#include "NerixMessages.h"
#include "Zy2MeasSet.h"
#include "sim/ic/IcScenario.h"
#include "winport/RegisteredMessageEvent.h"

#include "../controls/GuiTestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <mutex>

namespace {

using M1 = CZyMeasurement1Model;
using M2 = CZyMeasurement2Model;

// Each of a strip's five lamps is one bit, from the upper error in bit 4 down to the lower error
// in bit 0. The tests compare the whole mask, so a second lamp lit beside the expected one fails
// them as well.
constexpr std::uint32_t kUpperErrorLamp = 1u << 4;
constexpr std::uint32_t kUpperWarningLamp = 1u << 3;
constexpr std::uint32_t kOkLamp = 1u << 2;
constexpr std::uint32_t kLowerWarningLamp = 1u << 1;

// Builds the main frame with both panels for each test and feeds them as the program does: values
// are put where the computation leaves them and then announced by a hint. The settings live in the
// global `theApp`, which outlives a test, so `SetUp` and `TearDown` have to put them into a known
// state.
class MeasurementPanels : public MainWndFixture {
protected:
    void SetUp() override {
        MainWndFixture::SetUp();
        // Measured value, no decimals and a scale of 1 are set before the frame is made, so that
        // the panels start from them and not from what an earlier test left.
        theApp.m_iMeasureType = 0;
        theApp.m_iDisplayResolution = 0;
        theApp.m_dDisplayScale = 1.0;
        theApp.m_Limits.SetDefaults();
        g_iDebugLevel = 6;
        m_log.AttachWindow([] {});
        // The log is in place before the frame exists, so whatever the panels write from then on
        // can be read back from its panes.
        theApp.m_pOutputWin = &m_log;
        CMainFrame& frame = MakeFrame();
        frame.show();
        m_pPanel1 = qobject_cast<CZyMeasurement1Dlg*>(frame.MeasurementBar(1)->widget());
        m_pPanel2 = qobject_cast<CZyMeasurement2Dlg*>(frame.MeasurementBar(2)->widget());
        // A fatal failure in `SetUp` keeps the test body from running, so the tests can use both
        // panel pointers without asking again.
        ASSERT_NE(m_pPanel1, nullptr);
        ASSERT_NE(m_pPanel2, nullptr);
    }

    void TearDown() override {
        // `m_log` is a member of the fixture and dies with it, while `theApp` lives on. The
        // pointer must be cleared here or it would dangle in the next test.
        theApp.m_pOutputWin = nullptr;
        m_log.DetachWindow();
        g_iDebugLevel = 6;
        theApp.m_Limits.SetDefaults();
        MainWndFixture::TearDown();
    }

    // An IC detected on channel A, measuring.
    void Measuring() {
        // The state is set by hand instead of through a detection cycle. Both flags are needed:
        // the panels leave their lamps alone while nothing is measured, and go dark without an IC.
        Connect(m_ic);
        theApp.m_iICState = 1;
        theApp.m_bMeasuring = 1;
    }

    // The result is used without a check, so this may be called only while the frame has a
    // `CNerixDoc` with its computation.
    CNerixCalc& Calc() { return *dynamic_cast<CNerixDoc*>(Document())->m_pCalc; }

    // A computed record (and raw sample) as the computation leaves it, announced as hint 3.
    void NewValues(const _STRUCT_FPGAVALUES_CALC& values, const _STRUCT_FPGAVALUES& sample = {}) {
        {
            // Record and sample are replaced under one lock, so a reader that takes the lock never
            // sees the new values with the old raw words. The block ends before the hint goes out,
            // so the panels are not updated with the lock held.
            const std::lock_guard<std::recursive_mutex> lock(Calc().m_csCalc);
            Calc().m_NewestValues = values;
            Calc().m_NewestSample = sample;
        }
        Document()->UpdateAllDialogs(nullptr, HINT_NEW_VALUES, nullptr, 1);
    }

    void DeviceStatus() { Document()->UpdateAllDialogs(nullptr, HINT_DEVICE_STATUS, nullptr, 0); }

    QRadioButton* Radio(int nId) const { return qobject_cast<QRadioButton*>(m_pPanel1->GetDlgItem(nId)); }

    // Cell 0 is the rightmost one, so the digits come out back to front: -25.0 is read as 0, '.',
    // 5, 2, followed by blanks. The sign is not among the cells; `Sign()` gives it.
    std::vector<std::uint8_t> Cells(CLCDValueGrafik& display) const {
        std::vector<std::uint8_t> cells;
        for (int i = 0; i < display.CellCount(); ++i) {
            cells.push_back(display.Cell(i));
        }
        return cells;
    }

    COutputWin m_log;
    // Each message box is answered No by this script as long as the fixture lives. A box waiting
    // for a click would otherwise stop the test.
    CDNAAMessageBox::ScriptScope m_answerNo{[](QMessageBox&) { return winport::IDNO; }};
    CZyMeasurement1Dlg* m_pPanel1 = nullptr;
    CZyMeasurement2Dlg* m_pPanel2 = nullptr;
};

// One STAT bit after the other is set alone, and all lamps are checked each time. Two lamps with
// exchanged bits, or one that stays lit from the round before, are found this way.
TEST_F(MeasurementPanels, StatLampsFollowTheIcsStatusWord) {
    Measuring();
    theApp.m_bHovikMode = 1;
    g_iDebugLevel = 0;
    // The view's detection reads STAT from the IC and tells the panels.
    for (const M1::SLamp& lamp : M1::Lamps()) {
        sim::showStatBitAlone(*m_ic, static_cast<uint16_t>(1u << lamp.nBit));
        // The timer's handler is called directly, so the test need not wait for the detection
        // interval.
        m_pFrame->GetView()->OnTimer(CNerixView::IDT_TIMER2);
        for (const M1::SLamp& other : M1::Lamps()) {
            EXPECT_EQ(m_pPanel1->Lamp(other.nId)->GetState(),
                      other.nId == lamp.nId ? other.nStateOn : other.nStateOff)
                << lamp.pszLabel << " alone, lamp " << other.pszLabel;
        }
    }
    // STAT 0 and the lampless bit 14 look alike: errors green, the rest dark, five notes written.
    for (const uint16_t wStat : {uint16_t{0x4000}, uint16_t{0x0000}}) {
        // Each of the two rounds must write five notes of its own. Without clearing, the second
        // would count ten.
        m_log.Clear();
        sim::showStatBitAlone(*m_ic, wStat);
        m_pFrame->GetView()->OnTimer(CNerixView::IDT_TIMER2);
        for (const M1::SLamp& lamp : M1::Lamps()) {
            EXPECT_EQ(m_pPanel1->Lamp(lamp.nId)->GetState(), lamp.bError ? LED_STATE_GREEN : LED_STATE_OFF);
        }
        const QString strLog = m_log.PaneText(1);
        EXPECT_EQ(strLog.count(QStringLiteral("Note ")), 5) << wStat;
        EXPECT_FALSE(strLog.contains(QStringLiteral("Error ")));
    }
    EXPECT_FALSE(m_pPanel1->Lamp(1802)->toolTip().isEmpty());
}

TEST_F(MeasurementPanels, LampsKeepTheirStateWhileNotMeasuringAndGoDarkWithoutChannel) {
    Measuring();
    // Bit 0 belongs to lamp 1802. The status word is set directly here, so only the hint and no
    // detection takes part.
    theApp.m_dwIdStat = 0x0001;
    DeviceStatus();
    EXPECT_EQ(m_pPanel1->Lamp(1802)->GetState(), LED_STATE_RED);
    theApp.m_bMeasuring = 0;
    // The bit is cleared again, but the lamp must stay red: without a measurement the hint does
    // not change the lamps.
    theApp.m_dwIdStat = 0x0000;
    DeviceStatus();
    EXPECT_EQ(m_pPanel1->Lamp(1802)->GetState(), LED_STATE_RED);

    // Losing the channel weighs more than the pause in measuring: now the lamps do go dark,
    // although `m_bMeasuring` is still 0 and `m_iICState` still 1.
    g_Modell.Teardown();
    DeviceStatus();
    for (const M1::SLamp& lamp : M1::Lamps()) {
        EXPECT_EQ(m_pPanel1->Lamp(lamp.nId)->GetState(), LED_STATE_OFF);
    }
    // An empty display has ten blank cells and no sign, not a zero, which could be taken for a
    // measured value.
    EXPECT_EQ(Cells(m_pPanel1->Display1()), std::vector<std::uint8_t>(10, CLCDValueGrafik::kBlankCell));
    EXPECT_EQ(m_pPanel1->Display1().Sign(), 0);
    for (int nId : {CZyMeasurement1Dlg::IDC_RADIO_MVAL, CZyMeasurement1Dlg::IDC_RADIO_CNT,
                    CZyMeasurement1Dlg::IDC_RADIO_POS}) {
        // The mode can still be chosen without a channel, so the radio buttons must not be
        // disabled along with the display.
        EXPECT_TRUE(Radio(nId)->isEnabled());
    }
}

TEST_F(MeasurementPanels, MeasuredValueScaledWithItsResolutionAndIndicators) {
    Measuring();
    theApp.m_iDisplayResolution = 1;
    theApp.m_dDisplayScale = 2.0;
    theApp.m_strDisplayUnit = QStringLiteral("mm");
    // The panel takes scale, resolution and unit from `theApp` on this hint, so it has to come
    // after the settings and before the values.
    Document()->UpdateAllDialogs(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 0);
    _STRUCT_FPGAVALUES_CALC values{};
    values.dSlot[12] = -12.5;
    _STRUCT_FPGAVALUES sample{};
    sample.ulMVAL = 3;
    NewValues(values, sample);
    CLCDValueGrafik& display = m_pPanel1->Display1();
    // -12.5 times 2.0 with one decimal is -25.0. The format is 12 characters wide, and the sign
    // takes one of them, which leaves 11 cells with the point in a cell of its own.
    EXPECT_EQ(Cells(display), (std::vector<std::uint8_t>{0, '.', 5, 2, ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
    EXPECT_EQ(display.Sign(), -1);
    EXPECT_EQ(display.m_bE, 1);
    EXPECT_EQ(display.m_bLetter, 1);
    EXPECT_EQ(display.m_chLetter, 'T');
    auto* pUnit = qobject_cast<QLabel*>(m_pPanel1->GetDlgItem(CZyMeasurement1Dlg::IDC_UNIT));
    EXPECT_EQ(pUnit->text(), QStringLiteral("mm"));

    // The same value again: the display keeps its picture.
    m_pPanel1->grab();
    // Painting by `grab()` is what fills the cache, so without it the following checks would have
    // nothing to keep or to lose.
    ASSERT_TRUE(display.HasCachedPicture());
    NewValues(values, sample);
    EXPECT_TRUE(display.HasCachedPicture());
    // -12.0 is shown as -24.0. The text differs from the one on display, so the cached picture has
    // to go.
    values.dSlot[12] = -12.0;
    NewValues(values, sample);
    EXPECT_FALSE(display.HasCachedPicture());

    // A unit longer than the place foreseen for it is shown whole.
    theApp.m_strDisplayUnit = QStringLiteral("Grad/s");
    Document()->UpdateAllDialogs(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 0);
    EXPECT_EQ(pUnit->text(), QStringLiteral("Grad/s"));
    // The width is measured with the label's own font, so the check holds for whatever font the
    // platform supplies.
    EXPECT_GE(pUnit->width(), pUnit->fontMetrics().horizontalAdvance(pUnit->text()));
}

TEST_F(MeasurementPanels, PositionSwitchesToTwoDisplaysWhenTheMultiTurnCodeAppears) {
    Measuring();
    // A real click is used because the choice has to pass through the button's handler, which
    // stores the mode in `theApp` and changes the letter of the display.
    QTest::mouseClick(Radio(CZyMeasurement1Dlg::IDC_RADIO_POS), Qt::LeftButton);
    EXPECT_EQ(theApp.m_iMeasureType, 2);
    EXPECT_EQ(m_pPanel1->Display1().m_chLetter, 'W');
    _STRUCT_FPGAVALUES_CALC values{};
    values.dSlot[14] = 4711.0;
    values.dSlot[15] = -37.0;
    _STRUCT_FPGAVALUES sample{};
    // Bits 14 and 15 are 0 in 0x1E00, so there is no multi-turn code and one display is enough.
    // The value in slot 15 is not shown yet.
    sample.ulCFGSSI = 0x30301E00;
    sample.ullPOS = 1;
    NewValues(values, sample);
    EXPECT_FALSE(m_pPanel1->IsTwoDisplays());
    EXPECT_EQ(m_pPanel1->Display1().GlyphHeight(), 26.0F);
    EXPECT_EQ(m_pPanel1->Display1().m_bLetter, 1);
    EXPECT_EQ(m_pPanel1->Display1().m_bE, 0);

    // 0x9E00 has bit 15 set and bit 14 clear, which makes code 2. Only this word changes; the new
    // record alone must switch the layout, without a hint about the settings.
    sample.ulCFGSSI = 0x30309E00; // multi-turn code 2
    NewValues(values, sample);
    EXPECT_TRUE(m_pPanel1->IsTwoDisplays());
    EXPECT_TRUE(m_pPanel1->GetDlgItem(CZyMeasurement1Dlg::IDC_SINGLETURN)->isVisible());
    EXPECT_TRUE(m_pPanel1->GetDlgItem(CZyMeasurement1Dlg::IDC_MULTITURN)->isVisible());
    EXPECT_EQ(m_pPanel1->Display1().GlyphHeight(), 20.0F);
    EXPECT_EQ(m_pPanel1->Display1().GrafikRect(), QRect(106, 22, 143, 38));
    EXPECT_EQ(m_pPanel1->Display2().GrafikRect(), QRect(15, 22, 88, 38));
    EXPECT_EQ(m_pPanel1->Format2(), QByteArray("%+5.0f"));
    // -37 in "%+5.0f" takes 5 characters, one of them for the sign. That leaves 4 cells, from the
    // right 7, 3 and two blanks.
    EXPECT_EQ(Cells(m_pPanel1->Display2()), (std::vector<std::uint8_t>{7, 3, ' ', ' '}));
    EXPECT_EQ(m_pPanel1->Display2().Sign(), -1);

    // Showing the panel again goes back to the measured value and one display.
    m_pPanel1->ShowWindow(winport::SW_SHOW);
    EXPECT_TRUE(Radio(CZyMeasurement1Dlg::IDC_RADIO_MVAL)->isChecked());
    EXPECT_EQ(theApp.m_iMeasureType, 0);
    EXPECT_FALSE(m_pPanel1->IsTwoDisplays());
    EXPECT_FALSE(m_pPanel1->GetDlgItem(CZyMeasurement1Dlg::IDC_SINGLETURN)->isVisible());
}

// Covers the two ways a hold can end: by a sample that arrives after two seconds, and by the timer
// when no more samples come.
TEST_F(MeasurementPanels, Panel2JudgesAndHoldsAnAdcOverdriveTwoSeconds) {
    Measuring();
    theApp.m_bHovikMode = 1;
    g_iDebugLevel = 0;
    _STRUCT_FPGAVALUES_CALC values{};
    values.dSlot[7] = 1.06;   // cosine gain: upper warning
    values.dSlot[3] = 1.0;    // sine gain
    values.dSlot[6] = -260.0; // cosine offset: lower warning
    // -1600 goes beyond the limit of 1500 in magnitude and starts the hold at the present virtual
    // time.
    values.dSlot[5] = -1600.0;
    values.dSlot[1] = 0.0;
    NewValues(values);
    EXPECT_EQ(m_pPanel2->Strip(M2::ROW_COS_GAIN)->GetLampMask(), kUpperWarningLamp);
    EXPECT_EQ(m_pPanel2->Strip(M2::ROW_SIN_GAIN)->GetLampMask(), kOkLamp);
    EXPECT_EQ(m_pPanel2->Strip(M2::ROW_COS_OFFSET)->GetLampMask(), kLowerWarningLamp);
    EXPECT_EQ(m_pPanel2->Strip(M2::ROW_COS_ADC)->GetLampMask(), kUpperErrorLamp);
    EXPECT_EQ(m_pPanel2->Strip(M2::ROW_SIN_ADC)->GetLampMask(), kOkLamp);
    EXPECT_TRUE(m_pPanel2->IsHoldTimerRunning(CZyMeasurement2Dlg::IDT_ADC_COS));
    EXPECT_EQ(m_pPanel2->ValueText(M2::ROW_COS_GAIN)->text(), QStringLiteral("1.060 "));
    // The value keeps its sign in the text although the strip judges its magnitude.
    EXPECT_EQ(m_pPanel2->ValueText(M2::ROW_COS_ADC)->text(), QStringLiteral("-1600.000 "));
    const QString strLog = m_log.PaneText(0);
    // The model ends its texts with "\r\n", but the pane gives them back with "\n" alone, so the
    // search strings differ from those of the model's test.
    EXPECT_TRUE(strLog.contains(QStringLiteral("Warning COS OFFS < -250 and > -300\n")))
        << strLog.toStdString();
    EXPECT_TRUE(strLog.contains(QStringLiteral("Error COS ADC > 1500\n")));

    values.dSlot[5] = 1000.0;
    // The clock is virtual, so the two seconds cost no real time and the border can be tested to
    // the millisecond: still held after 1999 ms, over after 2000.
    platform::Clock::sleepMs(1999);
    NewValues(values);
    EXPECT_EQ(m_pPanel2->Strip(M2::ROW_COS_ADC)->GetLampMask(), kUpperErrorLamp);
    platform::Clock::sleepMs(1);
    NewValues(values);
    EXPECT_EQ(m_pPanel2->Strip(M2::ROW_COS_ADC)->GetLampMask(), kOkLamp);
    // The hold timer must be stopped along with the hold, or it would fire later for a hold that
    // has already ended.
    EXPECT_FALSE(m_pPanel2->IsHoldTimerRunning(CZyMeasurement2Dlg::IDT_ADC_COS));

    // Without samples the hold timer ends it.
    values.dSlot[1] = -1501.0;
    NewValues(values);
    EXPECT_EQ(m_pPanel2->Strip(M2::ROW_SIN_ADC)->GetLampMask(), kUpperErrorLamp);
    // No time has passed since the overdrive and no new sample has come. The strip turns OK only
    // because the timer's end clears the hold.
    m_pPanel2->OnTimer(CZyMeasurement2Dlg::IDT_ADC_SIN);
    EXPECT_EQ(m_pPanel2->Strip(M2::ROW_SIN_ADC)->GetLampMask(), kOkLamp);

    // Not measuring: nothing changes; IC lost: all dark and empty.
    theApp.m_bMeasuring = 0;
    // A gain of 2.0 would be an upper error. The strip still shows the upper warning of 1.06 from
    // before, so the record was ignored.
    values.dSlot[7] = 2.0;
    NewValues(values);
    EXPECT_EQ(m_pPanel2->Strip(M2::ROW_COS_GAIN)->GetLampMask(), kUpperWarningLamp);
    theApp.m_iICState = 0;
    DeviceStatus();
    for (int nRow = 0; nRow < M2::ROW_COUNT; ++nRow) {
        EXPECT_EQ(m_pPanel2->Strip(nRow)->GetLampMask(), 0u) << nRow;
        // Not each row has a text beside its strip, so the row has to be asked before its text is
        // used.
        if (M2::HasValueText(nRow)) {
            EXPECT_TRUE(m_pPanel2->ValueText(nRow)->text().isEmpty()) << nRow;
        }
    }
    EXPECT_FALSE(m_pPanel2->SettingsButton()->isVisible());
}

TEST_F(MeasurementPanels, LimitsDialogEditsTheLimitsIncludingNegativeOnes) {
    m_pPanel2->OnBnClickedSettings();
    Zy2MeasSet* pSet = m_pPanel2->MeasSet();
    ASSERT_NE(pSet, nullptr);
    EXPECT_TRUE(pSet->isVisible());
    // The separator comes from the user's settings, so a fixed "0.55" would fail on a system that
    // writes a comma.
    const QChar chDecimal = CUserLocale::DecimalSeparator();
    EXPECT_EQ(pSet->Edit(2811)->text(), QStringLiteral("0") + chDecimal + QStringLiteral("55"));
    EXPECT_EQ(pSet->Edit(2812)->text(), QStringLiteral("-300"));
    EXPECT_EQ(pSet->Edit(2818)->text(), QStringLiteral("-250"));

    CEditReplace* pEdit = pSet->Edit(2812);
    pEdit->setFocus();
    // Only the minus sign is selected. Typing "-" replaces it, and "2" then overwrites the "3",
    // which gives -200; an edit that inserts would give -2300.
    pEdit->setSelection(0, 1);
    QTest::keyClicks(pEdit, QStringLiteral("-2"));
    EXPECT_EQ(pEdit->text(), QStringLiteral("-200"));
    // The limit is in force as soon as the keys are typed: no button or Return was needed to take
    // it over.
    EXPECT_DOUBLE_EQ(theApp.m_Limits.CosOffset.dLE, -200.0);

    // Closing leaves the limits and the texts as they are.
    QTest::keyClick(pSet, Qt::Key_Escape);
    EXPECT_FALSE(pSet->isVisible());
    // Escape only hid the dialog, so the same object is shown again and `pSet` remains valid.
    m_pPanel2->OnBnClickedSettings();
    EXPECT_EQ(pSet->Edit(2812)->text(), QStringLiteral("-200"));
    EXPECT_DOUBLE_EQ(theApp.m_Limits.CosOffset.dLE, -200.0);
    pSet->hide();
}

TEST_F(MeasurementPanels, OverdrivenSimulatorTurnsTheAdcLampsRed) {
    sim::applyScenario(*m_ic, sim::IcScenario::AdcOverdriven);
    Measuring();
    // The lists, the stream's directory and the document's window have to exist before the message
    // below, because that message lets the acquisition begin.
    theApp.BuildValueLists();
    theApp.m_strStreamDirectory = m_dir.path();
    auto* pDoc = dynamic_cast<CNerixDoc*>(Document());
    ASSERT_TRUE(pDoc->CreateDocWindow());
    winport::sendMessage(pDoc->DocWindow(), WM_USER_DEVICE_STATUS_CHANGED);
    // Ticks of the acquisition, computed and announced to the visible panels (the measurement
    // timer itself runs in real time and is kept out), until the newest sample of a tick overdrives
    // one of the converters; the strip holds it.
    auto overdriven = [this] {
        return m_pPanel2->Strip(M2::ROW_COS_ADC)->GetLampMask() == kUpperErrorLamp ||
               m_pPanel2->Strip(M2::ROW_SIN_ADC)->GetLampMask() == kUpperErrorLamp;
    };
    // The signal overdrives a converter only at some points of its period, so a single tick may
    // miss it. 50 ticks bound the search, and the hold keeps a hit visible until it is checked.
    for (int nTick = 0; nTick < 50 && !overdriven(); ++nTick) {
        // The counter is read before the tick. Read afterwards, it might already include this
        // tick's run, and the loop below would wait in vain.
        const int nRuns = Calc().m_nRuns;
        pDoc->OnMeasureTimer();
        pDoc->m_evAcquired.wait();
        // The computation finishes after the acquisition, in its own time, so the test polls its
        // run counter in real time. After 200 rounds of 1 ms it goes on, and a hang ends as a
        // failed check.
        for (int i = 0; i < 200 && Calc().m_nRuns == nRuns; ++i) {
            QThread::msleep(1);
        }
        // The result is announced by a posted message, so the panels see the new values only once
        // the queue has been emptied.
        DeliverPosted();
    }
    EXPECT_TRUE(overdriven()) << m_pPanel2->ValueText(M2::ROW_COS_ADC)->text().toStdString() << " / "
                              << m_pPanel2->ValueText(M2::ROW_SIN_ADC)->text().toStdString();
    EXPECT_GT(m_pPanel1->Display1().CellCount(), 0);
    // Cell 0 is the last digit. If it is not blank, the same records have reached panel 1 too.
    EXPECT_NE(m_pPanel1->Display1().Cell(0), CLCDValueGrafik::kBlankCell);

    theApp.m_bMeasuring = 0;
    // The document learns of the end of the measurement by this message, and only then is the
    // stream closed.
    winport::sendMessage(pDoc->DocWindow(), WM_USER_DEVICE_STATUS_CHANGED);
    theApp.m_Stream.Close();
}

// The simulator's signal scenarios, measured until the controllers have settled: the STAT lamps of
// panel 1 and the strips of panel 2 agree on what is wrong.
struct ScenarioCase {
    sim::IcScenario scenario;
    // Ids of the error lamps that must be red. The list is complete: an error lamp not named here
    // has to be green.
    std::vector<int> redLamps;
    // Rows of panel 2 that must show an error. Other rows are not checked, so a scenario may
    // affect them as well.
    std::vector<int> errorRows;
};

// Takes over the fixture only. The tests written for `MeasurementPanels` are not run again for
// each scenario.
class MeasurementScenarios : public MeasurementPanels, public ::testing::WithParamInterface<ScenarioCase> {};

TEST_P(MeasurementScenarios, LampsAndStripsShowTheFault) {
    sim::applyScenario(*m_ic, GetParam().scenario);
    Measuring();
    theApp.BuildValueLists();
    theApp.m_strStreamDirectory = m_dir.path();
    auto* pDoc = dynamic_cast<CNerixDoc*>(Document());
    ASSERT_TRUE(pDoc->CreateDocWindow());
    winport::sendMessage(pDoc->DocWindow(), WM_USER_DEVICE_STATUS_CHANGED);
    // The five seconds pass in virtual time before the first tick, so the samples already come
    // from settled controllers and not from the moment the fault sets in.
    platform::Clock::sleepMs(5000);
    for (int nTick = 0; nTick < 3; ++nTick) {
        const int nRuns = Calc().m_nRuns;
        pDoc->OnMeasureTimer();
        pDoc->m_evAcquired.wait();
        for (int i = 0; i < 200 && Calc().m_nRuns == nRuns; ++i) {
            QThread::msleep(1);
        }
        DeliverPosted();
    }
    // Panel 2 was fed by the ticks, but the lamps of panel 1 follow STAT, so one detection has to
    // read it after the fault has developed.
    m_pFrame->GetView()->OnTimer(CNerixView::IDT_TIMER2);
    for (const M1::SLamp& lamp : M1::Lamps()) {
        // The other lamps report states that may differ from run to run of a signal, not faults,
        // so they are left out.
        if (!lamp.bError) {
            continue;
        }
        const bool bRed = std::find(GetParam().redLamps.begin(), GetParam().redLamps.end(), lamp.nId) !=
                          GetParam().redLamps.end();
        EXPECT_EQ(m_pPanel1->Lamp(lamp.nId)->GetState(), bRed ? LED_STATE_RED : LED_STATE_GREEN)
            << lamp.pszLabel;
    }
    for (int nRow : GetParam().errorRows) {
        const std::uint32_t nMask = m_pPanel2->Strip(nRow)->GetLampMask();
        // A gain or an offset can be at its limit on either side, so the upper error and the lower
        // one in bit 0 both count. A warning does not.
        EXPECT_TRUE(nMask == kUpperErrorLamp || nMask == 1u) << "row " << nRow << " mask " << nMask;
    }
    theApp.m_bMeasuring = 0;
    winport::sendMessage(pDoc->DocWindow(), WM_USER_DEVICE_STATUS_CHANGED);
    theApp.m_Stream.Close();
}

// Each fault shows in both panels: with the offsets at their limit, lamps 1809 and 1810 are red
// and the two offset rows show an error. A signal that is too small also turns 1807 and 1808 red,
// the lamps of the gain scenario, and is told apart by 1802.
INSTANTIATE_TEST_SUITE_P(
    Simulator, MeasurementScenarios,
    ::testing::Values(
        ScenarioCase{sim::IcScenario::SignalTooSmall, {1802, 1807, 1808}, {M2::ROW_VECTOR}},
        ScenarioCase{sim::IcScenario::GainsAtLimit, {1807, 1808}, {M2::ROW_COS_GAIN, M2::ROW_SIN_GAIN}},
        ScenarioCase{
            sim::IcScenario::OffsetsAtLimit, {1809, 1810}, {M2::ROW_COS_OFFSET, M2::ROW_SIN_OFFSET}}));

} // namespace
