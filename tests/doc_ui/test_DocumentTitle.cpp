/*
 * Runs the real application shell with its main window and checks that the window title, document
 * path and document contents stay in step through opening, editing, starting anew and a failed
 * start-up load. A shared fixture sends the settings to a temporary folder and builds the document
 * template on the global application object, which the shell created in each test then works on.
 */
#include "../controls/GuiTestMain.h"

#include "CNerixApp.h"
#include "CNerixAppUi.h"
#include "CNerixDoc.h"
#include "CSingleDocTemplateEx.h"
#include "winport/ScriptedPrompter.h"
#include "winport/SettingsStore.h"

#include <QMainWindow>
#include <QTemporaryDir>

namespace {

class DocumentTitle : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        winport::SettingsStore::instance().useFolder(dir.path());
        theApp.BuildValueLists();
        theApp.CreateDocTemplate();
    }
    // Runs before the member dir is destroyed, so the store has left the temporary folder by the
    // time QTemporaryDir deletes it.
    void TearDown() override { winport::SettingsStore::instance().useDefaultLocation(); }
    CNerixDoc* Doc() const { return dynamic_cast<CNerixDoc*>(theApp.GetDocTemplate()->GetDocument()); }

    QTemporaryDir dir;
};

// The frame's title follows the document: its file name, and a mark while it has unsaved changes.
TEST_F(DocumentTitle, ShowsTheFileAndTheModifiedMark) {
    CNerixDoc saved;
    const QString strPath = dir.filePath("bench.Nerix");
    ASSERT_TRUE(saved.OnSaveDocument(strPath));

    CNerixAppUi ui;
    ASSERT_TRUE(ui.CreateMainWindow({}));
    ASSERT_NE(nullptr, Doc());
    EXPECT_EQ("Nerix Monitor", ui.MainWindow()->windowTitle());
    Doc()->SetModifiedFlag(1);
    EXPECT_EQ("Untitled* - Nerix Monitor", ui.MainWindow()->windowTitle());

    EXPECT_TRUE(ui.OpenDocumentFile(strPath));
    EXPECT_EQ("bench.Nerix - Nerix Monitor", ui.MainWindow()->windowTitle());
    EXPECT_EQ(strPath, ui.DocumentPath());
    EXPECT_EQ(strPath, CNerixApp::FirstRecentFile());
    // A non-zero value, so that the 0 read after NewDocument shows that the contents were reset
    // along with the title.
    Doc()->m_iScopeMode = 1;
    Doc()->SetModifiedFlag(1);
    EXPECT_EQ("bench.Nerix* - Nerix Monitor", ui.MainWindow()->windowTitle());

    ui.NewDocument();
    EXPECT_TRUE(ui.DocumentPath().isEmpty());
    EXPECT_EQ(0, Doc()->m_iScopeMode);
    EXPECT_EQ("Nerix Monitor", ui.MainWindow()->windowTitle());
}

// A file that cannot be read at start-up leaves a new, untitled document.
TEST_F(DocumentTitle, UnreadableStartDocumentGivesANewOne) {
    const QString strPath = dir.filePath("broken.Nerix");
    QFile file(strPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a document");
    // Closing flushes QFile's buffer; the window could otherwise find an empty file.
    file.close();
    // Has to exist before CreateMainWindow, which raises the one question counted below.
    winport::ScriptedPrompter prompter;
    CNerixAppUi ui;
    ASSERT_TRUE(ui.CreateMainWindow(strPath));
    EXPECT_EQ(1u, prompter.questions().size());
    EXPECT_TRUE(ui.DocumentPath().isEmpty());
    EXPECT_EQ("Nerix Monitor", ui.MainWindow()->windowTitle());
}

} // namespace
