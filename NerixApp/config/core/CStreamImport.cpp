#include "CStreamImport.h"

#include "CNerixStream.h"

#include <QFile>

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
// is first tried without truncating it.
bool CanOpenForWriting(const QString& strPath) {
    QFile probe(strPath);
    const bool bExisted = probe.exists();
    if (!probe.open(QIODevice::ReadWrite)) {
        return false;
    }
    probe.close();
    if (!bExisted) {
        probe.remove();
    }
    return true;
}

} // namespace

std::int64_t CStreamImport::RecordCount(std::int64_t llFileSize) {
    return std::clamp<std::int64_t>(llFileSize / kRecordSize, 0, kMaxRecords);
}

std::optional<int> CStreamImport::Import(const QString& strFile, CNerixStream& stream,
                                         const QString& strStreamPath, const Progress& progress) {
    QFile file(strFile);
    if (!file.open(QIODevice::ReadOnly)) {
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
