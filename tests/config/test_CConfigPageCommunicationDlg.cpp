// The page "Hardware - Communication" and the adapter options page against the simulated adapters
// and ICs, in virtual time: hardware addressing on a bus of two ICs, the output switch on channel B,
// the automatic divisor search finding the IC's limits, divisor and wait edits, and the
// second-generation adapter's pins.
#include "../controls/GuiTestMain.h"
#include "CCommunicationModel.h"
#include "CConfigDlg.h"
#include "CConfigPageCommunicationDlg.h"
#include "CConfigPortlet2Dlg.h"
#include "CDeviceSelectDlg.h"
#include "CEditReplace.h"
#include "ConfigSimFixture.h"
#include "NerixHints.h"

#include "sim/ic/IcScenario.h"
#include "winport/ScriptedPrompter.h"
#include "winport/TranslationSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <cstring>

namespace {

// The top four bits alone identify the chip, so any value of the form 0x4xxxxxxx counts as a Nerix
// IC.
constexpr DWORD kChipIdMask = 0xF0000000;
constexpr DWORD kChipIdNerix = 0x40000000;

// Tests set the global settings, open an adapter, build the page on the shared model and then call
// the model's ticks themselves instead of waiting for timers.
class CommunicationPageTest : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        // These settings are global and would carry over from one test to the next. The baseline
        // is divisor 2, a read delay of 22 steps, no multi-slave and the second output radio.
        theApp.m_iInterface = 0;
        theApp.m_bSpiClockDivisorAuto = 0;
        theApp.m_wSpiClockDivisor = 2;
        theApp.m_bySpiWaitAfterRD0 = 22;
        theApp.m_bSpiMultiSlave = 0;
        theApp.m_bySpiHWA = 0;
        theApp.m_bSpiBroadcast = 0;
        theApp.m_iHWOutput = 1;
        theApp.m_bPortletv2_5V = 0;
        theApp.m_bPortletv2_VOut = 0;
        // The model holds its own copy of the read delay, so it must start equal to the setting
        // above.
        g_Modell.m_byReadDelay = 22;
    }
    void TearDown() override {
        // The page and the selection dialog are destroyed first, so neither is alive while the
        // base fixture dismantles its part.
        m_pPage.reset();
        m_pSelect.reset();
        ConfigSimFixture::TearDown();
    }

    CConfigPageCommunicationDlg& Page() {
        // Built on first use, so settings changed before the first call are the ones the page
        // starts with. Later calls do not refresh it; a test that changes a setting afterwards
        // must call UpdateFromDocument itself.
        if (!m_pPage) {
            m_pPage = std::make_unique<CConfigPageCommunicationDlg>(m_model);
            m_pPage->UpdateFromDocument(&m_doc);
        }
        return *m_pPage;
    }

    // Plugs an adapter and opens its channel A (and B) as the adapter selection would.
    sim::World::AdapterId Open(sim::AdapterSpec adapter, const char* pszSerial) {
        const sim::World::AdapterId id = m_world->plug(std::move(adapter));
        m_adapter = id;
        // The device list must be rebuilt after plugging, or the new adapter would not be in it
        // when it is opened by its serial.
        RebuildList();
        g_Modell.SetSerial(pszSerial);
        // Set before opening, since the adapter is opened with the model's divisor and not with
        // the setting.
        g_Modell.m_wClockDivisor = theApp.m_wSpiClockDivisor;
        EXPECT_EQ(OpenAdapter(), 0u);
        // Drops the traffic of the opening, so the log checks count only what the test itself
        // causes.
        m_world->log().clear();
        return id;
    }
    static void RebuildList() {
        // The old list is released before a new one is created in the same structure. A failing
        // ASSERT leaves this helper only; the calling test goes on.
        g_Modell.m_pSpiChannelA->DeleteFTDIDevicesList(&g_Modell.m_DevList);
        ASSERT_EQ(g_Modell.m_pSpiChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList), 0u);
    }

    // The view's identity poll: the IC counts as detected when the read shows the chip ID.
    static void Detect() {
        DWORD dwValue = 0;
        // The read is skipped while channel A is closed, which then counts as not detected. It
        // uses the current slave and read delay, so a delay that is too short for the IC also
        // gives state 0.
        const bool bRead = g_Modell.IsChannelAOpen() &&
                           g_Modell.m_pSpiChannelA->ReadRegister32(0x08, &dwValue, g_Modell.ReadSlave(),
                                                                   g_Modell.m_byReadDelay) == 0;
        theApp.m_iICState = bRead && (dwValue & kChipIdMask) == kChipIdNerix ? 1 : 0;
    }
    // One tick of the view's scan, with its result handled by the adapter selection.
    void Scan() {
        m_pSelect->OnDeviceConnected(QStringLiteral("Device-Scan"));
        m_pSelect->OnDestroy();
        // Delivers what is queued for the selection dialog right now, as no event loop runs here;
        // the result is handled by the time Scan returns.
        QCoreApplication::sendPostedEvents(m_pSelect.get());
    }
    // The raw high byte driven by channel A, including bit 3, which the pin checks therefore add
    // to each expected value.
    uint8_t HighPins(sim::World::AdapterId id) const { return m_world->channel(id, 0)->engine().highValue(); }

    CNerixDoc m_doc;
    CCommunicationModel m_model;
    // Declared after the document and the model, so even without TearDown the page would be
    // destroyed before them.
    std::unique_ptr<CConfigPageCommunicationDlg> m_pPage;
    std::unique_ptr<CDeviceSelectDlg> m_pSelect;
};

