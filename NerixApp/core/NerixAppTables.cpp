#include "NerixAppTables.h"

#include "winport/SafeFile.h"

#include <QList>

#include <algorithm>

namespace {

constexpr WORD kNoPlace = 4097;
constexpr int kCoefficientCount = 10;
constexpr qint64 kMaxFileSize = 64 * 1024;

// One line of a coefficient file as the C library's decimal conversion would read it, but strict:
// blanks around an optionally signed decimal number and nothing else.
bool ParseCoefficient(const QByteArray& line, WORD& wValue) {
    if (line.contains('\r')) {
        return false;
    }
    const QByteArray strText = line.trimmed();
    bool bOk = false;
    const qlonglong llValue = strText.toLongLong(&bOk, 10);
    if (!bOk || llValue < -32768 || llValue > 65535) {
        return false;
    }
    wValue = static_cast<WORD>(llValue);
    return true;
}

} // namespace

int IRateBaseFromWords(WORD wRateLow, WORD wRateHigh) {
    return ((static_cast<int>(wRateHigh) & 0xF000) * 16 + wRateLow) / 64;
}

void SortRateTable(std::span<WORD, kRateCount> rates) {
    std::array<WORD, 34> work{};
    std::fill(work.begin() + 1, work.end(), kNoPlace);
    for (const WORD wRate : rates) {
        for (size_t j = 0; j + 1 < work.size(); ++j) {
            if (work[j] <= wRate && wRate < work[j + 1]) {
                std::copy_backward(work.begin() + static_cast<std::ptrdiff_t>(j) + 1, work.end() - 1,
                                   work.end());
                work[j + 1] = wRate;
                break;
            }
        }
    }
    for (size_t i = 0; i < rates.size(); ++i) {
        rates[i] = work[work.size() - 1 - i];
    }
}

// A coefficient file is ten short lines: a file far larger than that is no coefficient file.
bool ReadCoefficientFile(const QString& strPath, std::span<WORD> words) {
    if (words.size() < kCoefficientCount) {
        return false;
    }
    // Read in binary: a CR counts only as part of a line end, never dropped from inside a line.
    const std::optional<QByteArray> data = winport::SafeFile::readRegular(strPath, kMaxFileSize);
    if (!data) {
        return false;
    }
    const QList<QByteArray> lines = data->split('\n');
    if (lines.size() < kCoefficientCount) {
        return false;
    }
    std::array<WORD, kCoefficientCount> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        QByteArray line = lines[static_cast<qsizetype>(i)];
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        if (!ParseCoefficient(line, values[i])) {
            return false;
        }
    }
    std::copy(values.begin(), values.end(), words.begin());
    return true;
}
