// The "*.dat" stream import and the reads of the stream file it fills: an import takes exactly the
// file's whole records, the stream's file then holds them byte for byte, and a read of any range
// the stream accepts gives the records that lie there.
#include "CNerixStream.h"
#include "CStreamImport.h"
#include "FuzzSupport.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t kParamBytes = 10;

int32_t Int32At(const uint8_t* data) {
    int32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kParamBytes) {
        return 0;
    }
    // The first bytes choose a read (first sample, position, length, clamp); the rest is the file.
    const int nFirst = Int32At(data);
    const int nPos = Int32At(data + 4);
    const size_t nCount = data[8] % 64;
    const BOOL bClamp = data[9] & 1;
    const QByteArray file = fuzz::Bytes(data + kParamBytes, size - kParamBytes);

    static CNerixStream stream;
    const auto imported =
        CStreamImport::Import(fuzz::WriteFile("in.dat", file), stream, fuzz::PathOf(CNerixStream::kFileName));
    const int64_t llRecords = CStreamImport::RecordCount(file.size());
    if (!imported) {
        fuzz::Check(llRecords == 0, "a file with whole records was refused");
        return 0;
    }
    fuzz::Check(*imported == llRecords && stream.GetStoredSamples() == llRecords &&
                    stream.GetCapacity() == llRecords,
                "the stream does not hold the file's whole records");
    const qsizetype nBytes = static_cast<qsizetype>(llRecords) * CNerixStream::kRecordSize;
    fuzz::Check(fuzz::ReadFile(QString::fromStdString(stream.GetPath())).left(nBytes) == file.left(nBytes),
                "the stream's file differs from the imported records");

    std::vector<_STRUCT_FPGAVALUES> buffer(nCount);
    if (stream.ReadFromStartSample1(nFirst, buffer, nPos, bClamp)) {
        const int64_t llFirst = (bClamp && nFirst < 0) ? 0 : nFirst;
        for (size_t i = 0; i < nCount; ++i) {
            const int64_t llRecord = (nPos + llFirst + static_cast<int64_t>(i)) % llRecords;
            fuzz::Check(std::memcmp(&buffer[i], file.constData() + llRecord * CNerixStream::kRecordSize,
                                    sizeof(_STRUCT_FPGAVALUES)) == 0,
                        "a read gave records from the wrong place");
        }
    }
    int nRead = 0;
    if (stream.ReadLatest(buffer, &nRead, nPos)) {
        fuzz::Check(nRead >= 0 && static_cast<size_t>(nRead) <= nCount,
                    "a read counted more records than asked");
    }
    return 0;
}
