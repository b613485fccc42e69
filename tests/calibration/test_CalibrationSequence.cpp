// The runs from start to end against the simulated IC in virtual time: the states each sequence
// goes through, what reaches the EEPROM, and what a cancelled or broken run leaves behind.
#include "../reliability/FileFaults.h"
#include "CCalibrationFile.h"
#include "CalibrationRunFixture.h"
#include "FakeHost.h"
#include "SurfaceFit.h"
#include "winport/StringTable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <sys/stat.h>

namespace {

constexpr int kRate = kCalibrationIRate;
const std::vector<int> kScStates = {CAL_STATE_START_SC, CAL_STATE_COEFFICIENTS, CAL_STATE_SIGNALS,
                                    CAL_STATE_FIT,      CAL_STATE_BALANCE,      CAL_STATE_STORE,
                                    CAL_STATE_EXPORT,   CAL_STATE_RESULTS};

// A host that can act when a given status line arrives (cancel, unplug) or while the coefficient
// file is being chosen.
class ActingHost : public FakeHost {
public:
    void AddStatusLine(const QString& strFirst, const QString& strSecond, const QString& strThird,
                       int iColour) override {
        FakeHost::AddStatusLine(strFirst, strSecond, strThird, iColour);
        if (onLine) {
            onLine(lines.back());
        }
    }
    QString ChooseCoefficientFile() override {
        if (onChoose) {
            onChoose();
        }
        return FakeHost::ChooseCoefficientFile();
    }
    std::function<void(const QString&)> onLine;
    std::function<void()> onChoose;
};

class CalibrationSequence : public CalibrationRunFixture<ActingHost> {
protected:
    bool LogHas(unsigned nId) const { return LineOf(nId) >= 0; }
    // The index of the first log line with the text nId, or -1.
    qsizetype LineOf(unsigned nId) const {
        const QString strText = winport::StringTable::load(nId);
        const auto it = std::find_if(host.lines.begin(), host.lines.end(),
                                     [&](const QString& line) { return line.contains(strText); });
        return it == host.lines.end() ? -1 : it - host.lines.begin();
    }

    // The SC set counts only with its validity word: nothing was stored while it is missing.
    bool StoredScSet() { return ic->eeprom().word(EEP_WORD_VALID_SC) == EEP_VALID_MARKER; }

    void ExpectStored(const CCalibrationSequence& sequence) {
        const std::array<WORD, 8> words = sequence.m_run.CoefficientWords();
        for (std::size_t k = 0; k < words.size(); ++k) {
            EXPECT_EQ(words[k], ic->eeprom().word(static_cast<uint8_t>(EEP_WORD_COEFF_SC + k))) << k;
        }
        EXPECT_TRUE(StoredScSet());
        QFile file(host.file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(CCalibrationRun::CoefficientFileText(words), file.readAll());
    }

    // The RMS around the mean.
    static double Rms(const std::vector<double>& values) {
        double dMean = 0.0;
        for (const double d : values) {
            dMean += d / static_cast<double>(values.size());
        }
        double dSum = 0.0;
        for (const double d : values) {
            dSum += (d - dMean) * (d - dMean);
        }
        return std::sqrt(dSum / static_cast<double>(values.size()));
    }

    // A recording of nPeriods signal periods with a second and third harmonic in the position.
    static std::vector<double> Positions(int nPeriods, double dSamplesPerCount) {
        std::vector<double> positions;
        const auto n = static_cast<int>(nPeriods * kRate * dSamplesPerCount);
        for (int i = 0; i < n; ++i) {
            const double dPos = i / dSamplesPerCount;
            const double dPhase = 2.0 * std::numbers::pi * dPos / kRate;
            positions.push_back(dPos + 6.0 * std::sin(2.0 * dPhase) + 4.0 * std::cos(3.0 * dPhase));
        }
        return positions;
    }

    // A count-value file made elsewhere: its PHI1 column (strAngle on every line) holds no angle
    // that follows the count.
    QString WriteCountValueFile(const char* strAngle = "4294966126") {
        const QString strPath = folder.filePath("counts.csv");
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&file);
        out << "\"TimeStamp\";header\n";
        // 240 samples a period, as a register recording of a slow scale gives.
        const std::vector<double> positions = Positions(30, 240.0 / kRate);
        for (const double dPos : positions) {
            const int iCount = static_cast<int>(std::floor(dPos)) % kRate;
            for (int k = 0; k < 10; ++k) {
                out << "0.5;";
            }
            // As the program's export writes them: PHI1, BQ and PHI2 unsigned (a small negative
            // phase near 2^32), a separator after the last field.
            out << strAngle << ";3000000000;" << iCount << ";" << iCount
                << ";4294967295;0;17;4294960000;-3;\n";
        }
        return strPath;
    }

