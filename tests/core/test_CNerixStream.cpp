#include "CNerixStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// A sample that carries its sequence number, so every record read back shows where it came from.
_STRUCT_FPGAVALUES Sample(uint32_t uNumber) {
    _STRUCT_FPGAVALUES sample{};
    sample.ulCNT = uNumber;
    sample.ullPOS = 0xABCD0000ull + uNumber;
    return sample;
}

std::vector<_STRUCT_FPGAVALUES> Samples(uint32_t uFirst, int n) {
    std::vector<_STRUCT_FPGAVALUES> samples;
    for (int i = 0; i < n; ++i) {
        samples.push_back(Sample(uFirst + static_cast<uint32_t>(i)));
    }
    return samples;
}

std::vector<uint32_t> Numbers(const std::vector<_STRUCT_FPGAVALUES>& samples) {
    std::vector<uint32_t> numbers;
    for (const _STRUCT_FPGAVALUES& sample : samples) {
        numbers.push_back(sample.ulCNT);
    }
    return numbers;
}

std::vector<uint32_t> Range(uint32_t uFirst, uint32_t uLast) {
    std::vector<uint32_t> numbers;
    for (uint32_t u = uFirst; u <= uLast; ++u) {
        numbers.push_back(u);
    }
    return numbers;
}

class Stream : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string Path() const { return dir.filePath("Nerix_stream.dat").toStdString(); }
    void Fill(int nCapacity, int nSamples) {
        ASSERT_TRUE(stream.Open(Path().c_str(), nCapacity));
        ASSERT_TRUE(stream.Write(Samples(0, nSamples)));
    }
    std::vector<uint32_t> Latest(int nCount, int nPos) {
        std::vector<_STRUCT_FPGAVALUES> buffer(static_cast<size_t>(nCount));
        int nRead = -1;
        if (!stream.ReadLatest(buffer, &nRead, nPos)) {
            return {};
        }
        EXPECT_EQ(nCount, nRead);
        return Numbers(buffer);
    }
    std::vector<uint32_t> FromStart(int nFirst, int nCount, int nPos, BOOL bClamp = 0) {
        std::vector<_STRUCT_FPGAVALUES> buffer(static_cast<size_t>(nCount));
        if (!stream.ReadFromStartSample1(nFirst, buffer, nPos, bClamp)) {
            return {};
        }
        return Numbers(buffer);
    }
    qint64 FileSize() const { return QFileInfo(QString::fromStdString(Path())).size(); }

    QTemporaryDir dir;
    CNerixStream stream;
};

