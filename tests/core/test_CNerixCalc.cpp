/*
 * Feeds hand-made register words and samples to the calculation and compares the results slot by
 * slot. Register values go through FpgaValuesFromRegisters into a packed sample, CalcFPGAValues
 * turns a sample into a record of doubles, and the Traces tests let a document's calculator do
 * this for samples read from a stream. theApp is shared by the tests, so a test that changes its
 * interface setting puts it back. The expected numbers are mostly extremes, where a wrong sign
 * extension, shift or mask shows.
 */
#include "CNerixApp.h"
#include "CNerixCalc.h"
#include "CNerixDoc.h"
#include "CNerixStream.h"
#include "NerixFpgaValues.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The ten register values of one list read, in acquisition order.
struct Registers {
    // Everything starts at zero, so a test sets just the registers it is about.
    DWORD dwMVAL = 0, dwCNT = 0, dwPOSIT = 0, dwCNTRLG = 0, dwCNTRLO = 0, dwADC = 0, dwCADC = 0, dwZy1 = 0,
          dwZy2 = 0, dwCFGSSI = 0;
    // Position is the sole thing that tells the conversion which register a value came from, so
    // the order here must not change.
    std::array<DWORD, 10> List() const {
        return {dwMVAL, dwCNT, dwPOSIT, dwCNTRLG, dwCNTRLO, dwADC, dwCADC, dwZy1, dwZy2, dwCFGSSI};
    }
};

// Reads by byte offset rather than by member name, which pins down the memory layout itself.
// memcpy avoids alignment and aliasing trouble; the caller must keep uOffset plus the size of T
// inside the sample, as nothing checks it.
template <typename T>
T At(const _STRUCT_FPGAVALUES& sample, size_t uOffset) {
    T value{};
    std::memcpy(&value, reinterpret_cast<const char*>(&sample) + uOffset, sizeof value);
    return value;
}

TEST(RawSample, RecordLayoutFromTheTenRegisters) {
    Registers regs;
    regs.dwMVAL = 0x12345678;
    regs.dwCNT = 0xFFFFFFFD;
    regs.dwPOSIT = 0x87654321;
    regs.dwCNTRLG = 0xF123F456; // gains: sin 0x123, cos 0x456
    regs.dwCNTRLO = 0x8000007F; // offsets: sin -32768, cos 127
    regs.dwADC = 0xFFFE0003;    // sin -2, cos 3
    regs.dwCADC = 0x80058003;   // sin -5, cos -3 (sign and magnitude)
    regs.dwZy1 = 0xFFF08000;    // DPHI -16, PHI2 -32768
    regs.dwZy2 = 0x7FFF8000;    // vector 32767, PHI1 -32768
    regs.dwCFGSSI = 0x30301E00;
    _STRUCT_FPGAVALUES sample = FpgaValuesFromRegisters(regs.List());
    // The low half of the ADC word comes first: 0xFFFE0003 gives 3 at offset 0 and 0xFFFE, which
    // is -2, at offset 2.
    EXPECT_EQ(3, At<int16_t>(sample, 0));
    EXPECT_EQ(-2, At<int16_t>(sample, 2));
    EXPECT_EQ(0x12345678u, At<uint32_t>(sample, 4));
    EXPECT_EQ(0xFFFFFFFDu, At<uint32_t>(sample, 8));
    EXPECT_EQ(0u, At<uint32_t>(sample, 12));
    // The position is widened to 64 bits without its sign. Sign extension would turn 0x87654321
    // into 0xFFFFFFFF87654321.
    EXPECT_EQ(0x87654321ull, At<uint64_t>(sample, 16));
    EXPECT_EQ(-32768, At<int32_t>(sample, 24));
    // Gains keep 12 bits of each half, so the top nibble F of 0xF123 is dropped and 0x123 remains.
    EXPECT_EQ(0x123, At<int32_t>(sample, 28));
    EXPECT_EQ(127, At<int32_t>(sample, 32));
    EXPECT_EQ(0x456, At<int32_t>(sample, 36));
    EXPECT_EQ(0xFFFF8000u, At<uint32_t>(sample, 40));
    EXPECT_EQ(0x00007FFFu, At<uint32_t>(sample, 44));
    // The top bit is a sign and the rest a magnitude: 0x8005 is -5 here, where two's complement
    // would give -32763.
    EXPECT_EQ(-5, At<int32_t>(sample, 48));
    EXPECT_EQ(-3, At<int32_t>(sample, 52));
    EXPECT_EQ(0xFFFF8000u, At<uint32_t>(sample, 56));
    EXPECT_EQ(-16, At<int32_t>(sample, 60));
    EXPECT_EQ(0x30301E00u, At<uint32_t>(sample, 64));
    EXPECT_EQ(0u, At<uint32_t>(sample, 68));

    _STRUCT_FPGAVALUES_CALC calc{};
    CalcFPGAValues(&sample, &calc, nullptr);
    EXPECT_EQ(4294967296.0 - 32768.0, calc.dSlot[10]); // PHI1 shown as a large unsigned number
    EXPECT_EQ(32767.0, calc.dSlot[11]);
    EXPECT_EQ(4294967296.0 - 32768.0, calc.dSlot[17]);
    // DPHI keeps its sign, unlike PHI1 and PHI2, which come out as 4294934528 for -32768.
    EXPECT_EQ(-16.0, calc.dSlot[18]);
    // Worked out: -2 / 4096 * 990 is -0.4833984375. The offset below uses 1/2048 instead, so
    // -32768 becomes -15840.
    EXPECT_DOUBLE_EQ(-2 * 0.000244140625 * 990.0, calc.dSlot[1]);
    EXPECT_DOUBLE_EQ(-32768 * 0.00048828125 * 990.0, calc.dSlot[2]);
    EXPECT_DOUBLE_EQ(0x123 * 0.00048828125 + 0.5, calc.dSlot[3]);
    // Compares slot 9 with the root of the squares of slots 4 and 8 as calculated, so this checks
    // how the slots relate and not their own values.
    EXPECT_DOUBLE_EQ(std::sqrt(calc.dSlot[4] * calc.dSlot[4] + calc.dSlot[8] * calc.dSlot[8]), calc.dSlot[9]);
    EXPECT_EQ(0.0, calc.dSlot[0]);
}

