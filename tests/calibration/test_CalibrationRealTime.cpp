// The calibration as the program runs it, in real time against the simulated IC whose scale has
// the errors of a real one and a once-per-turn error: a register run with both corrections
// determines and stores both sets, the user switches them on as the EEPROM page does, and the
// position error measured against the simulator's own motion goes down, harmonic by harmonic and
// over the turn. Real time lets the reads come as unevenly as the system makes them.
#include "AcquisitionRecording.h"
#include "CCalibrationSequence.h"
#include "CCoefficientGroup.h"
#include "CEepromWriteSession.h"
#include "CExportWriter.h"
#include "CNerixApp.h"
#include "CNerixModell.h"
#include "FakeHost.h"
#include "IcRestart.h"
#include "NerixFpgaValues.h"
#include "NerixRegisterMap.h"
#include "NerixStringTable.h"
#include "PositionError.h"

#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/IcScenario.h"
#include "sim/ic/NerixIc.h"
#include "winport/StringTable.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr int kRate = 4096;
constexpr int kPeriodsPerTurn = 8;

class CalibrationRealTime : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(platform::Clock::isVirtual());
        winport::StringTable::install(NerixStringTable());
        world->plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, ic));
        d2xx::setBackend(std::make_shared<sim::SimBackend>(world));
        g_Modell.m_pSpiChannelA = CVelcor_CreateInstance();
        g_Modell.m_pSpiChannelB = CVelcor_CreateInstance();
        ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList));
        g_Modell.SetSerial("NX01A");
        g_Modell.m_wClockDivisor = 2;
        ASSERT_EQ(0u, OpenAdapter());
        theApp.m_bMeasuring = 0;
        ASSERT_TRUE(folder.isValid());
        host.file = folder.filePath("coefficients.cor");
        platform::Clock::tightenTimerSlack();
        platform::Clock::sleepMs(1500); // the controllers settle
    }

    void TearDown() override {
        g_Modell.Teardown();
        g_Modell.m_bOffline = 0;
    }

    DWORD ReadCfg2() {
        DWORD dwValue = 0;
        EXPECT_EQ(0u, g_Modell.m_pSpiChannelA->ReadRegister32(REG_CFG2, &dwValue, 0, g_Modell.m_byReadDelay));
        return dwValue;
    }

    SErrorSpectrum Measure() { return MeasurePositionError(*ic, kRate, kPeriodsPerTurn); }

    // Both corrections as the EEPROM page's activation buttons leave them; the page restarts the IC.
    void SwitchCorrections(bool bOn) {
        DWORD dwCfg2 = ReadCfg2();
        for (const int nGroup : {CCoefficientGroup::GROUP_SC, CCoefficientGroup::GROUP_360}) {
            const int iBit = CCoefficientGroup::Info(nGroup).iSwitchBit;
            dwCfg2 = bOn ? dwCfg2 & ~(DWORD{1} << iBit) : dwCfg2 | (DWORD{1} << iBit);
        }
        CEepromWriteSession session(0);
        ASSERT_EQ(0u, CCoefficientGroup::ApplyCfg2(session, dwCfg2));
    }

    std::shared_ptr<sim::World> world = std::make_shared<sim::World>();
    std::shared_ptr<sim::NerixIc> ic = sim::makeIc(sim::IcScenario::RevolutionError, world->sharedLog());
    QTemporaryDir folder;
    FakeHost host;
};

TEST_F(CalibrationRealTime, BothSetsSwitchedOnTakeEveryHarmonicAndTheTurnErrorDown) {
    const SErrorSpectrum before = Measure();

    CCalibrationInputs inputs;
    inputs.m_bCheck360 = 1;
    inputs.m_bCheckSC = 1;
    inputs.m_iCalOrder360 = 3;
    inputs.m_iCalOrderSC = 3;
    inputs.m_wIRate = kRate;
    inputs.m_wZZahl = kPeriodsPerTurn;
    inputs.m_strResultFolder = folder.path();
    CCalibrationSequence sequence(host, inputs);
    sequence.OnOK();
    ASSERT_TRUE(sequence.Succeeded()) << host.lines.join("|").toStdString();
    ASSERT_EQ(EEP_VALID_MARKER, ic->eeprom().word(EEP_WORD_VALID_SC));
    ASSERT_EQ(EEP_VALID_MARKER, ic->eeprom().word(EEP_WORD_VALID_360));

    // Both corrections on, as the EEPROM page's activation buttons do it.
    SwitchCorrections(true);
    ASSERT_EQ(0u, ReadCfg2() & CCalibrationSequence::kCorrectionSwitches) << "both corrections on";
    platform::Clock::sleepMs(300);
    const SErrorSpectrum after = Measure();

    // No harmonic goes up (the fourth, which no set of degree 3 reaches, stays where it was), and
    // the signal's errors and the turn's come down by far.
    const auto rss = [](const SErrorSpectrum& s) {
        return std::hypot(s.adHarmonic[1], s.adHarmonic[2], s.adHarmonic[3]);
    };
    for (int k = 1; k <= kSpectrumHarmonics; ++k) {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_LT(after.adHarmonic[i], before.adHarmonic[i] + 1e-4)
            << "h" << k << ": " << before.Text() << " -> " << after.Text();
    }
    EXPECT_LT(rss(after) * 4.0, rss(before)) << before.Text() << " -> " << after.Text();
    EXPECT_LT(after.dOncePerTurn * 10.0, before.dOncePerTurn) << before.Text() << " -> " << after.Text();
    RecordProperty("Before", before.Text());
    RecordProperty("After", after.Text());
}

