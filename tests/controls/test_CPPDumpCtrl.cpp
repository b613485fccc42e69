// The hex dump control as a user drives it: keys, mouse, editing in place and what the owner
// hears, and one rendering of the table.
#include "CPPDumpCtrl.h"
#include "CPPNumEdit.h"
#include "GuiTestMain.h"
#include "winport/TranslationSet.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <tuple>
#include <vector>

namespace {

using Note = std::tuple<int, int, int>;

// Each test gets its own control, buffer and list of notifications. The buffer is declared before
// the control and is therefore destroyed after it.
class DumpCtrl : public ::testing::Test {
protected:
    // Makes byte i hold i modulo 256, so a test can tell a unit's value from its index; byte 256
    // starts again at 0. The length is in bytes, which matters for styles that show words.
    void Show(std::uint32_t dwStyle, int nLength = 300, QSize size = {420, 160}) {
        std::iota(m_abData.begin(), m_abData.end(), std::uint8_t{0});
        m_dump.SetDisplayStyle(dwStyle, true);
        m_dump.SetDataPointer(nLength, m_abData.data());
        // Connected after the style and the data are set, so notifications sent during that setup
        // would not be recorded.
        QObject::connect(&m_dump, &CPPDumpCtrl::notify, &m_dump,
                         [this](int nCode, int a, int b) { m_notes.emplace_back(nCode, a, b); });
        m_dump.resize(size);
        m_dump.show();
        // The assertion leaves only this helper when it fails; the calling test continues.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dump));
        m_dump.setFocus();
    }
    // The centre of a cell in the control's own coordinates, as the mouse helpers need it.
    QPoint At(int nUnit, int nField) const { return m_dump.Model().CellRect(nUnit, nField).center(); }
    void Key(int nKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // While an editor is open it receives the keys, otherwise the control does, so a test can
        // send a run of keys without tracking which widget is active.
        QWidget* pTarget = m_dump.Editor() != nullptr ? static_cast<QWidget*>(m_dump.Editor()) : &m_dump;
        QTest::keyClick(pTarget, static_cast<Qt::Key>(nKey), modifiers);
    }
    // Needs an open editor, so tests check Editor() or press Enter first.
    void Type(const char* psz) { QTest::keyClicks(m_dump.Editor(), QString::fromLatin1(psz)); }
    // The event is delivered at once, without the event loop. The buttons argument gives the state
    // after the event, so a release passes NoButton.
    void Mouse(QEvent::Type eType, QPoint pt, Qt::MouseButtons buttons) {
        QMouseEvent event(eType, pt, m_dump.mapToGlobal(pt), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&m_dump, &event);
    }
    // Sends the sequence that Qt delivers for a real double click, in which the second press
    // arrives as MouseButtonDblClick.
    void DoubleClick(QPoint pt) {
        Mouse(QEvent::MouseButtonPress, pt, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, pt, Qt::NoButton);
        Mouse(QEvent::MouseButtonDblClick, pt, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, pt, Qt::NoButton);
    }
    // The delta is in eighths of a degree: -120 is one notch of an ordinary wheel, turned towards
    // the user.
    void Wheel(int nDelta) {
        const QPoint pt(10, 30);
        QWheelEvent event(pt, m_dump.mapToGlobal(pt), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&m_dump, &event);
    }
    int Caret() const { return m_dump.Model().GetCaret(); }
    int First() const { return m_dump.Model().GetFirstVisible(); }

    // The column bit tells a table column from the value bar's field of the same kind: HEX is the
    // column, plain DUMP_FIELD_HEX the bar.
    static constexpr int ADDR = DUMP_FIELD_COLUMN | DUMP_FIELD_ADDR;
    static constexpr int HEX = DUMP_FIELD_COLUMN | DUMP_FIELD_HEX;
    static constexpr int DEC = DUMP_FIELD_COLUMN | DUMP_FIELD_DEC;
    static constexpr int ASCII = DUMP_FIELD_COLUMN | DUMP_FIELD_ASCII;

