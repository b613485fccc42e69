#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class CNerixStream;

// Imports a recorded stream file ("*.dat": headerless 72-byte raw sample records, as the stream
// file stores them) into the sample stream, which is reopened on its own file with the imported
// record count as its capacity. Only whole records are taken: bytes after the last whole record
// are ignored, and at most kMaxRecords records are read.
//
// The records are read before the stream is touched, so a file that cannot be read (or has no
// whole record) leaves the stream as it was, and importing the stream's own file works.
class CStreamImport {
public:
    static constexpr std::int64_t kMaxRecords = 1000000;
    // Records read between two progress reports.
    static constexpr std::int64_t kRecordsPerStep = 20000;

    // Told the records read so far and the records to read.
    using Progress = std::function<void(std::int64_t llDone, std::int64_t llTotal)>;

    // The whole records in a file of llFileSize bytes, at most kMaxRecords.
    static std::int64_t RecordCount(std::int64_t llFileSize);

    // Reads strFile into stream, reopened at strStreamPath, and returns the samples the stream
    // then holds. Nothing, and the stream with its recording untouched, when the file cannot be
    // opened or read, holds no whole record, or the records cannot all be written to a new stream
    // file (a full disk; *pbNotWritten then tells this last case apart).
    static std::optional<int> Import(const QString& strFile, CNerixStream& stream,
                                     const QString& strStreamPath, const Progress& progress = {},
                                     bool* pbNotWritten = nullptr);
};
