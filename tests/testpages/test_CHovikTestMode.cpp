// The IC's test mode and the production EEPROM write against the simulated IC with its write-enable
// policy strict: the board's bytes, CFGTM before and after, and the IC never left write-enabled.
#include "CHovikTestMode.h"
#include "CProductionTest.h"

#include "../config/ConfigSimFixture.h"

#include <atomic>
#include <thread>

namespace {

constexpr WORD kCfgtmBase = 0x0123;
constexpr WORD kCfgtmEnabled = 0xB400 | kCfgtmBase;

class TestModeTest : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        m_doc.SetDefaults();
        m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM] = kCfgtmBase;
        m_doc.SetModifiedFlag(0);
    }

    bool BoardInTestMode() const { return m_world->board(m_adapter)->testMode(); }

    CNerixDoc m_doc;
};

TEST_F(TestModeTest, ActivateThenDeactivate) {
    Connect();
    CHovikTestMode mode;
    mode.Activate(m_doc);
    EXPECT_TRUE(mode.IsActive());
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xD2}));
    EXPECT_EQ(CfgtmWrites(), (std::vector<int>{kCfgtmEnabled}));
    EXPECT_TRUE(BoardInTestMode());
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM], kCfgtmEnabled);
    EXPECT_TRUE(m_doc.IsModified());

    mode.Toggle(m_doc);
    EXPECT_FALSE(mode.IsActive());
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xD2, 0xCF}));
    EXPECT_EQ(CfgtmWrites(), (std::vector<int>{kCfgtmEnabled, kCfgtmBase}));
    EXPECT_EQ(m_ic->peek32(REG_CFGTM) & 0xFC00, 0u);
    EXPECT_FALSE(BoardInTestMode());
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM], kCfgtmBase);
}

// The page or the program ending with the mode on takes the IC out of it.
TEST_F(TestModeTest, EndingWhileActiveLeavesTheMode) {
    Connect();
    {
        CHovikTestMode mode;
        mode.Activate(m_doc);
        mode.Activate(m_doc); // a second entry changes nothing
    }
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xD2, 0xCF}));
    EXPECT_EQ(CfgtmWrites(), (std::vector<int>{kCfgtmEnabled, kCfgtmBase}));
    EXPECT_FALSE(BoardInTestMode());

    m_world->log().clear();
    { CHovikTestMode idle; }
    EXPECT_TRUE(ChannelBBytes().empty()) << "an idle mode sends nothing when it ends";
}

std::atomic<int> g_nWaits{0};
std::atomic<int> g_nTestModeRefusals{0};

// The mode keeps the framing open for as long as it is on: a writer of the same thread is refused
// without a byte sent (and told that the test mode holds the EEPROM), a writer of another thread
// waits for the mode to end.
TEST_F(TestModeTest, WhileOnOtherWritersNeitherCloseNorReopenTheFraming) {
    Connect();
    CEepromWriteLock::SetNotice([](CEepromWriteLock::ENotice eNotice) {
        g_nWaits += eNotice == CEepromWriteLock::ENotice::WaitBegins ? 1 : 0;
        g_nTestModeRefusals += eNotice == CEepromWriteLock::ENotice::RefusedForTestMode ? 1 : 0;
    });
    CHovikTestMode mode;
    mode.Activate(m_doc);
    ASSERT_TRUE(mode.IsActive());
    g_nTestModeRefusals = 0;
    EXPECT_EQ(CProductionTest(m_doc).WriteEeprom(), DWORD{NERIX_ERR_EEPROM_BUSY});
    EXPECT_EQ(g_nTestModeRefusals, 1);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xD2}));
    EXPECT_TRUE(m_world->log().ofKind("eeprom-write").empty());
    EXPECT_TRUE(BoardInTestMode());

    g_nWaits = 0;
    DWORD dwOther = 1;
    std::thread other([&dwOther] {
        const std::array<WORD, 1> word = {0x1234};
        CEepromWriteSession session(kCfgtmBase);
        dwOther = session.Write(0x30, word);
    });
    while (g_nWaits == 0) {
        std::this_thread::yield();
    }
    mode.Deactivate();
    other.join();
    CEepromWriteLock::SetNotice(nullptr);
    EXPECT_EQ(dwOther, 0u);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xD2, 0xCF, 0xCE, 0xD0, 0xCF}));
    EXPECT_EQ(EepromWord(0x30), 0x1234);
    EXPECT_EQ(m_ic->peek32(REG_CFGTM) & 0xFC00, 0u);
}

