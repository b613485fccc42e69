/*
 * Paints a position within a range as a bar with text over it, or as a block that a timer moves to
 * and fro. StepIt and MarqueeStep change the position through SetPos, which holds it between
 * m_nMin and UpperLimit. Fraction turns it into a share of the range, from which both the bar and
 * the percentage are worked out. Colours that were not set come from the palette at the time of
 * painting.
 */
#include "CTextProgressCtrl.h"

#include "CMemDC.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTimerEvent>
#include <QTransform>

#include <utility>

#include <algorithm>

CTextProgressCtrl::CTextProgressCtrl(QWidget* pParent) : QWidget(pParent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTextProgressCtrl::~CTextProgressCtrl() = default;

// Each setter stores first and repaints after, so a change shows at once.
void CTextProgressCtrl::RepaintNow() {
    // This paints before it returns, so a caller busy in a long loop still sees the bar move.
    repaint();
}

std::uint32_t CTextProgressCtrl::SetRange(int nMin, int nMax) {
    // The old limits come back packed, maximum in the high 16 bits and minimum in the low: 0 to
    // 100 gives 0x640000. Larger limits lose their upper bits here; GetRange returns them whole.
    // The position is not clamped to the new range until the next SetPos.
    const std::uint32_t nOld =
        (static_cast<std::uint32_t>(m_nMax) << 16) | (static_cast<std::uint32_t>(m_nMin) & 0xFFFFu);
    m_nMin = nMin;
    m_nMax = nMax;
    update();
    return nOld;
}

int CTextProgressCtrl::GetRange(bool bWhichLimit, int* pLow, int* pHigh) const {
    if (pLow != nullptr) {
        *pLow = m_nMin;
    }
    if (pHigh != nullptr) {
        *pHigh = m_nMax;
    }
    return bWhichLimit ? m_nMin : m_nMax;
}

int CTextProgressCtrl::UpperLimit() const {
    if (!IsMarquee()) {
        return m_nMax;
    }
    // A marquee may run past the maximum by the block's length, so that the block can leave the
    // bar completely: a maximum of 100 and a size of 20 percent give 120.
    return static_cast<int>(((m_nMarqueePercent + 100) * static_cast<double>(m_nMax) + 0.5) / 100);
}

int CTextProgressCtrl::SetPos(int nPos) {
    const int nOld = m_nPos;
    m_nPos = std::min(std::max(nPos, m_nMin), UpperLimit());
    RepaintNow();
    return nOld;
}

int CTextProgressCtrl::SetStep(int nStep) {
    const int nOld = m_nStep;
    m_nStep = nStep;
    return nOld;
}

int CTextProgressCtrl::StepIt() {
    // A step past one end carries its excess over to the other: in 0 to 100, 95 plus 10 gives 5,
    // and 3 minus 10 gives 93. SetPos clamps what a step longer than the range leaves outside.
    int p = m_nPos + m_nStep;
    if (p < m_nMin) {
        p = m_nMax - (m_nMin - p);
    } else if (p > m_nMax) {
        p = m_nMin + (p - m_nMax);
    }
    return SetPos(p);
}

namespace {

// The old colour may be invalid, which means that none was set; handing it back to the setter
// restores the palette colour.
QColor Store(QColor& crMember, const QColor& cr) {
    const QColor crOld = crMember;
    crMember = cr;
    return crOld;
}

} // namespace

QColor CTextProgressCtrl::SetBarColor(const QColor& cr) {
    const QColor crOld = Store(m_crBar, cr);
    RepaintNow();
    return crOld;
}

QColor CTextProgressCtrl::SetBkColor(const QColor& cr) {
    const QColor crOld = Store(m_crBk, cr);
    RepaintNow();
    return crOld;
}

QColor CTextProgressCtrl::SetTextColor(const QColor& cr) {
    const QColor crOld = Store(m_crText, cr);
    RepaintNow();
    return crOld;
}

QColor CTextProgressCtrl::SetTextOnBarColor(const QColor& cr) {
    const QColor crOld = Store(m_crTextOnBar, cr);
    RepaintNow();
    return crOld;
}

QColor CTextProgressCtrl::GetBarColor() const {
    return m_crBar.isValid() ? m_crBar : palette().color(QPalette::Highlight);
}

QColor CTextProgressCtrl::GetBkColor() const {
    return m_crBk.isValid() ? m_crBk : palette().color(QPalette::Button);
}

QColor CTextProgressCtrl::GetTextColor() const {
    return m_crText.isValid() ? m_crText : palette().color(QPalette::WindowText);
}

QColor CTextProgressCtrl::GetTextOnBarColor() const {
    return m_crTextOnBar.isValid() ? m_crTextOnBar : palette().color(QPalette::Base);
}

bool CTextProgressCtrl::SetMarquee(bool bOn, int nPeriodMs) {
    // The percentage goes off whether the marquee is started or stopped; a caller who wants it
    // calls SetShowText afterwards.
    m_bShowText = false;
    // Ending the running timer first lets a second call change the period without leaving two
    // timers.
    if (m_nTimer != 0) {
        killTimer(m_nTimer);
        m_nTimer = 0;
    }
    if (bOn) {
        // A period of 0 would make Qt fire whenever the event loop is idle, hence at least 1.
        m_nTimer = startTimer(std::max(nPeriodMs, 1));
    }
    RepaintNow();
    return bOn;
}

void CTextProgressCtrl::SetMarqueeSize(int nPercent) {
    m_nMarqueePercent = nPercent;
    RepaintNow();
}

bool CTextProgressCtrl::SetShowText(bool bShow) {
    const bool bOld = m_bShowText;
    m_bShowText = bShow;
    RepaintNow();
    return bOld;
}

int CTextProgressCtrl::SetTextAlign(int nAlign) {
    const int nOld = m_nTextAlign;
    m_nTextAlign = nAlign;
    RepaintNow();
    return nOld;
}

void CTextProgressCtrl::SetVertical(bool bVertical) {
    m_bVertical = bVertical;
    update();
}

void CTextProgressCtrl::SetWindowText(const QString& strText) {
    m_strText = strText;
    update();
}

void CTextProgressCtrl::timerEvent(QTimerEvent* pEvent) {
    if (pEvent->timerId() != m_nTimer) {
        QWidget::timerEvent(pEvent);
        return;
    }
    MarqueeStep();
}

void CTextProgressCtrl::MarqueeStep() {
    // Each bar bounces on its own.
    if (m_nMarqueeDirection > 0 && m_nPos >= UpperLimit()) {
        m_nMarqueeDirection = -1;
    } else if (m_nMarqueeDirection < 0 && m_nPos <= m_nMin) {
        m_nMarqueeDirection = 1;
    }
    // One unit per tick: from 0 to a limit of 120 the block needs 120 ticks each way.
    SetPos(m_nPos + m_nMarqueeDirection);
}

double CTextProgressCtrl::Fraction() const {
    if (m_nMax <= m_nMin) {
        return 0.0; // an empty range shows nothing
    }
    return static_cast<double>(m_nPos - m_nMin) / (m_nMax - m_nMin);
}

QString CTextProgressCtrl::ShownText() const {
    if (!m_bShowText) {
        return m_strText;
    }
    // Adding 0.5 before the cut rounds to the nearest: 2 of 3 shows 67%.
    return QStringLiteral("%1%").arg(static_cast<int>(Fraction() * 100 + 0.5));
}

void CTextProgressCtrl::paintEvent(QPaintEvent* /*pEvent*/) {
    if (m_nMin >= m_nMax) {
        return;
    }
    QPainter target(this);
    CMemDC dc(target);
    // A flat sunken frame one pixel wide; the rest is inside it.
    dc.setPen(palette().color(QPalette::Mid));
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect R = rect().adjusted(1, 1, -1, -1);
    const double f = Fraction();
    QRect rcBar;
    if (!IsMarquee()) {
        // QRect::bottom() is the last row inside, so the edge below it is bottom() + 1. The
        // vertical bar grows up from there: with R 100 high and f = 0.3 it takes the lowest 30
        // rows.
        rcBar = m_bVertical ? QRect(R.x(), R.bottom() + 1 - static_cast<int>(R.height() * f), R.width(),
                                    static_cast<int>(R.height() * f))
                            : QRect(R.x(), R.y(), static_cast<int>(R.width() * f), R.height());
    } else if (!m_bVertical) {
        int e = R.x() + static_cast<int>(R.width() * f);
        // The position marks the block's leading edge e. With R starting at 1, 200 wide, and a
        // size of 20 percent, f = 0.5 gives 61 to 101; f = 0.1 gives -19 to 21, cut to 1, so the
        // block slides in gradually.
        int s = e - (m_nMarqueePercent * R.width() + 50) / 100;
        s = std::max(s, R.x());
        e = std::min(e, R.x() + R.width());
        rcBar = QRect(s, R.y(), std::max(0, e - s), R.height());
    } else {
        const int t = R.bottom() + 1 - static_cast<int>(R.height() * f);
        const int b = std::min(t + (m_nMarqueePercent * R.height() + 50) / 100, R.bottom() + 1);
        rcBar = QRect(R.x(), t, R.width(), std::max(0, b - t));
    }
    // This trims the top of a vertical block that has run past the upper edge, and a bar whose
    // position lies outside a newly set range.
    rcBar = rcBar.intersected(R);
    dc.fillRect(R, GetBkColor());
    dc.fillRect(rcBar, GetBarColor());

    const QString strText = ShownText();
    if (strText.isEmpty()) {
        return;
    }
    const QFontMetrics fm(font());
    const int cx = fm.horizontalAdvance(strText);
    const int cy = fm.height();
    QPoint ptText;
    QTransform toText;
    if (!m_bVertical) {
        const int x = m_nTextAlign == AlignLeft    ? R.x() + 2
                      : m_nTextAlign == AlignRight ? R.x() + R.width() - cx - 3
                                                   : R.x() + (R.width() - cx) / 2;
        // drawText takes the baseline, so the ascent is added to the top of the centred line.
        ptText = QPoint(x, R.y() + (R.height() - cy) / 2 + fm.ascent());
    } else {
        // Reading upwards: turned about the start of the text.
        const int y = m_nTextAlign == AlignLeft    ? R.bottom() + 1 - 3
                      : m_nTextAlign == AlignRight ? R.y() + cx + 2
                                                   : R.y() + (R.height() - cx) / 2 + cx;
        // The transform alone places turned text, so ptText stays at 0, 0.
        toText.translate(R.x() + (R.width() - cy) / 2 + fm.ascent(), y);
        toText.rotate(-90);
    }
    // Over the empty part in one colour, over the bar in the other.
    const QRegion rgnBar(rcBar);
    // The text is drawn once for each part and clipped to it, so a letter the bar half covers
    // changes colour right at the bar's edge.
    const std::pair<QRegion, QColor> parts[] = {{QRegion(R).subtracted(rgnBar), GetTextColor()},
                                                {rgnBar, GetTextOnBarColor()}};
    for (const auto& [rgn, cr] : parts) {
        if (rgn.isEmpty()) {
            continue;
        }
        dc.save();
        // The clip must come before the transform: the regions are in widget coordinates and would
        // otherwise be turned along with vertical text.
        dc.setClipRegion(rgn);
        dc.setTransform(toText, true);
        dc.setPen(cr);
        dc.drawText(ptText, strText);
        // Without this the second pass would add its turn to that of the first.
        dc.restore();
    }
}
