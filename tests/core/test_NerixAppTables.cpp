/*
 * Checks the start-up tables and small parsers that the application relies on: the display value
 * lists, the rate base taken from two EEPROM words, the descending rate sort and the reader for
 * coefficient files. The list and rate base tests work on the global theApp and change its state,
 * so they set or rebuild what they examine. The other tests use local arrays and files in a
 * temporary folder.
 */
#include "CNerixApp.h"
#include "NerixAppTables.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

TEST(ValueLists, StartUpBuildsEighteenDescriptorsAndSixTimeBases) {
    theApp.BuildValueLists();
    theApp.BuildValueLists(); // built anew, never appended twice
    ASSERT_EQ(18, theApp.m_listWerteXY.m_nCount);
    ASSERT_EQ(6, theApp.m_listWerteOszi.m_nCount);
    for (int i = 0; i < 18; ++i) {
        // The stored index must equal the position in the list.
        EXPECT_EQ(i, theApp.m_listWerteXY.GetAt(i).nIndex);
    }
    const CNerixApp::_STRUCT_WERTE_XY& cosine = theApp.m_listWerteXY.GetAt(4);
    EXPECT_EQ("Cosine  ADC", cosine.strName);
    EXPECT_EQ(1, cosine.bFixedRange);
    EXPECT_EQ(-1300, cosine.nMin);
    EXPECT_EQ("mV", cosine.strUnit);
    EXPECT_EQ("%.2lf", cosine.strFormat);
    EXPECT_EQ("Absolute X/Y", theApp.m_listWerteXY.GetAt(8).strName);
    EXPECT_EQ("times", theApp.m_listWerteXY.GetAt(6).strUnit);
    EXPECT_EQ("%.3lf", theApp.m_listWerteXY.GetAt(6).strFormat);
    EXPECT_EQ("Difference Count value", theApp.m_listWerteXY.GetAt(15).strName);
    const CNerixApp::_STRUCT_WERTE_XY& dphi = theApp.m_listWerteXY.GetAt(17);
    EXPECT_EQ("Difference Phase (DPHI)", dphi.strName);
    EXPECT_EQ(-128, dphi.nMin);
    EXPECT_EQ(128, dphi.nMax);
    EXPECT_EQ("Ink", dphi.strUnit);
    EXPECT_EQ("    15 Samples/Div", theApp.m_listWerteOszi.GetAt(0).strDivText);
    EXPECT_EQ("  4800 Samples", theApp.m_listWerteOszi.GetAt(5).strDepthText);
    // 480 samples per division against a depth of 4800 means ten divisions across the display.
    EXPECT_EQ(480, theApp.m_listWerteOszi.GetAt(5).nSamplesPerDiv);
}

TEST(RateBase, FromTheTwoEepromWords) {
    // The first word gives its upper ten bits and the second its top four as the higher part:
    // 0x8000 >> 6 is 512, (0x2000 >> 12) << 10 is 2048, together 2560. All fourteen bits set give
    // 16383.
    EXPECT_EQ(2560, IRateBaseFromWords(0x8000, 0x2000));
    EXPECT_EQ(16383, IRateBaseFromWords(0xFFFF, 0xF000));
    EXPECT_EQ(0, IRateBaseFromWords(0x003F, 0x0FFF)); // only the top four bits of 0xF3 count
    // Set to 0 first, so that the 2560 below must come from ReadIRateBase and not from an earlier
    // value.
    theApp.m_iIRateBase = 0;
    theApp.ReadIRateBase(); // no adapter: the defaults
    EXPECT_EQ(2560, theApp.m_iIRateBase);
}

// Takes the array by value, so the caller's copy stays unsorted for the comparison.
std::array<WORD, 33> Sorted(std::array<WORD, 33> rates) {
    SortRateTable(rates);
    return rates;
}

TEST(RateSort, DescendingWithNothingLostOrDoubled) {
    std::array<WORD, 33> ascending{};
    std::iota(ascending.begin(), ascending.end(), WORD{1});
    std::array<WORD, 33> descending = ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(descending, Sorted(ascending));

    std::array<WORD, 33> equal{};
    equal.fill(1000);
    EXPECT_EQ(equal, Sorted(equal));

    std::array<WORD, 33> mixed = ascending;
    std::shuffle(mixed.begin(), mixed.end(), std::mt19937(7));
    // Overwrites one value with its neighbour, so one rate is missing and another occurs twice;
    // the sort must keep both copies.
    mixed[3] = mixed[4]; // a duplicate
    std::array<WORD, 33> expected = mixed;
    std::sort(expected.begin(), expected.end(), std::greater<>());
    EXPECT_EQ(expected, Sorted(mixed));

    std::array<WORD, 33> tooLarge = ascending;
    // Replaces the 11. A value above 4096 must sort to the front like any other, and the 11 must
    // not reappear from somewhere.
    tooLarge[10] = 4097;
    const std::array<WORD, 33> result = Sorted(tooLarge);
    EXPECT_EQ(4097, result[0]);
    EXPECT_EQ(33, result[1]);
    EXPECT_EQ(0, std::count(result.begin(), result.end(), 11));
}

