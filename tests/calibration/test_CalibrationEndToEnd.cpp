// The whole SC calibration against the simulated IC: record its counts with the correction off,
// find the period, determine the position error, fit, store, switch the correction on, record
// again. The same for the 360 correction on an IC whose scale has a once-per-turn error, and for
// a file run from a recording made and exported the way the program makes one.
#include "AcquisitionRecording.h"
#include "CCalibrationRun.h"
#include "CCalibrationSequence.h"
#include "CExportWriter.h"
#include "CNerixApp.h"
#include "FakeHost.h"
#include "IcRestart.h"
#include "NerixFpgaValues.h"
#include "NerixRegisterMap.h"
#include "SimulatedIcFixture.h"
#include "SurfaceFit.h"
#include "winport/StringTable.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr int kRate = 4096;

// The RMS around the mean.
double Rms(const std::vector<double>& values) {
    double dMean = 0.0;
    for (double e : values) {
        dMean += e;
    }
    dMean /= static_cast<double>(values.size());
    double dSum = 0.0;
    for (double e : values) {
        dSum += (e - dMean) * (e - dMean);
    }
    return std::sqrt(dSum / static_cast<double>(values.size()));
}

class CalibrationEndToEnd : public SimulatedIc {
protected:
    // One register run up to the position error; returns its RMS around the mean, in periods.
    double RecordPositionError(CCalibrationRun& run) {
        run.CalibrationOptions.m_iIRate = kRate;
        run.CalibrationOptions.m_byOrderSC = 3;
        run.m_bRegisterSource = 1;
        const int nSamples = run.DetermineStreamLength();
        EXPECT_GT(nSamples, 1000);
        run.RecordCountValues(nSamples);
        run.FindPeriods(run.m_pnCountValues, 1, 1);
        run.DetermineCoefficientsSC();
        run.CreateSignals();
        EXPECT_EQ(CAL_STATE_FIT, run.m_iCalState);
        return Rms(run.m_pdPosErrFinal);
    }

    // The RMS around the mean of the correction the run's fitted coefficients describe, in
    // periods; before the balancing and scaling, the coefficients are the fit's.
    static double CorrectionRms(const CCalibrationRun& run) {
        std::vector<double> values;
        for (std::size_t i = 0; i < run.m_pdSinMeas.size(); ++i) {
            values.push_back(SurfaceModel3(run.m_pdSinMeas[i], run.m_pdCosMeas[i], run.m_adCoeff.data()));
        }
        return Rms(values);
    }

    FakeHost host;
};

TEST_F(CalibrationEndToEnd, StoredCoefficientsReduceThePositionErrorWellOverFiveTimes) {
    platform::Clock::sleepMs(3000);
    CCalibrationRun run(host);
    const double dBefore = RecordPositionError(run);
    EXPECT_TRUE(host.questions.isEmpty()) << host.questions.join("\n").toStdString();
    EXPECT_NEAR(475.0, run.m_dSampleRate, 5.0) << "the simulated transfers' pace";

    run.FitSurface();
    ASSERT_EQ(CAL_STATE_BALANCE, run.m_iCalState) << run.m_strCalError.toStdString();
    run.BalanceCoefficients();
    run.ScaleCoefficients();
    run.WriteCoefficientsToEEPROM();
    ASSERT_EQ(CAL_STATE_EXPORT, run.m_iCalState) << run.m_strCalError.toStdString();
    const std::array<WORD, 8> words = run.CoefficientWords();
    for (std::size_t k = 0; k < words.size(); ++k) {
        EXPECT_EQ(words[k], ic->eeprom().word(static_cast<uint8_t>(EEP_WORD_COEFF_SC + k))) << k;
    }
    EXPECT_EQ(EEP_VALID_MARKER, ic->eeprom().word(EEP_WORD_VALID_SC));
    // RESIC has loaded the set into the coefficient registers (bank 1: SC words at 0x60 + 2i).
    ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister8(0xFF, 1, 0));
    for (std::size_t k = 0; k < words.size(); ++k) {
        EXPECT_EQ(words[k], Read32(static_cast<BYTE>(0x60 + 2 * k)) & 0xFFFF) << k;
    }
    ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister8(0xFF, 0, 0));

    // Activate: DISKSC (CFG2 bit 26) off.
    const DWORD dwCfg2 = Read32(REG_CFG2);
    ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister32(REG_CFG2, dwCfg2 & ~(DWORD{1} << 26), 0));
    platform::Clock::sleepMs(500);
    CCalibrationRun after(host);
    const double dAfter = RecordPositionError(after);
    EXPECT_GT(dBefore, 0.002);
    EXPECT_LT(dAfter * 5.0, dBefore) << dBefore << " -> " << dAfter;

    // A second calibration finds little left to correct: the surface it fits is far smaller.
    const double dFirstCorrection = CorrectionRms(run);
    after.FitSurface();
    ASSERT_EQ(CAL_STATE_BALANCE, after.m_iCalState);
    EXPECT_LT(CorrectionRms(after) * 5.0, dFirstCorrection);
}

