// Coefficient determination against hand-computed cases: the angle grid, the ideal phase, the
// position error with its options, the fit step, the balancing and the scaling; the 360 set from a
// recording with a once-per-turn error.
#include "CCalibrationRun.h"
#include "FakeHost.h"
#include "NerixStringTable.h"
#include "SurfaceFit.h"

#include "winport/StringTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

namespace {

constexpr int kRate = 4096;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

class Coefficients : public ::testing::Test {
protected:
    void SetUp() override {
        winport::StringTable::install(NerixStringTable());
        run.CalibrationOptions.m_iIRate = kRate;
        run.CalibrationOptions.m_iZZahl = 1;
        run.CalibrationOptions.m_byOrderSC = 3;
    }

    // A period whose grid ends on the whole period (as the A/B/Z decoding gives): 257 values,
    // so the ideal phase is 16 counts a step.
    void PeriodOf(const std::vector<int>& values, double dPeriodSamples = 0.0) {
        run.m_pnPeriodValues = values;
        run.m_nPeriodLength = static_cast<int>(values.size());
        run.m_dPeriodSamples = dPeriodSamples;
        run.DetermineCoefficientsSC();
        run.CreateSignals();
    }

    static std::vector<int> Ideal(int n = 257) {
        std::vector<int> values;
        for (int i = 0; i < n; ++i) {
            values.push_back(i * kRate / (n - 1));
        }
        return values;
    }

    static double Mean(const std::vector<double>& v) {
        return std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    }

    FakeHost host;
    CCalibrationRun run{host};
};

TEST(Linspace, EvenStepsFromStartToEnd) {
    EXPECT_EQ((std::vector<double>{0.0, 0.5, 1.0, 1.5, 2.0}), CCalibrationRun::Linspace(0.0, 2.0, 5));
    EXPECT_EQ((std::vector<double>{3.0}), CCalibrationRun::Linspace(3.0, 5.0, 1)) << "one value: no step";
    EXPECT_TRUE(CCalibrationRun::Linspace(0.0, 1.0, 0).empty());
}

TEST_F(Coefficients, CountsOnTheIdealPhaseHaveNoPositionError) {
    run.CalibrationOptions.m_iZZahl = 5; // the tooth count is the 360 correction's, not the SC's
    PeriodOf(Ideal());
    EXPECT_EQ(CAL_STATE_FIT, run.m_iCalState);
    EXPECT_EQ(40, run.m_byProgress);
    ASSERT_EQ(257u, run.m_pdPhiIdeal.size());
    for (std::size_t i = 0; i < 257; ++i) {
        EXPECT_NEAR(16.0 * static_cast<double>(i), run.m_pdPhiIdeal[i], 1e-9) << i;
        EXPECT_NEAR(0.0, run.m_pdPosErrUnwrapped[i], 1e-9) << i;
    }
    EXPECT_EQ(kRate, run.m_pdPhiIdeal.back());
    EXPECT_NEAR(std::sin(kTwoPi * 64 / 256.0), run.m_pdSinMeas[64], 1e-12);
    EXPECT_NEAR(0.56, run.m_pdSinIdeal[64], 1e-12) << "(AAP + AAN) x AMPL";
}

TEST_F(Coefficients, AMeasuredPeriodStepsTheGridBySamplesPerPeriod) {
    // 240 samples from one boundary to the next: sample i is i/240 of the period.
    std::vector<int> values;
    for (int i = 0; i < 240; ++i) {
        values.push_back(static_cast<int>(std::lround(i * kRate / 240.0)));
    }
    PeriodOf(values, 240.0);
    EXPECT_NEAR(kTwoPi * 239.0 / 240.0, run.m_pdAngles.back(), 1e-12);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_NEAR(0.0, run.m_pdPosErrUnwrapped[i], 0.5) << i;
    }
}

