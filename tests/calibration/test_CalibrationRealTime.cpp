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
#include <complex>
#include <numbers>

namespace {

constexpr int kRate = 4096;
constexpr int kPeriodsPerTurn = 8;
constexpr int kHarmonics = 4;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The position error (count - the scale's true position, in periods): its amplitudes at the
// harmonics of the signal period and once per turn.
struct SErrorSpectrum {
    std::array<double, kHarmonics + 1> adHarmonic{}; // index k: k per period (0 unused)
    double dOncePerTurn = 0.0;
    double dPeriodPeakToPeak = 0.0; // of the error's mean over the turns at each point of a period
};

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

    // Back-to-back reads over three turns and a period, each paired with where the scale truly was.
    // The once-per-turn error moves the signal's phase to and fro, which puts sidebands a turn
    // apart beside each harmonic: the turns the spectrum is taken over hold them apart.
    SErrorSpectrum Measure() {
        std::vector<double> positions;
        std::vector<double> errors;
        while (positions.size() < 50000 &&
               (positions.empty() || positions.back() - positions.front() < 3 * kPeriodsPerTurn + 1)) {
            DWORD dwCnt = 0;
            EXPECT_EQ(0u,
                      g_Modell.m_pSpiChannelA->ReadRegister32(REG_CNT, &dwCnt, 0, g_Modell.m_byReadDelay));
            const double dPosition = ic->model().positionPeriods();
            const double dCount = CCalibrationRun::CountValue(dwCnt) / static_cast<double>(kRate);
            positions.push_back(dPosition);
            errors.push_back(dCount - dPosition);
        }
        // Whole turns only, so each sine counts evenly; the count's origin is an offset.
        const double dTurns = std::floor((positions.back() - positions.front()) / kPeriodsPerTurn);
        EXPECT_GE(dTurns, 1.0) << "the recording spans a turn";
        std::size_t n = 0;
        while (n < positions.size() && positions[n] - positions.front() < dTurns * kPeriodsPerTurn) {
            ++n;
        }
        // Around the first error, so that a count whose phase puts the errors near half a period
        // does not wrap between them.
        const double dFirst = errors.front();
        double dMean = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            errors[i] = std::remainder(errors[i] - dFirst, 1.0);
            dMean += errors[i];
        }
        dMean /= static_cast<double>(n);
        const auto amplitude = [&](double dCyclesPerPeriod) {
            std::complex<double> sum;
            for (std::size_t i = 0; i < n; ++i) {
                sum += (errors[i] - dMean) * std::polar(1.0, -kTwoPi * dCyclesPerPeriod * positions[i]);
            }
            return 2.0 * std::abs(sum) / static_cast<double>(n);
        };
        SErrorSpectrum spectrum;
        for (int k = 1; k <= kHarmonics; ++k) {
            spectrum.adHarmonic[static_cast<std::size_t>(k)] = amplitude(k);
        }
        spectrum.dOncePerTurn = amplitude(1.0 / kPeriodsPerTurn);
        constexpr std::size_t kBins = 64;
        std::array<double, kBins> sums{};
        std::array<int, kBins> counts{};
        for (std::size_t i = 0; i < n; ++i) {
            const auto bin =
                static_cast<std::size_t>((positions[i] - std::floor(positions[i])) * kBins) % kBins;
            sums[bin] += errors[i];
            ++counts[bin];
        }
        double dMin = 0.0;
        double dMax = 0.0;
        for (std::size_t b = 0; b < kBins; ++b) {
            const double dBinMean = counts[b] > 0 ? sums[b] / counts[b] : 0.0;
            dMin = b == 0 ? dBinMean : std::min(dMin, dBinMean);
            dMax = b == 0 ? dBinMean : std::max(dMax, dBinMean);
        }
        spectrum.dPeriodPeakToPeak = dMax - dMin;
        return spectrum;
    }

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

    static std::string Text(const SErrorSpectrum& s) {
        std::string str;
        for (int k = 1; k <= kHarmonics; ++k) {
            str += "h" + std::to_string(k) + " " + std::to_string(s.adHarmonic[static_cast<std::size_t>(k)]) +
                   ", ";
        }
        return str + "turn " + std::to_string(s.dOncePerTurn) + ", period p-p " +
               std::to_string(s.dPeriodPeakToPeak);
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
    for (int k = 1; k <= kHarmonics; ++k) {
        const auto i = static_cast<std::size_t>(k);
        EXPECT_LT(after.adHarmonic[i], before.adHarmonic[i] + 1e-4)
            << "h" << k << ": " << Text(before) << " -> " << Text(after);
    }
    EXPECT_LT(rss(after) * 4.0, rss(before)) << Text(before) << " -> " << Text(after);
    EXPECT_LT(after.dOncePerTurn * 10.0, before.dOncePerTurn) << Text(before) << " -> " << Text(after);
    RecordProperty("Before", Text(before));
    RecordProperty("After", Text(after));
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
    CCalibrationSequence registerRun(host, Inputs(CCalibrationSequence::INPUT_COUNT_VALUE));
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
            << "h" << k << ": " << Text(before) << " -> " << Text(after);
    }
    EXPECT_LT(after.dPeriodPeakToPeak * 5.0, before.dPeriodPeakToPeak)
        << Text(before) << " -> " << Text(after);
    // Within the noise of the register run's set. The recording's reads each come at a moment of
    // their own, so the file's set is a little less exact: it leaves a few tenths of a thousandth
    // of a period more than the register run's, about one on a two-core machine. A set turned by a
    // missed count phase leaves more than the uncorrected error.
    EXPECT_LT(after.dPeriodPeakToPeak, withRegisterSet.dPeriodPeakToPeak + 1.5e-3)
        << Text(withRegisterSet) << " / " << Text(after);
    RecordProperty("Before", Text(before));
    RecordProperty("RegisterRun", Text(withRegisterSet));
    RecordProperty("FileRun", Text(after));
    RecordProperty("Rows", fileRun.m_nSampleCount);
}

} // namespace
