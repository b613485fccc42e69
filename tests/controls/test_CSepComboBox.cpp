// The multi-column combo box: records, columns, drawing, and separator rows that neither keys nor
// mouse ever select.
#include "CSepComboBox.h"
#include "GuiTestMain.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// The items that can be selected are 0, 2 and 5; the other four are separators. They cover one
// alone, two in a row and one at the end, the cases in which a search for the next item has to go
// on or give up.
class SepCombo : public ::testing::Test {
protected:
    // A, -, B, -, -, C, - (separators at 1, 3, 4 and the last item).
    void Fill() {
        for (const char* psz : {"A", "-1-", "B", "-3-", "-4-", "C", "-6-"}) {
            m_combo.addItem(QString::fromLatin1(psz));
        }
        // A separator is an ordinary item whose record carries the flag; its text stays in place.
        for (const int nItem : {1, 3, 4, 6}) {
            m_combo.GetItemInfo(nItem)->m_bSeparator = true;
        }
    }
    // Returns void because ASSERT_TRUE works only in functions without a return value. The list
    // needs an exposed window, and the wait lets pending events run before a test touches the
    // view.
    void Open() {
        m_combo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_combo));
        m_combo.showPopup();
        QTest::qWait(0);
    }
    int ListRow() const { return m_combo.view()->currentIndex().row(); }
    // Keys go to the open list's view. The closed box takes its keys by another path, which has
    // its own test.
    void ListKey(Qt::Key key) { QTest::keyClick(m_combo.view(), key); }

    CSepComboBox m_combo;
};

TEST_F(SepCombo, ListKeysStepOverEverySeparatorInARow) {
    Fill();
    m_combo.SetColumnCount(2);
    m_combo.SetColumnWidth(0, 35);
    // SetColumnCount had to come first, since texts for a column that does not exist are dropped.
    for (int nItem = 0; nItem < m_combo.count(); ++nItem) {
        m_combo.SetItemText(nItem, 1, QStringLiteral("column 1 of %1").arg(nItem));
    }
    m_combo.resize(160, m_combo.sizeHint().height());
    Open();
    // Pictures are saved only if the variable names a directory. No expectation depends on them.
    if (const QByteArray dir = qgetenv("NERIX_SHOT_DIR"); !dir.isEmpty()) {
        m_combo.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/combo.png"));
        m_combo.view()->window()->grab().save(QString::fromLocal8Bit(dir) +
                                              QStringLiteral("/combo_list.png"));
    }
    // A fixed start, so that the steps do not depend on the row the popup chose.
    m_combo.view()->setCurrentIndex(m_combo.model()->index(0, 0));
    struct Step {
        Qt::Key key;
        int nRow;
    };
    const Step steps[] = {
        {Qt::Key_Down, 2}, {Qt::Key_Down, 5}, // over two separators at once
        {Qt::Key_Down, 5},                    // only a separator below: stays
        {Qt::Key_Up, 2},   {Qt::Key_Up, 0},   {Qt::Key_Up, 0},
    };
    // Each step goes on from the row the one before reached: 0, 2, 5, 5, 2, 0, 0.
    for (const Step& step : steps) {
        ListKey(step.key);
        EXPECT_EQ(ListRow(), step.nRow) << step.key;
        EXPECT_FALSE(m_combo.IsSeparator(ListRow()));
    }
}

TEST_F(SepCombo, UpStopsBelowASeparatorThatIsTheFirstItem) {
    m_combo.addItem(QStringLiteral("-0-"));
    m_combo.addItem(QStringLiteral("A"));
    m_combo.GetItemInfo(0)->m_bSeparator = true;
    Open();
    m_combo.view()->setCurrentIndex(m_combo.model()->index(1, 0));
    // The only item above is a separator, so the search finds no target and must leave the current
    // row alone, not run to -1.
    ListKey(Qt::Key_Up);
    EXPECT_EQ(ListRow(), 1);
}

TEST_F(SepCombo, TheMouseCannotPickASeparator) {
    Fill();
    m_combo.setCurrentIndex(0);
    Open();
    QAbstractItemView* pView = m_combo.view();
    const QPoint ptSeparator = pView->visualRect(m_combo.model()->index(1, 0)).center();
    QTest::mouseMove(pView->viewport(), ptSeparator);
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, ptSeparator);
    EXPECT_EQ(m_combo.currentIndex(), 0);
    EXPECT_NE(ListRow(), 1);
    const QPoint ptB = pView->visualRect(m_combo.model()->index(2, 0)).center();
    // The same kind of click on B does select it, so the refusal before was due to the separator
    // and not to the way of clicking.
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, ptB);
    EXPECT_EQ(m_combo.currentIndex(), 2);
}

