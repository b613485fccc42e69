// The document's acquisition: the hidden message window with the measurement timer, the
// acquisition thread and the hand-over of the newest samples to the computation.
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CNerixStream.h"
#include "NerixAppTables.h"
#include "NerixHints.h"
#include "NerixMessages.h"
#include "platform/Clock.h"
#include "winport/MessageWindow.h"
#include "winport/Prompter.h"
#include "winport/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr unsigned kStringAppTitle = 57344;
constexpr unsigned kStringStreamInUse = 17041;
constexpr unsigned kStringStreamWriteFailed = 17042;

} // namespace

// The order matters. The acquisition thread posts to the hidden window and is joined while that
// window still exists. The timer belongs to the window, so it is stopped before reset() deletes
// it. The computation thread ends before the document's members, which it reads, are destroyed.
CNerixDoc::~CNerixDoc() {
    if (m_AcquisitionThread.joinable()) {
        m_evQuitAcquire.set();
        m_AcquisitionThread.join();
    }
    StopMeasureTimer();
    m_pCalc->StopThread();
    m_pDocWndTarget = nullptr;
    m_hDocWnd.reset();
}

// A second call finds the window and creates nothing. The handler turns the document's result of 0
// into true, meaning handled.
bool CNerixDoc::CreateDocWindow() {
    if (!m_hDocWnd) {
        m_hDocWnd = std::make_unique<winport::MessageWindow>(
            [this](unsigned uMessage, winport::WPARAM wParam, winport::LPARAM lParam) {
                return OnDocWindowMessage(uMessage, wParam, lParam) == 0;
            });
        m_hDocWnd->setObjectName(QStringLiteral("CNerixDOC-{22D24953-FCCD-4539-A822-DCD9CEC9FFE6}"));
        m_pMeasureTimer = new QTimer(m_hDocWnd.get()); // owned by the window
        QObject::connect(m_pMeasureTimer, &QTimer::timeout, m_hDocWnd.get(), [this] { OnMeasureTimer(); });
        // Published last, once the window and its timer are complete, because the acquisition
        // thread reads this pointer. Until then DocWindow() gives null and nothing is posted.
        m_pDocWndTarget = m_hDocWnd.get();
    }
    return true;
}

// Returns 0 for the messages the document handles; 1 for any other.
winport::LRESULT CNerixDoc::OnDocWindowMessage(unsigned uMessage, winport::WPARAM /*wParam*/,
                                               winport::LPARAM /*lParam*/) {
    if (uMessage == WM_USER_NEW_FPGA_VALUES_CALC) {
        UpdateAllDialogs(nullptr, HINT_NEW_VALUES, nullptr, 1);
        return 0;
    }
    if (uMessage == WM_USER_DEVICE_STATUS_CHANGED) {
        OnDeviceStatusChanged();
        return 0;
    }
    return 1;
}

int CNerixDoc::CurrentTimeBase() const {
    // Any scope mode other than 1 counts as mode 0, which keeps the index inside m_iTimeBase.
    const int iMode = m_iScopeMode == 1 ? 1 : 0;
    const int iTimeBase = m_iTimeBase[static_cast<size_t>(iMode)];
    const bool bListed = std::find(kTimeBaseSamplesPerDiv.begin(), kTimeBaseSamplesPerDiv.end(), iTimeBase) !=
                         kTimeBaseSamplesPerDiv.end();
    return bListed ? iTimeBase : DefaultTimeBase();
}

