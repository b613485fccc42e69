/*
 * Loads a recorded file into memory and then hands the records to the stream in one call. The file
 * size fixes how many records are allocated, ReadRecords fills them in steps and reports progress,
 * and only a non-empty result reaches Load. Each failure returns nothing; the optional flag is
 * raised solely when Load refuses the records.
 */
#include "CStreamImport.h"

#include "CNerixStream.h"
#include "winport/SafeFile.h"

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
    // The division drops a record that was cut off in the middle.
    return llBytes / kRecordSize;
}

} // namespace

std::int64_t CStreamImport::RecordCount(std::int64_t llFileSize) {
    // With 72-byte records, 150 bytes give 2 records and 71 bytes give 0.
    return std::clamp<std::int64_t>(llFileSize / kRecordSize, 0, kMaxRecords);
}

std::optional<int> CStreamImport::Import(const QString& strFile, CNerixStream& stream,
                                         const QString& strStreamPath, const Progress& progress,
                                         bool* pbNotWritten) {
    if (pbNotWritten != nullptr) {
        *pbNotWritten = false;
    }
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
    // The file may yield less than its size promised; without the cut, zeroed records would be
    // loaded as samples.
    records.resize(static_cast<std::size_t>(llRead));
    if (!stream.Load(QFile::encodeName(strStreamPath).constData(), records)) {
        if (pbNotWritten != nullptr) {
            *pbNotWritten = true;
        }
        return std::nullopt;
    }
    return stream.GetStoredSamples();
}