struct PositionCase {
    const char* pszName;
    uint32_t ulCFGSSI;
    uint64_t ullPOS;
    int iInterface;
    double dSingle;
    double dMulti;
};

class Position : public ::testing::TestWithParam<PositionCase> {};

TEST_P(Position, SplitByFormatWord) {
    const PositionCase& c = GetParam();
    // The interface setting lives in the global theApp, not in the sample. It goes back to 0 at
    // the end because later tests calculate with the same object.
    theApp.m_iInterface = c.iInterface;
    _STRUCT_FPGAVALUES sample{};
    sample.ulCFGSSI = c.ulCFGSSI;
    sample.ullPOS = c.ullPOS;
    _STRUCT_FPGAVALUES_CALC calc{};
    CalcFPGAValues(&sample, &calc, nullptr);
    EXPECT_EQ(c.dSingle, calc.dSlot[14]);
    EXPECT_EQ(c.dMulti, calc.dSlot[15]);
    theApp.m_iInterface = 0;
}

// Builds the part of the format word that splits a position: Format(1, 13, false) is 0x4D00. An r
// above 31 would spill into the Gray bit at 13.
constexpr uint32_t Format(uint32_t m, uint32_t r, bool bGray) {
    return (m << 14) | (r << 8) | (bGray ? 1u << 13 : 0u);
}