TEST_F(CommunicationPageTest, HardwareAddressMultiSlaveAndBroadcastReachTwoIcs) {
    // Two ICs share one bus at hardware addresses 3 and 5, so the slave address alone decides
    // which one is meant.
    auto bus = sim::makeTwoIcBus(3, 5);
    Open(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, bus), "NX01A");
    // No view polls in this test, so the detected state is set by hand.
    theApp.m_iICState = 1;
    auto ic0 = std::static_pointer_cast<sim::NerixIc>(bus->devices()[0]);
    auto ic1 = std::static_pointer_cast<sim::NerixIc>(bus->devices()[1]);
    // Different contents in the same register tell which IC answered a read.
    ic0->poke32(0x24, 0x11111111);
    ic1->poke32(0x24, 0x55555555);
    CConfigPageCommunicationDlg& page = Page();
    EXPECT_FALSE(page.HwaCombo()->isEnabled());

    page.MultiSlaveCheck()->click();
    EXPECT_EQ(ic0->hardwareAddress(), 3);
    EXPECT_EQ(ic1->hardwareAddress(), 5);
    EXPECT_TRUE(page.HwaCombo()->isEnabled());
    EXPECT_TRUE(page.BroadcastCheck()->isEnabled());

    page.HwaCombo()->setCurrentIndex(5);
    // Setting the index from code does not emit activated(), which Qt keeps for the user's choice,
    // so the test emits it.
    emit page.HwaCombo()->activated(5);
    EXPECT_EQ(theApp.m_bySpiHWA, 5);
    EXPECT_EQ(g_Modell.ReadSlave(), 5);
    DWORD dwValue = 0;
    ASSERT_EQ(
        g_Modell.m_pSpiChannelA->ReadRegister32(0x24, &dwValue, g_Modell.ReadSlave(), g_Modell.m_byReadDelay),
        0u);
    EXPECT_EQ(dwValue, 0x55555555u) << "reads reach the IC at address 5 only";
    // Addressed to 5: the IC at 3 must keep 0x11111111.
    ASSERT_EQ(g_Modell.m_pSpiChannelA->WriteRegister32(0x24, 0x22222222, g_Modell.WriteSlave()), 0u);
    EXPECT_EQ(ic0->peek32(0x24), 0x11111111u);
    EXPECT_EQ(ic1->peek32(0x24), 0x22222222u);

    page.BroadcastCheck()->click();
    // Broadcast changes the write address only. Reads keep naming address 5, so that a single IC
    // answers.
    EXPECT_EQ(g_Modell.WriteSlave(), 0xFF);
    EXPECT_EQ(g_Modell.ReadSlave(), 5);
    ASSERT_EQ(g_Modell.m_pSpiChannelA->WriteRegister32(0x24, 0x33333333, g_Modell.WriteSlave()), 0u);
    EXPECT_EQ(ic0->peek32(0x24), 0x33333333u) << "broadcast writes reach every IC";
    EXPECT_EQ(ic1->peek32(0x24), 0x33333333u);
    // Three changes (multi-slave, address, broadcast) times two ICs make 6. The register accesses
    // in between are not of this kind and do not count.
    EXPECT_EQ(m_world->log().ofKind("cmd").size(), 6u) << "SETHWA on each IC per change";

    // Leaving multi-slave mode must also take back the address and the broadcast, in the controls,
    // the model and the settings alike; otherwise a single IC would still be spoken to as address
    // 5.
    page.MultiSlaveCheck()->click();
    EXPECT_EQ(page.HwaCombo()->currentText(), "00");
    EXPECT_FALSE(page.BroadcastCheck()->isChecked());
    EXPECT_FALSE(page.HwaCombo()->isEnabled());
    EXPECT_EQ(g_Modell.m_bySlaveAddress, 0);
    EXPECT_EQ(g_Modell.m_bBroadcast, 0);
    EXPECT_EQ(theApp.m_bySpiHWA, 0);
    EXPECT_EQ(theApp.m_bSpiBroadcast, 0);
}

