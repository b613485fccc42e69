// The numeric edit as a window: what reaches the parent, and what never reaches the text.
#include "../core/UserLocaleChild.h"
#include "CEditReplace.h"
#include "CEditReplaceInt.h"
#include "GuiTestMain.h"

#include "winport/StringTable.h"

#include <QAction>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <array>

namespace {

// Starts each test with a shown eight-digit hex edit reading "12 34 AB CD". The digits are the
// editable cells, and the blanks between the pairs are skipped by the cursor.
class CEditReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_edit.SetMode(ER_MODE_HEX, false);
        m_edit.SetLimitText(8);
        m_edit.SetUpperCase(true);
        m_edit.SetValue(0x1234ABCD, false);
        m_edit.show();
    }

    CEditReplace m_edit;
};

TEST_F(CEditReplaceTest, ParentHearsOnlyUserEditsAndRequestedChanges) {
    // The spy counts on through the whole test, so each expected count is the previous one plus
    // the notifications of the step just made.
    QSignalSpy spy(&m_edit, &CEditReplaceBase::enChange);
    m_edit.SetValue(0x11, false);
    EXPECT_EQ(spy.count(), 0);
    // The second argument decides whether the parent is told of a value set by code.
    m_edit.SetValue(0x22, true);
    EXPECT_EQ(spy.count(), 1);

    m_edit.setFocus();
    QTest::keyClick(&m_edit, Qt::Key_Home);
    QTest::keyClick(&m_edit, Qt::Key_Right);
    QTest::keyClick(&m_edit, Qt::Key_End);
    EXPECT_EQ(spy.count(), 1); // navigation is quiet

    QTest::keyClick(&m_edit, Qt::Key_Home);
    // Typing overwrites the selected cell and moves on: "00 00 00 22" becomes "AB 00 00 22", in
    // upper case as set up, and the selection jumps the blank to the third digit.
    QTest::keyClicks(&m_edit, QStringLiteral("ab"));
    EXPECT_EQ(spy.count(), 3); // one per accepted character
    EXPECT_EQ(m_edit.text(), QStringLiteral("AB 00 00 22"));
    EXPECT_EQ(m_edit.selectedText(), QStringLiteral("0"));
    EXPECT_EQ(m_edit.GetValue(), 0xAB000022u);

    QTest::keyClick(&m_edit, Qt::Key_G);
    EXPECT_EQ(spy.count(), 3); // refused: nothing changes, nobody is told
    // Backspace pads the selected cell and moves left.
    QTest::keyClick(&m_edit, Qt::Key_Left);
    // Left has gone back over the blank to the B. Backspace turns it into 0 and selects the A at
    // position 0, so the text keeps its length.
    QTest::keyClick(&m_edit, Qt::Key_Backspace);
    EXPECT_EQ(spy.count(), 4);
    EXPECT_EQ(m_edit.text(), QStringLiteral("A0 00 00 22"));
    EXPECT_EQ(m_edit.selectionStart(), 0);

    // A text put in from outside is a change the parent hears of.
    m_edit.setText(QStringLiteral("12"));
    EXPECT_EQ(spy.count(), 5);
}

