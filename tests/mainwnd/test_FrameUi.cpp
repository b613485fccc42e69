// Start-up with the full frame: the frame stands with its title, the maker-mode key toggles the
// "Debug" menu and the title mark, the adjust mode blocks the key.
#include "CDebugWinDlg.h"
#include "CMainFrame.h"
#include "CMessageTargets.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixFrameUi.h"
#include "CNerixModell.h"
#include "CNerixView.h"
#include "CSingleDocTemplateEx.h"
#include "ConfigWindow.h"
#include "NerixMessages.h"
#include "winport/SettingsStore.h"

#include "../controls/GuiTestMain.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

namespace {

class FrameUi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_store.useFolder(m_dir.path());
        m_ui.SetConfigDlgFactory(MakeConfigDlg);
        ASSERT_TRUE(theApp.InitInstance(&m_ui, {"NerixApp"}));
        ASSERT_NE(m_ui.Frame(), nullptr);
    }
    void TearDown() override {
        theApp.ExitInstance();
        g_Modell.Teardown();
        theApp.m_bHovikMode = 0;
        theApp.m_bAdjustMode = 0;
        m_store.useDefaultLocation();
    }
    bool DebugMenuShown() const { return m_ui.Frame()->DebugMenu()->menuAction()->isVisible(); }

    QTemporaryDir m_dir;
    winport::SettingsStore& m_store = winport::SettingsStore::instance();
    CNerixFrameUi m_ui;
};

TEST_F(FrameUi, FrameStandsWithItsTitleAndTheDebugWindowWaitsHidden) {
    CMainFrame* pFrame = m_ui.Frame();
    EXPECT_TRUE(pFrame->isVisible());
    EXPECT_EQ(pFrame->windowTitle(), "Untitled - Nerix Monitor");
    EXPECT_FALSE(DebugMenuShown());
    ASSERT_NE(m_ui.DebugWindow(), nullptr);
    EXPECT_FALSE(m_ui.DebugWindow()->isVisible());
    EXPECT_TRUE(pFrame->GetView()->IsScanTimerRunning());
    // Device changes reach the document's hidden window.
    auto* pDoc = dynamic_cast<CNerixDoc*>(theApp.GetDocTemplate()->GetDocument());
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(CMessageTargets::Target(WM_USER_DEVICE_STATUS_CHANGED), pDoc->DocWindow());
}

// The keys go to the frame's window handle, as the window system delivers a user's keys: the event
// reaches the application's filter once for the window and again for the focus widget.
TEST_F(FrameUi, CtrlAltATogglesMakerMode) {
    CMainFrame* pFrame = m_ui.Frame();
    QWindow* pWindow = pFrame->windowHandle();
    ASSERT_NE(pWindow, nullptr);
    QTest::keyClick(pWindow, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(theApp.m_bHovikMode, 1);
    EXPECT_EQ(pFrame->windowTitle(), "Untitled - Nerix Monitor - *** Hovik-Mode active ***");
    EXPECT_TRUE(DebugMenuShown());
    EXPECT_FALSE(m_ui.DebugWindow()->isVisible());
    QTest::keyClick(pWindow, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(theApp.m_bHovikMode, 1);
    QTest::keyClick(pWindow, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(theApp.m_bHovikMode, 0);
    EXPECT_EQ(pFrame->windowTitle(), "Untitled - Nerix Monitor");
    EXPECT_FALSE(DebugMenuShown());
}

TEST_F(FrameUi, AdjustModeShowsTheDebugWindowAndBlocksTheKey) {
    theApp.m_bAdjustMode = 1;
    m_ui.ToggleHovikMode();
    EXPECT_TRUE(m_ui.DebugWindow()->isVisible());
    EXPECT_TRUE(DebugMenuShown());
    EXPECT_EQ(m_ui.Frame()->windowTitle(), "Untitled - Nerix Monitor - *** Adjust-Mode active ***");
    QTest::keyClick(m_ui.Frame()->windowHandle(), Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(theApp.m_bHovikMode, 1);
}

} // namespace
