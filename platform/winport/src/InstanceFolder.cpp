#include "winport/InstanceFolder.h"

#include <QDir>
#include <QFile>

#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winport {

namespace {

// The random part of a folder's name.
constexpr std::size_t kRandomLength = 6;

struct DirCloser {
    void operator()(DIR* pDir) const { ::closedir(pDir); }
};

// Laid in a folder once its owner holds the folder's lock. A folder without it may be one whose
// owner has not taken the lock yet, or no folder of ours at all: it is never taken away.
const char kLockedMark[] = "locked";

bool IsPrivateFolderOfOurs(const struct stat& info) {
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// The folder's descriptor, opened without following a link, when it is a private folder of this
// user's that carries the mark; else -1.
int OpenMarkedFolder(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat named {};
    if (::lstat(encoded.constData(), &named) != 0 || !IsPrivateFolderOfOurs(named)) {
        return -1;
    }
    const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat opened {};
    struct stat mark {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino ||
        ::fstatat(fd, kLockedMark, &mark, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(mark.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// The folders that others left go after this one is locked, so it is never taken for one of
// theirs, and beside the process's start: the temporary location may hold many thousands of
// entries to look through.
InstanceFolder::InstanceFolder(const QString& location, const QString& name)
    : m_dir(QDir(location).filePath(name + QStringLiteral("-XXXXXX"))) {
    if (m_dir.isValid()) {
        lock();
    }
    m_sweeper = std::jthread([location, name] { removeLeftOver(location, name); });
}

// The mark goes in only once the lock is held: a folder without it is never taken away.
void InstanceFolder::lock() {
    m_fd =
        ::open(QFile::encodeName(m_dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    const int markFd =
        ::openat(m_fd, kLockedMark, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (markFd >= 0) {
        ::close(markFd);
    }
}

// The folder goes while the lock is still held, so no other process takes it meanwhile.
InstanceFolder::~InstanceFolder() {
    if (m_sweeper.joinable()) {
        m_sweeper.join();
    }
    m_dir.remove();
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

int InstanceFolder::removeLeftOver(const QString& location, const QString& name) {
    const std::unique_ptr<DIR, DirCloser> pDir(::opendir(QFile::encodeName(location).constData()));
    if (!pDir) {
        return 0;
    }
    const QByteArray prefix = QFile::encodeName(name + QLatin1Char('-'));
    const QDir folder(location);
    int nRemoved = 0;
    while (const dirent* pEntry = ::readdir(pDir.get())) {
        const std::string_view entry(pEntry->d_name);
        if (entry.size() != static_cast<std::size_t>(prefix.size()) + kRandomLength ||
            !entry.starts_with(
                std::string_view(prefix.constData(), static_cast<std::size_t>(prefix.size())))) {
            continue;
        }
        const QString path = folder.filePath(QFile::decodeName(pEntry->d_name));
        const int fd = OpenMarkedFolder(path);
        if (fd < 0) {
            continue;
        }
        // Free: its owner has ended. Held here, the lock keeps another process that looks at the
        // same time from taking the folder as well.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && QDir(path).removeRecursively()) {
            ++nRemoved;
        }
        ::close(fd);
    }
    return nRemoved;
}

} // namespace winport
