// The progress bar with text: its range arithmetic, its text, its marquee and what it paints.
#include "CTextProgressCtrl.h"
#include "GuiTestMain.h"

#include <QImage>

#include <functional>

namespace {

// Drives the progress bar through its setters, then reads back either its state and text or the
// pixels of a grabbed image. PaintedBar supplies a half-filled bar in four distinct colours, so
// that bar, background and the two text colours can be told apart. Count does this by applying a
// colour predicate to a rectangle; its loops include right() and bottom(), which for a QRect are
// the last pixels inside it.
int Count(const QImage& image, const QRect& rc, const std::function<bool(const QColor&)>& wanted) {
    int nCount = 0;
    for (int x = rc.left(); x <= rc.right(); ++x) {
        for (int y = rc.top(); y <= rc.bottom(); ++y) {
            nCount += wanted(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return nCount;
}

// Thresholds instead of an exact colour also accept smoothed text edges that are still mostly red.
// Neither ground matches: white fails on green, blue fails on red.
bool Reddish(const QColor& c) {
    return c.red() > 0x90 && c.green() < 0x60 && c.blue() < 0x60;
}
// Differs from Reddish in the green channel, above 0x90 here and below 0x60 there, so one pixel
// cannot count as both.
bool Yellowish(const QColor& c) {
    return c.red() > 0x90 && c.green() > 0x90 && c.blue() < 0x60;
}

TEST(CTextProgressCtrl, PercentageText) {
    CTextProgressCtrl bar;
    struct Case {
        int nMin, nMax, nPos;
        const char* pszText;
    };
    // The percentage is measured from the minimum and rounded: 2 of 0..3 is 66.7, shown as 67%,
    // and 15 in 10..20 is 5 of 10, so 50%.
    const Case cases[] = {
        {0, 100, 0, "0%"}, {0, 100, 50, "50%"}, {0, 100, 100, "100%"}, {0, 3, 2, "67%"}, {10, 20, 15, "50%"}};
    for (const Case& c : cases) {
        bar.SetRange32(c.nMin, c.nMax);
        bar.SetPos(c.nPos);
        EXPECT_EQ(bar.ShownText().toStdString(), c.pszText) << c.nPos;
    }
    bar.SetShowText(false);
    EXPECT_TRUE(bar.ShownText().isEmpty());
    // A text set by hand is shown even though the percentage has just been switched off.
    bar.SetWindowText(QStringLiteral("12 of 20"));
    EXPECT_EQ(bar.ShownText(), QStringLiteral("12 of 20"));
}

TEST(CTextProgressCtrl, RangePositionAndStep) {
    CTextProgressCtrl bar;
    // SetPos returns the position before the call and limits the new one to the range, so 150 is
    // stored as 100 and -4 as 0.
    EXPECT_EQ(bar.SetPos(150), 0);
    EXPECT_EQ(bar.GetPos(), 100);
    bar.SetPos(-4);
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(bar.DeltaPos(7), 0);
    EXPECT_EQ(bar.GetPos(), 7);

    bar.SetPos(95);
    EXPECT_EQ(bar.SetStep(10), 10);
    // StepIt also returns the old position. The overshoot carries over: 95 + 10 = 105 becomes 5,
    // and further down 3 - 10 = -7 becomes 93.
    EXPECT_EQ(bar.StepIt(), 95);
    EXPECT_EQ(bar.GetPos(), 5); // wrapped past the maximum
    bar.SetPos(3);
    bar.SetStep(-10);
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 93); // wrapped below the minimum

    // Both range setters return the previous limits packed in one value, the maximum in the high
    // 16 bits and the minimum in the low 16. The second call therefore reports 200 and 5.
    EXPECT_EQ(bar.SetRange(5, 200), (100u << 16) | 0u);
    EXPECT_EQ(bar.SetRange32(0, 100), (200u << 16) | 5u);
    int nLow = -1;
    int nHigh = -1;
    // The flag picks which limit is returned, false the maximum and true the minimum; the pointers
    // receive both and may be left out.
    EXPECT_EQ(bar.GetRange(false, &nLow, &nHigh), 100);
    EXPECT_EQ(bar.GetRange(true), 0);
    EXPECT_EQ(nLow, 0);
    EXPECT_EQ(nHigh, 100);
}

TEST(CTextProgressCtrl, MarqueeBouncesBeyondTheMaximumEachBarOnItsOwn) {
    CTextProgressCtrl a;
    CTextProgressCtrl b;
    EXPECT_TRUE(a.SetMarquee(true, 50));
    b.SetMarquee(true, 50);
    a.SetPos(150);
    EXPECT_EQ(a.GetPos(), 120); // 20 % beyond the maximum
    b.SetPos(10);
    a.MarqueeStep(); // at the end: turns back
    b.MarqueeStep();
    EXPECT_EQ(a.GetPos(), 119);
    EXPECT_EQ(b.GetPos(), 11);
    // Moving the position by hand keeps the direction: a is still running backwards, so the two
    // steps go from 1 to 0 and back to 1.
    a.SetPos(1);
    a.MarqueeStep();
    a.MarqueeStep();
    EXPECT_EQ(a.GetPos(), 1); // down to 0, then forward again
    b.MarqueeStep();
    EXPECT_EQ(b.GetPos(), 12);

    // Off: the percentage stays hidden until the show-text switch turns it on again.
    a.SetMarquee(false, 0);
    EXPECT_FALSE(a.IsMarquee());
    EXPECT_TRUE(a.ShownText().isEmpty());
    a.SetPos(150);
    EXPECT_EQ(a.GetPos(), 100);
    // The returned old setting is false, which shows that the marquee had switched the text off.
    EXPECT_FALSE(a.SetShowText(true));
    EXPECT_EQ(a.ShownText(), QStringLiteral("100%"));
}

class PaintedBar : public ::testing::Test {
protected:
    void SetUp() override {
        m_bar.resize(202, 24); // 200 x 22 inside the frame
        m_bar.SetBarColor(Qt::blue);
        m_bar.SetBkColor(Qt::white);
        m_bar.SetTextColor(Qt::red);
        m_bar.SetTextOnBarColor(Qt::yellow);
        m_bar.SetPos(50);
    }
    CTextProgressCtrl m_bar;
};

TEST_F(PaintedBar, BarAndTextInTheirColoursOnEitherSide) {
    const QImage image = m_bar.grab().toImage();
    // Pictures are saved for viewing when the variable names a folder; the checks below do not
    // depend on it.
    if (const QByteArray dir = qgetenv("NERIX_SHOT_DIR"); !dir.isEmpty()) {
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/progress.png"));
        CTextProgressCtrl plain;
        plain.resize(202, 24);
        plain.SetPos(33);
        plain.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/progress_default.png"));
    }
    EXPECT_EQ(image.pixelColor(10, 2), QColor(Qt::blue));
    // Position 50 fills half of the 200 inner pixels. With the one-pixel frame on the left that is
    // columns 1 to 100, so the colour changes between 100 and 101. Row 2 keeps the samples near
    // the top edge, away from the centred text.
    EXPECT_EQ(image.pixelColor(100, 2), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(101, 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(190, 2), QColor(Qt::white));
    const QRect rcBar(1, 1, 100, 22);
    const QRect rcRest(101, 1, 100, 22);
    EXPECT_GT(Count(image, rcBar, Yellowish), 0);
    EXPECT_EQ(Count(image, rcBar, Reddish), 0);
    EXPECT_GT(Count(image, rcRest, Reddish), 0);
    EXPECT_EQ(Count(image, rcRest, Yellowish), 0);

    // A colour change shows at once.
    m_bar.SetBarColor(Qt::green);
    EXPECT_EQ(m_bar.grab().toImage().pixelColor(10, 2), QColor(Qt::green));
    EXPECT_EQ(m_bar.GetBarColor(), QColor(Qt::green));
    // An invalid colour removes the custom one, and the bar goes back to the palette's highlight
    // colour.
    m_bar.SetBarColor(QColor());
    EXPECT_EQ(m_bar.GetBarColor(), m_bar.palette().color(QPalette::Highlight));
}

TEST_F(PaintedBar, WithoutTextOnlyTheBarIsDrawn) {
    m_bar.SetShowText(false);
    const QImage image = m_bar.grab().toImage();
    EXPECT_EQ(Count(image, image.rect(), Reddish), 0);
    EXPECT_EQ(Count(image, image.rect(), Yellowish), 0);
    EXPECT_EQ(image.pixelColor(50, 12), QColor(Qt::blue));
}

TEST_F(PaintedBar, MarqueeBlockAndVerticalBar) {
    m_bar.SetMarquee(true, 1000);
    m_bar.SetPos(60); // block from 120 - 40 to 120 pixels inside the frame
    QImage image = m_bar.grab().toImage();
    // Position 60 puts the block's front at 120 of 200 pixels, and its length is 20 % of the
    // width, 40 pixels. Offsets 70 and 125 lie on either side of it and 90 inside; the added 1
    // skips the frame.
    EXPECT_EQ(image.pixelColor(1 + 70, 12), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1 + 90, 12), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(1 + 125, 12), QColor(Qt::white));
    m_bar.SetMarquee(false, 0);
    // Ending the marquee leaves the text hidden, so it must be switched on again for the text
    // check on the vertical bar.
    m_bar.SetShowText(true);

    m_bar.resize(24, 202);
    m_bar.SetVertical(true);
    m_bar.SetPos(50);
    image = m_bar.grab().toImage();
    if (const QByteArray dir = qgetenv("NERIX_SHOT_DIR"); !dir.isEmpty()) {
        image.save(QString::fromLocal8Bit(dir) + QStringLiteral("/progress_vertical.png"));
    }
    // A vertical bar fills from the bottom: at 50 the lower half is blue, and the text in the
    // upper half keeps the colour used on the background.
    EXPECT_EQ(image.pixelColor(2, 190), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(2, 10), QColor(Qt::white));
    EXPECT_GT(Count(image, QRect(1, 1, 22, 100), Reddish), 0);
}

TEST(CTextProgressCtrl, AnEmptyRangeDrawsNothing) {
    CTextProgressCtrl bar;
    bar.resize(50, 10);
    bar.SetRange(10, 10);
    bar.SetPos(10);
    EXPECT_EQ(bar.ShownText(), QStringLiteral("0%"));
    bar.grab(); // no division by the empty range
}

} // namespace
