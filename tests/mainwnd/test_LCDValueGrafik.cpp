// The seven-segment display: text to cells, the segment table, where cells and sign are drawn, and
// the cached picture.
#include "CLCDPlus.h"
#include "CLCDValueGrafik.h"
#include "CMemoryDC.h"

#include "../controls/GuiTestMain.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <vector>

namespace {

// Checks the display at three depths: the cell codes and sign that SetText derives, the segment
// masks and geometry of CLCDPlus, and the pixels that Paint leaves on a white image. Cells reads
// the codes out from index 0, the rightmost place, so a whole display compares as one vector.
// Render and LitColumns do the same for the pixels, reducing a painted display to the columns that
// are lit. The last test covers the off-screen CMemoryDC by reading its target before and after
// the copy.
std::vector<std::uint8_t> Cells(const CLCDValueGrafik& display) {
    std::vector<std::uint8_t> cells;
    for (int i = 0; i < display.CellCount(); ++i) {
        cells.push_back(display.Cell(i));
    }
    return cells;
}

TEST(LCDValueGrafik, TextToCellsAndSign) {
    // Cells run from right to left, and a sign takes none: "   -0.125" has nine characters but
    // gives eight cells, with the point in a cell of its own and the leading blanks kept. Of the
    // fourteen digits the first twelve are read, and the leading 1 finds no cell.
    const struct {
        const char* pszText;
        std::vector<std::uint8_t> cells;
        int nSign;
    } cases[] = {
        {"+12345", {5, 4, 3, 2, 1}, 1},
        {"   -0.125", {5, 2, 1, '.', 0, ' ', ' ', ' '}, -1},
        {"12345678901234", {2, 1, 0, 9, 8, 7, 6, 5, 4, 3, 2}, 0}, // first twelve, at most eleven cells
        {"", {}, 0},
        {"-1-", {1}, -1},
    };
    for (const auto& c : cases) {
        CLCDValueGrafik display;
        // Three blank cells differ from every case, the empty text included, so the next SetText
        // must report a change and the repeated one must not.
        display.SetText(nullptr, true, 3);
        EXPECT_TRUE(display.SetText(c.pszText, false, 0)) << c.pszText;
        EXPECT_EQ(Cells(display), c.cells) << c.pszText;
        EXPECT_EQ(display.Sign(), c.nSign) << c.pszText;
        EXPECT_FALSE(display.SetText(c.pszText, false, 0)) << "unchanged " << c.pszText;
    }
    CLCDValueGrafik display;
    display.SetText("-5", false, 0);
    // A null text blanks the display and clears the old minus; -1 gives ten cells, a count of 4
    // gives four.
    display.SetText(nullptr, true, -1);
    EXPECT_EQ(Cells(display), std::vector<std::uint8_t>(10, CLCDValueGrafik::kBlankCell));
    EXPECT_EQ(display.Sign(), 0);
    display.SetText(nullptr, true, 4);
    EXPECT_EQ(display.CellCount(), 4);
}

TEST(LCDPlus, SegmentsOfEveryCode) {
    // Bits: d c b a f e g.
    enum : std::uint8_t { d = 1, c = 2, b = 4, a = 8, f = 16, e = 32, g = 64 };
    const std::uint8_t expected[] = {a | b | c | d | e | f, b | c,         a | b | d | e | g,
                                     a | b | c | d | g,     b | c | f | g, a | c | d | f | g,
                                     a | c | d | e | f | g, a | b | c,     a | b | c | d | e | f | g,
                                     a | b | c | d | f | g};
    for (int nCode = 0; nCode <= 9; ++nCode) {
        EXPECT_EQ(CLCDPlus::SegmentMask(nCode), expected[nCode]) << nCode;
    }
    // Codes that are no digit light nothing: 10 is just past the table, -1 just before it.
    for (int nCode : {10, 0xFF, int{' '}, int{'.'}, int{'E'}, -1}) {
        EXPECT_EQ(CLCDPlus::SegmentMask(nCode), 0) << nCode;
    }
    CLCDPlus lcd;
    lcd.SetScale(20.0F);
    const QRectF rcPoint = lcd.DecimalPointRect();
    EXPECT_NEAR(rcPoint.x(), 0.51 * 20, 1e-5);
    EXPECT_NEAR(rcPoint.y(), 0.91 * 20, 1e-5);
    EXPECT_NEAR(rcPoint.width(), 2.0, 1e-5);
    EXPECT_NEAR(rcPoint.height(), 2.0, 1e-5);
    EXPECT_FLOAT_EQ(static_cast<float>(lcd.Scaled(CLCDPlus::SEG_A).at(0).x()), 0.5225F * 20);
}

// Columns of an image that hold the lit colour.
std::vector<int> LitColumns(const QImage& image) {
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QRgb rgb = image.pixel(x, y);
            // Blue must stay low, or the white background would count as lit. The break enters a
            // column once, so the list ascends and its front and back are the outermost lit
            // columns.
            if (qRed(rgb) > 200 && qGreen(rgb) > 160 && qBlue(rgb) < 80) {
                columns.push_back(x);
                break;
            }
        }
    }
    return columns;
}

