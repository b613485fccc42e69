// The calibration recordings in both layouts: the line count stays in bounds, no column holds more
// values than there are lines (a column may hold fewer: its user takes only what both cover), and
// the values read, written back in the same layout, read back the same.
#include "CCalibrationFile.h"
#include "FuzzSupport.h"

#include <QBuffer>

#include <algorithm>
#include <vector>

namespace {

struct SColumns {
    std::vector<int> a, b, z;
};

int Read(bool bAbz, QByteArray text, SColumns& columns) {
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    return bAbz ? CCalibrationFile::ReadAbz(buffer, columns.a, columns.b, columns.z)
                : CCalibrationFile::ReadCountValues(buffer, columns.a);
}

int At(const std::vector<int>& column, size_t k) {
    return k < column.size() ? column[k] : 0;
}

QByteArray Write(bool bAbz, const SColumns& columns, int nLines) {
    QByteArray text;
    for (int i = 0; i < (bAbz ? CCalibrationFile::kAbzHeaderLines : 1); ++i) {
        text += "header\n";
    }
    for (size_t k = 0; k < static_cast<size_t>(nLines); ++k) {
        if (bAbz) {
            text += "0.5;1.5;2.5;3;4.5;5;" + QByteArray::number(At(columns.z, k)) + ';' +
                    QByteArray::number(At(columns.a, k)) + ';' + QByteArray::number(At(columns.b, k)) +
                    ";9;10\n";
        } else {
            text += "0.5;1;2;3;4;5;6;7;8;9.5;10;11;12;" + QByteArray::number(At(columns.a, k)) +
                    ";14;15;16;17;18\n";
        }
    }
    return text;
}

// What was read comes back; where a line gave no value, the written 0 does.
bool SameValues(const std::vector<int>& back, const std::vector<int>& read, int nLines) {
    for (size_t k = 0; k < static_cast<size_t>(nLines); ++k) {
        if (At(back, k) != At(read, k)) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool bAbz = data[0] & 1;
    SColumns columns;
    const int nLines = Read(bAbz, fuzz::Bytes(data + 1, size - 1), columns);
    fuzz::Check(nLines >= 0 && nLines <= CCalibrationFile::kMaxDataLines, "a line count out of bounds");
    const auto n = static_cast<size_t>(nLines);
    fuzz::Check(columns.a.size() <= n && columns.b.size() <= n && columns.z.size() <= n,
                "more values than lines");
    SColumns back;
    fuzz::Check(Read(bAbz, Write(bAbz, columns, nLines), back) == nLines,
                "the written lines did not count back");
    fuzz::Check(SameValues(back.a, columns.a, nLines) && (!bAbz || (SameValues(back.b, columns.b, nLines) &&
                                                                    SameValues(back.z, columns.z, nLines))),
                "the written values did not read back");
    return 0;
}
