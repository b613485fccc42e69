// The sensor page's rules as tables: the rate list per custom base, the code of every rate, the
// selection that shows a register image, and the fields the other lists edit.
#include "CNerixDoc.h"
#include "CSensorParams.h"
#include "NerixRegisterMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Image = std::array<WORD, kRegisterImageWords>;

// Words not set here are zero. The low five bits of CFG1 are the rate code: 0x0910 carries 0x10,
// which stands for 4096. The word after it is the upper half of the same 32-bit register.
Image DefaultImage() {
    Image image{};
    image[CNerixDoc::RI_CFG1] = 0x0910;
    image[CNerixDoc::RI_CFG1 + 1] = 0x00FF;
    image[CNerixDoc::RI_CFG2] = 0x000A;
    image[CNerixDoc::RI_CFG3] = 0x0004;
    return image;
}

TEST(SensorParams, RateListPerBase) {
    EXPECT_EQ(CSensorParams::RateListFor(2560), CSensorParams::kRateTable)
        << "the defaults give the fixed list";
    // A custom base brings its own eight rates by repeated halving with the fraction dropped:
    // 3000, 1500, 750, 375, 187, 93, 46, 23. They take the place of the eight made from 2560.
    const CSensorParams::RateList list = CSensorParams::RateListFor(3000);
    for (const WORD wRate : {3000, 1500, 750, 375, 187, 93, 46, 23}) {
        EXPECT_NE(std::find(list.begin(), list.end(), wRate), list.end()) << wRate;
    }
    for (const WORD wRate : {2560, 1280, 640, 320, 160, 80, 40, 20}) {
        EXPECT_EQ(std::find(list.begin(), list.end(), wRate), list.end()) << wRate;
    }
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), std::greater<>()));
    const CSensorParams::RateList large = CSensorParams::RateListFor(5000);
    EXPECT_EQ(large.front(), 5000) << "a base above 4096 is listed, not dropped";
    EXPECT_EQ(CSensorParams::CodeForRate(5000, CSensorParams::FamilyOf(5000))->wCode, 0x18);
}

// wIRate is the rate the same code has with the default base 2560, not the custom one: with base
// 3000 the rate 1500 has code 0x19, and wIRate is 1280.
struct CodeCase {
    int iBase;
    WORD wRate;
    int iCode; // -1: no code
    int iIRDiv2;
    WORD wIRate;
};

// Codes 0x18 to 0x1F belong to the custom base and its halvings. Rates 16, 8 and 4 have no code of
// their own: they use 0x17, the code of 32, with divider 1, 2 or 3, as 32 >> 2 = 8. When the base
// is itself 4096, the custom code 0x18 wins over the fixed 0x10.
TEST(SensorParams, CodeOfEveryKindOfRate) {
    const std::vector<CodeCase> cases = {
        {2560, 4096, 0x10, 0, 4096}, {2560, 32, 0x17, 0, 32},     {2560, 4000, 0x00, 0, 4000},
        {2560, 125, 0x05, 0, 125},   {2560, 3200, 0x08, 0, 3200}, {2560, 25, 0x0F, 0, 25},
        {2560, 2560, 0x18, 0, 2560}, {2560, 20, 0x1F, 0, 20},     {2560, 16, 0x17, 1, 16},
        {2560, 8, 0x17, 2, 8},       {2560, 4, 0x17, 3, 4},       {3000, 1500, 0x19, 0, 1280},
        {3000, 23, 0x1F, 0, 20},     {2560, 62, -1, 0, 0},        {4096, 4096, 0x18, 0, 2560},
    };
    for (const CodeCase& c : cases) {
        const auto code = CSensorParams::CodeForRate(c.wRate, CSensorParams::FamilyOf(c.iBase));
        // A row without a code has nothing further to compare, and reading an empty optional would
        // be undefined.
        if (c.iCode < 0) {
            EXPECT_FALSE(code.has_value()) << c.wRate;
            continue;
        }
        ASSERT_TRUE(code.has_value()) << c.iBase << "/" << c.wRate;
        EXPECT_EQ(code->wCode, c.iCode) << c.iBase << "/" << c.wRate;
        EXPECT_EQ(code->iIRDiv2, c.iIRDiv2) << c.wRate;
        EXPECT_EQ(code->wIRate, c.wIRate) << c.wRate;
    }
}

