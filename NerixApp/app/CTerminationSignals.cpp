#include "CTerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written by the handler, read by the notifier; -1 while no instance listens.
std::array<int, 2> g_sockets{-1, -1};

constexpr std::array<int, 2> kSignals = {SIGTERM, SIGINT};

} // namespace

CTerminationSignals::CTerminationSignals(QObject* pParent) : QObject(pParent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_sockets.data()) != 0) {
        g_sockets = {-1, -1};
        return;
    }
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
    emit terminationRequested();
}
