// The frame offscreen: bars, menus, status panes, logo, layout kept between runs, maker mode.
#include "MainWndFixture.h"

#include "CDocumentEx.h"
#include "CExtControlBarEx.h"
#include "CExtPanelControlBarEx.h"
#include "CExtToolControlBarEx.h"
#include "CNerixDialogBar.h"
#include "CStaticPlus.h"
#include "CThemeSwitcher.h"
#include "IDialogView.h"
#include "NerixHints.h"
#include "NerixMessages.h"

#include "winport/SafeFile.h"

#include "../controls/GuiTestMain.h"

#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>

namespace {

// Drives a real main frame from the fixture's MakeFrame and reads the outcome from Qt's own state:
// dock areas, visibility, sizes, titles and pane texts. Commands go in through CommandAction,
// status texts and icons through CMessageTargets, and mode changes through the frame, which passes
// them on to the document's dialog views. The layout and theme tests also pass through the stored
// settings, so they save, change the live state and only then load or read back. The mode flags in
// theApp and the current palette belong to the whole process, not to one frame.
QStringList VisibleMenus(const CMainFrame& frame) {
    QStringList titles;
    for (QAction* pAction : frame.menuBar()->actions()) {
        // The "Debug" menu stays in the bar while it is hidden, so the actions must be filtered by
        // visibility.
        if (pAction->isVisible()) {
            titles << pAction->text();
        }
    }
    return titles;
}

// The lists are compared in order, so "Debug" must also appear in its place before "&Help".
const QStringList kMenusWithoutDebug = {"&File", "&View", "Communication", "Extras", "&Help"};
const QStringList kMenusWithDebug = {"&File", "&View", "Communication", "Extras", "Debug", "&Help"};

class MainFrameTest : public MainWndFixture {};

TEST_F(MainFrameTest, FirstStartBuildsEveryBarInTheDefaultLayout) {
    CMainFrame& frame = MakeFrame();
    EXPECT_EQ(VisibleMenus(frame), kMenusWithoutDebug);
    EXPECT_EQ(frame.ToolBar()->windowTitle(), "Toolbar");
    EXPECT_EQ(frame.PanelBar()->windowTitle(), "Dialog Bar");
    EXPECT_EQ(frame.MeasurementBar(1)->windowTitle(), "Zy Measurement 1");
    EXPECT_EQ(frame.MeasurementBar(2)->windowTitle(), "Zy Measurement 2");
    EXPECT_EQ(frame.toolBarArea(frame.ToolBar()), Qt::TopToolBarArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.PanelBar()), Qt::TopDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.MeasurementBar(1)), Qt::LeftDockWidgetArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.MeasurementBar(2)), Qt::LeftDockWidgetArea);
    // 690 plus the borders, wider where the fonts make the two panels side by side need more.
    EXPECT_EQ(frame.height(), 698);
    EXPECT_GE(frame.width(), 698);
    frame.show();
    // The panels get their final widths only when the shown frame has handled its layout events;
    // before that the comparison with the size hint would mean nothing.
    QApplication::processEvents();
    for (int nBar : {1, 2}) {
        const QWidget* pPanel = frame.MeasurementBar(nBar)->widget();
        EXPECT_GE(pPanel->width(), pPanel->sizeHint().width()) << "panel " << nBar << " is cut off";
    }
    EXPECT_EQ(frame.PanelBar()->widget(), frame.GetDialogBar());
    EXPECT_EQ(frame.windowTitle(), "Untitled - Nerix Monitor");

    // The toolbar's nine places of resource 129.
    QStringList ids;
    for (QAction* pAction : frame.ToolBar()->actions()) {
        // Each button carries its command number as action data, and a separator becomes "-".
        // Seven buttons and two separators make the nine places, and their order is not that of
        // the numbers.
        ids << (pAction->isSeparator() ? QStringLiteral("-") : pAction->data().toString());
    }
    EXPECT_EQ(ids.join(' '), "32834 32835 32836 - 32839 32840 32838 - 32837");

    // Menubar: always checked and disabled; Configuration bar: no bar, nothing happens.
    EXPECT_TRUE(frame.CommandAction(CMainFrame::ID_VIEW_MENUBAR)->isChecked());
    EXPECT_FALSE(frame.CommandAction(CMainFrame::ID_VIEW_MENUBAR)->isEnabled());
    // No expectation follows: the step passes if the command without a bar does no harm.
    frame.CommandAction(CMainFrame::ID_VIEW_CONFIGBAR)->trigger();
}