// Every listed rate, put into an image and shown again, selects its own entry.
TEST(SensorParams, EveryListedRateRoundTrips) {
    // Covers the default base, one above it, one below it and one above 4096.
    for (const int iBase : {2560, 3000, 1000, 5000}) {
        const CSensorParams::RateList list = CSensorParams::RateListFor(iBase);
        const CSensorParams::BaseRates family = CSensorParams::FamilyOf(iBase);
        for (const int iVariant : {IC_VARIANT_NERIX, IC_VARIANT_CALVO}) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                Image image = DefaultImage();
                ASSERT_TRUE(CSensorParams::ApplyRate(image, list[i], family, iVariant)) << list[i];
                const WORD wRate = CSensorParams::RateOfCode(image[CNerixDoc::RI_CFG1], iBase);
                // The code alone gives the undivided rate; the divider read back from the image
                // picks the final entry. IRDiv2Of may be dereferenced here because both variants
                // in the loop have a known place for the divider.
                const auto selection =
                    CSensorParams::SelectionFor(list, wRate, *CSensorParams::IRDiv2Of(image, iVariant));
                ASSERT_TRUE(selection.has_value()) << iBase << "/" << list[i];
                // Compares the rates and not the positions, so an equal rate at another place in
                // the list is accepted too.
                EXPECT_EQ(list[*selection], list[i]) << iBase << "/" << iVariant;
            }
        }
    }
}

TEST(SensorParams, DividerPlacePerVariant) {
    const CSensorParams::BaseRates family = CSensorParams::FamilyOf(2560);
    Image image = DefaultImage();
    // With the upper bits set, a write that touched more than the divider would show. Rate 8 needs
    // divider 2, which turns 0xFFF8 into 0xFFFA.
    image[CNerixDoc::RI_ABG3] = 0xFFF8;
    ASSERT_TRUE(CSensorParams::ApplyRate(image, 8, family, IC_VARIANT_NERIX));
    EXPECT_EQ(image[CNerixDoc::RI_ABG3], 0xFFFA);
    EXPECT_EQ(image[CNerixDoc::RI_CFG2], 0x000A) << "CFG2 is not the divider on variant 1";

    image = DefaultImage();
    ASSERT_TRUE(CSensorParams::ApplyRate(image, 8, family, IC_VARIANT_CALVO));
    // On this variant the divider sits in CFG2 from bit 5 upwards: 2 << 5 is 0x40, added to the
    // 0x0A already there.
    EXPECT_EQ(image[CNerixDoc::RI_CFG2], 0x004A);
    EXPECT_EQ(image[CNerixDoc::RI_CFG1] & 0x1F, 0x17);
    // Uses the image that still holds divider 2. Rate 1024 needs none, so the field has to return
    // to 0, or the chip would go on dividing.
    ASSERT_TRUE(CSensorParams::ApplyRate(image, 1024, family, IC_VARIANT_CALVO));
    EXPECT_EQ(image[CNerixDoc::RI_CFG2], 0x000A) << "another rate clears the divider";

    // The divider field is preset to 2 so that an unwanted clear would be seen. The rate code in
    // CFG1 is still written, and ApplyRate still reports success.
    image = DefaultImage();
    image[CNerixDoc::RI_ABG3] = 0x0002;
    ASSERT_TRUE(CSensorParams::ApplyRate(image, 8, family, IC_VARIANT_UNKNOWN));
    EXPECT_EQ(image[CNerixDoc::RI_CFG1] & 0x1F, 0x17);
    EXPECT_EQ(image[CNerixDoc::RI_ABG3], 0x0002) << "an unknown variant leaves the divider alone";
    EXPECT_EQ(image[CNerixDoc::RI_CFG2], 0x000A);
}

