// The frame's IC commands against the simulated IC with its write-enable policy strict: CMD codes,
// the EEPROM reset, the production word, and the coefficient import and export with the channel-B
// framing and CFGTM before and after; every failure branch with an injected fault.
#include "CFrameEepromCommands.h"
#include "ConfigSimFixture.h"
#include "EepromDefaultImage.h"

#include "../pageservices/EepromJobRun.h"
#include "../reliability/FaultInjection.h"

#include "winport/ScriptedPrompter.h"
#include "winport/WinDefs.h"

#include <QFile>

#include <functional>
#include <utility>

namespace {

constexpr WORD kCfgtmBase = 0x0123;
constexpr WORD kCfgtmEnabled = 0xB400 | kCfgtmBase;
constexpr DWORD kCfg2 = 0x0600000A;

class FrameEepromTest : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        m_doc.SetDefaults();
        m_doc.m_RegisterImage[CNerixDoc::RI_CFG2] = kCfg2 & 0xFFFF;
        m_doc.m_RegisterImage[CNerixDoc::RI_CFG2 + 1] = kCfg2 >> 16;
        m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM] = kCfgtmBase;
        m_doc.SetModifiedFlag(0);
    }

    QString WriteFile(const QByteArray& text) {
        const QString strPath = m_dir.filePath(QStringLiteral("coeff.cor"));
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return strPath;
    }

    std::vector<int> Commands() const {
        std::vector<int> codes;
        for (const sim::Event& e : m_world->log().ofKind("cmd")) {
            if (e.bytes.size() >= 2 && e.bytes[0] == REG_CMD) {
                codes.push_back(e.bytes[1]);
            }
        }
        return codes;
    }

    size_t EepromWrites() const { return m_world->log().ofKind("eeprom-write").size(); }

    void ArmEepromFault(EFault eFault) {
        m_world->log().clear();
        RearmEepromFault(*m_world, m_adapter, *m_ic, eFault);
    }

    // The write window was closed: framing ended and the write enable taken back.
    void ExpectWindowClosed() {
        ASSERT_FALSE(ChannelBBytes().empty());
        EXPECT_EQ(ChannelBBytes().back(), 0xCF);
        ASSERT_FALSE(CfgtmWrites().empty());
        EXPECT_EQ(CfgtmWrites().back(), kCfgtmBase);
    }

    // The commands run to their ends, as the windows' loop runs them.
    bool Import(const CFrameEepromCommands::SArea& area, const QString& strPath) {
        return RunJobToEnd<bool>(
            [&](CEepromJob& job, auto done) { m_commands.ImportCoefficients(job, area, strPath, done); },
            false);
    }
    DWORD Reset() {
        return RunJobToEnd<DWORD>([&](CEepromJob& job, auto done) { m_commands.ResetEeprom(job, done); },
                                  kNoReport);
    }
    DWORD WriteProductionWord(WORD wWord) {
        return RunJobToEnd<DWORD>(
            [&](CEepromJob& job, auto done) { m_commands.WriteProductionWord(job, wWord, done); }, kNoReport);
    }

    static constexpr DWORD kNoReport = 0xDEAD'BEEF;
    CNerixDoc m_doc;
    CFrameEepromCommands m_commands{m_doc};
};

TEST_F(FrameEepromTest, IcCommandsWriteTheirCodeAndNothingWhileOffline) {
    Connect();
    for (const BYTE byCode : {CMD_RESCNT, CMD_RESCTL, CMD_CLRZ}) {
        CFrameEepromCommands::SendIcCommand(byCode);
    }
    EXPECT_EQ(Commands(), (std::vector<int>{1, 2, 4}));
    g_Modell.m_bOffline = 1;
    m_world->log().clear();
    EXPECT_EQ(CFrameEepromCommands::SendIcCommand(CMD_RESCNT), DWORD{NERIX_ERR_NO_ADAPTER});
    EXPECT_TRUE(Commands().empty());
}

