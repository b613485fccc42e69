// The smaller EEPROM writers under every injected fault: the frame's serial-number write and
// coefficient import, the expert page's program and the production test's write. Each ends within
// its time-outs, reports a failure as one (the frame's commands with their error message), leaves
// the words it meant to write in the EEPROM whenever it reports success, and never leaves the IC
// write-enabled nor the board's EEPROM framing open while the adapter can reach them.
#include "CExpertOperations.h"
#include "CFrameEepromCommands.h"
#include "CProductionTest.h"
#include "ConfigSimFixture.h"
#include "FaultInjection.h"

#include "../pageservices/EepromJobRun.h"

#include "winport/ScriptedPrompter.h"
#include "winport/WinDefs.h"

#include <QFile>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr WORD kCfgtmBase = 0x0123;
constexpr WORD kProductionWord = 0x4064;
// Failures without a status code of their own (the import's false, an expert program that is not
// Ok()) are mapped to this value, so the test can judge all four writers by dwStatus being 0 or
// not.
constexpr DWORD kFailed = 0xFFFF'FFFF;

enum class EWriter { ProductionWord, CoefficientImport, ExpertProgram, ProductionTest };

const char* Name(EWriter e) {
    switch (e) {
    case EWriter::ProductionWord:
        return "ProductionWord";
    case EWriter::CoefficientImport:
        return "CoefficientImport";
    case EWriter::ExpertProgram:
        return "ExpertProgram";
    case EWriter::ProductionTest:
        return "ProductionTest";
    }
    return "?";
}

using SCase = SFaultCase<EWriter>;

using SOutcome = SEepromOutcome;

// Run() sends the parameter's writer to its helper. Each helper first lists the words the EEPROM
// must hold after a success, then runs the write and returns both in an SOutcome with the status.
// A disagreement that the words cannot show, such as a missing message, goes into
// strNotAsIntended. ExpectClearState() then judges the outcome, so a new writer needs an
// enumerator, a name, a helper and an entry in the instantiation.
class FaultMatrixWritersTest : public ConfigSimFixture, public ::testing::WithParamInterface<SCase> {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        m_doc.SetDefaults();
        auto& image = m_doc.m_RegisterImage;
        // These register values come back as the intended words below: CFG1 as word 0x06 of the
        // expert program, and ABG0, ABG2 and MANUFAC as words 0x3A, 0x36 and 0x1E of the
        // production test. Change them in both places.
        image[CNerixDoc::RI_CFG1] = 0x2917;
        image[CNerixDoc::RI_CFGTM] = kCfgtmBase;
        image[CNerixDoc::RI_ABG0] = 0xA0A0;
        image[CNerixDoc::RI_ABG2] = 0xC0C0;
        image[CNerixDoc::RI_MANUFAC] = 0xD0D0;
        m_doc.SetModifiedFlag(0);
        // The literal words the helpers expect (0x4064, 1 to 9, 0x2917, 0xA0A0, 0xC0C0, 0xD0D0)
        // all differ from 0x5A5A, so a write that was skipped cannot pass because the cell
        // happened to hold its value.
        m_ic->eeprom().fill(0x5A5A);
    }

    // With UnplugAfter this runs twice on one fixture, so a helper has to set up whatever it
    // depends on itself and not count on SetUp() alone.
    SOutcome Run(EWriter eWriter) {
        switch (eWriter) {
        case EWriter::ProductionWord:
            return WriteProductionWord();
        case EWriter::CoefficientImport:
            return ImportCoefficients();
        case EWriter::ExpertProgram:
            return ExpertProgram();
        case EWriter::ProductionTest:
            return ProductionTest();
        }
        return {};
    }

    // The frame's commands show their outcome: the last message must agree with the status.
    static void CheckMessage(const winport::ScriptedPrompter& prompter, SOutcome& outcome) {
        const auto& shown = prompter.questions();
        // The flags also carry the button set, hence the mask before the icon is compared. An
        // empty list counts as no error shown, which is wrong after a failure but right after a
        // success.
        const bool bErrorShown =
            !shown.empty() && (shown.back().flags & winport::MB_ICONMASK) == winport::MB_ICONERROR;
        if (outcome.dwStatus != 0 && !bErrorShown) {
            outcome.strNotAsIntended = "the write failed without an error message";
        }
        if (outcome.dwStatus == 0 && bErrorShown) {
            outcome.strNotAsIntended = "the write succeeded with an error message";
        }
    }

    SOutcome WriteProductionWord() {
        SOutcome outcome;
        outcome.intended = {{EEP_WORD_PRODUCTION, kProductionWord}};
        winport::ScriptedPrompter prompter;
        outcome.dwStatus = RunJobToEnd<DWORD>(
            [this](CEepromJob& job, auto done) {
                CFrameEepromCommands(m_doc).WriteProductionWord(job, kProductionWord, done);
            },
            kFailed);
        CheckMessage(prompter, outcome);
        return outcome;
    }

    // The SC area with its activation: the words, the marker and the CFG2 words 8 and 9.
    SOutcome ImportCoefficients() {
        SOutcome outcome;
        const QString strPath = m_dir.filePath(QStringLiteral("coeff.cor"));
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
        file.close();
        for (const auto& [byWord, wValue] : std::vector<std::pair<uint8_t, WORD>>{
                 {0xB0, 1}, {0xB1, 2}, {0xB2, 3}, {0xB3, 4}, {0xB4, 5}, {0xB5, 6}, {0xB6, 8}, {0xB7, 9}}) {
            outcome.intended.emplace_back(byWord, wValue);
        }
        outcome.intended.emplace_back(EEP_WORD_VALID_SC, EEP_VALID_MARKER);
        // Read before the import, because a successful import changes the document too. Activation
        // clears bit 26 and keeps the rest: 0x04001234 would become 0x00001234, giving 0x1234 for
        // word 8 and 0x0000 for word 9.
        const DWORD dwCfg2 = m_doc.GetRegister32(CNerixDoc::RI_CFG2) & ~(DWORD{1} << 26);
        outcome.intended.emplace_back(8, static_cast<WORD>(dwCfg2 & 0xFFFF));
        outcome.intended.emplace_back(9, static_cast<WORD>(dwCfg2 >> 16));
        // The area valid over its old words: a failed import must not leave it valid over a mix.
        m_ic->eeprom().setWord(EEP_WORD_VALID_SC, EEP_VALID_MARKER);
        // The snapshot has to follow the marker write above and precede the import, or it would
        // not describe the valid area that the import starts from.
        const SAreaBefore before = SAreaBefore::Of(*m_ic, EEP_WORD_VALID_SC, EEP_WORD_COEFF_SC, 8);
        winport::ScriptedPrompter prompter({winport::IDYES});
        const bool bImported = RunJobToEnd<bool>(
            [&](CEepromJob& job, auto done) {
                CFrameEepromCommands(m_doc).ImportCoefficients(job, CFrameEepromCommands::kAreaSC, strPath,
                                                               done);
            },
            false);
        outcome.dwStatus = bImported ? 0 : kFailed;
        CheckMessage(prompter, outcome);
        const std::array<WORD, 8> words = {1, 2, 3, 4, 5, 6, 8, 9};
        ExpectNoValidMix(*m_ic, before, words, "coefficient import");
        // Checked only after a success: the document's CFG2 must then equal the value expected in
        // words 8 and 9.
        if (outcome.dwStatus == 0 && m_doc.GetRegister32(CNerixDoc::RI_CFG2) != dwCfg2) {
            outcome.strNotAsIntended = "the document does not follow the activation";
        }
        return outcome;
    }

    // The page shows "programmed" exactly when Ok() holds.
    SOutcome ExpertProgram() {
        SOutcome outcome;
        // A sample of what is programmed: the three validity markers and one register word, CFG1
        // from SetUp().
        outcome.intended = {{EEP_WORD_VALID_ALL, EEP_VALID_MARKER},
                            {EEP_WORD_VALID_SC, EEP_VALID_MARKER},
                            {EEP_WORD_VALID_360, EEP_VALID_MARKER},
                            {0x06, 0x2917}};
        outcome.dwStatus = CExpertOperations(m_doc).Program().Ok() ? 0 : kFailed;
        return outcome;
    }

    // The page shows "programmed" exactly when the status is 0.
    SOutcome ProductionTest() {
        SOutcome outcome;
        outcome.intended = {{0x3A, 0xA0A0}, {0x36, 0xC0C0}, {0x1E, 0xD0D0}};
        // theApp outlives the test and a second run, so a flag left at 1 by an earlier success
        // would make a failed write look as if it had set it.
        theApp.m_bTestEEPROMWritten = 0;
        outcome.dwStatus = CProductionTest(m_doc).WriteEeprom();
        if ((theApp.m_bTestEEPROMWritten != 0) != (outcome.dwStatus == 0)) {
            outcome.strNotAsIntended = "the written flag does not follow the outcome";
        }
        return outcome;
    }

    // The qualified call is needed because this member hides the free function of the same name.
    void ExpectClearState(const SOutcome& outcome, const char* what) {
        ::ExpectClearState(*m_world, m_adapter, *m_ic, outcome, what);
    }

    CNerixDoc m_doc;
};

