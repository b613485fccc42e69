#include "CTerminationSignals.h"

#include "CEepromWriteLock.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written by the handler, read by the notifier; -1 while no instance listens.
std::array<int, 2> g_sockets{-1, -1};

constexpr std::array<int, 2> kSignals = {SIGTERM, SIGINT};

// How often the way out is looked at while nested loops unwind.
constexpr int kEndingTickMs = 20;
// Ticks after which a dialog that keeps itself open on Cancel (an export that stops first) is
// closed without its own cancel handling.
constexpr int kPatientTicks = 50;
// The application's own loop; a dialog's exec() or a menu's popup runs one more.
constexpr int kMainLoopLevel = 1;

} // namespace

CTerminationSignals::CTerminationSignals(QObject* pParent) : QObject(pParent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_sockets.data()) != 0) {
        g_sockets = {-1, -1};
        return;
    }
    m_pEnding = new QTimer(this);
    m_pEnding->setInterval(kEndingTickMs);
    connect(m_pEnding, &QTimer::timeout, this, &CTerminationSignals::OnEndingTick);
    m_pNotifier = new QSocketNotifier(g_sockets[1], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &CTerminationSignals::OnReadable);
    struct sigaction action {};
    action.sa_handler = &CTerminationSignals::OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int iSignal : kSignals) {
        ::sigaction(iSignal, &action, nullptr);
    }
}

CTerminationSignals::~CTerminationSignals() {
    for (const int iSignal : kSignals) {
        std::signal(iSignal, SIG_DFL);
    }
    CEepromWriteLock::SetProgramEnding(false);
    delete m_pNotifier;
    for (int& fd : g_sockets) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

// Async-signal-safe: one write, errno kept.
void CTerminationSignals::OnSignal(int /*iSignal*/) {
    const int iSavedErrno = errno;
    const char cByte = 1;
    if (g_sockets[0] >= 0) {
        [[maybe_unused]] const ssize_t nWritten = ::write(g_sockets[0], &cByte, 1);
    }
    errno = iSavedErrno;
}

void CTerminationSignals::OnReadable() {
    char cByte = 0;
    [[maybe_unused]] const ssize_t nRead = ::read(g_sockets[1], &cByte, 1);
    if (m_pEnding->isActive()) {
        return; // already on the way out
    }
    // Before any question is closed: a question answered by the closing must not start a write.
    CEepromWriteLock::SetProgramEnding(true);
    m_nEndingTicks = 0;
    m_pEnding->start();
    OnEndingTick();
}

void CTerminationSignals::OnEndingTick() {
    ++m_nEndingTicks;
    if (CloseNestedLoops() || QThread::currentThread()->loopLevel() > kMainLoopLevel) {
        return; // their callers go on once their loops have returned; look again then
    }
    m_pEnding->stop();
    emit terminationRequested();
}

bool CTerminationSignals::CloseNestedLoops() {
    bool bOpen = false;
    for (int i = 0; i < 16 && QApplication::activePopupWidget() != nullptr; ++i) {
        QApplication::activePopupWidget()->close();
        bOpen = true;
    }
    // A dialog that closes may take others with it.
    QList<QPointer<QDialog>> dialogs;
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        if (auto* pDialog = qobject_cast<QDialog*>(pWindow)) {
            dialogs.append(pDialog);
        }
    }
    for (const QPointer<QDialog>& pDialog : dialogs) {
        if (pDialog.isNull() || !pDialog->isVisible() ||
            (!pDialog->isModal() && pDialog->windowModality() == Qt::NonModal)) {
            continue;
        }
        bOpen = true;
        if (m_nEndingTicks <= kPatientTicks) {
            pDialog->reject();
        } else {
            pDialog->QDialog::done(QDialog::Rejected);
        }
    }
    return bOpen;
}