TEST_F(SepCombo, TheClosedBoxSkipsSeparatorsToo) {
    Fill();
    m_combo.setCurrentIndex(0);
    QTest::keyClick(&m_combo, Qt::Key_Down);
    EXPECT_EQ(m_combo.currentIndex(), 2);
    QTest::keyClick(&m_combo, Qt::Key_Down);
    EXPECT_EQ(m_combo.currentIndex(), 5);
    // The last item is a separator, so End must stop at 5 and not at 6.
    QTest::keyClick(&m_combo, Qt::Key_End);
    EXPECT_EQ(m_combo.currentIndex(), 5);
    QTest::keyClick(&m_combo, Qt::Key_Home);
    EXPECT_EQ(m_combo.currentIndex(), 0);
}

TEST_F(SepCombo, RecordsAndColumnTexts) {
    Fill();
    EXPECT_EQ(m_combo.GetItemInfo(-1), nullptr);
    EXPECT_EQ(m_combo.GetItemInfo(m_combo.count()), nullptr);
    CSepComboItemInfo* pInfo = m_combo.GetItemInfo(2);
    // An ASSERT, because the pointer is dereferenced below.
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(m_combo.GetItemInfo(2), pInfo); // made once
    EXPECT_EQ(pInfo->m_dwData, 0u);
    pInfo->m_dwData = 17;
    EXPECT_EQ(m_combo.GetItemInfo(2)->m_dwData, 17u);

    EXPECT_EQ(m_combo.GetColumnCount(), 1);
    m_combo.SetItemText(2, 1, QStringLiteral("ignored"));
    EXPECT_TRUE(pInfo->m_arrText.isEmpty()); // one column only
    m_combo.SetColumnCount(2);
    EXPECT_EQ(m_combo.GetColumnWidth(1), 50);
    // Column 0 is the item's own text, so the record holds column n at index n - 1. A second text
    // for the same column replaces the first.
    m_combo.SetItemText(2, 1, QStringLiteral("first"));
    m_combo.SetItemText(2, 1, QStringLiteral("second"));
    m_combo.SetItemText(99, 1, QStringLiteral("out of range"));
    ASSERT_EQ(pInfo->m_arrText.size(), 1);
    EXPECT_EQ(pInfo->m_arrText[0], QStringLiteral("second"));
    m_combo.SetColumnCount(4);
    // Column 3 goes to index 2. The list grows to 3 entries although column 2 never got a text,
    // and the formats grow along with it.
    m_combo.SetItemText(2, 3, QStringLiteral("third column"));
    ASSERT_EQ(pInfo->m_arrText.size(), 3);
    EXPECT_EQ(pInfo->m_arrText[2], QStringLiteral("third column"));
    EXPECT_EQ(pInfo->m_arrFormat.size(), 3);

    // Removing B moves the separator from 3 to 2. pInfo belonged to the removed item and is not
    // used after this.
    m_combo.removeItem(2);
    EXPECT_EQ(m_combo.count(), 6);
    EXPECT_TRUE(m_combo.IsSeparator(2)); // the records moved with their items
}

TEST_F(SepCombo, DrawsColumnsWithAGreyLineAndSeparatorRowsOnButtonFace) {
    Fill();
    m_combo.SetColumnCount(2);
    m_combo.SetColumnWidth(0, 35);
    m_combo.SetColumnWidth(1, 50);
    m_combo.SetItemText(0, 1, QStringLiteral("second"));
    QImage image(200, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter dc(&image);
        m_combo.DrawItem(dc, image.rect(), 0, false);
    }
    // The row has a margin of 1 pixel and column 0 is 35 wide, so the line stands at x = 36; the
    // pixel before it must not be grey.
    EXPECT_EQ(image.pixelColor(1 + 35, 8), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_NE(image.pixelColor(1 + 34, 8), QColor(0xC0, 0xC0, 0xC0));

    // Without clearing, the grey line of the first drawing could remain and spoil the last check.
    image.fill(Qt::transparent);
    {
        QPainter dc(&image);
        m_combo.DrawItem(dc, image.rect(), 1, true); // a separator never looks selected
    }
    EXPECT_EQ(image.pixelColor(198, 1), m_combo.palette().color(QPalette::Button));
    EXPECT_NE(image.pixelColor(1 + 35, 8), QColor(0xC0, 0xC0, 0xC0)); // one text, no columns
}

TEST(CSepComboBox, WithNoItemsNothingIsDrawn) {
    CSepComboBox combo;
    // Even a text for the empty selection must not appear while there are no items.
    combo.m_strNoSelText = QStringLiteral("none");
    QImage image(100, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter dc(&image);
        combo.DrawItem(dc, image.rect(), -1, false);
    }
    EXPECT_EQ(image, [] {
        // A new QImage has undefined content, so it is filled before it can serve as the blank
        // picture to compare with.
        QImage empty(100, 16, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        return empty;
    }());
}

} // namespace