TEST(SensorParams, SelectionShowsTheDividedRate) {
    const CSensorParams::RateList list = CSensorParams::RateListFor(2560);
    Image image = DefaultImage();
    // Replaces only the five code bits: 0x0910 becomes 0x0917, which reads back as 32.
    image[CNerixDoc::RI_CFG1] = static_cast<WORD>((image[CNerixDoc::RI_CFG1] & ~0x1F) | 0x17);
    image[CNerixDoc::RI_CFG2] = 0x0040; // IRDiv2 = 2 on variant 2
    const WORD wRate = CSensorParams::RateOfCode(image[CNerixDoc::RI_CFG1], 2560);
    EXPECT_EQ(wRate, 32);
    // The same code selects two different entries: with divider 2 it shows 32 >> 2 = 8, with
    // divider 0 it shows 32 itself.
    EXPECT_EQ(list[*CSensorParams::SelectionFor(list, wRate, *CSensorParams::IRDiv2Of(image, 2))], 8);
    EXPECT_EQ(list[*CSensorParams::SelectionFor(list, wRate, 0)], 32);
    EXPECT_FALSE(CSensorParams::IRDiv2Of(image, IC_VARIANT_UNKNOWN).has_value());
    EXPECT_FALSE(CSensorParams::SelectionFor(list, 62, 0).has_value());
}

// The selection goes into bits 5 to 7, so 3 gives 0x60 and 4 gives 0x80. Selection 0 starts from
// 0xE0 to prove that the old mode bits are cleared first. Bits 19 and 27 change for selections 0
// and 4, while 1 and 3 keep them as found.
TEST(SensorParams, OutputModesMoveTheEabzBits) {
    struct Case {
        int iSel;
        DWORD dwBefore;
        DWORD dwAfter;
    };
    const std::vector<Case> cases = {
        {0, 0x08000000 | 0x00E0, 0x00080000}, // Standard: bit 19 set, bit 27 cleared
        {4, 0x08080000, 0x00000080},          // Controller / DSP: both cleared
        {1, 0x08000000, 0x08000020},          // Sensor adjust. 1: left alone
        {3, 0x00080000, 0x00080060},
    };
    for (const Case& c : cases) {
        Image image{};
        // The 32-bit value is split with its low half in the first word, and joined again the same
        // way below.
        image[CNerixDoc::RI_CFG1] = static_cast<WORD>(c.dwBefore);
        image[CNerixDoc::RI_CFG1 + 1] = static_cast<WORD>(c.dwBefore >> 16);
        CSensorParams::ApplyOutputs(image, c.iSel);
        const DWORD dwAfter = image[CNerixDoc::RI_CFG1] | static_cast<DWORD>(image[CNerixDoc::RI_CFG1 + 1])
                                                              << 16;
        EXPECT_EQ(dwAfter, c.dwAfter) << c.iSel;
        EXPECT_EQ(CSensorParams::ModeOf(image), c.iSel);
    }
}

// The three fields are written before any is read back, so one that spilled into another would
// show.
TEST(SensorParams, OtherFieldsAndAmplitudes) {
    Image image = DefaultImage();
    CSensorParams::ApplyHysteresis(image, 5);
    CSensorParams::ApplyAmplitude(image, 3);
    CSensorParams::ApplyRefWidth(image, 1);
    EXPECT_EQ(CSensorParams::HysteresisOf(image), 5);
    EXPECT_EQ(CSensorParams::GainOf(image), 3);
    EXPECT_EQ(CSensorParams::RefWidthOf(image), 1);
    // 0x0910 & 0x07FF is 0x0110, so the low eleven bits are as they were in the default image.
    EXPECT_EQ(image[CNerixDoc::RI_CFG1] & 0x07FF, 0x0110) << "the rate and mode bits stay";
    CSensorParams::ApplyRefWidth(image, 0);
    // Setting the width back to 0 restores the default word, which also shows that the hysteresis
    // and amplitude writes left no trace in CFG3.
    EXPECT_EQ(image[CNerixDoc::RI_CFG3], 0x0004);
    EXPECT_EQ(CSensorParams::kAmplitudes, (std::array<double, 4>{1.0, 0.5, 0.25, 0.075}));
}

} // namespace
