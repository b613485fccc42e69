/*
 * Tests CDialogEx as a view of CNerixDoc and as a window with anchored controls, on real Qt
 * widgets. The DialogView tests check which hints reach a dialog when it is shown or the document
 * broadcasts, and that ending it only hides its window. The Layout tests share a fixture that
 * checks anchoring, the size grip and saved placement against a temporary settings folder. Many
 * steps run processEvents() before checking, because Qt delivers window changes through the event
 * loop.
 */
#include "../controls/GuiTestMain.h"

#include "CDialogEx.h"
#include "CNerixDoc.h"
#include "NerixHints.h"
#include "winport/SettingsStore.h"
#include "winport/WinDefs.h"

#include <QPushButton>
#include <QSizeGrip>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

namespace {

// Calls the base class in both overrides, so the dialog behaves as usual while the test sees each
// hint in order and the number of data exchanges.
class RecordingDialog : public CDialogEx {
public:
    void OnUpdate(CView* pSender, winport::LPARAM lHint, CObject* pHint) override {
        CDialogEx::OnUpdate(pSender, lHint, pHint);
        hints.push_back(static_cast<int>(lHint));
    }
    BOOL UpdateData(BOOL bSaveAndValidate) override {
        ++nDataExchanges;
        return CDialogEx::UpdateData(bSaveAndValidate);
    }
    std::vector<int> hints;
    int nDataExchanges = 0;
};

// The "id" property carries the control number that the tests later pass to AddAnchor(). The
// parent owns the button and deletes it.
QPushButton* AddButton(QWidget* pParent, int nId, const QRect& rect) {
    auto* pButton = new QPushButton(pParent);
    pButton->setProperty("id", nId);
    pButton->setGeometry(rect);
    return pButton;
}

TEST(DialogView, ShowingRefreshesHidingAndMinimisingDoNot) {
    RecordingDialog dialog;
    // ShowWindow() returns the earlier visibility: 0 here, as the dialog was hidden, and 1 on the
    // hide that follows.
    EXPECT_EQ(0, dialog.ShowWindow(winport::SW_SHOW));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(1, dialog.ShowWindow(winport::SW_HIDE));
    EXPECT_FALSE(dialog.isVisible());
    dialog.ShowWindow(6); // SW_MINIMIZE
    dialog.ShowWindow(winport::SW_SHOWNORMAL);
    // One hint each from SW_SHOW and SW_SHOWNORMAL; hiding and minimising in between add none.
    EXPECT_EQ((std::vector<int>{HINT_DOCUMENT_CHANGED, HINT_DOCUMENT_CHANGED}), dialog.hints);
    dialog.UpdateAndRefresh();
    // The single exchange comes from UpdateAndRefresh(), which shows that showing the dialog does
    // not exchange data.
    EXPECT_EQ(1, dialog.nDataExchanges);
    EXPECT_EQ(3u, dialog.hints.size());
}

// Visibility as the window system sees it decides which dialogs hear hint 3.
TEST(DialogView, HiddenPanelGetsBroadcastsButNeverNewValues) {
    CNerixDoc doc;
    RecordingDialog shown;
    RecordingDialog hidden;
    doc.AddDialog(&shown);
    doc.AddDialog(&hidden);
    shown.ShowWindow(winport::SW_SHOW);
    // Showing has already added a refresh hint, which would otherwise stand before the broadcasts.
    shown.hints.clear();
    // With 1 as the last argument only visible dialogs are told; with 0 all are. The hidden dialog
    // therefore hears just the third call.
    doc.UpdateAllDialogs(nullptr, HINT_NEW_VALUES, nullptr, 1);
    doc.UpdateAllDialogs(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
    doc.UpdateAllDialogs(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 0);
    EXPECT_EQ((std::vector<int>{3, 0, 0}), shown.hints);
    EXPECT_EQ((std::vector<int>{0}), hidden.hints);
}

// The window system's close only hides the dialog: its window stays, and it opens again where it
// was closed.
TEST(DialogView, ClosedByTheWindowSystemReopensInItsOwnWindowAtItsPlace) {
    RecordingDialog dialog;
    dialog.ShowWindow(winport::SW_SHOW);
    dialog.setGeometry(130, 90, 300, 200);
    QCoreApplication::processEvents();
    // Read after the events are processed, so the comparison uses the place the window really got.
    const WId window = dialog.winId();
    const QRect placed = dialog.geometry();
    ASSERT_NE(dialog.windowHandle(), nullptr);
    dialog.windowHandle()->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    // The QWindow object can outlive its native window, so its platform handle is what shows
    // whether the close destroyed it.
    ASSERT_NE(dialog.windowHandle()->handle(), nullptr) << "the window was destroyed";
    dialog.ShowWindow(winport::SW_SHOW);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.winId(), window);
    EXPECT_EQ(dialog.geometry(), placed);
}

// Escape, Enter on the default button and the dialog's own ending hide it the same way: its window
// stays for the next showing.
TEST(DialogView, EndedByItsKeysOrItsButtonsItKeepsItsWindow) {
    struct Ending {
        const char* pszName;
        std::function<void(CDialogEx&)> end;
    };
    const std::vector<Ending> endings = {
        {"Escape", [](CDialogEx& dlg) { QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape); }},
        {"Return", [](CDialogEx& dlg) { QTest::keyClick(dlg.windowHandle(), Qt::Key_Return); }},
        {"accept", [](CDialogEx& dlg) { dlg.accept(); }},
    };
    for (const Ending& ending : endings) {
        RecordingDialog dialog;
        auto* pClose = AddButton(&dialog, 2, QRect(10, 10, 80, 24));
        pClose->setDefault(true);
        QObject::connect(pClose, &QPushButton::clicked, &dialog, &QDialog::reject);
        int nRejected = 0;
        QObject::connect(&dialog, &QDialog::rejected, [&nRejected] { ++nRejected; });
        dialog.ShowWindow(winport::SW_SHOW);
        // The keys go to the native window, so it has to be on screen before they are sent.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const WId window = dialog.winId();
        ending.end(dialog);
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialog.isVisible()) << ending.pszName;
        // Escape rejects the dialog directly and Return clicks the default button, which is
        // connected to reject(), so both count 1; accept() counts 0. Wrapping one side in
        // std::string compares the text, not the pointers.
        EXPECT_EQ(nRejected, ending.pszName == std::string("accept") ? 0 : 1) << ending.pszName;
        ASSERT_NE(dialog.windowHandle()->handle(), nullptr) << ending.pszName << ": the window was destroyed";
        dialog.ShowWindow(winport::SW_SHOW);
        EXPECT_EQ(dialog.winId(), window) << ending.pszName;
    }
}

