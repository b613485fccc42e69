/*
 * Shows a lamp picture chosen by state, or a drawn lamp where that picture is missing. SetImageSet
 * loads the pictures and fixes the drawing size; SetState only stores a number, which paintEvent
 * resolves through PictureFor. An unknown state counts as off in both PictureFor and
 * FallbackColour.
 */
#include "CStatusLED.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

struct ImageSet {
    unsigned nOff, nRed, nYellow, nGreen;
    int nWidth, nHeight;
};

// The position of a row is its image set number, so the order must stay.
constexpr std::array<ImageSet, 3> kImageSets{{
    {254, 211, 255, 210, 14, 14},
    {140, 143, 141, 142, 33, 33},
    {603, 604, 605, 606, 39, 14},
}};

QColor FallbackColour(int nState) {
    switch (nState) {
    case LED_STATE_RED:
        return {0xE0, 0x20, 0x20};
    case LED_STATE_YELLOW:
        return {0xF0, 0xC8, 0x10};
    case LED_STATE_GREEN:
        return {0x20, 0xC0, 0x30};
    default:
        return {0x9A, 0x9A, 0x9A};
    }
}

} // namespace

CStatusLED::CStatusLED(QWidget* pParent) : CStatusLED(0, pParent) {}

CStatusLED::CStatusLED(int nImageSet, QWidget* pParent) : QWidget(pParent) {
    SetImageSet(nImageSet);
}

CStatusLED::~CStatusLED() = default;

void CStatusLED::SetImageSet(int nImageSet) {
    m_nImageSet = nImageSet;
    const bool bKnown = nImageSet >= 0 && nImageSet < static_cast<int>(kImageSets.size());
    // The unknown number is still stored, and the size stays that of the set before: going from
    // set 1 to set 9 leaves a drawn lamp as large as set 1.
    if (!bKnown) {
        m_bmpOff.Empty();
        m_bmpRed.Empty();
        m_bmpYellow.Empty();
        m_bmpGreen.Empty();
        updateGeometry();
        update();
        return;
    }
    const ImageSet& set = kImageSets[static_cast<std::size_t>(nImageSet)];
    m_bmpOff.Load(set.nOff);
    m_bmpRed.Load(set.nRed);
    m_bmpYellow.Load(set.nYellow);
    m_bmpGreen.Load(set.nGreen);
    // The drawing size is the off picture's; without it, the set's nominal size.
    m_nWidth = m_bmpOff.IsEmpty() ? set.nWidth : m_bmpOff.m_pBitmap->width();
    m_nHeight = m_bmpOff.IsEmpty() ? set.nHeight : m_bmpOff.m_pBitmap->height();
    updateGeometry();
    update();
}

void CStatusLED::SetState(int nState) {
    m_nState = nState;
    update();
}

const CGdiPlusBitmapResource& CStatusLED::PictureFor(int nState) const {
    switch (nState) {
    case LED_STATE_RED:
        return m_bmpRed;
    case LED_STATE_YELLOW:
        return m_bmpYellow;
    case LED_STATE_GREEN:
        return m_bmpGreen;
    default:
        return m_bmpOff;
    }
}

QSize CStatusLED::sizeHint() const {
    return {m_nWidth, m_nHeight};
}

void CStatusLED::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const CGdiPlusBitmapResource& picture = PictureFor(m_nState);
    if (picture.IsEmpty()) {
        PaintFallback(painter);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // All states are scaled to the one size, so the lamp does not jump when its state changes.
    painter.drawImage(QRect(0, 0, m_nWidth, m_nHeight), *picture.m_pBitmap);
}

void CStatusLED::PaintFallback(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel keeps the one pixel outline inside the size: at width 14 its centre runs from
    // 0.5 to 13.5.
    const QRectF rect(0.5, 0.5, m_nWidth - 1.0, m_nHeight - 1.0);
    QPainterPath path;
    if (m_nWidth == m_nHeight) {
        path.addEllipse(rect);
    } else {
        // An oblong lamp 14 high gets corners of radius 4.2.
        path.addRoundedRect(rect, m_nHeight * 0.3, m_nHeight * 0.3);
    }
    const QColor colour = FallbackColour(m_nState);
    painter.setPen(colour.darker(200));
    painter.setBrush(colour);
    painter.drawPath(path);
}