    std::array<std::uint8_t, 512> m_abData{};
    CPPDumpCtrl m_dump;
    std::vector<Note> m_notes;
};

TEST_F(DumpCtrl, KeysMoveTheCaretAndScrollingIsReported) {
    Show(DUMP_COL_ADDR | DUMP_COL_HEX | DUMP_COL_ASCII);
    const int n = m_dump.Model().PerRow();
    const int P = m_dump.Model().PerPage();
    // The keys below only lead to distinct units when a row holds more than one unit and a page
    // more than one row.
    ASSERT_GT(n, 1);
    ASSERT_GT(P, n);
    Key(Qt::Key_Right);
    EXPECT_EQ(Caret(), 1);
    Key(Qt::Key_Down);
    EXPECT_EQ(Caret(), n + 1);
    Key(Qt::Key_End);
    // End and Home stay within the row. With 8 units per row the caret would go through 1, 9, 15
    // and 8.
    EXPECT_EQ(Caret(), 2 * n - 1);
    Key(Qt::Key_Home);
    EXPECT_EQ(Caret(), n);
    // Caret moves within the visible page report nothing; only a change of the first visible unit
    // does.
    EXPECT_TRUE(m_notes.empty());
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Caret(), n + P);
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(m_notes.back(), Note(DUMP_NOTIFY_FIRST, First(), 0));
    // The scroll bar counts rows, while First() counts units.
    EXPECT_EQ(m_dump.ScrollBar()->value(), First() / n);
    Key(Qt::Key_End, Qt::ControlModifier);
    // The last of 300 units, whichever row length the font and width give.
    EXPECT_EQ(Caret(), 299);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(Caret(), 0);
    EXPECT_EQ(First(), 0);
    EXPECT_EQ(m_notes.back(), Note(DUMP_NOTIFY_FIRST, 0, 0));
}

TEST_F(DumpCtrl, EnterEditsInTheFirstValueColumnAndTheOwnerStoresTheValue) {
    Show(DUMP_COL_ADDR | DUMP_COL_HEX | DUMP_COL_ASCII);
    // This second connection plays the owner: it writes the new value into the buffer and hands
    // the buffer over again. The recorder from Show is connected as well, so m_notes still
    // receives the notification.
    QObject::connect(&m_dump, &CPPDumpCtrl::notify, &m_dump, [this](int nCode, int nUnit, int nValue) {
        if (nCode == DUMP_NOTIFY_EDIT) {
            m_abData[static_cast<std::size_t>(nUnit)] = static_cast<std::uint8_t>(nValue);
            m_dump.SetDataPointer(300, m_abData.data());
        }
    });
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    ASSERT_NE(m_dump.Editor(), nullptr);
    EXPECT_EQ(m_dump.GetEditField(), HEX);
    // The caret is on unit 2, whose byte is 2, shown with two digits.
    EXPECT_EQ(m_dump.Editor()->text(), QStringLiteral("02"));
    Type("g"); // no hexadecimal digit
    EXPECT_EQ(m_dump.Editor()->text(), QStringLiteral("02"));
    // The first accepted character replaces the old value instead of being appended, and letters
    // are shown in upper case.
    Type("fe");
    EXPECT_EQ(m_dump.Editor()->text(), QStringLiteral("FE"));
    Key(Qt::Key_Return);
    EXPECT_EQ(m_dump.Editor(), nullptr);
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(m_notes[0], Note(DUMP_NOTIFY_EDIT, 2, 0xFE));
    EXPECT_EQ(m_dump.Model().GetUnitValue(2), 0xFEu);

    // Enter on an unchanged value closes the editor and sends nothing.
    Key(Qt::Key_Return);
    ASSERT_NE(m_dump.Editor(), nullptr);
    Key(Qt::Key_Return);
    EXPECT_EQ(m_dump.Editor(), nullptr);
    EXPECT_EQ(m_notes.size(), 1u);
}

