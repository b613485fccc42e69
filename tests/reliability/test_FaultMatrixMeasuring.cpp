// Measuring and the export of what was measured, under faults: the adapter's faults strike the
// acquisition thread's reads, the file faults strike the stream file and the export's target.
// Whatever strikes, every tick ends, the stream file holds only whole samples that were really
// read, the document is unchanged, and an export either succeeds with one whole line per sample
// or says that it failed (a sample it cannot read fails it).
#include "CExportWriter.h"
#include "ConfigSimFixture.h"
#include "FaultInjection.h"
#include "FileFaults.h"
#include "NerixMessages.h"

#include "winport/RegisteredMessageEvent.h"
#include "winport/ScriptedPrompter.h"
#include "winport/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

namespace {

// The CFGSSI power-up value: every sample read from the IC carries it.
constexpr uint32_t kCfgssi = 0x30301E00;
constexpr int kTicks = 5;
constexpr int kSamplesPerTick = 10;

// The document, its acquisition thread and the stream file, measuring from the connected adapter.
class MeasuringFixture : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        theApp.BuildValueLists();
        theApp.m_strStreamDirectory = m_dir.path();
        theApp.m_iMaxSampleCount = 100000;
        theApp.m_iTimerMeasurement = 10;
        Connect();
        theApp.m_bMeasuring = 1;
        m_pDoc = std::make_unique<CNerixDoc>();
        ASSERT_TRUE(m_pDoc->CreateDocWindow());
        m_pDoc->SetModifiedFlag(0);
        // Opens the stream file; the real-time timer it starts never fires, as no events are run.
        winport::sendMessage(m_pDoc->DocWindow(), WM_USER_DEVICE_STATUS_CHANGED);
        ASSERT_TRUE(theApp.m_Stream.IsOpen());
    }

    void TearDown() override {
        m_pDoc.reset();
        theApp.m_Stream.Close();
        theApp.m_bMeasuring = 0;
        ConfigSimFixture::TearDown();
    }

    // One tick of the measurement timer, waiting (in real time, bounded) for its acquisition.
    bool Tick() {
        m_pDoc->OnMeasureTimer();
        const auto tDeadline = std::chrono::steady_clock::now() + kHangBound;
        while (!m_pDoc->m_evAcquired.isSet()) {
            if (std::chrono::steady_clock::now() > tDeadline) {
                return false;
            }
            std::this_thread::yield();
        }
        m_pDoc->m_evAcquired.wait(0);
        return true;
    }

    // The samples in the stream file, read from the disk.
    std::vector<_STRUCT_FPGAVALUES> StreamFileSamples(qint64& llBytes) const {
        QFile file(QString::fromStdString(theApp.m_Stream.GetPath()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        llBytes = bytes.size();
        std::vector<_STRUCT_FPGAVALUES> samples(static_cast<std::size_t>(bytes.size()) /
                                                sizeof(_STRUCT_FPGAVALUES));
        if (!samples.empty()) {
            std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(_STRUCT_FPGAVALUES));
        }
        return samples;
    }

    std::unique_ptr<CNerixDoc> m_pDoc;
};

// --- measuring under the adapter's faults ------------------------------------------------------

enum class EActivity { Measuring };

const char* Name(EActivity) {
    return "Measuring";
}

using SCase = SFaultCase<EActivity>;

class MeasuringMatrixTest : public MeasuringFixture, public ::testing::WithParamInterface<SCase> {};

TEST_P(MeasuringMatrixTest, EndsInAClearState) {
    const SCase c = GetParam();
    const auto registers = m_pDoc->m_RegisterImage;
    ArmFault(*m_world, m_adapter, *m_ic, c.eFault, c.uAtWrite);
    const uint64_t tStart = platform::Clock::nowUs();
    for (int i = 0; i < kTicks; ++i) {
        ASSERT_TRUE(Tick()) << "the acquisition hangs at tick " << i;
    }
    const int nStored = theApp.m_Stream.GetStoredSamples();
    if (c.eFault == EFault::UnplugAfter) {
        m_world->unplug(m_adapter);
        ASSERT_TRUE(Tick()) << "the acquisition hangs once the adapter is gone";
        EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), nStored) << "samples from an adapter that is gone";
    }
    EXPECT_LT(platform::Clock::nowUs() - tStart, kActivityBoundUs)
        << "the acquisition outlasts its time-outs";

    qint64 llBytes = 0;
    const std::vector<_STRUCT_FPGAVALUES> samples = StreamFileSamples(llBytes);
    EXPECT_EQ(llBytes, qint64{theApp.m_Stream.GetStoredSamples()} * CNerixStream::kRecordSize)
        << "the stream file ends inside a sample, or holds more than it counts";
    int nForeign = 0;
    for (const _STRUCT_FPGAVALUES& sample : samples) {
        nForeign += sample.ulCFGSSI != kCfgssi ? 1 : 0;
    }
    EXPECT_EQ(nForeign, 0) << "samples that were not read whole from the IC are stored";

    switch (c.eFault) {
    case EFault::None:
    case EFault::LateReply:
    case EFault::UnplugAfter:
        EXPECT_EQ(nStored, kTicks * kSamplesPerTick);
        break;
    case EFault::ShortReply:
    case EFault::NoReply:
        // The struck tick ends early; the next ones read on.
        EXPECT_GE(nStored, (kTicks - 1) * kSamplesPerTick) << "the acquisition does not resume";
        break;
    default:
        EXPECT_LT(nStored, kTicks * kSamplesPerTick);
        break;
    }
    EXPECT_FALSE(m_pDoc->IsModified()) << "measuring changed the document";
    EXPECT_EQ(m_pDoc->m_RegisterImage, registers);
    ExpectIcLeftSafe(*m_world, m_adapter, *m_ic, "measuring");
}

