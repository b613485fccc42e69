#include "CStreamImport.h"

#include "CNerixStream.h"
#include "winport/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <span>
#include <vector>

namespace {

constexpr std::int64_t kRecordSize = CNerixStream::kRecordSize;

// Reads up to `records.size()` whole records; the records read. A short read ends the file early.
std::int64_t ReadRecords(QFile& file, std::span<_STRUCT_FPGAVALUES> records,
                         const CStreamImport::Progress& progress) {
    const auto llTotal = static_cast<std::int64_t>(records.size());
    auto* pBytes = reinterpret_cast<char*>(records.data());
    std::int64_t llBytes = 0;
    const std::int64_t llWanted = llTotal * kRecordSize;
    while (llBytes < llWanted) {
        const std::int64_t llStep =
            std::min(llWanted - llBytes, CStreamImport::kRecordsPerStep * kRecordSize);
        const qint64 llRead = file.read(pBytes + llBytes, llStep);
        if (llRead <= 0) {
            break;
        }
        llBytes += llRead;
        if (progress) {
            progress(llBytes / kRecordSize, llTotal);
        }
    }
    return llBytes / kRecordSize;
}

// Reopening a stream that cannot be opened would close it and lose its samples: the stream file
// is first tried without truncating it, the way the stream opens it (no link followed, no wait on
// a FIFO).
bool CanOpenForWriting(const QString& strPath) {
    const QByteArray name = QFile::encodeName(strPath);
    const bool bExisted = QFileInfo(strPath).exists() || QFileInfo(strPath).isSymLink();
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool bRegular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!bExisted) {
        ::unlink(name.constData());
    }
    return bRegular;
}

} // namespace

std::int64_t CStreamImport::RecordCount(std::int64_t llFileSize) {
    return std::clamp<std::int64_t>(llFileSize / kRecordSize, 0, kMaxRecords);
}

std::optional<int> CStreamImport::Import(const QString& strFile, CNerixStream& stream,
                                         const QString& strStreamPath, const Progress& progress) {
    // Only a regular file: a FIFO would block the open and a device would never end.
    QFile file;
    if (!winport::SafeFile::openRegular(file, strFile)) {
        return std::nullopt;
    }
    const std::int64_t llCount = RecordCount(file.size());
    if (llCount < 1) {
        return std::nullopt;
    }
    std::vector<_STRUCT_FPGAVALUES> records(static_cast<std::size_t>(llCount));
    const std::int64_t llRead = ReadRecords(file, records, progress);
    file.close();
    if (llRead < 1) {
        return std::nullopt;
    }
    records.resize(static_cast<std::size_t>(llRead));
    if (!CanOpenForWriting(strStreamPath) ||
        !stream.Open(QFile::encodeName(strStreamPath).constData(), static_cast<int>(llRead))) {
        return std::nullopt;
    }
    stream.Write(records);
    return stream.GetStoredSamples();
}