TEST_F(FrameEepromTest, ImportSCWithYesStoresWordsMarkerAndActivation) {
    Connect();
    winport::ScriptedPrompter prompter({winport::IDYES});
    EXPECT_TRUE(Import(CFrameEepromCommands::kAreaSC,
                       WriteFile("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n")));

    const std::array<int, 8> expected = {1, 2, 3, 4, 5, 6, 8, 9};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(EepromWord(static_cast<uint8_t>(0xB0 + i)), expected[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(EepromWord(EEP_WORD_VALID_SC), EEP_VALID_MARKER);
    const DWORD dwActive = kCfg2 & ~(DWORD{1} << 26);
    EXPECT_EQ(EepromWord(8) | EepromWord(9) << 16, dwActive);
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_RESIC}));
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFG2 + 1], dwActive >> 16)
        << "the document follows the IC, so a later configuration write keeps the correction";
    EXPECT_TRUE(m_doc.IsModified());
    // RESIC reloads the registers from the EEPROM mirror, so check the register write itself.
    EXPECT_EQ(m_ic->peek32(REG_CFG2), dwActive);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF, 0xCE, 0xD0, 0xCF}));
    EXPECT_EQ(CfgtmWrites(), (std::vector<int>{kCfgtmEnabled, kCfgtmBase, kCfgtmEnabled, kCfgtmBase}));
    for (const sim::Event& e : m_world->log().ofKind("eeprom-write")) {
        EXPECT_NE(e.text.find("we=1 framing=1"), std::string::npos) << e.text;
    }
    ASSERT_EQ(prompter.questions().size(), 1u);
    EXPECT_EQ(prompter.questions()[0].caption, QStringLiteral("SC correction"));

    // Exporting the set gives the stored words with 0 for the two values the IC has no room for.
    const QString strOut = m_dir.filePath(QStringLiteral("out"));
    EXPECT_TRUE(m_commands.ExportCoefficients(CFrameEepromCommands::kAreaSC, strOut));
    QFile file(strOut + QStringLiteral(".cor"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n0\r\n8\r\n9\r\n0\r\n"));
}

TEST_F(FrameEepromTest, Import360WithNoLeavesCfg2ButResetsTheIc) {
    Connect();
    const uint16_t wCfg2Low = EepromWord(8);
    winport::ScriptedPrompter prompter({winport::IDNO});
    EXPECT_TRUE(Import(CFrameEepromCommands::kArea360, WriteFile("-2\n0\n0\n0\n0\n0\n0\n0\n0\n0\n")));
    EXPECT_EQ(EepromWord(0xA0), 0xFFFE);
    EXPECT_EQ(EepromWord(EEP_WORD_VALID_360), EEP_VALID_MARKER);
    EXPECT_EQ(EepromWord(8), wCfg2Low);
    EXPECT_EQ(Commands(), (std::vector<int>{CMD_RESIC}));
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFG2 + 1], kCfg2 >> 16);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(FrameEepromTest, BadCoefficientFilesAreRefusedAndWriteNothing) {
    Connect();
    for (const QByteArray& text : {QByteArray("1\n2\n3\n"), QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n9\nten\n"),
                                   QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n9\n70000\n")}) {
        winport::ScriptedPrompter prompter;
        EXPECT_FALSE(Import(CFrameEepromCommands::kAreaSC, WriteFile(text)));
        ASSERT_EQ(prompter.questions().size(), 1u);
        EXPECT_EQ(prompter.questions()[0].flags & winport::MB_ICONMASK, winport::MB_ICONERROR);
    }
    winport::ScriptedPrompter prompter;
    EXPECT_FALSE(Import(CFrameEepromCommands::kAreaSC, m_dir.filePath("missing.cor")));
    EXPECT_EQ(EepromWrites(), 0u);
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(FrameEepromTest, FailedCoefficientWriteStopsBeforeMarkerAndReset) {
    Connect();
    m_ic->eeprom().setWord(EEP_WORD_VALID_SC, 0);
    FailChannelAWrite(3);
    winport::ScriptedPrompter prompter({winport::IDYES});
    EXPECT_FALSE(Import(CFrameEepromCommands::kAreaSC, WriteFile("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n")));
    ASSERT_EQ(prompter.questions().size(), 1u) << "the error, never the activation question";
    EXPECT_EQ(prompter.questions()[0].text, QStringLiteral("Error while writing the EEPROM occurred!"));
    EXPECT_NE(EepromWord(EEP_WORD_VALID_SC), EEP_VALID_MARKER);
    EXPECT_TRUE(Commands().empty());
}

// A busy EEPROM drops words without a word of reply. A spell over the first words only has passed
// by the marker, which is then written and read back fine; so the words are read back before the
// marker, and a dropped one keeps the marker and the activation question away and shows the error.
TEST_F(FrameEepromTest, ImportWithWordsTheEepromDroppedFailsBeforeTheMarker) {
    Connect();
    for (const bool bBusy : {false, true}) {
        SCOPED_TRACE(bBusy ? "busy over the first words" : "no fault");
        for (uint8_t byWord = 0xB0; byWord < 0xB8; ++byWord) {
            m_ic->eeprom().setWord(byWord, 0x7777);
        }
        m_ic->eeprom().setWord(EEP_WORD_VALID_SC, 0);
        m_world->log().clear();
        if (bBusy) {
            HoldEepromBusyAtFirstWrite(*m_world, m_adapter, *m_ic);
        }
        winport::ScriptedPrompter prompter({winport::IDNO});
        const bool bOk = Import(CFrameEepromCommands::kAreaSC, WriteFile("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n"));
        ExpectWindowClosed();
        ASSERT_EQ(prompter.questions().size(), 1u);
        if (!bBusy) {
            EXPECT_TRUE(bOk);
            EXPECT_EQ(EepromWord(EEP_WORD_VALID_SC), EEP_VALID_MARKER);
            EXPECT_EQ(prompter.questions()[0].caption, QStringLiteral("SC correction"));
            continue;
        }
        EXPECT_FALSE(bOk);
        EXPECT_EQ(prompter.questions()[0].text, QStringLiteral("Error while writing the EEPROM occurred!"));
        EXPECT_EQ(EepromWord(EEP_WORD_VALID_SC), 0) << "a partly written set never counts as valid";
        EXPECT_TRUE(Commands().empty()) << "the IC is not restarted onto the partly written set";
    }
}

// Answers Yes to every question and records it; the first question runs a step of the test.
class PrompterWithStep final : public winport::Prompter {
public:
    explicit PrompterWithStep(std::function<void()> fnStep) : m_fnStep(std::move(fnStep)) { install(this); }
    ~PrompterWithStep() override { install(nullptr); }
    PrompterWithStep(const PrompterWithStep&) = delete;
    PrompterWithStep& operator=(const PrompterWithStep&) = delete;

    int messageBox(const QString& text, const QString&, unsigned) override {
        m_texts.push_back(text);
        if (m_fnStep) {
            std::exchange(m_fnStep, nullptr)();
        }
        return winport::IDYES;
    }
    const std::vector<QString>& texts() const { return m_texts; }

private:
    std::function<void()> m_fnStep;
    std::vector<QString> m_texts;
};

// The activation's CFG2 words are what RESIC loads: when a slow EEPROM drops them, the error is
// shown and the document keeps its CFG2 rather than claim a correction the IC will not run.
TEST_F(FrameEepromTest, ActivationWordsTheEepromDroppedLeaveTheDocument) {
    Connect();
    PrompterWithStep prompter([this] { m_ic->eeprom().setBusyTimeUs(15'000); });
    EXPECT_FALSE(Import(CFrameEepromCommands::kAreaSC, WriteFile("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n")));
    ASSERT_EQ(prompter.texts().size(), 2u) << "the activation question, then the error";
    EXPECT_EQ(prompter.texts()[1], QStringLiteral("Error while writing the EEPROM occurred!"));
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFG2 + 1], kCfg2 >> 16);
    EXPECT_EQ(EepromWord(EEP_WORD_VALID_SC), EEP_VALID_MARKER) << "the coefficients themselves are in";
    ExpectWindowClosed();
}

TEST_F(FrameEepromTest, CoefficientTextAndExportFailures) {
    std::array<WORD, 8> words = {1, 2, 3, 4, 5, 6, 8, 0xFFFE};
    EXPECT_EQ(CFrameEepromCommands::CoefficientText(words),
              QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n0\r\n8\r\n-2\r\n0\r\n"));
    EXPECT_EQ(CFrameEepromCommands::WithCorExtension("/a/b"), QStringLiteral("/a/b.cor"));
    EXPECT_EQ(CFrameEepromCommands::WithCorExtension("/a/b.txt"), QStringLiteral("/a/b.txt"));

    // Offline: the EEPROM cannot be read, so no stale words are exported.
    winport::ScriptedPrompter prompter;
    EXPECT_FALSE(m_commands.ExportCoefficients(CFrameEepromCommands::kAreaSC, m_dir.filePath("x.cor")));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("x.cor")));
    // A folder that does not exist cannot take the file.
    Connect();
    EXPECT_FALSE(
        m_commands.ExportCoefficients(CFrameEepromCommands::kAreaSC, m_dir.filePath("no/such/x.cor")));
    ASSERT_EQ(prompter.questions().size(), 2u);
    EXPECT_TRUE(prompter.questions()[1].text.contains(QStringLiteral("x.cor")));
}

TEST_F(FrameEepromTest, ResetWritesTheFactoryImageAndKeepsWordFour) {
    Connect();
    m_ic->eeprom().setWord(EEP_WORD_PRODUCTION, 0x4064);
    m_ic->eeprom().setWord(0xB3, 0x1234);
    m_ic->poke32(REG_CFGTM, kCfgtmBase);
    winport::ScriptedPrompter prompter({winport::IDYES});
    int nWaits = 0;
    m_commands.SetWaitHandler([&nWaits](bool bOn) { nWaits += bOn ? 1 : -1; });
    EXPECT_EQ(Reset(), 0u);

    const std::optional<EepromImage> image = LoadEepromImageResource(IDR_EEPROM_DEFAULT_RESET);
    ASSERT_TRUE(image);
    for (int i = 0; i < 256; ++i) {
        const auto byWord = static_cast<uint8_t>(i);
        EXPECT_EQ(EepromWord(byWord), i == EEP_WORD_PRODUCTION ? 0x4064 : (*image)[byWord]) << i;
    }
    EXPECT_EQ(nWaits, 0);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
    const std::vector<int> cfgtm = CfgtmWrites();
    ASSERT_GE(cfgtm.size(), 2u);
    EXPECT_EQ(cfgtm[0], kCfgtmEnabled);
    EXPECT_EQ(cfgtm[1], kCfgtmBase);
    ASSERT_EQ(prompter.questions().size(), 2u);
    EXPECT_EQ(prompter.questions()[0].flags & winport::MB_TYPEMASK, winport::MB_YESNO);
    EXPECT_EQ(prompter.questions()[1].text,
              QStringLiteral("The EEPROM data has been successfully programmed."));
}

TEST_F(FrameEepromTest, ResetAnsweredNoOrWithoutWordFourWritesNothing) {
    Connect();
    {
        winport::ScriptedPrompter prompter({winport::IDNO});
        Reset();
    }
    EXPECT_EQ(EepromWrites(), 0u);
    EXPECT_TRUE(ChannelBBytes().empty());

    // Word 4 cannot be read (every channel-A transfer fails from now on): the serial survives.
    m_ic->eeprom().setWord(EEP_WORD_PRODUCTION, 0x2073);
    sim::TransferFault fault;
    fault.kind = sim::TransferFaultKind::FailStatus;
    fault.times = 0;
    m_world->injectFault(m_adapter, 0, fault);
    winport::ScriptedPrompter prompter({winport::IDYES});
    Reset();
    EXPECT_EQ(EepromWrites(), 0u);
    EXPECT_EQ(EepromWord(EEP_WORD_PRODUCTION), 0x2073);
    ASSERT_EQ(prompter.questions().size(), 2u);
    EXPECT_EQ(prompter.questions()[1].flags & winport::MB_ICONMASK, winport::MB_ICONERROR);
}

// Without its factory image the reset says so, and touches neither the IC nor the board.
TEST_F(FrameEepromTest, ResetWithoutTheFactoryImageSaysSoAndWritesNothing) {
    Connect();
    m_commands.SetFactoryImageLoader([] { return std::optional<EepromImage>(); });
    winport::ScriptedPrompter prompter({winport::IDYES});
    EXPECT_NE(Reset(), 0u);
    EXPECT_EQ(EepromWrites(), 0u);
    EXPECT_TRUE(ChannelBBytes().empty());
    ASSERT_EQ(prompter.questions().size(), 2u);
    EXPECT_EQ(prompter.questions()[1].text,
              winport::StringTable::load(CFrameEepromCommands::IDS_FACTORY_IMAGE_UNREADABLE));
    EXPECT_EQ(prompter.questions()[1].flags & winport::MB_ICONMASK, winport::MB_ICONERROR);
}

TEST_F(FrameEepromTest, ProductionWordPackingAndWrite) {
    EXPECT_EQ(CFrameEepromCommands::ComposeProductionWord(2, 100), 0x4064);
    EXPECT_EQ(CFrameEepromCommands::ComposeProductionWord(2, 1), 0x4001);
    EXPECT_EQ(CFrameEepromCommands::ComposeProductionWord(1, 115), 0x2073);
    EXPECT_EQ(CFrameEepromCommands::ComposeProductionWord(0, 9000), 9000 & 0x1FFF)
        << "never into the type bits";
    EXPECT_FALSE(CFrameEepromCommands::ReadProductionWord()) << "offline";

    Connect();
    m_ic->eeprom().setWord(EEP_WORD_PRODUCTION, 0x2073);
    EXPECT_EQ(CFrameEepromCommands::ReadProductionWord(), std::optional<WORD>(0x2073));
    winport::ScriptedPrompter prompter;
    EXPECT_EQ(WriteProductionWord(0x4064), 0u);
    EXPECT_EQ(EepromWord(EEP_WORD_PRODUCTION), 0x4064);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
    ASSERT_EQ(prompter.questions().size(), 1u);
    EXPECT_EQ(prompter.questions()[0].flags & winport::MB_ICONMASK, winport::MB_ICONINFORMATION);
}

// A slow EEPROM clears word 4 and drops its new value: the read-back shows it, and the user is
// told the write failed rather than that the EEPROM was programmed.
TEST_F(FrameEepromTest, ProductionWordTheEepromDroppedShowsTheError) {
    Connect();
    // A busy spell that outlasts the read-back as well is left out: the read is not carried out
    // either, and the data register still holds the word just sent.
    for (const EFault eFault : {EFault::None, EFault::EepromSlow}) {
        SCOPED_TRACE(Name(eFault));
        m_ic->eeprom().setWord(EEP_WORD_PRODUCTION, 0x2073);
        ArmEepromFault(eFault);
        winport::ScriptedPrompter prompter;
        const DWORD dwStatus = WriteProductionWord(0x4064);
        ExpectWindowClosed();
        ASSERT_EQ(prompter.questions().size(), 1u);
        if (eFault == EFault::None) {
            EXPECT_EQ(dwStatus, 0u);
            EXPECT_EQ(prompter.questions()[0].text,
                      QStringLiteral("The EEPROM data has been successfully programmed."));
            continue;
        }
        EXPECT_EQ(dwStatus, DWORD{NERIX_ERR_EEPROM_MISMATCH});
        EXPECT_EQ(prompter.questions()[0].text, QStringLiteral("Error while writing the EEPROM occurred!"));
    }
}

} // namespace