bool MeasuringApplies(EFault eFault, EActivity) {
    // Measuring starts on an open adapter (no open, no synchronisation), reads channel A only and
    // never touches the EEPROM.
    return eFault != EFault::OpenRefused && eFault != EFault::NoSync && eFault != EFault::ChannelBSilence &&
           !TouchesTheEeprom(eFault);
}

INSTANTIATE_TEST_SUITE_P(Pairs, MeasuringMatrixTest,
                         ::testing::ValuesIn(FaultCases<EActivity>({EActivity::Measuring},
                                                                   {1u, 2u, 3u, 4u, 20u}, MeasuringApplies)),
                         FaultCaseName<EActivity>);

// --- the export under file faults ----------------------------------------------------------------

// The export reads only the stream file and writes only its target: the adapter's faults do not
// reach it, the file faults do.
enum class EFileFault {
    None,
    StreamDeleted,    // the stream file's name is gone from the folder (the program still holds it)
    StreamTruncated,  // the stream file ends inside a sample
    StreamEmptied,    // the stream file lost every sample
    TargetIsAFolder,  // the export's target name is taken by a folder
    TargetFolderGone, // the export's folder does not exist
    TargetDiskFull,   // every write to the target fails for want of space
};

const char* Name(EFileFault e) {
    switch (e) {
    case EFileFault::None:
        return "None";
    case EFileFault::StreamDeleted:
        return "StreamDeleted";
    case EFileFault::StreamTruncated:
        return "StreamTruncated";
    case EFileFault::StreamEmptied:
        return "StreamEmptied";
    case EFileFault::TargetIsAFolder:
        return "TargetIsAFolder";
    case EFileFault::TargetFolderGone:
        return "TargetFolderGone";
    case EFileFault::TargetDiskFull:
        return "TargetDiskFull";
    }
    return "?";
}

class ExportMatrixTest : public MeasuringFixture, public ::testing::WithParamInterface<EFileFault> {
protected:
    // Makes the fault; gives the target's path.
    QString Arm(EFileFault eFault) {
        const QString strStream = QString::fromStdString(theApp.m_Stream.GetPath());
        QString strTarget = m_dir.filePath(QStringLiteral("Nerix_Export.csv"));
        switch (eFault) {
        case EFileFault::None:
            break;
        case EFileFault::StreamDeleted:
            EXPECT_TRUE(QFile::remove(strStream));
            break;
        case EFileFault::StreamTruncated:
            EXPECT_TRUE(
                QFile::resize(strStream, 12 * CNerixStream::kRecordSize + CNerixStream::kRecordSize / 2));
            break;
        case EFileFault::StreamEmptied:
            EXPECT_TRUE(QFile::resize(strStream, 0));
            break;
        case EFileFault::TargetIsAFolder:
            EXPECT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Nerix_Export.csv")));
            break;
        case EFileFault::TargetFolderGone:
            strTarget = m_dir.filePath(QStringLiteral("gone/Nerix_Export.csv"));
            break;
        case EFileFault::TargetDiskFull:
            break;
        }
        return strTarget;
    }

