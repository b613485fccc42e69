/*
 * Polls the hardware with two Qt timers, both passed on to OnTimer under fixed ids. OnUpdate
 * starts the scan timer when the global g_bStartScanTimer asks for it, and starts or stops the
 * detection timer on a device-status hint. A detection tick compares the IC's identity with the
 * state kept in theApp and, on a difference, stores the new state and then sends that same hint to
 * the document's views and dialogs. The store has to come before the hint: OnUpdate reads
 * m_iICState to decide whether a running measurement must stop.
 */
#include "CNerixView.h"

#include "CDocumentEx.h"
#include "CMessageTargets.h"
#include "CNerixApp.h"
#include "CNerixDialogBar.h"
#include "CNerixModell.h"
#include "CSingleDocTemplateEx.h"
#include "NerixHints.h"
#include "NerixMessages.h"
#include "winport/StringTable.h"

#include <QTimerEvent>

#include <ctime>

int g_bStartScanTimer = 1;
int g_nIndicatorStep = 0;

namespace {

constexpr BYTE kRegisterStat = 0x08;
constexpr BYTE kRegisterCmd = 0x50;
constexpr BYTE kCmdSetHwa = 0x20;
// The top four bits name the chip and the next four its revision: 0x43000000 masks to 0x40000000,
// so the IC is present, with revision 3.
constexpr DWORD kChipIdMask = 0xF0000000u;
constexpr DWORD kChipIdNerix = 0x40000000u;
constexpr unsigned kStringUnknown = 204;
const QString kDashes = QString(58, QLatin1Char('-'));

// The online test comes first, since m_pSpiChannelA is followed only while the model is online.
bool IsChannelAUsable() {
    return g_Modell.IsOnline() && g_Modell.m_pSpiChannelA->m_ftHandle != nullptr;
}

// The activity icon for each step of the cycle: 1, 2, 3, 2 on even steps, nothing on odd ones.
int IndicatorForStep(int iStep) {
    switch (iStep) {
    case 0:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 6:
        return 2;
    default:
        return -1;
    }
}

// Revision 0 gives variant 0, revisions 1 and 2 give 1, and 3 or higher gives 2.
int VariantOfRevision(DWORD dwRevision) {
    if (dwRevision >= 3) {
        return 2;
    }
    return dwRevision >= 1 ? 1 : 0;
}

} // namespace

CNerixView::CNerixView(CNerixDialogBar* pDialogBar, QWidget* pParent)
    : QWidget(pParent), m_pDialogBar(pDialogBar) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    setCursor(Qt::ArrowCursor);
}

CNerixView::~CNerixView() {
    OnDestroy();
}

void CNerixView::OnInitialUpdate() {
    // This hint can start the scan timer, but OnUpdate returns before it touches the detection
    // timer.
    OnUpdate(nullptr, HINT_DOCUMENT_CHANGED, nullptr);
    if (m_pDialogBar != nullptr) {
        m_pDialogBar->UpdateControls();
    }
}

void CNerixView::RestartScanTimer() {
    // An old timer left alive would go on firing under an id that timerEvent no longer knows.
    if (m_nTimerScan != 0) {
        killTimer(static_cast<int>(m_nTimerScan));
    }
    m_nTimerScan = static_cast<unsigned>(startTimer(kScanPeriodMs));
}

void CNerixView::StopDetectTimer() {
    if (m_nTimerDetect != 0) {
        killTimer(static_cast<int>(m_nTimerDetect));
        m_nTimerDetect = 0;
    }
}

void CNerixView::OnUpdate(CView* /*pSender*/, winport::LPARAM lHint, CObject* /*pHint*/) {
    if (g_bStartScanTimer != 0) {
        g_bStartScanTimer = 0;
        RestartScanTimer();
    }
    const bool bUsable = IsChannelAUsable();
    // m_bMeasuring is checked because the handler serves both start and stop: here it may only
    // stop.
    if (lHint == HINT_DEVICE_STATUS && theApp.m_bMeasuring && (!bUsable || theApp.m_iICState == 0) &&
        m_pDialogBar != nullptr) {
        m_pDialogBar->OnBnClickedStartStop();
    }
    if (m_pDialogBar != nullptr) {
        m_pDialogBar->UpdateControls();
    }
    if (lHint != HINT_DEVICE_STATUS) {
        return;
    }
    if (bUsable) {
        // Setting it again starts its period anew.
        StopDetectTimer();
        m_nTimerDetect = static_cast<unsigned>(startTimer(kDetectPeriodMs));
    } else {
        StopDetectTimer();
        // With the identity at 0, a chip found after reopening differs from it and is broadcast.
        theApp.m_dwIdStat = 0;
    }
}

void CNerixView::timerEvent(QTimerEvent* pEvent) {
    const auto nId = static_cast<unsigned>(pEvent->timerId());
    if (nId != 0 && nId == m_nTimerScan) {
        OnTimer(IDT_TIMER1);
    } else if (nId != 0 && nId == m_nTimerDetect) {
        OnTimer(IDT_TIMER2);
    } else {
        QWidget::timerEvent(pEvent);
    }
}