QImage Render(CLCDValueGrafik& display) {
    QImage image(display.GrafikRect().size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    display.Paint(painter);
    // The painter has to end before the return, which may move the image away from under it.
    painter.end();
    return image;
}

TEST(LCDValueGrafik, CellsAndSignStandWhereTheirPositionsSay) {
    QWidget owner;
    CLCDValueGrafik display;
    display.SetGrafikRect(&owner, QRect(15, 13, 233, 47), false);
    EXPECT_EQ(display.Pitch(), 17);
    EXPECT_EQ(display.GlyphHeight(), 26.0F);

    // A blank display: every cell a dim 8, nothing lit.
    display.SetText(nullptr, true, -1);
    EXPECT_TRUE(LitColumns(Render(display)).empty());

    // "-25.0" with no indicators: xR = 233 - 8; '0' in the first place, '5' (with its point) in
    // the second, '2' in the third, blanks, the minus in the twelfth place from the right.
    display.SetText("       -25.0", false, 0);
    // The render above left a picture of the blank display; dropping it makes the next one show
    // the new text.
    display.Invalidate();
    const std::vector<int> columns = LitColumns(Render(display));
    ASSERT_FALSE(columns.empty());
    const int xR = 233 - 8;
    // xR is 225 and xSign 225 - 187 = 38, so light may fall in columns 38 to 54 for the minus and
    // 174 to 224 for the digits. The minus keeps its place however short the number is.
    const int xSign = xR - 11 * 17;
    EXPECT_GE(columns.front(), xSign);
    EXPECT_LT(columns.front(), xSign + 17);
    EXPECT_LT(columns.back(), xR);
    // Nothing between the sign and the '2' is lit.
    for (int x : columns) {
        EXPECT_TRUE(x < xSign + 17 || x >= xR - 3 * 17) << x;
    }

    display.SetGrafikRect(&owner, QRect(0, 0, 100, 38), true);
    EXPECT_EQ(display.Pitch(), 15);
    EXPECT_EQ(display.GlyphHeight(), 20.0F);
}

TEST(LCDValueGrafik, PictureIsBuiltOnlyAfterInvalidate) {
    QWidget owner;
    CLCDValueGrafik display;
    display.SetGrafikRect(&owner, QRect(0, 0, 233, 47), false);
    display.SetText("+42", false, 0);
    Render(display);
    Render(display);
    EXPECT_EQ(display.BuildCount(), 1);
    display.Invalidate();
    EXPECT_FALSE(display.HasCachedPicture());
    Render(display);
    EXPECT_EQ(display.BuildCount(), 2);
}

TEST(MemoryDC, DrawsOffScreenAndCopiesOnce) {
    QImage target(50, 40, QImage::Format_ARGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        {
            // The inner scope ends the CMemoryDC while the painter is still active, and its end
            // brings the picture to the target. Its origin lands on (10, 5), so (20, 12) is (10,
            // 7) inside it, clear of the red square.
            CMemoryDC dc(painter, QRect(10, 5, 20, 10), QRect(0, 0, 20, 10));
            ASSERT_TRUE(dc.IsMemDC());
            dc.fillRect(QRect(0, 0, 5, 5), Qt::red);
            EXPECT_EQ(target.pixel(10, 5), qRgb(255, 255, 255)); // nothing on the target yet
        }
    }
    EXPECT_EQ(target.pixel(10, 5), qRgb(255, 0, 0));
    EXPECT_NE(target.pixel(20, 12), qRgb(255, 255, 255)); // the button face around it
    EXPECT_EQ(target.pixel(9, 5), qRgb(255, 255, 255));   // outside the rectangle: untouched
}

} // namespace
