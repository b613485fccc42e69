// The export file byte for byte: header, computed and raw lines in both formats, the count
// difference across rows and slices, numbers with "." under a German locale, unreadable samples;
// the calibration's file run reads the count values back from both formats.
#include "CCalibrationFile.h"
#include "CExportWriter.h"
#include "CNerixApp.h"
#include "CNerixCalc.h"
#include "CNerixStream.h"
#include "NerixStringTable.h"

#include "winport/StringTable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The header has a separator after every name, the last one included, and so do the data lines.
// The names contain spaces themselves, so in the format separated by spaces the quotes hold them
// together.
const std::string kHeaderCsv =
    "\"TimeStamp\";\"Sine ADC\";\"Sine Offset\";\"Sine Gain\";\"Sine corr. ADC\";"
    "\"Cosine  ADC\";\"Cosine  Offset\";\"Cosine  Gain\";\"Cosine  corr. ADC\";"
    "\"Absolute X/Y\";\"Phase (PHI1)\";\"Vektor (BQ)\";\"Meas. value\";\"Count value\";"
    "\"Position data (single turn)\";\"Position data (multi turn)\";"
    "\"Difference Count value\";\"Phase (PHI2)\";\"Difference Phase (DPHI)\";\r\n";

// Each field follows from the number, so a sample can be made again instead of being stored.
// Measured value and count sit above two low bits, hence the shifts. The count is a square, so its
// difference grows by two per row (1, 3, 5), and a line computed against the wrong predecessor
// shows.
_STRUCT_FPGAVALUES Sample(uint32_t uNumber) {
    _STRUCT_FPGAVALUES s{};
    s.ssSIN_ADCValue = static_cast<int16_t>(1000 - 7 * static_cast<int>(uNumber));
    s.ssCOS_ADCValue = static_cast<int16_t>(-300 + 13 * static_cast<int>(uNumber));
    s.ulMVAL = (uNumber * 37u) << 2;
    s.ulCNT = (uNumber * uNumber) << 2;
    s.ullPOS = 0x123456789ull + uNumber;
    s.lSIN_OffsetCorrection = -5 - static_cast<int32_t>(uNumber);
    s.lSIN_GainCorrection = 2048 + static_cast<int32_t>(uNumber);
    s.lCOS_OffsetCorrection = 3;
    s.lCOS_GainCorrection = 2000;
    s.ulATAN_BQ = uNumber * 977u;
    s.ulBetragsQuadrat = 0x1000 + uNumber;
    s.lSIN_CorrectedADC = 900;
    s.lCOS_CorrectedADC = -900;
    s.ulATAN_PHI = uNumber * 55u;
    s.lDPHI = -static_cast<int32_t>(uNumber);
    s.ulCFGSSI = 0x30301E00;
    return s;
}

class ExportWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        winport::StringTable::install(NerixStringTable());
        // Writer() takes its columns and PrintfLine() its formats from theApp.m_listWerteXY, so
        // the lists must be built before either is used.
        theApp.BuildValueLists();
    }

    CExportWriter Writer(int iType, int iFormat) {
        return CExportWriter(iType, iFormat, CExportWriter::ColumnsOf(theApp.m_listWerteXY));
    }

    // The line printf would write for a computed record (the reference the fast path must meet).
    static std::string PrintfLine(const _STRUCT_FPGAVALUES_CALC& record, char cSeparator) {
        // The time stamp column is not in the value list; it is written as a plain 0 in front of
        // the other columns.
        std::string line = "0";
        line += cSeparator;
        for (int i = 0; i < CExportWriter::kColumnCount; ++i) {
            std::array<char, 400> buffer{};
            // The string must live in a variable: c_str() of a temporary would be dangling by the
            // time snprintf reads it.
            const std::string strFormat = theApp.m_listWerteXY.GetAt(i).strFormat.toStdString();
            // Entry i of the value list belongs to slot i + 1 of the record. Using the same index
            // for both would shift each column by one.
            std::snprintf(buffer.data(), buffer.size(), strFormat.c_str(),
                          record.dSlot[static_cast<size_t>(i + 1)]);
            line += buffer.data();
            line += cSeparator;
        }
        return line + "\r\n";
    }
};

