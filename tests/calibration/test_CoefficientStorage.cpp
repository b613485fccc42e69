// The end of the sequence against the simulated IC: the coefficient words into the EEPROM and
// the coefficient registers, the coefficient file, the fit result files in the debug log.
#include "CCalibrationRun.h"
#include "CNerixApp.h"
#include "COutputWin.h"
#include "FakeHost.h"
#include "NerixRegisterMap.h"
#include "SimulatedIcFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each test calls one of the last steps of the run directly and checks what it leaves behind:
// EEPROM words, commands seen by the IC, files in a temporary folder, and lines collected by the
// host. The steps hand over through m_iCalState, from STORE to EXPORT to RESULTS, with
// m_byProgress at 80, 90 and 100. The output window and debug level are globals, so SetUp and
// TearDown attach and reset them around each test.
class CoefficientStorage : public SimulatedIc {
protected:
    void SetUp() override {
        SimulatedIc::SetUp();
        ASSERT_TRUE(dir.isValid());
        log.AttachWindow({});
        theApp.m_pOutputWin = &log;
        run.m_iCalState = CAL_STATE_STORE;
    }
    void TearDown() override {
        // log is a member of the fixture and dies with it, so the global pointer must not outlive
        // the test.
        theApp.m_pOutputWin = nullptr;
        theApp.m_bHovikMode = 0;
        g_iDebugLevel = 6;
        SimulatedIc::TearDown();
    }
    void WriteFile(const QString& strName, const QByteArray& bytes) const {
        QFile file(dir.filePath(strName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir dir;
    COutputWin log;
    // Declared before run, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    FakeHost host;
    CCalibrationRun run{host};
};

TEST_F(CoefficientStorage, WordsGoToTheScAreaWithItsMarkerAndTheIcRestarts) {
    ic->eeprom().setWord(EEP_WORD_VALID_SC, 0);
    // 999 and 777 sit in slots 6 and 9, which have no word in the EEPROM, so neither may turn up
    // below.
    run.m_adCoeff = {12, -7, 32767, -32767, 5, 6, 999, 8, -9, 777};
    run.WriteCoefficientsToEEPROM();
    EXPECT_EQ(CAL_STATE_EXPORT, run.m_iCalState);
    EXPECT_EQ(80, run.m_byProgress);
    // Negative values are stored as 16-bit two's complement: -7 becomes 0x10000 - 7 = 0xFFF9.
    // Slots 7 and 8 close the gap and land in words 6 and 7.
    const std::array<WORD, 8> expected = {12, 0xFFF9, 32767, 0x8001, 5, 6, 8, 0xFFF7};
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(expected[k], ic->eeprom().word(static_cast<uint8_t>(EEP_WORD_COEFF_SC + k))) << k;
    }
    EXPECT_EQ(EEP_VALID_MARKER, ic->eeprom().word(EEP_WORD_VALID_SC));
    const auto commands = world->log().of("cmd", "ic0");
    ASSERT_FALSE(commands.empty());
    // Checking the last command ensures that nothing is sent to the IC after the restart.
    EXPECT_NE(std::string::npos, commands.back().text.find("RESIC"));
}

TEST_F(CoefficientStorage, FailedWriteLeavesTheMarkerAndTheIcAlone) {
    ic->eeprom().setWord(EEP_WORD_VALID_SC, 0x1111);
    g_Modell.m_bOffline = 1;
    run.m_adCoeff = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    run.WriteCoefficientsToEEPROM();
    EXPECT_EQ(CAL_STATE_ERROR, run.m_iCalState);
    EXPECT_EQ(100, run.m_byProgress);
    EXPECT_EQ(0x1111, ic->eeprom().word(EEP_WORD_VALID_SC));
    EXPECT_TRUE(world->log().of("cmd", "ic0").empty());
}

TEST_F(CoefficientStorage, ExportWritesTheStoredWordsAsTenLines) {
    const std::array<int, 8> stored = {10, -20, 30, -40, 50, -60, 70, -80};
    for (std::size_t k = 0; k < 8; ++k) {
        // The cast stores -20 as 0xFFEC, so the export has to read the word back as signed.
        ic->eeprom().setWord(static_cast<uint8_t>(EEP_WORD_COEFF_SC + k), static_cast<uint16_t>(stored[k]));
    }
    host.file = dir.filePath("sc.cor");
    WriteFile("sc.cor", QByteArray(200, 'x')); // replaced, not overwritten in part
    run.ExportCoefficientFile();
    EXPECT_EQ(CAL_STATE_RESULTS, run.m_iCalState);
    EXPECT_EQ(90, run.m_byProgress);
    QFile file(host.file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ("10\r\n-20\r\n30\r\n-40\r\n50\r\n-60\r\n0\r\n70\r\n-80\r\n0\r\n", file.readAll());
}

TEST_F(CoefficientStorage, ExportCancelledOrUnwritable) {
    run.ExportCoefficientFile();
    EXPECT_EQ(CAL_STATE_RESULTS, run.m_iCalState) << "cancel goes on";

    // The set is stored before the file is written: the run goes on to list it, and the log says
    // the file is missing.
    run.m_iCalState = CAL_STATE_EXPORT;
    // The folder "missing" is never created, so the file cannot be opened.
    host.file = dir.filePath("missing/sc.cor");
    run.ExportCoefficientFile();
    EXPECT_EQ(CAL_STATE_RESULTS, run.m_iCalState);
    // The lines of both calls add up in host, so a single line also shows that the cancel logged
    // nothing.
    ASSERT_EQ(1, host.lines.size());
    EXPECT_TRUE(host.lines[0].contains("The coefficient file could not be written: "));
    EXPECT_TRUE(host.lines[0].endsWith("sc.cor"));
    EXPECT_EQ(0, host.colours.back()) << "in the colour of an error";
}

TEST_F(CoefficientStorage, ResultFilesAreLoggedAsDataAndCoefficientsListed) {
    theApp.m_bHovikMode = 1;
    g_iDebugLevel = 2;
    // The percent signs would be altered or read absent arguments if the text were used as a
    // format string.
    WriteFile("p_e_r_lmmin.txt", "p %s %n %d 100%\r\n");
    WriteFile("r_lmmin.txt", "result\r\n");
    // Fractions are cut towards zero in the list: 1.9 shows as 1 and -2.9 as -2.
    run.m_adCoeff = {1.9, -2.9, 3, 4, 5, 6, 7, 8, 9, -10};
    run.ReadFitResults(dir.path());
    EXPECT_TRUE(log.PaneText(COutputWin::PANE1).contains("p %s %n %d 100%\nresult\n"))
        << log.PaneText(COutputWin::PANE1).toStdString();
    ASSERT_EQ(11, host.lines.size());
    EXPECT_EQ("\r\n--Coefficients--\r\n", host.lines[0]);
    EXPECT_EQ("p0: 1 ", host.lines[1]);
    EXPECT_EQ("p1: -2 ", host.lines[2]);
    EXPECT_EQ("p9: -10 ", host.lines[10]);
    EXPECT_EQ(100, run.m_byProgress);
}

TEST_F(CoefficientStorage, ResultFilesMissingSkippedUnreadableReported) {
    theApp.m_bHovikMode = 1;
    g_iDebugLevel = 6;
    WriteFile("p_e_r_lmmin.txt", "quiet");
    ASSERT_TRUE(QDir(dir.path()).mkdir("r_lmmin.txt")); // exists, cannot be read as a file
    run.ReadFitResults(dir.path());
    EXPECT_FALSE(log.PaneText(COutputWin::PANE1).contains("quiet")) << "level 6 writes nothing";
    // One line for the unreadable file, then the heading and ten coefficients: the listing goes on
    // after the failure.
    ASSERT_EQ(12, host.lines.size());
    EXPECT_EQ(" The fit result file could not be read: r_lmmin.txt", host.lines[0]);
}

} // namespace
