/*
 * Carries the SPI access settings kept in theApp over to the adapter held in g_Modell and runs two
 * timed sequences on it. Some setters pass their value on at once; the divisor, the output and the
 * automatic mode are just stored and take effect in a later step. Document updates arm the search
 * timer and refresh the output pins. A search tick moves the divisor and has ApplyClockDivisor
 * close the channels, so the new value counts once a scan has opened them again. The output switch
 * runs from StartOutputSwitch through a timer to OnOutputTick, which writes the code and reports
 * the outcome.
 */
#include "CCommunicationModel.h"

#include "CNerixApp.h"
#include "CNerixModell.h"
#include "NerixRegisterMap.h"
#include "winport/Prompter.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <QTimerEvent>

#include <array>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

constexpr unsigned kStringCaption = 237;
constexpr BYTE kSlaveAll = 0xFF;
constexpr BYTE kChannelBRegister = 0x00;

// The device-list entry of the adapter whose channel A the model opened, or -1. Under the
// adapter-list lock: a scan rebuilds the list.
int ConnectedEntry() {
    const _VELCOR_DEVLIST& list = g_Modell.m_DevList;
    const char* pszSerial = g_Modell.Serial();
    // An empty serial has to be ruled out here, since it would compare equal to a list entry whose
    // own serial is empty.
    if (list.pDevInfo == nullptr || pszSerial[0] == '\0') {
        return -1;
    }
    for (DWORD i = 0; i < list.dwNumDevs; ++i) {
        // The serial identifies the adapter because its index can change with a scan; the compare
        // is bounded by the entry's fixed-size array.
        if (std::strncmp(list.pDevInfo[i].SerialNumber, pszSerial, sizeof list.pDevInfo[i].SerialNumber) ==
            0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Text for the debug log only; a code that stands for no output, such as kNoOutput, gives an empty
// name.
const char* OutputName(BYTE byCode) {
    switch (byCode) {
    case CCommunicationRules::CHB_OUT_ABZ:
        return "Ausgang auf ABZ gesetzt";
    case CCommunicationRules::CHB_OUT_SSI:
        return "Ausgang auf SSI gesetzt";
    case CCommunicationRules::CHB_OUT_SPI:
        return "Ausgang auf SPI gesetzt";
    default:
        return "";
    }
}

} // namespace

CCommunicationModel::CCommunicationModel(QObject* pParent) : QObject(pParent) {}

CCommunicationModel::~CCommunicationModel() = default;

bool CCommunicationModel::IsConnected() {
    return g_Modell.m_bOffline == 0 && g_Modell.IsChannelAOpen();
}

int CCommunicationModel::ConnectedAdapterType() {
    if (!IsConnected()) {
        return g_Modell.m_iAdapterType;
    }
    // Lookup and detection share one lock, because the index found is good only until the next
    // scan rebuilds the list. With no matching entry the detection is skipped and the type stored
    // last is returned.
    const std::lock_guard lock(theApp.m_csAdapter);
    const int iEntry = ConnectedEntry();
    if (iEntry >= 0) {
        DetectAdapterType(static_cast<WORD>(iEntry));
    }
    return g_Modell.m_iAdapterType;
}

ULONG CCommunicationModel::ConnectedChipType() {
    const std::lock_guard lock(theApp.m_csAdapter);
    const int iEntry = ConnectedEntry();
    return iEntry >= 0 ? g_Modell.m_DevList.pDevInfo[iEntry].Type : 0;
}

QString CCommunicationModel::ClockLabel(QChar cDecimal) {
    if (!IsConnected()) {
        return {};
    }
    // An adapter without a list entry has chip type 0 here, so its clock is worked out on the 60
    // MHz base.
    return CCommunicationRules::ClockText(theApp.m_wSpiClockDivisor, ConnectedChipType(), cDecimal);
}

CCommunicationRules::SOutputLayout CCommunicationModel::OutputLayout() {
    // Fetched once and first, because the call may detect the type anew and both board tests below
    // must judge the same result. They ask for different adapter types, so at most one of them
    // holds.
    const int iType = ConnectedAdapterType();
    const bool bOnline = g_Modell.m_bOffline == 0;
    const CVelcor* pChannelB = g_Modell.m_pSpiChannelB;
    const bool bCalvoBoard = IsConnected() && pChannelB != nullptr && pChannelB->m_ftHandle != nullptr &&
                             iType == ADAPTER_TYPE_CALVO;
    const bool bNerixBoard =
        bOnline && (iType == ADAPTER_TYPE_DUAL || iType == ADAPTER_TYPE_PORTLET2) && theApp.m_iICState != 0;
    return CCommunicationRules::OutputLayout(bCalvoBoard, bNerixBoard);
}

void CCommunicationModel::UpdateFromDocument() {
    // With another interface selected the search stops and the pins stay as they are; an output
    // switch already armed still runs to its end.
    if (theApp.m_iInterface != 0) {
        m_searchTimer.stop();
        return;
    }
    UpdateSearchTimer();
    ApplyAdapterPins();
}

void CCommunicationModel::UpdateSearchTimer() {
    if (theApp.m_bSpiClockDivisorAuto == 0) {
        m_searchTimer.stop();
        return;
    }
    if (!IsConnected()) {
        // Losing the connection also forgets a finished search, so an adapter opened later is
        // searched again.
        m_bSearchDone = false;
        m_searchTimer.stop();
        return;
    }
    if (theApp.m_iICState != m_iLastICState) {
        m_iLastICState = theApp.m_iICState;
        m_bSearchDone = false;
    }
    // A running timer is left alone: starting it again on every document update would push the
    // tick back by the full period each time, and frequent updates could keep it from ever firing.
    if (!m_bSearchDone && !m_searchTimer.isActive()) {
        m_searchTimer.start(kSearchPeriodMs, this);
    }
}

// The level and supply pins only on the second-generation adapter; every other adapter gets 0.
void CCommunicationModel::ApplyAdapterPins() {
    CVelcor* pChannelA = g_Modell.m_pSpiChannelA;
    if (pChannelA == nullptr) {
        return;
    }
    if (ConnectedAdapterType() != ADAPTER_TYPE_PORTLET2) {
        pChannelA->SetOutputPins(0);
        return;
    }
    // Level first, then supply: both steps start from the pins the channel reports and change only
    // their own bits.
    pChannelA->SetOutputPins(
        CCommunicationRules::LevelPins(pChannelA->GetOutputPins(), theApp.m_bPortletv2_5V != 0));
    pChannelA->SetOutputPins(
        CCommunicationRules::SupplyPins(pChannelA->GetOutputPins(), theApp.m_bPortletv2_VOut != 0));
}

// Does not start or stop the timer itself; that is left to the next UpdateFromDocument, so a
// caller has to let one follow.
void CCommunicationModel::SetAutomatic(bool bAutomatic) {
    theApp.m_bSpiClockDivisorAuto = bAutomatic ? 1 : 0;
    if (bAutomatic) {
        m_bSearchDone = false;
    }
}

void CCommunicationModel::SetClockDivisor(WORD wDivisor) {
    // A step of 0 serves as a plain clamp: 0 is stored as 1 and 500 as 299.
    theApp.m_wSpiClockDivisor = CCommunicationRules::StepDivisor(wDivisor, 0);
}

bool CCommunicationModel::ApplyClockDivisor() {
    // Compares the setting with the divisor the open adapter was given, so applying the same value
    // twice does not close the channels a second time.
    if (!IsConnected() || theApp.m_wSpiClockDivisor == g_Modell.m_wClockDivisor) {
        return false;
    }
    const std::lock_guard lock(theApp.m_csAdapter);
    // Both channels go together, under the lock that keeps a scan from working on the list
    // meanwhile. The channel objects stay; only their devices are closed.
    for (CVelcor* pChannel : {g_Modell.m_pSpiChannelA, g_Modell.m_pSpiChannelB}) {
        if (pChannel != nullptr && pChannel->m_ftHandle != nullptr) {
            pChannel->CloseDevice();
        }
    }
    // The stored type belonged to the adapter just closed. The callback below still runs with the
    // adapter-list lock held, which whoever installs it must bear in mind.
    g_Modell.m_iAdapterType = ADAPTER_TYPE_NONE;
    if (m_forgetAdapters) {
        m_forgetAdapters();
    }
    return true;
}

// SETHWA to every IC on the bus; its result is not judged (the next access shows it).
void CCommunicationModel::SendSetHwa() {
    // Channel A must exist: there is no null check here, and the three callers ask IsConnected
    // first.
    g_Modell.m_pSpiChannelA->WriteRegister8(REG_CMD, CMD_SETHWA, kSlaveAll);
}

void CCommunicationModel::SetMultiSlave(bool bOn) {
    theApp.m_bSpiMultiSlave = bOn ? 1 : 0;
    if (bOn) {
        if (IsConnected()) {
            // SETHWA goes out before the model takes over the broadcast flag and the address; the
            // two other setters keep the same order.
            SendSetHwa();
            g_Modell.m_bBroadcast = theApp.m_bSpiBroadcast;
            g_Modell.m_bySlaveAddress = theApp.m_bySpiHWA;
        }
        return;
    }
    // Needs no open channel, unlike switching on: the model's address is cleared whenever the
    // program is not offline. The settings are cleared in either case, so switching on again
    // starts at address 0 without broadcast.
    if (g_Modell.m_bOffline == 0) {
        g_Modell.m_bySlaveAddress = 0;
        g_Modell.m_bBroadcast = 0;
    }
    theApp.m_bySpiHWA = 0;
    theApp.m_bSpiBroadcast = 0;
}

void CCommunicationModel::SetHardwareAddress(int iAddress) {
    // A negative address leaves both the setting and the adapter unchanged.
    if (iAddress < 0) {
        return;
    }
    theApp.m_bySpiHWA = static_cast<BYTE>(iAddress);
    if (IsConnected()) {
        SendSetHwa();
        g_Modell.m_bySlaveAddress = theApp.m_bySpiHWA;
        g_Modell.m_bBroadcast = theApp.m_bSpiBroadcast;
    }
}

void CCommunicationModel::SetBroadcast(bool bOn) {
    theApp.m_bSpiBroadcast = bOn ? 1 : 0;
    if (IsConnected()) {
        SendSetHwa();
        g_Modell.m_bySlaveAddress = theApp.m_bySpiHWA;
        g_Modell.m_bBroadcast = theApp.m_bSpiBroadcast;
    }
}

// The open adapter keeps its channels and its serial; only its read delay changes.
void CCommunicationModel::SetWaitAfterRD0(unsigned uNs) {
    const BYTE byCount = CCommunicationRules::WaitCountOf(uNs);
    // The setting holds the count, not the time: 1500 ns is stored as 6.
    theApp.m_bySpiWaitAfterRD0 = byCount;
    if (IsConnected()) {
        const std::lock_guard lock(theApp.m_csAdapter);
        g_Modell.m_byReadDelay = byCount;
    }
}

void CCommunicationModel::SetOutput(int iOutput) {
    theApp.m_iHWOutput = iOutput;
}

void CCommunicationModel::StartOutputSwitch() {
    // Pressing "Set" again within the delay starts the full second anew, so two presses lead to
    // one switch. The timer also runs without a channel B; the tick then reports the outcome.
    m_outputTimer.stop();
    if (g_Modell.m_pSpiChannelB != nullptr) {
        g_Modell.m_pSpiChannelB->ToggleChipSelect(0);
    }
    m_outputTimer.start(kOutputDelayMs, this);
}

void CCommunicationModel::OnOutputTick() {
    // The timer repeats until stopped, and the message box shown further down can keep events
    // running, so it must be stopped before anything else or the switch could be sent again.
    m_outputTimer.stop();
    // Setting and board are read now, not when "Set" was pressed, so a change made during the
    // delay counts. OUTPUT_SSI on a board that shows the group gives 0x51.
    const BYTE byCode = CCommunicationRules::OutputCode(theApp.m_iHWOutput, OutputLayout());
    const DWORD dwStatus = WriteOutputChannelB(kChannelBRegister, byCode, 1, 1);
    ReportOutput(byCode, dwStatus);
    Changed();
}

void CCommunicationModel::ReportOutput(BYTE byCode, DWORD dwStatus) {
    // Taken before the EEPROM read and the message box, so the error log gets the time of the
    // switch and not the moment the user closed the box.
    const std::time_t tStart = std::time(nullptr);
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
        theApp.PrintOut1("%s [Adresse: 0x00 / Daten: %x]\r\n", OutputName(byCode), unsigned{byCode});
    }
    std::array<WORD, 1> production{};
    const DWORD dwWord4Status = ReadEEPWords(EEP_WORD_PRODUCTION, production);
    const auto message = CCommunicationRules::OutputMessage(dwStatus, dwWord4Status, production[0]);
    // None stands for a failed switch or an unread production word; both fall through to the error
    // box below.
    if (message != CCommunicationRules::EOutputMessage::None) {
        const unsigned nText = message == CCommunicationRules::EOutputMessage::OkReset
                                   ? CCommunicationRules::IDS_OUTPUT_OK_RESET
                                   : CCommunicationRules::IDS_OUTPUT_OK;
        winport::Prompter::current().messageBox(winport::StringTable::load(nText),
                                                winport::StringTable::load(kStringCaption),
                                                winport::MB_OK | winport::MB_ICONINFORMATION);
        return;
    }
    winport::Prompter::current().messageBox(winport::StringTable::load(CCommunicationRules::IDS_OUTPUT_ERROR),
                                            winport::StringTable::load(kStringCaption),
                                            winport::MB_OK | winport::MB_ICONERROR);
    if (theApp.IsDebugLogged(DEBUG_KIND_ERROR)) {
        // The switch's own status comes first; the EEPROM status is logged only when the switch
        // itself returned 0.
        const DWORD dwShown = dwStatus != 0 ? dwStatus : dwWord4Status;
        theApp.PrintBlock1(tStart, QStringLiteral("Error Ausgang: ") +
                                       winport::StringTable::load(CCommunicationRules::IDS_OUTPUT_ERROR) +
                                       QStringLiteral("\r\ndwStatus: %1 [soll null sein]\r\n").arg(dwShown));
    }
}

void CCommunicationModel::SetPortlet5V(bool b5V) {
    if (b5V == (theApp.m_bPortletv2_5V != 0)) {
        return;
    }
    theApp.m_bPortletv2_5V = b5V ? 1 : 0;
    // Without a channel A the setting is kept and ApplyAdapterPins sets the pins on a later
    // document update.
    if (CVelcor* pChannelA = g_Modell.m_pSpiChannelA) {
        pChannelA->SetOutputPins(CCommunicationRules::LevelPins(pChannelA->GetOutputPins(), b5V));
    }
}

void CCommunicationModel::SetPortletVOut(bool bVOut) {
    if (bVOut == (theApp.m_bPortletv2_VOut != 0)) {
        return;
    }
    theApp.m_bPortletv2_VOut = bVOut ? 1 : 0;
    if (CVelcor* pChannelA = g_Modell.m_pSpiChannelA) {
        pChannelA->SetOutputPins(CCommunicationRules::SupplyPins(pChannelA->GetOutputPins(), bVOut));
    }
}

// Divisors are tried upward, one per tick, until an IC answers; after 299 the divisor goes back to
// 1 and the search rests until the detection state changes, channel A closes or "Automatic" is
// switched on again.
void CCommunicationModel::OnSearchTick() {
    if (theApp.m_iICState != 0) {
        m_bSearchDone = true;
        m_searchTimer.stop();
        return;
    }
    // The test comes before the step, so 299 gets a full period of its own: 298 becomes 299 on one
    // tick, and the next tick returns to 1 and ends the search.
    if (theApp.m_wSpiClockDivisor >= CCommunicationRules::kMaxDivisor) {
        SetClockDivisor(CCommunicationRules::kMinDivisor);
        m_bSearchDone = true;
        m_searchTimer.stop();
    } else {
        SetClockDivisor(static_cast<WORD>(theApp.m_wSpiClockDivisor + 1));
    }
    // Also runs after the return to 1, so that the adapter does not stay on the last divisor
    // tried.
    ApplyClockDivisor();
    Changed();
}

void CCommunicationModel::Changed() {
    if (m_changed) {
        m_changed();
    }
}

void CCommunicationModel::timerEvent(QTimerEvent* pEvent) {
    // An inactive QBasicTimer has id 0, which no running timer uses, so a stopped timer cannot
    // match an event.
    if (pEvent->timerId() == m_searchTimer.timerId()) {
        OnSearchTick();
    } else if (pEvent->timerId() == m_outputTimer.timerId()) {
        OnOutputTick();
    } else {
        QObject::timerEvent(pEvent);
    }
}