TEST_F(ExportWriterTest, HeaderInBothFormats) {
    std::string header;
    Writer(CExportWriter::TYPE_COMPUTED, CExportWriter::FORMAT_CSV).AppendHeader(header);
    EXPECT_EQ(header, kHeaderCsv);
    std::string dat2;
    Writer(CExportWriter::TYPE_RAW, CExportWriter::FORMAT_DAT2).AppendHeader(dat2);
    std::string expected = kHeaderCsv;
    // Replacing every semicolon is allowed because no column name contains one. The two headers
    // also come from different export types, which shows that the type does not alter the header.
    std::replace(expected.begin(), expected.end(), ';', ' ');
    EXPECT_EQ(dat2, expected);
    EXPECT_EQ(CExportWriter::Extension(0), QStringLiteral(".csv"));
    EXPECT_EQ(CExportWriter::Extension(1), QStringLiteral(".dat2"));
}

TEST_F(ExportWriterTest, RawLineWithSignExtensionAndEmptyColumns) {
    _STRUCT_FPGAVALUES s = Sample(3);
    s.ssSIN_ADCValue = -2;
    s.ssCOS_ADCValue = 0x12;
    std::string line;
    Writer(CExportWriter::TYPE_RAW, CExportWriter::FORMAT_CSV).AppendRow(s, line);
    // Raw words are written as they are, so the count for number 3 is 9 << 2 = 0x24. The sine -2
    // is extended to 32 bits, while the cosine 0x12 has four digits. Absolute value, multi-turn
    // position and count difference have no raw word and stay empty, but keep their separators so
    // that later columns do not move.
    EXPECT_EQ(line,
              "0;0xFFFFFFFE;0xFFFFFFF8;0x00000803;0x00000384;0x0012;0x00000003;0x000007D0;0xFFFFFC7C;;"
              "0x00000B73;0x00001003;0x000001BC;0x00000024;0x000000012345678C;;;0x000000A5;0xFFFFFFFD;\r\n");
    std::string dat2;
    Writer(CExportWriter::TYPE_RAW, CExportWriter::FORMAT_DAT2).AppendRow(s, dat2);
    std::string expected = line;
    std::replace(expected.begin(), expected.end(), ';', ' ');
    EXPECT_EQ(dat2, expected);
}

// The fast formatting meets printf for every column, also where the user's locale writes ",".
TEST_F(ExportWriterTest, ComputedLinesMeetPrintfWithPointUnderGermanLocale) {
    const char* pszBefore = std::setlocale(LC_NUMERIC, nullptr);
    // The pointer from setlocale may become invalid with the next call, so the name is copied
    // before the locale is changed.
    const std::string strBefore = pszBefore != nullptr ? pszBefore : "C";
    CExportWriter writer = Writer(CExportWriter::TYPE_COMPUTED, CExportWriter::FORMAT_CSV);
    std::vector<std::string> expected;
    std::string lines;
    _STRUCT_FPGAVALUES_CALC previous{};
    for (uint32_t u = 0; u < 250; ++u) {
        const _STRUCT_FPGAVALUES s = Sample(u);
        _STRUCT_FPGAVALUES_CALC record{};
        // The count difference needs the record before it. The first row has none and passes
        // nullptr, just as a writer begins.
        CalcFPGAValues(&s, &record, u == 0 ? nullptr : &previous);
        previous = record;
        // The reference lines are made before the locale changes, because snprintf would write a
        // comma under the German one.
        expected.push_back(PrintfLine(record, ';'));
        writer.AppendRow(s, lines);
    }
    // setlocale returns null and changes nothing when the locale is not installed. The second pass
    // then runs in the previous locale, and the failure message says so.
    const bool bGerman = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    std::string german;
    // The writer remembers the last row for the count difference. Without a restart, row 0 of the
    // second pass would be computed against row 249 of the first.
    writer.Restart();
    for (uint32_t u = 0; u < 250; ++u) {
        writer.AppendRow(Sample(u), german);
    }
    // The locale applies to the whole process, so it is put back before the comparisons and before
    // other tests run.
    std::setlocale(LC_NUMERIC, strBefore.c_str());
    std::string joined;
    for (const std::string& line : expected) {
        joined += line;
    }
    EXPECT_EQ(lines, joined);
    EXPECT_EQ(german, joined) << (bGerman ? "German locale" : "no German locale installed");
}