TEST_F(CommunicationPageTest, OutputSwitchSendsTheShownRadiosCodeAndLatchesOnChannelB) {
    // Holds an answer for each message box and records what was asked. It has to exist before the
    // first tick, because the tick opens the box.
    winport::ScriptedPrompter prompter({winport::IDOK, winport::IDOK, winport::IDOK, winport::IDOK});
    const auto id = Open(sim::catalogue::calvoBoard("CV01", FT_DEVICE_2232H, m_ic), "CV01A");
    theApp.m_iICState = 1;
    // Word 4 is the production word; 500 is well above 114, so no reset is asked for.
    m_ic->eeprom().setWord(4, 500);
    CConfigPageCommunicationDlg& page = Page();
    ASSERT_TRUE(page.OutputGroup()->isVisibleTo(&page));
    EXPECT_TRUE(page.OutputRadio(0)->isVisibleTo(&page)) << "the Calvo board offers ABZ";
    EXPECT_EQ(page.OutputGroup()->title(), "Config. Output Calvo");

    page.OutputRadio(0)->click();
    EXPECT_FALSE(page.OutputRadio(1)->isChecked());
    page.SetButton()->click();
    // The click only arms the switch. The bytes go out on the tick, which the test fires by hand.
    EXPECT_TRUE(m_model.IsOutputArmed());
    EXPECT_TRUE(ChannelBBytes().empty()) << "nothing is sent before the tick";
    m_model.OnOutputTick();
    EXPECT_FALSE(m_model.IsOutputArmed());
    // The first byte is the code of the radio, 0x50 for index 0. The same two bytes follow it
    // whatever the code.
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0x50, 0x91, 0x92}));
    EXPECT_EQ(m_world->board(id)->outputMode(), 0x50);
    ASSERT_EQ(prompter.questions().size(), 1u);
    EXPECT_EQ(prompter.questions()[0].text, winport::StringTable::load(246));
    EXPECT_EQ(prompter.questions()[0].caption, winport::StringTable::load(237));

    // An old IC asks for a reset.
    m_ic->eeprom().setWord(4, 114);
    // Without this the bytes of the first switch would still be in front of the new ones. The
    // prompter's list, in contrast, keeps growing, so the next box has index 1.
    m_world->log().clear();
    page.OutputRadio(2)->click();
    page.SetButton()->click();
    m_model.OnOutputTick();
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0x52, 0x91, 0x92}));
    EXPECT_EQ(m_world->board(id)->outputMode(), 0x52);
    ASSERT_EQ(prompter.questions().size(), 2u);
    EXPECT_EQ(prompter.questions()[1].text, winport::StringTable::load(337));

    // Without its production word nothing is reported as a success.
    FailChannelAWrite(1);
    // Channel B still works here. The failing channel A write costs the page the production word,
    // and that alone turns the report into an error.
    page.SetButton()->click();
    m_model.OnOutputTick();
    ASSERT_EQ(prompter.questions().size(), 3u);
    EXPECT_EQ(prompter.questions()[2].text, winport::StringTable::load(250));
    // The flags also carry the buttons, so the mask isolates the icon.
    EXPECT_EQ(prompter.questions()[2].flags & winport::MB_ICONMASK, winport::MB_ICONERROR);
}

