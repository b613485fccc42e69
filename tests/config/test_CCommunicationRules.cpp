// The communication page's rules as tables: the clock per divisor and chip, the read delay in 250 ns
// steps, the output code by the board's layout, the adapter pins and the message after a switch.
#include "CCommunicationRules.h"

#include "d2xx/d2xx.h"

#include <gtest/gtest.h>

namespace {

using R = CCommunicationRules;

TEST(CommunicationRules, ClockTextPerDivisorAndChipType) {
    struct Case {
        WORD wDivisor;
        ULONG ulChip;
        const char* pszText;
    };
    // The H chips give 30 MHz / (divisor + 1) and the 2232C gives 6 MHz / (divisor + 1): 30 / 31
    // is 967.74 kHz, 6 / 7 is 857.14 kHz. The unit drops to kHz below 1 MHz and to Hz below 1 kHz.
    // 0xFFFF checks that adding one does not wrap in 16 bits: 30 MHz / 65536 is 457.76 Hz.
    for (const Case& c :
         {Case{1, FT_DEVICE_2232H, "= 15.00 MHz"}, Case{29, FT_DEVICE_2232H, "= 1.00 MHz"},
          Case{30, FT_DEVICE_2232H, "= 967.74 kHz"}, Case{299, FT_DEVICE_2232H, "= 100.00 kHz"},
          Case{1, FT_DEVICE_232H, "= 15.00 MHz"}, Case{1, FT_DEVICE_2232C, "= 3.00 MHz"},
          Case{5, FT_DEVICE_2232C, "= 1.00 MHz"}, Case{6, FT_DEVICE_2232C, "= 857.14 kHz"},
          Case{299, FT_DEVICE_2232C, "= 20.00 kHz"}, Case{0xFFFF, FT_DEVICE_2232H, "= 457.76 Hz"}}) {
        EXPECT_EQ(R::ClockText(c.wDivisor, c.ulChip, QLatin1Char('.')), QString::fromLatin1(c.pszText))
            << c.wDivisor << " on type " << c.ulChip;
    }
    // The decimal mark comes from the caller, not from the running locale.
    EXPECT_EQ(R::ClockText(1, FT_DEVICE_2232H, QLatin1Char(',')), QStringLiteral("= 15,00 MHz"));
}

TEST(CommunicationRules, DivisorStepsStayInRangeAndWaitRoundsTo250NsUnits) {
    // Steps are held within 1 to 299, and a stored 0 is raised to 1 even by a step of 0.
    EXPECT_EQ(R::StepDivisor(299, 1), 299);
    EXPECT_EQ(R::StepDivisor(1, -1), 1);
    EXPECT_EQ(R::StepDivisor(0, 0), 1);
    EXPECT_EQ(R::StepDivisor(150, -1), 149);
    struct Case {
        unsigned uNs;
        BYTE byCount;
        bool bWarning;
    };
    // Rounds to the nearest step: (1375 + 125) / 250 is 6, while 1374 gives 5. The count is capped
    // at 255, so 99999 does not wrap in the byte. Counts below 6 show the warning.
    for (const Case& c :
         {Case{1375, 6, false}, Case{1374, 5, true}, Case{63750, 255, false}, Case{99999, 255, false},
          Case{0, 0, true}, Case{124, 0, true}, Case{125, 1, true}}) {
        EXPECT_EQ(R::WaitCountOf(c.uNs), c.byCount) << c.uNs;
        EXPECT_EQ(R::ShowsWaitWarning(R::WaitCountOf(c.uNs)), c.bWarning) << c.uNs;
    }
}

TEST(CommunicationRules, AHiddenOutputRadioIsNeverSent) {
    const R::SOutputLayout calvo = R::OutputLayout(true, false);
    const R::SOutputLayout nerix = R::OutputLayout(false, true);
    const R::SOutputLayout none = R::OutputLayout(false, false);
    EXPECT_TRUE(calvo.bAbz);
    EXPECT_EQ(calvo.nCaption, R::IDS_OUTPUT_CALVO);
    EXPECT_FALSE(nerix.bAbz);
    EXPECT_EQ(nerix.nCaption, R::IDS_OUTPUT_NERIX);
    EXPECT_FALSE(none.bGroup);
    struct Case {
        int iOutput;
        R::SOutputLayout layout;
        BYTE byCode;
    };
    // The code is 0x50 plus the radio's index. 0xFF stands for no choice: a radio the layout
    // hides, no group at all, or an index outside 0 to 2.
    for (const Case& c : {Case{0, calvo, 0x50}, Case{1, calvo, 0x51}, Case{2, calvo, 0x52},
                          Case{0, nerix, 0xFF}, Case{1, nerix, 0x51}, Case{2, nerix, 0x52},
                          Case{1, none, 0xFF}, Case{-1, calvo, 0xFF}, Case{3, calvo, 0xFF}}) {
        EXPECT_EQ(R::OutputCode(c.iOutput, c.layout), c.byCode) << c.iOutput;
    }
}

TEST(CommunicationRules, LevelAndSupplyPinsKeepTheOtherBits) {
    // Bit 0x02 selects 5 V, bit 0x04 selects 3.3 V and bit 0x20 switches the supply. Setting one
    // level clears the other, hence 0xFF becomes 0xFB.
    EXPECT_EQ(R::LevelPins(0x00, true), 0x02);
    EXPECT_EQ(R::LevelPins(0x02, false), 0x04);
    EXPECT_EQ(R::LevelPins(0xFF, true), 0xFB);
    EXPECT_EQ(R::LevelPins(0x26, false), 0x24) << "exactly one level bit";
    EXPECT_EQ(R::SupplyPins(0x04, true), 0x24);
    EXPECT_EQ(R::SupplyPins(0x26, false), 0x06);
}

TEST(CommunicationRules, MessageAfterASwitchNeverJudgesAnUnreadProductionWord) {
    using M = R::EOutputMessage;
    struct Case {
        DWORD dwStatus;
        DWORD dwWord4Status;
        WORD wWord4;
        M message;
    };
    // A failed switch or a failed read of word 4 gives None before the word is looked at, so its 0
    // or 500 has no say. With both good, 115 is Ok and 114 asks for a reset.
    for (const Case& c : {Case{0, 0, 115, M::Ok}, Case{10, 0, 115, M::None}, Case{0, 0, 114, M::OkReset},
                          Case{240, 0, 0, M::None}, Case{10, 0, 114, M::None}, Case{0, 4, 0, M::None},
                          Case{0, 4, 500, M::None}}) {
        EXPECT_EQ(R::OutputMessage(c.dwStatus, c.dwWord4Status, c.wWord4), c.message)
            << c.dwStatus << "/" << c.dwWord4Status << "/" << c.wWord4;
    }
}

} // namespace
