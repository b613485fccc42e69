// Program, Verify, Read and Write Reg. against the simulated IC with its write-enable policy
// strict: the channel-B framing, CFGTM before and after, and the EEPROM words themselves.
#include "CConfigProgrammer.h"
#include "CReadOfferGate.h"
#include "ConfigSimFixture.h"

#include "winport/StringTable.h"

#include <QCoreApplication>

namespace {

// Runs CConfigProgrammer against the simulated IC, and CReadOfferGate on its own. A programmer
// test starts from a document with distinctive register words, connects an adapter, makes one or
// more programmer calls and then looks at the world's log, the IC's EEPROM and registers, and the
// document with its modified flag. Failures are set up with FailChannelAWrite, which takes the
// number of a channel-A write, so it is called after connecting and shortly before the call under
// test. Where an earlier Program would blur the recorded traffic, the log is cleared first.
constexpr WORD kCfgtmBase = 0x0123;
// The added bits all lie above bit 9, so they do not overlap the base value: 0xB400 | 0x0123 =
// 0xB523. Writing the base alone takes the write enable back.
constexpr WORD kCfgtmEnabled = 0xB400 | kCfgtmBase;

// Gives each test a document whose chosen words differ from one another, so a word that lands at
// the wrong EEPROM address shows up.
class ProgrammerTest : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        m_doc.SetDefaults();
        // DH sits in bits 11-13: 0x2917 & 0x3800 = 0x2800, which shifted right by 11 gives 5.
        m_doc.m_RegisterImage[CNerixDoc::RI_CFG1] = 0x2917; // rate 32, DH 5
        m_doc.m_RegisterImage[CNerixDoc::RI_CFG3] = 0x0024;
        m_doc.m_RegisterImage[CNerixDoc::RI_CFG4 + 1] = 0x0345;
        m_doc.m_RegisterImage[CNerixDoc::RI_PRE_ST] = 0x1111;
        m_doc.m_RegisterImage[CNerixDoc::RI_ABG3] = 0x0002;
        m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM] = kCfgtmBase;
        // Cleared last, so that a modified flag seen later comes from the call under test and not
        // from this preparation.
        m_doc.SetModifiedFlag(0);
    }

    CNerixDoc m_doc;
};

TEST_F(ProgrammerTest, ProgramWritesEveryWordInsideTheFramingAndWriteEnable) {
    Connect();
    CConfigProgrammer programmer(m_doc);
    EXPECT_EQ(programmer.Program(), 0u);

    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
    // Exactly two CFGTM writes: the enable before the EEPROM words and the plain base value after
    // them.
    EXPECT_EQ(CfgtmWrites(), (std::vector<int>{kCfgtmEnabled, kCfgtmBase}));
    for (const uint8_t byMarker : {0, 1, 2}) {
        // The marker address is turned into an int for the message, because a uint8_t would be
        // printed as a character.
        EXPECT_EQ(EepromWord(byMarker), EEP_VALID_MARKER) << int{byMarker};
    }
    EXPECT_EQ(EepromWord(0x06), 0x2917);
    EXPECT_EQ(EepromWord(0x07), 0x00FF);
    EXPECT_EQ(EepromWord(0x0A), 0x0024);
    EXPECT_EQ(EepromWord(0x0D), 0x0345);
    EXPECT_EQ(EepromWord(0x12), 0x1111);
    EXPECT_EQ(EepromWord(0x34), 0x0002);
    // The simulator notes the state at the moment of each word write, so this catches a word sent
    // before the enable or after the framing closed, which the final EEPROM contents could not
    // show.
    for (const sim::Event& e : m_world->log().ofKind("eeprom-write")) {
        EXPECT_NE(e.text.find("we=1 framing=1"), std::string::npos) << e.text;
    }
    // The register joins two EEPROM words: 0x07 gives the high half 0x00FF and 0x06 the low half
    // 0x2917.
    EXPECT_EQ(m_ic->peek32(REG_CFG1), 0x00FF2917u) << "the registers follow a good write";
    EXPECT_EQ(m_ic->peek32(REG_CFGTM) & 0xFFFF, kCfgtmBase) << "bits 0-9 stay in force";
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM], kCfgtmBase);
    EXPECT_TRUE(m_doc.IsModified());

    const CConfigProgrammer::SVerifyResult result = programmer.Verify(IC_VARIANT_NERIX);
    EXPECT_TRUE(result.Consistent()) << result.DifferenceText().toStdString();
}

