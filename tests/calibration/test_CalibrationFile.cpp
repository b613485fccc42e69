// Recording files in both layouts, with the separators of the program's own exports.
#include "CCalibrationFile.h"

#include <QBuffer>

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