// A larger or maximised frame gives its measurement panels the height it gained: they reach down to
// the status bar.
TEST_F(MainFrameTest, PanelsTakeTheFramesFullHeight) {
    CMainFrame& frame = MakeFrame();
    frame.show();
    const auto expectFullHeight = [&frame](const char* pszState) {
        QApplication::processEvents();
        const int nStatusTop = frame.statusBar()->geometry().top();
        for (int nBar : {1, 2}) {
            const QDockWidget* pBar = frame.MeasurementBar(nBar);
            // The panel lies inside its dock widget, so its corner is mapped to the frame; the
            // status bar's geometry is already in frame coordinates. Only then can the two heights
            // be compared.
            const QRect rcPanel(pBar->widget()->mapTo(&frame, QPoint(0, 0)), pBar->widget()->size());
            // At most a dock separator between the panel and the status bar.
            EXPECT_GE(rcPanel.bottom(), nStatusTop - 12) << "panel " << nBar << ", " << pszState;
        }
    };
    frame.resize(1400, 1000);
    expectFullHeight("enlarged");
    frame.showMaximized();
    expectFullHeight("maximised");
}

TEST_F(MainFrameTest, StatusBarPanesAndMessages) {
    CMainFrame& frame = MakeFrame();
    QLabel* pText = frame.StatusPane(CMainFrame::ID_INDICATOR_STATUS);
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->text(), "No device found");
    const QString strPattern = winport::StringTable::load(203);
    // The pattern holds two no-break spaces around the hyphen; ordinary spaces would fail the
    // comparison. The pane is at least as wide as this text in its own font.
    EXPECT_EQ(strPattern, QString::fromUtf8("USB: Hovik\u00A0-\u00A0Pendro (Ver.1)  IC: Unknown"));
    EXPECT_GE(pText->minimumWidth(), pText->fontMetrics().horizontalAdvance(strPattern));
    for (int nId : {CMainFrame::ID_INDICATOR_ACTIVITY, CMainFrame::ID_INDICATOR_CAPS,
                    CMainFrame::ID_INDICATOR_NUM, CMainFrame::ID_INDICATOR_SCRL}) {
        EXPECT_NE(frame.StatusPane(nId), nullptr) << nId;
    }

    // The message carries only a pointer to UTF-8 text, so the bytes stay in a named local that
    // outlives the call. The pane has changed by the time Send returns.
    const QByteArray text = QStringLiteral("USB: Hovik - Portlet A  IC: Pendro").toUtf8();
    EXPECT_TRUE(
        CMessageTargets::Send(WM_USER_SHOW_STATUS, reinterpret_cast<winport::WPARAM>(text.constData())));
    EXPECT_EQ(pText->text(), "USB: Hovik - Portlet A  IC: Pendro");
    // A zero pointer is a valid message and brings back the text for no device.
    EXPECT_TRUE(CMessageTargets::Send(WM_USER_SHOW_STATUS, 0));
    EXPECT_EQ(pText->text(), "No device found");

    QLabel* pIcon = frame.StatusPane(CMainFrame::ID_INDICATOR_ACTIVITY);
    for (winport::WPARAM nIcon : {1u, 2u, 3u}) {
        CMessageTargets::Send(WM_USER_SHOW_INDICATOR, nIcon);
        EXPECT_EQ(frame.StatusIcon(), static_cast<int>(nIcon));
        EXPECT_FALSE(pIcon->pixmap().isNull());
    }
    // Indexes outside the four icons change nothing (and read no icon past the array).
    for (winport::WPARAM nBad : {winport::WPARAM{4}, winport::WPARAM{1000}, ~winport::WPARAM{0}}) {
        CMessageTargets::Send(WM_USER_SHOW_INDICATOR, nBad);
        EXPECT_EQ(frame.StatusIcon(), 3);
    }
    // Index 0 is accepted, unlike the bad ones: it is stored and empties the pane.
    CMessageTargets::Send(WM_USER_SHOW_INDICATOR, 0);
    EXPECT_EQ(frame.StatusIcon(), 0);
    EXPECT_TRUE(pIcon->pixmap().isNull());
}

TEST_F(MainFrameTest, LayoutIsKeptBetweenRuns) {
    {
        CMainFrame& frame = MakeFrame();
        frame.show();
        // Adding a bar the frame already has moves it. Every change here departs from the default
        // layout, so a second frame that merely started afresh would fail the checks.
        frame.addToolBar(Qt::BottomToolBarArea, frame.ToolBar());
        frame.addDockWidget(Qt::RightDockWidgetArea, frame.MeasurementBar(2));
        frame.MeasurementBar(1)->hide();
        frame.resize(800, 720);
        frame.close();
        // The first frame is closed and then destroyed, so the next one can know the layout only
        // from what was stored. The block also ends the reference to the destroyed frame.
        m_pFrame.reset();
    }
    CMainFrame& frame = MakeFrame();
    frame.ActivateFrame(winport::SW_SHOW);
    EXPECT_EQ(frame.toolBarArea(frame.ToolBar()), Qt::BottomToolBarArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.MeasurementBar(2)), Qt::RightDockWidgetArea);
    // isHidden tells whether the bar itself was hidden, whatever the state of its parents. The
    // menu's check mark has to follow the restored bar.
    EXPECT_TRUE(frame.MeasurementBar(1)->isHidden());
    EXPECT_FALSE(frame.CommandAction(CMainFrame::ID_VIEW_MEASUREMENT1)->isChecked());
    EXPECT_EQ(frame.size(), QSize(800, 720));

    // Reset Window Layout brings the default back.
    frame.CommandAction(CMainFrame::ID_VIEW_RESET_LAYOUT)->trigger();
    EXPECT_EQ(frame.toolBarArea(frame.ToolBar()), Qt::TopToolBarArea);
    EXPECT_EQ(frame.dockWidgetArea(frame.MeasurementBar(2)), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(frame.MeasurementBar(1)->isHidden());
}

