/*
 * Draws a picture with a text over it, keeping the rendered picture in m_pCache between paints.
 * Repaint and resizeEvent drop that cache; the next paintEvent has BuildCache render it again at
 * the place PictureRect works out. The text is not cached but drawn anew by DrawText. After
 * writing the public picture or scaling members directly, a caller must call Repaint, since such a
 * write leaves the old cache in place.
 */
#include "CStaticPlus.h"

#include <QEvent>
#include <QPainter>

CStaticPlus::CStaticPlus(QWidget* pParent)
    : QLabel(pParent), m_crText(palette().color(QPalette::ButtonText)) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop); // a plain static: left, top
}

CStaticPlus::~CStaticPlus() = default;

void CStaticPlus::SetImage(const QImage* pImage) {
    if (pImage != nullptr) {
        m_bmpImage.Assign(pImage);
    }
    Repaint();
}

void CStaticPlus::SetText(const QString& strText) {
    // The flag matters for an empty text set before the first paint: it equals the still empty
    // m_strText, and returning here would let paintEvent take the label's text instead.
    if (m_bTextBound && strText == m_strText) {
        return;
    }
    m_strText = strText;
    m_bTextBound = true;
    Repaint();
}

void CStaticPlus::Repaint() {
    m_pCache.reset();
    update();
}

void CStaticPlus::SetRightJust(bool bRight) {
    m_bRightJust = bRight;
    Repaint();
}

void CStaticPlus::SetTextElideMode(Qt::TextElideMode eMode) {
    m_eElide = eMode;
    // The cache holds no text, so the rendered picture can stay.
    update();
}

const CGdiPlusBitmapResource& CStaticPlus::CurrentPicture() const {
    // A disabled control without a disabled picture shows none; the enabled one does not stand in.
    return isEnabled() ? m_bmpImage : m_bmpImageDisabled;
}

QRectF CStaticPlus::PictureRect(const QSize& client) const {
    const CGdiPlusBitmapResource& picture = CurrentPicture();
    if (picture.IsEmpty() || picture.m_pBitmap->width() <= 0 || picture.m_pBitmap->height() <= 0) {
        return {};
    }
    const qreal W = picture.m_pBitmap->width();
    const qreal H = picture.m_pBitmap->height();
    qreal w = W;
    qreal h = H;
    if (m_bScaleToFit) {
        const float fWidthRatio = static_cast<float>(client.width() / W);
        const float fHeightRatio = static_cast<float>(client.height() / H);
        // The smaller ratio makes the picture fit both ways: 200 x 100 in a client of 100 x 100
        // gives 0.5 and 1.0, so it is drawn 100 x 50, at y = 25 when centred vertically.
        const float s = fHeightRatio > fWidthRatio ? fWidthRatio : fHeightRatio;
        w = W * s;
        h = H * s;
    }
    qreal x = 0;
    qreal y = 0;
    if ((alignment() & Qt::AlignVCenter) != 0) {
        y = (client.height() - h) / 2;
    }
    if (m_bRightJust) {
        x = client.width() - w;
    }
    return {x, y, w, h};
}

void CStaticPlus::BuildCache() {
    const qreal dRatio = devicePixelRatioF();
    // The pixmap is sized in device pixels, 150 x 60 for a 100 x 40 widget at ratio 1.5. Setting
    // its ratio lets the painter below go on in widget coordinates.
    m_pCache = std::make_unique<QPixmap>(size() * dRatio);
    m_pCache->setDevicePixelRatio(dRatio);
    m_pCache->fill(Qt::transparent);
    const CGdiPlusBitmapResource& picture = CurrentPicture();
    if (picture.IsEmpty()) {
        return;
    }
    QPainter painter(m_pCache.get());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PictureRect(size()), *picture.m_pBitmap);
}

void CStaticPlus::paintEvent(QPaintEvent*) {
    if (!m_bTextBound) {
        // The text given to the window (by its form) until SetText is called.
        m_strText = text();
        // From here on only SetText changes what is drawn; a later QLabel::setText is not picked
        // up.
        m_bTextBound = true;
    }
    QPainter painter(this);
    if (m_bThemedBackground) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
    }
    // The comparison in device pixels also catches a changed pixel ratio at an unchanged widget
    // size.
    if (!m_pCache || m_pCache->size() != size() * devicePixelRatioF()) {
        BuildCache();
    }
    painter.drawPixmap(0, 0, *m_pCache);
    DrawText(painter);
}

void CStaticPlus::DrawText(QPainter& painter) {
    if (m_strText.isEmpty()) {
        return;
    }
    painter.setFont(font());
    int nFlags = Qt::TextExpandTabs;
    const Qt::Alignment eAlign = alignment();
    if ((eAlign & Qt::AlignHCenter) != 0) {
        nFlags |= Qt::AlignHCenter;
    } else if ((eAlign & Qt::AlignRight) != 0) {
        nFlags |= Qt::AlignRight;
    }
    if ((eAlign & Qt::AlignVCenter) != 0) {
        nFlags |= Qt::AlignVCenter | Qt::TextSingleLine;
    }
    QString strText = m_strText;
    if (m_eElide != Qt::ElideNone) {
        strText = painter.fontMetrics().elidedText(strText, m_eElide, width());
    }
    if (isEnabled()) {
        painter.setPen(m_crText);
        painter.drawText(rect(), nFlags, strText);
        return;
    }
    // Disabled: embossed, light one pixel down and right, then the shadow in place.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(rect().translated(1, 1), nFlags, strText);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawText(rect(), nFlags, strText);
}

void CStaticPlus::resizeEvent(QResizeEvent* pEvent) {
    // A picture rendered for the old size would be drawn stretched or cut.
    m_pCache.reset();
    QLabel::resizeEvent(pEvent);
}

void CStaticPlus::changeEvent(QEvent* pEvent) {
    QLabel::changeEvent(pEvent);
    const QEvent::Type eType = pEvent->type();
    // Enabling or disabling switches between the two pictures, so the cached one no longer fits.
    if (eType == QEvent::EnabledChange || eType == QEvent::PaletteChange || eType == QEvent::StyleChange) {
        Repaint();
    }
}
