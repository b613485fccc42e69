/*
 * Checks the two-pane log window against its store: text goes into COutputWin, the event loop or
 * FetchChanges brings it to CDebugWinDlg, and the tests read the panes back. A line for one pane
 * puts an empty line into the other, which keeps their line counts equal and lets them scroll
 * together. Window messages show, hide, clear and detach the window. The pane 2 check box and the
 * level menu change globals that outlast a test.
 */
#include "CDebugWinDlg.h"
#include "CEditDebug.h"
#include "CNerixApp.h"
#include "NerixMessages.h"
#include "winport/RegisteredMessageEvent.h"
#include "winport/WinDefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DebugWindow : public ::testing::Test {
protected:
    void SetUp() override { theApp.m_bShowDebugOut = 1; }
    // Handles the pending events first and then fetches directly, so that the checks that follow
    // do not depend on when the window would fetch by itself.
    void Settle() {
        QCoreApplication::processEvents();
        dialog->FetchChanges();
    }
    QString Shown(const CEditDebug& pane) const { return pane.toPlainText(); }
    void FillLines(int n) {
        for (int i = 0; i < n; ++i) {
            log.PrintOut(i % 2, QString("line %1\n").arg(i));
        }
        Settle();
    }

    int argc = 1;
    char name[8] = "test";
    char* argv[1] = {name};
    QApplication app{argc, argv};
    // log is declared before dialog, so the dialog, which was built on it, is destroyed first and
    // the application last.
    COutputWin log;
    std::unique_ptr<CDebugWinDlg> dialog = std::make_unique<CDebugWinDlg>(log);
};

TEST_F(DebugWindow, ThreeLinesForPaneOneShowThreeEmptyLinesInPaneTwo) {
    log.PrintOut(COutputWin::PANE1, "a\r\nb\r\nc\r\n");
    QCoreApplication::processEvents();
    EXPECT_EQ("a\nb\nc\n", Shown(dialog->Pane1()));
    EXPECT_EQ("\n\n\n", Shown(dialog->Pane2()));
    EXPECT_EQ("Nerix - Debug window", dialog->windowTitle());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DebugWindow, CheckBoxesGateTheirPanesAndPaneTwoFollowsTheSetting) {
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    std::cerr << "geom " << dialog->CheckPane1().geometry().x() << "," << dialog->CheckPane1().geometry().y()
              << " " << dialog->CheckPane1().width() << "x" << dialog->CheckPane1().height() << " vis "
              << dialog->CheckPane1().isVisible() << " checked " << dialog->CheckPane1().isChecked()
              << std::endl;
    dialog->CheckPane1().click();
    std::cerr << "checked " << dialog->CheckPane1().isChecked() << std::endl;
    EXPECT_FALSE(dialog->Pane1().isEnabled());
    // A line for the switched-off pane is discarded as a whole: pane 2 gets no empty line for it
    // either, so the panes stay level.
    log.PrintOut(COutputWin::PANE1, "dropped\n");
    Settle();
    EXPECT_TRUE(Shown(dialog->Pane1()).isEmpty());
    EXPECT_TRUE(Shown(dialog->Pane2()).isEmpty());

    dialog->CheckPane2().click();
    EXPECT_EQ(0, theApp.m_bShowDebugOut);
    EXPECT_FALSE(dialog->Pane2().isEnabled());
    dialog->CheckPane2().click();
    EXPECT_EQ(1, theApp.m_bShowDebugOut);
}