// A single-channel adapter has no channel B: no framing bytes, the pauses all the same.
TEST_F(ProgrammerTest, ProgramWithoutChannelB) {
    m_adapter = m_world->plug(sim::catalogue::portlet2("NX02", sim::catalogue::Maker::Hovik, m_ic));
    // The device list is rebuilt after plugging, so that the new adapter is in it before its
    // serial is selected and opened.
    g_Modell.m_pSpiChannelA->DeleteFTDIDevicesList(&g_Modell.m_DevList);
    ASSERT_EQ(g_Modell.m_pSpiChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList), 0u);
    g_Modell.SetSerial("NX02A");
    ASSERT_EQ(OpenAdapter(), 0u);
    m_world->log().clear();
    const auto tStart = platform::Clock::nowUs();
    EXPECT_EQ(CConfigProgrammer(m_doc).Program(), 0u);
    // One pause for each of the three framing bytes that would otherwise be sent, converted from
    // milliseconds to microseconds. It is a lower bound, since the transfers may add time of their
    // own.
    EXPECT_GE(platform::Clock::nowUs() - tStart, 3 * CConfigProgrammer::kFramePauseMs * 1000u);
    EXPECT_TRUE(ChannelBBytes().empty());
    EXPECT_EQ(EepromWord(0x06), 0x2917);
}

// The first write on channel A is the CFGTM write of the write enable.
TEST_F(ProgrammerTest, FailedWriteEnableIsAFailureAndWritesNothing) {
    Connect();
    FailChannelAWrite(1);
    EXPECT_NE(CConfigProgrammer(m_doc).Program(), 0u);
    EXPECT_TRUE(m_world->log().ofKind("eeprom").empty());
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF})) << "the framing still closes";
    // Only the last CFGTM write is checked, so it does not matter whether the failed first one was
    // logged. The restore has to be sent even when the enable failed.
    EXPECT_EQ(CfgtmWrites().back(), kCfgtmBase);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM], kCfgtmBase);
}

TEST_F(ProgrammerTest, FailedEepromWriteLeavesTheRegistersAndRestoresCfgtm) {
    Connect();
    // Taken before the call, because the old register value is the reference for "unchanged".
    const uint32_t dwCfg1Before = m_ic->peek32(REG_CFG1);
    // The write enable is write 1, so write 12 is meant to fail among the EEPROM words. The number
    // depends on how many writes Program makes, so a changed sequence may need a new one.
    FailChannelAWrite(12);
    EXPECT_NE(CConfigProgrammer(m_doc).Program(), 0u);
    EXPECT_EQ(m_ic->peek32(REG_CFG1), dwCfg1Before);
    EXPECT_EQ(CfgtmWrites().back(), kCfgtmBase);
    EXPECT_EQ(m_ic->peek32(REG_CFGTM) & 0xFFFF, kCfgtmBase);
    // SetUp cleared the flag, so Program marks the document modified even when it fails.
    EXPECT_TRUE(m_doc.IsModified());
}