// The fault is armed after Connect(), so that it meets the writer and not the connecting. The time
// is taken before the EEPROM is examined, so the bound covers the writer alone.
TEST_P(FaultMatrixWritersTest, EndsInAClearState) {
    const SCase c = GetParam();
    Connect();
    ArmFault(*m_world, m_adapter, *m_ic, c.eFault, c.uAtWrite);
    const uint64_t tStart = platform::Clock::nowUs();
    const SOutcome outcome = Run(c.eActivity);
    EXPECT_LT(platform::Clock::nowUs() - tStart, kActivityBoundUs) << "the write outlasts its time-outs";
    ExpectClearState(outcome, "first run");
    if (c.eFault == EFault::None || c.eFault == EFault::LateReply) {
        EXPECT_EQ(outcome.dwStatus, 0u) << "nothing (or only slowness) struck, so it must succeed";
    }
    // The first run must have succeeded, or the second would prove nothing about the missing
    // adapter. The second is judged by its status alone, since the adapter is no longer there.
    if (c.eFault == EFault::UnplugAfter) {
        ASSERT_EQ(outcome.dwStatus, 0u);
        m_world->unplug(m_adapter);
        EXPECT_NE(Run(c.eActivity).dwStatus, 0u) << "a write without an adapter reports success";
    }
}

// The predicate accepts each pair, so no fault is left out for any writer.
INSTANTIATE_TEST_SUITE_P(
    Pairs, FaultMatrixWritersTest,
    ::testing::ValuesIn(FaultCases<EWriter>({EWriter::ProductionWord, EWriter::CoefficientImport,
                                             EWriter::ExpertProgram, EWriter::ProductionTest},
                                            {1u, 2u, 3u, 4u, 20u}, [](EFault, EWriter) { return true; })),
    FaultCaseName<EWriter>);

} // namespace
