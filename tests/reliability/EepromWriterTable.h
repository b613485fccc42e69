/*
 * Runs any one of the listed EEPROM writers against the simulated IC and judges what it leaves
 * behind. Run loads the page, fills in the words the writer is meant to write, calls arm to set up
 * a fault, and then drives the writer through its own class, button or job. The result comes back
 * as an SWriterOutcome, with the different ways of reporting failure brought down to one status
 * and one flag. ExpectClearState and ExpectNoTornArea then compare that outcome with the EEPROM
 * and the document; the second also needs a snapshot from before the write. Both rely on the known
 * contents that SetUp puts in place.
 */
#pragma once

// Every writer of EEPROM words, run as its window runs it, against an IC that takes EEPROM writes
// only inside the board's framing with the CFGTM write enable (strict) or always (lenient). What
// each run leaves: the words it meant to write (on success), no validity word valid over a mixed
// set, the IC's and the document's CFGTM without the write enable, the framing closed, and the
// failure shown to the user whenever one happened.
#include "../calibration/FakeHost.h"
#include "../controls/GuiTestMain.h"
#include "CCalibrationRun.h"
#include "CConfigPageEEPROMDlg.h"
#include "CConfigProgrammer.h"
#include "CExpertOperations.h"
#include "CFrameEepromCommands.h"
#include "CProductionTest.h"
#include "CZyTable.h"
#include "ConfigSimFixture.h"
#include "EepromDefaultImage.h"
#include "FaultInjection.h"

#include "../pageservices/EepromJobRun.h"

#include "winport/ScriptedFileChooser.h"
#include "winport/ScriptedPrompter.h"
#include "winport/WinDefs.h"

#include <QFile>
#include <QMenu>
#include <QPushButton>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A new writer also needs a name in Name, a place in kEveryWriter and a case in Run, or in RunPage
// and IsPageWriter if the page starts it. Run hands values it does not know to RunPage, which does
// nothing for those it does not know either.
enum class EWriter {
    ConfigProgram,
    PageImage,
    PageGroup,
    PageValidate,
    PageScInvalidate,
    PageCfg2Mirror,
    PageZyTable,
    CalibrationStore,
    ExpertProgram,
    ProductionTest,
    ProductionWord,
    FactoryReset,
    CoefficientImport,
    CoefficientImportActivating,
};

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// missing name. The text after it serves only values outside the enumeration.
inline const char* Name(EWriter e) {
    switch (e) {
    case EWriter::ConfigProgram:
        return "ConfigProgram";
    case EWriter::PageImage:
        return "PageImage";
    case EWriter::PageGroup:
        return "PageGroup";
    case EWriter::PageValidate:
        return "PageValidate";
    case EWriter::PageScInvalidate:
        return "PageScInvalidate";
    case EWriter::PageCfg2Mirror:
        return "PageCfg2Mirror";
    case EWriter::PageZyTable:
        return "PageZyTable";
    case EWriter::CalibrationStore:
        return "CalibrationStore";
    case EWriter::ExpertProgram:
        return "ExpertProgram";
    case EWriter::ProductionTest:
        return "ProductionTest";
    case EWriter::ProductionWord:
        return "ProductionWord";
    case EWriter::FactoryReset:
        return "FactoryReset";
    case EWriter::CoefficientImport:
        return "CoefficientImport";
    case EWriter::CoefficientImportActivating:
        return "CoefficientImportActivating";
    }
    return "?";
}

// Kept by hand in step with EWriter: a writer left out here is skipped by whatever loops over the
// list, without any failure.
inline constexpr std::initializer_list<EWriter> kEveryWriter = {
    EWriter::ConfigProgram,     EWriter::PageImage,
    EWriter::PageGroup,         EWriter::PageValidate,
    EWriter::PageScInvalidate,  EWriter::PageCfg2Mirror,
    EWriter::PageZyTable,       EWriter::CalibrationStore,
    EWriter::ExpertProgram,     EWriter::ProductionTest,
    EWriter::ProductionWord,    EWriter::FactoryReset,
    EWriter::CoefficientImport, EWriter::CoefficientImportActivating};