    static std::vector<QByteArray> Lines(const QString& strPath) {
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_TRUE(text.endsWith("\r\n")) << "the export ends inside a line";
        std::vector<QByteArray> lines;
        for (const QByteArray& line : text.split('\n')) {
            if (!line.isEmpty()) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

TEST_P(ExportMatrixTest, EndsWithAWholeFileOrAFailure) {
    const EFileFault eFault = GetParam();
    for (int i = 0; i < kTicks; ++i) {
        ASSERT_TRUE(Tick());
    }
    const int nStored = theApp.m_Stream.GetStoredSamples();
    ASSERT_EQ(nStored, kTicks * kSamplesPerTick);
    const QString strTarget = Arm(eFault);
    qint64 llStreamBytes = 0;
    const std::size_t uReadable = eFault == EFileFault::StreamDeleted
                                      ? static_cast<std::size_t>(nStored)
                                      : StreamFileSamples(llStreamBytes).size();

    // As the export window runs it: slices until every stored sample is done or a step fails.
    CExportWriter writer(CExportWriter::TYPE_COMPUTED, CExportWriter::FORMAT_CSV,
                         CExportWriter::ColumnsOf(theApp.m_listWerteXY));
    std::optional<FileSizeLimit> diskFull;
    if (eFault == EFileFault::TargetDiskFull) {
        diskFull.emplace(4096); // the header fits, the rows do not
    }
    CExportWriter::EResult result = writer.Open(strTarget);
    int nDone = 0;
    for (int nSteps = 0; result == CExportWriter::EResult::Ok && nDone < nStored; ++nSteps) {
        ASSERT_LT(nSteps, nStored) << "the export makes no headway";
        result = writer.Step(theApp.m_Stream, nStored, theApp.m_Stream.GetSampleCount(), 16, nDone);
    }
    const CExportWriter::EResult closed = writer.Close();
    diskFull.reset();

    switch (eFault) {
    case EFileFault::TargetIsAFolder:
    case EFileFault::TargetFolderGone:
        EXPECT_EQ(result, CExportWriter::EResult::CreateFailed);
        break;
    case EFileFault::TargetDiskFull:
        EXPECT_EQ(result, CExportWriter::EResult::WriteFailed);
        EXPECT_EQ(closed, CExportWriter::EResult::WriteFailed);
        EXPECT_FALSE(QFileInfo::exists(strTarget)) << "a failed export leaves what it wrote behind";
        break;
    default:
        if (uReadable < static_cast<std::size_t>(nStored)) {
            // Rows it could not read: no completion over them, and no file with holes.
            EXPECT_EQ(result, CExportWriter::EResult::WriteFailed);
            EXPECT_NE(closed, CExportWriter::EResult::Ok);
            EXPECT_FALSE(QFileInfo::exists(strTarget)) << "an export with missing rows was put in place";
            break;
        }
        ASSERT_EQ(result, CExportWriter::EResult::Ok);
        ASSERT_EQ(closed, CExportWriter::EResult::Ok);
        EXPECT_EQ(nDone, nStored);
        EXPECT_EQ(Lines(strTarget).size(), 1 + uReadable) << "one header line and one line per sample";
        break;
    }
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), nStored) << "the export changed the stream";
    EXPECT_FALSE(m_pDoc->IsModified());
}

INSTANTIATE_TEST_SUITE_P(FileFaults, ExportMatrixTest,
                         ::testing::Values(EFileFault::None, EFileFault::StreamDeleted,
                                           EFileFault::StreamTruncated, EFileFault::StreamEmptied,
                                           EFileFault::TargetIsAFolder, EFileFault::TargetFolderGone,
                                           EFileFault::TargetDiskFull),
                         [](const ::testing::TestParamInfo<EFileFault>& tested) {
                             return Name(tested.param);
                         });

// --- the stream file under a full disk and a second instance ------------------------------------

using StreamFileTest = MeasuringFixture;

// Samples that cannot be written stop the measurement with a message; none vanish in silence.
TEST_F(StreamFileTest, AFullDiskStopsTheMeasurementWithAMessage) {
    winport::ScriptedPrompter prompter;
    ASSERT_TRUE(Tick());
    const int nStored = theApp.m_Stream.GetStoredSamples();
    ASSERT_GT(nStored, 0);
    {
        const FileSizeLimit diskFull(static_cast<rlim_t>(nStored) * sizeof(_STRUCT_FPGAVALUES));
        ASSERT_TRUE(Tick());
        ASSERT_TRUE(Tick());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(0, theApp.m_bMeasuring);
    EXPECT_FALSE(m_pDoc->IsMeasureTimerRunning());
    ASSERT_EQ(1u, prompter.questions().size()) << "one message, however many writes failed";
    EXPECT_EQ(winport::StringTable::load(17042).arg(
                  QDir::toNativeSeparators(QString::fromStdString(theApp.m_Stream.GetPath()))),
              prompter.questions().front().text);
    EXPECT_EQ(nStored, theApp.m_Stream.GetStoredSamples());
}

// A second instance finds the stream file locked: it says so, does not measure, and the first
// one's recording stays whole.
TEST_F(StreamFileTest, ASecondInstanceSaysTheStreamIsInUse) {
    winport::ScriptedPrompter prompter;
    const std::string strPath = theApp.m_Stream.GetPath();
    theApp.m_Stream.Close();
    CNerixStream first;
    ASSERT_TRUE(first.Open(strPath.c_str(), 100));
    std::vector<_STRUCT_FPGAVALUES> samples(7);
    ASSERT_TRUE(first.Write(samples));

    winport::sendMessage(m_pDoc->DocWindow(), WM_USER_DEVICE_STATUS_CHANGED);
    EXPECT_EQ(0, theApp.m_bMeasuring);
    EXPECT_FALSE(theApp.m_Stream.IsOpen());
    ASSERT_EQ(1u, prompter.questions().size());
    EXPECT_EQ(
        winport::StringTable::load(17041).arg(QDir::toNativeSeparators(QString::fromStdString(strPath))),
        prompter.questions().front().text);
    EXPECT_EQ(7 * static_cast<qint64>(sizeof(_STRUCT_FPGAVALUES)),
              QFileInfo(QString::fromStdString(strPath)).size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