// A file run from the program's ".csv" export of a recording made after a store has restarted the
// IC part-way into a period, with the pauses a busy machine puts into the acquisition's reads: its
// SC set does what a register run's does.
class CalibrationRealTimeFileRun : public CalibrationRealTime {
protected:
    static constexpr double kCountPhase = 0.4;
    static constexpr uint64_t kTickUs = 10000;
    static constexpr int kReadsPerTick = 10;
    static constexpr uint64_t kRecordingUs = 20'000'000;
    static constexpr uint64_t kPauseUs = 100000;
    // 4.6 signal periods: the pauses fall all over the period, as a busy machine's do.
    static constexpr uint64_t kPauseEveryUs = 2'300'000;

    CCalibrationInputs Inputs(int iInputSignal) const {
        return ScRunInputs(iInputSignal, kRate, kPeriodsPerTurn, folder.path());
    }

    // 20 s of the acquisition's list reads at its tick (a tick that overruns is followed by the next
    // at once), now and then none for a while, through the program's ".csv" export.
    void RecordAndExport(const QString& strPath) {
        theApp.BuildValueLists();
        CExportWriter writer(CExportWriter::TYPE_COMPUTED, CExportWriter::FORMAT_CSV,
                             CExportWriter::ColumnsOf(theApp.m_listWerteXY));
        std::string text;
        writer.AppendHeader(text);
        const uint64_t tStartUs = platform::Clock::nowUs();
        uint64_t tTickUs = tStartUs;
        uint64_t tPauseUs = tStartUs;
        while (platform::Clock::nowUs() - tStartUs < kRecordingUs) {
            AppendAcquisitionRows(writer, kReadsPerTick, text);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            tTickUs += kTickUs;
            const uint64_t tNowUs = platform::Clock::nowUs();
            if (tNowUs - tPauseUs >= kPauseEveryUs) {
                tPauseUs = tNowUs;
                tTickUs = tNowUs + kPauseUs;
            }
            platform::Clock::sleepUs(tTickUs > tNowUs ? tTickUs - tNowUs : 0);
        }
        WriteRecording(strPath, text);
    }
};

TEST_F(CalibrationRealTimeFileRun, SetFromTheExportAfterARestartDoesWhatARegisterRunsDoes) {
    // The register run stores the 360 set as well, which both measurements keep on: the turn's
    // error, some twenty thousandths, stays out of the comparison of the SC sets.
    CCalibrationInputs registerInputs = Inputs(CCalibrationSequence::INPUT_COUNT_VALUE);
    registerInputs.m_bCheck360 = 1;
    registerInputs.m_iCalOrder360 = 3;
    CCalibrationSequence registerRun(host, registerInputs);
    registerRun.OnOK();
    ASSERT_TRUE(registerRun.Succeeded()) << host.lines.join("|").toStdString();
    SwitchCorrections(true);
    platform::Clock::sleepMs(300);
    const SErrorSpectrum withRegisterSet = Measure();
    SwitchCorrections(false);

    const double dPhase = RestartIcAt(kCountPhase, kRate, ic->model().params().frequencyHz, host);
    EXPECT_LT(std::abs(std::remainder(dPhase - kCountPhase, 1.0)), 0.05) << dPhase;
    const SErrorSpectrum before = Measure();
    const QString strPath = folder.filePath("recording.csv");
    RecordAndExport(strPath);
    host.lines.clear();
    CCalibrationSequence fileRun(host, Inputs(CCalibrationSequence::INPUT_COUNT_VALUE));
    fileRun.OnExecuteStream(strPath);
    ASSERT_TRUE(fileRun.Succeeded()) << host.lines.join("|").toStdString();
    EXPECT_LT(std::abs(std::remainder(fileRun.m_run.m_dCountPhase - dPhase, 1.0)), 0.01)
        << fileRun.m_run.m_dCountPhase << " " << dPhase;
    SwitchCorrections(true);
    platform::Clock::sleepMs(300);
    const SErrorSpectrum after = Measure();

    for (int k = 1; k <= 3; ++k) {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_LT(after.adHarmonic[i], before.adHarmonic[i])
            << "h" << k << ": " << before.Text() << " -> " << after.Text();
    }
    EXPECT_LT(after.dPeriodPeakToPeak * 5.0, before.dPeriodPeakToPeak)
        << before.Text() << " -> " << after.Text();
    // Within the noise of the register run's set. A file holds no read times: the count tells
    // when its reader was late, but not the few hundredths of a read each read takes more or less,
    // so the file's set is a little less exact and leaves up to a few tenths of a thousandth of a
    // period more than the register run's. A period averaged across a pause, or a set turned by a
    // missed count phase, leaves more.
    EXPECT_LT(after.dPeriodPeakToPeak, withRegisterSet.dPeriodPeakToPeak + 0.5e-3)
        << withRegisterSet.Text() << " / " << after.Text();
    RecordProperty("Before", before.Text());
    RecordProperty("RegisterRun", withRegisterSet.Text());
    RecordProperty("FileRun", after.Text());
    RecordProperty("Rows", fileRun.m_nSampleCount);
}

} // namespace
