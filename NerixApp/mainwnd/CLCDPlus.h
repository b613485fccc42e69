#pragma once

#include <QPainter>
#include <QPolygonF>
#include <QRectF>
#include <QRgb>

#include <array>
#include <cstdint>

// One character cell of the seven-segment read-out: a slanted digit with its decimal point, or a
// plus or minus sign, drawn as filled polygons at any glyph height.
class CLCDPlus {
public:
    static constexpr int kPolygons = 9;
    // Polygons 0-6 are the segments d, c, b, a, f, e, g; 7 and 8 the strokes of the plus sign.
    enum : int { SEG_D, SEG_C, SEG_B, SEG_A, SEG_F, SEG_E, SEG_G, PLUS_LOWER, PLUS_UPPER };

    explicit CLCDPlus(float fHeight = 30.0F);
    virtual ~CLCDPlus();

    // Scales the polygons, the sign's bar and the decimal point to a glyph height in pixels.
    void SetScale(float fHeight);
    float GetScale() const { return m_fHeight; }
    // Draws one cell with its top-left corner at (x, y). A digit cell lights the segments of its
    // code (0-9; any other code lights none, a negative one the middle segment) and shows the
    // others in the unlit colour; a sign cell draws a minus, or for a code >= 0 a plus.
    void DrawDigit(QPainter& painter, float x, float y, QRgb crLit, QRgb crUnlit, bool bDigit, int nCode,
                   bool bDecimalPoint) const;

    // The segments a code lights: bit i for polygon i (d, c, b, a, f, e, g).
    static std::uint8_t SegmentMask(int nCode);
    const QPolygonF& Scaled(int nPolygon) const { return m_scaled.at(static_cast<size_t>(nPolygon)); }
    const QRectF& DecimalPointRect() const { return m_rcPoint; }

private:
    std::array<QPolygonF, kPolygons> m_scaled;
    QPolygonF m_signBar;
    QRectF m_rcPoint;
    float m_fHeight = 0.0F;
};