TEST_F(DumpCtrl, AnOutOfRangeValueBlocksEveryFinishingKeyButEsc) {
    Show(DUMP_COL_DEC | DUMP_COL_HEX | DUMP_BAR_HEX);
    Key(Qt::Key_Return);
    ASSERT_NE(m_dump.Editor(), nullptr);
    // Enter picks the hexadecimal column although the decimal one is shown too.
    EXPECT_EQ(m_dump.GetEditField(), HEX);
    Key(Qt::Key_Tab); // to the decimal column
    ASSERT_NE(m_dump.Editor(), nullptr);
    EXPECT_EQ(m_dump.GetEditField(), DEC);
    // The refused x leaves the initial text in place, so the 3 is still the character that
    // replaces it.
    Type("x3"); // x is no decimal digit
    EXPECT_EQ(m_dump.Editor()->text(), QStringLiteral("3"));
    // 300 does not fit a byte, whose maximum is 255.
    Type("00");
    EXPECT_FALSE(m_dump.Editor()->IsValid());
    const QColor crBad = m_dump.Editor()->palette().color(QPalette::Base);
    EXPECT_EQ(crBad, QColor(0xFF, 0, 0));
    // If one of these keys closed the editor, the value would be lost or an impossible one
    // reported.
    for (const int nKey : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Down, Qt::Key_PageDown}) {
        Key(nKey);
        ASSERT_NE(m_dump.Editor(), nullptr) << nKey;
    }
    // The value bar has a hexadecimal field in this style, so it is the bad value that stops the
    // switch, not a missing target.
    Key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(m_dump.GetEditField(), DEC);
    EXPECT_TRUE(m_notes.empty());
    Key(Qt::Key_Escape);
    EXPECT_EQ(m_dump.Editor(), nullptr);
    EXPECT_TRUE(m_notes.empty());
}

TEST_F(DumpCtrl, TabStoresAndMovesToTheNextColumnOnTheSameUnit) {
    Show(DUMP_COL_HEX | DUMP_COL_ASCII);
    Key(Qt::Key_Return);
    Type("41");
    Key(Qt::Key_Tab);
    ASSERT_EQ(m_notes.size(), 1u);
    // The recorder does not write to the buffer, so the notification is the only trace of the new
    // value here.
    EXPECT_EQ(m_notes[0], Note(DUMP_NOTIFY_EDIT, 0, 0x41));
    ASSERT_NE(m_dump.Editor(), nullptr);
    EXPECT_EQ(m_dump.GetEditField(), ASCII);
    EXPECT_EQ(m_dump.GetEditUnit(), 0);
    Key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(m_dump.GetEditField(), HEX);
    // The editor's arrows move the caret and edit there.
    Key(Qt::Key_Down);
    EXPECT_EQ(Caret(), m_dump.Model().PerRow());
    EXPECT_EQ(m_dump.GetEditUnit(), Caret());
    EXPECT_EQ(m_dump.GetEditField(), HEX);

    // The only value column: Tab stays in it.
    m_dump.SetDisplayStyle(DUMP_COL_HEX, true);
    Key(Qt::Key_Return);
    Key(Qt::Key_Tab);
    EXPECT_EQ(m_dump.GetEditField(), HEX);
}

TEST_F(DumpCtrl, CtrlKeysOpenTheValueBarWithoutStoring) {
    Show(DUMP_COL_HEX | DUMP_BAR_HEX | DUMP_BAR_BIN);
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    Type("12");
    // Switching fields this way drops the typed 12: the bar shows the stored byte 01 and nothing
    // is reported.
    Key(Qt::Key_H, Qt::ControlModifier);
    ASSERT_NE(m_dump.Editor(), nullptr);
    EXPECT_EQ(m_dump.GetEditField(), DUMP_FIELD_HEX);
    EXPECT_EQ(m_dump.GetEditUnit(), 1);
    EXPECT_EQ(m_dump.Editor()->text(), QStringLiteral("01"));
    EXPECT_TRUE(m_notes.empty());
    Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(m_dump.GetEditField(), DUMP_FIELD_BIN);
    // The same byte, padded to the eight digits of a binary field.
    EXPECT_EQ(m_dump.Editor()->text(), QStringLiteral("00000001"));
    Key(Qt::Key_D, Qt::ControlModifier); // not shown: nothing
    EXPECT_EQ(m_dump.GetEditField(), DUMP_FIELD_BIN);

    // A bar editor stays open on the wheel; a column editor does not.
    Wheel(-120);
    EXPECT_NE(m_dump.Editor(), nullptr);
    // Esc closes the bar editor, so the next Enter opens one in the column.
    Key(Qt::Key_Escape);
    Key(Qt::Key_Return);
    ASSERT_NE(m_dump.Editor(), nullptr);
    Wheel(-120);
    EXPECT_EQ(m_dump.Editor(), nullptr);
    // The wheel may or may not have scrolled, depending on how many rows fit, so both outcomes are
    // accepted as long as the last note is not an edit.
    EXPECT_TRUE(m_notes.empty() || std::get<0>(m_notes.back()) == DUMP_NOTIFY_FIRST);
}