void CNerixDoc::OnMeasureTimer() {
    if (theApp.m_iICState == 0 || theApp.m_bMeasuring == 0 || theApp.m_bAcquisitionPaused != 0) {
        return;
    }
    // Only wakes the acquisition thread and does not wait for it. The read below takes what the
    // stream holds at this moment, so the samples of this tick may not be shown before the next
    // one.
    m_evAcquire.set();
    CNerixStream& stream = theApp.m_Stream;
    m_nStreamCount = stream.GetStoredSamples();
    m_nStreamPos = stream.GetSampleCount();
    BOOL bRead = 0;
    int nRead = 0;
    {
        std::lock_guard lock(m_pCalc->m_csCalc);
        CNerixCalc& calc = *m_pCalc;
        // One screen is ten divisions: 100 samples per division ask for 1000 samples. SetSize may
        // cap the number, so the code below uses m_nSize and not the product.
        calc.SetSize(10 * CurrentTimeBase());
        // Below the limit the sample count is what can be read; once the limit is reached, it is
        // the stored number. With a limit of 1000, 1000 stored, a count of 2500 and a screen of
        // 500, nAvailable is 1000 and nCount is 500.
        const int nAvailable = m_nStreamCount < theApp.m_iMaxSampleCount ? m_nStreamPos : m_nStreamCount;
        const int nCount = std::min(nAvailable, calc.m_nSize);
        if (nCount > 0) {
            bRead = stream.ReadLatest(std::span(calc.m_pSamples).first(static_cast<size_t>(nCount)), &nRead,
                                      m_nStreamPos);
        }
        // With nothing to read, or after a failed read, this becomes 0 while m_nCount keeps its
        // last value, so m_nCount counts only together with m_bReadOK.
        calc.m_bReadOK = bRead;
        if (bRead) {
            calc.m_nCount = nRead;
        }
    }
    if (bRead) {
        // Signalled after the lock is released, so the computation thread does not wake up just to
        // wait for it.
        m_pCalc->m_evData.set();
    }
}

// May be called before the window exists, when there is no timer object. The zero is what
// IsMeasureTimerRunning tests.
void CNerixDoc::StopMeasureTimer() {
    if (m_pMeasureTimer != nullptr) {
        m_pMeasureTimer->stop();
    }
    m_uMeasureTimer = 0;
}

