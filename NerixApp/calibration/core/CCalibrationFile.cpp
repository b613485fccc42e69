#include "CCalibrationFile.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

// How a field is written: a real number, or a 32-bit integer in its signed or its unsigned reading.
// A word the program exports whole (a phase, a squared magnitude) is written unsigned, so a small
// negative value shows as a number near 2^32; Word32 takes either reading, for a field written
// signed or unsigned by the sample's format.
enum class Field { Real, Signed32, Unsigned32, Word32 };

// Separators become blanks from iFrom on; a separator before it stays and spoils its field.
QList<QByteArray> Fields(QByteArray line, qsizetype iFrom) {
    for (qsizetype i = iFrom; i < line.size(); ++i) {
        if (line[i] == ',' || line[i] == ';') {
            line[i] = ' ';
        }
    }
    return line.simplified().split(' ');
}

bool ParseReal(const QByteArray& token) {
    std::string_view text(token.constData(), static_cast<std::size_t>(token.size()));
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    double d = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

// The decimal integer of the token within [llMin, llMax], kept as the 32-bit word it names.
bool ParseInteger(const QByteArray& token, long long llMin, long long llMax, int& iValue) {
    std::string_view text(token.constData(), static_cast<std::size_t>(token.size()));
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    long long llValue = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), llValue);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || llValue < llMin ||
        llValue > llMax) {
        return false;
    }
    iValue = static_cast<int32_t>(static_cast<uint32_t>(llValue));
    return true;
}

bool ParseField(Field form, const QByteArray& token, int& iValue) {
    constexpr long long kSignedMin = std::numeric_limits<int32_t>::min();
    constexpr long long kSignedMax = std::numeric_limits<int32_t>::max();
    constexpr long long kUnsignedMax = std::numeric_limits<uint32_t>::max();
    switch (form) {
    case Field::Real:
        return ParseReal(token);
    case Field::Signed32:
        return ParseInteger(token, kSignedMin, kSignedMax, iValue);
    case Field::Unsigned32:
        return ParseInteger(token, 0, kUnsignedMax, iValue);
    case Field::Word32:
        return ParseInteger(token, kSignedMin, kUnsignedMax, iValue);
    }
    return false;
}

// Reads the fields of one line in order and stores the kept ones (keep[i] >= 0: its column);
// the first field that does not parse ends the line.
template <std::size_t N>
void ReadLine(const QByteArray& line, qsizetype iFrom, const std::array<Field, N>& types,
              const std::array<int, N>& keep, std::array<std::vector<int>*, 3> columns, std::size_t index) {
    const QList<QByteArray> fields = Fields(line, iFrom);
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<qsizetype>(i) >= fields.size()) {
            return;
        }
        const QByteArray& token = fields[static_cast<qsizetype>(i)];
        int iValue = 0;
        if (!ParseField(types[i], token, iValue)) {
            return;
        }
        if (keep[i] >= 0) {
            std::vector<int>& column = *columns[static_cast<std::size_t>(keep[i])];
            if (column.size() <= index) {
                column.resize(index + 1, 0);
            }
            column[index] = iValue;
        }
    }
}

// One line of at most kMaxLineBytes; the rest of a longer line is passed over in chunks of that
// size, so a file without line ends never grows one buffer.
QByteArray ReadBoundedLine(QIODevice& file) {
    QByteArray line = file.readLine(CCalibrationFile::kMaxLineBytes);
    bool bEnded = line.endsWith('\n');
    while (!bEnded && !file.atEnd()) {
        const QByteArray rest = file.readLine(CCalibrationFile::kMaxLineBytes);
        bEnded = rest.isEmpty() || rest.endsWith('\n');
    }
    return line;
}

} // namespace

int CCalibrationFile::ReadCountValues(QIODevice& file, std::vector<int>& alStreamCount,
                                      std::vector<int>* palAngle) {
    // The columns of the program's own export of computed values: the time stamp and nine values in
    // millivolts or as factors, then the phase PHI1 and the squared magnitude BQ (unsigned words),
    // the measured and the count value (signed), the single-turn position (signed or the whole
    // unsigned field, by the position format), the multi-turn position and the count difference
    // (signed), the phase PHI2 (unsigned) and the phase difference DPHI (signed).
    static constexpr std::array<Field, 19> kTypes = {
        Field::Real,       Field::Real,       Field::Real,       Field::Real,     Field::Real,
        Field::Real,       Field::Real,       Field::Real,       Field::Real,     Field::Real,
        Field::Unsigned32, Field::Unsigned32, Field::Signed32,   Field::Signed32, Field::Word32,
        Field::Signed32,   Field::Signed32,   Field::Unsigned32, Field::Signed32};
    std::array<int, 19> keep{};
    keep.fill(-1);
    keep[13] = 0;
    if (palAngle != nullptr) {
        keep[10] = 1;
    }
    int nLines = 0;
    bool bHeader = true;
    while (!file.atEnd() && nLines < kMaxDataLines) {
        const QByteArray line = ReadBoundedLine(file);
        if (bHeader) {
            bHeader = false;
            continue;
        }
        ReadLine(line, 1, kTypes, keep, {&alStreamCount, palAngle, nullptr},
                 static_cast<std::size_t>(nLines));
        ++nLines;
    }
    return nLines;
}

int CCalibrationFile::ReadAbz(QIODevice& file, std::vector<int>& alSignalA, std::vector<int>& alSignalB,
                              std::vector<int>& alSignalZ) {
    static constexpr std::array<Field, 11> kTypes = {
        Field::Real,     Field::Real,     Field::Real,     Field::Signed32, Field::Real,    Field::Signed32,
        Field::Signed32, Field::Signed32, Field::Signed32, Field::Signed32, Field::Signed32};
    static constexpr std::array<int, 11> kKeep = {-1, -1, -1, -1, -1, -1, 2, 0, 1, -1, -1};
    int nLines = 0;
    int nHeader = 0;
    while (!file.atEnd() && nLines < kMaxDataLines) {
        const QByteArray line = ReadBoundedLine(file);
        if (nHeader < kAbzHeaderLines) {
            ++nHeader;
            continue;
        }
        ReadLine(line, 0, kTypes, kKeep, {&alSignalA, &alSignalB, &alSignalZ},
                 static_cast<std::size_t>(nLines));
        ++nLines;
    }
    return nLines;
}
