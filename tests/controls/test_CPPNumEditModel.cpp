// The in-place editor's rules: texts per radix and size, reading texts back, the characters each
// radix lets through and the range.
#include "CPPNumEditModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// A size of 1 or 2 sets the upper bound to 255 or 65535 whatever bounds are passed; size 0 uses
// the bounds themselves. The digit count is the length of the upper bound in the radix: 255 takes
// 2 in hexadecimal, 3 in decimal and octal, 8 in binary. Hexadecimal and binary texts are padded
// to it, decimal and octal ones are not. The dash in a binary word is no digit, so 17 characters
// count as 16. A character comes from the low byte: 0x4142 gives B.
TEST(CPPNumEditModel, WritesTheValueInItsRadixWithTheDigitsOfTheUpperBound) {
    struct Case {
        std::uint32_t nValue;
        int nRadix;
        int nSize;
        std::uint32_t nLower;
        std::uint32_t nUpper;
        const char* pszText;
        int nDigits;
    };
    const Case cases[] = {
        {0x0A, NUMEDIT_HEX, 1, 0, 0, "0A", 2},
        {0xFF, NUMEDIT_HEX, 2, 0, 0, "00FF", 4},
        {255, NUMEDIT_BIN, 2, 0, 0, "00000000-11111111", 16},
        {5, NUMEDIT_BIN, 1, 0, 0, "00000101", 8},
        {7, NUMEDIT_DEC, 1, 0, 0, "7", 3},
        {65535, NUMEDIT_DEC, 2, 0, 0, "65535", 5},
        {8, NUMEDIT_OCT, 1, 0, 0, "10", 3},
        {0x4142, NUMEDIT_CHAR, 2, 0, 0, "B", 1},
        {0x41, NUMEDIT_CHAR, 1, 0, 0, "A", 1},
        {5, NUMEDIT_CHAR, 1, 0, 0, ".", 1},
        {0, NUMEDIT_CHAR, 1, 0, 0, "", 1},
        {300, NUMEDIT_HEX, 1, 0, 0, "00", 2}, // out of range: the lower bound
        {5, NUMEDIT_HEX, 0, 0, 255, "05", 2}, // the address editor of a 256-unit dump
        {5, NUMEDIT_HEX, 0, 255, 0, "05", 2}, // bounds in either order
        {0x10, NUMEDIT_HEX, 0, 0x20, 0x30, "20", 2},
        {0, NUMEDIT_HEX, 0, 0, 0, "0", 1}, // an upper bound of 0 still has its one digit
        {0, NUMEDIT_DEC, 0, 0, 0, "0", 1},
    };
    for (const Case& c : cases) {
        CPPNumEditModel model;
        const QString strText = model.SetValue(c.nValue, c.nRadix, c.nSize, c.nLower, c.nUpper);
        EXPECT_EQ(strText.toStdString(), c.pszText) << c.nValue << " radix " << c.nRadix;
        // The text returned is also kept as the initial one.
        EXPECT_EQ(model.InitialText(), strText);
        EXPECT_EQ(model.Digits(), c.nDigits) << c.nValue << " radix " << c.nRadix;
    }
}

// The dash in a binary text is stepped over and does not end the number: the case for 254 needs
// the digits on both sides of it to be read as one value.
TEST(CPPNumEditModel, ReadsTextsBackUpToTheFirstForeignCharacter) {
    struct Case {
        int nRadix;
        const char* pszText;
        std::uint32_t nValue;
    };
    const Case cases[] = {
        {NUMEDIT_BIN, "00000000-11111111", 255},
        {NUMEDIT_BIN, "00000000-11111110", 254},
        {NUMEDIT_HEX, "1f", 0x1F},
        {NUMEDIT_HEX, "1G2", 1},
        {NUMEDIT_HEX, "FFFFFFFFF", 0xFFFFFFFF}, // an overflow reads as the largest value
        {NUMEDIT_DEC, "300", 300},
        {NUMEDIT_OCT, "17", 15},
        {NUMEDIT_OCT, "19", 1},
        {NUMEDIT_CHAR, "A", 65},
    };
    for (const Case& c : cases) {
        CPPNumEditModel model;
        // The value 0 is irrelevant here; the call sets the radix. The size of 2 does not limit
        // reading either: 0xFFFFFFFF comes back whole, and only InRange checks the bounds.
        model.SetValue(0, c.nRadix, 2, 0, 0);
        EXPECT_EQ(model.ValueOfText(QString::fromLatin1(c.pszText)), c.nValue) << c.pszText;
    }
    // An empty text must read as 0 in character radix too, because SetValue writes 0 there as an
    // empty text.
    for (int nRadix = NUMEDIT_DEC; nRadix <= NUMEDIT_CHAR; ++nRadix) {
        CPPNumEditModel model;
        model.SetValue(0, nRadix, 1, 0, 0);
        EXPECT_EQ(model.ValueOfText(QString()), 0u) << "radix " << nRadix;
    }
}

