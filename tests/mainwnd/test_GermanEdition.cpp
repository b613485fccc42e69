// The German edition shows no English: the frame's menus, toolbar tips and status panes, and a
// message box that remembers the answer (Qt's own button texts included).
#include "MainWndFixture.h"

#include "CDNAAMessageBox.h"
#include "CEepromWriteLock.h"
#include "winport/ScriptedPrompter.h"
#include "winport/TranslationSet.h"

#include "../controls/GuiTestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Texts that read the same in both languages: register and style names, German words that are
// English ones too, abbreviations.
const QSet<QString> kSameInBothLanguages = {
    "CFG 1", "CFG 2", "CFG 3",  "CFG 4", "CFG 5",     "CFG 6",  "CFG TM", "CFG LDR1", "CFG LDR2",
    "NUM",   "SPI",   "Extras", "Debug", "Export...", "Export", "OK",     "Windows",  "Fusion",
};

void CollectMenu(const QMenu* pMenu, QStringList& texts) {
    for (const QAction* pAction : pMenu->actions()) {
        if (pAction->isSeparator()) {
            continue;
        }
        texts << pAction->text();
        if (const QMenu* pSub = pAction->menu()) {
            CollectMenu(pSub, texts);
        }
    }
}

// Every text of the frame a user reads, in a fixed order.
QStringList FrameTexts(const CMainFrame& frame) {
    QStringList texts;
    for (const QAction* pAction : frame.menuBar()->actions()) {
        texts << pAction->text();
        if (const QMenu* pMenu = pAction->menu()) {
            CollectMenu(pMenu, texts);
        }
    }
    for (const QToolBar* pBar : frame.findChildren<QToolBar*>()) {
        texts << pBar->windowTitle();
        for (const QAction* pAction : pBar->actions()) {
            if (!pAction->isSeparator()) {
                texts << pAction->toolTip();
            }
        }
    }
    for (const QLabel* pPane : frame.statusBar()->findChildren<QLabel*>()) {
        texts << pPane->text();
    }
    return texts;
}

// The texts of a remembering question box as the user sees them.
QStringList QuestionBoxTexts() {
    QStringList texts;
    const CDNAAMessageBox::ScriptScope script([&texts](QMessageBox& box) {
        for (const QAbstractButton* pButton : box.buttons()) {
            texts << pButton->text();
        }
        texts << box.checkBox()->text();
        return winport::IDNO;
    });
    CDNAAMessageBox box(nullptr);
    box.DoMessageBox(QStringLiteral("?"), QStringLiteral("Nerix"),
                     winport::MB_YESNO | winport::MB_ICONQUESTION);
    CDNAAMessageBox info(nullptr);
    info.DoMessageBox(QStringLiteral("!"), QStringLiteral("Nerix"), winport::MB_OK);
    return texts;
}

// The refusals of the EEPROM write permit that a writer of the user-interface thread meets: the
// permit held by another task of the thread, and by the maker page's test mode.
QStringList PermitRefusalTexts() {
    const winport::ScriptedPrompter prompter;
    for (const auto eHolder : {CEepromWriteLock::EHolder::Task, CEepromWriteLock::EHolder::TestMode}) {
        const CEepromWriteLock holder(CEepromWriteLock::EUse::Write, eHolder);
        const CEepromWriteLock writer;
    }
    QStringList texts;
    for (const winport::ScriptedPrompter::Question& question : prompter.questions()) {
        texts << question.text;
    }
    return texts;
}

class GermanEditionTest : public MainWndFixture {
protected:
    void InstallGerman() {
        ASSERT_GT(m_translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR)), 0);
        ASSERT_TRUE(m_translations.installFile(QStringLiteral("qtbase_de"),
                                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            << "Qt's German texts are missing: install qt6-translations-l10n";
    }
    winport::TranslationSet m_translations;
};

// Each text is compared with the English edition's text at the same place.
void ExpectNoEnglish(const QStringList& english, const QStringList& german) {
    ASSERT_EQ(english.size(), german.size());
    for (qsizetype i = 0; i < english.size(); ++i) {
        if (!english[i].isEmpty() && !kSameInBothLanguages.contains(english[i])) {
            EXPECT_NE(english[i], german[i]) << "untranslated: " << english[i].toStdString();
        }
    }
}

TEST_F(GermanEditionTest, FrameAndRememberingBoxShowNoEnglish) {
    theApp.m_bHovikMode = 1; // every menu, "Debug" included
    const QStringList englishFrame = FrameTexts(MakeFrame());
    const QStringList englishBox = QuestionBoxTexts();
    m_pFrame.reset();

    InstallGerman();
    const QStringList germanFrame = FrameTexts(MakeFrame());
    ExpectNoEnglish(englishFrame, germanFrame);
    const QStringList germanBox = QuestionBoxTexts();
    ExpectNoEnglish(englishBox, germanBox);
    EXPECT_TRUE(germanBox.contains("Nicht mehr fragen.")) << germanBox.join('|').toStdString();
    EXPECT_TRUE(germanBox.contains("Diese Meldung nicht mehr anzeigen."))
        << germanBox.join('|').toStdString();
}

// A writer refused while the test mode holds the EEPROM is told so, not that another task writes.
TEST_F(GermanEditionTest, APermitRefusalNamesTheTestModeInBothEditions) {
    MakeFrame();
    const QStringList english = PermitRefusalTexts();
    ASSERT_EQ(english.size(), 2);
    EXPECT_FALSE(english[0].contains("test mode")) << english[0].toStdString();
    EXPECT_TRUE(english[1].contains("test mode")) << english[1].toStdString();

    InstallGerman();
    const QStringList german = PermitRefusalTexts();
    ExpectNoEnglish(english, german);
    EXPECT_TRUE(german.value(1).contains("Testmodus")) << german.join('|').toStdString();
}

} // namespace