    QString WriteAbzFile() {
        const QString strPath = folder.filePath("abz.csv");
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&file);
        for (int i = 0; i < 21; ++i) {
            out << "header " << i << "\n";
        }
        // Quadrature levels of the count: (A, B) runs 00, 10, 11, 01 forward.
        static constexpr std::array<std::array<int, 2>, 4> kLevels = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
        long long llPrevious = -1;
        for (const double dPos : Positions(3, 1.05)) {
            const auto llCount = static_cast<long long>(std::floor(dPos));
            const bool bIndex = llPrevious >= 0 && llCount / kRate != llPrevious / kRate;
            const auto& levels = kLevels[static_cast<std::size_t>(llCount % 4)];
            out << "0.1,0.2,0.3,4,0.5,6," << (bIndex ? 1 : 0) << "," << levels[0] << "," << levels[1]
                << ",10,11\n";
            llPrevious = llCount;
        }
        return strPath;
    }
};

TEST_F(CalibrationSequence, RegisterRunStoresTheSetAndLeavesFlagAndSwitchesAsTheyWere) {
    // The EEPROM's configuration has both corrections off; the IC runs with the 360 one on. The
    // restart that loads the new set would switch it off again.
    const DWORD dwCfg2 = Read32(REG_CFG2);
    ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister32(REG_CFG2, dwCfg2 & ~(DWORD{1} << 25), 0));
    CCalibrationSequence sequence(host, Inputs(1, 1));
    sequence.OnOK();

    EXPECT_TRUE(sequence.Succeeded()) << host.lines.join("|").toStdString();
    EXPECT_EQ(kScStates, sequence.StateTrace());
    EXPECT_EQ(CAL_STATE_FINISHED, sequence.m_run.m_iCalState);
    EXPECT_TRUE(LogHas(510) && LogHas(502) && LogHas(610) && LogHas(509));
    EXPECT_FALSE(LogHas(600)) << "the 360 sequence ends without running out of passes";
    EXPECT_EQ(1, host.colours.back()) << "the success line";
    EXPECT_EQ(100, host.progress.back());
    EXPECT_TRUE(std::is_sorted(host.progress.begin(), host.progress.end()));
    ExpectStored(sequence);
    EXPECT_EQ(0, theApp.m_bMeasuring.load());
    EXPECT_EQ(dwCfg2 & ~(DWORD{1} << 25) & CCalibrationSequence::kCorrectionSwitches,
              Read32(REG_CFG2) & CCalibrationSequence::kCorrectionSwitches);
}

TEST_F(CalibrationSequence, RegisterRunKeepsAMeasurementThatRuns) {
    theApp.m_bMeasuring = 1;
    CCalibrationSequence sequence(host, Inputs(0, 1));
    sequence.OnOK();
    EXPECT_TRUE(sequence.Succeeded());
    EXPECT_EQ(1, theApp.m_bMeasuring.load());
    theApp.m_bMeasuring = 0;
}