TEST_F(MainFrameTest, ViewCommandsShowAndHideTheirBars) {
    CMainFrame& frame = MakeFrame();
    frame.show();
    for (int nId : {CMainFrame::ID_VIEW_TOOLBAR, CMainFrame::ID_VIEW_DIALOGBAR,
                    CMainFrame::ID_VIEW_MEASUREMENT1, CMainFrame::ID_VIEW_MEASUREMENT2}) {
        QAction* pAction = frame.CommandAction(nId);
        ASSERT_TRUE(pAction->isChecked()) << nId;
        // Two triggers return each bar to its shown state, so a later command starts from the same
        // layout.
        pAction->trigger();
        EXPECT_FALSE(pAction->isChecked()) << nId;
        pAction->trigger();
        EXPECT_TRUE(pAction->isChecked()) << nId;
    }
    // The loop left this bar shown, so one more trigger must hide the bar itself, not just clear
    // the check mark.
    frame.CommandAction(CMainFrame::ID_VIEW_DIALOGBAR)->trigger();
    EXPECT_TRUE(frame.PanelBar()->isHidden());
}

TEST_F(MainFrameTest, LogoSitsAtTheToolbarRowOnlyWhileTheToolbarIsDockedTopOrBottom) {
    CMainFrame& frame = MakeFrame();
    frame.show();
    // The toolbar's geometry is settled by the pending layout events, and the logo is placed by
    // it; RecalcLayout therefore comes after them, here and after each move.
    QCoreApplication::processEvents();
    frame.RecalcLayout();
    CStaticPlus* pLogo = frame.Logo();
    ASSERT_NE(pLogo, nullptr);
    EXPECT_TRUE(pLogo->isVisible());
    const QRect toolbar = frame.ToolBar()->geometry();
    EXPECT_GE(pLogo->geometry().top(), toolbar.top());
    EXPECT_LE(pLogo->geometry().bottom(), toolbar.bottom());
    // QRect's right edge is the last column inside: in a frame 698 wide the logo ends at column
    // 690 at the latest, leaving at least seven columns free.
    EXPECT_LE(pLogo->geometry().right(), frame.width() - 8);
    EXPECT_LE(pLogo->width(), 220);

    frame.addToolBar(Qt::LeftToolBarArea, frame.ToolBar());
    QCoreApplication::processEvents();
    frame.RecalcLayout();
    EXPECT_FALSE(pLogo->isVisible());
    frame.addToolBar(Qt::BottomToolBarArea, frame.ToolBar());
    QCoreApplication::processEvents();
    frame.RecalcLayout();
    EXPECT_TRUE(pLogo->isVisible());
    // The toolbar still belongs to the bottom area, but a hidden one leaves no row for the logo.
    frame.ToolBar()->hide();
    frame.RecalcLayout();
    EXPECT_FALSE(pLogo->isVisible());
}

// Counts the mode-change hints a dialog view hears.
class ModeHints : public IDialogView {
public:
    void OnUpdate(CView*, winport::LPARAM lHint, CObject*) override {
        nModeHints += lHint == HINT_MODE_CHANGED ? 1 : 0;
    }
    void UpdateAndRefresh() override {}
    // The view reports itself as not visible, yet the test expects it to hear the hints: a mode
    // change must reach hidden dialogs too.
    bool IsWindowVisible() const override { return false; }
    void SetDocument(CDocumentEx*) override {}
    int nModeHints = 0;
};

