// The path edit's shortening and tooltip, and the group line's caption and lines.
#include "CFilenameEdit.h"
#include "CGroupLine.h"
#include "GuiTestMain.h"

#include <QHelpEvent>
#include <QImage>
#include <QStyleFactory>
#include <QTest>
#include <QToolTip>

namespace {

// Exercises two display widgets: a read-only edit that shortens a path to its width, and a caption
// with lines beside it. Path widths are derived from font metrics, so the expectations hold
// whatever font is installed. The group line tests share a fixture with a fixed caption and size;
// they compare single pixels of a grab with palette colours, or ask LinesFor for the line ends
// without painting.
const QString kLongPath =
    QStringLiteral("/home/operator/measurements/encoder-line-7/2026/december/exports/Nerix_Export.csv");

TEST(CFilenameEdit, CompactPathKeepsTheStartAndTheLastComponent) {
    const QFontMetrics metrics(QApplication::font());
    const int nFull = metrics.horizontalAdvance(kLongPath);
    EXPECT_EQ(CFilenameEdit::CompactPath(kLongPath, metrics, nFull), kLongPath);

    // At half the full width the middle folders give way to "...", while the start and the file
    // name survive. The result must fit the pixel width, not a number of characters.
    const QString strShort = CFilenameEdit::CompactPath(kLongPath, metrics, nFull / 2);
    EXPECT_LE(metrics.horizontalAdvance(strShort), nFull / 2);
    EXPECT_TRUE(strShort.startsWith(QStringLiteral("/home")));
    EXPECT_TRUE(strShort.endsWith(QStringLiteral(".../Nerix_Export.csv")));

    // Not even the file name fits: it is cut at its end.
    const QString strTiny =
        CFilenameEdit::CompactPath(kLongPath, metrics, metrics.horizontalAdvance(QStringLiteral("Nerix")));
    // With room for about five letters, the folders and the "..." before the file name are dropped
    // as well, so no slash is left.
    EXPECT_FALSE(strTiny.contains(QLatin1Char('/')));
    EXPECT_LE(metrics.horizontalAdvance(strTiny), metrics.horizontalAdvance(QStringLiteral("Nerix")));
}

TEST(CFilenameEdit, ShowsTheShortenedPathForItsWidthAndTheFullPathAsTip) {
    CFilenameEdit edit;
    EXPECT_TRUE(edit.isReadOnly());
    edit.resize(160, 24);
    edit.show();
    edit.SetPath(kLongPath);
    EXPECT_NE(edit.text(), kLongPath);
    EXPECT_TRUE(edit.text().contains(QStringLiteral("...")));
    EXPECT_EQ(edit.toolTip(), kLongPath);
    EXPECT_EQ(edit.GetPath(), kLongPath);
    // Laid out wider afterwards (as dialogs do): the whole path shows.
    edit.resize(QFontMetrics(edit.font()).horizontalAdvance(kLongPath) + 40, 24);
    EXPECT_EQ(edit.text(), kLongPath);
}

TEST(CFilenameEdit, NoTipWhileTheLeftButtonIsDown) {
    CFilenameEdit edit;
    edit.resize(160, 24);
    edit.SetPath(kLongPath);
    edit.show();
    const QPoint point(20, 10);
    QTest::mousePress(&edit, Qt::LeftButton, Qt::NoModifier, point);
    // The help event is sent directly instead of waiting for the hover delay. The same event at
    // the same point gives no tip with the button down and a tip after release, so the button
    // alone makes the difference.
    QHelpEvent pressedHelp(QEvent::ToolTip, point, edit.mapToGlobal(point));
    QApplication::sendEvent(&edit, &pressedHelp);
    EXPECT_FALSE(QToolTip::isVisible());
    QTest::mouseRelease(&edit, Qt::LeftButton, Qt::NoModifier, point);
    QHelpEvent releasedHelp(QEvent::ToolTip, point, edit.mapToGlobal(point));
    QApplication::sendEvent(&edit, &releasedHelp);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), kLongPath);
    // The tip belongs to the whole application, so it is closed here and does not stay visible for
    // the next test.
    QToolTip::hideText();
}

class CGroupLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFont font = m_line.font();
        // Smoothed glyphs would blend the text colour with the background, and the exact colour
        // comparison in TextAreaHas could then find no match.
        font.setStyleStrategy(QFont::NoAntialias);
        m_line.setFont(font);
        m_line.setText(QStringLiteral("Singleturn"));
        m_line.resize(200, 24);
    }
    // Measures the caption as a single line with its mnemonic marker taken into account; the
    // expected line positions are derived from this size.
    QSize TextSize() const {
        return QFontMetrics(m_line.font()).size(Qt::TextShowMnemonic | Qt::TextSingleLine, m_line.text());
    }
    // Searches the caption's rectangle in the top left corner, so it suits a left-aligned caption.
    bool TextAreaHas(const QImage& image, QRgb nColour) const {
        const QSize size = TextSize();
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (image.pixel(x, y) == nColour) {
                    return true;
                }
            }
        }
        return false;
    }

    CGroupLine m_line;
};

TEST_F(CGroupLineTest, LeftCaptionThenLineToTheRightEdge) {
    // The line runs at half the text height and starts after a gap of the same size: the first
    // light pixel is at cx + g, and the one before it is still free.
    const int cx = TextSize().width();
    const int y = TextSize().height() / 2;
    const int g = TextSize().height() / 2;
    m_line.m_nDrawStyle = 1; // classic: etched
    QImage image = m_line.grab().toImage();
    const QRgb nLight = m_line.palette().color(QPalette::Light).rgb();
    const QRgb nDark = m_line.palette().color(QPalette::Dark).rgb();
    EXPECT_EQ(image.pixel(199, y), nLight);
    // The etched look is two rows, a dark one directly above the light one. The themed style has a
    // single row, so no dark pixel may appear there.
    EXPECT_EQ(image.pixel(199, y - 1), nDark);
    EXPECT_EQ(image.pixel(cx + g, y), nLight);
    EXPECT_NE(image.pixel(cx + g - 1, y), nLight);
    EXPECT_TRUE(TextAreaHas(image, m_line.palette().color(QPalette::WindowText).rgb()));

    m_line.m_nDrawStyle = 2; // themed: one flat line
    image = m_line.grab().toImage();
    EXPECT_EQ(image.pixel(199, y), qRgb(0xD0, 0xD0, 0xBF));
    EXPECT_NE(image.pixel(199, y - 1), nDark);
}

TEST_F(CGroupLineTest, CentredCaptionHasTwoEqualLines) {
    m_line.setAlignment(Qt::AlignHCenter);
    const auto lines = m_line.LinesFor(200, 60, 8);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].nFrom, 0);
    EXPECT_EQ(lines[1].nTo, 199);
    EXPECT_EQ(lines[0].nTo - lines[0].nFrom, lines[1].nTo - lines[1].nFrom);
    m_line.setAlignment(Qt::AlignRight);
    // Line ends are inclusive. With a width of 200, a caption of 60 and a gap of 8, columns 0 to
    // 131 remain for the line on the left.
    EXPECT_EQ(m_line.LinesFor(200, 60, 8).front().nTo, 200 - 60 - 8 - 1);
}

TEST_F(CGroupLineTest, DisabledCaptionIsEmbossedAlsoWhenThemed) {
    m_line.m_nDrawStyle = 2;
    m_line.setEnabled(false);
    const QImage image = m_line.grab().toImage();
    // Embossing draws the caption in two colours, so both the dark and the light disabled colour
    // must occur in the text area.
    EXPECT_TRUE(TextAreaHas(image, m_line.palette().color(QPalette::Disabled, QPalette::Dark).rgb()));
    EXPECT_TRUE(TextAreaHas(image, m_line.palette().color(QPalette::Disabled, QPalette::Light).rgb()));
}

TEST_F(CGroupLineTest, ThemeStateIsTakenOnceAtTheFirstPaint) {
    // Zero means that the state has not been determined yet; the first paint replaces it with a
    // non-zero value.
    EXPECT_EQ(m_line.m_nThemeState, 0);
    (void)m_line.grab();
    const int nState = m_line.m_nThemeState;
    EXPECT_NE(nState, 0);
    // Chooses the style that does not fit the stored state, so that a state determined again at
    // the second paint would be noticed.
    QApplication::setStyle(
        QStyleFactory::create(nState == 2 ? QStringLiteral("Windows") : QStringLiteral("Fusion")));
    (void)m_line.grab();
    EXPECT_EQ(m_line.m_nThemeState, nState);
}

} // namespace