// The scale of this IC has a once-per-turn error of 0.02 periods (8 periods to a turn); its count
// accumulates from the origin, so a recording knows where in the turn each sample lies.
class Calibration360EndToEnd : public SimulatedIc {
protected:
    static constexpr int kPeriodsPerTurn = 8;

    Calibration360EndToEnd() { ic = sim::makeIc(sim::IcScenario::RevolutionError, world->sharedLog()); }

    // A register recording of about two turns and its 360 set; returns the once-per-turn error the
    // run found (the RMS over a turn of the surface it fitted, in periods).
    double TurnError(CCalibrationRun& run) {
        run.CalibrationOptions.m_iIRate = kRate;
        run.CalibrationOptions.m_iZZahl = kPeriodsPerTurn;
        run.CalibrationOptions.m_byOrder360 = 3;
        run.m_bRegisterSource = 1;
        run.RecordCountValues(4000);
        EXPECT_TRUE(run.DetermineCoefficients360());
        EXPECT_EQ(run.m_pnCountValues.size(), run.m_pd360Error.size());
        std::array<double, 10> p{};
        for (std::size_t k = 0; k < p.size(); ++k) {
            p[k] = run.m_ad360Coeff[k] / 65536.0;
        }
        double dSum = 0.0;
        constexpr int kSteps = 360;
        for (int i = 0; i < kSteps; ++i) {
            const double rho = 2.0 * std::numbers::pi * i / kSteps;
            const double e = SurfaceModel3(std::sin(rho), std::cos(rho), p.data());
            dSum += e * e;
        }
        return std::sqrt(dSum / kSteps);
    }

    FakeHost host;
};

TEST_F(Calibration360EndToEnd, StoredAndActivatedCoefficientsCancelTheOncePerTurnError) {
    platform::Clock::sleepMs(3000);
    CCalibrationRun run(host);
    const double dBefore = TurnError(run);
    EXPECT_NEAR(0.02 / std::sqrt(2.0), dBefore, 0.002) << "the scale's error";

    run.Write360CoefficientsToEEPROM();
    ASSERT_NE(CAL_STATE_ERROR, run.m_iCalState) << run.m_strCalError.toStdString();
    EXPECT_EQ(EEP_VALID_MARKER, ic->eeprom().word(EEP_WORD_VALID_360));
    // RESIC has loaded the set (bank 1: the 360 words at 0x40 + 2i).
    ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister8(0xFF, 1, 0));
    for (std::size_t k = 0; k < 8; ++k) {
        const WORD wStored = ic->eeprom().word(static_cast<uint8_t>(EEP_WORD_COEFF_360 + k));
        EXPECT_EQ(wStored, Read32(static_cast<BYTE>(0x40 + 2 * k)) & 0xFFFF) << k;
    }
    ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister8(0xFF, 0, 0));

    // Activate: DIS360 (CFG2 bit 25) off.
    const DWORD dwCfg2 = Read32(REG_CFG2);
    ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister32(REG_CFG2, dwCfg2 & ~(DWORD{1} << 25), 0));
    platform::Clock::sleepMs(500);
    CCalibrationRun after(host);
    const double dAfter = TurnError(after);
    EXPECT_LT(dAfter * 5.0, dBefore) << dBefore << " -> " << dAfter;
    RecordProperty("TurnErrorBefore", std::to_string(dBefore));
    RecordProperty("TurnErrorAfter", std::to_string(dAfter));
}

