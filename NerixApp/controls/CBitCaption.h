#pragma once

#include <QLabel>

#include <vector>

// The caption over a column of bit lamps: a few short lines, often a prefix and a name joined by
// underscores. A plain label spaces its lines by the font's line height, and in small fonts an
// underscore's ink reaches below that: into the next line, or out of the label under the last one.
// This label stacks its lines by their ink instead, so every line reads whole, and asks for the
// room that takes. Lines centre or align as the label's alignment says.
class CBitCaption : public QLabel {
    Q_OBJECT
public:
    explicit CBitCaption(QWidget* pParent = nullptr);
    ~CBitCaption() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The ink of each non-blank line as drawn, in the label's coordinates.
    std::vector<QRect> LineInk() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    struct SLine {
        QString strText;
        QPoint origin; // the start of the baseline
        QRect ink;     // relative to the origin; empty for a blank line
    };

    // The lines placed in rc; from the origin when rc is empty (to measure them).
    std::vector<SLine> Lines(const QRect& rc) const;
    QRect TextRect() const;
};
