/*
 * Turns a short text into character cells and paints them with a sign and indicators over a bezel
 * picture. SetText() stores the cells with index 0 at the right, Draw() renders them, and Paint()
 * keeps that rendering as a pixmap and copies it until it is dropped. Only Invalidate() drops it,
 * so the owner has to call it after new text, a new rectangle or a changed indicator; otherwise
 * the old picture stays on screen.
 */
#include "CLCDValueGrafik.h"

#include "CGdiPlusBitmapResource.h"

#include <QFont>
#include <QImage>
#include <QPaintDevice>

#include <algorithm>
#include <cstring>

// Outside any namespace, as the resource initialiser requires.
static void InitPanelPictures() {
    static const bool s_bDone = [] {
        Q_INIT_RESOURCE(panels_pictures);
        return true;
    }();
    (void)s_bDone;
}

namespace {

constexpr unsigned kBezelPicture = 179;
constexpr int kBezelWidth = 220;
constexpr int kBezelHeight = 49;
// Each pitch leaves room for the decimal point, which ends at 0.61 of the glyph height: 12.2 of 15
// for the small size, about 15.9 of 17 for the large one.
constexpr float kSmallGlyph = 20.0F;
constexpr int kSmallPitch = 15;
constexpr float kLargeGlyph = 26.0F;
constexpr int kLargePitch = 17;
constexpr int kCellTop = 10;
constexpr QRgb kEOn = 0xFFFF0000u;
constexpr QRgb kEOff = 0xFF440000u;

} // namespace

CLCDValueGrafik::CLCDValueGrafik() : m_LCD(30.0F) {
    // The pitch is still 0 here: SetGrafikRect() must come before any drawing, or all cells would
    // land on one spot.
    m_LCD.SetScale(kLargeGlyph);
}

CLCDValueGrafik::~CLCDValueGrafik() = default;