TEST_F(Coefficients, PositionErrorOptionsAndUnwrapping) {
    std::vector<int> values = Ideal();
    for (int& v : values) {
        v -= 3; // three counts behind; the first wraps to the end of the period
    }
    PeriodOf(values);
    EXPECT_NEAR(3.0, run.m_pdPosErrUnwrapped[10], 1e-9) << "ideal - count";
    EXPECT_NEAR(4093.0, run.m_pdCountWrapped[0], 1e-9) << "-3 wraps into the period";
    EXPECT_NEAR(3.0, run.m_pdPosErrUnwrapped[0], 1e-9);
    EXPECT_NEAR(3.0, run.m_dPosErrMean, 1e-9);
    EXPECT_NEAR(0.0, Mean(run.m_pdPosErrFinal), 1e-12) << "POSERR - POSERR average: the mean goes";

    run.m_Settings.m_bPosErrMinusAverage = 0;
    run.m_Settings.m_bNegativePhiDiff = 0;
    PeriodOf(values);
    EXPECT_NEAR(-3.0, run.m_pdPosErrUnwrapped[10], 1e-9) << "count - ideal";
    EXPECT_NEAR(-3.0 / kRate, Mean(run.m_pdPosErrFinal), 1e-12) << "the mean stays";
    const double dFirstMean = run.m_dPosErrMean;
    PeriodOf(values);
    EXPECT_EQ(dFirstMean, run.m_dPosErrMean) << "each run sums from zero";

    // Exactly half a period either way is folded to the other side.
    std::vector<int> half = Ideal();
    half[100] = 1600 - 2048;         // ideal 1600, wrapped count 3648: -2048
    half[200] = 3200 + 2048 - kRate; // ideal 3200, wrapped count 1152: +2048
    run.m_Settings.m_bNegativePhiDiff = 1;
    PeriodOf(half);
    EXPECT_EQ(2048.0, run.m_pdPosErrUnwrapped[100]);
    EXPECT_EQ(-2048.0, run.m_pdPosErrUnwrapped[200]);
}

TEST_F(Coefficients, FitFoldsTheYSquaredTermAndReproducesTheErrorOnTheCircle) {
    // Counts that lag the ideal phase by a known SC error of the stored kind.
    const std::array<double, 10> truth = {0.0004,  -0.0003, 0.0002, 0.0005,  0.0006,
                                          -0.0004, 0.0,     0.001,  -0.0008, 0.0};
    std::vector<int> values;
    for (int i = 0; i < 1025; ++i) {
        const double phase = i * kRate / 1024.0;
        const double a = kTwoPi * phase / kRate;
        values.push_back(static_cast<int>(
            std::lround(phase - kRate * SurfaceModel3(std::sin(a), std::cos(a), truth.data()))));
    }
    PeriodOf(values);
    run.FitSurface();
    ASSERT_EQ(CAL_STATE_BALANCE, run.m_iCalState);
    EXPECT_EQ(50, run.m_byProgress);
    EXPECT_EQ(0.0, run.m_adCoeff[6]) << "y^2 folded into x^2 and the constant";
    EXPECT_GE(run.m_Settings.m_iNfev, 2);
    EXPECT_LE(run.m_Settings.m_iInfo, 4);
    std::vector<double> fitted, expected;
    for (std::size_t i = 0; i < run.m_pdSinMeas.size(); ++i) {
        const double x = run.m_pdSinMeas[i], y = run.m_pdCosMeas[i];
        fitted.push_back(SurfaceModel3(x, y, run.m_adCoeff.data()));
        expected.push_back(SurfaceModel3(x, y, truth.data()));
    }
    const double dFittedMean = Mean(fitted), dExpectedMean = Mean(expected);
    double dWorst = 0.0;
    for (std::size_t i = 0; i < fitted.size(); ++i) {
        dWorst = std::max(dWorst, std::abs((fitted[i] - dFittedMean) - (expected[i] - dExpectedMean)));
    }
    EXPECT_LT(dWorst, 0.5 / kRate) << "within the counts' rounding";
}

TEST_F(Coefficients, FitWithTooFewPointsFailsInsteadOfStoringZeros) {
    PeriodOf({0, 1000, 2000, 3000, 4096});
    run.FitSurface();
    EXPECT_EQ(CAL_STATE_ERROR, run.m_iCalState);
    EXPECT_EQ("error fit [errorcode 603]", run.m_strCalError);
    EXPECT_EQ(10, run.m_Settings.m_iInfo);
}

