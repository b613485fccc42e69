#pragma once

#include <QPainter>
#include <QPixmap>
#include <QRect>

// Double buffer for a paint handler: a painter that draws into an off-screen picture of the
// painted rectangle, in the target's own coordinates, and copies the picture onto the target in
// one piece when it goes out of scope. Pixels the caller does not paint stay as they were on the
// target.
class CMemDC : public QPainter {
public:
    // Over the target's clip rectangle (its whole device when it does not clip).
    explicit CMemDC(QPainter& target);
    CMemDC(QPainter& target, const QRect& rect);
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    const QRect& Rect() const { return m_rect; }

private:
    void Begin();

    QPixmap m_bitmap;
    QPainter* m_pDC;
    QRect m_rect;
};
