// POSIT in the format of CFGSSI, decoded the way the program decodes it.
#include "IcFrames.h"

#include "platform/Clock.h"
#include "sim/ic/IcScenario.h"
#include "sim/ic/NerixIc.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sim_test;

namespace {

// The top bit of a Gray code equals the top binary bit; each lower binary bit is the one above it
// XOR the Gray bit, so the loop must run downwards. With n = 3, 0b110 gives 0b100, which is 4.
// Zero width returns early because the shift by n - 1 would be negative, and 32 gets its own mask
// because shifting by 32 is undefined.
uint32_t GrayToBinary(uint32_t g, int n) {
    if (n == 0) {
        return 0;
    }
    g &= n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1;
    uint32_t b = g & (1u << (n - 1));
    for (int k = n - 2; k >= 0; --k) {
        b |= (((b >> (k + 1)) ^ (g >> k)) & 1u) << k;
    }
    return b;
}

struct Position {
    uint32_t singleTurn;
    uint32_t multiTurn;
    int stWidth;
};

// The program's split (interface setting 0): multi-turn in the top 0/8/12/16 bits, single-turn from
// bit 2 up, min(resolution, field width) bits of it.
Position Split(uint32_t pos, uint32_t cfgssi) {
    // Code 2 with resolution 30 gives 12 multi-turn bits, an 18-bit field and w = min(30, 18) =
    // 18.
    static constexpr int kMtWidth[4] = {0, 8, 12, 16};
    const int mtWidth = kMtWidth[(cfgssi >> 14) & 3];
    const int fieldWidth = 30 - mtWidth;
    const int resolution = static_cast<int>((cfgssi >> 8) & 0x1F);
    const int w = std::min(resolution, fieldWidth);
    uint32_t st = (pos >> 2) & ((1u << fieldWidth) - 1);
    // Width 0 is handled apart, since a shift by 32 is undefined.
    uint32_t mt = mtWidth == 0 ? 0 : pos >> (32 - mtWidth);
    if ((cfgssi >> 13) & 1) {
        // The two fields are separate Gray codes, each decoded with its own width.
        st = GrayToBinary(st, w);
        mt = GrayToBinary(mt, mtWidth);
    }
    return {st & ((1u << w) - 1), mt, w};
}

class NerixIcPosition : public ::testing::TestWithParam<int> {
protected:
    platform::VirtualTimeScope m_time;
};

// Sample i stands at 0.26 * i turns, from 0.26 to 3.12. None comes closer than 0.04 to a whole
// turn, so the 0.01 tolerance never straddles the wrap.
TEST_P(NerixIcPosition, SingleAndMultiTurnFollowTheScaleInEveryMultiTurnCode) {
    const int code = GetParam();
    for (const bool gray : {false, true}) {
        auto ic = sim::makeIc(sim::IcScenario::Nominal);
        sim::SignalParams params = ic->model().params();
        params.periodsPerRevolution = 1; // two revolutions per second at the default speed
        ic->model().setParams(params);
        sim::setMultiTurnCode(*ic, code);
        // Bit 13 selects Gray code. The register is read after the multi-turn code is set, so that
        // code survives the write, and the same value later tells Split how to decode.
        const uint32_t cfgssi = (read32(*ic, 0x30) & ~(1u << 13)) | (gray ? 1u << 13 : 0);
        write32(*ic, 0x30, cfgssi);
        EXPECT_EQ((cfgssi >> 14) & 3, static_cast<uint32_t>(code));
        write8(*ic, 0x50, 0x01); // RESCNT: the revolution count starts here
        for (int i = 1; i <= 12; ++i) {
            platform::Clock::sleepMs(130);
            const Position p = Split(read32(*ic, 0x80), cfgssi);
            const double turns = 2.0 * 0.130 * i;
            const double fraction = turns - std::floor(turns);
            EXPECT_NEAR(static_cast<double>(p.singleTurn) / std::ldexp(1.0, p.stWidth), fraction, 0.01)
                << "code " << code << " gray " << gray << " sample " << i;
            if (code != 0) {
                EXPECT_EQ(p.multiTurn, static_cast<uint32_t>(std::floor(turns + 0.005))) << code << " " << i;
            } else {
                EXPECT_EQ(p.multiTurn, 0u);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, NerixIcPosition, ::testing::Values(0, 1, 2, 3));

} // namespace