class ProductionTestTest : public TestModeTest {
protected:
    void SetUp() override {
        TestModeTest::SetUp();
        auto& image = m_doc.m_RegisterImage;
        image[CNerixDoc::RI_ABG0] = 0xA0A0;
        image[CNerixDoc::RI_ABG0 + 1] = 0xA1A1;
        image[CNerixDoc::RI_ABG1] = 0xB0B0;
        image[CNerixDoc::RI_ABG2] = 0xC0C0;
        image[CNerixDoc::RI_ABG2 + 1] = 0xC1C1;
        image[CNerixDoc::RI_ABG3] = 0x0002;
        image[CNerixDoc::RI_MANUFAC] = 0xD0D0;
        image[CNerixDoc::RI_MANUFAC + 1] = 0xD1D1;
        image[CNerixDoc::RI_EEPTEST] = 0x3333;
        image[CNerixDoc::RI_EEPDURA] = 0x4444;
        theApp.m_bTestEEPROMWritten = 0;
    }
};

TEST_F(ProductionTestTest, WriteEepromPasses) {
    Connect();
    m_ic->eeprom().setWord(0x39, 0x5A5A);
    EXPECT_EQ(CProductionTest(m_doc).WriteEeprom(), 0u);

    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
    EXPECT_EQ(CfgtmWrites(), (std::vector<int>{kCfgtmEnabled, kCfgtmBase}));
    const std::vector<std::pair<int, int>> expected = {{0x3A, 0xA0A0}, {0x3B, 0xA1A1}, {0x38, 0xB0B0},
                                                       {0x36, 0xC0C0}, {0x37, 0xC1C1}, {0x34, 0x0002},
                                                       {0x1E, 0xD0D0}, {0x1F, 0xD1D1}, {0x39, 0x5A5A}};
    for (const auto& [iWord, iValue] : expected) {
        EXPECT_EQ(EepromWord(static_cast<uint8_t>(iWord)), iValue) << std::hex << iWord;
    }
    EXPECT_EQ(theApp.m_bTestEEPROMWritten, 1);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM], kCfgtmBase);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_EEPTEST], 0x3333);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_EEPDURA], 0x4444);
    EXPECT_TRUE(m_doc.IsModified());
}

// A failing write stops the sequence; the framing is closed and write enable removed all the same.
TEST_F(ProductionTestTest, WriteEepromFails) {
    Connect();
    FailChannelAWrite(4);
    EXPECT_NE(CProductionTest(m_doc).WriteEeprom(), 0u);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
    EXPECT_EQ(CfgtmWrites().back(), kCfgtmBase);
    EXPECT_EQ(m_ic->peek32(REG_CFGTM) & 0xFC00, 0u);
    EXPECT_NE(EepromWord(0x1E), 0xD0D0) << "MANUFAC is never reached";
    EXPECT_EQ(theApp.m_bTestEEPROMWritten, 0) << "a failed write does not count as written";

    g_Modell.m_bOffline = 1;
    EXPECT_EQ(CProductionTest(m_doc).WriteEeprom(), DWORD{NERIX_ERR_NO_ADAPTER});
}

// A slow EEPROM drops the words while every transfer succeeds: the read-back fails the write, and
// the ABG 3 page does not colour its edit as written.
TEST_F(ProductionTestTest, WordsASlowEepromDroppedFailTheWrite) {
    Connect();
    m_ic->eeprom().setBusyTimeUs(15'000); // a write cycle longer than the pause after each operation
    EXPECT_EQ(CProductionTest(m_doc).WriteEeprom(), DWORD{NERIX_ERR_EEPROM_MISMATCH});
    EXPECT_EQ(theApp.m_bTestEEPROMWritten, 0);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
    EXPECT_EQ(CfgtmWrites().back(), kCfgtmBase);
}

TEST_F(ProductionTestTest, ReadConfigDataKeepsTheTestWords) {
    Connect();
    ASSERT_EQ(CProductionTest(m_doc).WriteEeprom(), 0u);
    CNerixDoc other;
    other.SetDefaults();
    other.m_RegisterImage[CNerixDoc::RI_EEPTEST] = 0x7777;
    other.SetModifiedFlag(0);
    ASSERT_TRUE(CProductionTest(other).ReadConfigData());
    EXPECT_EQ(other.m_RegisterImage[CNerixDoc::RI_ABG0 + 1], 0xA1A1);
    EXPECT_EQ(other.m_RegisterImage[CNerixDoc::RI_EEPTEST], 0x7777);
    EXPECT_TRUE(other.IsModified());

    other.SetModifiedFlag(0);
    ASSERT_TRUE(CProductionTest(other).ReadConfigData());
    EXPECT_FALSE(other.IsModified()) << "an equal EEPROM changes nothing";

    g_Modell.m_bOffline = 1;
    const auto before = other.m_RegisterImage;
    EXPECT_FALSE(CProductionTest(other).ReadConfigData());
    EXPECT_EQ(other.m_RegisterImage, before);
}

} // namespace