TEST(DialogView, DestroyedDialogLeavesTheList) {
    CNerixDoc doc;
    {
        RecordingDialog dialog;
        doc.AddDialog(&dialog);
        EXPECT_EQ(&doc, dialog.GetDocument());
        EXPECT_EQ(1, doc.GetDialogCount());
    }
    EXPECT_EQ(0, doc.GetDialogCount());
    // Would reach a destroyed dialog if its destructor had left it in the document's list.
    doc.UpdateAllDialogs(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
}

// Starts each test with a hidden 400 x 300 dialog and three buttons, anchoring on but no anchors
// registered.
class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The store is a singleton that outlives the test, so TearDown() has to point it back to
        // its default location.
        winport::SettingsStore::instance().useFolder(dir.path());
        dialog.resize(400, 300);
        pRight = AddButton(&dialog, 1001, QRect(300, 10, 80, 24)); // 20 px from the right edge
        pGrow = AddButton(&dialog, 1002, QRect(10, 50, 380, 200)); // fills the dialog
        pFixed = AddButton(&dialog, 1003, QRect(10, 260, 80, 24)); // not anchored
        dialog.Layout().enableAnchoring(true);
    }
    void TearDown() override { winport::SettingsStore::instance().useDefaultLocation(); }

    QTemporaryDir dir;
    RecordingDialog dialog;
    QPushButton* pRight = nullptr;
    QPushButton* pGrow = nullptr;
    QPushButton* pFixed = nullptr;
};