// An EEPROM whose write cycle outlasts the pause after each word drops words without a reply:
// Program reads them back, so "programmed" is never shown for them, and the registers stay as they were.
TEST_F(ProgrammerTest, WordsASlowEepromDroppedFailTheProgram) {
    Connect();
    const uint32_t dwCfg1Before = m_ic->peek32(REG_CFG1);
    // 15 ms in microseconds. The transfers themselves succeed, so only the read-back can find the
    // loss, which is why the exact status is checked below.
    m_ic->eeprom().setBusyTimeUs(15'000);
    EXPECT_EQ(CConfigProgrammer(m_doc).Program(), NERIX_ERR_EEPROM_MISMATCH);
    EXPECT_EQ(m_ic->peek32(REG_CFG1), dwCfg1Before);
    EXPECT_EQ(m_ic->peek32(REG_CFGTM) & 0xFFFF, kCfgtmBase) << "the write enable is taken back";
}

// One row of the Verify table. The variant decides which EEPROM word holds the rate divider, and a
// group appears once even when several of its fields differ.
struct VerifyCase {
    const char* name;
    int iVariant;
    std::vector<std::pair<uint8_t, WORD>> changes; // EEPROM word, bits flipped
    std::vector<unsigned> groups;                  // the strings listed, in their order
    QStringList fields;                            // the debug lines' fields, in their order
};

// Verify compares the fields the sensor page sets and nothing else: the expert page's Verify is
// the one for every register.
TEST_F(ProgrammerTest, VerifyListsTheDifferingFieldGroupsInMessageOrder) {
    Connect();
    ASSERT_EQ(CConfigProgrammer(m_doc).Program(), 0u);
    // The masks flip bits of the programmed words: 0x0800 in word 0x06 turns DH 5 into 4. The
    // divider is in word 0x34 for variant 1 and in word 0x08, bits 5-6, for variant 2, so the same
    // flip counts for one variant and not for the other. In the combined row 0xC8E0 touches GAIN
    // (0xC000), DH (0x0800) and MODE (0x00E0), and the words are given out of order to show that
    // Verify sets the order of the result.
    const std::vector<VerifyCase> cases = {
        {"IRate1", 1, {{0x06, 0x0001}}, {552}, {"IRate1"}},
        {"IRate2", 1, {{0x06, 0x0008}}, {552}, {"IRate2"}},
        {"IRDiv2 v1", 1, {{0x34, 0x0001}}, {552}, {"IRateDiv2"}},
        {"IRDiv2 v2", 2, {{0x08, 0x0020}}, {552}, {"IRateDiv2"}},
        {"DH", 1, {{0x06, 0x0800}}, {554}, {"DH"}},
        {"MODE", 1, {{0x06, 0x0020}}, {553}, {"MODE"}},
        {"GAIN", 1, {{0x06, 0x4000}}, {555}, {"GAIN"}},
        {"Z4", 1, {{0x0A, 0x0020}}, {556}, {"Z4"}},
        {"all, in message order",
         2,
         {{0x0A, 0x0020}, {0x06, 0xC8E0}, {0x08, 0x0040}},
         {552, 554, 553, 555, 556},
         {"IRateDiv2", "DH", "MODE", "GAIN", "Z4"}},
        {"rate and divider: one group", 1, {{0x34, 0x0002}, {0x06, 0x0001}}, {552}, {"IRate1", "IRateDiv2"}},
        // No field of the page: no difference.
        {"CFG1 rest", 1, {{0x06, 0x0100}}, {}, {}},
        {"CFG1 high", 1, {{0x07, 0x0001}}, {}, {}},
        {"CFG3 rest and high", 1, {{0x0A, 0x0001}, {0x0B, 0x8000}}, {}, {}},
        {"CFG2 divider on v1", 1, {{0x08, 0x0020}}, {}, {}},
        {"ABG3 divider on v2", 2, {{0x34, 0x0001}}, {}, {}},
        {"ABG3 high", 1, {{0x35, 0x0001}}, {}, {}},
        {"other registers", 1, {{0x0D, 0x0001}, {0x12, 0x0001}, {0x14, 0x0001}, {0x1D, 0x8000}}, {}, {}},
        {"EEPROM marker", 1, {{0x00, 0x0001}}, {}, {}},
        // The EEPROM page invalidates the coefficient areas on purpose.
        {"SC and 360 invalidated", 1, {{0x01, EEP_VALID_MARKER}, {0x02, EEP_VALID_MARKER}}, {}, {}},
    };
    for (const VerifyCase& c : cases) {
        // Keeps the programmed words so each row starts from the same EEPROM without another
        // Program. A row must name a word only once, because restoring in list order would
        // otherwise end with the flipped value.
        std::vector<std::pair<uint8_t, uint16_t>> good;
        for (const auto& [byWord, wXor] : c.changes) {
            good.emplace_back(byWord, EepromWord(byWord));
            // XOR with the marker's own value gives 0, which is how the invalidated areas are
            // made. The cast is needed because ^ yields an int.
            m_ic->eeprom().setWord(byWord, static_cast<uint16_t>(EepromWord(byWord) ^ wXor));
        }
        const CConfigProgrammer::SVerifyResult result = CConfigProgrammer(m_doc).Verify(c.iVariant);
        // Differences are a result and not an error, so the status stays 0 in every row.
        EXPECT_EQ(result.dwStatus, 0u) << c.name;
        EXPECT_EQ(result.groups, c.groups) << c.name;
        EXPECT_EQ(result.Consistent(), c.groups.empty()) << c.name;
        QStringList fields;
        for (const QString& strLine : result.logLines) {
            // Cuts the line at the separator and keeps the part before it: "DH (Soll/Ist): 5 / 1"
            // becomes "DH".
            fields << strLine.section(QStringLiteral(" (Soll/Ist): "), 0, 0);
        }
        EXPECT_EQ(fields, c.fields) << c.name;
        for (const auto& [byWord, wValue] : good) {
            m_ic->eeprom().setWord(byWord, wValue);
        }
    }
    // All words are restored by now, so the rate group can only come from the variant.
    EXPECT_TRUE(CConfigProgrammer(m_doc).Verify(IC_VARIANT_UNKNOWN).groups ==
                std::vector<unsigned>{CConfigProgrammer::IDS_GROUP_RATE})
        << "an unknown variant cannot place the divider";
}

// A new document against a factory-fresh IC: the page's fields agree, whatever else differs.
TEST_F(ProgrammerTest, ANewDocumentVerifiesAgainstAFreshIc) {
    Connect();
    // A separate document is needed, because SetUp has changed m_doc away from the defaults.
    // Nothing is programmed here, so the EEPROM keeps its initial contents.
    CNerixDoc doc;
    doc.SetDefaults();
    for (const int iVariant : {IC_VARIANT_NERIX, IC_VARIANT_CALVO}) {
        const CConfigProgrammer::SVerifyResult result = CConfigProgrammer(doc).Verify(iVariant);
        EXPECT_TRUE(result.Consistent()) << iVariant << ": " << result.DifferenceText().toStdString();
    }
}

TEST_F(ProgrammerTest, VerifyTextAndLogNameExpectedBeforeActual) {
    // Set before Connect, so connecting and programming already run under this variant. Verify
    // gets its variant as an argument.
    theApp.m_iICVariant = IC_VARIANT_CALVO;
    Connect();
    ASSERT_EQ(CConfigProgrammer(m_doc).Program(), 0u);
    // Bits 5-6 are both set: 0x0060 >> 5 = 3, against the 0 the document expects.
    m_ic->eeprom().setWord(0x08, static_cast<uint16_t>(EepromWord(0x08) | 0x0060));             // IRDiv2 3
    // DH is cleared before the new value goes in: 0x2917 becomes 0x0117, then 0x0917, which reads
    // as DH 1.
    m_ic->eeprom().setWord(0x06, static_cast<uint16_t>((EepromWord(0x06) & ~0x3800) | 0x0800)); // DH 1
    const CConfigProgrammer::SVerifyResult result = CConfigProgrammer(m_doc).Verify(IC_VARIANT_CALVO);
    // The message lists group names on one line, while the log lines below use field names and
    // give both values.
    EXPECT_EQ(result.DifferenceText(), winport::StringTable::load(240) +
                                           QStringLiteral("\nError: Interpolation rate, Digital hysteresis"));
    EXPECT_TRUE(result.logLines.contains(QStringLiteral("IRateDiv2 (Soll/Ist): 0 / 3\r\n")))
        << result.logLines.join("|").toStdString();
    EXPECT_TRUE(result.logLines.contains(QStringLiteral("DH (Soll/Ist): 5 / 1\r\n")));
}

TEST_F(ProgrammerTest, VerifyFramesOnlyTheDividerOfVariantOne) {
    Connect();
    ASSERT_EQ(CConfigProgrammer(m_doc).Program(), 0u);
    // Program sends the same framing and CFGTM values, so its traffic must go before Verify's is
    // counted.
    m_world->log().clear();
    EXPECT_TRUE(CConfigProgrammer(m_doc).Verify(IC_VARIANT_NERIX).Consistent());
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
    EXPECT_EQ(CfgtmWrites(), (std::vector<int>{kCfgtmEnabled, kCfgtmBase}));
    m_world->log().clear();
    EXPECT_TRUE(CConfigProgrammer(m_doc).Verify(IC_VARIANT_CALVO).Consistent());
    // The variant 2 divider is in word 0x08, which is read without framing or write enable.
    EXPECT_TRUE(ChannelBBytes().empty());
    EXPECT_TRUE(CfgtmWrites().empty());
}

TEST_F(ProgrammerTest, VerifyWithAFailedReadComparesNothing) {
    Connect();
    FailChannelAWrite(1);
    const CConfigProgrammer::SVerifyResult result = CConfigProgrammer(m_doc).Verify(IC_VARIANT_NERIX);
    EXPECT_NE(result.dwStatus, 0u);
    // An empty list here means that nothing was compared, so callers must look at dwStatus before
    // taking it as a match.
    EXPECT_TRUE(result.groups.empty());
    EXPECT_TRUE(ChannelBBytes().empty()) << "the framing is skipped when the first reads fail";
}

TEST_F(ProgrammerTest, WriteRegistersCarriesTheWriteEnableAndRestoresIt) {
    Connect();
    m_doc.m_RegisterImage[CNerixDoc::RI_MANUFAC] = 0x4321;
    EXPECT_EQ(CConfigProgrammer(m_doc).WriteRegisters(), 0u);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
    // CFGTM is itself one of the registers written, so its value in the block must keep the enable
    // bits (0xB523), or the write enable would end partway through. The third write restores
    // 0x0123.
    EXPECT_EQ(CfgtmWrites(), (std::vector<int>{kCfgtmEnabled, kCfgtmEnabled, kCfgtmBase}));
    EXPECT_EQ(m_ic->peek32(REG_MANUFAC) & 0xFFFF, 0x4321u);
    EXPECT_EQ(m_ic->peek32(REG_CFG1), 0x00FF2917u);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(ProgrammerTest, ReadConfigDataCopiesOnlyADifferentBlock) {
    Connect();
    ASSERT_EQ(CConfigProgrammer(m_doc).Program(), 0u);
    // Program has set the flag, so it is cleared to make the next check meaningful.
    m_doc.SetModifiedFlag(0);
    EXPECT_TRUE(CConfigProgrammer::ReadConfigData(m_doc));
    EXPECT_FALSE(m_doc.IsModified()) << "an equal block changes nothing";

    m_ic->eeprom().setWord(0x12, 0x2222);
    EXPECT_TRUE(CConfigProgrammer::ReadConfigData(m_doc));
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_PRE_ST], 0x2222);
    EXPECT_TRUE(m_doc.IsModified());

    m_doc.SetModifiedFlag(0);
    // Makes the EEPROM differ from the document, so a read that copied its data despite the
    // failure would be noticed.
    m_ic->eeprom().setWord(0x06, 0x0000);
    // A late write is chosen so that earlier transfers go through first: a partly read block must
    // not reach the document.
    FailChannelAWrite(20);
    const auto before = m_doc.m_RegisterImage;
    EXPECT_FALSE(CConfigProgrammer::ReadConfigData(m_doc));
    EXPECT_EQ(m_doc.m_RegisterImage, before) << "a failed read leaves the document";
    EXPECT_FALSE(m_doc.IsModified());
}

// The first reachable status brings the offer and further ones stay silent until an unreachable
// status arms the gate again. Steps 3 and 4 are both unreachable, yet only step 5 offers.
TEST(ReadOfferGate, OncePerConnection) {
    struct Step {
        bool bReachable;
        bool bOffer;
    };
    const std::vector<Step> steps = {{true, true},   {true, false}, {true, false},  {false, false},
                                     {false, false}, {true, true},  {false, false}, {true, true}};
    // One gate serves the whole sequence, because each answer depends on the statuses before it.
    CReadOfferGate gate;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(gate.OnDeviceStatus(steps[i].bReachable), steps[i].bOffer) << "step " << i;
    }
}

} // namespace
