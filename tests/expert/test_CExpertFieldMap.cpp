// The expert page's field codecs and edit rules as tables on register images.
#include "CExpertEditRules.h"
#include "CExpertFieldMap.h"
#include "CNerixDoc.h"
#include "CSensorParams.h"
#include "NerixRegisterMap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace {

using Map = CExpertFieldMap;
using Image = std::array<WORD, kRegisterImageWords>;

// The rest of the image is zero, so a codec that read from the wrong register would decode 0
// rather than the value under test.
Image WithRegister(Map::ERegister eRegister, std::uint32_t uValue) {
    Image image{};
    Map::SetRegisterValue(image, eRegister, uValue);
    return image;
}

// A field without a value decodes to nothing, which is mapped here to -999 so that a table row can
// expect it like a number; no row uses -999 as a real value. iBase is the custom rate base, which
// counts for code 0x1F: 2560 >> 7 gives 20.
std::int64_t Value(const Image& image, Map::ERegister eRegister, const char* pszName, int iBase = 2560) {
    return Map::Decode(image, Map::Field(eRegister, pszName), iBase).value_or(-999);
}

// One decode case: the whole 32-bit register value, the field's name and the number expected from
// it. OFFS, for instance, lies in bits 12-19, so 0x000FF000 holds 0xFF there and reads as -1,
// while PRE_ST spans both words, so 0x0001012C is 65536 + 300 = 65836.
struct DecodeRow {
    Map::ERegister eRegister;
    std::uint32_t uValue;
    const char* pszField;
    // Signed and 64 bits wide, so that negative offsets and full 32-bit register contents fit one
    // column. -999 means that the field must have no value, as for the gain byte 0x03 with two
    // factor bits set.
    std::int64_t nExpected;
};

// The document defaults and the corner cases of each codec.
const DecodeRow kDecodeRows[] = {
    {Map::CFG1, 0x00FF0910, "IRATE", 4096},
    {Map::CFG1, 0x00FF0910, "MODE", 0},
    {Map::CFG1, 0x00FF0910, "TPP", 1},
    {Map::CFG1, 0x00FF0910, "DH", 1},
    {Map::CFG1, 0x00FF0910, "GAIN", 0},
    {Map::CFG1, 0x00FF0910, "EVLOW", Map::ERROR_ACTIVE},
    {Map::CFG1, 0x00FF0910, "EKOVL", Map::ERROR_ACTIVE},
    {Map::CFG1, 0x00FF0910, "HLD", 1},
    {Map::CFG1, 0x00FF0910, "TRI", 0},
    {Map::CFG1, 0x00000000 | (1u << 27), "EABZ", Map::ERROR_NONE}, // store without enable
    {Map::CFG1, (1u << 19) | (1u << 27), "EABZ", Map::ERROR_STORE},
    {Map::CFG1, 0x0000001F, "IRATE", 20}, // custom base 2560, shift 7
    {Map::CFGSSI, 0x30301E00, "STBIT", 30},
    {Map::CFGSSI, 0x30301E00, "GRAY", 0},
    {Map::CFGSSI, 0x30301E00, "MTBIT", 0},
    {Map::CFGSSI, 0x30301E00, "SSITO", 48},
    {Map::CFGSSI, 0x30301E00, "RING", 1},
    {Map::CFGSSI, 0x30301E00, "SSI20", 1},
    {Map::CFG2, 0x0600000A, "GAINCTL", 1},
    {Map::CFG2, 0x0600000A, "OFFSCTL", 1},
    {Map::CFG2, 0x0600000A, "DISK360", 1},
    {Map::CFG2, 0x0600000A, "DISKSC", 1},
    {Map::CFG2, 0x0600000A, "DISCTL", 0},
    {Map::CFG2, 0x0600000A, "LP", 0},
    {Map::CFGLDR, 0x000FF000, "OFFS", -1},
    {Map::CFGLDR, 0x00080000 - 0x0 + 0x0, "OFFS", -128},
    {Map::CFGLDR, 0x00800000, "D", 8},
    {Map::CFGLDR, 0x80000FFF, "W", 4095},
    {Map::CFGLDR2, 0x00810000, "MSB", 1},
    {Map::CFGLDR2, 0x00810000, "Factor", 0},
    {Map::CFGLDR2, 0x00100000, "Factor", 5},
    {Map::CFGLDR2, 0x00C00000, "Factor", 6},
    {Map::CFGLDR2, 0x00030000, "Factor", -999}, // not one-hot: no factor
    {Map::CFGLDR2, 0xAB00CDEF, "MAX", 0xAB},
    {Map::CFGLDR2, 0xAB00CDEF, "I", 0xCD},
    {Map::CFGLDR2, 0xAB00CDEF, "P", 0xEF},
    {Map::PRE_MT, 0x8000, "PRE_MT", -32768},
    {Map::PRE_ST, 0x0001012C, "PRE_ST", 65836},
    {Map::CFG4, 0xE0050010, "ZZahl", 5},
    {Map::CFG4, 0xE0050010, "ZPOS2", 16},
    {Map::CFGIUW, 0x0320, "R_REG", 3},
    {Map::CFGIUW, 0x0320, "ENA_REGD", 1},
};

} // namespace