// A Stop made while the run records (the view stops a measurement whose adapter went) stands: the
// run does not put back the flag it found at its start.
TEST_F(CalibrationSequence, RegisterRunLeavesAStopMadeMeanwhile) {
    const QString strRecording = winport::StringTable::load(502);
    host.onLine = [&](const QString& line) {
        if (line.contains(strRecording)) {
            theApp.m_bMeasuring = 0;
        }
    };
    for (const int iAtStart : {1, 0}) {
        SCOPED_TRACE(iAtStart);
        theApp.m_bMeasuring = iAtStart;
        CCalibrationSequence sequence(host, Inputs(0, 1));
        sequence.OnOK();
        EXPECT_TRUE(sequence.Succeeded());
        EXPECT_EQ(0, theApp.m_bMeasuring.load());
    }
}

// A count-value file without the IC's angles (all 0, or another program's column) runs as one
// whose count starts at the angle's zero, and its log says so.
TEST_F(CalibrationSequence, FileRunInEachLayoutStoresTheSet) {
    struct Case {
        int iLayout;
        const char* strAngle;
    };
    for (const Case& c : {Case{CCalibrationSequence::INPUT_COUNT_VALUE, "0"},
                          Case{CCalibrationSequence::INPUT_COUNT_VALUE, "4294966126"},
                          Case{CCalibrationSequence::INPUT_ABZ, ""}}) {
        const int iLayout = c.iLayout;
        SCOPED_TRACE(std::to_string(iLayout) + " " + c.strAngle);
        ic->eeprom().setWord(EEP_WORD_VALID_SC, 0xFFFF);
        host.lines.clear();
        host.progress.clear();
        const QString strPath =
            iLayout == CCalibrationSequence::INPUT_ABZ ? WriteAbzFile() : WriteCountValueFile(c.strAngle);
        CCalibrationSequence sequence(host, Inputs(1, 1, iLayout));
        sequence.OnExecuteStream(strPath);
        EXPECT_TRUE(sequence.Succeeded()) << host.lines.join("|").toStdString();
        EXPECT_EQ(kScStates, sequence.StateTrace());
        EXPECT_TRUE(LogHas(501));
        EXPECT_FALSE(LogHas(510));
        EXPECT_EQ(iLayout == CCalibrationSequence::INPUT_COUNT_VALUE, LogHas(611));
        EXPECT_EQ(0.0, sequence.m_run.m_dCountPhase);
        EXPECT_EQ(100, host.progress.back());
        EXPECT_GT(sequence.m_nSampleCount, 7000);
        ExpectStored(sequence);
        // The harmonics put into the recording come out of the fit.
        EXPECT_NE(0.0, sequence.m_run.m_adCoeff[5])
            << sequence.m_run.m_adCoeff[0] << " " << sequence.m_run.m_adCoeff[3];
    }
}

// A FIFO would block the run's worker (and then the program's exit), a device or a huge file
// would read without end: each is refused before a byte is read, with a line in the log.
TEST_F(CalibrationSequence, ARecordingThatIsNoRegularFileOrTooLargeIsRefused) {
    const QString strFifo = folder.filePath("fifo.csv");
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(strFifo).constData(), 0600));
    const QString strZero = folder.filePath("zero.csv");
    ASSERT_TRUE(QFile::link("/dev/zero", strZero));
    const QString strHuge = folder.filePath("huge.csv");
    QFile huge(strHuge);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize(qint64{2} * 1024 * 1024 * 1024));
    huge.close();
    for (const QString& strPath : {strFifo, strZero, strHuge}) {
        SCOPED_TRACE(strPath.toStdString());
        host.lines.clear();
        CCalibrationSequence sequence(host, Inputs(1, 1));
        sequence.OnExecuteStream(strPath);
        EXPECT_EQ(0, sequence.m_nSampleCount);
        EXPECT_FALSE(sequence.Succeeded());
        EXPECT_TRUE(host.lines.join('|').contains(
            winport::StringTable::load(17044).arg(QDir::toNativeSeparators(strPath))));
    }
}

