// The Zy table for a base interpolation rate: the worked tables for 2560, 4096 and 512, the base
// that comes back out of the table, and the checks before a table is made.
#include "CZyTable.h"

#include <gtest/gtest.h>

namespace {

TEST(ZyTable, Base2560GivesTheWorkedTable) {
    // Index i holds the word at address 0xE0 + i, as the next test's indexing shows: the 0x8000 at
    // index 15 is word 0xEF, and the last row runs from 0xF8 to 0xFF.
    const CZyTable::Table expected = {0x2F3A, 0x18F4, 0x0CAB, 0x065C, 0x032F, 0x0197, 0x00CC, 0x0066,
                                      0x0033, 0x0019, 0x000D, 0x0006, 0x0003, 0x0002, 0x0001, 0x8000,
                                      0x0000, 0x0000, 0x0000, 0x2000, 0x0000, 0x0000, 0x1200, 0x1101,
                                      0x0020, 0xA020, 0x8020, 0xE020, 0x4020, 0xA020, 0x4020, 0xE020};
    EXPECT_EQ(CZyTable::Compute(2560), expected);
}

TEST(ZyTable, EdgesOfTheRangeStoreTheirBase) {
    const CZyTable::Table t4096 = CZyTable::Compute(4096);
    EXPECT_EQ(t4096[0xEF - 0xE0], 0x0000);
    EXPECT_EQ(t4096[0xF3 - 0xE0], 0x4000);
    EXPECT_EQ(t4096[0xF6 - 0xE0], 0x3410);
    EXPECT_EQ(t4096[0xF7 - 0xE0], 0x3212);
    for (int w = 0xF8; w <= 0xFF; ++w) {
        EXPECT_EQ(t4096[static_cast<std::size_t>(w - 0xE0)], 0x0020) << std::hex << w;
    }
    const CZyTable::Table t512 = CZyTable::Compute(512);
    EXPECT_EQ(t512[13], 0);
    EXPECT_EQ(t512[14], 0);
    EXPECT_EQ(t512[0xEF - 0xE0], 0x8000);
    EXPECT_EQ(t512[0xF3 - 0xE0], 0x0000);
    // BaseOf must undo Compute exactly, at both edges of the range and between them. These bases
    // are multiples of 8, so none of them needs the doubling checked in the next test.
    for (const WORD wBase : {WORD{512}, WORD{2560}, WORD{4096}, WORD{1000}, WORD{3208}}) {
        EXPECT_EQ(CZyTable::BaseOf(CZyTable::Compute(wBase)), wBase);
    }
}

TEST(ZyTable, ChecksBeforeATableIsMade) {
    EXPECT_TRUE(CZyTable::InRange(512));
    EXPECT_TRUE(CZyTable::InRange(4096));
    EXPECT_FALSE(CZyTable::InRange(500));
    EXPECT_FALSE(CZyTable::InRange(4097));

    struct Case {
        WORD wBase;
        int iNext;
    };
    // A base divisible by 8 gives 0; another is doubled until 8 divides it. So 1004 needs one
    // doubling, 1002 two, and 1001 three, giving 8008: the result is not held to the 4096 limit.
    for (const Case& c : {Case{2560, 0}, Case{1004, 2008}, Case{1002, 4008}, Case{1001, 8008}}) {
        EXPECT_EQ(CZyTable::NextPossibleBase(c.wBase), c.iNext) << c.wBase;
    }

    // Halving 2568 gives 321 at the third step, then 160.5, 80.25, 40.125 and 20.0625. The
    // fractional rates are listed with the fraction cut off, and the text ends in a space.
    EXPECT_EQ(CZyTable::NonIntegerRates(2568), QStringLiteral("160; 80; 40; 20 "));
    EXPECT_EQ(CZyTable::NonIntegerRates(2576), QStringLiteral("80; 40; 20 ")); // 16 * 161
    EXPECT_EQ(CZyTable::NonIntegerRates(2624), QStringLiteral("20 "));         // 64 * 41
    EXPECT_EQ(CZyTable::NonIntegerRates(2560), QString());
    // Seven halvings: 2560 / 128 = 20.
    EXPECT_EQ(CZyTable::RateText(2560, 7), QStringLiteral("20"));
}

} // namespace