// Without a whole turn in the recording, from a count that wraps every period, or from a file,
// the 360 correction determines nothing.
TEST_F(Calibration360EndToEnd, NoSetWithoutAWholeTurn) {
    ic->eeprom().setWord(EEP_WORD_VALID_360, 0xFFFF);
    CCalibrationRun run(host);
    run.CalibrationOptions.m_iIRate = kRate;
    run.CalibrationOptions.m_iZZahl = kPeriodsPerTurn;
    run.m_bRegisterSource = 1;
    run.RecordCountValues(1500); // about 3 periods
    EXPECT_FALSE(run.DetermineCoefficients360());
    run.RecordCountValues(4000);
    run.m_bRegisterSource = 0;
    EXPECT_FALSE(run.DetermineCoefficients360());
    run.m_bRegisterSource = 1;
    sim::SignalParams params = ic->model().params();
    params.accumulateCount = false;
    ic->model().setParams(params);
    run.RecordCountValues(4000);
    EXPECT_FALSE(run.DetermineCoefficients360());

    // The runs themselves, from that IC and from a file: the 360 step says it has no set and
    // leaves the IC's 360 area as it was.
    std::array<WORD, 8> area{};
    for (std::size_t k = 0; k < area.size(); ++k) {
        area[k] = ic->eeprom().word(static_cast<uint8_t>(EEP_WORD_COEFF_360 + k));
    }
    const QTemporaryDir folder;
    CCalibrationInputs inputs;
    inputs.m_bCheck360 = 1;
    inputs.m_wIRate = kRate;
    inputs.m_wZZahl = kPeriodsPerTurn;
    inputs.m_iCalOrder360 = 3;
    inputs.m_strResultFolder = folder.path();
    for (const bool bRegisterRun : {true, false}) {
        SCOPED_TRACE(bRegisterRun ? "register run" : "file run");
        host.lines.clear();
        CCalibrationSequence sequence(host, inputs);
        if (bRegisterRun) {
            sequence.OnOK();
        } else {
            sequence.OnExecuteStream(folder.filePath("none.csv"));
        }
        EXPECT_TRUE(host.lines.join("|").contains(winport::StringTable::load(610)))
            << host.lines.join("|").toStdString();
        EXPECT_NE(EEP_VALID_MARKER, ic->eeprom().word(EEP_WORD_VALID_360));
        for (std::size_t k = 0; k < area.size(); ++k) {
            EXPECT_EQ(area[k], ic->eeprom().word(static_cast<uint8_t>(EEP_WORD_COEFF_360 + k))) << k;
        }
    }
}

// A file run from a recording of the program's acquisition, exported as the program exports it:
// ten list reads per timer tick, back to back, and now and then none for a while, when the adapter
// serves another reader or the system holds the thread. A period with such a pause holds fewer
// samples; only the periods of plausible length tell how many samples one period takes. Every
// store restarts the IC, whose count then starts anywhere within a period: the file's angles tell
// where, so the set is the same whatever that phase.
class FileRunEndToEnd : public Calibration360EndToEnd, public ::testing::WithParamInterface<double> {
protected:
    static constexpr int kHarmonics = 4;
    static constexpr uint64_t kTickUs = 10000;
    static constexpr int kReadsPerTick = 10;
    static constexpr uint64_t kPauseUs = 100000;
    static constexpr int kTicksBetweenPauses = 190;

    void SetUp() override {
        Calibration360EndToEnd::SetUp();
        theApp.BuildValueLists();
        theApp.m_bMeasuring = 0;
        ASSERT_TRUE(folder.isValid());
        host.file = folder.filePath("coefficients.cor");
        host.answers.assign(4, true); // fewer plausible periods than the minimum: go on
    }

    // The amplitudes (periods) of the position error against the scale's true position at 1 ...
    // kHarmonics per period, over whole turns of back-to-back reads.
    std::array<double, kHarmonics> Harmonics() {
        std::vector<double> positions;
        std::vector<double> errors;
        while (positions.empty() || positions.back() - positions.front() < 3 * kPeriodsPerTurn) {
            const int iCount = CCalibrationRun::CountValue(Read32(REG_CNT));
            positions.push_back(ic->model().positionPeriods());
            errors.push_back(std::remainder(iCount / static_cast<double>(kRate) - positions.back(), 1.0));
        }
        // Around the first error, so that a count whose phase puts the errors near half a period
        // does not wrap between them.
        const double dFirst = errors.front();
        double dMean = 0.0;
        for (double& e : errors) {
            e = std::remainder(e - dFirst, 1.0);
            dMean += e;
        }
        dMean /= static_cast<double>(errors.size());
        std::array<double, kHarmonics> amplitudes{};
        for (int k = 1; k <= kHarmonics; ++k) {
            std::complex<double> sum;
            for (std::size_t i = 0; i < errors.size(); ++i) {
                sum += (errors[i] - dMean) * std::polar(1.0, -2.0 * std::numbers::pi * k * positions[i]);
            }
            amplitudes[static_cast<std::size_t>(k - 1)] =
                2.0 * std::abs(sum) / static_cast<double>(errors.size());
        }
        return amplitudes;
    }

    // About 20 s of the acquisition's samples through the program's ".csv" export of computed values.
    void RecordLikeTheAcquisition(const QString& strPath) {
        CExportWriter writer(CExportWriter::TYPE_COMPUTED, CExportWriter::FORMAT_CSV,
                             CExportWriter::ColumnsOf(theApp.m_listWerteXY));
        std::string text;
        writer.AppendHeader(text);
        uint64_t tTickUs = platform::Clock::nowUs();
        for (int iTick = 1; iTick <= 2000; ++iTick) {
            AppendAcquisitionRows(writer, kReadsPerTick, text);
            if (::testing::Test::HasFatalFailure()) {
                return;
            }
            tTickUs += kTickUs;
            if (iTick % kTicksBetweenPauses == 0) {
                tTickUs = platform::Clock::nowUs() + kPauseUs;
            }
            const uint64_t tNowUs = platform::Clock::nowUs();
            platform::Clock::sleepUs(tTickUs > tNowUs ? tTickUs - tNowUs : 0);
        }
        WriteRecording(strPath, text);
    }

