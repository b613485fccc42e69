// Recording files in both layouts, with the separators of the program's own exports.
#include "CCalibrationFile.h"

#include <QBuffer>

#include <array>

#include <gtest/gtest.h>

namespace {

int ReadCounts(const QByteArray& text, std::vector<int>& counts) {
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    return CCalibrationFile::ReadCountValues(buffer, counts);
}

// 19 fields: 10 reals, then 9 integers with the count value fourth.
QByteArray CountLine(const char* sep, int count, const char* end = "\r\n") {
    QByteArray line;
    for (int i = 0; i < 10; ++i) {
        line += QByteArray::number(i) + ".25" + sep;
    }
    for (int i = 0; i < 9; ++i) {
        line += QByteArray::number(i == 3 ? count : 100 + i) + sep;
    }
    return line + end;
}

TEST(CalibrationFile, CountValuesWithEachSeparator) {
    struct Case {
        const char* name;
        const char* sep;
    };
    for (const Case& c :
         {Case{"comma", ","}, Case{"export .csv", ";"}, Case{"export .dat2", " "}, Case{"tab", "\t"}}) {
        std::vector<int> counts;
        const QByteArray text = QByteArray("\"TimeStamp\";\"Sine ADC\";\r\n") + CountLine(c.sep, 7) +
                                CountLine(c.sep, -12) + CountLine(c.sep, 4095);
        EXPECT_EQ(3, ReadCounts(text, counts)) << c.name;
        EXPECT_EQ((std::vector<int>{7, -12, 4095}), counts) << c.name;
    }
}

TEST(CalibrationFile, AFieldThatDoesNotParseEndsItsLine) {
    std::vector<int> counts = {-1, -1, -1, -1};
    QByteArray text = "header\n" + CountLine(",", 5, "\n");
    QByteArray broken = CountLine(",", 6, "\n");
    broken.replace("3.25", "x.25"); // fourth real: the count after it stays unread
    text += broken;
    text += "," + CountLine(",", 8, "\n"); // a comma in the first column spoils the first field
    text += CountLine(";", 9, "\n");
    EXPECT_EQ(4, ReadCounts(text, counts));
    EXPECT_EQ((std::vector<int>{5, -1, -1, 9}), counts);
}

TEST(CalibrationFile, CountFieldMustBeADecimalInteger) {
    std::vector<int> counts;
    QByteArray line = CountLine(";", 0);
    line.replace(";0;", ";0x1F;");
    EXPECT_EQ(1, ReadCounts("h\n" + line, counts));
    EXPECT_TRUE(counts.empty());
    EXPECT_EQ(0, ReadCounts("only a header\n", counts));
    EXPECT_EQ(0, ReadCounts("", counts));
}

// A line as the program's ".csv" export of computed values writes it: ";" after every field, the
// nine integer columns as given.
QByteArray ExportLine(const std::array<const char*, 9>& integers) {
    QByteArray line = "0;-612.40;1.25;1.004;-610.95;803.18;-2.10;0.998;805.77;1012.33;";
    for (const char* field : integers) {
        line += QByteArray(field) + ";";
    }
    return line + "\r\n";
}

// Each integer column in the reading the export writes it in: PHI1 and BQ unsigned (a small
// negative phase shows near 2^32), the measured and the count value signed; a value outside its
// column's 32-bit range ends the line before the count.
TEST(CalibrationFile, IntegerColumnsReadAsTheExportWritesThem) {
    struct Case {
        const char* name;
        std::array<const char*, 9> integers;
        std::vector<int> expected; // the count read, or none
    };
    const std::vector<Case> cases = {
        {"PHI1 near 2^32",
         {"4294966126", "1073741824", "-200", "-200", "4294967295", "0", "-3", "4294966500", "-12"},
         {-200}},
        {"BQ at 2^32 - 1", {"17", "4294967295", "5", "5", "0", "0", "0", "0", "0"}, {5}},
        {"count at its extremes",
         {"0", "0", "-2147483648", "2147483647", "0", "0", "0", "0", "0"},
         {2147483647}},
        {"negative count", {"0", "0", "-536870912", "-536870912", "0", "0", "0", "0", "0"}, {-536870912}},
        {"PHI1 beyond 32 bits", {"4294967296", "0", "1", "1", "0", "0", "0", "0", "0"}, {}},
        {"PHI1 negative", {"-1", "0", "1", "1", "0", "0", "0", "0", "0"}, {}},
        {"measured value beyond signed", {"0", "0", "2147483648", "1", "0", "0", "0", "0", "0"}, {}},
        {"count beyond signed", {"0", "0", "1", "4294967295", "0", "0", "0", "0", "0"}, {}},
    };
    const QByteArray header = "\"TimeStamp\";\"Sine ADC\";\"Phase (PHI1)\";\r\n";
    for (const Case& c : cases) {
        std::vector<int> counts;
        EXPECT_EQ(1, ReadCounts(header + ExportLine(c.integers), counts)) << c.name;
        EXPECT_EQ(c.expected, counts) << c.name;
    }
}

TEST(CalibrationFile, AbzLayoutAfterTwentyOneHeaderLines) {
    const auto read = [](int nLines, std::vector<int>& a, std::vector<int>& b, std::vector<int>& z) {
        QByteArray text;
        for (int i = 0; i < 21; ++i) {
            text += "header " + QByteArray::number(i) + "\r\n";
        }
        for (int i = 0; i < nLines; ++i) {
            // real, real, real, int, real, int, Z, A, B, int, int
            text += "1.5,2.5;3.5 4 5.5,6," + QByteArray::number(i == 0 ? 1 : 0) + "," +
                    QByteArray::number(i % 2) + "," + QByteArray::number((i / 2) % 2) + ",10,11\r\n";
        }
        QBuffer buffer;
        buffer.setData(text);
        buffer.open(QIODevice::ReadOnly);
        return CCalibrationFile::ReadAbz(buffer, a, b, z);
    };
    std::vector<int> a, b, z;
    EXPECT_EQ(0, read(0, a, b, z)) << "21 lines: no data";
    EXPECT_EQ(4, read(4, a, b, z));
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0}), z);
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1}), a);
    EXPECT_EQ((std::vector<int>{0, 0, 1, 1}), b);
}

} // namespace