TEST_F(CEditReplaceTest, NoTextArrivesByPasteDropMenuOrMiddleButton) {
    // Eight valid hex digits, so a refusal below is due to the way the text arrives and not to its
    // characters or length. The second clipboard is the X11 selection, which a middle click
    // pastes.
    QGuiApplication::clipboard()->setText(QStringLiteral("FFFFFFFF"));
    QGuiApplication::clipboard()->setText(QStringLiteral("FFFFFFFF"), QClipboard::Selection);
    QSignalSpy spy(&m_edit, &CEditReplaceBase::enChange);
    QTest::keyClick(&m_edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&m_edit, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::mouseClick(&m_edit, Qt::MiddleButton);
    EXPECT_EQ(m_edit.text(), QStringLiteral("12 34 AB CD"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(m_edit.acceptDrops());
}

TEST_F(CEditReplaceTest, FocusSelectsFirstCellAndReadOnlyIgnoresKeys) {
    m_edit.clearFocus();
    m_edit.setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Sent directly, so the edit's focus handling runs whatever the window system does about
    // activation. QLineEdit would select the whole text on a Tab focus; here just the first cell
    // may be selected.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&m_edit, &focusIn);
    EXPECT_EQ(m_edit.selectionStart(), 0);
    EXPECT_EQ(m_edit.selectedText(), QStringLiteral("1"));

    m_edit.setReadOnly(true);
    QSignalSpy spy(&m_edit, &CEditReplaceBase::enChange);
    QTest::keyClicks(&m_edit, QStringLiteral("77"));
    QTest::keyClick(&m_edit, Qt::Key_Delete);
    EXPECT_EQ(m_edit.text(), QStringLiteral("12 34 AB CD"));
    EXPECT_EQ(spy.count(), 0);
}

// The selected cell is marked only while the edit has the focus, as in the platform's own fields.
TEST_F(CEditReplaceTest, SelectionShowsOnlyWithTheFocus) {
    // Looks at the painted result, since selectedText() reports a selection whether or not it is
    // drawn. One pixel of exactly the active highlight colour counts as marked.
    const auto marked = [this] {
        const QImage image = m_edit.grab().toImage();
        const QRgb highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == highlight) {
                    return true;
                }
            }
        }
        return false;
    };
    // Without a selected cell the next check would pass for the wrong reason.
    ASSERT_FALSE(m_edit.selectedText().isEmpty());
    EXPECT_FALSE(marked()) << "a cell is marked without the focus";
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&m_edit, &focusIn);
    EXPECT_TRUE(marked());
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&m_edit, &focusOut);
    EXPECT_FALSE(marked());
    // A value set by code selects a cell again, and that must not bring the mark back while the
    // focus is elsewhere.
    m_edit.SetValue(0x42, false);
    EXPECT_FALSE(m_edit.selectedText().isEmpty()) << "the cell stays selected";
    EXPECT_FALSE(marked());
}

// An owner that colours the value after the edit lost the focus colours every cell, the selected
// one included.
TEST_F(CEditReplaceTest, TextColourSetAfterTheFocusLeftReachesTheSelectedCell) {
    m_edit.SetValue(0x0008, false);
    ASSERT_FALSE(m_edit.selectedText().isEmpty());
    QPalette pal = m_edit.palette();
    pal.setColor(QPalette::Text, Qt::red);
    m_edit.setPalette(pal);
    // No ink of another colour than red: dark pixels without red inside the frame.
    const QImage image = m_edit.grab().toImage();
    int nDark = 0;
    // The four-pixel margin leaves out the frame. Red text blended into a light background keeps a
    // high red channel and is not counted, while black ink is. The value is the largest of the
    // three channels, so a strong blue would not count as dark either.
    for (int y = 4; y < image.height() - 4; ++y) {
        for (int x = 4; x < image.width() - 4; ++x) {
            const QColor colour = image.pixelColor(x, y);
            nDark += colour.red() < 128 && colour.value() < 128 ? 1 : 0;
        }
    }
    EXPECT_EQ(nDark, 0);
    // The selected cell is painted in HighlightedText, not Text, so without the focus that role
    // has to follow the owner's colour in both palette groups.
    EXPECT_EQ(m_edit.palette().color(QPalette::Active, QPalette::HighlightedText), QColor(Qt::red));
    EXPECT_EQ(m_edit.palette().color(QPalette::Inactive, QPalette::HighlightedText), QColor(Qt::red));
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&m_edit, &focusIn);
    EXPECT_EQ(m_edit.palette().color(QPalette::Active, QPalette::HighlightedText),
              QApplication::palette().color(QPalette::Active, QPalette::HighlightedText))
        << "with the focus the selection shows again";
}