TEST(CPPNumEditModel, LetsThroughOnlyTheRadixDigitsAndOnlyUpToTheDigitCount) {
    struct Case {
        int nRadix;
        char ch;
        bool bAccepted;
    };
    const Case cases[] = {
        {NUMEDIT_HEX, 'g', false}, {NUMEDIT_HEX, 'a', true},  {NUMEDIT_HEX, 'F', true},
        {NUMEDIT_OCT, '8', false}, {NUMEDIT_OCT, '7', true},  {NUMEDIT_BIN, '2', false},
        {NUMEDIT_BIN, '1', true},  {NUMEDIT_BIN, '-', false}, {NUMEDIT_DEC, 'A', false},
        {NUMEDIT_DEC, '9', true},  {NUMEDIT_CHAR, '%', true}, {NUMEDIT_HEX, '\b', true},
    };
    for (const Case& c : cases) {
        CPPNumEditModel model;
        model.SetValue(0, c.nRadix, 2, 0, 0);
        // Length 0 and no selection leave the decision to the character alone. The dash is refused
        // even in binary, where SetValue writes it itself, and backspace passes as a control
        // character.
        EXPECT_EQ(model.Accepts(QLatin1Char(c.ch), 0, false), c.bAccepted) << c.ch << " radix " << c.nRadix;
    }

    CPPNumEditModel model;
    // Size 1 in hexadecimal allows 2 digits, so a length of 2 is full. Backspace must pass even
    // then, or a full field could not be shortened by it.
    model.SetValue(0, NUMEDIT_HEX, 1, 0, 0);
    EXPECT_FALSE(model.Accepts(QLatin1Char('1'), 2, false)); // full
    EXPECT_TRUE(model.Accepts(QLatin1Char('1'), 2, true));   // replaces the selection
    EXPECT_TRUE(model.Accepts(QLatin1Char('\b'), 2, false));

    // The field of an upper bound of 0 still takes its one digit once emptied.
    model.SetValue(0, NUMEDIT_HEX, 0, 0, 0);
    EXPECT_TRUE(model.Accepts(QLatin1Char('0'), 0, false));
    EXPECT_FALSE(model.Accepts(QLatin1Char('0'), 1, false));
}

TEST(CPPNumEditModel, RangeFollowsTheSize) {
    CPPNumEditModel model;
    // The bounds 0 and 0 are ignored because the size is not 0; otherwise 255 would be out of
    // range. Both ends belong to the range.
    model.SetValue(0, NUMEDIT_DEC, 1, 0, 0);
    EXPECT_TRUE(model.InRange(255));
    EXPECT_FALSE(model.InRange(300));
    model.SetValue(0, NUMEDIT_DEC, 2, 0, 0);
    EXPECT_TRUE(model.InRange(65535));
    EXPECT_FALSE(model.InRange(65536));
    // The bounds arrive in reverse and are swapped. Without that 0x25 would lie in no range and
    // InitialValue would not return it.
    model.SetValue(0x25, NUMEDIT_HEX, 0, 0x30, 0x20);
    EXPECT_EQ(model.Lower(), 0x20u);
    EXPECT_EQ(model.Upper(), 0x30u);
    EXPECT_FALSE(model.InRange(0x1F));
    EXPECT_EQ(model.InitialValue(), 0x25u);
}

} // namespace
