#pragma once

#include "NerixFpgaValues.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>

// The sample stream file "Nerix_stream.dat": raw samples in a file used as a ring buffer. Record i
// lies at byte 72 x i; once the file holds its capacity, new samples overwrite the oldest from the
// start of the file. The acquisition thread writes; the other operations run on the
// user-interface thread. Offsets are 64-bit, so capacities of many millions of samples are fine.
class CNerixStream {
public:
    static constexpr int kRecordSize = static_cast<int>(sizeof(_STRUCT_FPGAVALUES));
    // The file's name inside the stream folder.
    static constexpr const char* kFileName = "Nerix_stream.dat";

    CNerixStream() = default;
    CNerixStream(const CNerixStream&) = delete;
    CNerixStream& operator=(const CNerixStream&) = delete;
    // Closes and deletes the file.
    ~CNerixStream();

    // Creates the file at pszPath anew for `capacity` samples (mode 0600) and locks it. The previous
    // stream's file is deleted first; a failure leaves the stream closed with no path, capacity or
    // samples. A file already at the path is removed only when it is a stale stream file of this
    // user (regular, one name, held by no other stream); a file another stream holds is refused with
    // errno EWOULDBLOCK, anything else (a link, another owner's file, a second name of a file) with
    // EEXIST, each without touching its content.
    BOOL Open(const char* pszPath, int nCapacity);
    // Makes the stream hold exactly `records`, its capacity their count, in a new file at pszPath
    // that replaces the stream's file only once every record is written. On failure (errno set) the
    // stream and its file are as they were. What stands at the path is treated as Open does.
    BOOL Load(const char* pszPath, std::span<const _STRUCT_FPGAVALUES> records);
    // Closes and deletes the file: once its lock is given up it may be another instance's.
    void Close();
    bool IsOpen() const;
    // Appends samples at the write position, wrapping at the capacity. Of more samples than the
    // capacity only the newest capacity ones are kept. At most two write calls.
    BOOL Write(std::span<const _STRUCT_FPGAVALUES> samples, int* pWritten = nullptr);
    // The write position in samples; INT_MAX while the stream is closed.
    int GetSampleCount();
    // The `buffer.size()` samples that end just before record pos. At most two read calls.
    BOOL ReadLatest(std::span<_STRUCT_FPGAVALUES> buffer, int* pRead, int nPos);
    // `buffer.size()` samples from sample `first`, counted from the oldest; pos is the write
    // position the caller last saw. With bClampFirst a negative first counts as 0.
    BOOL ReadFromStartSample1(int nFirst, std::span<_STRUCT_FPGAVALUES> buffer, int nPos, BOOL bClampFirst);

    int GetStoredSamples() const { return m_nStoredSamples.load(); }
    int GetCapacity() const { return m_nCapacity.load(); }
    const std::string& GetPath() const { return m_strPath; }

private:
    void CloseLocked();
    void ForgetLocked();
    bool WriteRecords(int64_t llRecord, std::span<const _STRUCT_FPGAVALUES> samples);
    bool ReadRecords(int64_t llRecord, std::span<_STRUCT_FPGAVALUES> buffer);
    void LogReadFailure();

    std::string m_strPath;
    int m_fd = -1;
    std::recursive_mutex m_csRead;
    std::recursive_mutex m_csWrite;
    std::atomic<int> m_nStoredSamples{0};
    std::atomic<int> m_nCapacity{0};
    int64_t m_llWritePos = 0;
};