// What the IC loads at power-up while a validity word holds the marker: the configuration's
// mirror words for word 0, the eight coefficients of each correction for words 1 and 2.
struct SLoadedArea {
    BYTE byValidWord;
    // First and last word of each stretch, both included: {0x34, 0x3B} is eight words.
    std::vector<std::pair<BYTE, BYTE>> ranges;
};

// A validity word is not part of its own ranges, so setting or clearing a marker alone never makes
// an area count as mixed.
inline const std::array<SLoadedArea, 3> kLoadedAreas = {{
    {EEP_WORD_VALID_ALL, {{0x06, 0x1F}, {0x34, 0x3B}}},
    {EEP_WORD_VALID_SC, {{EEP_WORD_COEFF_SC, EEP_WORD_COEFF_SC + 7}}},
    {EEP_WORD_VALID_360, {{EEP_WORD_COEFF_360, EEP_WORD_COEFF_360 + 7}}},
}};

// A coefficient area a writer rewrites: its words before and after, and its validity word.
struct SAreaWrite {
    BYTE byValidWord = 0;
    BYTE byFirst = 0;
    // Only the new words are kept. ExpectClearState takes the old ones to be kFill, which holds
    // because SetUp fills the EEPROM with it.
    std::vector<WORD> words;
};

struct SWriterOutcome {
    SEepromOutcome eeprom;
    // The user was told of a failure (a message, or the calibration's error text).
    bool bFailureShown = false;
    // Set only by the writers that replace the SC coefficients: the page's group write, the
    // calibration store and both imports. For the others it stays empty and the area check in
    // ExpectClearState is skipped.
    std::optional<SAreaWrite> area;
};

class EepromWriterBench : public ConfigSimFixture {
protected:
    // Bits 10 to 15 are 0, so any of them found set after a run is left over from the write
    // enable.
    static constexpr WORD kCfgtmBase = 0x0123;
    // Differs from the words the writers put in, such as 0x2000 plus the address or the small
    // coefficients, so an old word can be told from a new one.
    static constexpr WORD kFill = 0x5A5A;
    static constexpr WORD kProductionWord = 0x4064;
    static constexpr WORD kZyBase = 2560;

    void SetUp() override {
        ConfigSimFixture::SetUp();
        m_doc.SetDefaults();
        auto& image = m_doc.m_RegisterImage;
        image[CNerixDoc::RI_CFG1] = 0x2917;
        image[CNerixDoc::RI_CFGTM] = kCfgtmBase;
        image[CNerixDoc::RI_ABG0] = 0xA0A0;
        image[CNerixDoc::RI_ABG2] = 0xC0C0;
        image[CNerixDoc::RI_MANUFAC] = 0xD0D0;
        // Each word carries its own address, for example 0x2010 at 0x10, so a word written to the
        // wrong place shows up. The markers must follow this loop, which would overwrite them.
        for (std::size_t i = 0; i < m_doc.m_EEPROMImage.size(); ++i) {
            m_doc.m_EEPROMImage[i] = static_cast<WORD>(0x2000 + i);
        }
        // An image as a programmed IC holds it: every area valid.
        for (BYTE byWord = EEP_WORD_VALID_ALL; byWord <= EEP_WORD_VALID_360; ++byWord) {
            m_doc.m_EEPROMImage[byWord] = EEP_VALID_MARKER;
        }
        m_doc.SetModifiedFlag(0);
        theApp.m_iIRateBase = kZyBase;
        // Every area valid over the words it holds: a writer must not leave one valid over a mix.
        m_ic->eeprom().fill(kFill);
        // Has to come after the fill, which covers the validity words as well.
        for (BYTE byWord = EEP_WORD_VALID_ALL; byWord <= EEP_WORD_VALID_360; ++byWord) {
            m_ic->eeprom().setWord(byWord, EEP_VALID_MARKER);
        }
    }