// The value bar follows the pointer over the cells and returns to the caret when it leaves.
TEST_F(DumpCtrl, TheValueBarReturnsToTheCaretWhenThePointerLeaves) {
    Show(DUMP_COL_HEX | DUMP_BAR_HEX | DUMP_HOVER);
    Key(Qt::Key_Right);
    // A move without a button is a hover: it changes the unit shown in the bar but not the caret,
    // which stays on 1.
    Mouse(QEvent::MouseMove, At(5, HEX), Qt::NoButton);
    EXPECT_EQ(m_dump.CurrentUnit(), 5);
    // Sent by hand, because the test moves no real pointer that could leave the control.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&m_dump, &leave);
    EXPECT_EQ(m_dump.CurrentUnit(), 1);
    Key(Qt::Key_Right);
    EXPECT_EQ(m_dump.CurrentUnit(), 2) << "and follows the caret again";
}

// A field switch keeps the unit being edited: here the address editor's row, not the caret.
TEST_F(DumpCtrl, AFieldSwitchOpensTheBarOnTheEditedUnit) {
    Show(DUMP_COL_ADDR | DUMP_COL_HEX | DUMP_BAR_HEX | DUMP_BAR_DEC);
    const int nRow = m_dump.Model().PerRow();
    // Opening the address editor on the second row leaves the caret on unit 0. The edited unit and
    // the caret therefore differ, and the checks below can tell which one the switch uses.
    DoubleClick(At(nRow, ADDR));
    ASSERT_NE(m_dump.Editor(), nullptr);
    ASSERT_EQ(m_dump.GetEditUnit(), nRow);
    ASSERT_EQ(Caret(), 0);
    Key(Qt::Key_D, Qt::ControlModifier);
    ASSERT_NE(m_dump.Editor(), nullptr);
    EXPECT_EQ(m_dump.GetEditField(), DUMP_FIELD_DEC);
    EXPECT_EQ(m_dump.GetEditUnit(), nRow);
    Key(Qt::Key_H, Qt::ControlModifier);
    ASSERT_NE(m_dump.Editor(), nullptr);
    EXPECT_EQ(m_dump.GetEditField(), DUMP_FIELD_HEX);
    EXPECT_EQ(m_dump.GetEditUnit(), nRow);
    // The byte at index nRow equals nRow, so 16 units per row would show "10".
    EXPECT_EQ(m_dump.Editor()->text(), QString::asprintf("%02X", nRow));
}

TEST_F(DumpCtrl, TheAddressEditorJumpsAndIgnoresNavigation) {
    Show(0x230003, 512); // the EEPROM's style: 256 words
    EXPECT_EQ(m_dump.Model().GetUnitCount(), 256);
    EXPECT_TRUE(m_dump.ScrollBar()->isVisible());
    DoubleClick(At(m_dump.Model().PerRow(), ADDR));
    ASSERT_NE(m_dump.Editor(), nullptr);
    EXPECT_EQ(m_dump.GetEditField(), ADDR);
    // The address field is limited by the last unit, not by the size of a value: 256 words end at
    // 255, which takes two hexadecimal digits.
    EXPECT_EQ(m_dump.Editor()->Model().Upper(), 255u);
    EXPECT_EQ(m_dump.Editor()->Model().Digits(), 2);
    // Down neither closes this editor nor moves the caret, unlike in a value column.
    Key(Qt::Key_Down);
    ASSERT_NE(m_dump.Editor(), nullptr);
    Type("FC");
    Key(Qt::Key_Return);
    EXPECT_EQ(m_dump.Editor(), nullptr);
    EXPECT_EQ(Caret(), 0xFC);
    // The jump has to scroll as well: the target must lie within the visible page.
    EXPECT_GE(0xFC, First());
    EXPECT_LT(0xFC, First() + m_dump.Model().PerPage());
    ASSERT_FALSE(m_notes.empty());
    EXPECT_EQ(m_notes.back(), Note(DUMP_NOTIFY_FIRST, First(), 0));

    // A double click on a word edits it in the hexadecimal column, four digits.
    DoubleClick(At(0xFD, HEX));
    ASSERT_NE(m_dump.Editor(), nullptr);
    EXPECT_EQ(Caret(), 0xFD);
    // Word 0xFD starts at byte 506. Bytes 506 and 507 hold 250 and 251, that is FA and FB, and the
    // second one is the high byte.
    EXPECT_EQ(m_dump.Editor()->text(), QStringLiteral("FBFA")); // bytes FA, FB low byte first
}