TEST_F(CEditReplaceTest, EnterAndEscapeGoToTheDialog) {
    for (const int nKey : std::array{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
        QApplication::sendEvent(&m_edit, &press);
        // A key event starts out accepted; the edit has to ignore it for Qt to pass it on to the
        // parent, where a dialog acts on Enter and Escape.
        EXPECT_FALSE(press.isAccepted()) << nKey;
    }
    EXPECT_EQ(m_edit.text(), QStringLiteral("12 34 AB CD"));
}

// The dialog bar's interval edit has the focus from the start; the frame's accelerators must still
// reach the frame, while the edit keeps the keys it edits with.
TEST(CEditReplaceWindow, WindowAcceleratorsPassAFocusedEdit) {
    QWidget window;
    // The window owns the edit, and the actions made below as well, and deletes them when it goes
    // out of scope.
    auto* pEdit = new CEditReplace(&window);
    pEdit->SetMode(ER_MODE_DEC, false);
    int nTriggered = 0;
    const auto addShortcut = [&window, &nTriggered](QKeyCombination key) {
        auto* pAction = new QAction(&window);
        pAction->setShortcut(QKeySequence(key));
        QObject::connect(pAction, &QAction::triggered, [&nTriggered] { ++nTriggered; });
        window.addAction(pAction);
    };
    addShortcut(Qt::CTRL | Qt::Key_E);
    addShortcut(Qt::CTRL | Qt::Key_C);
    window.show();
    window.activateWindow();
    // Qt matches these shortcuts only in the active window, so keys sent earlier could miss them.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pEdit->setFocus();

    // The key goes to the window, and Qt offers it to the focused edit before trying shortcuts.
    // The edit has to let Ctrl+E pass and claim Ctrl+C, so the count stops at 1.
    QTest::keyClick(window.windowHandle(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(nTriggered, 1);
    QTest::keyClick(window.windowHandle(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(nTriggered, 1); // copy stays the edit's
}

TEST(CEditReplaceLocale, RealFieldShowsTheUsersDecimalSeparator) {
    // The comma texts below hold only under a German locale, so the checks run just when this call
    // returns true.
    if (!InUserLocale("de_DE.UTF-8")) {
        return;
    }
    CEditReplace edit;
    edit.SetMode(ER_MODE_REAL, false);
    edit.SetText(QStringLiteral("1.05"), false);
    EXPECT_EQ(edit.text(), QStringLiteral("1,05"));
    edit.SetText(QStringLiteral(""), false);
    // A typed point is taken as the decimal separator and shown as the user's comma, as in the
    // text set by code above.
    QTest::keyClicks(&edit, QStringLiteral("0.5"));
    EXPECT_EQ(edit.text(), QStringLiteral("0,5"));
    // The limits dialog's offsets: the sign is admitted once the range is negative.
    edit.SetText(QStringLiteral(""), false);
    // Before a negative range is set the minus is refused and the digit after it still enters,
    // leaving "2".
    QTest::keyClicks(&edit, QStringLiteral("-2"));
    EXPECT_EQ(edit.text(), QStringLiteral("2"));
    edit.SetRealRange(-1e6, 1e6);
    edit.SetText(QStringLiteral(""), false);
    QTest::keyClicks(&edit, QStringLiteral("-200"));
    EXPECT_EQ(edit.text(), QStringLiteral("-200"));
}

TEST(CEditReplaceText, TextByStringId) {
    static constexpr std::array<winport::StringTable::Entry, 1> kTable{{{381, "Unit"}}};
    winport::StringTable::install(kTable);
    CEditReplace edit;
    edit.SetMode(ER_MODE_TEXT, true);
    edit.SetText(381u, false);
    EXPECT_EQ(edit.text(), QStringLiteral("Unit"));
    // The string table is shared by the whole program, so it is emptied again for the tests that
    // follow.
    winport::StringTable::install({});
}

TEST(CEditReplaceIntTest, SignedDecimal) {
    CEditReplaceInt edit;
    edit.SetMode(ER_MODE_DEC, true);
    edit.SetLimitText(6);
    edit.SetValue(-42, false);
    EXPECT_EQ(edit.text(), QStringLiteral("-42"));
    EXPECT_EQ(edit.GetValue(), -42);
    // The minimum bounds the value read back: -42 lies below 0, so GetValue gives 0.
    edit.SetMinValue(0);
    EXPECT_EQ(edit.GetValue(), 0);
}

} // namespace