// A line without end is read in bounded chunks: the rest of an overlong line is skipped.
TEST(CalibrationFileLines, AnOverlongLineIsCutAndTheNextLineStillReads) {
    QByteArray text = "header\n";
    text += QByteArray(3 * CCalibrationFile::kMaxLineBytes, '7') + "\n";
    text += "0,0,0,0,0,0,0,0,0,0,0,0,0,42,0,0,0,0,0\n";
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    std::vector<int> counts;
    EXPECT_EQ(2, CCalibrationFile::ReadCountValues(buffer, counts));
    ASSERT_EQ(2u, counts.size());
    EXPECT_EQ(42, counts[1]);
}

TEST_F(CalibrationSequence, OnlyThe360SequenceReportsItsStepAndEnds) {
    CCalibrationSequence sequence(host, Inputs(1, 0));
    sequence.OnExecuteStream(WriteCountValueFile());
    EXPECT_EQ((std::vector<int>{CAL_STATE_START_360, CAL_STATE_COEFFICIENTS}), sequence.StateTrace());
    EXPECT_TRUE(LogHas(503) && LogHas(610));
    EXPECT_FALSE(LogHas(504));
    EXPECT_EQ(100, host.progress.back());
    EXPECT_FALSE(StoredScSet());
}

TEST_F(CalibrationSequence, ASequenceWithoutAStepRunsOutOfPassesWithError600) {
    CCalibrationSequence sequence(host, Inputs(0, 1, CCalibrationSequence::INPUT_NONE));
    sequence.OnExecuteStream(WriteCountValueFile());
    EXPECT_EQ(static_cast<std::size_t>(CCalibrationSequence::kCalStepLimit + 1),
              sequence.StateTrace().size());
    EXPECT_TRUE(LogHas(600));
    EXPECT_EQ(0, host.colours.back());
    EXPECT_FALSE(StoredScSet());
}

TEST_F(CalibrationSequence, CancelledRunStoresNothingAndLeavesTheFlag) {
    // Midway through the recording, and midway through the SC sequence.
    for (const unsigned nAt : {502u, 505u}) {
        SCOPED_TRACE(nAt);
        host.lines.clear();
        host.colours.clear();
        CCalibrationSequence sequence(host, Inputs(1, 1));
        const QString strAt = winport::StringTable::load(nAt);
        host.onLine = [&](const QString& line) {
            if (line.contains(strAt)) {
                sequence.Cancel();
            }
        };
        const uint64_t nWritesBefore = world->writeCount(world->adapters().front(), 0);
        sequence.OnOK();
        EXPECT_FALSE(sequence.Succeeded());
        EXPECT_TRUE(LogHas(609));
        EXPECT_EQ(0, host.colours.back());
        EXPECT_FALSE(LogHas(509));
        EXPECT_FALSE(StoredScSet());
        EXPECT_EQ(0, theApp.m_bMeasuring.load());
        EXPECT_EQ(CAL_STATE_FINISHED, sequence.m_run.m_iCalState);
        if (nAt == 502u) {
            // The probe's thousand reads and a few of the recording's: it stopped at once.
            EXPECT_LT(world->writeCount(world->adapters().front(), 0) - nWritesBefore, 1100u);
        }
    }
}

// A Cancel that comes after the SC set went into the EEPROM cannot take it back: the log says it
// was stored before it says the run was cancelled, and no coefficient file is written, also when
// the file had been chosen already.
TEST_F(CalibrationSequence, CancelAfterTheStoreLogsWhatWasStoredAndWritesNoFile) {
    for (const bool bWhileChoosing : {false, true}) {
        SCOPED_TRACE(bWhileChoosing ? "while the file is chosen" : "after the store");
        host.lines.clear();
        ic->eeprom().setWord(EEP_WORD_VALID_SC, 0xFFFF);
        QFile::remove(host.file);
        CCalibrationSequence sequence(host, Inputs(0, 1));
        const QString strStored = winport::StringTable::load(630);
        host.onLine = [&](const QString& line) {
            if (!bWhileChoosing && line.contains(strStored)) {
                sequence.Cancel();
            }
        };
        host.onChoose = [&] {
            if (bWhileChoosing) {
                sequence.Cancel();
            }
        };
        sequence.OnOK();
        EXPECT_FALSE(sequence.Succeeded());
        EXPECT_TRUE(StoredScSet());
        ASSERT_TRUE(LogHas(630) && LogHas(609)) << host.lines.join("|").toStdString();
        EXPECT_LT(LineOf(630), LineOf(609));
        EXPECT_FALSE(LogHas(631));
        EXPECT_FALSE(QFile::exists(host.file));
    }
}