TEST_F(Layout, AnchorsFollowTheEdgesAndTheMinimumIsTheFirstSize) {
    // The four numbers say what percentage of the dialog's growth the left, top, right and bottom
    // edges follow. 100, 0, 100, 0 moves the button sideways at constant size; 0, 0, 100, 100
    // stretches it.
    EXPECT_TRUE(dialog.AddAnchor(1001, 100, 0, 100, 0));
    EXPECT_TRUE(dialog.AddAnchor(1002, 0, 0, 100, 100));
    // Neither a left and top of -1 nor an id without a control creates an entry, so two anchors
    // remain.
    EXPECT_FALSE(dialog.AddAnchor(1003, -1, -1));
    EXPECT_FALSE(dialog.AddAnchor(4711, 0, 0));
    EXPECT_EQ(2u, dialog.Layout().anchors().size());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(QSize(400, 300), dialog.Layout().firstSize());
    EXPECT_EQ(QSize(400, 300), dialog.minimumSize());

    dialog.resize(600, 350);
    QCoreApplication::processEvents();
    // The dialog grew by 200 x 50: the right button moves from x 300 to 500, the filling one grows
    // from 380 x 200 to 580 x 250, and the one without an anchor stays.
    EXPECT_EQ(QRect(500, 10, 80, 24), pRight->geometry());
    EXPECT_EQ(QRect(10, 50, 580, 250), pGrow->geometry());
    EXPECT_EQ(QRect(10, 260, 80, 24), pFixed->geometry());

    dialog.resize(200, 100);
    QCoreApplication::processEvents();
    // The request for 200 x 100 is held at the minimum, which is the size of the first showing.
    EXPECT_EQ(QSize(400, 300), dialog.size());
}

TEST_F(Layout, RegisteringAgainReplacesTheEntry) {
    EXPECT_TRUE(dialog.AddAnchor(1001, 100, 0, 100, 0));
    EXPECT_TRUE(dialog.AddAnchor(1001, 0, 0));
    dialog.show();
    dialog.resize(600, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(1u, dialog.Layout().anchors().size());
    // Under the first anchor the button would have moved to x 500; staying at 300 proves that the
    // second one replaced it.
    EXPECT_EQ(QRect(300, 10, 80, 24), pRight->geometry());
}

TEST_F(Layout, GripShowsOnlyOnResizableDialogs) {
    dialog.show();
    EXPECT_FALSE(dialog.Layout().sizeGrip()->isVisible());
    dialog.Layout().setResizable(true);
    QCoreApplication::processEvents();
    QSizeGrip* pGrip = dialog.Layout().sizeGrip();
    EXPECT_TRUE(pGrip->isVisible());
    // QRect::bottomRight() is the last pixel inside, (399, 299) for a 400 x 300 dialog, so
    // equality puts the grip exactly in the corner.
    EXPECT_EQ(dialog.rect().bottomRight(), pGrip->geometry().bottomRight());
    dialog.resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.rect().bottomRight(), pGrip->geometry().bottomRight());
}

TEST_F(Layout, PlacementIsSavedAndRestoredHidden) {
    {
        RecordingDialog first;
        first.Layout().enableSaveRestore("Dialogs", "ConfigDlg_v1");
        first.show();
        first.setGeometry(120, 80, 420, 310);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(winport::SettingsStore::instance().contains("Dialogs", "ConfigDlg_v1"));
    RecordingDialog second;
    // Uses the same section and key as the first dialog. The size must be applied by this call
    // alone, as the dialog is never shown.
    second.Layout().enableSaveRestore("Dialogs", "ConfigDlg_v1");
    EXPECT_FALSE(second.isVisible());
    EXPECT_EQ(QSize(420, 310), second.size());
}

} // namespace