TEST_F(Coefficients, HigherDegreesStoreTheClosestDegreeThreeSurfaceAndSaySo) {
    std::vector<int> values;
    for (int i = 0; i < 1025; ++i) {
        const double a = kTwoPi * i / 1024.0;
        values.push_back(static_cast<int>(std::lround(i * 4.0 - 20.0 * std::sin(2.0 * a + 0.3) +
                                                      9.0 * std::cos(3.0 * a) - 4.0 * std::sin(4.0 * a))));
    }
    PeriodOf(values);
    run.FitSurface();
    const std::vector<double> surface3 = [&] {
        std::vector<double> v;
        for (std::size_t i = 0; i < run.m_pdSinMeas.size(); ++i) {
            v.push_back(SurfaceModel3(run.m_pdSinMeas[i], run.m_pdCosMeas[i], run.m_adCoeff.data()));
        }
        return v;
    }();
    EXPECT_TRUE(host.lines.filter("degree 4").isEmpty());
    for (int order : {4, 5}) {
        run.CalibrationOptions.m_byOrderSC = static_cast<BYTE>(order);
        run.m_iCalState = CAL_STATE_FIT;
        run.FitSurface();
        EXPECT_EQ(CAL_STATE_BALANCE, run.m_iCalState);
        EXPECT_EQ(order - 3, host.lines.filter("terms of degree 4 and 5 are not stored").size());
        const double dOffset =
            SurfaceModel3(run.m_pdSinMeas[0], run.m_pdCosMeas[0], run.m_adCoeff.data()) - surface3[0];
        for (std::size_t i = 0; i < surface3.size(); ++i) {
            EXPECT_NEAR(surface3[i] + dOffset,
                        SurfaceModel3(run.m_pdSinMeas[i], run.m_pdCosMeas[i], run.m_adCoeff.data()), 1e-9)
                << order << " " << i;
        }
    }
}