// The position starts at bit 2, so raw 4 in the default case reads as 1. In turn12 the top 12 bits
// 0x7FF give 2047 turns, and 0x20000 has just the sign bit of 18 bits set, hence -131072. In
// turn16Interface bit 16 counts as a turn and not as part of the position. Resolution zero takes
// the whole shifted word in binary, but gives 0 in Gray code.
INSTANTIATE_TEST_SUITE_P(
    Codes, Position,
    ::testing::Values(
        PositionCase{"default", 0x30301E00, 4, 0, 1, 0},
        // code 1, 13 bits: bits 2-14 as signed 13 bits, bits 24-31 as a signed byte
        PositionCase{"turn8", Format(1, 13, false), 0xFE000000u | (0x1FFFu << 2), 0, -1, -2},
        PositionCase{"turn8Positive", Format(1, 13, false), 0x05000000u | (0x0FFFu << 2), 0, 4095, 5},
        PositionCase{"turn12", Format(2, 18, false), 0x7FF00000u | (0x20000u << 2), 0, -131072, 2047},
        PositionCase{"turn16", Format(3, 14, false), 0x80000000u | (5u << 2), 0, 5, -32768},
        PositionCase{"turn16Interface", Format(3, 20, false), 0x00010000u | (0x3FFFu << 2), 1, 16383, 1},
        PositionCase{"resolutionZero", Format(0, 0, false), 0xFFFFFFF0u, 0, 0x3FFFFFFC, 0},
        PositionCase{"resolutionZeroGray", Format(0, 0, true), 0xFFFFFFF0u, 0, 0, 0},
        // Gray 0b110 over 3 bits is 4, a negative 3-bit number; Gray 0x01 of a byte is 1
        PositionCase{"gray", Format(1, 3, true), 0x01000000u | (0b110u << 2), 0, -4, 1}),
    [](const ::testing::TestParamInfo<PositionCase>& param) { return std::string(param.param.pszName); });

TEST(Counters, FlagBitsClearedSignedShifted) {
    _STRUCT_FPGAVALUES sample{};
    // The two low bits are flags. All ones is -1 as a signed number and stays -1 after the shift
    // by two, where an unsigned shift would give 1073741823; 7 becomes 1.
    sample.ulMVAL = 0xFFFFFFFF;
    sample.ulCNT = 0x00000007;
    _STRUCT_FPGAVALUES_CALC previous{};
    previous.dSlot[13] = 10.0;
    _STRUCT_FPGAVALUES_CALC calc{};
    calc.dSlot[16] = 99.0;
    CalcFPGAValues(&sample, &calc, nullptr);
    EXPECT_EQ(-1.0, calc.dSlot[12]);
    EXPECT_EQ(1.0, calc.dSlot[13]);
    EXPECT_EQ(99.0, calc.dSlot[16]); // no predecessor: left as it was
    // Slot 16 is the count minus the predecessor's count: 1 - 10 = -9.
    CalcFPGAValues(&sample, &calc, &previous);
    EXPECT_EQ(-9.0, calc.dSlot[16]);
}

TEST(Gray, Decoding) {
    // Each bit is the XOR of itself and the bits above it: 1, then 1^1 = 0, then 0^0 = 0, so 0b110
    // gives 0b100.
    EXPECT_EQ(0b100u, GrayToBinary(0b110, 3));
    EXPECT_EQ(0u, GrayToBinary(0b110, 0));
    EXPECT_EQ(0b10u, GrayToBinary(0b111, 2)); // only the low bits count
    // u ^ (u >> 1) is the Gray code of u, so decoding must give back u for the full byte range.
    for (unsigned u = 0; u < 256; ++u) {
        EXPECT_EQ(u, GrayToBinary(u ^ (u >> 1), 8));
    }
    // At full width the single top bit carries down into the 31 bits below it. This width is an
    // edge case, since shifting a 32-bit one by 32 is undefined.
    EXPECT_EQ(0xFFFFFFFFu, GrayToBinary(0x80000000u, 32));
}

class Traces : public ::testing::Test {
protected:
    // A failed ASSERT here makes the test framework skip the test body. Sample i holds count i,
    // which makes an expected coordinate easy to work out.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        theApp.BuildValueLists();
        theApp.m_iMaxSampleCount = 1000;
        ASSERT_TRUE(stream.Open(dir.filePath("s.dat").toStdString().c_str(), 1000));
        std::vector<_STRUCT_FPGAVALUES> samples(300);
        for (size_t i = 0; i < samples.size(); ++i) {
            // Shifted up by two because the calculation drops the two flag bits again.
            samples[i].ulCNT = static_cast<uint32_t>(i) << 2;
        }
        ASSERT_TRUE(stream.Write(samples));
        _STRUCT_DATENSPUR& track = doc.m_TrackSettings[0][2];
        track.bShow = 1;
        track.iValue1 = track.iListPos1 = 12; // count value
        // A count n at screen position i lands at x = 2 * i and y = 100 - n.
        _STRUCT_SPUR& spur = doc.m_Spuren[2];
        spur.dScaleX = 2.0;
        spur.dScaleY = -1.0;
        spur.dOffsetY = 100.0;
    }
    // Declared first so that it is destroyed last, after the stream has let go of its file in the
    // folder.
    QTemporaryDir dir;
    CNerixStream stream;
    CNerixDoc doc;
};

