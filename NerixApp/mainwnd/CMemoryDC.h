#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRect>

// Off-screen drawing for a rectangle of a window: a painter on a picture of the device rectangle, with
// the logical rectangle mapped onto it at one common scale, filled with the button-face colour.
// Going out of scope it copies the picture onto the target at the device rectangle's top-left
// corner. A printing target gets no picture: the painter stays inactive (IsMemDC() is false) and
// the caller draws on the target itself.
class CMemoryDC : public QPainter {
public:
    CMemoryDC(QPainter& target, const QRect& rcDevice, const QRect& rcLogical);
    ~CMemoryDC();
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    // Whether an off-screen picture is drawn on (false for a printing target).
    bool IsMemDC() const { return m_bMemDC; }

private:
    QPixmap m_bitmap;
    QPainter& m_target;
    QRect m_rcDevice;
    bool m_bMemDC = false;
};
