#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>

// A progress bar that paints itself: a flat sunken frame, the bar and the empty rest in colours of
// its own, and over them a text (by default the percentage) in one colour over the empty part and
// in another over the bar. It keeps its range and position itself and has a marquee mode in which
// a block bounces between the ends.
//
// The setters return what the progress-bar messages of the same names return.
class CTextProgressCtrl : public QWidget {
    Q_OBJECT

public:
    enum ETextAlign { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

    explicit CTextProgressCtrl(QWidget* pParent = nullptr);
    ~CTextProgressCtrl() override;

    // The old range: the old maximum in the high 16 bits, the low 16 bits of the old minimum below.
    std::uint32_t SetRange(int nMin, int nMax);
    std::uint32_t SetRange32(int nMin, int nMax) { return SetRange(nMin, nMax); }
    // bWhichLimit true: the minimum, else the maximum.
    int GetRange(bool bWhichLimit, int* pLow = nullptr, int* pHigh = nullptr) const;
    int SetPos(int nPos);
    int GetPos() const { return m_nPos; }
    int DeltaPos(int nDelta) { return SetPos(m_nPos + nDelta); }
    int SetStep(int nStep);
    int StepIt();
    // Colours; an invalid QColor stands for the default (the system colour of the role).
    QColor SetBarColor(const QColor& cr);
    QColor SetBkColor(const QColor& cr);
    QColor SetTextColor(const QColor& cr);
    QColor SetTextOnBarColor(const QColor& cr);
    QColor GetBarColor() const;
    QColor GetBkColor() const;
    QColor GetTextColor() const;
    QColor GetTextOnBarColor() const;
    // Marquee on or off, with the period of its steps in milliseconds; hides the percentage.
    bool SetMarquee(bool bOn, int nPeriodMs);
    bool IsMarquee() const { return m_nTimer != 0; }
    void SetMarqueeSize(int nPercent);
    // true: the text is the percentage, false: the window text.
    bool SetShowText(bool bShow);
    int SetTextAlign(int nAlign);
    void SetVertical(bool bVertical);
    bool IsVertical() const { return m_bVertical; }
    void SetWindowText(const QString& strText);
    const QString& GetWindowText() const { return m_strText; }

    // The text as it is painted now (empty: none).
    QString ShownText() const;
    // One tick of the marquee: the block moves one unit and bounces at either end.
    void MarqueeStep();
    // The upper limit of positions: the maximum, beyond it by the block's length in marquee mode.
    int UpperLimit() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    double Fraction() const;
    void RepaintNow();

    bool m_bShowText = true;
    QColor m_crBar;
    QColor m_crBk;
    QColor m_crText;
    QColor m_crTextOnBar;
    int m_nTextAlign = AlignCenter;
    int m_nPos = 0;
    int m_nStep = 10;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nMarqueePercent = 20;
    int m_nMarqueeDirection = 1;
    int m_nTimer = 0;
    bool m_bVertical = false;
    QString m_strText;
};