TEST(ExpertFieldMap, DecodesEveryCodec) {
    for (const DecodeRow& row : kDecodeRows) {
        const Image image = WithRegister(row.eRegister, row.uValue);
        // The failing row is named by field and hexadecimal register value, because all rows run
        // in this single test.
        EXPECT_EQ(Value(image, row.eRegister, row.pszField), row.nExpected)
            << row.pszField << " of 0x" << std::hex << row.uValue;
    }
}

// Fields are masked into their register: setting any field to its own value changes nothing, and
// setting it to another value changes no bit outside the field.
TEST(ExpertFieldMap, EncodingTouchesOnlyTheFieldsBits) {
    // The fixed seed produces the same register contents on each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    for (const Map::SFieldInfo& field : Map::Fields()) {
        // IRATE decodes to a rate, such as 4096 for code 0x10, not to its bits. These two codecs
        // are therefore left out of the bit comparison; the rate choice and its divider have their
        // own test below.
        if (field.eCodec == Map::ECodec::Rate || field.eCodec == Map::ECodec::Abg3Div) {
            continue;
        }
        for (int iRound = 0; iRound < 20; ++iRound) {
            Image image{};
            for (WORD& wWord : image) {
                wWord = static_cast<WORD>(random());
            }
            const std::uint32_t uBefore = Map::RegisterValue(image, field.eRegister);
            // Random bits need not form a value: a gain byte with several factor bits set has no
            // factor. The write-back check is then skipped, while the check of the surrounding
            // bits below still runs.
            if (const std::optional<std::int64_t> nValue = Map::Decode(image, field, 2560)) {
                Image same = image;
                Map::Encode(same, field, *nValue);
                // Error fields are exempt because their encoding normalises. With the store bit
                // set and the enable bit clear the state is ERROR_NONE, and writing that back
                // clears the store bit, so the register may rightly change.
                if (field.eCodec != Map::ECodec::Error) {
                    EXPECT_EQ(Map::RegisterValue(same, field.eRegister), uBefore) << field.pszName;
                }
            }
            // This encodes into the random image itself, not into the copy used above, so uBefore
            // still describes every bit as it was before the call.
            Map::Encode(image, field, 0);
            // A 32-bit field needs its own branch, since shifting a 32-bit value by 32 is
            // undefined in C++. Otherwise width 8 at bit 12 gives 0xFF << 12 = 0x000FF000.
            const std::uint32_t uFieldMask = (field.iWidth >= 32 ? 0xFFFFFFFFu : ((1u << field.iWidth) - 1u))
                                             << field.iLsb;
            // An error state takes two bits, the enable bit at iLsb and the store bit eight places
            // higher. For EABZ these are bits 19 and 27, and both may change.
            const std::uint32_t uErrorStore =
                field.eCodec == Map::ECodec::Error ? (1u << (field.iLsb + 8)) : 0u;
            // A factor is written as a complete gain byte, so bits 16-23 may change, beyond the
            // field's own position.
            const std::uint32_t uGain = field.eCodec == Map::ECodec::GainFactor ? 0x00FF0000u : 0u;
            const std::uint32_t uOutside = ~(uFieldMask | uErrorStore | uGain);
            EXPECT_EQ(Map::RegisterValue(image, field.eRegister) & uOutside, uBefore & uOutside)
                << field.pszName;
        }
    }
}