// Without channel B the board never sees the code: "Set" reports the failure, also on an IC that
// would otherwise be asked for a reset.
TEST_F(CommunicationPageTest, SetWithoutChannelBReportsAFailure) {
    winport::ScriptedPrompter prompter({winport::IDOK});
    Open(sim::catalogue::calvoBoard("CV01", FT_DEVICE_2232H, m_ic), "CV01A");
    theApp.m_iICState = 1;
    // With 114 a successful switch would ask for a reset, so this value shows that the missing
    // channel is judged first.
    m_ic->eeprom().setWord(4, 114);
    g_Modell.m_pSpiChannelB->DestroyInstance();
    // Cleared after the instance is destroyed, so the model finds no channel instead of a dangling
    // pointer.
    g_Modell.m_pSpiChannelB = nullptr;
    CConfigPageCommunicationDlg& page = Page();
    page.SetButton()->click();
    m_model.OnOutputTick();
    ASSERT_EQ(prompter.questions().size(), 1u);
    EXPECT_EQ(prompter.questions()[0].text, winport::StringTable::load(250));
    EXPECT_EQ(prompter.questions()[0].flags & winport::MB_ICONMASK, winport::MB_ICONERROR);
}

TEST_F(CommunicationPageTest, ANerixBoardHidesAbzAndAHiddenAbzIsNeverSent) {
    winport::ScriptedPrompter prompter({winport::IDOK});
    const auto id =
        Open(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, m_ic), "NX01A");
    theApp.m_iICState = 1;
    // A stored choice of ABZ, as a board offering it could have left behind; this board hides that
    // radio.
    theApp.m_iHWOutput = 0;
    CConfigPageCommunicationDlg& page = Page();
    EXPECT_EQ(page.OutputGroup()->title(), "Config. Output Nerix");
    EXPECT_FALSE(page.OutputRadio(0)->isVisibleTo(&page));
    EXPECT_TRUE(page.OutputRadio(1)->isVisibleTo(&page));
    page.SetButton()->click();
    m_model.OnOutputTick();
    // The hidden radio's 0x50 is replaced by 0xFF, and the board's output mode stays 0.
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xFF, 0x91, 0x92}));
    EXPECT_EQ(m_world->board(id)->outputMode(), 0);

    theApp.m_iICState = 0;
    // The page learns of the lost IC only through an update, as the state is a plain global.
    page.UpdateFromDocument(&m_doc);
    EXPECT_FALSE(page.OutputGroup()->isVisibleTo(&page)) << "no board output without an IC";
}

TEST_F(CommunicationPageTest, AutomaticSearchFindsTheFastestDivisorAtWhichTheIcAnswers) {
    // The simulated IC answers from divisor 4 upwards and needs at least 6 read pads. The delay is
    // set to exactly 6 below, so during the search the divisor alone decides.
    m_ic->setMinimumDivisor(4);
    m_ic->setMinimumReadPads(6);
    theApp.m_bSpiClockDivisorAuto = 1;
    theApp.m_wSpiClockDivisor = 1;
    theApp.m_bySpiWaitAfterRD0 = 6;
    // Plugged but not opened: the scan has to find and open the adapter, as it does again after
    // each failed divisor.
    m_world->plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, m_ic));
    m_pSelect = std::make_unique<CDeviceSelectDlg>();
    m_model.SetAdapterForgetter(&CConfigPageCommunicationDlg::ForgetAdapterEntries);
    CConfigPageCommunicationDlg& page = Page();
    std::vector<int> tried;
    // Each round scans, polls the IC, updates the page and then ticks the search. The limit of 20
    // rounds ends the test if the search never finishes.
    for (int nTick = 0; nTick < 20 && !m_model.IsSearchDone(); ++nTick) {
        Scan();
        Detect();
        // Must follow Detect, because the update hands the new detection state to the model, and
        // come before the tick that judges it.
        page.UpdateFromDocument(&m_doc);
        ASSERT_TRUE(m_model.IsSearchRunning());
        // Recorded before the tick, which may already move the setting on to the next divisor.
        tried.push_back(m_ic->busDivisor());
        m_model.OnSearchTick();
    }
    EXPECT_TRUE(m_model.IsSearchDone());
    EXPECT_FALSE(m_model.IsSearchRunning());
    // Divisors 1, 2 and 3 get no answer and each costs one round; 4 answers and ends the search.
    EXPECT_EQ(tried, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(theApp.m_wSpiClockDivisor, 4);
    EXPECT_EQ(page.DivisorEdit()->GetValue(), 4u);
    EXPECT_EQ(theApp.m_iICState, 1);
    EXPECT_TRUE(g_Modell.IsChannelAOpen()) << "the divisor that answers is kept";

    // The shortest read delay: one pad less and the IC no longer answers at that divisor.
    page.WaitEdit()->SetValue(1250, true);
    // 1250 ns are 5 steps of 250 ns: one below what the IC needs and also below the limit of the
    // warning.
    EXPECT_TRUE(page.WarningLabel()->isVisibleTo(&page));
    Detect();
    EXPECT_EQ(theApp.m_iICState, 0);
    // 1500 ns are 6 steps, so the IC answers again without the adapter being reopened.
    page.WaitEdit()->SetValue(1500, true);
    Detect();
    EXPECT_EQ(theApp.m_iICState, 1);
}

