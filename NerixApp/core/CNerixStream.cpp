#include "CNerixStream.h"

#include "CNerixApp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <string>

namespace {

bool FullTransfer(bool bWrite, int fd, void* pData, size_t nBytes, off_t llOffset) {
    auto* pBytes = static_cast<char*>(pData);
    while (nBytes > 0) {
        const ssize_t nDone =
            bWrite ? ::pwrite(fd, pBytes, nBytes, llOffset) : ::pread(fd, pBytes, nBytes, llOffset);
        if (nDone < 0 && errno == EINTR) {
            continue;
        }
        if (nDone <= 0) {
            return false;
        }
        pBytes += nDone;
        nBytes -= static_cast<size_t>(nDone);
        llOffset += nDone;
    }
    return true;
}

// The path still names the file open on fd (nobody replaced it since).
bool NamesOpenFile(const std::string& strPath, int fd) {
    struct stat named {};
    struct stat open {};
    return ::lstat(strPath.c_str(), &named) == 0 && ::fstat(fd, &open) == 0 && named.st_dev == open.st_dev &&
           named.st_ino == open.st_ino;
}

// A stream file this user made and nobody else reaches: one a folder shared with others could
// have planted (another owner, a second name for someone's file) is never written.
bool IsOwnSingleFile(const struct stat& info) {
    return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1;
}

// Makes room at the path for a new stream file. What stands there is removed only when it is a
// stale stream file of this user that no other instance holds; a file another instance holds fails
// with EWOULDBLOCK, anything else (another owner's file, a file with more names, a link, a FIFO, a
// folder) with EEXIST. True when the path is free.
bool RemoveStale(const std::string& strPath) {
    struct stat named {};
    if (::lstat(strPath.c_str(), &named) != 0) {
        return errno == ENOENT;
    }
    if (!IsOwnSingleFile(named)) {
        errno = EEXIST;
        return false;
    }
    const int fd = ::open(strPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat open {};
    int nError = 0;
    if (::fstat(fd, &open) != 0 || !IsOwnSingleFile(open) || open.st_ino != named.st_ino) {
        nError = EEXIST;
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        nError = errno == EINTR ? EWOULDBLOCK : errno;
    } else if (!NamesOpenFile(strPath, fd) || ::unlink(strPath.c_str()) != 0) {
        nError = EEXIST;
    }
    ::close(fd);
    errno = nError;
    return nError == 0;
}

// A new file at the path, made by this call (never an existing one, never through a link), mode
// 0600 whatever the umask, locked for this stream alone. -1 with errno set on failure.
int CreateLocked(const std::string& strPath) {
    const int fd = ::open(strPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    int nError = 0;
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        nError = errno;
    } else if (::fstat(fd, &info) != 0 || !IsOwnSingleFile(info)) {
        nError = EEXIST;
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        nError = errno == EINTR ? EWOULDBLOCK : errno;
    }
    if (nError != 0) {
        ::close(fd);
        errno = nError;
        return -1;
    }
    return fd;
}

// The one way a stream file comes to be, for measuring and for an import alike.
int CreateStreamFile(const std::string& strPath) {
    return RemoveStale(strPath) ? CreateLocked(strPath) : -1;
}

// A fresh file beside strPath for content that replaces the stream file only once it is complete.
int CreateBeside(const std::string& strPath, std::string& strMade) {
    static std::atomic<unsigned> s_nNext{0};
    for (int nTry = 0; nTry < 16; ++nTry) {
        strMade = strPath + ".new" + std::to_string(::getpid()) + "-" + std::to_string(s_nNext++);
        const int fd = CreateLocked(strMade);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Removes a file this stream made and still holds, keeping errno.
void Discard(const std::string& strPath, int fd) {
    const int nError = errno;
    if (NamesOpenFile(strPath, fd)) {
        ::unlink(strPath.c_str());
    }
    ::close(fd);
    errno = nError;
}

} // namespace

CNerixStream::~CNerixStream() {
    Close();
}

BOOL CNerixStream::Open(const char* pszPath, int nCapacity) {
    std::scoped_lock lock(m_csRead, m_csWrite);
    CloseLocked();
    // Whatever happens next, nothing of the previous stream is reported as this one's.
    ForgetLocked();
    if (pszPath == nullptr || nCapacity <= 0) {
        return 0;
    }
    const int fd = CreateStreamFile(pszPath);
    if (fd < 0) {
        return 0;
    }
    m_fd = fd;
    m_strPath = pszPath;
    m_nCapacity = nCapacity;
    m_nStoredSamples = 0;
    m_llWritePos = 0;
    return 1;
}

BOOL CNerixStream::Load(const char* pszPath, std::span<const _STRUCT_FPGAVALUES> records) {
    std::scoped_lock lock(m_csRead, m_csWrite);
    if (pszPath == nullptr || records.empty() || records.size() > static_cast<size_t>(INT_MAX)) {
        errno = EINVAL;
        return 0;
    }
    const std::string strPath = pszPath;
    std::string strNew;
    const int fd = CreateBeside(strPath, strNew);
    if (fd < 0) {
        return 0;
    }
    if (!FullTransfer(true, fd, const_cast<_STRUCT_FPGAVALUES*>(records.data()), records.size_bytes(), 0)) {
        if (errno == 0) {
            errno = ENOSPC;
        }
        Discard(strNew, fd);
        return 0;
    }
    // The stream's own file is replaced; any other file at the path only when it is stale.
    const bool bOwn = m_fd >= 0 && m_strPath == strPath && NamesOpenFile(m_strPath, m_fd);
    if ((!bOwn && !RemoveStale(strPath)) || ::rename(strNew.c_str(), strPath.c_str()) != 0) {
        Discard(strNew, fd);
        return 0;
    }
    CloseLocked();
    m_fd = fd;
    m_strPath = strPath;
    m_nCapacity = static_cast<int>(records.size());
    m_nStoredSamples = static_cast<int>(records.size());
    m_llWritePos = static_cast<int64_t>(records.size());
    return 1;
}

void CNerixStream::Close() {
    std::scoped_lock lock(m_csRead, m_csWrite);
    CloseLocked();
}

void CNerixStream::ForgetLocked() {
    m_strPath.clear();
    m_nCapacity = 0;
    m_nStoredSamples = 0;
    m_llWritePos = 0;
}

// The file goes while it is still locked, and only when the path still names it: a file another
// instance took over, or a folder that stands at the path now, is never removed.
void CNerixStream::CloseLocked() {
    if (m_fd >= 0) {
        if (NamesOpenFile(m_strPath, m_fd)) {
            ::unlink(m_strPath.c_str());
        }
        ::close(m_fd);
        m_fd = -1;
    }
}

bool CNerixStream::IsOpen() const {
    return m_fd >= 0;
}

int CNerixStream::GetSampleCount() {
    std::lock_guard lock(m_csWrite);
    return m_fd < 0 ? INT_MAX : static_cast<int>(m_llWritePos);
}

bool CNerixStream::WriteRecords(int64_t llRecord, std::span<const _STRUCT_FPGAVALUES> samples) {
    if (samples.empty()) {
        return true;
    }
    return FullTransfer(true, m_fd, const_cast<_STRUCT_FPGAVALUES*>(samples.data()), samples.size_bytes(),
                        static_cast<off_t>(llRecord * kRecordSize));
}

bool CNerixStream::ReadRecords(int64_t llRecord, std::span<_STRUCT_FPGAVALUES> buffer) {
    if (buffer.empty()) {
        return true;
    }
    return FullTransfer(false, m_fd, buffer.data(), buffer.size_bytes(),
                        static_cast<off_t>(llRecord * kRecordSize));
}

BOOL CNerixStream::Write(std::span<const _STRUCT_FPGAVALUES> samples, int* pWritten) {
    std::lock_guard lock(m_csWrite);
    if (m_fd < 0 || samples.empty()) {
        return 0;
    }
    if (pWritten != nullptr) {
        *pWritten = 0;
    }
    const int64_t llCapacity = m_nCapacity;
    const auto llTotal = static_cast<int64_t>(samples.size());
    int64_t llPos = m_llWritePos;
    // Samples that the same write would overwrite again are never written: the ring keeps the
    // newest capacity samples, starting where the oldest of them would have gone.
    if (llTotal > llCapacity) {
        llPos = (llPos + (llTotal - llCapacity)) % llCapacity;
        samples = samples.last(static_cast<size_t>(llCapacity));
    }
    const auto llCount = static_cast<int64_t>(samples.size());
    if (llPos + llCount > llCapacity) {
        const auto nFirst = static_cast<size_t>(llCapacity - llPos);
        if (!WriteRecords(llPos, samples.first(nFirst)) || !WriteRecords(0, samples.subspan(nFirst))) {
            return 0;
        }
        m_llWritePos = llPos + llCount - llCapacity;
    } else {
        if (!WriteRecords(llPos, samples)) {
            return 0;
        }
        m_llWritePos = llPos + llCount;
    }
    if (pWritten != nullptr) {
        *pWritten = static_cast<int>(llTotal);
    }
    m_nStoredSamples = static_cast<int>(std::min<int64_t>(m_nStoredSamples + llTotal, llCapacity));
    return 1;
}

BOOL CNerixStream::ReadLatest(std::span<_STRUCT_FPGAVALUES> buffer, int* pRead, int nPos) {
    std::lock_guard lock(m_csRead);
    if (m_fd < 0 || buffer.empty()) {
        return 0;
    }
    if (pRead != nullptr) {
        *pRead = 0;
    }
    const int64_t llCapacity = m_nCapacity;
    const int64_t llStored = m_nStoredSamples;
    const auto llCount = static_cast<int64_t>(buffer.size());
    if (nPos < 0 || nPos > llCapacity || llCount > llStored) {
        return 0;
    }
    const bool bFull = llStored == llCapacity;
    if (bFull && nPos < llCount) {
        const auto nFirst = static_cast<size_t>(llCount - nPos);
        if (!ReadRecords(llCapacity - static_cast<int64_t>(nFirst), buffer.first(nFirst)) ||
            !ReadRecords(0, buffer.subspan(nFirst))) {
            return 0;
        }
    } else if (nPos < llCount || !ReadRecords(nPos - llCount, buffer)) {
        return 0;
    }
    if (pRead != nullptr) {
        *pRead = static_cast<int>(llCount);
    }
    return 1;
}

BOOL CNerixStream::ReadFromStartSample1(int nFirst, std::span<_STRUCT_FPGAVALUES> buffer, int nPos,
                                        BOOL bClampFirst) {
    std::lock_guard lock(m_csRead);
    const int64_t llStored = m_nStoredSamples;
    if (m_fd < 0 || buffer.empty() || llStored <= 0) {
        return 0;
    }
    if (bClampFirst && nFirst < 0) {
        nFirst = 0;
    }
    const int64_t llCapacity = m_nCapacity;
    const auto llCount = static_cast<int64_t>(buffer.size());
    bool bOk = nFirst >= 0 && nFirst + llCount <= llStored && nPos >= 0 && nPos <= llCapacity;
    if (bOk && llStored == llCapacity) {
        int64_t llRecord = nPos + static_cast<int64_t>(nFirst);
        if (llRecord >= llCapacity) {
            llRecord -= llCapacity;
        }
        if (llRecord + llCount > llCapacity) {
            const auto nHead = static_cast<size_t>(llCapacity - llRecord);
            bOk = ReadRecords(llRecord, buffer.first(nHead)) && ReadRecords(0, buffer.subspan(nHead));
        } else {
            bOk = ReadRecords(llRecord, buffer);
        }
    } else if (bOk) {
        bOk = ReadRecords(nFirst, buffer);
    }
    if (!bOk) {
        LogReadFailure();
    }
    return bOk ? 1 : 0;
}

void CNerixStream::LogReadFailure() {
    if (theApp.m_bHovikMode && theApp.IsDebugLogged(DEBUG_KIND_ERROR)) {
        theApp.PrintOut2("\r\n----------------------------------------------------------\r\nTime: %s\r\n",
                         qPrintable(CNerixApp::AscTimeUtc(std::time(nullptr))));
        theApp.PrintOut1("Error ... -> CNerixStream::ReadFromStartSample1: %d\r\n", 0);
    }
}
