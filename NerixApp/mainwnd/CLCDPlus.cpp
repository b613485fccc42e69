/*
 * Draws one seven-segment cell from a table of outlines in units of the glyph height. SetScale()
 * multiplies the table once and keeps the results, so DrawDigit() only moves the painter to the
 * cell and picks colours. The segment number ties everything together: it is the index in the
 * outline table, the index of the scaled polygon and the bit in the masks, so the three must keep
 * the same order.
 */
#include "CLCDPlus.h"

#include <QPointF>

namespace {

// y grows downwards, as in Qt: the bottom segment d lies between 0.92 and 1.0.
struct SPoint {
    float x;
    float y;
};

struct SPolygon {
    // How many of the six slots are in use. The others are zero, and reading them would pull the
    // outline to the cell's top-left corner.
    int nCount;
    std::array<SPoint, 6> points;
};

// In cell units: a cell about 0.55 wide and 1.0 high, slanted to the right at the top.
constexpr std::array<SPolygon, CLCDPlus::kPolygons> kSourcePolygons = {{
    {4, {{{0.0212F, 1.0F}, {0.4788F, 1.0F}, {0.4023F, 0.92F}, {0.1047F, 0.92F}}}},
    {5,
     {{{0.5009F, 0.9788F}, {0.5192F, 0.5612F}, {0.4809F, 0.5212F}, {0.4392F, 0.5612F}, {0.4244F, 0.8988F}}}},
    {5,
     {{{0.5245F, 0.4388F}, {0.5428F, 0.0212F}, {0.4593F, 0.1012F}, {0.4445F, 0.4388F}, {0.4828F, 0.4788F}}}},
    {4, {{{0.5225F, 0.0F}, {0.0649F, 0.0F}, {0.1414F, 0.08F}, {0.439F, 0.08F}}}},
    {5,
     {{{0.0428F, 0.0212F}, {0.0245F, 0.4388F}, {0.0628F, 0.4788F}, {0.1045F, 0.4388F}, {0.1193F, 0.1012F}}}},
    {5,
     {{{0.0192F, 0.5612F}, {0.0009F, 0.9788F}, {0.0844F, 0.8988F}, {0.0992F, 0.5612F}, {0.0609F, 0.5212F}}}},
    {6,
     {{{0.1213F, 0.54F},
       {0.4189F, 0.54F},
       {0.4606F, 0.5F},
       {0.4224F, 0.46F},
       {0.1248F, 0.46F},
       {0.0831F, 0.5F}}}},
    {5, {{{0.2637F, 0.6888F}, {0.3054F, 0.6488F}, {0.3089F, 0.57F}, {0.2289F, 0.57F}, {0.2254F, 0.6488F}}}},
    {5, {{{0.2351F, 0.43F}, {0.3151F, 0.43F}, {0.3185F, 0.3512F}, {0.2803F, 0.3112F}, {0.2385F, 0.3512F}}}},
}};

// The decimal point's centre. With the radius its right edge is at 0.61, beyond the digit's own
// width, so neighbouring cells must be set further apart than that.
constexpr float kPointX = 0.56F;
constexpr float kPointY = 0.96F;
constexpr float kPointRadius = 0.05F;

// Bits: d c b a f e g = 0 .. 6.
constexpr std::uint8_t D = 1u << CLCDPlus::SEG_D;
constexpr std::uint8_t C = 1u << CLCDPlus::SEG_C;
constexpr std::uint8_t B = 1u << CLCDPlus::SEG_B;
constexpr std::uint8_t A = 1u << CLCDPlus::SEG_A;
constexpr std::uint8_t F = 1u << CLCDPlus::SEG_F;
constexpr std::uint8_t E = 1u << CLCDPlus::SEG_E;
constexpr std::uint8_t G = 1u << CLCDPlus::SEG_G;
// Indexed by digit, with entry 10 for a dark cell. Digit 1 is B | C = 4 + 2 = 0x06.
constexpr std::array<std::uint8_t, 11> kSegments = {A | B | C | D | E | F,
                                                    B | C,
                                                    A | B | D | E | G,
                                                    A | B | C | D | G,
                                                    B | C | F | G,
                                                    A | C | D | F | G,
                                                    A | C | D | E | F | G,
                                                    A | B | C,
                                                    A | B | C | D | E | F | G,
                                                    A | B | C | D | F | G,
                                                    0};

// Relies on the caller having switched the pen off, otherwise each polygon would also get an
// outline. The colour's alpha byte counts.
void Fill(QPainter& painter, const QPolygonF& polygon, QRgb cr) {
    painter.setBrush(QColor::fromRgba(cr));
    painter.drawPolygon(polygon, Qt::OddEvenFill);
}

} // namespace

CLCDPlus::CLCDPlus(float fHeight) {
    // Scaling here means that the polygons are there before the first DrawDigit().
    SetScale(fHeight);
}

CLCDPlus::~CLCDPlus() = default;

std::uint8_t CLCDPlus::SegmentMask(int nCode) {
    // The range is tested before the cast, so at() cannot throw: 7 reads entry 7, while 255 or -1
    // reads entry 10 and gives 0.
    return kSegments.at(nCode >= 0 && nCode <= 9 ? static_cast<size_t>(nCode) : 10u);
}

void CLCDPlus::SetScale(float fHeight) {
    m_fHeight = fHeight;
    for (size_t i = 0; i < m_scaled.size(); ++i) {
        QPolygonF polygon;
        const SPolygon& source = kSourcePolygons.at(i);
        for (int n = 0; n < source.nCount; ++n) {
            const SPoint& point = source.points.at(static_cast<size_t>(n));
            polygon.append(QPointF(point.x * fHeight, point.y * fHeight));
        }
        m_scaled[i] = polygon;
    }
    // The minus bar is the middle segment, so it can be copied only after the loop has scaled it.
    m_signBar = m_scaled[SEG_G];
    // The circle's bounding square, from centre minus radius. At height 26 it starts at about
    // (13.26, 23.66) and is 2.6 wide.
    m_rcPoint = QRectF((kPointX - kPointRadius) * fHeight, (kPointY - kPointRadius) * fHeight,
                       2 * kPointRadius * fHeight, 2 * kPointRadius * fHeight);
}

void CLCDPlus::DrawDigit(QPainter& painter, float x, float y, QRgb crLit, QRgb crUnlit, bool bDigit,
                         int nCode, bool bDecimalPoint) const {
    // Pen, brush and translation all change below; restore() gives the painter back as it came.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.translate(x, y);
    if (bDigit) {
        std::uint8_t nMask = SegmentMask(nCode);
        // The mask of a negative code is 0, so adding G leaves 0x40: a minus inside a digit cell.
        if (nCode < 0) {
            nMask |= G;
        }
        // All seven segments are painted each time, the dark ones in the unlit colour, which keeps
        // the shape of the 8 visible.
        for (int i = SEG_D; i <= SEG_G; ++i) {
            Fill(painter, m_scaled.at(static_cast<size_t>(i)), (nMask & (1u << i)) != 0 ? crLit : crUnlit);
        }
        painter.setBrush(QColor::fromRgba(bDecimalPoint ? crLit : crUnlit));
        painter.drawEllipse(m_rcPoint);
    } else {
        // A sign cell has no unlit parts and ignores bDecimalPoint. The bar alone is the minus;
        // the two strokes make it a plus, also for code 0.
        Fill(painter, m_signBar, crLit);
        if (nCode >= 0) {
            Fill(painter, m_scaled[PLUS_LOWER], crLit);
            Fill(painter, m_scaled[PLUS_UPPER], crLit);
        }
    }
    painter.restore();
}