void CNerixDoc::OnDeviceStatusChanged() {
    const CVelcor* pChannelA = g_Modell.m_pSpiChannelA;
    const bool bUsable =
        g_Modell.m_bOffline == 0 && pChannelA != nullptr && const_cast<CVelcor*>(pChannelA)->IsDeviceOpen();
    if (bUsable && theApp.m_bMeasuring != 0 && m_pMeasureTimer != nullptr) {
        // Each such message during a measurement opens the stream anew. Stopping first means the
        // timer stays off when OpenStream fails.
        StopMeasureTimer();
        if (OpenStream()) {
            // A QTimer with interval 0 fires whenever the event loop is idle, so the interval is
            // at least 1 ms.
            m_pMeasureTimer->start(std::max(1, static_cast<int>(theApp.m_iTimerMeasurement)));
            m_uMeasureTimer = kMeasureTimerId;
        } else {
            // Measuring without a stream would throw every sample away unseen.
            theApp.m_bMeasuring = 0;
            ReportStreamFailure();
        }
    } else {
        StopMeasureTimer();
    }
    // Sent after both branches, when m_bMeasuring and the timer have their final state.
    UpdateAllViewsEx(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
    UpdateAllDialogs(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
}

void CNerixDoc::ReportStreamFailure() {
    const QString strPath = QDir::toNativeSeparators(m_strStreamFailedPath);
    const QString strText =
        m_bStreamInUse
            ? winport::StringTable::load(kStringStreamInUse).arg(strPath)
            : QCoreApplication::translate(
                  "CNerixDoc", "The stream file %1 cannot be created.\nThe measurement is not started.")
                  .arg(strPath);
    if (theApp.IsDebugLogged(DEBUG_KIND_ERROR)) {
        // Both arguments go into one arg call, which replaces them in a single pass. With two
        // chained calls, a "%2" inside the path would be taken for a placeholder.
        theApp.PrintBlock1(std::time(nullptr), QStringLiteral("Error CNerixDoc::OpenStream -> %1: %2\r\n")
                                                   .arg(m_strStreamFailedPath, m_strStreamError));
    }
    std::fprintf(stderr, "NerixApp: cannot create the stream file %s: %s\n",
                 qPrintable(m_strStreamFailedPath), qPrintable(m_strStreamError));
    winport::Prompter::current().messageBox(strText, winport::StringTable::load(kStringAppTitle),
                                            winport::MB_OK | winport::MB_ICONERROR);
}

void CNerixDoc::OnStreamWriteFailed() {
    // The call was queued, so the measurement may have ended in the meantime; then there is
    // nothing left to stop or report.
    if (theApp.m_bMeasuring == 0) {
        return;
    }
    // Everything is stopped and the views are told before the message box, which waits for an
    // answer.
    theApp.m_bMeasuring = 0;
    StopMeasureTimer();
    const QString strPath = QString::fromStdString(theApp.m_Stream.GetPath());
    std::fprintf(stderr, "NerixApp: cannot write the stream file %s\n", qPrintable(strPath));
    UpdateAllViewsEx(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
    UpdateAllDialogs(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
    winport::Prompter::current().messageBox(
        winport::StringTable::load(kStringStreamWriteFailed).arg(QDir::toNativeSeparators(strPath)),
        winport::StringTable::load(kStringAppTitle), winport::MB_OK | winport::MB_ICONERROR);
}

bool CNerixDoc::OpenStream() {
    theApp.m_strStreamDirectory = CNerixApp::StreamFolder(theApp.m_strStreamDirectory);
    QString strPath = theApp.m_strStreamDirectory;
    if (!strPath.endsWith(QLatin1Char('/'))) {
        strPath += QLatin1Char('/');
    }
    strPath += QLatin1String(CNerixStream::kFileName);
    m_nStreamCount = 0;
    m_nStreamPos = 0;
    // Arms the report again: the first failed write of the new measurement may post one message.
    m_bStreamWriteFailed = false;
    // Cleared so that an error left by an earlier call is not taken for the reason of this
    // failure. The code after Open relies on errno still holding the failing call's error.
    errno = 0;
    if (theApp.m_Stream.Open(QFile::encodeName(strPath).constData(), theApp.m_iMaxSampleCount)) {
        return true;
    }
    // EWOULDBLOCK is what a non-blocking lock request gives when the file is locked elsewhere; it
    // selects the "in use" text in ReportStreamFailure.
    m_bStreamInUse = errno == EWOULDBLOCK;
    m_strStreamFailedPath = strPath;
    m_strStreamError = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

void CNerixDoc::AcquisitionThreadProc() {
    platform::Clock::tightenTimerSlack();
    // The result is tested by position in this array, 0 for quit and 1 for acquire, so the order
    // here and the two tests below belong together.
    winport::Event* const events[] = {&m_evQuitAcquire, &m_evAcquire};
    for (;;) {
        const uint32_t dwResult = winport::waitForAny(events, winport::INFINITE_WAIT);
        if (dwResult == winport::WAIT_OBJECT_0) {
            return;
        }
        if (dwResult == winport::WAIT_OBJECT_0 + 1) {
            AcquireSamples();
            // Set even when no sample was read, so a waiter learns that the tick is over, not that
            // data arrived.
            m_evAcquired.set();
        }
    }
}

void CNerixDoc::AcquireSamples() {
    std::array<_STRUCT_FPGAVALUES, kSamplesPerTick> buffer{};
    // At most ten samples per tick, fewer when the stream's limit is smaller: a limit of 4 gives
    // 4, and a negative one gives 0.
    const int n = std::clamp(static_cast<int>(theApp.m_iMaxSampleCount), 0, kSamplesPerTick);
    int nRead = 0;
    CVelcor* pChannelA = g_Modell.m_pSpiChannelA;
    if (g_Modell.m_bOffline == 0 && pChannelA != nullptr) {
        for (; nRead < n; ++nRead) {
            std::array<DWORD, g_byAcquisitionRegisters.size()> values{};
            const DWORD dwStatus = pChannelA->ReadListRegister(
                g_byAcquisitionRegisters.data(), values.data(), static_cast<unsigned>(values.size()),
                g_Modell.m_bySlaveAddress, g_Modell.m_byReadDelay);
            // A failed read ends the tick, but the samples before it are kept: if the fourth read
            // fails, nRead is 3 and three samples are written.
            if (dwStatus != 0) {
                break;
            }
            buffer[static_cast<size_t>(nRead)] = FpgaValuesFromRegisters(values);
        }
    }
    // The order of the conditions matters. The flag is touched only after a failed write, and
    // exchange returns its old value, so only the first failure gets past it until OpenStream
    // clears the flag.
    if (nRead > 0 && !theApp.m_Stream.Write(std::span(buffer).first(static_cast<size_t>(nRead)), nullptr) &&
        !m_bStreamWriteFailed.exchange(true)) {
        // Dropping samples in silence would leave a recording with holes nobody knows of.
        if (QObject* pTarget = DocWindow()) {
            // Queued because the timer and the message box belong to the user-interface thread.
            // This thread does not wait for the call, so the destructor can join it without a
            // deadlock.
            QMetaObject::invokeMethod(
                pTarget, [this] { OnStreamWriteFailed(); }, Qt::QueuedConnection);
        }
    }
}