TEST_F(CommunicationPageTest, SearchWithoutAnAnswerEndsAt299AndRestsOnDivisor1) {
    // No IC answers at any divisor, so the search has to run to its upper end.
    m_ic->setPresent(false);
    theApp.m_bSpiClockDivisorAuto = 1;
    // Starts just below the limit, so two rounds are enough to reach the end.
    theApp.m_wSpiClockDivisor = 298;
    m_world->plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, m_ic));
    m_pSelect = std::make_unique<CDeviceSelectDlg>();
    // No page is built in this test: the model is updated directly and gets the page class's
    // function for dropping the adapter.
    m_model.SetAdapterForgetter(&CConfigPageCommunicationDlg::ForgetAdapterEntries);
    std::vector<int> tried;
    for (int nTick = 0; nTick < 5 && !m_model.IsSearchDone(); ++nTick) {
        Scan();
        Detect();
        m_model.UpdateFromDocument();
        tried.push_back(m_ic->busDivisor());
        m_model.OnSearchTick();
    }
    // After 298 and 299 the range is used up. The search stops there and puts the setting back to
    // 1.
    EXPECT_EQ(tried, (std::vector<int>{298, 299}));
    EXPECT_EQ(theApp.m_wSpiClockDivisor, 1);
    // One more round with the detection state still 0: the adapter is opened at divisor 1, and the
    // update must not start the search over.
    Scan();
    Detect();
    m_model.UpdateFromDocument();
    EXPECT_FALSE(m_model.IsSearchRunning()) << "the search rests until the detection state changes";
    EXPECT_EQ(m_ic->busDivisor(), 1);
}

TEST_F(CommunicationPageTest, TheTwoTimersAreIndependent) {
    Open(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, m_ic), "NX01A");
    theApp.m_bSpiClockDivisorAuto = 1;
    m_model.UpdateFromDocument();
    ASSERT_TRUE(m_model.IsSearchRunning());
    // Started on the model directly, while the search is already running; neither may stop or
    // replace the other.
    m_model.StartOutputSwitch();
    EXPECT_TRUE(m_model.IsOutputArmed());
    EXPECT_TRUE(m_model.IsSearchRunning());
    // In place before the tick, since the end of the output switch shows a message.
    winport::ScriptedPrompter prompter({winport::IDOK});
    m_model.OnOutputTick();
    EXPECT_FALSE(m_model.IsOutputArmed());
    EXPECT_TRUE(m_model.IsSearchRunning()) << "the output switch's end leaves the search running";
}

TEST_F(CommunicationPageTest, OnlyACompleteChangedDivisorReopensTheAdapter) {
    Open(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, m_ic), "NX01A");
    theApp.m_iICState = 1;
    CConfigPageCommunicationDlg& page = Page();
    // 30 MHz / (2 + 1), from the divisor set in SetUp.
    EXPECT_EQ(page.ClockLabel()->text(), "= 10.00 MHz");
    CEditReplace& edit = *page.DivisorEdit();
    edit.setFocus();
    QTest::keyClicks(&edit, "9");
    // The resulting number depends on where the edit puts the 9, so the checks compare with the
    // edit's own value.
    EXPECT_NE(edit.GetValue(), 2u);
    EXPECT_EQ(theApp.m_wSpiClockDivisor, edit.GetValue()) << "the setting follows every keystroke";
    EXPECT_TRUE(g_Modell.IsChannelAOpen()) << "a keystroke never closes the adapter";

    // Return completes the entry. As the divisor now differs from the one the adapter was opened
    // with, the adapter is closed to be opened again at the new clock.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(g_Modell.m_iAdapterType, ADAPTER_TYPE_NONE);
    EXPECT_EQ(page.ClockLabel()->text(), "") << "no clock without an open adapter";

    // Opened again with that divisor, the same value committed again changes nothing.
    g_Modell.m_wClockDivisor = theApp.m_wSpiClockDivisor;
    ASSERT_EQ(OpenAdapter(), 0u);
    // The divisor equals the one in use, so this Return must not close the adapter a second time.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_TRUE(g_Modell.IsChannelAOpen());

    // A spin step is complete.
    const WORD wBefore = theApp.m_wSpiClockDivisor;
    // Unlike a keystroke, a click on the spin button gives a finished value, so it closes the
    // adapter at once.
    page.DivisorUp()->click();
    EXPECT_EQ(theApp.m_wSpiClockDivisor, wBefore + 1);
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
}