// Each state has exactly one bit pattern: the store bit appears only together with the enable bit.
// Encoding must therefore write both bits, whatever they held before.
TEST(ExpertFieldMap, ErrorFieldsRoundTrip) {
    const Map::SFieldInfo& eabz = Map::Field(Map::CFG1, "EABZ");
    const struct {
        std::int64_t nState;
        std::uint32_t uBits;
    } rows[] = {
        {Map::ERROR_NONE, 0}, {Map::ERROR_ACTIVE, 1u << 19}, {Map::ERROR_STORE, (1u << 19) | (1u << 27)}};
    for (const auto& row : rows) {
        Image image = WithRegister(Map::CFG1, 1u << 27); // a stray store bit is cleared by any encode
        Map::Encode(image, eabz, row.nState);
        EXPECT_EQ(Map::RegisterValue(image, Map::CFG1), row.uBits);
        EXPECT_EQ(Map::Decode(image, eabz, 0), row.nState);
    }
}

TEST(ExpertFieldMap, SignedFieldsAreTwosComplement) {
    const struct {
        std::int64_t nValue;
        std::uint32_t uBits;
    } rows[] = {{-1, 0xFF}, {-128, 0x80}, {127, 0x7F}, {0, 0}};
    for (const auto& row : rows) {
        // All bits around OFFS are one and the field itself is zero, so a neighbour cleared by the
        // encoding shows up in the second check below.
        Image image = WithRegister(Map::CFGLDR, 0xFFF00FFF);
        Map::Encode(image, Map::Field(Map::CFGLDR, "OFFS"), row.nValue);
        // Bits 12-19 hold the low eight bits of the value: -128 is stored as 0x80, which makes the
        // register part 0x00080000.
        EXPECT_EQ((Map::RegisterValue(image, Map::CFGLDR) >> 12) & 0xFF, row.uBits);
        EXPECT_EQ(Map::RegisterValue(image, Map::CFGLDR) & 0xFFF00FFF, 0xFFF00FFFu);
        EXPECT_EQ(Value(image, Map::CFGLDR, "OFFS"), row.nValue);
    }
}

// The gain byte carries the MSB in bit 7 and at most one factor bit below it. With MSB 0 the list
// starts at 0x00 and goes on to 0x10; with MSB 1 it runs from 0x81 to 0xC0. The test goes from
// list index to byte and back.
TEST(ExpertFieldMap, GainIsOneHotUnderTheMsb) {
    for (std::size_t i = 0; i < Map::kAmplification.size(); ++i) {
        EXPECT_EQ(Map::GainByte(0, static_cast<int>(i)), Map::kAmplification[i]);
        // The index alone does not identify a gain: 0x00 and 0x81 both have factor 0, one in each
        // list. It has to be read together with the MSB.
        EXPECT_EQ(Map::FactorOf(Map::kAmplification[i]), static_cast<int>(i));
    }
    for (std::size_t i = 0; i < Map::kAttenuation.size(); ++i) {
        EXPECT_EQ(Map::GainByte(1, static_cast<int>(i)), Map::kAttenuation[i]);
        EXPECT_EQ(Map::FactorOf(Map::kAttenuation[i]), static_cast<int>(i));
    }
    // Index 6 exists under MSB 1, where it is 0xC0, but not under MSB 0, whose list ends at index
    // 5. An index past the end yields no byte.
    EXPECT_EQ(Map::GainByte(0, 6), std::nullopt);
    EXPECT_EQ(Map::GainByte(1, 7), std::nullopt);
    // Going through all 256 bytes shows that nothing outside the two lists passes: six gains with
    // MSB 0 and seven with MSB 1 make 13. 0x05 fails with two factor bits, 0x80 because no bit is
    // set under the MSB.
    int iValid = 0;
    for (int g = 0; g < 256; ++g) {
        iValid += Map::IsValidGain(static_cast<BYTE>(g)) ? 1 : 0;
    }
    EXPECT_EQ(iValid, 13);
    EXPECT_FALSE(Map::IsValidGain(0x05));
    EXPECT_FALSE(Map::IsValidGain(0x80));
}

