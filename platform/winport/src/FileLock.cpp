#include "winport/FileLock.h"

#include "platform/Clock.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace winport {

namespace {

// How often a lock held by another process is tried again.
constexpr uint32_t kRetryMs = 10;

// O_NONBLOCK: a FIFO at the path does not hold up the open; it is refused right after it.
int OpenLockFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

FileLock::FileLock(const QString& path, uint32_t waitMs) {
    const int fd = OpenLockFile(path);
    if (fd < 0) {
        return;
    }
    const uint64_t deadlineUs = platform::Clock::nowUs() + uint64_t{waitMs} * 1000;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || platform::Clock::nowUs() >= deadlineUs) {
            ::close(fd);
            return;
        }
        platform::Clock::sleepMs(kRetryMs);
    }
    m_fd = fd;
}

FileLock::~FileLock() {
    if (m_fd >= 0) {
        ::close(m_fd); // gives the lock back
    }
}

} // namespace winport
