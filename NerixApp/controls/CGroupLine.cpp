/*
 * Paints a caption and the line beside it from the label's text, font and alignment. paintEvent
 * measures and places the caption, asks LinesFor for the horizontal spans left over, and draws
 * both in the themed or the classic manner. The theme is looked up at the first paint and the
 * answer stays in m_nThemeState until that field is set back to 0.
 */
#include "CGroupLine.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {

// The flat line of a theme (0xBFD0D0 as the system writes colours: blue 0xBF, green and red 0xD0).
const QColor kThemedLine(0xD0, 0xD0, 0xBF);

} // namespace

CGroupLine::CGroupLine(QWidget* pParent) : QLabel(pParent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop); // a plain static: left, top
}

CGroupLine::~CGroupLine() = default;

bool CGroupLine::IsThemeActive() {
    // The classic look is Qt's "Windows" style; every other style draws themed.
    const QStyle* pStyle = QApplication::style();
    return pStyle != nullptr && pStyle->name().compare(QStringLiteral("windows"), Qt::CaseInsensitive) != 0;
}

bool CGroupLine::UsesThemedDrawing() {
    if (m_nThemeState == 0) {
        m_nThemeState = IsThemeActive() ? 2 : 1;
    }
    // A draw style of 1 fails both tests and so gives classic drawing whatever the theme state is.
    return m_nDrawStyle == 2 || (m_nDrawStyle == 0 && m_nThemeState == 2);
}

std::vector<CGroupLine::SLine> CGroupLine::LinesFor(int nWidth, int nTextWidth, int nGap) const {
    const Qt::Alignment eAlign = alignment();
    if ((eAlign & Qt::AlignRight) != 0) {
        // With a width of 200, a caption of 60 and a gap of 6 the line runs from 0 to 133; the gap
        // takes 134 to 139 and the caption starts at 140.
        return {{0, nWidth - nTextWidth - nGap - 1}};
    }
    if ((eAlign & Qt::AlignHCenter) != 0) {
        // With the same figures each side gets (200 - 12 - 60) / 2 = 64 pixels: 0 to 63 and 136 to
        // 199.
        const int nSide = (nWidth - 2 * nGap - nTextWidth) / 2;
        return {{0, nSide - 1}, {nWidth - nSide, nWidth - 1}};
    }
    return {{nTextWidth + nGap, nWidth - 1}};
}

void CGroupLine::paintEvent(QPaintEvent*) {
    const bool bThemed = UsesThemedDrawing();
    const QString strText = text();
    const QRect R = rect();
    QPainter painter(this);
    painter.setFont(font());
    const QSize extent = painter.fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, strText);
    const int cx = strText.isEmpty() ? 0 : extent.width();
    const int cy = extent.height();
    const int g = cy / 2;

    const Qt::Alignment eAlign = alignment();
    int nTextTop = R.top();
    int y = cy / 2;
    if ((eAlign & Qt::AlignVCenter) != 0) {
        nTextTop = R.top() + R.height() / 2 - cy / 2;
        y = R.top() + R.height() / 2;
    }
    int nTextLeft = R.left();
    if ((eAlign & Qt::AlignRight) != 0) {
        nTextLeft = R.width() - cx;
    } else if ((eAlign & Qt::AlignHCenter) != 0) {
        // Matches the centred case of LinesFor: the caption starts one gap after the left span, at
        // 6 + 64 = 70 in that example.
        nTextLeft = g + (R.width() - 2 * g - cx) / 2;
    }

    for (const SLine& line : LinesFor(R.width(), cx, g)) {
        // A caption too wide for the label yields spans that end before they start; drawLine would
        // still paint them, backwards.
        if (line.nTo < line.nFrom) {
            continue;
        }
        if (bThemed) {
            painter.setPen(kThemedLine);
            painter.drawLine(line.nFrom, y, line.nTo, y);
        } else {
            painter.setPen(palette().color(QPalette::Light));
            painter.drawLine(line.nFrom, y, line.nTo, y);
            // The dark line directly above the light one gives the etched look.
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawLine(line.nFrom, y - 1, line.nTo, y - 1);
        }
    }

    const QRect textRect(nTextLeft, nTextTop, cx, cy);
    const int nFlags = Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop;
    if (isEnabled()) {
        if (bThemed) {
            style()->drawItemText(&painter, textRect, nFlags, palette(), true, strText, QPalette::WindowText);
        } else {
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(textRect, nFlags, strText);
        }
        return;
    }
    if (bThemed && m_bThemedWhenDisabled) {
        style()->drawItemText(&painter, textRect, nFlags, palette(), false, strText, QPalette::WindowText);
        return;
    }
    // Embossed: the highlight one pixel down and right, the shadow in place.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(textRect.translated(1, 1), nFlags, strText);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawText(textRect, nFlags, strText);
}