TEST_F(CommunicationPageTest, ClockLabelUsesTheBaseClockOfTheOpenChip) {
    // On this chip 6 MHz / (5 + 1) gives 1.00 MHz; the base clock of an H chip would show 5.00 MHz
    // for the same divisor.
    theApp.m_wSpiClockDivisor = 5;
    Open(sim::catalogue::portlet("NX04", FT_DEVICE_2232C, sim::catalogue::Maker::Hovik, m_ic), "NX04A");
    EXPECT_EQ(Page().ClockLabel()->text(), "= 1.00 MHz");
}

TEST_F(CommunicationPageTest, WaitAfterRd0KeepsTheOpenAdapter) {
    // A second adapter without an IC is listed as well, so the serial check below would notice if
    // changing the delay moved the selection.
    m_world->plug(sim::catalogue::portlet("NX00", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik));
    Open(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, m_ic), "NX01A");
    CConfigPageCommunicationDlg& page = Page();
    EXPECT_FALSE(page.WarningLabel()->isVisibleTo(&page));
    page.WaitEdit()->SetValue(1374, true);
    // 1374 ns fall just short of rounding up to 6 steps. Setting and model must both take the 5,
    // because the reads use the model's copy.
    EXPECT_EQ(theApp.m_bySpiWaitAfterRD0, 5);
    EXPECT_EQ(g_Modell.m_byReadDelay, 5);
    EXPECT_TRUE(page.WarningLabel()->isVisibleTo(&page));
    EXPECT_STREQ(g_Modell.Serial(), "NX01A");
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    page.WaitEdit()->SetValue(63750, true);
    // 63750 ns are 255 steps, the largest count a byte can hold.
    EXPECT_EQ(theApp.m_bySpiWaitAfterRD0, 255);
    EXPECT_FALSE(page.WarningLabel()->isVisibleTo(&page));
}

TEST_F(CommunicationPageTest, SecondGenerationAdapterPinsFollowTheOptionsAlsoAfterARescan) {
    const auto id = Open(sim::catalogue::portlet2("PV2", sim::catalogue::Maker::Hovik, m_ic), "PV2A");
    CConfigPageCommunicationDlg& page = Page();
    CConfigPortlet2Dlg& options = *page.PortletPage();
    ASSERT_TRUE(options.isVisibleTo(&page));
    EXPECT_EQ(HighPins(id), 0x04 | 0x08) << "3.3 V level, no supply (bit 3 always high)";
    EXPECT_TRUE(options.Radio3V3()->isChecked());

    options.Radio5V()->click();
    // The 5 V bit replaces the 3.3 V bit; both must not be driven together.
    EXPECT_EQ(HighPins(id), 0x02 | 0x08);
    EXPECT_EQ(theApp.m_bPortletv2_5V, 1);
    options.SupplyCheck()->click();
    // The supply bit 0x20 joins the 5 V bit 0x02.
    EXPECT_EQ(HighPins(id), 0x22 | 0x08);
    // The pins would look the same after a repeated write, so the number of writes is compared
    // instead.
    const uint64_t uWrites = m_world->writeCount(id, 0);
    options.Radio5V()->click();
    EXPECT_EQ(m_world->writeCount(id, 0), uWrites) << "the checked radio again changes nothing";
    options.Radio3V3()->click();
    // Changing the level keeps the supply bit: 0x22 becomes 0x24.
    EXPECT_EQ(HighPins(id), 0x24 | 0x08);
    EXPECT_EQ(theApp.m_bPortletv2_5V, 0);

    // A scan that lists another adapter after it leaves the model's type at that one's.
    m_world->plug(sim::catalogue::portlet("NX09", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik));
    RebuildList();
    // Each detection overwrites the model's adapter type, though the second-generation adapter is
    // still the open one.
    for (WORD i = 0; i < g_Modell.m_DevList.dwNumDevs; ++i) {
        DetectAdapterType(i);
    }
    // Changed without a click, so only the update can bring it to the pins.
    theApp.m_bPortletv2_5V = 1;
    page.UpdateFromDocument(&m_doc);
    // The update has to restore the type of the open adapter first; with the other type the pins
    // would not be set and the options page would be hidden.
    EXPECT_EQ(g_Modell.m_iAdapterType, ADAPTER_TYPE_PORTLET2);
    // The supply is still on from the click above, hence 0x22 and not 0x02.
    EXPECT_EQ(HighPins(id), 0x22 | 0x08) << "the settings applied at the update";
    EXPECT_TRUE(options.isVisibleTo(&page));
    EXPECT_TRUE(options.Radio5V()->isChecked());
}

