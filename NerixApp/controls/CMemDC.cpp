/*
 * Redirects painting to a transparent pixmap covering the target's rectangle. The constructor
 * opens the pixmap and the destructor draws it onto the target, which must therefore outlive this
 * object and still be painting.
 */
#include "CMemDC.h"

#include <QPaintDevice>

namespace {

QRect ClipBox(const QPainter& target) {
    if (target.hasClipping()) {
        return target.clipBoundingRect().toAlignedRect();
    }
    const QPaintDevice* pDevice = target.device();
    return pDevice != nullptr ? QRect(0, 0, pDevice->width(), pDevice->height()) : QRect();
}

} // namespace

CMemDC::CMemDC(QPainter& target) : m_pDC(&target), m_rect(ClipBox(target)) {
    Begin();
}

CMemDC::CMemDC(QPainter& target, const QRect& rect) : m_pDC(&target), m_rect(rect) {
    Begin();
}

void CMemDC::Begin() {
    if (m_rect.isEmpty()) {
        return; // nothing to paint and nothing to copy
    }
    const qreal dRatio = m_pDC->device() != nullptr ? m_pDC->device()->devicePixelRatioF() : 1.0;
    m_bitmap = QPixmap(m_rect.size() * dRatio);
    m_bitmap.setDevicePixelRatio(dRatio);
    m_bitmap.fill(Qt::transparent);
    begin(&m_bitmap);
    setFont(m_pDC->font());
    // Lets callers keep the target's coordinates: for a rectangle at (10, 20), target point (10,
    // 20) lands on pixmap point (0, 0).
    translate(-m_rect.topLeft());
}

CMemDC::~CMemDC() {
    if (!isActive()) {
        return;
    }
    end();
    m_pDC->drawPixmap(m_rect.topLeft(), m_bitmap);
}
