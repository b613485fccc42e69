// The import of recorded stream files: whole records only, the stream reopened on its own file
// with the imported count as its capacity, and every failure leaving the stream as it was.
#include "CNerixStream.h"
#include "CStreamImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// A record that carries its sequence number, so every record read back says where it came from.
_STRUCT_FPGAVALUES Record(uint32_t uNumber) {
    _STRUCT_FPGAVALUES record{};
    record.ulCNT = uNumber;
    record.ullPOS = 0x1234567800000000ull + uNumber;
    record.ulCFGSSI = 0x30301E00u;
    return record;
}

QByteArray RecordBytes(int nRecords, int nExtraBytes) {
    QByteArray bytes;
    for (int i = 0; i < nRecords; ++i) {
        const _STRUCT_FPGAVALUES record = Record(static_cast<uint32_t>(i));
        bytes.append(reinterpret_cast<const char*>(&record), sizeof(record));
    }
    // A torn last record: bytes that would fill a rounded-up record with whatever they hold.
    bytes.append(QByteArray(nExtraBytes, '\x5A'));
    return bytes;
}

class StreamImport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { stream.Close(); }

    QString StreamPath() const { return dir.filePath(QLatin1String(CNerixStream::kFileName)); }

    QString WriteFile(const QString& strName, const QByteArray& bytes) const {
        const QString strPath = dir.filePath(strName);
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return strPath;
    }

    // The stream's records, oldest first, by their sequence numbers.
    std::vector<uint32_t> StreamNumbers() {
        std::vector<_STRUCT_FPGAVALUES> records(static_cast<size_t>(stream.GetStoredSamples()));
        std::vector<uint32_t> numbers;
        if (!records.empty() && stream.ReadFromStartSample1(0, records, stream.GetSampleCount(), 0)) {
            for (const _STRUCT_FPGAVALUES& record : records) {
                numbers.push_back(record.ulCNT);
            }
        }
        return numbers;
    }

    // A stream that holds three records of its own before the import.
    void FillStream() {
        ASSERT_TRUE(stream.Open(StreamPath().toLocal8Bit().constData(), 1000));
        const std::vector<_STRUCT_FPGAVALUES> own = {Record(900), Record(901), Record(902)};
        ASSERT_TRUE(stream.Write(own));
    }

    QTemporaryDir dir;
    CNerixStream stream;
};

TEST_F(StreamImport, WholeRecordsOnly) {
    struct Case {
        int nRecords;
        int nExtraBytes;
        int nImported; // 0: nothing imported, the stream keeps its own records
    };
    const Case cases[] = {
        {0, 0, 0},  {0, 1, 0},  {0, 35, 0}, {0, 71, 0},      {1, 0, 1},          {1, 1, 1},
        {5, 35, 5}, {5, 36, 5}, {5, 71, 5}, {2500, 0, 2500}, {25000, 17, 25000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nRecords << " records + " << c.nExtraBytes << " bytes");
        FillStream();
        const QString strFile = WriteFile(QStringLiteral("rec.dat"), RecordBytes(c.nRecords, c.nExtraBytes));
        std::vector<std::int64_t> progress;
        const std::optional<int> imported = CStreamImport::Import(
            strFile, stream, StreamPath(), [&](std::int64_t llDone, std::int64_t llTotal) {
                EXPECT_EQ(llTotal, c.nRecords);
                progress.push_back(llDone);
            });
        if (c.nImported == 0) {
            EXPECT_FALSE(imported);
            EXPECT_EQ(StreamNumbers(), (std::vector<uint32_t>{900, 901, 902}));
            continue;
        }
        ASSERT_TRUE(imported);
        EXPECT_EQ(*imported, c.nImported);
        EXPECT_EQ(stream.GetCapacity(), c.nImported);
        EXPECT_EQ(stream.GetStoredSamples(), c.nImported);
        EXPECT_EQ(stream.GetSampleCount(), c.nImported);
        const std::vector<uint32_t> numbers = StreamNumbers();
        ASSERT_EQ(numbers.size(), static_cast<size_t>(c.nImported));
        for (size_t i = 0; i < numbers.size(); ++i) {
            ASSERT_EQ(numbers[i], i);
        }
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.back(), c.nImported);
        // The stream file holds exactly the imported records: no torn record at its end.
        EXPECT_EQ(QFile(StreamPath()).size(), static_cast<qint64>(c.nImported) * CNerixStream::kRecordSize);
    }
}

TEST_F(StreamImport, FieldsArriveUnchanged) {
    _STRUCT_FPGAVALUES record{};
    record.ssCOS_ADCValue = -1234;
    record.ssSIN_ADCValue = 4321;
    record.ulMVAL = 0xDEADBEEF;
    record.ullPOS = 0xFEDCBA9876543210ull;
    record.lDPHI = -77;
    record.ulCFGSSI = 0x30301E00;
    const QString strFile = WriteFile(QStringLiteral("one.dat"),
                                      QByteArray(reinterpret_cast<const char*>(&record), sizeof(record)));
    ASSERT_EQ(CStreamImport::Import(strFile, stream, StreamPath()), 1);
    _STRUCT_FPGAVALUES back{};
    ASSERT_TRUE(stream.ReadFromStartSample1(0, std::span(&back, 1), 1, 0));
    EXPECT_EQ(0, std::memcmp(&back, &record, sizeof(record)));
}

TEST_F(StreamImport, RecordCountIsSixtyFourBitAndCapped) {
    EXPECT_EQ(CStreamImport::RecordCount(0), 0);
    EXPECT_EQ(CStreamImport::RecordCount(71), 0);
    EXPECT_EQ(CStreamImport::RecordCount(72 * 5 + 71), 5);
    EXPECT_EQ(CStreamImport::RecordCount(72LL * 1000000), 1000000);
    EXPECT_EQ(CStreamImport::RecordCount(72LL * 1000000 + 72), 1000000);
    // Sizes beyond 4 GiB neither wrap to a small count nor overflow.
    EXPECT_EQ(CStreamImport::RecordCount((1LL << 32) + 72), 1000000);
    EXPECT_EQ(CStreamImport::RecordCount(LLONG_MAX), 1000000);
    EXPECT_EQ(CStreamImport::RecordCount(-1), 0);
}

TEST_F(StreamImport, FailuresLeaveTheStreamAsItWas) {
    FillStream();
    const QString strGood = WriteFile(QStringLiteral("good.dat"), RecordBytes(4, 0));
    EXPECT_FALSE(CStreamImport::Import(dir.filePath(QStringLiteral("missing.dat")), stream, StreamPath()));
    EXPECT_FALSE(CStreamImport::Import(dir.path(), stream, StreamPath())); // a folder, not a file
    EXPECT_FALSE(
        CStreamImport::Import(strGood, stream, dir.filePath(QStringLiteral("no/such/folder/x.dat"))));
    EXPECT_EQ(StreamNumbers(), (std::vector<uint32_t>{900, 901, 902}));
}

// Picking the stream's own file imports what it held, though reopening the stream empties it.
TEST_F(StreamImport, TheStreamsOwnFile) {
    ASSERT_TRUE(stream.Open(StreamPath().toLocal8Bit().constData(), 1000));
    std::vector<_STRUCT_FPGAVALUES> own;
    for (uint32_t u = 0; u < 7; ++u) {
        own.push_back(Record(u));
    }
    ASSERT_TRUE(stream.Write(own));
    ASSERT_EQ(CStreamImport::Import(StreamPath(), stream, StreamPath()), 7);
    EXPECT_EQ(StreamNumbers(), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6}));
}

} // namespace