// Phases written as the unsigned words they are (a negative phase near 2^32), counts of either sign:
// the calibration's reader takes every line, its count value and its angle PHI1, in both formats.
TEST_F(ExportWriterTest, CalibrationReadsTheCountValuesBack) {
    for (const int iFormat : {CExportWriter::FORMAT_CSV, CExportWriter::FORMAT_DAT2}) {
        CExportWriter writer = Writer(CExportWriter::TYPE_COMPUTED, iFormat);
        std::string text;
        writer.AppendHeader(text);
        std::vector<int> expected;
        std::vector<int> expectedAngles;
        for (int i = 0; i < 40; ++i) {
            _STRUCT_FPGAVALUES s = Sample(static_cast<uint32_t>(i));
            // Counts run from -20 * 997 = -19940 up to 18943 and so cover both signs and zero.
            const int iCount = (i - 20) * 997;
            s.ulCNT = static_cast<uint32_t>(iCount) << 2;
            // As an unsigned word -1170 is 2^32 - 1170 = 4294966126, which exceeds the range of a
            // signed 32-bit int. The reader must turn it back into -1170.
            s.ulATAN_BQ = static_cast<uint32_t>(-1170 - i);
            s.ulATAN_PHI = static_cast<uint32_t>(-5 * i);
            s.ulBetragsQuadrat = 0xF0000000u + static_cast<uint32_t>(i);
            writer.AppendRow(s, text);
            expected.push_back(iCount);
            expectedAngles.push_back(-1170 - i);
        }
        const std::string strSeparator(1, CExportWriter::Separator(iFormat));
        // With a separator on both sides the number has to fill a whole column. This makes sure
        // that the text really holds the large unsigned form before the reader is tested on it.
        ASSERT_NE(std::string::npos, text.find(strSeparator + "4294966126" + strSeparator))
            << "PHI1 of the first row, unsigned";
        QBuffer buffer;
        buffer.setData(QByteArray::fromStdString(text));
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
        std::vector<int> counts;
        std::vector<int> angles;
        // The 40 is the number of data rows; the header in front of them must not be counted.
        EXPECT_EQ(40, CCalibrationFile::ReadCountValues(buffer, counts, &angles)) << iFormat;
        EXPECT_EQ(expected, counts) << iFormat;
        EXPECT_EQ(expectedAngles, angles) << iFormat;
    }
}

TEST(ExportNumbers, FixedFormattingMeetsPrintfAcrossMagnitudesTiesAndSpecials) {
    // The list covers the awkward cases: ties such as 2.5 at precision 0, decimals like 1.005 that
    // binary cannot hold exactly, -0.004, which rounds to a zero with a minus sign, very large and
    // very small magnitudes, and values that are not finite.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.5,
                                  1.5,
                                  2.5,
                                  -2.5,
                                  0.125,
                                  0.375,
                                  1.005,
                                  2.675,
                                  -0.004,
                                  0.0049999,
                                  1234.5678,
                                  -1299.9951,
                                  1e12,
                                  1.5e13,
                                  -7.25e15,
                                  1e300,
                                  1e-300,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    uint64_t uState = 12345;
    for (int i = 0; i < 20000; ++i) {
        uState = uState * 6364136223846793005ull + 1442695040888963407ull;
        // Dropping 11 bits leaves 53, as many as a double's mantissa holds. Dividing by 2^53 and
        // subtracting 0.5 gives a number from -0.5 up to just below 0.5, which the next line
        // scales by 10^-3 to 10^10.
        const double dMantissa = static_cast<double>(uState >> 11) / 9007199254740992.0 - 0.5;
        values.push_back(dMantissa * std::pow(10.0, static_cast<double>(i % 14) - 3.0));
        // The result is a multiple of 0.0005. The odd multiples lie halfway between two numbers of
        // three decimals, where the smallest error in the rounding would show.
        values.push_back(std::round(dMantissa * 2e6) / 2000.0 + 0.0005); // near the ties of "%.3f"
    }
    for (const double dValue : values) {
        for (int nPrecision = 0; nPrecision <= 4; ++nPrecision) {
            // 1e300 alone has 301 digits before the point, so a usual small buffer would cut the
            // reference short.
            std::array<char, 400> buffer{};
            std::snprintf(buffer.data(), buffer.size(), "%.*f", nPrecision, dValue);
            std::string out;
            CExportWriter::AppendFixed(out, dValue, nPrecision);
            ASSERT_EQ(out, buffer.data()) << dValue << " precision " << nPrecision;
        }
    }
}

class ExportFileTest : public ExportWriterTest {
protected:
    void SetUp() override {
        ExportWriterTest::SetUp();
        ASSERT_TRUE(m_stream.Open((m_dir.path() + "/stream.dat").toLocal8Bit().constData(), 1000));
    }
    // This runs before the members are destroyed, so the stream file is closed when m_dir removes
    // its folder.
    void TearDown() override { m_stream.Close(); }