class CoefficientFile : public ::testing::Test {
protected:
    // The counter gives every call its own file name. The QFile closes when the function returns,
    // so the text is on disk before the path is used.
    QString Write(const QByteArray& text) {
        const QString strPath = dir.filePath(QString("c%1.cor").arg(++nFiles));
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return strPath;
    }
    QTemporaryDir dir;
    int nFiles = 0;
};

TEST_F(CoefficientFile, ReadsTenValuesCutTo16Bits) {
    std::array<WORD, 16> words{};
    words.fill(0x5A5A);
    // Blanks around a number are ignored and reading stops after ten lines, so the eleventh may
    // hold anything. -5 cut to 16 bits is 0xFFFB, and words behind the tenth keep their 0x5A5A.
    ASSERT_TRUE(ReadCoefficientFile(Write("-5\r\n-5\n  -5\n-5 \n-5\n-5\n-5\n-5\n-5\n-5\nnot read\n"), words));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(0xFFFB, words[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(0x5A5A, words[10]);
    // Both the signed and the unsigned 16-bit range are accepted: -32768 becomes 0x8000 and 65535
    // becomes 0xFFFF. The last line needs no line end.
    ASSERT_TRUE(ReadCoefficientFile(Write("0\n1\n-32768\n65535\n+7\n5\n6\n7\n8\n9"), words));
    EXPECT_EQ((std::array<WORD, 5>{0, 1, 0x8000, 0xFFFF, 7}),
              (std::array<WORD, 5>{words[0], words[1], words[2], words[3], words[4]}));
    // A long line of blanks around one number is still that number; CR LF ends lines.
    ASSERT_TRUE(ReadCoefficientFile(
        Write(QByteArray(2000, ' ') + "3\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n"), words));
    EXPECT_EQ(3, words[0]);
    EXPECT_EQ(10, words[9]);
}

// A short, unreadable or malformed file is reported, and the words stay as they were.
TEST_F(CoefficientFile, RejectsWhatIsNotTenNumbers) {
    const struct {
        const char* pszName;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"short", "1\n2\n3\n"},
        {"letters", "1\n2\nabc\n4\n5\n6\n7\n8\n9\n10\n"},
        {"trailing text", "1\n2\n3x\n4\n5\n6\n7\n8\n9\n10\n"},
        {"blank line", "1\n\n3\n4\n5\n6\n7\n8\n9\n10\n"},
        {"too large", "1\n2\n65536\n4\n5\n6\n7\n8\n9\n10\n"},
        {"too small", "1\n2\n-32769\n4\n5\n6\n7\n8\n9\n10\n"},
        // A CR is a line end's part only: inside a line it makes the line no number.
        {"CR inside a line", "12\r34\n2\n3\n4\n5\n6\n7\n8\n9\n10\n"},
        {"CR line ends only", "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r"},
        // A line longer than any buffer is still one line, and not a number.
        {"long line", QByteArray(3000, '7') + "\n2\n3\n4\n5\n6\n7\n8\n9\n10\n"},
        {"huge file", "1\n2\n3\n4\n5\n6\n7\n8\n9" + QByteArray(70000, ' ') + "\n10\n"},
    };
    for (const auto& entry : cases) {
        std::array<WORD, 16> words{};
        // Many of the texts start with a valid 1, so a reader that stored values before it had
        // checked all ten would overwrite the 0x1234 in the first word.
        words.fill(0x1234);
        EXPECT_FALSE(ReadCoefficientFile(Write(entry.text), words)) << entry.pszName;
        EXPECT_EQ(0x1234, words[0]) << entry.pszName;
    }
    std::array<WORD, 16> words{};
    EXPECT_FALSE(ReadCoefficientFile(dir.filePath("missing.cor"), words));
    // Devices and FIFOs are no coefficient files (a FIFO would block the program).
    EXPECT_FALSE(ReadCoefficientFile("/dev/zero", words));
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo.cor"));
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the test instead
    // of failing it.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    EXPECT_FALSE(ReadCoefficientFile(dir.filePath("fifo.cor"), words));
    // The file is valid this time; the call must fail because the target has room for only nine of
    // the ten values.
    std::array<WORD, 9> tooFew{};
    EXPECT_FALSE(ReadCoefficientFile(Write("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n"), tooFew));
}

} // namespace
