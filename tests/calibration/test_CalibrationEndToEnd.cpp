// The whole SC calibration against the simulated IC: record its counts with the correction off,
// find the period, determine the position error, fit, store, switch the correction on, record
// again.
#include "CCalibrationRun.h"
#include "FakeHost.h"
#include "NerixRegisterMap.h"
#include "SimulatedIcFixture.h"
#include "SurfaceFit.h"

#include <cmath>

namespace {

constexpr int kRate = 4096;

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

    static double Rms(const std::vector<double>& values) {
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

} // namespace