TEST_F(Stream, RecordsAreTheRawSamplesAt72TimesI) {
    Fill(100, 3);
    EXPECT_EQ(3 * 72, FileSize());
    QFile file(QString::fromStdString(Path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    _STRUCT_FPGAVALUES second{};
    std::memcpy(&second, data.constData() + 72, sizeof second);
    EXPECT_EQ(1u, second.ulCNT);
    EXPECT_EQ(0xABCD0001ull, second.ullPOS);
}

// The ring at its edges: wrapping, an exact end, reads across the start of the file.
TEST_F(Stream, WrapsAndReadsAcrossTheStart) {
    Fill(1000, 995);
    ASSERT_TRUE(stream.Write(Samples(995, 10)));
    EXPECT_EQ(1000, stream.GetStoredSamples());
    EXPECT_EQ(5, stream.GetSampleCount());
    EXPECT_EQ(1000 * 72, FileSize());
    std::vector<uint32_t> expected = Range(985, 1004);
    EXPECT_EQ(expected, Latest(20, 5));
    // Sample 0 of the full ring is the oldest, at record 5 (number 5; records 0-4 hold 1000-1004).
    EXPECT_EQ((std::vector<uint32_t>{5, 6, 7}), FromStart(0, 3, 5));
    EXPECT_EQ(Range(998, 1002), FromStart(993, 5, 5));
    EXPECT_EQ(Range(5, 7), FromStart(-4, 3, 5, 1));
    EXPECT_TRUE(FromStart(-4, 3, 5, 0).empty());
    EXPECT_TRUE(FromStart(996, 5, 5).empty()); // past the newest sample
}

TEST_F(Stream, WriteEndingAtTheCapacityContinuesAtRecordZero) {
    Fill(10, 10);
    EXPECT_EQ(10, stream.GetSampleCount());
    EXPECT_EQ(Range(0, 9), Latest(10, 10));
    ASSERT_TRUE(stream.Write(Samples(10, 2)));
    EXPECT_EQ(2, stream.GetSampleCount());
    EXPECT_EQ(Range(4, 11), Latest(8, 2));
    EXPECT_EQ(Range(2, 11), FromStart(0, 10, 2));
}

TEST_F(Stream, NotFullRingReadsOnlyWhatIsStored) {
    Fill(100, 20);
    EXPECT_EQ(Range(10, 19), Latest(10, 20));
    EXPECT_EQ(Range(0, 4), Latest(5, 5));
    EXPECT_TRUE(Latest(21, 20).empty());
    EXPECT_EQ(Range(15, 19), FromStart(15, 5, 20));
    EXPECT_TRUE(FromStart(16, 5, 20).empty());
}

// More samples than the ring holds: only the newest capacity of them stay, in ring order, and the
// file never grows past the capacity.
TEST_F(Stream, OverlongWriteKeepsTheNewestSamples) {
    Fill(10, 3);
    int nWritten = 0;
    ASSERT_TRUE(stream.Write(Samples(3, 25), &nWritten));
    EXPECT_EQ(25, nWritten);
    EXPECT_EQ(10 * 72, FileSize());
    EXPECT_EQ(10, stream.GetStoredSamples());
    EXPECT_EQ(8, stream.GetSampleCount()); // as if all 25 had gone in one by one
    EXPECT_EQ(Range(18, 27), Latest(10, 8));
    EXPECT_EQ(Range(18, 27), FromStart(0, 10, 8));
}

TEST_F(Stream, ClosedOrEmptyOperationsFailWithoutTouchingTheFile) {
    EXPECT_EQ(INT_MAX, stream.GetSampleCount());
    EXPECT_FALSE(stream.Write(Samples(0, 1)));
    EXPECT_TRUE(Latest(1, 0).empty());
    EXPECT_TRUE(FromStart(0, 1, 0).empty());
    Fill(10, 4);
    EXPECT_FALSE(stream.Write({}));
    EXPECT_EQ(4, stream.GetSampleCount());
    EXPECT_EQ(4 * 72, FileSize());
    EXPECT_TRUE(Latest(0, 4).empty());
    stream.Close();
    EXPECT_EQ(INT_MAX, stream.GetSampleCount());
    EXPECT_FALSE(stream.Write(Samples(0, 1)));
}

TEST_F(Stream, ReopeningEmptiesAndAFailedOpenLeavesItClosed) {
    Fill(10, 4);
    ASSERT_TRUE(stream.Open(Path().c_str(), 10));
    EXPECT_EQ(0, stream.GetSampleCount());
    EXPECT_EQ(0, FileSize());
    ASSERT_TRUE(stream.Write(Samples(0, 2)));
    EXPECT_FALSE(stream.Open(dir.filePath("no/such/folder/x.dat").toStdString().c_str(), 10));
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(INT_MAX, stream.GetSampleCount());
    EXPECT_FALSE(stream.Write(Samples(0, 1)));
    EXPECT_FALSE(stream.Open(Path().c_str(), 0));
}

// A failed open keeps nothing of the stream before it: no path, capacity or samples to report,
// and the old file is gone.
TEST_F(Stream, FailedOpenForgetsThePreviousStream) {
    ASSERT_TRUE(stream.Open(Path().c_str(), 10));
    ASSERT_TRUE(stream.Write(Samples(0, 4)));
    const std::string strFolder = dir.filePath("folder.dat").toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.dat"));
    EXPECT_FALSE(stream.Open(strFolder.c_str(), 10));
    EXPECT_EQ("", stream.GetPath());
    EXPECT_EQ(0, stream.GetStoredSamples());
    EXPECT_EQ(0, stream.GetCapacity());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path())));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(strFolder)).isDir()) << "a folder in the way is left alone";
}

TEST_F(Stream, DestructionDeletesTheFile) {
    {
        CNerixStream local;
        ASSERT_TRUE(local.Open(Path().c_str(), 10));
        ASSERT_TRUE(local.Write(Samples(0, 3)));
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path())));
}

// Two instances measuring at once: the one that comes second is refused and touches nothing of
// the first one's recording, neither at its open nor when it goes.
TEST_F(Stream, ASecondStreamOnTheFileIsRefusedAndTouchesNothing) {
    Fill(10, 4);
    {
        CNerixStream second;
        errno = 0;
        EXPECT_FALSE(second.Open(Path().c_str(), 10));
        EXPECT_EQ(EWOULDBLOCK, errno);
        EXPECT_FALSE(second.IsOpen());
    }
    EXPECT_EQ(4 * 72, FileSize()) << "the second stream emptied or removed the first one's file";
    ASSERT_TRUE(stream.Write(Samples(4, 2)));
    EXPECT_EQ(Range(0, 5), FromStart(0, 6, 6));
    stream.Close();
    CNerixStream third;
    EXPECT_TRUE(third.Open(Path().c_str(), 10)) << "the file stays locked after its stream closed";
}

// Another user's link or FIFO at the stream's path: the open fails at once and the file the link
// points to keeps its content.
TEST_F(Stream, ALinkOrFifoAtThePathIsRefused) {
    const QString strVictim = dir.filePath("victim");
    QFile victim(strVictim);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    ASSERT_EQ(5, victim.write("keep!"));
    victim.close();
    ASSERT_TRUE(QFile::link(strVictim, QString::fromStdString(Path())));
    EXPECT_FALSE(stream.Open(Path().c_str(), 10));
    EXPECT_EQ(5, QFileInfo(strVictim).size());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Path())).isSymLink());

    const std::string strFifo = dir.filePath("fifo.dat").toStdString();
    ASSERT_EQ(0, ::mkfifo(strFifo.c_str(), 0600));
    EXPECT_FALSE(stream.Open(strFifo.c_str(), 10));
}

} // namespace