TEST(ExpertFieldMap, PhaseAngleIsSignMagnitude) {
    const struct {
        int iPh;
        int iPhber;
        const char* pszText;
    } rows[] = {{32, 0, "-0.000"}, {63, 1, "-9.703"}, {31, 0, "4.836"}, {0, 1, "0.000"}, {1, 1, "0.313"}};
    for (const auto& row : rows) {
        Image image{};
        Map::Encode(image, Map::Field(Map::CFG2, "PH"), row.iPh);
        Map::Encode(image, Map::Field(Map::CFG2, "PHBER"), row.iPhber);
        EXPECT_EQ(CExpertEditRules::PhaseText(image, QLatin1Char('.')), QString::fromLatin1(row.pszText))
            << row.iPh << "/" << row.iPhber;
    }
    Image image{};
    Map::Encode(image, Map::Field(Map::CFG2, "PH"), 31);
    // The caller passes the decimal separator, so the same bits give "4.836" or "4,836".
    EXPECT_EQ(CExpertEditRules::PhaseText(image, QLatin1Char(',')), QStringLiteral("4,836"));
}

// Typed words are limited to what the half register may hold. Bits outside the editable part come
// from the old word, and a value that is too large becomes the maximum instead of losing its upper
// digits. The gain byte follows suit: 0xFF ends at 0xC0, the largest valid gain.
TEST(ExpertFieldMap, HexInputIsFittedToTheHalfAndHeldAtItsBounds) {
    const struct {
        Map::ERegister eRegister;
        Map::ESlot eSlot;
        // The word before the edit, which supplies the kept bits: with 0xA000 in CFG4's high half,
        // the input 0x2345 is held at 0x1FFF and stored as 0xA000 | 0x1FFF = 0xBFFF.
        WORD wOld;
        WORD wInput;
        WORD wStored;
    } rows[] = {
        {Map::CFG4, Map::ESlot::High, 0xE000, 0x1234, 0xF234}, // bits 13-15 kept
        {Map::CFG4, Map::ESlot::High, 0x0000, 0xFFFF, 0x1FFF},
        {Map::CFG4, Map::ESlot::High, 0x0000, 0x2345, 0x1FFF}, // held, not cut to 0x0345
        {Map::CFG4, Map::ESlot::High, 0xA000, 0x2345, 0xBFFF},
        {Map::CFG4, Map::ESlot::High, 0xA000, 0xA345, 0xA345},  // the kept digit as shown
        {Map::CFGSSI, Map::ESlot::Low, 0x1E00, 0x0700, 0x0800}, // STBIT at least 8
        {Map::CFGLDR2, Map::ESlot::High, 0x0000, 0xFFFF, 0xFFC0},
        {Map::CFG1, Map::ESlot::Low, 0x0000, 0xFFFF, 0xFFFF},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Map::AcceptHexInput(row.eRegister, row.eSlot, row.wOld, row.wInput), row.wStored);
    }
}

// Small rates share code 0x17, which stands for 32, and are reached by halving: on
// IC_VARIANT_NERIX 16 needs divider 1 and 4 needs divider 3, as 32 >> 3 = 4. A rate of 20 takes
// the custom code 0x1F, since 2560 >> 7 = 20. The other variants get the code alone.
TEST(ExpertEditRules, RateChoiceCodesCfg1AndTheVariantsDivider) {
    const struct {
        int iVariant;
        WORD wRate;
        WORD wCode;
        WORD wAbg3;
        WORD wCfg2;
    } rows[] = {
        {IC_VARIANT_NERIX, 16, 0x17, 1, 0x0060},   {IC_VARIANT_NERIX, 4, 0x17, 3, 0x0060},
        {IC_VARIANT_NERIX, 32, 0x17, 0, 0x0060},   {IC_VARIANT_NERIX, 20, 0x1F, 0, 0x0060},
        {IC_VARIANT_NERIX, 4096, 0x10, 0, 0x0060}, {IC_VARIANT_NERIX, 1000, 0x02, 0, 0x0060},
        {IC_VARIANT_CALVO, 16, 0x17, 5, 0x0060}, // variant 2: the divider stays as it was
        {IC_VARIANT_UNKNOWN, 8, 0x17, 5, 0x0060},
    };
    for (const auto& row : rows) {
        Image image{};
        // The registers start with recognisable contents, so that both a wrong write and a missing
        // one show. The 5 in ABG 3 must become 0 for a rate such as 4096, or the old divider would
        // go on dividing the new rate.
        image[CNerixDoc::RI_ABG3] = 5;
        image[CNerixDoc::RI_CFG2] = 0x0060;
        image[CNerixDoc::RI_CFG1] = 0xFF00;
        CExpertEditRules::ApplyField(image, Map::Field(Map::CFG1, "IRATE"), row.wRate, {row.iVariant, 2560});
        // The high byte 0xFF belongs to other CFG1 fields and has to survive the new rate code.
        EXPECT_EQ(image[CNerixDoc::RI_CFG1], 0xFF00 | row.wCode) << row.wRate;
        EXPECT_EQ(image[CNerixDoc::RI_ABG3], row.iVariant == IC_VARIANT_NERIX ? row.wAbg3 : WORD{5})
            << row.wRate;
        EXPECT_EQ(image[CNerixDoc::RI_CFG2], row.wCfg2);
    }
}

