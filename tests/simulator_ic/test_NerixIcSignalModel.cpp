// The signal model on its own: interpolation rate, direction, controllers held by DISCTL.
#include "platform/Clock.h"
#include "sim/ic/IcRegisters.h"
#include "sim/ic/SignalModel.h"

#include <gtest/gtest.h>

namespace {

// Bits 3-4 of cfg1 select the base and bits 0-2 shift it right; customBase matters only for select
// 3. The second divider is another right shift, taken from abg3 or from bits 5-7 of cfg2 depending
// on the revision.
struct RateCase {
    uint32_t cfg1;
    uint32_t cfg2;
    uint32_t abg3;
    uint8_t revision;
    uint16_t customBase;
    uint32_t rate;
};

class SignalModelRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(SignalModelRate, Cfg1BaseShiftAndIrdiv2OfTheVariant) {
    const RateCase& c = GetParam();
    sim::SignalModel model;
    sim::ModelConfig config;
    config.cfg1 = c.cfg1;
    config.cfg2 = c.cfg2;
    config.abg3 = c.abg3;
    config.revision = c.revision;
    config.customBase = c.customBase;
    model.configure(config);
    EXPECT_EQ(model.interpolationRate(), c.rate);
}

// In the last row 2560 >> 7 is 20, and 20 >> 7 would be 0, so the lower limit of 1 applies.
INSTANTIATE_TEST_SUITE_P(
    Table, SignalModelRate,
    ::testing::Values(RateCase{0x00FF0910, 0x0600000B, 0, 1, 2560, 4096}, // select 2, shift 0
                      RateCase{0x00FF0900, 0, 0, 1, 2560, 4000},          // select 0
                      RateCase{0x00FF090A, 0, 0, 1, 2560, 800},           // select 1, shift 2
                      RateCase{0x00FF091F, 0, 0, 1, 2560, 20},            // custom 2560 >> 7
                      RateCase{0x00FF0918, 0, 0, 1, 16383, 16383},        // largest custom base
                      RateCase{0x00FF0910, 0x000000E0, 3, 1, 2560, 512},  // Nerix: ABG 3 counts, CFG2 not
                      RateCase{0x00FF0910, 0x00000060, 7, 3, 2560, 512},  // Calvo: CFG2 bits 5-7 count
                      RateCase{0x00FF0910, 0x00000020, 7, 0, 2560, 2048}, // unknown variant: CFG2
                      RateCase{0x00FF091F, 0x000000E0, 0, 3, 2560, 1}));  // never below 1

TEST(SignalModel, BackwardMotionCountsDownAndControllersHoldWhileDisabled) {
    platform::VirtualTimeScope time;
    sim::SignalParams params;
    params.frequencyHz = -2.0;
    params.accumulateCount = true;
    sim::SignalModel model(params);
    sim::ModelConfig config;
    config.cfg2 = 0x0600000B; // DISCTL
    model.configure(config);
    // Non-zero gains are preset so that a controller that kept running would show up as a changed
    // value in the later sample.
    model.presetGains(0x04000400);
    // Both samples take their time as an argument: the second lies 500 ms after the first, in
    // which -2 Hz covers exactly one period backwards, hence about -4096 counts.
    const auto first = model.sampleAt(platform::Clock::nowUs());
    const auto later = model.sampleAt(platform::Clock::nowUs() + 500'000);
    // The count sits above the two lowest bits. Casting to signed before the shift keeps a count
    // below zero negative, so the difference is right on either side of zero.
    const int32_t counted =
        (static_cast<int32_t>(later.cnt & ~3u) >> 2) - (static_cast<int32_t>(first.cnt & ~3u) >> 2);
    EXPECT_NEAR(counted, -4096, 60);
    EXPECT_EQ(later.cntrlg, 0x04000400u);
    EXPECT_EQ(later.cntrlo, 0u);
    EXPECT_NE(later.stat & sim::icreg::ZSTAT, 0) << "a reference mark was passed going backwards too";
}

} // namespace
