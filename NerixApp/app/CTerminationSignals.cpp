#include "CTerminationSignals.h"

#include "CEepromWriteLock.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <csignal>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket pair the handler writes to. It is made once per process and never closed: a signal
// that comes late, on another thread while an instance goes, writes to a descriptor that no other
// file can have taken over. Lock-free atomics are async-signal-safe to read.
struct SignalPipe {
    std::atomic<int> writeEnd{-1};
    std::atomic<int> readEnd{-1};
};
SignalPipe g_pipe;
static_assert(std::atomic<int>::is_always_lock_free);

// The read end, made on first use; -1 when no pair could be made.
int ReadEnd() {
    static std::once_flag made;
    std::call_once(made, [] {
        std::array<int, 2> fds{-1, -1};
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds.data()) == 0) {
            g_pipe.readEnd = fds[1];
            g_pipe.writeEnd = fds[0];
        }
    });
    return g_pipe.readEnd;
}

// Bytes of signals that came while no instance listened are no request to the next one.
void Drain(int fd) {
    std::array<char, 64> bytes{};
    while (::read(fd, bytes.data(), bytes.size()) > 0) {
    }
}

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
    const int fdRead = ReadEnd();
    if (fdRead < 0) {
        return;
    }
    Drain(fdRead);
    m_pEnding = new QTimer(this);
    m_pEnding->setInterval(kEndingTickMs);
    connect(m_pEnding, &QTimer::timeout, this, &CTerminationSignals::OnEndingTick);
    m_pNotifier = new QSocketNotifier(fdRead, QSocketNotifier::Read, this);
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
}

// Async-signal-safe: one write, errno kept.
void CTerminationSignals::OnSignal(int /*iSignal*/) {
    const int iSavedErrno = errno;
    const char cByte = 1;
    const int fd = g_pipe.writeEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t nWritten = ::write(fd, &cByte, 1);
    }
    errno = iSavedErrno;
}

void CTerminationSignals::OnReadable() {
    Drain(ReadEnd());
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
