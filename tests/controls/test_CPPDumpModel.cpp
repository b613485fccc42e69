// The hex dump's logic without a window: units and cell texts per display style and unit size,
// the layout, hit testing, fields, the key map and scrolling.
#include "CPPDumpModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

namespace {

using ENav = CPPDumpModel::ENav;

// Turns the QString into a std::string, so that expectations can be plain literals and GoogleTest
// prints both sides readably on a failure.
std::string Text(const CPPDumpModel& model, int nKind, int nUnit) {
    return model.CellText(nKind, nUnit).toStdString();
}

// One buffer goes through three styles, so the same bytes show what unit size and byte order do to
// a text. The blanks count: there is one on each side, and decimal and octal numbers are padded on
// the left to the longest value of the unit. For a word that is 65535 with 5 digits, so 255 fills
// 7 characters, and octal 177777 with 6 digits, so 377 fills 8.
TEST(CPPDumpModel, CellTextsPerStyleAndUnitSize) {
    std::array<std::uint8_t, 512> abImage{};
    abImage[0] = 0x34;
    abImage[1] = 0x12;
    abImage[2] = 0xFF; // word 1 = 0x00FF low byte first
    abImage[4] = 7;
    abImage[6] = 'A';
    CPPDumpModel model;
    model.SetDisplayStyle(0x230003); // address and hexadecimal, separators, words, low byte first
    model.SetDataPointer(abImage);
    EXPECT_EQ(model.GetUnitCount(), 256);
    // Two blanks plus two hexadecimal digits. Addresses count units, not bytes, so the last of the
    // 256 words is FF although the buffer has 512 bytes.
    EXPECT_EQ(model.ValueWidth(DUMP_FIELD_ADDR), 4);
    EXPECT_EQ(Text(model, DUMP_FIELD_HEX, 0), " 1234 ");
    EXPECT_EQ(Text(model, DUMP_FIELD_ADDR, 0), " 00 ");
    EXPECT_EQ(Text(model, DUMP_FIELD_ADDR, 255), " FF ");
    EXPECT_EQ(Text(model, DUMP_FIELD_BIN, 1), " 00000000-11111111 ");
    EXPECT_EQ(Text(model, DUMP_FIELD_DEC, 1), "   255 ");
    EXPECT_EQ(Text(model, DUMP_FIELD_OCT, 1), "    377 ");
    EXPECT_EQ(Text(model, DUMP_FIELD_ASCII, 3), " A ");

    // Only bit 0x200000 is gone. No SetDataPointer follows, so the style change alone must give
    // the bytes 34 12 their new reading.
    model.SetDisplayStyle(0x030003); // first byte high
    EXPECT_EQ(Text(model, DUMP_FIELD_HEX, 0), " 3412 ");

    model.SetDisplayStyle(DUMP_DEFAULT_STYLE); // bytes
    EXPECT_EQ(model.GetUnitCount(), 512);
    EXPECT_EQ(Text(model, DUMP_FIELD_HEX, 0), " 34 ");
    EXPECT_EQ(Text(model, DUMP_FIELD_DEC, 4), "   7 ");
    EXPECT_EQ(Text(model, DUMP_FIELD_OCT, 4), "   7 ");
    EXPECT_EQ(Text(model, DUMP_FIELD_BIN, 2), " 11111111 ");
    EXPECT_EQ(Text(model, DUMP_FIELD_ASCII, 3), "  ");  // a zero byte
    EXPECT_EQ(Text(model, DUMP_FIELD_ASCII, 4), " . "); // a control character
    // Two digits are a minimum, not a limit: 0x123 is written in full, while 5 is filled up to 05.
    EXPECT_EQ(Text(model, DUMP_FIELD_ADDR, 0x123), " 123 ");
    EXPECT_EQ(Text(model, DUMP_FIELD_ADDR, 5), " 05 ");
}

TEST(CPPDumpModel, AddressWidthGrowsBeyond64KUnits) {
    std::vector<std::uint8_t> abBig(0x20000);
    CPPDumpModel model;
    model.SetDataPointer(abBig);
    // A width of 5 leaves 3 digits between the blanks, so 5 is padded to 005, while 0x1FFFF still
    // gets all its five digits. Without units the width falls back to 4.
    EXPECT_EQ(model.ValueWidth(DUMP_FIELD_ADDR), 5);
    EXPECT_EQ(Text(model, DUMP_FIELD_ADDR, 0x1FFFF), " 1FFFF ");
    EXPECT_EQ(Text(model, DUMP_FIELD_ADDR, 5), " 005 ");
    model.SetDataPointer(0, nullptr);
    EXPECT_EQ(model.ValueWidth(DUMP_FIELD_ADDR), 4);
}

TEST(CPPDumpModel, NeverReadsBeyondTheLengthHandedOver) {
    // The bytes after the handed-over length are the caller's, not the dump's.
    const std::array<std::uint8_t, 8> abBuffer{1, 2, 3, 4, 5, 6, 7, 8};
    CPPDumpModel model;
    model.SetDataPointer(3, abBuffer.data());
    EXPECT_EQ(model.GetUnitCount(), 3);
    EXPECT_EQ(model.GetUnitValue(2), 3u);
    // The fourth byte of the array is 4, so a 0 here shows that the length decides and not the
    // memory behind it.
    EXPECT_EQ(model.GetUnitValue(3), 0u);
    EXPECT_EQ(model.GetUnitValue(-1), 0u);
    model.SetDisplayStyle(DUMP_DEFAULT_STYLE | DUMP_WORD);
    EXPECT_EQ(model.GetUnitCount(), 1); // the odd last byte makes no word
    // The default style puts the first byte high: 01 02 gives 0x0102. Byte 3 lies within the
    // length but is only half a word, so unit 1 reads 0.
    EXPECT_EQ(model.GetUnitValue(0), 0x0102u);
    EXPECT_EQ(model.GetUnitValue(1), 0u);

    // A buffer taken again with another size is counted again.
    model.SetDataPointer(8, abBuffer.data());
    EXPECT_EQ(model.GetUnitCount(), 4);
    EXPECT_EQ(model.GetUnitValue(3), 0x0708u);

    model.SetDataPointer(-5, abBuffer.data());
    EXPECT_EQ(model.GetUnitCount(), 0);
    model.SetDataPointer(4, nullptr); // a length without a buffer: units that read 0
    EXPECT_EQ(model.GetUnitCount(), 2);
    EXPECT_EQ(Text(model, DUMP_FIELD_HEX, 1), " 0000 ");
}

TEST(CPPDumpModel, SetDataPointerReturnsToTheFirstRowAndUnit) {
    std::vector<std::uint8_t> abData(300);
    CPPDumpModel model;
    model.SetDisplayStyle(DUMP_COL_HEX);
    model.SetDataPointer(abData);
    model.ComputeLayout(QRect(0, 0, 200, 63), 8, 12, 0);
    model.SetCaret(123);
    // A page holds 40 units, so unit 123 forces a scroll. Without it the reset below would have
    // nothing to undo.
    model.BringIntoView(123);
    EXPECT_NE(model.GetFirstVisible(), 0);
    // The same buffer again must still reset the view; the call may not be skipped because nothing
    // seems to have changed.
    model.SetDataPointer(abData);
    EXPECT_EQ(model.GetFirstVisible(), 0);
    EXPECT_EQ(model.GetCaret(), 0);
    EXPECT_EQ(model.GetSelEnd(), 0);
}

// 300 byte units in one hexadecimal column, 8 per row and 5 rows a page (w 8, h 12).
class DumpNavigation : public ::testing::Test {
protected:
    void SetUp() override {
        m_model.SetDisplayStyle(DUMP_COL_HEX);
        m_model.SetDataPointer(m_abData);
        // Cells are three characters wide and start half a character in: (200 - 4) / 24 = 8 per
        // row. A quarter of the line height stays free on top: (63 - 3) / 12 = 5 rows.
        m_model.ComputeLayout(QRect(0, 0, 200, 63), 8, 12, 0);
    }
    // Caret and view are set independently. SetCaret must not scroll by itself, or the case with
    // caret 298 and first unit 0 would already stand on the last page and Navigate would report no
    // change.
    void From(int nCaret, int nFirst) {
        m_model.SetFirstVisible(nFirst);
        m_model.SetCaret(nCaret);
    }
    std::array<std::uint8_t, 300> m_abData{};
    CPPDumpModel m_model;
};

TEST_F(DumpNavigation, LayoutAndScrollRange) {
    EXPECT_EQ(m_model.GetLayout().nPerRow, 8);
    EXPECT_EQ(m_model.PerPage(), 40);
    EXPECT_EQ(m_model.GetLayout().arcColumn[1], QRect(0, 0, 200, 63));
    EXPECT_EQ(m_model.ScrollMax(), 33); // 260 / 8 = 32, plus the shorter last row

    // Everything fits: no scrolling, also with a shorter last row.
    m_model.SetDataPointer(10, m_abData.data());
    EXPECT_EQ(m_model.ScrollMax(), 0);

    // Too narrow for one unit: no units per row, nothing to scroll.
    m_model.SetDataPointer(m_abData);
    // A cell needs 24 pixels, so none fits into 15. ScrollMax has to cope with 0 units per row
    // without dividing by it.
    m_model.ComputeLayout(QRect(0, 0, 15, 63), 8, 12, 0);
    EXPECT_EQ(m_model.GetLayout().nPerRow, 0);
    EXPECT_EQ(m_model.ScrollMax(), 0);
}

// The view scrolls just far enough to show the caret. Page Down from 13 goes to 13 + 40 = 53 in
// row 6, which becomes the fifth row of the page, so row 2 with unit 16 comes first. Page Up from
// 100 goes to 60 in row 7, which becomes the top row with unit 56. Page Up from 13 has no full
// page above and lands on 13 % 8 = 5.
TEST_F(DumpNavigation, KeyMap) {
    struct Case {
        const char* pszName;
        int nCaret;
        int nFirst;
        ENav eNav;
        int nNewCaret;
        int nNewFirst;
        bool bFirstChanged;
    };
    const Case cases[] = {
        {"Right", 13, 0, ENav::Right, 14, 0, false},
        {"Left", 13, 0, ENav::Left, 12, 0, false},
        {"Down", 13, 0, ENav::Down, 21, 0, false},
        {"Down off the page scrolls a row", 37, 0, ENav::Down, 45, 8, true},
        {"Up", 13, 0, ENav::Up, 5, 0, false},
        {"Up on the first row shows the first row", 3, 0, ENav::Up, 3, 0, false},
        {"Left at 0 brings back the first row", 0, 16, ENav::Left, 0, 0, true},
        {"Page Up near the top: same column, first row", 13, 0, ENav::PageUp, 5, 0, false},
        {"Page Up", 100, 96, ENav::PageUp, 60, 56, true},
        {"Page Down", 13, 0, ENav::PageDown, 53, 16, true},
        {"Home", 13, 0, ENav::Home, 8, 0, false},
        {"End", 13, 0, ENav::End, 15, 0, false},
        {"End on the shorter last row", 297, 264, ENav::End, 299, 264, false},
        {"Ctrl+Home", 150, 144, ENav::First, 0, 0, true},
        {"Ctrl+End", 13, 0, ENav::Last, 299, 264, true},
        // Below is no unit: the last unit comes into view, the caret stays.
        {"Down above the shorter last row", 293, 0, ENav::Down, 293, 264, true},
        {"Page Down beyond the end", 270, 240, ENav::PageDown, 270, 264, true},
        // On the last row the caret stays, in view.
        {"Down on the last row", 298, 0, ENav::Down, 298, 264, true},
        {"Right at the end", 299, 264, ENav::Right, 299, 264, false},
    };
    for (const Case& c : cases) {
        From(c.nCaret, c.nFirst);
        // The result tells whether the first visible unit changed, not whether the caret moved:
        // Right from 13 gives false, Left at 0 with the view at 16 gives true.
        EXPECT_EQ(m_model.Navigate(c.eNav), c.bFirstChanged) << c.pszName;
        EXPECT_EQ(m_model.GetCaret(), c.nNewCaret) << c.pszName;
        EXPECT_EQ(m_model.GetSelEnd(), c.nNewCaret) << c.pszName;
        EXPECT_EQ(m_model.GetFirstVisible(), c.nNewFirst) << c.pszName;
    }
}

TEST_F(DumpNavigation, ScrollingIsClampedToTheRange) {
    // ScrollToRow takes a row, GetFirstVisible returns a unit: row 5 starts at unit 5 * 8 = 40.
    // The last call asks for the row already shown and returns false.
    EXPECT_TRUE(m_model.ScrollToRow(5));
    EXPECT_EQ(m_model.GetFirstVisible(), 40);
    EXPECT_EQ(m_model.ScrollPos(), 5);
    m_model.ScrollToRow(99);
    EXPECT_EQ(m_model.GetFirstVisible(), 33 * 8);
    m_model.ScrollToRow(-1);
    EXPECT_EQ(m_model.GetFirstVisible(), 0);
    EXPECT_FALSE(m_model.ScrollToRow(0));
}

TEST_F(DumpNavigation, HitTestAndCellRectangles) {
    // Row 1 starts at h / 4 + h = 15; unit j of a row at w / 2 + j * 3w.
    CPPDumpModel::Hit hit = m_model.HitTest(QPoint(30, 20), 0);
    EXPECT_EQ(hit.nField, DUMP_FIELD_COLUMN | DUMP_FIELD_HEX);
    EXPECT_EQ(hit.nUnit, 9);
    EXPECT_EQ(hit.rc, QRect(28, 15, 24, 12));
    EXPECT_EQ(m_model.CellRect(9, hit.nField), hit.rc);

    m_model.SetFirstVisible(8);
    EXPECT_EQ(m_model.HitTest(QPoint(30, 20), 0).nUnit, 17);

    // Above the first text row, and beyond the last unit: no hit.
    EXPECT_EQ(m_model.HitTest(QPoint(30, 1), 0).nField, -1);
    // The new buffer also takes the first visible unit back from 8 to 0, so the same point gives 9
    // again and not 17.
    m_model.SetDataPointer(10, m_abData.data());
    EXPECT_EQ(m_model.HitTest(QPoint(30, 20), 0).nUnit, 9);
    EXPECT_EQ(m_model.HitTest(QPoint(80, 20), 0).nField, -1); // unit 11
    EXPECT_TRUE(m_model.HitTest(QPoint(80, 20), 0).rc.isEmpty());
}

TEST_F(DumpNavigation, DragSelectsFromTheAnchor) {
    m_model.SetCaret(10);
    // Unit 10 stays the anchor while the caret follows the drag. Begin and end come out sorted,
    // also when dragging backwards.
    EXPECT_TRUE(m_model.DragTo(4));
    EXPECT_EQ(m_model.GetSelBegin(), 4);
    EXPECT_EQ(m_model.GetSelEnd(), 10);
    EXPECT_EQ(m_model.GetCaret(), 4);
    EXPECT_FALSE(m_model.DragTo(4));
}

TEST(CPPDumpModel, ValueBarFieldsWrapAndTooWideOnesAreLeftOut) {
    CPPDumpModel model;
    model.SetDisplayStyle(DUMP_COL_HEX | DUMP_BAR_HEX | DUMP_BAR_DEC);
    model.ComputeLayout(QRect(0, 0, 200, 100), 8, 12, 0);
    // A reference into the model: the expectations after the second ComputeLayout read the new
    // layout through it. With a copy they would still see the first one.
    const CPPDumpModel::Layout& lay = model.GetLayout();
    // Each box has 4 characters of space in front and a margin of one: 8 + 32 = 40. The next
    // starts at 40 + 32 + 8 + 32 = 112.
    EXPECT_EQ(lay.arcBarBox[1], QRect(40, 2, 32, 10));
    EXPECT_EQ(lay.arcBarBox[2], QRect(112, 2, 40, 10));
    EXPECT_EQ(lay.rcBar, QRect(0, 0, 200, 14));
    EXPECT_EQ(lay.rcData.top(), 14);

    model.SetDisplayStyle(DUMP_COL_HEX | DUMP_BAR_HEX | DUMP_BAR_DEC | DUMP_BAR_BIN | DUMP_HEADER);
    model.ComputeLayout(QRect(0, 0, 120, 100), 8, 12, 0);
    // Between the margins 120 - 16 = 104 pixels remain. The decimal box would end at 112 + 40 =
    // 152 and so wraps.
    EXPECT_EQ(lay.arcBarBox[1], QRect(40, 2, 32, 10));
    EXPECT_EQ(lay.arcBarBox[2], QRect(40, 14, 40, 10)); // on a second line
    EXPECT_TRUE(lay.arcBarBox[3].isEmpty());            // binary needs 112 of 104 pixels
    EXPECT_EQ(lay.rcBar.height(), 26);
    EXPECT_EQ(lay.rcHeader, QRect(0, 26, 120, 12));
    EXPECT_EQ(lay.rcData.top(), 38);
    EXPECT_EQ(model.HitTest(QPoint(45, 16), 7).nField, DUMP_FIELD_DEC);
    // A bar field shows a single unit, the one passed as second argument, so the hit returns that
    // 7. The space in front of a box is no hit.
    EXPECT_EQ(model.HitTest(QPoint(45, 16), 7).nUnit, 7);
    EXPECT_EQ(model.HitTest(QPoint(10, 16), 7).nField, -1);
}

TEST(CPPDumpModel, NextAndPreviousFieldsOfAGroup) {
    CPPDumpModel model;
    model.SetDisplayStyle(DUMP_COL_ADDR | DUMP_COL_HEX | DUMP_COL_BIN | DUMP_COL_ASCII | DUMP_BAR_DEC);
    const int HEX = DUMP_FIELD_COLUMN | DUMP_FIELD_HEX;
    const int BIN = DUMP_FIELD_COLUMN | DUMP_FIELD_BIN;
    const int ASCII = DUMP_FIELD_COLUMN | DUMP_FIELD_ASCII;
    // The column flag separates the two groups, so the decimal bar field never turns up between
    // the columns. The address column is passed over: after ASCII comes HEX again.
    EXPECT_EQ(model.NextField(HEX), BIN);
    EXPECT_EQ(model.NextField(BIN), ASCII);
    EXPECT_EQ(model.NextField(ASCII), HEX);
    EXPECT_EQ(model.PrevField(HEX), ASCII);
    EXPECT_EQ(model.PrevField(ASCII), BIN);
    EXPECT_EQ(model.NextField(DUMP_FIELD_DEC), DUMP_FIELD_DEC); // the only bar field
    EXPECT_EQ(model.FirstValueColumn(), HEX);
    model.SetDisplayStyle(DUMP_COL_ADDR);
    // The address is only the answer when no value column is shown.
    EXPECT_EQ(model.FirstValueColumn(), DUMP_FIELD_COLUMN | DUMP_FIELD_ADDR);
}

} // namespace