// The published rate is the coded rate shifted right by the divider, which comes from ABG 3 on
// IC_VARIANT_NERIX and from CFG2 bits 5-7 otherwise. 0x0040 in CFG2 means divider 2, so 32 >> 2 =
// 8. Fractions are dropped: 20 >> 3 publishes 2, for which the list has no entry.
TEST(ExpertEditRules, ShownAndPublishedRateFollowBaseAndDivider) {
    const struct {
        int iVariant;
        int iBase;
        WORD wCfg1;
        WORD wAbg3;
        WORD wCfg2;
        WORD wPublished;
        // An index of 0 or more must match exactly. -2 asks for some selection whose list entry
        // equals the published rate, used for the custom base, so that the row does not depend on
        // its place in the list.
        int iSelected; // -1: none
    } rows[] = {
        {IC_VARIANT_NERIX, 2560, 0x17, 1, 0, 16, 30},   // 32 / 2
        {IC_VARIANT_NERIX, 2560, 0x1F, 3, 0, 2, -1},    // 20 / 8 is not listed
        {IC_VARIANT_NERIX, 2000, 0x18, 0, 0, 2000, -2}, // the custom base itself
        {IC_VARIANT_CALVO, 2560, 0x17, 0, 0x0020, 16, 30},
        {IC_VARIANT_CALVO, 2560, 0x17, 0, 0, 32, 27},
        // An IC of unknown variant keeps the divider in CFG2 as well; ABG 3 is not read for it.
        {IC_VARIANT_UNKNOWN, 2560, 0x17, 3, 0x0020, 16, 30},
        {IC_VARIANT_UNKNOWN, 2560, 0x17, 3, 0x0040, 8, 31},
        {IC_VARIANT_UNKNOWN, 2560, 0x17, 3, 0, 32, 27},
    };
    for (const auto& row : rows) {
        Image image{};
        image[CNerixDoc::RI_CFG1] = row.wCfg1;
        image[CNerixDoc::RI_ABG3] = row.wAbg3;
        image[CNerixDoc::RI_CFG2] = row.wCfg2;
        const CExpertEditRules::SContext context{row.iVariant, row.iBase};
        EXPECT_EQ(CExpertEditRules::PublishedRate(image, context), row.wPublished);
        const std::optional<std::size_t> sel = CExpertEditRules::RateSelection(image, context);
        if (row.iSelected == -1) {
            EXPECT_FALSE(sel.has_value());
        } else if (row.iSelected >= 0) {
            EXPECT_EQ(sel, static_cast<std::size_t>(row.iSelected));
        } else {
            // Dereferencing an empty optional is undefined, so the test has to stop here when
            // there is no selection.
            ASSERT_TRUE(sel.has_value());
            EXPECT_EQ(CSensorParams::RateListFor(row.iBase).at(*sel), row.wPublished);
        }
    }
}

