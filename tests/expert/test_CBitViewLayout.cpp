// The lamp views' captions and separators per register.
#include "CBitViewLayout.h"
#include "NerixRegisterMap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
using Map = CExpertFieldMap;
}

TEST(BitViewLayout, SeparatorsFollowTheVariant) {
    // Bit k of the mask is the separator beside lamp k. 0x40F5 and 0x4095 differ in 0x60, bits 5
    // and 6: without these two lines the lamps 5 to 7 read as one field, captioned IRDiv2 at its
    // middle lamp 6.
    EXPECT_EQ(CBitViewLayout::Separators(Map::CFG2, IC_VARIANT_NERIX, false), 0x40F5);
    EXPECT_EQ(CBitViewLayout::Separators(Map::CFG2, IC_VARIANT_CALVO, false), 0x4095);
    EXPECT_EQ(CBitViewLayout::Separators(Map::CFG2, IC_VARIANT_UNKNOWN, false), 0x4095);
    EXPECT_EQ(CBitViewLayout::Captions(Map::CFG2, IC_VARIANT_NERIX)[6].pszText, std::string("\n-  "));
    EXPECT_EQ(CBitViewLayout::Captions(Map::CFG2, IC_VARIANT_CALVO)[6].pszText, std::string("\nIRDiv2"));
    EXPECT_EQ(std::strlen(CBitViewLayout::Captions(Map::CFG2, IC_VARIANT_CALVO)[5].pszText), 0u);
}

TEST(BitViewLayout, RegistersByTable) {
    const struct {
        // A zero mask does not mean that the view is absent: PRE_ST has no separators in either
        // half yet has a high view, while PRE_MT has none. Hence the separate bHigh column.
        Map::ERegister eRegister;
        std::uint16_t uLow;
        std::uint16_t uHigh;
        bool bHigh;
    } rows[] = {
        {Map::CFG1, 0x2490, 0x7FFF, true},    {Map::PRE_ST, 0, 0, true},
        {Map::PRE_MT, 0, 0, false},           {Map::CFGIUW, 0x7EFF, 0, false},
        {Map::CFGLDR2, 0x0080, 0x0080, true}, {Map::CFG4, 0, 0x7000, true},
        {Map::CFGSSI, 0x30FF, 0x7800, true},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CBitViewLayout::Separators(row.eRegister, IC_VARIANT_NERIX, false), row.uLow)
            << row.eRegister;
        EXPECT_EQ(CBitViewLayout::Separators(row.eRegister, IC_VARIANT_NERIX, true), row.uHigh)
            << row.eRegister;
        EXPECT_EQ(CBitViewLayout::HasHighView(row.eRegister), row.bHigh);
    }
    // Captions are indexed by register bit, 0 to 31, so 23 is lamp 7 of the high view (16 + 7) and
    // 7 is the same lamp of the low view.
    EXPECT_EQ(CBitViewLayout::Captions(Map::PRE_ST, 1)[23].pszText, std::string("\nPRE_ST"));
    EXPECT_EQ(CBitViewLayout::Captions(Map::PRE_ST, 1)[7].pszText, std::string("\nPRE_ST"));
    EXPECT_EQ(CBitViewLayout::Captions(Map::CFG1, 1)[14].iShift, 20);
}