void CNerixView::OnTimer(unsigned nIDEvent) {
    if (nIDEvent == IDT_TIMER1) {
        if (!theApp.m_bMeasuring && m_scanHandler) {
            m_scanHandler("Device-Scan");
        }
        return;
    }
    if (nIDEvent != IDT_TIMER2) {
        return;
    }
    // The icon steps before the recording check, so it keeps blinking while a calibration holds
    // the detection back.
    StepIndicator();
    if (m_bCalibrationRecording) {
        return;
    }
    const DWORD dwValue = ReadIdentity();
    const bool bPresent = (dwValue & kChipIdMask) == kChipIdNerix;
    if (bPresent && m_bIRateBaseRead == 0) {
        theApp.ReadIRateBase();
        m_bIRateBaseRead = 1;
    }
    const int iVariant = VariantOfRevision((dwValue >> 24) & 0xFu);
    LogIdentity(dwValue);
    const bool bChanged = bPresent != (theApp.m_iICState != 0);
    if (bChanged) {
        OnDetectionChanged(bPresent, iVariant);
    }
    // A presence change is sent even with an equal value: after OnUpdate has zeroed m_dwIdStat, a
    // read of 0 still has to report the IC as gone.
    if (dwValue != theApp.m_dwIdStat || bChanged) {
        BroadcastDeviceStatus(dwValue);
    }
}

void CNerixView::StepIndicator() {
    const int iIcon = IndicatorForStep(g_nIndicatorStep);
    if (iIcon >= 0) {
        CMessageTargets::Post(WM_USER_SHOW_INDICATOR, static_cast<winport::WPARAM>(iIcon), 0);
    }
    // Eight steps of 500 ms make a cycle of four seconds.
    g_nIndicatorStep = g_nIndicatorStep >= 7 ? 0 : g_nIndicatorStep + 1;
}

// One register read; a failed read leaves 0, which counts as no IC.
DWORD CNerixView::ReadIdentity() {
    DWORD dwValue = 0;
    if (g_Modell.IsOnline()) {
        DWORD dwRead = 0;
        // 0 means success; dwRead is kept apart so that whatever a failed read left there is not
        // used.
        if (g_Modell.m_pSpiChannelA->ReadRegister32(kRegisterStat, &dwRead, g_Modell.ReadSlave(),
                                                    g_Modell.m_byReadDelay) == 0) {
            dwValue = dwRead;
        }
    }
    return dwValue;
}

void CNerixView::LogIdentity(DWORD dwValue) const {
    if (!theApp.IsDebugLogged(DEBUG_KIND_NOTE, DEBUG_KIND_MEASURE)) {
        return;
    }
    WORD wSerial = 0;
    ReadEEPWords(0x04, std::span<WORD>(&wSerial, 1));
    const QString strText =
        QStringLiteral("Device-ID [1]: %1\r\nDevice-Rev: %2\r\nDevice-SN (EEP 0x04): %3\r\n")
            .arg(dwValue >> 28)
            .arg((dwValue >> 24) & 0xFu)
            .arg(wSerial);
    theApp.PrintBlock2(std::time(nullptr), strText);
}

void CNerixView::OnDetectionChanged(bool bPresent, int iVariant) {
    theApp.m_iICState = bPresent ? 1 : 0;
    const QString strIc = bPresent ? QStringLiteral("Pendro") : winport::StringTable::load(kStringUnknown);
    const QString strStatus = QStringLiteral("USB: %1  IC: %2")
                                  .arg(QString::fromLatin1(theApp.m_SelectedDevice.Description), strIc);
    // The message carries a bare pointer into status, valid until this function returns, so it is
    // sent and not posted.
    const QByteArray status = strStatus.toUtf8();
    CMessageTargets::Send(WM_USER_SHOW_STATUS, reinterpret_cast<winport::WPARAM>(status.constData()), 0);
    if (theApp.m_bSpiMultiSlave && g_Modell.IsOnline()) {
        g_Modell.m_pSpiChannelA->WriteRegister8(kRegisterCmd, kCmdSetHwa, 0xFF);
        g_Modell.m_bySlaveAddress = theApp.m_bySpiHWA;
        g_Modell.m_bBroadcast = theApp.m_bSpiBroadcast;
    }
    theApp.m_iICVariant = iVariant;
}

void CNerixView::BroadcastDeviceStatus(DWORD dwValue) {
    // Stored first, so the receivers of the hint find the new value; OnUpdate may set it back to 0
    // if the channel has closed.
    theApp.m_dwIdStat = dwValue;
    // The document is looked up at each use: it goes with the application, possibly before the view.
    const CSingleDocTemplateEx* pTemplate = theApp.GetDocTemplate();
    if (CDocumentEx* pDoc = pTemplate != nullptr ? pTemplate->GetDocument() : nullptr) {
        pDoc->UpdateAllViewsEx(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
        pDoc->UpdateAllDialogs(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
    }
    const QString strLog = QStringLiteral("\r\n") + kDashes + QStringLiteral("\r\nTime (ESOFF): ") +
                           CNerixApp::AscTimeUtc(std::time(nullptr)) + QStringLiteral("\r\n") +
                           QString::number((dwValue >> 8) & 1u);
    theApp.PrintOut2("%s", qPrintable(strLog));
}

void CNerixView::OnDestroy() {
    if (m_nTimerScan != 0) {
        killTimer(static_cast<int>(m_nTimerScan));
        m_nTimerScan = 0;
    }
    StopDetectTimer();
}