    void TearDown() override {
        // RunPage leaves early when one of its assertions fails and then skips its own
        // FinishWorker. The worker must be done before the base class takes the simulation down.
        m_page.FinishWorker();
        ConfigSimFixture::TearDown();
    }

    // Runs the writer as its window does; arm() strikes just before the writer's first IC access.
    SWriterOutcome Run(EWriter eWriter, const std::function<void()>& arm) {
        // Done for every writer and ahead of arm, so whatever the page does while loading cannot
        // use up the fault meant for the write.
        m_page.UpdateFromDocument(&m_doc);
        SWriterOutcome outcome;
        switch (eWriter) {
        case EWriter::ConfigProgram:
            // The intended words are copied before the writer runs, so nothing the writer changes
            // in the document can shift what is expected of it.
            ProgramOutcome(outcome);
            arm();
            outcome.eeprom.dwStatus = CConfigProgrammer(m_doc).Program();
            outcome.bFailureShown = outcome.eeprom.dwStatus != 0; // the sensor page shows 236 on it
            break;
        case EWriter::ExpertProgram:
            ProgramOutcome(outcome);
            arm();
            outcome.eeprom.dwStatus = CExpertOperations(m_doc).Program().Ok() ? 0 : kFailed;
            outcome.bFailureShown = outcome.eeprom.dwStatus != 0; // the expert page shows 236 on it
            break;
        case EWriter::ProductionTest:
            ProductionTestOutcome(outcome);
            arm();
            outcome.eeprom.dwStatus = CProductionTest(m_doc).WriteEeprom();
            outcome.bFailureShown = outcome.eeprom.dwStatus != 0; // the test page colours it failed
            break;
        case EWriter::CalibrationStore:
            RunCalibrationStore(outcome, arm);
            break;
        case EWriter::ProductionWord:
        case EWriter::FactoryReset:
        case EWriter::CoefficientImport:
        case EWriter::CoefficientImportActivating:
            RunFrameCommand(eWriter, outcome, arm);
            break;
        default:
            RunPage(eWriter, outcome, arm);
            break;
        }
        // The page's buttons return no status, so an error message is the only sign of failure.
        // For these writers a loss that nobody was told of is therefore caught by comparing words,
        // as ExpectNoTornArea does, and not by the status.
        if (IsPageWriter(eWriter) && outcome.bFailureShown) {
            outcome.eeprom.dwStatus = kFailed;
        }
        return outcome;
    }

    // Must name the same writers as the cases in RunPage; one left out would keep its status even
    // when the page showed an error.
    static bool IsPageWriter(EWriter e) {
        return e == EWriter::PageImage || e == EWriter::PageGroup || e == EWriter::PageValidate ||
               e == EWriter::PageScInvalidate || e == EWriter::PageCfg2Mirror || e == EWriter::PageZyTable;
    }

