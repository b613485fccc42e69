// The EEPROM write session against the strict simulated IC: the framing and the write enable
// around the words, the read-back, and the way out on every path.
#include "CEepromWriteSession.h"
#include "ConfigSimFixture.h"

#include <algorithm>
#include <array>
#include <functional>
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

    // Every EEPROM operation the IC was asked for, carried out or not, as "<name> <address>".
    std::vector<std::string> Operations() const {
        std::vector<std::string> operations;
        for (const sim::Event& e : m_world->log().ofKind("eeprom")) {
            operations.push_back(e.text.substr(0, e.text.find(' ', e.text.find(' ') + 1)));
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

TEST_F(EepromWriteSessionTest, ARestoreThatFailedOnceIsWrittenAgain) {
    Connect();
    CEepromWriteSession session(kBase);
    FailChannelAWrite(1);
    EXPECT_EQ(session.Close(), 0u);
    EXPECT_EQ(m_ic->peek32(REG_CFGTM) & 0xFC00u, 0u) << "the IC is left write-enabled";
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

// Words under word 0 written apart from it: a valid word 0 is cleared before them and set again
// after them; one that was not valid is left alone, and stays so.
TEST_F(EepromWriteSessionTest, WordsUnderAValidMarkerAreWrittenWithTheMarkerClearedAround) {
    const std::array<WORD, 1> abg1 = {0x1111};
    const std::array<WORD, 2> manufac = {0x2222, 0x3333};
    const std::array<CEepromWriteSession::SRun, 2> runs = {{{0x38, abg1}, {0x1E, manufac}}};
    const std::vector<std::string> words = {"prepare 0x38", "program 0x38", "prepare 0x1E",
                                            "program 0x1E", "prepare 0x1F", "program 0x1F"};
    Connect();
    for (const WORD wBefore : {WORD{EEP_VALID_MARKER}, WORD{0}}) {
        m_ic->eeprom().setWord(EEP_WORD_VALID_ALL, wBefore);
        m_world->log().clear();
        {
            CEepromWriteSession session(kBase);
            EXPECT_EQ(session.WriteKeepingValidity(runs), 0u);
        }
        std::vector<std::string> expected = words;
        if (wBefore == EEP_VALID_MARKER) {
            expected.insert(expected.begin(), "prepare 0x00");
            expected.insert(expected.end(), {"prepare 0x00", "program 0x00"});
        }
        EXPECT_EQ(Programmed(), expected) << "word 0 before: " << wBefore;
        EXPECT_EQ(EepromWord(EEP_WORD_VALID_ALL), wBefore);
        EXPECT_EQ(EepromWord(0x1F), 0x3333);
    }
}

// Which validity words of a run go in ahead of the rest: those of areas the run also writes; of
// them, those that take the marker wait for the end and go in ahead as 0. The rest go in where
// they stand.
TEST(EepromWriteSessionStage, PostponesOnlyMarkersOverAreasTheRunWrites) {
    constexpr WORD M = EEP_VALID_MARKER;
    struct SCase {
        const char* pszWhat;
        BYTE byFirst;
        std::vector<WORD> words;
        std::vector<bool> skip;
        std::vector<BYTE> markers;
        std::vector<BYTE> ahead;
    };
    std::vector<WORD> image(EEP_WORDS, 0x1111);
    image[0] = image[1] = image[2] = M;
    std::vector<bool> skipSc(EEP_WORDS, false);
    std::fill(skipSc.begin() + EEP_WORD_COEFF_SC, skipSc.begin() + EEP_WORD_COEFF_SC + 16, true);
    std::vector<bool> skipMarker(EEP_WORDS, false);
    skipMarker[0] = true;
    const std::vector<SCase> cases = {
        {"whole image", 0, image, {}, {0, 1, 2}, {0, 1, 2}},
        {"markers alone", 0, {M, M, M}, {}, {}, {}},
        {"configuration only", 0, {M, M, M, 0x2222}, {}, {0}, {0}},
        {"an invalid word goes in ahead of its area", 0, {0, M, 0x1234, 0x2222}, {}, {}, {0}},
        {"SC area skipped", 0, image, skipSc, {0, 2}, {0, 2}},
        {"marker skipped", 0, image, skipMarker, {1, 2}, {1, 2}},
        {"no validity word", 0xA0, {M, M}, {}, {}, {}},
    };
    for (const SCase& c : cases) {
        const CEepromWriteSession::SStagedRun run = CEepromWriteSession::Stage(c.byFirst, c.words, c.skip);
        EXPECT_EQ(run.markers, c.markers) << c.pszWhat;
        EXPECT_EQ(run.ahead, c.ahead) << c.pszWhat;
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            const bool bPostponed =
                std::find(c.markers.begin(), c.markers.end(), c.byFirst + i) != c.markers.end();
            EXPECT_EQ(run.words[i], bPostponed ? WORD{0} : c.words[i]) << c.pszWhat << " word " << i;
        }
    }
}

TEST_F(EepromWriteSessionTest, ARunSetsItsMarkersLastAndNoCutLeavesAMixValid) {
    Connect();
    const std::array<WORD, 5> words = {EEP_VALID_MARKER, EEP_VALID_MARKER, 0x0000, 0x1111, 0x2222};
    const uint64_t uStart = m_world->writeCount(m_adapter, 0);
    {
        CEepromWriteSession session(kBase);
        EXPECT_EQ(session.WriteRun(0, words), 0u);
    }
    const auto uWrites = static_cast<uint32_t>(m_world->writeCount(m_adapter, 0) - uStart);
    const std::size_t uOperations = Operations().size();
    // Word 0 is cleared and read back before any word it guards; word 1 guards no word of the run,
    // so its marker stays in place.
    const std::vector<std::string> ahead = {"prepare 0x00", "read 0x00"};
    const std::vector<std::string> operations = Operations();
    ASSERT_GE(operations.size(), ahead.size());
    EXPECT_EQ(std::vector<std::string>(operations.begin(), operations.begin() + 2), ahead);
    EXPECT_EQ(Programmed(),
              (std::vector<std::string>{"prepare 0x00", "prepare 0x00", "prepare 0x01", "program 0x01",
                                        "prepare 0x02", "prepare 0x03", "program 0x03", "prepare 0x04",
                                        "program 0x04", "prepare 0x00", "program 0x00"}));
    EXPECT_EQ(EepromWord(0), EEP_VALID_MARKER);

    // Words 3 and 4 stand for the area word 0 guards: valid only wholly old or wholly new, whether
    // a write is cut or a busy EEPROM refuses every operation up to one (EEPDAT holding the 0 that
    // a dropped read-back of the cleared word 0 would return).
    const auto run = [&](const std::function<void()>& strike, const std::string& what) {
        m_ic->eeprom().fill(0x5A5A);
        m_ic->eeprom().setWord(0, EEP_VALID_MARKER);
        strike();
        DWORD dwStatus = 0;
        {
            CEepromWriteSession session(kBase);
            dwStatus = session.WriteRun(0, words);
        }
        const std::array<WORD, 2> area = {EepromWord(3), EepromWord(4)};
        const bool bOld = area == std::array<WORD, 2>{0x5A5A, 0x5A5A};
        const bool bNew = area == std::array<WORD, 2>{0x1111, 0x2222};
        if (EepromWord(0) == EEP_VALID_MARKER) {
            EXPECT_TRUE(bOld || bNew) << what << " leaves a mix valid";
        }
        if (!bNew || EepromWord(0) != EEP_VALID_MARKER) {
            EXPECT_NE(dwStatus, 0u) << what << " is not reported";
        }
    };
    for (uint32_t uAtWrite = 1; uAtWrite <= uWrites; ++uAtWrite) {
        run([&] { FailChannelAWrite(uAtWrite); }, "cut at " + std::to_string(uAtWrite));
    }
    for (uint32_t uBusyFor = 1; uBusyFor <= uOperations; ++uBusyFor) {
        run(
            [&] {
                m_ic->poke32(REG_EEPROM, 0);
                m_ic->eeprom().holdBusyForOperations(uBusyFor);
            },
            "busy for " + std::to_string(uBusyFor));
    }
}

} // namespace
