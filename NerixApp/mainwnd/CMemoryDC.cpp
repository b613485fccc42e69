#include "CMemoryDC.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPalette>

#include <algorithm>

CMemoryDC::CMemoryDC(QPainter& target, const QRect& rcDevice, const QRect& rcLogical)
    : m_target(target), m_rcDevice(rcDevice) {
    QPaintDevice* pDevice = target.device();
    m_bMemDC = pDevice != nullptr && pDevice->devType() != QInternal::Printer && !rcDevice.isEmpty();
    if (!m_bMemDC) {
        // A device has one painter at a time: the caller draws on the printer's own painter.
        return;
    }
    const qreal dRatio = pDevice->devicePixelRatioF();
    m_bitmap = QPixmap(rcDevice.size() * dRatio);
    m_bitmap.setDevicePixelRatio(dRatio);
    begin(&m_bitmap);
    if (!rcLogical.isEmpty()) {
        // One scale for both axes, as an isotropic mapping keeps it.
        const qreal dScale = std::min(static_cast<qreal>(rcDevice.width()) / rcLogical.width(),
                                      static_cast<qreal>(rcDevice.height()) / rcLogical.height());
        scale(dScale, dScale);
    }
    fillRect(QRect(0, 0, rcLogical.width(), rcLogical.height()),
             QGuiApplication::palette().color(QPalette::Button));
}

CMemoryDC::~CMemoryDC() {
    if (isActive()) {
        end();
    }
    if (m_bMemDC) {
        m_target.drawPixmap(m_rcDevice.topLeft(), m_bitmap);
    }
}
