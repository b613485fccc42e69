/*
 * Drives the program's windows through theApp: the fixture starts it with CNerixAppUi as its user
 * interface, and the tests press keys, switch modes and print log text, then read titles, menu and
 * panes. The mode flags sit in the global theApp and the settings in a process-wide store, so both
 * outlast a single test; TearDown puts them back after shutting the program down.
 */
#include "CDebugWinDlg.h"
#include "CEditDebug.h"
#include "CNerixApp.h"
#include "CNerixAppUi.h"
#include "CNerixModell.h"
#include "winport/SettingsStore.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <thread>

namespace {

class AppUi : public ::testing::Test {
protected:
    // The store is turned to the temporary folder before InitInstance, so that start-up and exit
    // use settings there and not the user's own.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store.useFolder(dir.path());
        ASSERT_TRUE(theApp.InitInstance(&ui, {"NerixApp"}));
    }
    void TearDown() override {
        theApp.ExitInstance();
        g_Modell.Teardown();
        theApp.m_bHovikMode = 0;
        theApp.m_bAdjustMode = 0;
        store.useDefaultLocation();
    }
    QAction* DebugMenu() const {
        for (QAction* action : ui.MainWindow()->menuBar()->actions()) {
            if (action->text() == "Debug") {
                return action;
            }
        }
        return nullptr;
    }

    int argc = 1;
    char name[8] = "test";
    char* argv[1] = {name};
    // QApplication keeps using argc and argv for its whole life, so both are members declared
    // before it. ui is declared after it and is therefore destroyed while the application still
    // exists.
    QApplication app{argc, argv};
    QTemporaryDir dir;
    winport::SettingsStore& store = winport::SettingsStore::instance();
    CNerixAppUi ui;
};

TEST_F(AppUi, MainWindowStandsAndTheDebugWindowWaitsHidden) {
    ASSERT_NE(nullptr, ui.MainWindow());
    EXPECT_TRUE(ui.MainWindow()->isVisible());
    EXPECT_EQ("Nerix Monitor", ui.MainWindow()->windowTitle());
    ASSERT_NE(nullptr, ui.DebugWindow());
    EXPECT_FALSE(ui.DebugWindow()->isVisible());
    ASSERT_NE(nullptr, DebugMenu());
    EXPECT_FALSE(DebugMenu()->isVisible());
}

TEST_F(AppUi, CtrlAltATogglesMakerModeWithTitleMarkAndDebugMenu) {
    QTest::keyClick(ui.MainWindow()->windowHandle(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(1, theApp.m_bHovikMode);
    EXPECT_EQ("Nerix Monitor - *** Hovik-Mode active ***", ui.MainWindow()->windowTitle());
    EXPECT_TRUE(DebugMenu()->isVisible());
    EXPECT_FALSE(ui.DebugWindow()->isVisible());

    QTest::keyClick(ui.MainWindow()->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(1, theApp.m_bHovikMode);
    QTest::keyClick(ui.MainWindow()->windowHandle(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(0, theApp.m_bHovikMode);
    EXPECT_EQ("Nerix Monitor", ui.MainWindow()->windowTitle());
    EXPECT_FALSE(DebugMenu()->isVisible());
}

TEST_F(AppUi, AdjustModeShowsTheDebugWindowAndIgnoresTheKey) {
    theApp.m_bAdjustMode = 1;
    ui.ToggleHovikMode();
    EXPECT_TRUE(ui.DebugWindow()->isVisible());
    EXPECT_EQ("Nerix Monitor - *** Adjust-Mode active ***", ui.MainWindow()->windowTitle());
    // Hovik mode is already 1 from the direct call above; a key that still toggled would bring it
    // to 0.
    QTest::keyClick(ui.MainWindow()->windowHandle(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(1, theApp.m_bHovikMode);
}

TEST_F(AppUi, LogTextReachesTheDebugWindowFromAnyThread) {
    ui.OnOpenDebugWindow();
    EXPECT_TRUE(ui.DebugWindow()->isVisible());
    std::thread worker([] { theApp.PrintOut2("%s %d\r\n", "worker", 7); });
    worker.join();
    theApp.PrintOut1("gui\r\n");
    QCoreApplication::processEvents();
    // Each print also gives the other pane an empty line: "worker 7" puts the leading one here,
    // and "gui" puts the trailing one into pane 2.
    EXPECT_EQ("\ngui\n", ui.DebugWindow()->Pane1().toPlainText());
    EXPECT_EQ("worker 7\n\n", ui.DebugWindow()->Pane2().toPlainText());
}

} // namespace