TEST_F(Coefficients, BalancingMovesCollinearShares) {
    struct Case {
        std::array<double, 10> p, expected;
    };
    const std::vector<Case> cases = {
        {{3, 0, 2, 0, 9, 9, 9, -1, 0, 9}, {2, 0, 1, 0, 9, 9, 9, 0, 0, 9}},
        {{-3, 0, -2, 0, 0, 0, 0, 5, 0, 0}, {-1, 0, 0, 0, 0, 0, 0, 3, 0, 0}},
        {{0, -4, 0, -1, 0, 0, 0, 0, 2, 0}, {0, -3, 0, 0, 0, 0, 0, 0, 1, 0}},
        {{0, 4, 0, 6, 0, 0, 0, 0, -1, 0}, {0, 0, 0, 2, 0, 0, 0, 0, 3, 0}},
        {{3, 0, 2, 0, 0, 0, 0, 1, 0, 0}, {3, 0, 2, 0, 0, 0, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        run.m_adCoeff = c.p;
        run.BalanceCoefficients();
        EXPECT_EQ(c.expected, run.m_adCoeff);
    }
    EXPECT_EQ(CAL_STATE_SCALE, run.m_iCalState);
}

TEST_F(Coefficients, ScalingToSignedWords) {
    run.m_adCoeff = {0.5, -0.5, 1.0 / 131072.0, 0.0, -1.0 / 131072.0, 0.001, 1e9, -1e9, 12.0 / 65536.0, 0.25};
    run.ScaleCoefficients();
    EXPECT_EQ((std::array<double, 10>{32767, -32767, 1, 0, -1, 66, 32767, -32767, 12, 16384}), run.m_adCoeff);
    EXPECT_EQ(CAL_STATE_STORE, run.m_iCalState);
    EXPECT_EQ(70, run.m_byProgress);
}

// A register recording of a scale moving evenly, with a once-per-turn error that has a first, a
// second and a third harmonic: 4000 samples over exactly two turns of 8 periods from the position
// dStart (in periods), as the 30-bit count value the IC reports.
class Turn360 : public Coefficients {
protected:
    static constexpr int kPeriodsPerTurn = 8;

    static double TurnError(double rho) {
        return 0.02 * std::sin(rho + 0.6) + 0.006 * std::cos(2.0 * rho + 0.3) + 0.003 * std::sin(3.0 * rho);
    }

    static std::vector<int> Recording(double dStart, double dTurns = 2.0) {
        constexpr int kSamples = 4000;
        std::vector<int> counts;
        for (int i = 0; i < kSamples; ++i) {
            const double x = dStart + dTurns * kPeriodsPerTurn * i / kSamples;
            const auto llCount =
                static_cast<long long>(std::floor((x + TurnError(kTwoPi * x / kPeriodsPerTurn)) * kRate));
            // The count field's 30 bits, read back with its sign.
            counts.push_back(static_cast<int>(((llCount + (1LL << 29)) & ((1LL << 30) - 1)) - (1LL << 29)));
        }
        return counts;
    }

    bool Determine(const std::vector<int>& counts, int iOrder) {
        run.m_bRegisterSource = 1;
        run.CalibrationOptions.m_iZZahl = kPeriodsPerTurn;
        run.CalibrationOptions.m_byOrder360 = static_cast<BYTE>(iOrder);
        run.m_pnCountValues = counts;
        return run.DetermineCoefficients360();
    }

    // The error over a turn with the stored words switched on (the IC adds the degree-3 surface of
    // p0 ... p5, p7 and p8), RMS around its mean, in periods.
    double CorrectedError() const {
        std::array<double, 10> p{};
        for (std::size_t k : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 8u}) {
            p[k] = run.m_ad360Coeff[k] / 65536.0;
        }
        std::vector<double> values;
        for (int i = 0; i < 720; ++i) {
            const double rho = kTwoPi * i / 720.0;
            values.push_back(TurnError(rho) + SurfaceModel3(std::sin(rho), std::cos(rho), p.data()));
        }
        const double dMean = Mean(values);
        double dSum = 0.0;
        for (double e : values) {
            dSum += (e - dMean) * (e - dMean);
        }
        return std::sqrt(dSum / static_cast<double>(values.size()));
    }
};

// Every order stores a set that corrects: what is left is the harmonics beyond the degree the order
// selects (degree 3 at most, the coefficient area's), and nothing of those it can describe.
TEST_F(Turn360, StoredSetCorrectsForEveryOrder) {
    const double dSecond = 0.006 / std::sqrt(2.0);
    const double dThird = 0.003 / std::sqrt(2.0);
    struct Case {
        int iOrder;
        double dLeft;
    };
    const double dFirstOnly = std::hypot(dSecond, dThird);
    const std::vector<Case> cases = {
        {0, dFirstOnly}, {1, dFirstOnly}, {2, dThird},     {3, 0.0},        {4, 0.0},
        {5, 0.0},        {6, dFirstOnly}, {7, dFirstOnly}, {8, dFirstOnly}, {9, dFirstOnly},
    };
    const std::vector<int> counts = Recording(5.0);
    for (const Case& c : cases) {
        ASSERT_TRUE(Determine(counts, c.iOrder)) << c.iOrder;
        EXPECT_NEAR(c.dLeft, CorrectedError(), 1e-4) << "order " << c.iOrder;
    }
}

// A recording that passes the count's 30-bit wrap gives the set of the same motion away from it; a
// wrap does not make a turn of a shorter recording.
TEST_F(Turn360, RecordingAcrossTheCounterWrap) {
    const double dWrap = static_cast<double>(1LL << 29) / kRate; // periods to the largest count
    ASSERT_TRUE(Determine(Recording(5.0), 3));
    const std::array<double, 10> away = run.m_ad360Coeff;
    ASSERT_TRUE(Determine(Recording(dWrap - 11.0), 3)) << "starts 11 periods before the wrap";
    for (std::size_t k = 0; k < away.size(); ++k) {
        EXPECT_NEAR(away[k], run.m_ad360Coeff[k], 2.0) << k;
    }
    EXPECT_LT(CorrectedError(), 1e-4);
    EXPECT_FALSE(Determine(Recording(dWrap - 2.0, 0.5), 3)) << "half a turn across the wrap";
}

} // namespace