    QByteArray ReadAll(const QString& strPath) {
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir m_dir;
    CNerixStream m_stream;
};

TEST_F(ExportFileTest, SlicesOfOneHundredGiveTheSameFileAsOneRun) {
    std::vector<_STRUCT_FPGAVALUES> samples;
    for (uint32_t u = 0; u < 250; ++u) {
        samples.push_back(Sample(u));
    }
    ASSERT_TRUE(m_stream.Write(samples));
    const QString strPath = m_dir.filePath("Nerix_Export.csv");
    CExportWriter writer = Writer(CExportWriter::TYPE_COMPUTED, CExportWriter::FORMAT_CSV);
    ASSERT_EQ(writer.Open(strPath), CExportWriter::EResult::Ok);
    std::vector<int> slices;
    while (writer.Row() < 250) {
        int nDone = 0;
        // The assertion also ends the loop: if Step failed without advancing the row, the
        // condition above would stay true for ever.
        ASSERT_EQ(writer.Step(m_stream, 250, m_stream.GetSampleCount(), 100, nDone),
                  CExportWriter::EResult::Ok);
        slices.push_back(nDone);
    }
    // The file is compared after Close, since the export takes its final place there; the last
    // test shows an old file surviving a failed one.
    writer.Close();
    EXPECT_EQ(slices, (std::vector<int>{100, 100, 50}));

    std::string expected;
    // The reference writer formats in memory and in one run. Its row 100 follows row 99 directly,
    // so a slice that forgot its predecessor would differ there.
    CExportWriter reference = Writer(CExportWriter::TYPE_COMPUTED, CExportWriter::FORMAT_CSV);
    reference.AppendHeader(expected);
    for (const _STRUCT_FPGAVALUES& s : samples) {
        reference.AppendRow(s, expected);
    }
    EXPECT_EQ(ReadAll(strPath).toStdString(), expected) << "row 100 carries the count difference to row 99";
}

TEST_F(ExportFileTest, EmptyStreamGivesTheHeaderAndUnwritableFolderFails) {
    const QString strPath = m_dir.filePath("Nerix_Export.csv");
    CExportWriter writer = Writer(CExportWriter::TYPE_COMPUTED, CExportWriter::FORMAT_CSV);
    ASSERT_EQ(writer.Open(strPath), CExportWriter::EResult::Ok);
    int nDone = 0;
    // A step over no rows succeeds and leaves the header from Open as the whole file.
    EXPECT_EQ(writer.Step(m_stream, 0, 0, 100, nDone), CExportWriter::EResult::Ok);
    writer.Close();
    EXPECT_EQ(nDone, 0);
    EXPECT_EQ(ReadAll(strPath).toStdString(), kHeaderCsv);
    // The same writer is opened again after Close. The missing folder is reported by Open itself,
    // before a row is written.
    EXPECT_EQ(writer.Open(m_dir.filePath("no/such/folder/Nerix_Export.csv")),
              CExportWriter::EResult::CreateFailed);
}

// An export with a row missing is no export: it fails and the file that was there stays.
TEST_F(ExportFileTest, UnreadableSamplesFailTheExportAndKeepTheOldFile) {
    ASSERT_TRUE(m_stream.Write(std::vector<_STRUCT_FPGAVALUES>{Sample(0), Sample(1)}));
    const QString strPath = m_dir.filePath("x.dat2");
    {
        QFile old(strPath);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old export\r\n");
    }
    CExportWriter writer = Writer(CExportWriter::TYPE_RAW, CExportWriter::FORMAT_DAT2);
    ASSERT_EQ(writer.Open(strPath), CExportWriter::EResult::Ok);
    int nDone = 0;
    // The caller believes in four samples; the last two cannot be read.
    EXPECT_EQ(writer.Step(m_stream, 4, m_stream.GetSampleCount(), 100, nDone),
              CExportWriter::EResult::WriteFailed);
    // Rows that could not be read are counted as done, so nDone alone does not show success; the
    // result has to be checked.
    EXPECT_EQ(nDone, 4);
    // Close must repeat the failure and not put the incomplete export in place of the old file.
    EXPECT_NE(writer.Close(), CExportWriter::EResult::Ok);
    EXPECT_EQ(ReadAll(strPath), QByteArray("old export\r\n"));
    // The two files are the open stream.dat and the old x.dat2.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2) << "a temporary file was left";
}

} // namespace