TEST_F(DebugWindow, ScrollingOnePaneScrollsTheOtherByTheSameLines) {
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    FillLines(400);
    QScrollBar* bar1 = dialog->Pane1().verticalScrollBar();
    QScrollBar* bar2 = dialog->Pane2().verticalScrollBar();
    // The range leaves room for the step of 30 below. With nothing to scroll, both bars would stay
    // at 0 and the comparisons would prove nothing.
    ASSERT_GT(bar1->maximum(), 50);
    EXPECT_EQ(bar1->value(), bar2->value());

    bar1->setValue(bar1->value() - 30);
    EXPECT_EQ(bar1->value(), bar2->value());
    // The key goes to pane 2 and the wheel below to pane 1, so the link is checked in both
    // directions.
    QTest::keyClick(&dialog->Pane2(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(0, bar2->value());
    EXPECT_EQ(0, bar1->value());
    // An angle of -120 is one wheel notch downwards. It is sent to the viewport, where a scroll
    // area takes its wheel events.
    QWheelEvent wheel(QPointF(5, 5), dialog->Pane1().mapToGlobal(QPoint(5, 5)), {}, QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dialog->Pane1().viewport(), &wheel);
    EXPECT_GT(bar1->value(), 0);
    EXPECT_EQ(bar1->value(), bar2->value());
}

TEST_F(DebugWindow, ViewFollowsTheStoreThroughTrimming) {
    for (int i = 0; i < 9000; ++i) {
        log.PrintOut(i % 3 == 0 ? COutputWin::PANE2 : COutputWin::PANE1,
                     QString("%1 ").arg(i) + QString(i % 80, 'z') + "\n");
        // Fetching only at every 700th line makes the view catch up in large batches, between
        // which the store may have dropped lines the view still shows.
        if (i % 700 == 0) {
            Settle();
        }
    }
    Settle();
    EXPECT_EQ(log.PaneText(COutputWin::PANE1), Shown(dialog->Pane1()));
    EXPECT_EQ(log.PaneText(COutputWin::PANE2), Shown(dialog->Pane2()));
    // Equal block counts show that trimming took the same number of lines from both panes.
    EXPECT_EQ(dialog->Pane1().document()->blockCount(), dialog->Pane2().document()->blockCount());
}

TEST_F(DebugWindow, ShowHideClearAndEscape) {
    FillLines(100);
    winport::sendMessage(dialog.get(), WM_USER_SHOW_OUTPUT_WIN, winport::SW_SHOWNORMAL);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->Pane1().verticalScrollBar()->maximum(), dialog->Pane1().verticalScrollBar()->value());
    EXPECT_TRUE(dialog->Pane2().textCursor().atEnd());

    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    winport::sendMessage(dialog.get(), WM_USER_SHOW_OUTPUT_WIN, winport::SW_SHOWNORMAL);
    EXPECT_FALSE(Shown(dialog->Pane1()).isEmpty());
    winport::sendMessage(dialog.get(), WM_USER_SHOW_OUTPUT_WIN, winport::SW_HIDE);
    EXPECT_FALSE(dialog->isVisible());

    winport::sendMessage(dialog.get(), WM_USER_CLEAR_OUTPUT_WIN);
    EXPECT_TRUE(Shown(dialog->Pane1()).isEmpty());
    EXPECT_TRUE(Shown(dialog->Pane2()).isEmpty());

    winport::sendMessage(dialog.get(), WM_USER_DESTROY_OUTPUT_WIN);
    // The destroy message has detached the window, and without one the log does not store the
    // line.
    log.PrintOut(COutputWin::PANE1, "after\n");
    EXPECT_TRUE(log.PaneText(COutputWin::PANE1).isEmpty());
}

// The frame, borders included, fills the work area's width and stands on its bottom edge.
TEST_F(DebugWindow, StandsOnTheBottomEdgeAcrossTheWholeWorkArea) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    dialog->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(area.left(), dialog->frameGeometry().left());
    EXPECT_EQ(area.width(), dialog->frameGeometry().width());
    EXPECT_EQ(area.bottom(), dialog->frameGeometry().bottom());
    EXPECT_TRUE(area.contains(dialog->frameGeometry()));
    EXPECT_GT(dialog->geometry().height(), 100);
}

TEST_F(DebugWindow, MenuOffersTheLevelsAndKeepsProgramFlowDisabled) {
    QMenu* levels = dialog->MenuBar().actions().value(0)->menu();
    ASSERT_NE(nullptr, levels);
    const QList<QAction*> items = levels->actions();
    ASSERT_EQ(8, items.size());
    EXPECT_EQ("All debug expenses [0]", items[0]->text());
    EXPECT_EQ(32792, items[6]->data().toInt());
    EXPECT_FALSE(items[7]->isEnabled());
    items[4]->trigger();
    EXPECT_EQ(4, g_iDebugLevel);
    // The level is a global that other tests in the process share, so it must not stay at 4.
    g_iDebugLevel = 6;
}

} // namespace
