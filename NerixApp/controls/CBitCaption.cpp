/*
 * Stacks the lines of a caption by measured ink and draws them itself. Lines() does the whole
 * layout, and sizeHint(), LineInk() and paintEvent() all go through it, so measuring and drawing
 * agree. Nothing is cached: each call works from the label's present text, font and alignment.
 */
#include "CBitCaption.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace {

// The blank pixels kept between the ink of two lines: fewer leave an underscore as near to the
// next line as to its own.
constexpr int kInkGap = 3;

// The width a line takes: its advance, its text box or its ink, whichever is widest.
int Advance(const QFontMetrics& fm, const QString& strLine, const QRect& ink) {
    // The ink's right edge is inclusive, hence the added 1 below; ink left of the origin is not
    // counted here.
    const int nBox = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, strLine).width();
    return std::max({fm.horizontalAdvance(strLine), nBox, ink.isEmpty() ? 0 : ink.right() + 1});
}

} // namespace

CBitCaption::CBitCaption(QWidget* pParent) : QLabel(pParent) {}

CBitCaption::~CBitCaption() = default;

// Works in two passes: baselines are first stacked from 0 downwards, then every line is shifted
// into rc, because vertical alignment needs the total height.
std::vector<CBitCaption::SLine> CBitCaption::Lines(const QRect& rc) const {
    const QFontMetrics fm(font());
    std::vector<SLine> lines;
    int nBaseline = 0;
    int nTop = 0;
    int nBottom = 0;
    for (const QString& strLine : text().split(QLatin1Char('\n'))) {
        SLine line{strLine, {}, strLine.trimmed().isEmpty() ? QRect() : fm.tightBoundingRect(strLine)};
        if (lines.empty()) {
            nTop = std::min(-fm.ascent(), line.ink.isEmpty() ? 0 : line.ink.top());
        } else {
            const SLine& above = lines.back();
            int nStep = fm.lineSpacing();
            if (!above.ink.isEmpty() && !line.ink.isEmpty()) {
                // With ink ending 4 below the upper baseline and starting 9 above the lower one,
                // the step is at least 4 + 1 + 3 + 9 = 17, which leaves three blank rows. A blank
                // line has no ink and takes the plain line spacing.
                nStep = std::max(nStep, above.ink.bottom() + 1 + kInkGap - line.ink.top());
            }
            nBaseline += nStep;
        }
        line.origin = {0, nBaseline};
        // Overwritten on each pass, so the last line sets the bottom, which is exclusive.
        nBottom = nBaseline + std::max(fm.descent(), line.ink.isEmpty() ? 0 : line.ink.bottom() + 1);
        lines.push_back(line);
    }
    const int nHeight = nBottom - nTop;
    int nY = rc.top() - nTop;
    if ((alignment() & Qt::AlignBottom) != 0) {
        nY = rc.bottom() + 1 - nHeight - nTop;
    } else if ((alignment() & Qt::AlignVCenter) != 0) {
        // Text taller than rc gives a negative offset and overhangs at both ends.
        nY = rc.top() + (rc.height() - nHeight) / 2 - nTop;
    }
    for (SLine& line : lines) {
        const int nAdvance = Advance(fm, line.strText, line.ink);
        int nX = rc.left();
        if ((alignment() & Qt::AlignHCenter) != 0) {
            nX = rc.left() + (rc.width() - nAdvance) / 2;
        } else if ((alignment() & Qt::AlignRight) != 0) {
            nX = rc.right() + 1 - nAdvance;
        }
        line.origin += QPoint(nX, nY);
    }
    return lines;
}

QSize CBitCaption::sizeHint() const {
    const QFontMetrics fm(font());
    // An empty rectangle puts centred or right-aligned lines at negative coordinates: a centred
    // advance of 40 runs from -20 to 20. The extent is therefore taken from both edges.
    const std::vector<SLine> lines = Lines(QRect());
    int nTop = 0;
    int nBottom = 0;
    int nLeft = 0;
    int nRight = 0;
    for (const SLine& line : lines) {
        const QRect box(line.origin.x(), line.origin.y() - fm.ascent(), Advance(fm, line.strText, line.ink),
                        fm.ascent() + fm.descent());
        const QRect all = line.ink.isEmpty() ? box : box.united(line.ink.translated(line.origin));
        nTop = std::min(nTop, all.top());
        nBottom = std::max(nBottom, all.bottom() + 1);
        nLeft = std::min(nLeft, all.left());
        nRight = std::max(nRight, all.right() + 1);
    }
    // TextRect() takes off these same margins, so both must change together.
    const QMargins margins = contentsMargins();
    const int nMargin = 2 * margin();
    return {nRight - nLeft + margins.left() + margins.right() + nMargin,
            nBottom - nTop + margins.top() + margins.bottom() + nMargin};
}

QSize CBitCaption::minimumSizeHint() const {
    return sizeHint();
}

QRect CBitCaption::TextRect() const {
    const int nMargin = margin();
    return contentsRect().marginsRemoved(QMargins(nMargin, nMargin, nMargin, nMargin));
}

std::vector<QRect> CBitCaption::LineInk() const {
    std::vector<QRect> inks;
    for (const SLine& line : Lines(TextRect())) {
        if (!line.ink.isEmpty()) {
            inks.push_back(line.ink.translated(line.origin));
        }
    }
    return inks;
}

// The base class is not called, so only these lines are painted, without its frame or rich text.
void CBitCaption::paintEvent(QPaintEvent* /*pEvent*/) {
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    for (const SLine& line : Lines(TextRect())) {
        painter.drawText(line.origin, line.strText);
    }
}
