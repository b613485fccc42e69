/*
 * Turns sensor flags into a mask of lit lamps and paints a row of five lamps from it.
 * SetSensorStatus fills m_nLampMask and requests a repaint. paintEvent then takes bit i for the
 * lamp in place i, counted from the left, and picks its lit or dark colour.
 */
#include "CStaticLEDSensorStatus.h"

#include "CMemDC.h"

#include <QPainter>

CStaticLEDSensorStatus::CStaticLEDSensorStatus(QWidget* pParent)
    : QWidget(pParent), m_crOn{qRgb(0xFF, 0x28, 0x28), qRgb(0xFE, 0xEA, 0x5A), qRgb(0x00, 0xEA, 0x00),
                               qRgb(0xFE, 0xEA, 0x5A), qRgb(0xFF, 0x28, 0x28)},
      m_crOff{qRgb(0x37, 0x00, 0x00), qRgb(0x36, 0x22, 0x00), qRgb(0x00, 0x22, 0x00), qRgb(0x36, 0x22, 0x00),
              qRgb(0x37, 0x00, 0x00)} {}

CStaticLEDSensorStatus::~CStaticLEDSensorStatus() = default;

void CStaticLEDSensorStatus::SetSensorStatus(int nFlags) {
    std::uint32_t nMask = 0;
    if (nFlags != -1) {
        // The flags can combine: 0x5 sets bits 1 and 3, so both yellow lamps light.
        if ((nFlags & 0x1) != 0) {
            nMask |= 1u << 1;
        }
        if ((nFlags & 0x2) != 0) {
            nMask |= 1u << 0;
        }
        if ((nFlags & 0x4) != 0) {
            nMask |= 1u << 3;
        }
        if ((nFlags & 0x8) != 0) {
            nMask |= 1u << 4;
        }
        if (nFlags == 0) {
            nMask = 1u << 2;
        }
    }
    m_nLampMask = nMask;
    update(m_rect.isNull() ? rect() : m_rect);
}

QRect CStaticLEDSensorStatus::LampRect(const QRect& rect, int i) {
    // The remainder of the division stays black at the right: a width of 112 gives lamps 20 wide,
    // starting at 2, 24, 46, 68 and 90.
    const int w = (rect.width() - 10) / 5;
    const int nLeft = rect.left() + 2 + i * (w + 2);
    return QRect(QPoint(nLeft, rect.top() + 2), QPoint(nLeft + w - 1, rect.bottom() - 2));
}

void CStaticLEDSensorStatus::paintEvent(QPaintEvent*) {
    m_rect = rect();
    QPainter target(this);
    CMemDC dc(target, m_rect);
    // The frame and the gaps are black.
    dc.fillRect(m_rect, Qt::black);
    for (int i = 0; i < 5; ++i) {
        const bool bLit = (m_nLampMask & (1u << i)) != 0;
        const auto nIndex = static_cast<std::size_t>(i);
        dc.fillRect(LampRect(m_rect, i), QColor(bLit ? m_crOn[nIndex] : m_crOff[nIndex]));
    }
}
