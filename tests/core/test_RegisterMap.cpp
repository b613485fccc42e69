// The program's IC register and EEPROM map.
#include "NerixRegisterMap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct IdentityCase {
    DWORD dwValue;
    BOOL bPresent;
    int iRevision;
    int iVariant;
};

class RegisterMapIdentity : public ::testing::TestWithParam<IdentityCase> {};

// The cases pin how the top byte splits. The upper nibble must equal 4 for the IC to count as
// present, so 0x51 and 0xC1 are absent although 0xC1 also has bit 30 set. The lower nibble is the
// revision and picks the variant even when the IC is absent: 0x51 still gives revision 1. The low
// 16 bits pass through as wStat.
TEST_P(RegisterMapIdentity, TopByteGivesPresenceRevisionAndVariant) {
    const IdentityCase& c = GetParam();
    const NerixIdentity id = DecodeIdentity(c.dwValue);
    EXPECT_EQ(id.bPresent, c.bPresent);
    EXPECT_EQ(id.byRevision, c.iRevision);
    EXPECT_EQ(id.iVariant, c.iVariant);
    EXPECT_EQ(id.wStat, c.dwValue & 0xFFFF);
}

INSTANTIATE_TEST_SUITE_P(Table, RegisterMapIdentity,
                         ::testing::Values(IdentityCase{0x43000000, 1, 3, IC_VARIANT_CALVO},
                                           IdentityCase{0x41000000, 1, 1, IC_VARIANT_NERIX},
                                           IdentityCase{0x42001234, 1, 2, IC_VARIANT_NERIX},
                                           IdentityCase{0x40000000, 1, 0, IC_VARIANT_UNKNOWN},
                                           IdentityCase{0x4F00FFFF, 1, 15, IC_VARIANT_CALVO},
                                           IdentityCase{0x00000000, 0, 0, IC_VARIANT_UNKNOWN},
                                           IdentityCase{0x51000000, 0, 1, IC_VARIANT_NERIX},
                                           IdentityCase{0xC1000000, 0, 1, IC_VARIANT_NERIX}));

// The first word gives the low ten bits and the second the four bits above them. For 0x8000 and
// 0x2000 that is 512 + (2 << 10) = 2560; with all 14 bits set it is 16383.
TEST(RegisterMap, CustomBaseRateFromTheTwoWords) {
    EXPECT_EQ(CustomBaseRate(0xFFC0, 0xF000), 16383);
    EXPECT_EQ(CustomBaseRate(0x8000, 0x2000), 2560);
    EXPECT_EQ(DefaultCustomBaseRate(), 2560);
    EXPECT_EQ(CustomBaseRate(0x003F, 0x0FFF), 0) << "only 0xEF bits 6-15 and 0xF3 bits 12-15 count";
}

// Three type bits sit above a 13-bit serial, so type 7 with serial 8191 fills the word to 0xFFFF.
TEST(RegisterMap, ProductionWordPacksTypeAndSerial) {
    EXPECT_EQ(PackProductionWord(5, 1234), (5 << 13) | 1234);
    const WORD w = PackProductionWord(7, 8191);
    EXPECT_EQ(w, 0xFFFF);
    EXPECT_EQ(ProductionType(w), 7);
    EXPECT_EQ(ProductionSerial(w), 8191);
    // A serial beyond 13 bits must not change the type.
    EXPECT_EQ(ProductionType(PackProductionWord(1, 9000)), 1);
}

TEST(RegisterMap, CfgtmCodesKeepTheBaseBits) {
    EXPECT_EQ(CfgtmWithWriteEnable(0x03FF), 0x03FF | CFGTM_WRITE_ENABLE_CODE << 10);
    EXPECT_EQ(CfgtmWithWriteEnable(0xFFFF) & 0x03FF, 0x03FF);
    EXPECT_EQ(CfgtmWithoutWriteEnable(CfgtmWithWriteEnable(0x0155)), 0x0155);
    EXPECT_EQ(CfgtmWithTestMode(0x0FFF), 0x0FFF | CFGTM_TEST_MODE_CODE << 12);
    // The write enable code starts at bit 10 and so reaches into bits 12-15, where the test mode
    // code stands. A changed code must keep these four bits different.
    EXPECT_NE((CfgtmWithWriteEnable(0) >> 12) & 0xF, CFGTM_TEST_MODE_CODE)
        << "enabling writes must not enter test mode";
}

// The operation code goes into the upper byte and the EEPROM word into the lower. An access word
// puts this command in its upper half and the data in its lower.
TEST(RegisterMap, EepromAccessWords) {
    EXPECT_EQ(EepCommandWord(0xEF, EEP_OPC_READ), 0x02EF);
    EXPECT_EQ(EepCommandWord(0x10, EEP_OPC_PREPARE), 0x0410);
    EXPECT_EQ(EepAccessWord(0x36, EEP_OPC_WRITE, 0xBEEF), 0x0136BEEFu);
}

TEST(RegisterMap, TableHasTheWidthsAndAreasOfTheMap) {
    std::set<std::string> names;
    for (const NerixRegisterInfo& r : g_NerixRegisters) {
        EXPECT_TRUE(names.insert(r.pszName).second) << r.pszName;
        EXPECT_TRUE(r.byWidth == 8 || r.byWidth == 16 || r.byWidth == 32) << r.pszName;
    }
    EXPECT_STREQ(FindNerixRegister(REG_EEPROM)->pszName, "EEPROM");
    EXPECT_EQ(FindNerixRegister(REG_ABG1)->byWidth, 16);
    EXPECT_EQ(FindNerixRegister(0x01), nullptr);
    // Areas cover the EEPROM apart from 0xC0-0xDF, each starting after the last.
    EXPECT_EQ(g_NerixEepromAreas.front().wLast, 0xFF);
    // Entry 0 runs to the end of the EEPROM and stands outside the chain, so the first pair
    // compared is entries 1 and 2.
    for (size_t i = 2; i < g_NerixEepromAreas.size(); ++i) {
        const WORD expectedFirst = g_NerixEepromAreas[i - 1].wLast + 1;
        EXPECT_EQ(g_NerixEepromAreas[i].wFirst, expectedFirst == 0xC0 ? 0xE0 : expectedFirst) << i;
        EXPECT_EQ(g_NerixEepromAreas[i].nStringId, 532 + i);
    }
    EXPECT_TRUE(IsAdjustWord(0x34));
    EXPECT_FALSE(IsAdjustWord(0x3C));
    EXPECT_EQ(EepWordOfRegister(REG_CFGSSI), 0x18);
    EXPECT_EQ(EepWordOfRegister(REG_ABG0), 0x3A);
}

} // namespace