TEST_F(Traces, ScrollComputesTheShownTracksFromTheStream) {
    // Starting at 100, 200 samples are left, so the screen width of 150 sets the number of points.
    doc.m_iTimeBase[0] = 15; // 150 samples a screen
    ASSERT_TRUE(doc.m_pCalc->CalcSpurenScroll(100, 300, 300, stream));
    const _STRUCT_SPUR& spur = doc.m_Spuren[2];
    ASSERT_EQ(150, spur.nCount);
    EXPECT_EQ(0.0f, spur.Points[0].x);
    EXPECT_EQ(0.0f, spur.Points[0].y); // count 100 at y = -100 + 100
    // x counts from the left edge of the screen and not from the start of the stream; y is 100 -
    // 101 = -1.
    EXPECT_EQ(2.0f, spur.Points[1].x);
    EXPECT_EQ(-1.0f, spur.Points[1].y);
    EXPECT_EQ(0, doc.m_Spuren[0].nCount); // hidden tracks keep what they had
    // Sample 101 minus its predecessor 100, so the records are chained while scrolling.
    EXPECT_EQ(1.0, doc.m_pCalc->m_pScrollValues[1].dSlot[16]);
}

// A view that starts past the stored samples, or a damaged value index, reads nothing it should not.
TEST_F(Traces, ScrollPastTheSamplesAndBadIndexesAreSafe) {
    // This time base asks for more samples than are stored, so the 50 from 250 to 299 are what
    // remains.
    doc.m_iTimeBase[0] = 480;
    EXPECT_TRUE(doc.m_pCalc->CalcSpurenScroll(250, 300, 300, stream));
    EXPECT_EQ(50, doc.m_Spuren[2].nCount);
    EXPECT_FALSE(doc.m_pCalc->CalcSpurenScroll(300, 300, 300, stream));
    EXPECT_EQ(0, doc.m_Spuren[2].nCount);
    EXPECT_FALSE(doc.m_pCalc->CalcSpurenScroll(5000, 300, 300, stream));
    // A negative start counts as 0 and shows all 300 samples.
    EXPECT_TRUE(doc.m_pCalc->CalcSpurenScroll(-20, 300, 300, stream));
    EXPECT_EQ(300, doc.m_Spuren[2].nCount);
    // Neither the index nor the time base exists. The value falls back to slot 0, which is 0 here,
    // so y is just the offset of 100.
    doc.m_TrackSettings[0][2].iValue1 = 1000;
    doc.m_iTimeBase[0] = 12345;
    EXPECT_TRUE(doc.m_pCalc->CalcSpurenScroll(0, 300, 300, stream));
    EXPECT_EQ(300, doc.m_Spuren[2].nCount);
    EXPECT_EQ(100.0f, doc.m_Spuren[2].Points[299].y); // reads the time stamp slot
}

TEST_F(Traces, CursorRecordFromOneSample) {
    ASSERT_TRUE(doc.m_pCalc->UpdateFPGAValuesCursor(42, 300, stream));
    EXPECT_EQ(42.0, doc.m_pCalc->m_CursorValues.dSlot[13]);
    // The index equal to the sample count and the negative one are both refused, and the record of
    // sample 42 stays in place.
    EXPECT_FALSE(doc.m_pCalc->UpdateFPGAValuesCursor(300, 300, stream));
    EXPECT_FALSE(doc.m_pCalc->UpdateFPGAValuesCursor(-1, 300, stream));
    EXPECT_EQ(42.0, doc.m_pCalc->m_CursorValues.dSlot[13]);
}

} // namespace
