#pragma once

#include "CGdiPlusBitmapResource.h"

#include <QWidget>

inline constexpr int LED_STATE_OFF = 4;
inline constexpr int LED_STATE_RED = 5;
inline constexpr int LED_STATE_YELLOW = 6;
inline constexpr int LED_STATE_GREEN = 7;

// A status lamp: one of four pictures (off, red, yellow, green) by state, drawn at the off
// picture's size in the top-left corner whatever the widget's own size; no background, so the
// parent shows through the round corners. Image sets: 0 (14 x 14, round), 1 (33 x 33, round),
// 2 (39 x 14, oblong). A picture that cannot be loaded is replaced by a plain drawn lamp.
class CStatusLED : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int imageSet READ GetImageSet WRITE SetImageSet)
    Q_PROPERTY(int state READ GetState WRITE SetState)

public:
    explicit CStatusLED(QWidget* pParent = nullptr);
    explicit CStatusLED(int nImageSet, QWidget* pParent = nullptr);
    ~CStatusLED() override;

    // Loads the four pictures of the set (a set other than 0, 1 and 2 has none).
    void SetImageSet(int nImageSet);
    int GetImageSet() const { return m_nImageSet; }
    // Stores the state and repaints, also when it is unchanged.
    void SetState(int nState);
    int GetState() const { return m_nState; }

    // The picture shown for a state; empty when it could not be loaded.
    const CGdiPlusBitmapResource& PictureFor(int nState) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void PaintFallback(QPainter& painter) const;

    CGdiPlusBitmapResource m_bmpOff;
    CGdiPlusBitmapResource m_bmpGreen;
    CGdiPlusBitmapResource m_bmpYellow;
    CGdiPlusBitmapResource m_bmpRed;
    int m_nWidth = 14;
    int m_nHeight = 14;
    int m_nState = LED_STATE_OFF;
    int m_nImageSet = 0;
};