// The set is in the IC before its file is written: a file that cannot be written leaves the run
// to list what it stored and end as it does otherwise, with a line that the file is missing.
TEST_F(CalibrationSequence, ACoefficientFileThatCannotBeWrittenIsReportedAfterTheStore) {
    std::optional<FileSizeLimit> fullDisk;
    host.onChoose = [&] { fullDisk.emplace(8); };
    CCalibrationSequence sequence(host, Inputs(0, 1, CCalibrationSequence::INPUT_COUNT_VALUE));
    sequence.OnExecuteStream(WriteCountValueFile());
    fullDisk.reset();
    EXPECT_TRUE(sequence.Succeeded()) << host.lines.join("|").toStdString();
    EXPECT_TRUE(StoredScSet());
    EXPECT_FALSE(QFile::exists(host.file));
    EXPECT_FALSE(LogHas(631));
    const qsizetype iNotWritten = LineOf(605);
    ASSERT_GE(iNotWritten, 0) << host.lines.join("|").toStdString();
    EXPECT_TRUE(host.lines[iNotWritten].endsWith(QDir::toNativeSeparators(host.file)));
    EXPECT_EQ(0, host.colours[static_cast<std::size_t>(iNotWritten)]);
    EXPECT_LT(LineOf(630), iNotWritten);
    EXPECT_LT(iNotWritten, LineOf(506)) << "the coefficients stored are listed";
    EXPECT_EQ(1, host.colours.back()) << "the success line";
}

// A run made while the IC corrects records what the scale gives without corrections: its set is
// the one a run with the corrections off finds, not the little the working set leaves. The
// switches are the IC's again afterwards. Each store restarts the IC, which resets its count
// somewhere within a period: the sets agree all the same, as they are sets over the IC's angle.
TEST_F(CalibrationSequence, RegisterRunRecordsWithTheCorrectionsOff) {
    // The first store restarts the IC into its EEPROM's configuration; the runs compared come after.
    CCalibrationSequence settle(host, Inputs(0, 1));
    settle.OnOK();
    CCalibrationSequence off(host, Inputs(0, 1));
    off.OnOK();
    ASSERT_TRUE(off.Succeeded()) << host.lines.join("|").toStdString();
    EXPECT_TRUE(LogHas(631)) << "the file is named in the log";
    const DWORD dwOn = Read32(REG_CFG2) & ~(DWORD{1} << 26);
    ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister32(REG_CFG2, dwOn, 0));
    platform::Clock::sleepMs(500);
    CCalibrationSequence on(host, Inputs(0, 1));
    on.OnOK();
    ASSERT_TRUE(on.Succeeded()) << host.lines.join("|").toStdString();
    // The sets are compared by the correction they describe on the circle: the words themselves
    // are not unique there.
    const auto correction = [](const CCalibrationSequence& sequence, double rho) {
        static constexpr std::array<std::size_t, 8> kSlots = {0, 1, 2, 3, 4, 5, 7, 8};
        const std::array<WORD, 8> words = sequence.m_run.CoefficientWords();
        std::array<double, 10> p{};
        for (std::size_t k = 0; k < words.size(); ++k) {
            p[kSlots[k]] = static_cast<int16_t>(words[k]) / 65536.0;
        }
        return SurfaceModel3(std::sin(rho), std::cos(rho), p.data());
    };
    std::vector<double> setOff;
    std::vector<double> difference;
    for (int i = 0; i < 360; ++i) {
        const double rho = 2.0 * std::numbers::pi * i / 360.0;
        setOff.push_back(correction(off, rho));
        difference.push_back(correction(off, rho) - correction(on, rho));
    }
    EXPECT_GT(Rms(setOff), 1e-3);
    EXPECT_LT(Rms(difference), 0.1 * Rms(setOff)) << Rms(setOff);
    EXPECT_EQ(dwOn & CCalibrationSequence::kCorrectionSwitches,
              Read32(REG_CFG2) & CCalibrationSequence::kCorrectionSwitches);
}