TEST(ExpertEditRules, SignalAmplitudeFollowsGain) {
    const double kVolts[] = {1.0, 0.5, 0.25, 0.075};
    for (int iGain = 0; iGain < 4; ++iGain) {
        Image image{};
        // GAIN occupies the top two bits of CFG1's low word, so gain 3 is 0xC000 and selects
        // 0.075.
        image[CNerixDoc::RI_CFG1] = static_cast<WORD>(iGain << 14);
        EXPECT_DOUBLE_EQ(CExpertEditRules::SignalAmplitude(image), kVolts[iGain]);
    }
}

TEST(ExpertEditRules, LinkedFields) {
    const CExpertEditRules::SContext context{IC_VARIANT_NERIX, 2560};
    // All steps work on this one image and build on each other. MODE 2, for example, can be seen
    // to leave EABZ alone only because MODE 0 made it active just before.
    Image image{};
    // MODE ABZ sets EABZ active, MC/DSP clears it, other modes leave it.
    CExpertEditRules::ApplyField(image, Map::Field(Map::CFG1, "MODE"), 0, context);
    EXPECT_EQ(Value(image, Map::CFG1, "EABZ"), Map::ERROR_ACTIVE);
    CExpertEditRules::ApplyField(image, Map::Field(Map::CFG1, "MODE"), 2, context);
    EXPECT_EQ(Value(image, Map::CFG1, "EABZ"), Map::ERROR_ACTIVE);
    CExpertEditRules::ApplyField(image, Map::Field(Map::CFG1, "MODE"), 4, context);
    EXPECT_EQ(Value(image, Map::CFG1, "EABZ"), Map::ERROR_NONE);
    EXPECT_EQ(Value(image, Map::CFG1, "MODE"), 4);
    // MTBIT sets STBIT to its maximum.
    for (const auto& [iMtbit, iStbit] : {std::pair{3, 16}, {0, 30}, {1, 24}, {2, 20}}) {
        // The order 3, 0, 1, 2 moves the maximum both up and down, from 16 to 30 and back to 20,
        // so STBIT must be rewritten each time and not merely capped.
        CExpertEditRules::ApplyField(image, Map::Field(Map::CFGSSI, "MTBIT"), iMtbit, context);
        EXPECT_EQ(Value(image, Map::CFGSSI, "STBIT"), iStbit);
    }
    // MSB writes the first factor of its list.
    CExpertEditRules::ApplyField(image, Map::Field(Map::CFGLDR2, "MSB"), 1, context);
    // The gain byte is the low byte of CFGLDR2's high word; the mask hides MAX in the byte above
    // it.
    EXPECT_EQ((image[CNerixDoc::RI_CFGLDR2 + 1]) & 0xFF, 0x81);
    CExpertEditRules::ApplyField(image, Map::Field(Map::CFGLDR2, "Factor"), 6, context);
    EXPECT_EQ((image[CNerixDoc::RI_CFGLDR2 + 1]) & 0xFF, 0xC0);
    // Index 6 has no counterpart under MSB 0, so keeping the old factor here would leave an
    // invalid gain. Writing the list's first entry gives 0x00.
    CExpertEditRules::ApplyField(image, Map::Field(Map::CFGLDR2, "MSB"), 0, context);
    EXPECT_EQ((image[CNerixDoc::RI_CFGLDR2 + 1]) & 0xFF, 0x00);
    // PRE_ST and PRE_MT.
    CExpertEditRules::ApplyField(image, Map::Field(Map::PRE_ST, "PRE_ST"), 300, context);
    EXPECT_EQ(image[CNerixDoc::RI_PRE_ST], 0x012C);
    EXPECT_EQ(image[CNerixDoc::RI_PRE_ST + 1], 0);
    // PRE_MT is a signed 16-bit value extended over the register's high word: -5 is stored as
    // 0xFFFB with 0xFFFF above it.
    CExpertEditRules::ApplyField(image, Map::Field(Map::PRE_MT, "PRE_MT"), -5, context);
    EXPECT_EQ(image[CNerixDoc::RI_PRE_MT], 0xFFFB);
    EXPECT_EQ(image[CNerixDoc::RI_PRE_MT + 1], 0xFFFF);
    // A hex edit of the low half must renew the sign extension too. 0x7FFF is positive, so the
    // 0xFFFF left by the previous step has to become 0.
    CExpertEditRules::ApplyHex(image, Map::PRE_MT, Map::ESlot::Low, 0x7FFF);
    EXPECT_EQ(image[CNerixDoc::RI_PRE_MT + 1], 0);
}

