// The frame's bars: the measurement-panel bar's switches, and the toolbar relaying out its frame.
#include "CExtControlBarEx.h"
#include "CExtToolControlBarEx.h"
#include "GuiTestMain.h"

#include <QMainWindow>

namespace {

// Checks two dock widgets through the Qt state they leave behind. The panel bar's switches are
// plain fields, so a change takes effect when ApplySwitches turns them into dock features and size
// limits. The toolbar is checked through the position of the frame's central widget, which has to
// give way on the side where the bar is docked.
TEST(CExtControlBarEx, SwitchesDecideCloseMoveAndResize) {
    CExtControlBarEx bar(QStringLiteral("Panel"));
    EXPECT_EQ(bar.features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                  QDockWidget::DockWidgetFloatable);
    bar.resize(120, 80);
    bar.m_bCloseButton = false;
    bar.m_bUserMove = false;
    bar.m_bUserResize = false;
    bar.ApplySwitches();
    EXPECT_EQ(bar.features(), QDockWidget::NoDockWidgetFeatures);
    // Equal minimum and maximum sizes are what keeps a user from resizing the bar.
    EXPECT_EQ(bar.minimumSize(), bar.maximumSize());
    bar.m_bUserResize = true;
    bar.ApplySwitches();
    EXPECT_NE(bar.minimumSize(), bar.maximumSize());
}

TEST(CExtToolControlBarEx, DockingToAnotherSideLaysOutTheFrame) {
    QMainWindow frame;
    auto* pCentral = new QWidget;
    frame.setCentralWidget(pCentral);
    auto* pBar = new CExtToolControlBarEx(QStringLiteral("Main"), &frame);
    pBar->addAction(QStringLiteral("SPI"));
    frame.addToolBar(Qt::TopToolBarArea, pBar);
    frame.resize(400, 300);
    frame.show();
    // Layout work may still be queued after showing or docking, so events are processed before
    // positions are read.
    QApplication::processEvents();
    ASSERT_GT(pCentral->y(), 0);
    ASSERT_EQ(pCentral->x(), 0);

    frame.addToolBar(Qt::LeftToolBarArea, pBar);
    QApplication::processEvents();
    EXPECT_EQ(pCentral->y(), 0);
    EXPECT_GT(pCentral->x(), 0);
}

} // namespace