TEST_F(CalibrationSequence, AdapterUnpluggedWhileRecordingEndsWithAReadError) {
    const QString strRecording = winport::StringTable::load(502);
    CCalibrationSequence sequence(host, Inputs(1, 1));
    host.onLine = [&](const QString& line) {
        if (line.contains(strRecording)) {
            world->unplugAll();
        }
    };
    sequence.OnOK();
    EXPECT_FALSE(sequence.Succeeded());
    EXPECT_TRUE(LogHas(608)) << host.lines.join("|").toStdString();
    EXPECT_EQ(0, host.colours.back());
    EXPECT_FALSE(LogHas(504)) << "no sequence runs on a broken recording";
    EXPECT_FALSE(StoredScSet());
    EXPECT_EQ(0, theApp.m_bMeasuring.load());
}

// On a scale with a once-per-turn error a register run with both corrections stores both sets and
// leaves the correction switches as the IC had them.
class CalibrationSequence360 : public CalibrationSequence {
protected:
    CalibrationSequence360() { ic = sim::makeIc(sim::IcScenario::RevolutionError, world->sharedLog()); }
};

TEST_F(CalibrationSequence360, RegisterRunStoresThe360SetToo) {
    ic->eeprom().setWord(EEP_WORD_VALID_360, 0xFFFF);
    const DWORD dwCfg2 = Read32(REG_CFG2);
    EXPECT_EQ(8u, Read32(0x18) >> 16 & 0x1FFF) << "CFG4's ZZahl";
    CCalibrationInputs inputs = Inputs(1, 1);
    inputs.m_wZZahl = 8;
    CCalibrationSequence sequence(host, inputs);
    sequence.OnOK();
    EXPECT_TRUE(sequence.Succeeded()) << host.lines.join("|").toStdString();
    EXPECT_TRUE(LogHas(623));
    EXPECT_FALSE(LogHas(610));
    EXPECT_EQ(EEP_VALID_MARKER, ic->eeprom().word(EEP_WORD_VALID_360));
    EXPECT_EQ(EEP_VALID_MARKER, ic->eeprom().word(EEP_WORD_VALID_SC));
    EXPECT_NE(0, std::abs(sequence.m_run.m_ad360Coeff[7]) + std::abs(sequence.m_run.m_ad360Coeff[8]));
    EXPECT_EQ(dwCfg2 & CCalibrationSequence::kCorrectionSwitches,
              Read32(REG_CFG2) & CCalibrationSequence::kCorrectionSwitches);
}

// The fit of the 360 set takes a while; a Cancel that comes meanwhile stores no set.
TEST_F(CalibrationSequence360, CancelWhileThe360SetIsDeterminedStoresNoSet) {
    ic->eeprom().setWord(EEP_WORD_VALID_360, 0xFFFF);
    CCalibrationInputs inputs = Inputs(1, 1);
    inputs.m_wZZahl = 8;
    CCalibrationSequence sequence(host, inputs);
    const QString strDetermine = winport::StringTable::load(503);
    host.onLine = [&](const QString& line) {
        if (line.contains(strDetermine)) {
            sequence.Cancel();
        }
    };
    sequence.OnOK();
    EXPECT_FALSE(sequence.Succeeded());
    EXPECT_TRUE(LogHas(609));
    EXPECT_FALSE(LogHas(623));
    EXPECT_NE(EEP_VALID_MARKER, ic->eeprom().word(EEP_WORD_VALID_360));
    EXPECT_FALSE(StoredScSet());
}

} // namespace