    // What every run leaves, whatever struck it.
    void ExpectClearState(const SWriterOutcome& outcome, const char* what) {
        ::ExpectClearState(*m_world, m_adapter, *m_ic, outcome.eeprom, what);
        // The mask keeps bits 10 to 15: an enabled 0xB523 would give 0xB400, while the base 0x0123
        // gives 0.
        EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM] & 0xFC00u, 0u)
            << what << ": the document keeps the write enable";
        if (outcome.eeprom.dwStatus != 0) {
            EXPECT_TRUE(outcome.bFailureShown) << what << ": a failure is not shown";
        }
        if (outcome.area) {
            const SAreaBefore before{outcome.area->byValidWord, outcome.area->byFirst,
                                     std::vector<WORD>(outcome.area->words.size(), kFill)};
            ::ExpectNoValidMix(*m_ic, before, outcome.area->words, what);
        }
    }

    using Snapshot = std::array<WORD, EEP_WORDS>;

    // Asks the simulated EEPROM itself and sends nothing through the adapter, so taking a snapshot
    // neither triggers nor uses up an armed fault.
    Snapshot TakeSnapshot() {
        Snapshot words{};
        for (std::size_t i = 0; i < words.size(); ++i) {
            words[i] = m_ic->eeprom().word(static_cast<uint8_t>(i));
        }
        return words;
    }

    // Each validity word holds the marker only over an area the IC loads wholly as it was before
    // or wholly as the writer meant to leave it; and whenever the writer's words are not all in
    // place, the user was told.
    void ExpectNoTornArea(const Snapshot& before, const SWriterOutcome& outcome, const std::string& what) {
        // The expected end state is the old contents with the intended words laid over them. Words
        // the writer has no business with must therefore keep their old value to count as in
        // place.
        Snapshot after = before;
        for (const auto& [byWord, wValue] : outcome.eeprom.intended) {
            after[byWord] = wValue;
        }
        const Snapshot now = TakeSnapshot();
        for (const SLoadedArea& area : kLoadedAreas) {
            // Without the marker the IC does not load the area, so a half-written one is allowed
            // here.
            if (now[area.byValidWord] != EEP_VALID_MARKER) {
                continue;
            }
            // Both flags may survive when the writer does not touch the area. If the first
            // coefficient is already 11 and the second still 0x5A5A, the first clears bOld, the
            // second clears bNew, and the check fails.
            bool bOld = true;
            bool bNew = true;
            for (const auto& [byFirst, byLast] : area.ranges) {
                for (int i = byFirst; i <= byLast; ++i) {
                    const auto u = static_cast<std::size_t>(i);
                    bOld = bOld && now[u] == before[u];
                    bNew = bNew && now[u] == after[u];
                }
            }
            EXPECT_TRUE(bOld || bNew) << what << ": validity word " << int{area.byValidWord}
                                      << " holds the marker over a mixed area";
        }
        // Compares the whole EEPROM, so a missing word outside the loaded areas or a stray write
        // also requires that the user was told.
        if (now != after) {
            EXPECT_TRUE(outcome.bFailureShown)
                << what << ": the words are not all written, and nobody was told";
        }
    }

    // Declared before the page and so destroyed after it, because Run gives the page a pointer to
    // this document.
    CNerixDoc m_doc;
    CConfigPageEEPROMDlg m_page;
    winport::ScriptedPrompter m_prompter;

