// The EEPROM write session against the strict simulated IC: the framing and the write enable
// around the words, the read-back, and the way out on every path.
#include "CEepromWriteSession.h"
#include "ConfigSimFixture.h"

#include <array>
#include <string>

namespace {

constexpr WORD kBase = 0x0123;
constexpr WORD kEnabled = 0xB523; // kBase with the write-enable code in bits 10-15

class EepromWriteSessionTest : public ConfigSimFixture {
protected:
    // The EEPROM's write operations, in order, as "prepare <address>" (which alone leaves a word 0)
    // or "program <address>".
    std::vector<std::string> Programmed() const {
        std::vector<std::string> operations;
        for (const sim::Event& e : m_world->log().ofKind("eeprom")) {
            if (e.text.rfind("pr", 0) == 0 && e.text.find(" done") != std::string::npos) {
                operations.push_back(e.text.substr(0, 12));
            }
        }
        return operations;
    }
};

TEST_F(EepromWriteSessionTest, FramesEnablesWritesReadsBackAndRestores) {
    Connect();
    WORD wDocCfgtm = kBase;
    const std::array<WORD, 2> words = {0x1111, 0x2222};
    {
        CEepromWriteSession session(wDocCfgtm, &wDocCfgtm);
        EXPECT_EQ(session.EnableStatus(), 0u);
        EXPECT_EQ(wDocCfgtm, kEnabled) << "the document follows the write enable";
        EXPECT_EQ(session.Write(0x40, words), 0u);
    }
    EXPECT_EQ(EepromWord(0x40), 0x1111);
    EXPECT_EQ(EepromWord(0x41), 0x2222);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
    EXPECT_EQ(CfgtmWrites(), (std::vector<int>{kEnabled, kBase}));
    EXPECT_EQ(wDocCfgtm, kBase);
}

TEST_F(EepromWriteSessionTest, AFailedWriteEnableWritesNothingAndStillCloses) {
    Connect();
    m_ic->eeprom().setWord(0x40, 0x5A5A);
    FailChannelAWrite(1);
    {
        CEepromWriteSession session(kBase);
        EXPECT_NE(session.EnableStatus(), 0u);
        const std::array<WORD, 1> word = {0x1111};
        EXPECT_EQ(session.Write(0x40, word), session.EnableStatus());
    }
    EXPECT_EQ(EepromWord(0x40), 0x5A5A);
    EXPECT_TRUE(Programmed().empty());
    EXPECT_EQ(CfgtmWrites().back(), kBase) << "the restore is written all the same";
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
}

TEST_F(EepromWriteSessionTest, WordsADroppingEepromLostAreAMismatch) {
    Connect();
    m_ic->eeprom().setBusyTimeUs(15'000); // a write cycle longer than the pause after each operation
    const std::array<WORD, 4> words = {1, 2, 3, 4};
    CEepromWriteSession session(kBase);
    EXPECT_EQ(session.Write(0x40, words), NERIX_ERR_EEPROM_MISMATCH);
    EXPECT_EQ(session.Close(), 0u);
    EXPECT_EQ(session.Close(), 0u) << "a second close sends nothing";
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
}

TEST_F(EepromWriteSessionTest, AnAreaIsInvalidatedBeforeItsWordsAndValidatedAfterThem) {
    Connect();
    const std::array<WORD, 2> words = {0x0011, 0x0022};
    {
        CEepromWriteSession session(kBase);
        EXPECT_EQ(session.WriteValidatedArea(EEP_WORD_VALID_SC, EEP_WORD_COEFF_SC, words), 0u);
    }
    EXPECT_EQ(Programmed(),
              (std::vector<std::string>{"prepare 0x01", "prepare 0xB0", "program 0xB0", "prepare 0xB1",
                                        "program 0xB1", "prepare 0x01", "program 0x01"}));
    EXPECT_EQ(EepromWord(EEP_WORD_VALID_SC), EEP_VALID_MARKER);

    // Pulled after the area was invalidated: the area stays invalid.
    m_world->log().clear();
    sim::TransferFault fault;
    fault.kind = sim::TransferFaultKind::VanishDuring;
    fault.atWrite = 6;
    m_world->injectFault(m_adapter, 0, fault);
    {
        CEepromWriteSession session(kBase);
        EXPECT_NE(session.WriteValidatedArea(EEP_WORD_VALID_SC, EEP_WORD_COEFF_SC, words), 0u);
    }
    EXPECT_EQ(EepromWord(EEP_WORD_VALID_SC), 0);
}

} // namespace