TEST_F(MainFrameTest, MakerModeShowsDebugMenuAndTitleMark) {
    CMainFrame& frame = MakeFrame();
    ModeHints hints;
    Document()->AddDialog(&hints);
    frame.ToggleHovikMode();
    EXPECT_EQ(hints.nModeHints, 1);
    EXPECT_EQ(theApp.m_bHovikMode, 1);
    EXPECT_EQ(VisibleMenus(frame), kMenusWithDebug);
    EXPECT_EQ(frame.windowTitle(), "Untitled - Nerix Monitor - *** Hovik-Mode active ***");
    frame.ToggleHovikMode();
    EXPECT_EQ(VisibleMenus(frame), kMenusWithoutDebug);
    EXPECT_EQ(frame.windowTitle(), "Untitled - Nerix Monitor");
    EXPECT_EQ(hints.nModeHints, 2);
    // The document holds the address of a local object, so it has to be taken out before the test
    // ends.
    Document()->RemoveDialog(&hints);

    // A modified document named Test: "*Test - Nerix Monitor", and the adjust mark in place of the
    // maker mark, never both.
    Document()->SetPathName(m_dir.filePath("Test"), 0);
    Document()->SetModifiedFlag(1);
    // Setting the flags directly, without the toggle, leaves the title as it was, so the test asks
    // for the update itself. With both flags set the adjust mark wins.
    theApp.m_bHovikMode = 1;
    theApp.m_bAdjustMode = 1;
    frame.OnUpdateFrameTitle(true);
    EXPECT_EQ(frame.windowTitle(), "*Test - Nerix Monitor - *** Adjust-Mode active ***");
}

TEST_F(MainFrameTest, ThemeChoiceIsRemembered) {
    const QString strSection = theApp.ThemeSection();
    // The first style that Qt offers on this machine is used, so no style name has to be assumed.
    const QString strStyle = QStyleFactory::keys().value(0);
    CThemeSwitcher::Apply(strStyle, QStringLiteral("Dark"));
    CThemeSwitcher::Save(strSection);
    // Standard is applied but not saved, so the Dark found after Load can only come from the
    // settings.
    CThemeSwitcher::Apply(strStyle, QStringLiteral("Standard"));
    EXPECT_EQ(CThemeSwitcher::CurrentPalette(), "Standard");
    CThemeSwitcher::Load(strSection);
    EXPECT_EQ(CThemeSwitcher::CurrentPalette(), "Dark");
    // Qt's name for the running style can differ in case from its factory key.
    EXPECT_EQ(QApplication::style()->name().toLower(), strStyle.toLower());

    // The Display menu lists the styles and the palettes and checks the ones in use.
    CMainFrame& frame = MakeFrame();
    QMenu* pDisplay = nullptr;
    for (QMenu* pMenu : frame.findChildren<QMenu*>()) {
        if (pMenu->title() == "Display") {
            pDisplay = pMenu;
        }
    }
    ASSERT_NE(pDisplay, nullptr);
    int nChecked = 0;
    for (QAction* pAction : pDisplay->actions()) {
        nChecked += pAction->isChecked() ? 1 : 0;
    }
    // One style and one palette: a higher count would mean that an earlier choice had kept its
    // mark.
    EXPECT_EQ(nChecked, 2);
    // The palette outlives the frame, so it is put back for the tests that follow.
    CThemeSwitcher::Apply(strStyle, QStringLiteral("Standard"));
}

// Another instance saves the dark palette while this one runs; this one's user picks the light
// palette and then the standard one again, which this instance read at start. Its end keeps that
// last pick: picked back, it is still the user's choice.
TEST_F(MainFrameTest, APalettePickedBackIsSavedOverAnotherInstances) {
    const QString strSection = theApp.ThemeSection();
    const QString strStyle = QStyleFactory::keys().value(0);
    CThemeSwitcher::Apply(strStyle, QStringLiteral("Standard"));
    CThemeSwitcher::Save(strSection);
    winport::SettingsStore& store = winport::SettingsStore::instance();
    // The sync writes Standard to the file, which the steps below read and alter as text.
    ASSERT_TRUE(store.sync());
    CMainFrame& frame = MakeFrame();
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray other = file.readAll();
    file.close();
    // Without this entry the replacement would change nothing, and the test would pass with no
    // conflict at all.
    ASSERT_TRUE(other.contains("Palette=Standard"));
    // Only the file changes: the running store still has the Standard it wrote, as if another
    // process had saved in between.
    ASSERT_TRUE(winport::SafeFile::writeAtomically(store.filePath(),
                                                   other.replace("Palette=Standard", "Palette=Dark")));

    const auto pick = [&frame](const QString& strText) {
        for (QAction* pAction : frame.findChildren<QAction*>()) {
            if (pAction->text() == strText) {
                pAction->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu item " << strText.toStdString();
    };
    // The second pick equals the value known since the start. Comparing only the first and last
    // values would find no change and leave Dark in the file, so the pick itself has to count.
    pick("Light colours");
    pick("Standard colours");
    CThemeSwitcher::Save(strSection);
    ASSERT_TRUE(store.sync());
    // A separate QSettings reads the file, so the check sees what was written and not what the
    // store remembers.
    EXPECT_EQ("Standard", QSettings(store.filePath(), QSettings::IniFormat)
                              .value(strSection + "/Palette")
                              .toString()
                              .toStdString());
}

} // namespace