    CCalibrationInputs Inputs(int iInputSignal) const {
        return ScRunInputs(iInputSignal, kRate, kPeriodsPerTurn, folder.path());
    }

    // The correction a stored set describes around the circle of the IC's angle, in periods.
    static std::vector<double> Correction(const CCalibrationSequence& sequence) {
        static constexpr std::array<std::size_t, 8> kSlots = {0, 1, 2, 3, 4, 5, 7, 8};
        const std::array<WORD, 8> words = sequence.m_run.CoefficientWords();
        std::array<double, 10> p{};
        for (std::size_t k = 0; k < words.size(); ++k) {
            p[kSlots[k]] = static_cast<int16_t>(words[k]) / 65536.0;
        }
        std::vector<double> values;
        for (int i = 0; i < 360; ++i) {
            const double rho = 2.0 * std::numbers::pi * i / 360.0;
            values.push_back(SurfaceModel3(std::sin(rho), std::cos(rho), p.data()));
        }
        return values;
    }

    QTemporaryDir folder;
};

TEST_P(FileRunEndToEnd, SetFromTheExportTakesEveryHarmonicDownWhateverTheCountsPhase) {
    platform::Clock::sleepMs(3000);
    // A register run on the same IC gives the set to compare with; its store restarts the IC.
    CCalibrationSequence registerRun(host, Inputs(CCalibrationSequence::INPUT_COUNT_VALUE));
    registerRun.OnOK();
    ASSERT_TRUE(registerRun.Succeeded()) << host.lines.join("|").toStdString();

    const double dPhase = RestartIcAt(GetParam(), kRate, ic->model().params().frequencyHz, host);
    EXPECT_LT(std::abs(std::remainder(dPhase - GetParam(), 1.0)), 0.01) << dPhase;
    const std::array<double, kHarmonics> before = Harmonics();
    const QString strPath = folder.filePath("recording.csv");
    RecordLikeTheAcquisition(strPath);

    host.lines.clear();
    CCalibrationSequence fileRun(host, Inputs(CCalibrationSequence::INPUT_COUNT_VALUE));
    fileRun.OnExecuteStream(strPath);
    ASSERT_TRUE(fileRun.Succeeded()) << host.lines.join("|").toStdString();
    ASSERT_EQ(EEP_VALID_MARKER, ic->eeprom().word(EEP_WORD_VALID_SC));
    EXPECT_FALSE(host.lines.join("|").contains(winport::StringTable::load(611)))
        << "the export holds the angles";
    EXPECT_LT(std::abs(std::remainder(fileRun.m_run.m_dCountPhase - dPhase, 1.0)), 0.005)
        << fileRun.m_run.m_dCountPhase << " " << dPhase;

    // The same set as the register run's, within the noise of two recordings.
    const std::vector<double> reference = Correction(registerRun);
    const std::vector<double> fromFile = Correction(fileRun);
    std::vector<double> difference;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        difference.push_back(fromFile[i] - reference[i]);
    }
    EXPECT_LT(Rms(difference), 0.1 * Rms(reference)) << Rms(reference);

    // Activate: DISKSC (CFG2 bit 26) off.
    const DWORD dwCfg2 = Read32(REG_CFG2);
    ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister32(REG_CFG2, dwCfg2 & ~(DWORD{1} << 26), 0));
    platform::Clock::sleepMs(500);
    const std::array<double, kHarmonics> after = Harmonics();

    // No harmonic goes up (the fourth, which no set of degree 3 reaches, stays where it was); the
    // first two, the scale's large ones, come down by far.
    for (std::size_t k = 0; k < after.size(); ++k) {
        EXPECT_LT(after[k], before[k] + 1e-4) << "h" << k + 1 << ": " << before[k] << " -> " << after[k];
    }
    EXPECT_LT(after[0] * 5.0, before[0]) << before[0] << " -> " << after[0];
    EXPECT_LT(after[1] * 5.0, before[1]) << before[1] << " -> " << after[1];
    std::string strHarmonics;
    for (std::size_t k = 0; k < after.size(); ++k) {
        strHarmonics += "h" + std::to_string(k + 1) + " " + std::to_string(before[k]) + " -> " +
                        std::to_string(after[k]) + ", ";
    }
    RecordProperty("Harmonics", strHarmonics);
}

// The count starting at the angle's zero, a quarter and half a period on, and just short of a
// whole period.
INSTANTIATE_TEST_SUITE_P(CountPhases, FileRunEndToEnd, ::testing::Values(0.0, 0.25, 0.5, 0.97));

} // namespace
