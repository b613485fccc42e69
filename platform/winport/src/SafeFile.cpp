#include "winport/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace winport {

namespace {

void setReason(QString* reason, const QString& text) {
    if (reason != nullptr) {
        *reason = text;
    }
}

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

// Only a regular file is replaced: renaming over a device node or FIFO (which a privileged user's
// folder rights would allow) would destroy it instead of writing to it.
bool SafeFile::openForChunks(QSaveFile& file) {
    const QFileInfo target(file.fileName());
    if (target.exists() && !target.isFile()) {
        return false;
    }
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// QSaveFile::commit() renames the temporary file even when its final flush failed, so the error
// state is checked first and a failed file is dropped instead.
bool SafeFile::commit(QSaveFile& file, QString* reason) {
    if (!file.isOpen()) {
        setReason(reason, file.errorString());
        return false;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        setReason(reason, file.errorString());
        file.cancelWriting();
        file.commit(); // with writing cancelled this only removes the temporary file
        return false;
    }
    if (!file.commit()) {
        setReason(reason, file.errorString());
        return false;
    }
    return true;
}

bool SafeFile::writeAtomically(const QString& path, QByteArrayView bytes, QString* reason) {
    QSaveFile file(path);
    if (!openForChunks(file)) {
        setReason(reason, file.isOpen() ? file.errorString() : QStringLiteral("cannot create"));
        return false;
    }
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        setReason(reason, file.errorString());
        file.cancelWriting();
        file.commit();
        return false;
    }
    return commit(file, reason);
}

// The type is checked before the open and again on the open descriptor: a FIFO swapped in between
// is still refused, and O_NONBLOCK keeps that open from waiting for a writer.
bool SafeFile::openRegular(QFile& file, const QString& path, QString* reason) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0) {
        setReason(reason, errnoText());
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        setReason(reason, QStringLiteral("not a regular file"));
        return false;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        setReason(reason, errnoText());
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        setReason(reason, QStringLiteral("not a regular file"));
        ::close(fd);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        setReason(reason, file.errorString());
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<QByteArray> SafeFile::readRegular(const QString& path, qint64 maxBytes, QString* reason) {
    QFile file;
    if (!openRegular(file, path, reason)) {
        return std::nullopt;
    }
    if (file.size() > maxBytes) {
        setReason(reason, QStringLiteral("larger than %1 bytes").arg(maxBytes));
        return std::nullopt;
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes || file.error() != QFileDevice::NoError) {
        setReason(reason, bytes.size() > maxBytes ? QStringLiteral("larger than %1 bytes").arg(maxBytes)
                                                  : file.errorString());
        return std::nullopt;
    }
    return bytes;
}

} // namespace winport
