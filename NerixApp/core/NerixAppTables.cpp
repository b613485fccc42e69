#include "NerixAppTables.h"

#include <QFile>

#include <algorithm>

namespace {

constexpr WORD kNoPlace = 4097;
constexpr int kCoefficientCount = 10;
constexpr qint64 kMaxLineLength = 1023;

// One line of a coefficient file as the C library's decimal conversion would read it, but strict:
// blanks around an optionally signed decimal number and nothing else.
bool ParseCoefficient(const QByteArray& line, WORD& wValue) {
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

void SortRateTable(std::span<WORD, 33> rates) {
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

bool ReadCoefficientFile(const QString& strPath, std::span<WORD> words) {
    if (words.size() < kCoefficientCount) {
        return false;
    }
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    std::array<WORD, kCoefficientCount> values{};
    for (WORD& wValue : values) {
        if (file.atEnd()) {
            return false;
        }
        const QByteArray line = file.readLine(kMaxLineLength + 1);
        if (!ParseCoefficient(line, wValue)) {
            return false;
        }
    }
    std::copy(values.begin(), values.end(), words.begin());
    return true;
}