TEST_F(DumpCtrl, AReadOnlyDumpOpensOnlyTheAddressEditor) {
    Show(DUMP_COL_ADDR | DUMP_COL_HEX | DUMP_READONLY);
    DoubleClick(At(3, HEX));
    EXPECT_EQ(m_dump.Editor(), nullptr);
    // The double click still moves the caret; only the editing is refused.
    EXPECT_EQ(Caret(), 3);
    Key(Qt::Key_Return);
    EXPECT_EQ(m_dump.Editor(), nullptr);
    DoubleClick(At(0, ADDR));
    EXPECT_NE(m_dump.Editor(), nullptr);
}

TEST_F(DumpCtrl, DraggingSelectsARangeAndReportsItOnRelease) {
    Show(DUMP_COL_HEX | DUMP_SELECTION);
    // The focus is taken away first, so the check after the drag can show that the mouse did not
    // bring it back.
    m_dump.clearFocus();
    Mouse(QEvent::MouseButtonPress, At(10, HEX), Qt::LeftButton);
    Mouse(QEvent::MouseMove, At(7, HEX), Qt::LeftButton);
    Mouse(QEvent::MouseMove, At(4, HEX), Qt::LeftButton);
    // The drag ran backwards from 10 to 4, but the bounds are reported in ascending order, while
    // the caret stays at the moving end.
    EXPECT_EQ(m_dump.Model().GetSelBegin(), 4);
    EXPECT_EQ(m_dump.Model().GetSelEnd(), 10);
    EXPECT_EQ(Caret(), 4);
    Mouse(QEvent::MouseButtonRelease, At(4, HEX), Qt::NoButton);
    ASSERT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(m_notes[0], Note(DUMP_NOTIFY_SELECTION, 4, 10));
    EXPECT_FALSE(m_dump.hasFocus()); // a click does not take the focus

    Mouse(QEvent::MouseButtonPress, At(6, HEX), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, At(6, HEX), Qt::NoButton);
    // A click without a drag leaves a range of one unit and sends no selection notification.
    EXPECT_EQ(m_notes.size(), 1u);
    EXPECT_EQ(Caret(), 6);
    EXPECT_EQ(m_dump.Model().GetSelEnd(), 6);
}

TEST_F(DumpCtrl, ABufferHandedOverAgainIsCountedAgain) {
    Show(DUMP_COL_HEX | DUMP_COL_ADDR);
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Return);
    ASSERT_NE(m_dump.Editor(), nullptr);
    // The open editor and the caret at 299 both belong to units that no longer exist, so the
    // editor closes and the caret returns to 0. Twenty units fit the window without a scroll bar.
    m_dump.SetDataPointer(20, m_abData.data());
    EXPECT_EQ(m_dump.Editor(), nullptr);
    EXPECT_EQ(m_dump.Model().GetUnitCount(), 20);
    EXPECT_EQ(Caret(), 0);
    EXPECT_FALSE(m_dump.ScrollBar()->isVisible());
    m_dump.SetDataPointer(0, nullptr);
    m_dump.grab(); // paints with nothing to show
    Key(Qt::Key_Return);
    EXPECT_EQ(m_dump.Editor(), nullptr);
}

