#pragma once

#include "CGdiPlusBitmapResource.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>

#include <memory>

// A picture static: draws its picture scaled into the client area (keeping the aspect ratio) and
// its text over it; no background unless m_bThemedBackground asks for the dialog face.
//
// The static styles of the original are the label's properties: alignment AlignVCenter is
// SS_CENTERIMAGE (picture centred vertically, text single-line and centred), AlignHCenter is
// SS_CENTER and AlignRight is WS_EX_RIGHT for the text; `rightJust` is SS_RIGHTJUST for the
// picture; `textElideMode` stands for the ellipsis styles.
class CStaticPlus : public QLabel {
    Q_OBJECT
    Q_PROPERTY(bool rightJust READ GetRightJust WRITE SetRightJust)
    Q_PROPERTY(Qt::TextElideMode textElideMode READ GetTextElideMode WRITE SetTextElideMode)

public:
    explicit CStaticPlus(QWidget* pParent = nullptr);
    ~CStaticPlus() override;

    // The enabled picture becomes a copy of the whole of `pImage` (nullptr keeps the old one);
    // repaints in every case. The caller keeps its own picture.
    void SetImage(const QImage* pImage);
    // Stores and repaints when the text differs from the one drawn.
    void SetText(const QString& strText);
    // Drops the rendered picture and repaints.
    void Repaint();

    void SetRightJust(bool bRight);
    bool GetRightJust() const { return m_bRightJust; }
    void SetTextElideMode(Qt::TextElideMode eMode);
    Qt::TextElideMode GetTextElideMode() const { return m_eElide; }
    // Where the picture is drawn in a client area of `client` (empty without a picture).
    QRectF PictureRect(const QSize& client) const;

    bool m_bThemedBackground = false;
    bool m_bScaleToFit = true;
    CGdiPlusBitmapResource m_bmpImage;
    CGdiPlusBitmapResource m_bmpImageDisabled;
    QColor m_crText;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    const CGdiPlusBitmapResource& CurrentPicture() const;
    void BuildCache();
    void DrawText(QPainter& painter);

    std::unique_ptr<QPixmap> m_pCache;
    QString m_strText;
    bool m_bTextBound = false;
    bool m_bRightJust = false;
    Qt::TextElideMode m_eElide = Qt::ElideNone;
};
