#pragma once

#include <QLabel>

#include <vector>

// A caption with a horizontal line beside it, in place of a group box or a separator: a flat
// coloured line and themed text while a theme is active, an etched line otherwise. The caption is
// the label's text; its alignment (left, centre, right, and vertical centre) places caption and
// line. A disabled group line draws its caption embossed.
class CGroupLine : public QLabel {
    Q_OBJECT

public:
    explicit CGroupLine(QWidget* pParent = nullptr);
    ~CGroupLine() override;

    // 0 automatic (themed when the theme state says so), 1 always classic, 2 always themed.
    int m_nDrawStyle = 0;
    // 0 not yet known, 1 not themed, 2 themed; taken at the first paint and kept.
    int m_nThemeState = 0;
    bool m_bThemedWhenDisabled = false;

    // Where the line or lines run (x from, x to, both inclusive) in a client area of `nWidth`,
    // for a caption of `nTextWidth` and a gap of `nGap`.
    struct SLine {
        int nFrom;
        int nTo;
    };
    std::vector<SLine> LinesFor(int nWidth, int nTextWidth, int nGap) const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    static bool IsThemeActive();
    bool UsesThemedDrawing();
};
