#pragma once

// Faults of the file system for the tests of the program's file writers and readers: a disk that
// fills up after a few bytes, FIFOs, and huge sparse files.
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// While it lives, every write that would take a regular file past nBytes fails as on a full disk
// (EFBIG for the process instead of ENOSPC for everyone: no mount is needed). The write that
// crosses the limit stores what fits, as a filling disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t nBytes) {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = nBytes;
        EXPECT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

inline bool MakeFifo(const QString& strPath) {
    return ::mkfifo(QFile::encodeName(strPath).constData(), 0600) == 0;
}

// A file of llBytes that takes no disk space: its content reads as zeros.
inline bool MakeSparse(const QString& strPath, qint64 llBytes) {
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly) && file.resize(llBytes);
}

inline QByteArray FileBytes(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