// On variant 1 CFG2's divider and phase bits belong to others; while PHRENA is set the phase is
// not set by hand on any variant.
TEST(ExpertEditRules, VariantAndPhrenaKeepCfg2Bits) {
    const struct {
        int iVariant;
        bool bPhrena;
        bool bPhCoded;
        bool bDivCoded;
    } rows[] = {{IC_VARIANT_NERIX, false, false, false},
                {IC_VARIANT_CALVO, false, true, true},
                {IC_VARIANT_CALVO, true, false, true},
                {IC_VARIANT_UNKNOWN, false, true, true}};
    for (const auto& row : rows) {
        // Phase bits 16-22 and divider bits 5-7 start as ones and SYNC as zero. Writing the
        // opposite to each field then shows which edits were let through.
        Image image = WithRegister(Map::CFG2, 0x007F00E0);
        // PHRENA sits in CFG3 of the same image, where the edit rule finds it; it is not part of
        // the context.
        Map::Encode(image, Map::Field(Map::CFG3, "PHRENA"), row.bPhrena ? 1 : 0);
        const CExpertEditRules::SContext context{row.iVariant, 2560};
        CExpertEditRules::ApplyField(image, Map::Field(Map::CFG2, "PH"), 0, context);
        CExpertEditRules::ApplyField(image, Map::Field(Map::CFG2, "PHBER"), 0, context);
        CExpertEditRules::ApplyField(image, Map::Field(Map::CFG2, "IRDiv2"), 0, context);
        CExpertEditRules::ApplyField(image, Map::Field(Map::CFG2, "SYNC"), 0x7F, context);
        const std::uint32_t uCfg2 = Map::RegisterValue(image, Map::CFG2);
        EXPECT_EQ((uCfg2 & 0x007F0000) == 0, row.bPhCoded) << row.iVariant;
        EXPECT_EQ((uCfg2 & 0x000000E0) == 0, row.bDivCoded) << row.iVariant;
        // SYNC is the counter-check: it is written on each variant, so a rule that blocked CFG2 as
        // a whole would fail here.
        EXPECT_EQ((uCfg2 >> 8) & 0x7F, 0x7Fu);
    }
}

// Variant 1 greys the controls of bits it keeps elsewhere and offers PH and PHBER whatever PHRENA
// holds; the other variants grey PH and PHBER while PHRENA sets the phase.
TEST(ExpertFieldMap, ControlsEnabledByVariantAndPhrena) {
    const struct {
        int iVariant;
        bool bPhrena;
        bool bPhase;           // PH, PHBER and the phase-correction text
        bool bVariantControls; // PHRENA, ABMX and CFG2's IRDiv2
    } rows[] = {{IC_VARIANT_NERIX, false, true, false},
                {IC_VARIANT_NERIX, true, true, false},
                {IC_VARIANT_CALVO, false, true, true},
                {IC_VARIANT_CALVO, true, false, true},
                {IC_VARIANT_UNKNOWN, true, false, true}};
    for (const auto& row : rows) {
        Image image{};
        Map::Encode(image, Map::Field(Map::CFG3, "PHRENA"), row.bPhrena ? 1 : 0);
        for (const char* pszName : {"PH", "PHBER"}) {
            EXPECT_EQ(Map::IsEnabled(Map::Field(Map::CFG2, pszName), image, row.iVariant), row.bPhase)
                << pszName << " on variant " << row.iVariant << ", PHRENA " << row.bPhrena;
        }
        for (const auto& [eRegister, pszName] :
             {std::pair{Map::CFG3, "PHRENA"}, std::pair{Map::CFG3, "ABMX"}, std::pair{Map::CFG2, "IRDiv2"}}) {
            EXPECT_EQ(Map::IsEnabled(Map::Field(eRegister, pszName), image, row.iVariant),
                      row.bVariantControls)
                << pszName << " on variant " << row.iVariant;
        }
        // SYNC depends on neither the variant nor PHRENA.
        EXPECT_TRUE(Map::IsEnabled(Map::Field(Map::CFG2, "SYNC"), image, row.iVariant));
    }
}
