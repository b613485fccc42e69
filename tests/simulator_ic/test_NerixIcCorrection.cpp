// The SC correction: coefficients fitted to the IC's own phase error, stored the way the program
// stores them (EEPROM words 0xB0-0xB7, validity word 1, CFG2 DISKSC cleared, RESIC), must take
// most of the error away.
#include "IcFrames.h"

#include "platform/Clock.h"
#include "sim/ic/IcScenario.h"
#include "sim/ic/NerixIc.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

using namespace sim_test;

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double Wrap(double periods) {
    return periods - std::floor(periods + 0.5);
}

double Phase16(uint32_t word) {
    return static_cast<int16_t>(word & 0xFFFF) / 65536.0;
}

struct Point {
    double phi;   // measured angle, periods
    double error; // true - measured, periods
};

// Samples one signal period every ~1.5 ms: PHI1 (uncorrected) or PHI2 (corrected) against the
// position of the scale.
std::vector<Point> Record(sim::NerixIc& ic, bool corrected) {
    std::vector<Point> points;
    for (int i = 0; i < 400; ++i) {
        platform::Clock::sleepUs(1250);
        const uint32_t word = read32(ic, corrected ? 0x8C : 0x90);
        const double phi = Phase16(word);
        points.push_back({phi, Wrap(ic.model().positionPeriods() - phi)});
    }
    return points;
}

double RmsAroundMean(const std::vector<Point>& points) {
    double mean = 0.0;
    for (const Point& p : points) {
        mean += p.error;
    }
    mean /= static_cast<double>(points.size());
    double sum = 0.0;
    for (const Point& p : points) {
        sum += (p.error - mean) * (p.error - mean);
    }
    return std::sqrt(sum / static_cast<double>(points.size()));
}

// Least squares over the eight stored terms and a constant (which the EEPROM cannot hold).
std::array<double, 8> Fit(const std::vector<Point>& points) {
    constexpr int kN = 9;
    std::array<std::array<double, kN + 1>, kN> m{};
    for (const Point& p : points) {
        const double s = std::sin(kTwoPi * p.phi);
        const double c = std::cos(kTwoPi * p.phi);
        const std::array<double, kN> t = {s * s * s, s * s * c, s * c * c, c * c * c, s * s,
                                          s * c,     s,         c,         1.0};
        for (int r = 0; r < kN; ++r) {
            for (int k = 0; k < kN; ++k) {
                m[r][k] += t[r] * t[k];
            }
            m[r][kN] += t[r] * p.error;
        }
    }
    for (int col = 0; col < kN; ++col) { // Gauss-Jordan with partial pivoting
        int pivot = col;
        for (int r = col + 1; r < kN; ++r) {
            pivot = std::abs(m[r][col]) > std::abs(m[pivot][col]) ? r : pivot;
        }
        std::swap(m[col], m[pivot]);
        for (int r = 0; r < kN; ++r) {
            if (r != col && m[col][col] != 0.0) {
                const double f = m[r][col] / m[col][col];
                for (int k = col; k <= kN; ++k) {
                    m[r][k] -= f * m[col][k];
                }
            }
        }
    }
    std::array<double, 8> p{};
    for (int k = 0; k < 8; ++k) {
        p[k] = m[k][kN] / m[k][k];
    }
    return p;
}

double CorrectionRms(const std::array<double, 8>& p, const std::vector<Point>& points) {
    double sum = 0.0;
    for (const Point& point : points) {
        const double s = std::sin(kTwoPi * point.phi);
        const double c = std::cos(kTwoPi * point.phi);
        const std::array<double, 8> t = {s * s * s, s * s * c, s * c * c, c * c * c, s * s, s * c, s, c};
        double v = 0.0;
        for (int k = 0; k < 8; ++k) {
            v += p[k] * t[k];
        }
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(points.size()));
}

TEST(NerixIcCorrection, StoredScCoefficientsReduceThePhaseErrorWellOverFiveTimes) {
    platform::VirtualTimeScope time;
    auto ic = sim::makeIc(sim::IcScenario::Nominal);
    platform::Clock::sleepMs(100);
    const auto before = Record(*ic, false);
    const auto p = Fit(before);

    for (int k = 0; k < 8; ++k) {
        const double w = std::clamp(std::round(p[k] * 65536.0), -32767.0, 32767.0);
        ic->eeprom().setWord(static_cast<uint8_t>(0xB0 + k), static_cast<uint16_t>(static_cast<int16_t>(w)));
    }
    ic->eeprom().setWord(1, 0x134A);
    ic->eeprom().setWord(9,
                         static_cast<uint16_t>(ic->eeprom().word(9) & ~0x0400)); // DISKSC off in the mirror
    write8(*ic, 0x50, 0x08);                                                     // RESIC
    EXPECT_EQ(read32(*ic, 0x10) >> 26 & 1, 0u);

    const auto after = Record(*ic, true);
    const double rmsBefore = RmsAroundMean(before);
    const double rmsAfter = RmsAroundMean(after);
    EXPECT_GT(rmsBefore, 0.002) << "the nominal signal has a visible error";
    EXPECT_LT(rmsAfter * 5.0, rmsBefore) << rmsBefore << " -> " << rmsAfter;

    // A second fit on corrected angles finds little left to correct (its terms are correlated, so
    // the correction it describes is compared, not the single coefficients).
    EXPECT_LT(CorrectionRms(Fit(after), after) * 5.0, CorrectionRms(p, before));
}

TEST(NerixIcCorrection, CorrectionIsOnlyAppliedWhenSwitchedOnAndLoaded) {
    platform::VirtualTimeScope time;
    auto ic = sim::makeIc(sim::IcScenario::Nominal);
    ic->eeprom().setWord(0xB6, 4000); // p7: a sine term
    write8(*ic, 0x50, 0x08);
    EXPECT_EQ(read32(*ic, 0x94), 0u) << "DISKSC set in the factory image";
    write32(*ic, 0x10, 0x0200000B); // DISKSC 0
    bool seen = false;
    for (int i = 0; i < 50 && !seen; ++i) {
        platform::Clock::sleepMs(7);
        seen = read32(*ic, 0x94) != 0;
    }
    EXPECT_TRUE(seen);
    ic->eeprom().setWord(1, 0); // SC set invalid: RESIC does not load it
    write8(*ic, 0x50, 0x08);
    write32(*ic, 0x10, 0x0200000B);
    for (int i = 0; i < 50; ++i) {
        platform::Clock::sleepMs(7);
        EXPECT_EQ(read32(*ic, 0x94), 0u);
    }
}

} // namespace
