// The coefficient groups: packing into the eight EEPROM words, the list's value texts, "*.cor"
// files, the activation switch, and the EEPROM and register paths against the simulated IC.
#include "CCoefficientGroup.h"
#include "CEepromWriteSession.h"
#include "ConfigSimFixture.h"

#include <QFile>

namespace {

using Values = CCoefficientGroup::Values;

TEST(CoefficientGroup, PackDropsP6AndP9AndUnpackReadsThemAsZero) {
    // The values count up from 1, so the packed words show what was skipped: 7 (index 6) and 10
    // (index 9) vanish, and 8 and 9 move up into words 6 and 7.
    const Values values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const CCoefficientGroup::Words words = CCoefficientGroup::Pack(values);
    EXPECT_EQ(words, (CCoefficientGroup::Words{1, 2, 3, 4, 5, 6, 8, 9}));
    EXPECT_EQ(CCoefficientGroup::Unpack(words), (Values{1, 2, 3, 4, 5, 6, 0, 8, 9, 0}));

    // An erased word 0xFFFF is read as a signed 16-bit number and gives -1. Indexes 6 and 9 have
    // no word behind them, so they stay 0 even here.
    CCoefficientGroup::Words erased{};
    erased.fill(0xFFFF);
    EXPECT_EQ(CCoefficientGroup::Unpack(erased), (Values{-1, -1, -1, -1, -1, -1, 0, -1, -1, 0}));
    // Labels go by the index of the value, not of the word. Value 7 is packed into word 6, which
    // gives B6 for this group; value 6 has no word and gets dashes.
    EXPECT_EQ(CCoefficientGroup::EepLabel(CCoefficientGroup::GROUP_SC, 7), QStringLiteral("B6"));
    EXPECT_EQ(CCoefficientGroup::EepLabel(CCoefficientGroup::GROUP_360, 6), QStringLiteral("--"));
    EXPECT_EQ(CCoefficientGroup::FormLabel(1), QStringLiteral("S2C"));
}

TEST(CoefficientGroup, ValueTexts) {
    struct Case {
        short sValue;
        int nFormat;
        const char* pszText;
    };
    // Format 1 is hexadecimal of the 16-bit pattern without padding, so -32768 gives 8000 and 26
    // gives 1A. Format 0 is signed decimal, and -1 as the format gives an empty text.
    for (const Case& c : {Case{26, 1, "1A"}, Case{-1, 1, "FFFF"}, Case{-32768, 1, "8000"}, Case{0, 1, "0"},
                          Case{-1, 0, "-1"}, Case{26, 0, "26"}, Case{26, -1, ""}}) {
        EXPECT_EQ(CCoefficientGroup::ValueText(c.sValue, c.nFormat), QString::fromLatin1(c.pszText))
            << c.sValue << " " << c.nFormat;
    }
}

TEST(CoefficientGroup, CorFileRoundTrip) {
    QTemporaryDir dir;
    const QString strPath = dir.filePath(QStringLiteral("c.cor"));
    // Covers both limits of a short. Indexes 6 and 9 are not zero here because the file keeps all
    // ten values, unlike the eight EEPROM words.
    const Values values = {12, -3, 0, 7, 32767, -32768, 6, 8, -9, 10};
    ASSERT_TRUE(CCoefficientGroup::WriteFile(strPath, values));
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One decimal number per line, with CR LF after the last one too. The file is opened without
    // text mode, so the line ends are compared as stored.
    EXPECT_EQ(file.readAll(), QByteArray("12\r\n-3\r\n0\r\n7\r\n32767\r\n-32768\r\n6\r\n8\r\n-9\r\n10\r\n"));
    Values back{};
    ASSERT_TRUE(CCoefficientGroup::ReadFile(strPath, back));
    EXPECT_EQ(back, values);
    // Filled beforehand, so the check after the failed read shows that a missing file leaves the
    // caller's values as they were.
    Values untouched = values;
    EXPECT_FALSE(CCoefficientGroup::ReadFile(dir.filePath(QStringLiteral("none.cor")), untouched));
    EXPECT_EQ(untouched, values);
}

TEST(CoefficientGroup, ActivationToggle) {
    constexpr int kBit = 26;
    // A set bit 26 (0x04000000) means switched off; the remaining bits of CFG2 must pass through
    // unchanged.
    constexpr DWORD kOff = DWORD{1} << kBit;
    struct Case {
        DWORD dwCfg2;
        bool bOffers;
        DWORD dwNew;
        bool bNewOffers;
    };
    // The direction follows what the button offers, not the bit's present state: offering
    // activation clears the bit, otherwise it is set. So 5 with an offer stays 5, while 5 without
    // one becomes 0x04000005. The offer flips in each case.
    for (const Case& c : {Case{kOff | 5, true, 5, false}, Case{kOff, false, kOff, true},
                          Case{5, true, 5, false}, Case{5, false, kOff | 5, true}}) {
        const CCoefficientGroup::SToggle t = CCoefficientGroup::Toggle(c.dwCfg2, kBit, c.bOffers);
        EXPECT_EQ(t.dwCfg2, c.dwNew) << std::hex << c.dwCfg2 << " " << c.bOffers;
        EXPECT_EQ(t.bOfferActivation, c.bNewOffers);
    }
}

// The IC takes the writes only inside the session's framing and write enable (the fixture's IC
// is strict).
class CoefficientSimTest : public ConfigSimFixture {
protected:
    CEepromWriteSession Session() { return CEepromWriteSession(0); }
};

TEST_F(CoefficientSimTest, EepromWriteAndReadOfAGroup) {
    Connect();
    // The two 99s sit at the indexes without a word, so they must not turn up in the EEPROM and
    // come back as 0 at the end.
    const Values values = {1, -2, 3, -4, 5, -6, 99, 7, -8, 99};
    {
        // The inner scope ends this session before the words are inspected and before the next
        // session is made.
        CEepromWriteSession session = Session();
        ASSERT_EQ(CCoefficientGroup::WriteToEeprom(session, CCoefficientGroup::GROUP_SC,
                                                   CCoefficientGroup::Pack(values)),
                  0u);
    }
    // Word 1 holds -2 as 0xFFFE. Word 7 holds value 8, which is -8 or 0xFFF8, because value 6 was
    // skipped in packing.
    EXPECT_EQ(EepromWord(0xB1), 0xFFFE);
    EXPECT_EQ(EepromWord(0xB7), 0xFFF8);
    EXPECT_EQ(EepromWord(0xA1), 0) << "the other group is left alone";
    EXPECT_EQ(EepromWord(1), EEP_VALID_MARKER) << "a good write validates the group";
    WORD wValid = 0;
    {
        CEepromWriteSession session = Session();
        // Writing 0 replaces the marker left by the good write. The coefficients themselves stay,
        // as the read below shows.
        EXPECT_EQ(CCoefficientGroup::WriteValidWord(session, CCoefficientGroup::GROUP_SC, 0, wValid), 0u);
    }
    EXPECT_EQ(wValid, 0);
    EXPECT_EQ(EepromWord(1), 0);

    CCoefficientGroup::Words words{};
    ASSERT_EQ(CCoefficientGroup::ReadFromEeprom(CCoefficientGroup::GROUP_SC, words), 0u);
    EXPECT_EQ(CCoefficientGroup::Unpack(words), (Values{1, -2, 3, -4, 5, -6, 0, 7, -8, 0}));
}

TEST_F(CoefficientSimTest, RegistersAreReadBehindBankOne) {
    Connect();
    // Indexes 6 and 9 are 0 because they have no word; that lets the unpacked registers be
    // compared with the whole array.
    const Values values = {11, 12, 13, 14, 15, 16, 0, 17, 18, 0};
    {
        CEepromWriteSession session = Session();
        ASSERT_EQ(CCoefficientGroup::WriteToEeprom(session, CCoefficientGroup::GROUP_360,
                                                   CCoefficientGroup::Pack(values)),
                  0u);
    }
    CCoefficientGroup::RestartIc(); // RESIC loads the valid set into the coefficient registers
    std::array<WORD, CCoefficientGroup::kValues> scratch{};
    CCoefficientGroup::ReadFromRegisters(CCoefficientGroup::GROUP_360, scratch);
    // Unpack takes exactly eight words, so a fixed-size span views the first eight entries of the
    // larger scratch buffer.
    EXPECT_EQ(CCoefficientGroup::Unpack(std::span<const WORD, 8>(scratch.data(), 8)), values);
    EXPECT_EQ(m_ic->bank(), 0) << "the bank is set back";
}

TEST_F(CoefficientSimTest, ApplyCfg2WritesMirrorAndRegisterOrFailsOffline) {
    Connect();
    constexpr DWORD kCfg2 = 0x04001234;
    CEepromWriteSession session = Session();
    // The mirror is split with the low half first: 0x1234 goes to word 8 and 0x0400 to word 9.
    ASSERT_EQ(CCoefficientGroup::ApplyCfg2(session, kCfg2), 0u);
    EXPECT_EQ(EepromWord(8), 0x1234);
    EXPECT_EQ(EepromWord(9), 0x0400);
    EXPECT_EQ(m_ic->peek32(REG_CFG2), kCfg2);
    EXPECT_FALSE(m_world->log().ofKind("cmd").empty()) << "the IC is restarted";

    g_Modell.m_bOffline = 1;
    // Made after the flag is set, so the whole session runs offline.
    CEepromWriteSession offline = Session();
    EXPECT_NE(CCoefficientGroup::ApplyCfg2(offline, 0), 0u);
}

// A slow EEPROM drops the mirror words without a reply, and the restart loads CFG2 from them: the
// switch must not count as made (the page then keeps its caption and the document).
TEST_F(CoefficientSimTest, ApplyCfg2FailsWhenTheEepromDroppedTheMirror) {
    Connect();
    // 15'000 us is 15 ms of busy time after a write, during which the next mirror word is lost.
    m_ic->eeprom().setBusyTimeUs(15'000);
    CEepromWriteSession session = Session();
    // The exact code counts here: the write went out but the stored words differ, whereas offline
    // any non-zero status will do.
    EXPECT_EQ(CCoefficientGroup::ApplyCfg2(session, 0x04001234), NERIX_ERR_EEPROM_MISMATCH);
}

} // namespace