TEST_F(CommunicationPageTest, OtherAdaptersGetNoPinsAndNoOptionsPage) {
    theApp.m_bPortletv2_5V = 1;
    theApp.m_bPortletv2_VOut = 1;
    const auto id =
        Open(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, m_ic), "NX01A");
    // Both options are on and the pins are even requested directly, yet an adapter of this type
    // keeps its high byte at bit 3 alone.
    g_Modell.m_pSpiChannelA->SetOutputPins(0x26);
    CConfigPageCommunicationDlg& page = Page();
    EXPECT_FALSE(page.PortletPage()->isVisibleTo(&page));
    EXPECT_EQ(HighPins(id), 0x08);
}

TEST_F(CommunicationPageTest, TheConfigurationWindowDrivesTheLogicBeforeThePageIsBuilt) {
    theApp.m_bPortletv2_VOut = 1;
    const auto id = Open(sim::catalogue::portlet2("PV2", sim::catalogue::Maker::Hovik, m_ic), "PV2A");
    CConfigDlg dlg;
    m_doc.AddDialog(&dlg);
    // The window is never shown; the document's hint alone must reach the communication logic.
    m_doc.UpdateAllDialogs(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
    EXPECT_EQ(dlg.Page(CConfigDlg::PAGE_COMMUNICATION), nullptr) << "the hidden window builds no page";
    // Supply on (0x20) and the 3.3 V level (0x04), since the 5 V option is off.
    EXPECT_EQ(HighPins(id), 0x24 | 0x08) << "the adapter's pins follow the settings from the first update";
    theApp.m_bSpiClockDivisorAuto = 1;
    // The automatic setting is read at an update, so it takes a second hint to start the search.
    m_doc.UpdateAllDialogs(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
    EXPECT_TRUE(dlg.Communication().IsSearchRunning()) << "no IC answers: the search runs";
    // The document is a member and outlives this local window, so the window must be taken off its
    // list before it is destroyed.
    m_doc.RemoveDialog(&dlg);
}

TEST_F(CommunicationPageTest, GermanEditionShowsGermanTexts) {
    winport::TranslationSet translations;
    // Installed before the page is built, so its controls get the German texts from the start.
    translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR));
    // The second-generation adapter is what brings up the options page whose texts are checked
    // below.
    const auto id = Open(sim::catalogue::portlet2("PV2", sim::catalogue::Maker::Hovik, m_ic), "PV2A");
    (void)id;
    theApp.m_iICState = 1;
    CConfigPageCommunicationDlg& page = Page();
    EXPECT_EQ(page.findChild<QGroupBox*>("m_grpSpi")->title(), "Schnittstelle SPI");
    EXPECT_EQ(page.AutomaticCheck()->text(), "Automatisch");
    EXPECT_EQ(page.OutputGroup()->title(), "Konfig. Ausgang Nerix");
    EXPECT_EQ(page.PortletPage()->SupplyCheck()->text(), "Spannungsversorgung über USB aktivieren");
    EXPECT_TRUE(page.PortletPage()->Radio5V()->toolTip().startsWith("SPI-Signale"));
}

} // namespace
