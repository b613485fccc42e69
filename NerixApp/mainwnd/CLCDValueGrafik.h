#pragma once

#include "CLCDPlus.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>

class QImage;

// A seven-segment value display inside a window (not a window itself): a short text as character
// cells drawn right to left on a bezel, the sign in the leftmost position and up to two small
// indicator capsules. The finished picture is kept until Invalidate(), so a repaint that is no
// change of content only copies it.
class CLCDValueGrafik {
public:
    static constexpr int kMaxCells = 11;
    static constexpr int kMaxTextLength = 12;
    static constexpr std::uint8_t kBlankCell = 0xFF;
    static constexpr QRgb kLit = 0xFFFFDC00u;
    static constexpr QRgb kUnlit = 0xFF403800u;

    CLCDValueGrafik();
    virtual ~CLCDValueGrafik();
    CLCDValueGrafik(const CLCDValueGrafik&) = delete;
    CLCDValueGrafik& operator=(const CLCDValueGrafik&) = delete;

    // Owner and area in the owner's client coordinates; small: glyphs 20 high, 15 apart, else 26
    // and 17.
    void SetGrafikRect(QWidget* pWnd, const QRect& rcGrafik, bool bSmall);
    // New content: blank shows nCells dim cells (-1: 10); otherwise the first twelve characters of
    // the text fill at most eleven cells from the right, '+' and '-' set the sign. Returns whether
    // the content changed (the owner invalidates only then).
    bool SetText(const char* pszText, bool bBlank, int nCells);
    // Drops the cached picture and repaints the area without erasing.
    void Invalidate();
    // Draws the display at (0, 0) of the painter: from the cached picture, built first when there
    // is none; a printer gets the drawing itself.
    void Paint(QPainter& painter);
    // The whole picture, into any painter.
    void Draw(QPainter& painter);

    const QRect& GrafikRect() const { return m_rcGrafik; }
    int Pitch() const { return m_nPitch; }
    float GlyphHeight() const { return m_LCD.GetScale(); }
    int CellCount() const { return m_nCells; }
    std::uint8_t Cell(int i) const { return m_byCells.at(static_cast<size_t>(i)); }
    signed char Sign() const { return m_chSign; }
    bool HasCachedPicture() const { return !m_cached.isNull(); }
    // How often the picture was built (each build draws every polygon).
    int BuildCount() const { return m_nBuilds; }

    // Indicators, written by the owner.
    int m_bShowE = 0;
    int m_bE = 0;
    int m_bShowLetter = 0;
    int m_bLetter = 0;
    char m_chLetter = 0;
    std::uint32_t m_crLetterOn = 0;
    std::uint32_t m_crLetterOff = 0;

private:
    static const QImage& Bezel();
    static void DrawIndicator(QPainter& painter, int x, int y, const char* pszText, int bActive, QRgb crOn,
                              QRgb crOff);

    QPointer<QWidget> m_pWnd;
    QPixmap m_cached;
    CLCDPlus m_LCD;
    QRect m_rcGrafik;
    QRect m_rcLocal;
    int m_nPitch = 0;
    std::array<std::uint8_t, kMaxCells> m_byCells{};
    signed char m_chSign = 0;
    int m_nCells = 0;
    int m_nBuilds = 0;
};