// Decoded once, at the first drawing, and shared by every display.
const QImage& CLCDValueGrafik::Bezel() {
    static const QImage s_bezel = [] {
        InitPanelPictures();
        CGdiPlusBitmapResource picture;
        if (picture.Load(kBezelPicture) && picture.m_pBitmap != nullptr) {
            // Returns a QImage that shares or copies the pixels, so it stays valid when the
            // picture object goes.
            return *picture.m_pBitmap;
        }
        // If the picture cannot be loaded, a black one takes its place. It has a real width
        // because Draw() divides by it.
        QImage image(kBezelWidth, kBezelHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        return image;
    }();
    return s_bezel;
}

void CLCDValueGrafik::SetGrafikRect(QWidget* pWnd, const QRect& rcGrafik, bool bSmall) {
    m_pWnd = pWnd;
    m_rcGrafik = rcGrafik;
    m_rcLocal = QRect(0, 0, rcGrafik.width(), rcGrafik.height());
    m_LCD.SetScale(bSmall ? kSmallGlyph : kLargeGlyph);
    m_nPitch = bSmall ? kSmallPitch : kLargePitch;
}

// Builds the new content in locals and compares it with the members before storing it. "-12.5"
// becomes the cells 5, '.', 2, 1 with count 4 and sign -1.
bool CLCDValueGrafik::SetText(const char* pszText, bool bBlank, int nCells) {
    std::array<std::uint8_t, kMaxCells> byCells{};
    signed char chSign = 0;
    int nCount = 0;
    if (bBlank) {
        byCells.fill(kBlankCell);
        // -1 means 10 cells; other counts are limited to 0 to 11, so 20 gives 11.
        nCount = nCells == -1 ? 10 : std::clamp(nCells, 0, kMaxCells);
    } else if (pszText != nullptr) {
        // Reads at most twelve characters, so a longer text loses its right end.
        const int nLength = static_cast<int>(strnlen(pszText, kMaxTextLength));
        for (int i = nLength - 1; i >= 0; --i) {
            const char ch = pszText[i];
            // Signs take no cell wherever they stand. The text is read from the right, so the
            // leftmost sign decides.
            if (ch == '+') {
                chSign = 1;
            } else if (ch == '-') {
                chSign = -1;
            } else if (nCount < kMaxCells) {
                const bool bDigit = ch >= '0' && ch <= '9';
                // Digits are stored as 0 to 9 and other characters as their code: a space (32)
                // shows as a dark cell, and '.' is picked out by Draw().
                byCells.at(static_cast<size_t>(nCount++)) =
                    static_cast<std::uint8_t>(bDigit ? ch - '0' : static_cast<unsigned char>(ch));
            }
        }
    }
    // The count must be compared too: "0" and an empty text both leave every cell 0 and differ
    // only in the count, 1 against 0.
    const bool bChanged = byCells != m_byCells || chSign != m_chSign || nCount != m_nCells;
    m_byCells = byCells;
    m_chSign = chSign;
    m_nCells = nCount;
    return bChanged;
}

void CLCDValueGrafik::Invalidate() {
    m_cached = QPixmap();
    // The QPointer turns null when the widget is destroyed, so a display that outlives its owner
    // is harmless here.
    if (m_pWnd != nullptr) {
        m_pWnd->update(m_rcGrafik);
    }
}

void CLCDValueGrafik::Paint(QPainter& painter) {
    QPaintDevice* pDevice = painter.device();
    // A printer bypasses the pixmap, so the shapes reach it at its own resolution.
    if (pDevice != nullptr && pDevice->devType() == QInternal::Printer) {
        Draw(painter);
        return;
    }
    if (m_rcGrafik.isEmpty()) {
        return;
    }
    if (m_cached.isNull()) {
        const qreal dRatio = pDevice != nullptr ? pDevice->devicePixelRatioF() : 1.0;
        // The image has device pixels: 220 x 49 at ratio 2 becomes 440 x 98. Setting the ratio
        // before the painter starts lets Draw() keep using logical units.
        QImage image(m_rcGrafik.size() * dRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dRatio);
        image.fill(Qt::transparent);
        QPainter picture(&image);
        Draw(picture);
        // The painter must let go of the image before it is converted and moved from.
        picture.end();
        m_cached = QPixmap::fromImage(std::move(image));
        ++m_nBuilds;
    }
    painter.drawPixmap(0, 0, m_cached);
}

void CLCDValueGrafik::Draw(QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int nWidth = m_rcLocal.width();
    // With an indicator showing, two pitches stay free at the right for the capsules; otherwise 8
    // pixels.
    const int nMargin = (m_bShowE != 0 || m_bShowLetter != 0) ? 2 * m_nPitch : 8;
    const int xR = nWidth - nMargin;
    painter.drawImage(QRect(-1, 0, nWidth + 2, m_rcLocal.height() + 2), Bezel());

    // A '.' takes no position of its own: it lights the point of the next cell to its left.
    int d = 0;
    bool bPoint = false;
    for (int i = 0; i < m_nCells; ++i) {
        const std::uint8_t byCell = m_byCells.at(static_cast<size_t>(i));
        if (byCell == '.') {
            d = 1;
            bPoint = true;
            continue;
        }
        // With "12.5", width 220, pitch 17 and no indicator, xR is 212: the 5 goes to 195, the 2
        // with its point to 178 and the 1 to 161.
        const auto x = static_cast<float>(xR - (i - d + 1) * m_nPitch);
        m_LCD.DrawDigit(painter, x, kCellTop, kLit, kUnlit, true, byCell, bPoint);
        bPoint = false;
    }
    if (m_chSign != 0) {
        // The first position left of the last cell: 144 for "-12.5" in the same display.
        const auto x = static_cast<float>(xR - (m_nCells - d + 1) * m_nPitch);
        m_LCD.DrawDigit(painter, x, kCellTop, kLit, kUnlit, false, m_chSign, false);
    }

    const double s = static_cast<double>(nWidth) / Bezel().width();
    // Keeps the capsule 8 bezel pixels, scaled and rounded, from the right edge: 220 - 8 - 20 =
    // 192 when the bezel is also 220 wide.
    const int x = nWidth - static_cast<int>(s * 8 + 0.5) - 20;
    if (m_bShowE != 0) {
        DrawIndicator(painter, x, 8, "E", m_bE, kEOn, kEOff);
    }
    if (m_bShowLetter != 0) {
        const char szLetter[2] = {m_chLetter, '\0'};
        // The owner's colours need their alpha byte set: the default 0 is fully transparent.
        DrawIndicator(painter, x, 20, szLetter, m_bLetter, m_crLetterOn, m_crLetterOff);
    }
    painter.restore();
}

// A capsule 20 wide and 10 high with its text in black.
void CLCDValueGrafik::DrawIndicator(QPainter& painter, int x, int y, const char* pszText, int bActive,
                                    QRgb crOn, QRgb crOff) {
    // Two circles and a rectangle between their centres form the capsule; without a pen no seams
    // show. Pen, brush and font stay changed, which the restore() in Draw() undoes.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(bActive != 0 ? crOn : crOff));
    painter.drawEllipse(QRect(x, y, 10, 10));
    painter.drawEllipse(QRect(x + 10, y, 10, 10));
    painter.drawRect(QRect(x + 5, y, 10, 10));
    static const QFont s_font = [] {
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(10);
        return font;
    }();
    painter.setFont(s_font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(x, y - 1, 20, 12), Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(pszText));
}