// How far a cell's text is tinted: the summed darkening of its green channel against that of its red and
// blue channels, over every pixel that differs from the background. Text inked in (0, 0xB0, 0) darkens
// green by at most half as much as red and blue, whatever the font, its hinting or its anti-aliasing
// (grey or per sub-pixel: each channel's coverage sums to about the same over a glyph); black or grey
// text darkens all three alike.
double GreenTint(const QImage& image, const QRect& rc, const QColor& crBk) {
    double dRed = 0.0;
    double dGreen = 0.0;
    double dBlue = 0.0;
    // QRect's right() and bottom() are the last pixels inside the rectangle, hence the <= in both
    // loops.
    for (int x = rc.left(); x <= rc.right(); ++x) {
        for (int y = rc.top(); y <= rc.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            dRed += std::max(0, crBk.red() - c.red());
            dGreen += std::max(0, crBk.green() - c.green());
            dBlue += std::max(0, crBk.blue() - c.blue());
        }
    }
    const double dOther = (dRed + dBlue) / 2.0;
    return dOther > 0.0 ? dGreen / dOther : -1.0; // -1: nothing drawn
}

TEST_F(DumpCtrl, RendersAddressesInGreenAndTheCaretInCyan) {
    Show(DUMP_DEFAULT_STYLE | DUMP_HEADER | DUMP_SEPARATORS | DUMP_COL_DEC, 300, {560, 220});
    // Moves the caret to unit 1, so its highlight lies away from the cells measured for text
    // colour.
    Key(Qt::Key_Right);
    const QImage image = m_dump.grab().toImage();
    // The picture is kept only when this variable names a folder; the checks do not depend on it.
    if (const QByteArray dir = qgetenv("NERIX_SHOT_DIR"); !dir.isEmpty()) {
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/dump.png"));
    }
    const auto Count = [](const QImage& img, const QRect& rc, auto bWanted) {
        int nCount = 0;
        for (int x = rc.left(); x <= rc.right(); ++x) {
            for (int y = rc.top(); y <= rc.bottom(); ++y) {
                nCount += bWanted(img.pixelColor(x, y)) ? 1 : 0;
            }
        }
        return nCount;
    };
    // The caret's cell is filled, not drawn with text, so its colour is exact.
    const auto Cyan = [](const QColor& c) { return c == QColor(0, 0xFF, 0xFF); };
    const QRect rcCaret = m_dump.Model().CellRect(1, HEX);
    // A third of the cell is enough, so the exact size of the filled area does not matter.
    EXPECT_GT(Count(image, rcCaret, Cyan), rcCaret.width() * rcCaret.height() / 3);
    EXPECT_EQ(Count(image, m_dump.Model().CellRect(2, HEX), Cyan), 0);

    // Text colours are judged by the tint of each cell's ink, so any installed font will do. The
    // address column's separator (grey) is left out of its cells.
    const QColor crBk = m_dump.palette().color(QPalette::Base);
    const QRect rcAddrColumn =
        m_dump.Model().GetLayout().arcColumn[DUMP_FIELD_ADDR - 1].adjusted(0, 0, -1, 0);
    for (const int nRow : {0, 2}) {
        const int nUnit = nRow * m_dump.Model().PerRow();
        const double dAddr =
            GreenTint(image, m_dump.Model().CellRect(nUnit, ADDR).intersected(rcAddrColumn), crBk);
        // GreenTint returns -1 for an empty cell, which would pass the upper limit alone, so the
        // missing text is caught here first.
        EXPECT_GE(dAddr, 0.0) << "row " << nRow << ": no address drawn";
        EXPECT_LT(dAddr, 0.7) << "row " << nRow << ": the address is not green";
        // Two units along the row, so in row 0 this is unit 2 and not the caret's cell.
        const double dHex = GreenTint(image, m_dump.Model().CellRect(nUnit + 2, HEX), crBk);
        EXPECT_GT(dHex, 0.85) << "row " << nRow << ": the value is tinted";
    }
    m_dump.setEnabled(false);
    // A disabled control must not highlight its caret.
    EXPECT_EQ(Count(m_dump.grab().toImage(), rcCaret, Cyan), 0);
}