private:
    // Stands in where a writer reports only a bool, a state or a message. The checks in this class
    // only ask whether the status is 0.
    static constexpr DWORD kFailed = 0xFFFF'FFFF;
    using Page = CConfigPageEEPROMDlg;

    // The markers and every configuration word, from the document's register image.
    void ProgramOutcome(SWriterOutcome& outcome) const {
        // Pairs of EEPROM word and index into the register image: {0x08, 2} means word 0x08 takes
        // m_RegisterImage[2]. The two do not run in parallel, as 0x17 takes index 18 but 0x18
        // takes index 12, so the pairs cannot be replaced by an offset.
        static constexpr std::array<std::pair<uint8_t, int>, 20> kWords = {
            {{0x06, 0},  {0x07, 1},  {0x08, 2},  {0x09, 3},  {0x0A, 8},  {0x0B, 9},  {0x0C, 10},
             {0x0D, 11}, {0x12, 14}, {0x13, 15}, {0x14, 16}, {0x18, 12}, {0x19, 13}, {0x17, 18},
             {0x1A, 19}, {0x1B, 20}, {0x1C, 21}, {0x1D, 22}, {0x34, 30}, {0x35, 31}}};
        outcome.eeprom.intended = {{EEP_WORD_VALID_ALL, EEP_VALID_MARKER},
                                   {EEP_WORD_VALID_SC, EEP_VALID_MARKER},
                                   {EEP_WORD_VALID_360, EEP_VALID_MARKER}};
        for (const auto& [byWord, iImageWord] : kWords) {
            outcome.eeprom.intended.emplace_back(byWord,
                                                 m_doc.m_RegisterImage[static_cast<std::size_t>(iImageWord)]);
        }
    }

    // The nine EEPROM words of the adjust and maker registers, each given a value of its own.
    void ProductionTestOutcome(SWriterOutcome& outcome) {
        static constexpr std::array<std::pair<uint8_t, std::size_t>, 9> kWords = {
            {{0x3A, CNerixDoc::RI_ABG0},
             {0x3B, CNerixDoc::RI_ABG0 + 1},
             {0x38, CNerixDoc::RI_ABG1},
             {0x36, CNerixDoc::RI_ABG2},
             {0x37, CNerixDoc::RI_ABG2 + 1},
             {0x34, CNerixDoc::RI_ABG3},
             {0x35, CNerixDoc::RI_ABG3 + 1},
             {0x1E, CNerixDoc::RI_MANUFAC},
             {0x1F, CNerixDoc::RI_MANUFAC + 1}}};
        // Changes the document as well as the outcome, so it must run before WriteEeprom. Word
        // 0x3A gets 0xE03A, which makes two swapped words visible. All nine addresses lie in the
        // ranges guarded by word 0, so a partial write under a valid marker counts as torn.
        for (const auto& [byWord, uImageWord] : kWords) {
            m_doc.m_RegisterImage[uImageWord] = static_cast<WORD>(0xE000 | byWord);
            outcome.eeprom.intended.emplace_back(byWord, m_doc.m_RegisterImage[uImageWord]);
        }
    }

    // Looks at the last prompt only, so a confirmation asked before the write is not taken for a
    // failure. The mask drops the button flags and leaves the icon to compare.
    bool ErrorShown() const {
        const auto& shown = m_prompter.questions();
        return !shown.empty() && (shown.back().flags & winport::MB_ICONMASK) == winport::MB_ICONERROR;
    }

    // Appends to what is already there. The address is cut to eight bits, so the run must end at
    // 0xFF or below.
    static void Intend(SWriterOutcome& outcome, BYTE byFirst, std::span<const WORD> words) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            outcome.eeprom.intended.emplace_back(static_cast<uint8_t>(byFirst + i), words[i]);
        }
    }

    // Qt ignores click() on a disabled button, which would look like a writer that did nothing, so
    // that case is made a test failure. The assertion leaves only this function; the caller
    // carries on.
    void Click(int nId) {
        QPushButton* pButton = m_page.Button(nId);
        ASSERT_TRUE(pButton != nullptr && pButton->isEnabled()) << nId;
        pButton->click();
    }

    void RunPage(EWriter eWriter, SWriterOutcome& outcome, const std::function<void()>& arm) {
        switch (eWriter) {
        case EWriter::PageImage:
            Intend(outcome, 0, m_doc.m_EEPROMImage);
            arm();
            Click(Page::IDC_WRITE);
            break;
        case EWriter::PageGroup: {
            const QString strPath = m_dir.filePath(QStringLiteral("group.cor"));
            QFile file(strPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Ten lines give eight words: the seventh and tenth, both 0 here, are not stored.
            // Negative values go in as two's complement, so -12 becomes 0xFFF4.
            file.write("11\r\n-12\r\n13\r\n-14\r\n15\r\n-16\r\n0\r\n17\r\n-18\r\n0\r\n");
            file.close();
            // Supplies the path when the import asks for a file, so it has to exist before the
            // click and outlive it.
            winport::ScriptedFileChooser chooser({strPath});
            Click(Page::IDC_SC_IMPORT);
            const std::vector<WORD> words = {11, 0xFFF4, 13, 0xFFF2, 15, 0xFFF0, 17, 0xFFEE};
            Intend(outcome, EEP_WORD_COEFF_SC, words);
            outcome.eeprom.intended.emplace_back(EEP_WORD_VALID_SC, EEP_VALID_MARKER);
            outcome.area = SAreaWrite{EEP_WORD_VALID_SC, EEP_WORD_COEFF_SC, words};
            arm();
            // The write is started from the button's menu, so its first action is triggered in
            // place of a click on the button.
            QMenu* pMenu = m_page.Button(Page::IDC_SC_WRITE)->menu();
            ASSERT_NE(pMenu, nullptr);
            pMenu->actions().at(0)->trigger();
            break;
        }
        case EWriter::PageValidate:
            for (BYTE byWord = EEP_WORD_VALID_ALL; byWord <= EEP_WORD_VALID_360; ++byWord) {
                // SetUp left the markers in place, and with them the run would look successful
                // even if nothing was written. They are cleared directly in the simulation, before
                // arm.
                m_ic->eeprom().setWord(byWord, 0);
                outcome.eeprom.intended.emplace_back(byWord, EEP_VALID_MARKER);
            }
            arm();
            Click(Page::IDC_VALIDATE);
            break;
        case EWriter::PageScInvalidate:
            outcome.eeprom.intended = {{EEP_WORD_VALID_SC, 0}};
            arm();
            Click(Page::IDC_SC_INVALIDATE);
            break;
        case EWriter::PageCfg2Mirror: {
            // The button toggles bit 26, so the expected value is worked out before the click. The
            // bit falls in the upper half, as bit 10 of word 9: that word changes by 0x0400, while
            // word 8 equals the document's lower half.
            const DWORD dwCfg2 = m_doc.GetRegister32(CNerixDoc::RI_CFG2) ^ (DWORD{1} << 26);
            outcome.eeprom.intended = {{8, static_cast<WORD>(dwCfg2 & 0xFFFF)},
                                       {9, static_cast<WORD>(dwCfg2 >> 16)}};
            arm();
            Click(Page::IDC_ACTIVATE_SC);
            break;
        }
        case EWriter::PageZyTable: {
            // The table has to be determined before it can be written; doing so ahead of arm
            // leaves the fault to the write alone.
            Click(Page::IDC_ZY_DETERMINE);
            // The expected words come from CZyTable itself, so this run shows that the table
            // arrives whole, not that its values are right.
            Intend(outcome, CZyTable::kFirstWord, CZyTable::Compute(kZyBase));
            arm();
            Click(Page::IDC_ZY_WRITE);
            break;
        }
        default:
            break;
        }
        // The click only starts the work. Its error message can be relied on to be there only once
        // the worker has finished, so ErrorShown must come after this.
        m_page.FinishWorker();
        outcome.bFailureShown = ErrorShown();
    }

    void RunCalibrationStore(SWriterOutcome& outcome, const std::function<void()>& arm) {
        FakeHost host;
        CCalibrationRun run(host);
        run.m_wCfgtmBase = m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM];
        run.m_adCoeff = {12, -7, 300, -400, 5, 6, 0, 8, -9, 0};
        // Puts the run straight into the store step, so no calibration has to be measured first.
        run.m_iCalState = CAL_STATE_STORE;
        const std::array<WORD, 8> words = run.CoefficientWords();
        Intend(outcome, EEP_WORD_COEFF_SC, words);
        outcome.eeprom.intended.emplace_back(EEP_WORD_VALID_SC, EEP_VALID_MARKER);
        outcome.area = SAreaWrite{EEP_WORD_VALID_SC, EEP_WORD_COEFF_SC, {words.begin(), words.end()}};
        arm();
        run.WriteCoefficientsToEEPROM();
        // Success is recognised by the step that follows the store; any other state counts as a
        // failure. It then counts as shown only with the error state and exactly the text for a
        // failed EEPROM write.
        outcome.eeprom.dwStatus = run.m_iCalState == CAL_STATE_EXPORT ? 0 : kFailed;
        outcome.bFailureShown = run.m_iCalState == CAL_STATE_ERROR &&
                                run.m_strCalError == winport::StringTable::load(CAL_ERR_EEPROM_WRITE);
    }

    void RunFrameCommand(EWriter eWriter, SWriterOutcome& outcome, const std::function<void()>& arm) {
        CFrameEepromCommands commands(m_doc);
        if (eWriter == EWriter::ProductionWord) {
            outcome.eeprom.intended = {{EEP_WORD_PRODUCTION, kProductionWord}};
            arm();
            outcome.eeprom.dwStatus = RunJobToEnd<DWORD>(
                [&](CEepromJob& job, auto done) { commands.WriteProductionWord(job, kProductionWord, done); },
                kFailed);
        } else if (eWriter == EWriter::FactoryReset) {
            // A reset must keep the production word. SetUp left kFill there, so the expected image
            // takes that value in place of the one from the resource.
            std::optional<EepromImage> image = LoadEepromImageResource(IDR_EEPROM_DEFAULT_RESET);
            ASSERT_TRUE(image.has_value());
            (*image)[EEP_WORD_PRODUCTION] = kFill;
            Intend(outcome, 0, *image);
            // The answer is queued before the command starts, so that its confirmation question
            // finds a yes waiting.
            m_prompter.addAnswer(winport::IDYES);
            arm();
            outcome.eeprom.dwStatus = RunJobToEnd<DWORD>(
                [&](CEepromJob& job, auto done) { commands.ResetEeprom(job, done); }, kFailed);
        } else {
            const QString strPath = m_dir.filePath(QStringLiteral("coeff.cor"));
            QFile file(strPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
            file.close();
            // As in the page's group file, the seventh and tenth values are left out, so 7 and 10
            // are missing here.
            const std::vector<WORD> words = {1, 2, 3, 4, 5, 6, 8, 9};
            Intend(outcome, EEP_WORD_COEFF_SC, words);
            outcome.eeprom.intended.emplace_back(EEP_WORD_VALID_SC, EEP_VALID_MARKER);
            outcome.area = SAreaWrite{EEP_WORD_VALID_SC, EEP_WORD_COEFF_SC, words};
            // Switching the correction on rewrites CFG2's mirror words too.
            const bool bActivate = eWriter == EWriter::CoefficientImportActivating;
            if (bActivate) {
                // Switching on means clearing bit 26, whatever it was before, whereas the page's
                // button toggles it. Both halves are expected in the EEPROM even if the bit was
                // already clear, since the words there still hold kFill.
                const DWORD dwCfg2 = m_doc.GetRegister32(CNerixDoc::RI_CFG2) & ~(DWORD{1} << 26);
                outcome.eeprom.intended.emplace_back(8, static_cast<WORD>(dwCfg2 & 0xFFFF));
                outcome.eeprom.intended.emplace_back(9, static_cast<WORD>(dwCfg2 >> 16));
            }
            // The answer decides whether the correction is switched on as well; with a no, only
            // the coefficients and their marker are expected to change.
            m_prompter.addAnswer(bActivate ? winport::IDYES : winport::IDNO);
            arm();
            const bool bImported = RunJobToEnd<bool>(
                [&](CEepromJob& job, auto done) {
                    commands.ImportCoefficients(job, CFrameEepromCommands::kAreaSC, strPath, done);
                },
                false);
            outcome.eeprom.dwStatus = bImported ? 0 : kFailed;
        }
        outcome.bFailureShown = ErrorShown();
        // A success that comes with an error message contradicts itself. It is noted in the
        // outcome, because the status and the flag alone would not give it away.
        if (outcome.eeprom.dwStatus == 0 && outcome.bFailureShown) {
            outcome.eeprom.strNotAsIntended = "the write succeeded with an error message";
        }
    }
};