// The editor as drawn: black on yellow while its value fits, white on red when not, also under a
// window with a style sheet of its own (the configuration window's tab row has one), where a
// palette alone never reaches the screen.
TEST(CPPDumpEditor, BlackOnYellowWhileValidWhiteOnRedWhenNot) {
    // An empty pszTyped leaves the cell's own value, 128, in the editor, which is valid; 300
    // exceeds a byte.
    struct Look {
        const char* pszTyped;
        QColor crBk;
        bool (*bInk)(const QColor&); // a pixel of the text's colour, not of the box's
    };
    // Each ink test excludes its own background: yellow has too much red and green to pass as
    // dark, and red has too little green and blue to pass as white.
    const Look looks[] = {
        {"", QColor(0xFF, 0xFF, 0), [](const QColor& c) { return c.red() < 0x60 && c.green() < 0x60; }},
        {"300", QColor(0xFF, 0, 0), [](const QColor& c) { return c.green() > 0xA0 && c.blue() > 0xA0; }},
    };
    for (const char* pszSheet : {"", "QTabBar::tab { padding: 2px 6px; }"}) {
        QWidget window;
        window.setStyleSheet(QString::fromLatin1(pszSheet));
        std::array<std::uint8_t, 64> abData{};
        // Gives the untouched editor three digits to draw.
        abData[0] = 128;
        auto* pDump = new CPPDumpCtrl(&window);
        pDump->SetDisplayStyle(DUMP_COL_ADDR | DUMP_COL_DEC, true);
        pDump->SetDataPointer(abData);
        pDump->resize(300, 120);
        window.resize(300, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        pDump->setFocus();
        for (const Look& look : looks) {
            QTest::keyClick(pDump, Qt::Key_Return);
            CPPNumEdit* pEdit = pDump->Editor();
            ASSERT_NE(pEdit, nullptr);
            QTest::keyClicks(pEdit, QString::fromLatin1(look.pszTyped));
            // A selection would cover part of the box and the text in highlight colours and upset
            // both counts.
            pEdit->deselect();
            const QImage image = pEdit->grab().toImage();
            int nBk = 0;
            int nInk = 0;
            for (int x = 0; x < image.width(); ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    nBk += c == look.crBk ? 1 : 0;
                    nInk += look.bInk(c) ? 1 : 0;
                }
            }
            const std::string strCase =
                std::string("sheet \"") + pszSheet + "\", typed \"" + look.pszTyped + '"';
            // The background has to fill more than half of the box, which a frame or a few
            // coloured pixels could not do.
            EXPECT_GT(nBk, image.width() * image.height() / 2) << strCase;
            EXPECT_GT(nInk, 0) << strCase << ": no text in its colour";
            // Esc also closes an editor with an invalid value and stores nothing, so the next
            // round starts from 128 again.
            QTest::keyClick(pEdit, Qt::Key_Escape);
        }
    }
}

#ifdef NERIX_DE_QM_DIR
TEST(CPPDumpCtrlGerman, CaptionsAreGerman) {
    winport::TranslationSet translations;
    // Stops the test if no translation was loaded, since the captions below could not be German
    // then.
    ASSERT_GT(translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR)), 0);
    std::array<std::uint8_t, 64> abData{};
    CPPDumpCtrl dump;
    dump.SetDisplayStyle(DUMP_DEFAULT_STYLE | DUMP_HEADER | DUMP_COL_DEC | DUMP_BAR_OCT, true);
    dump.SetDataPointer(abData);
    dump.resize(560, 140);
    // In the order of the field kinds, which count from 1, so kind nKind is found at nKind - 1.
    const char* const apszGerman[] = {"Adr", "Hex", "Dez", "Bin", "Okt", "ASCII"};
    for (int nKind = DUMP_FIELD_ADDR; nKind <= DUMP_FIELD_ASCII; ++nKind) {
        EXPECT_EQ(dump.Model().Caption(nKind).toStdString(), apszGerman[nKind - 1]);
    }
    // Draws the table with the German captions even when the picture is not saved.
    const QImage image = dump.grab().toImage();
    if (const QByteArray dir = qgetenv("NERIX_SHOT_DIR"); !dir.isEmpty()) {
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/dump_de.png"));
    }
}
#endif

} // namespace
