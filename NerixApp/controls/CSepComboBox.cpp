/*
 * Draws and steers a combo box whose rows can have several columns, a picture, their own colour
 * and bold text, or serve as separators. The extra data of an item sits in a shared record under a
 * role of its own, which GetItemInfo creates on demand and InfoOf only looks up. The closed field
 * and the rows of the open list are both painted by DrawItem. Arrow keys and the wheel find their
 * target through NextSelectable, while a filter on the list's viewport holds back mouse events
 * over separators. The column count must be set before any column text, since SetItemText ignores
 * calls while there are fewer than two columns.
 */
#include "CSepComboBox.h"

#include "winport/StringTable.h"

#include <QAbstractItemModel>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

// Lets a QVariant carry the record. Copies of the variant share one record, so a change made
// through GetItemInfo's pointer needs no second setItemData.
Q_DECLARE_METATYPE(std::shared_ptr<CSepComboItemInfo>)

namespace {

// The record lives in the item's data under a role of its own; it goes with the item.
constexpr int kInfoRole = Qt::UserRole + 0x5C;
constexpr int kDefaultWidth = 50;
const QColor kLineColour(0xC0, 0xC0, 0xC0);

// Weighs the channels by brightness and adds 30 to make the picture paler: black becomes 30, pure
// red 106, and white would reach 285 without the cap at 255. Alpha is kept, so transparent parts
// stay transparent.
QPixmap Greyed(const QPixmap& pixmap) {
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            const double dGrey = 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c) + 30;
            const int nGrey = std::min(255, static_cast<int>(dGrey));
            image.setPixel(x, y, qRgba(nGrey, nGrey, nGrey, qAlpha(c)));
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace

// --- the drop-down list ---

CSepComboBox::CListBoxInsideComboBox::CListBoxInsideComboBox(CSepComboBox* pCombo) : m_pCombo(pCombo) {}

// With no current row the index is -1, so Down starts at row 0 while Up starts at -2 and finds
// nothing. Alt with an arrow is left to Qt.
void CSepComboBox::CListBoxInsideComboBox::keyPressEvent(QKeyEvent* pEvent) {
    const int nKey = pEvent->key();
    if ((nKey == Qt::Key_Down || nKey == Qt::Key_Up) && !(pEvent->modifiers() & Qt::AltModifier)) {
        const int nStep = nKey == Qt::Key_Down ? 1 : -1;
        // Steps over every separator in a row; with none but separators beyond, stays put.
        const int nTarget = m_pCombo->NextSelectable(currentIndex().row() + nStep, nStep);
        if (nTarget >= 0) {
            setCurrentIndex(model()->index(nTarget, m_pCombo->modelColumn(), rootIndex()));
        }
        // Accepted even without a target, because the base class would otherwise move onto the
        // separator.
        pEvent->accept();
        return;
    }
    QListView::keyPressEvent(pEvent);
}

// Watches the list's viewport ahead of the combo box's own popup, which would otherwise make the
// row under the mouse current and pick it on release.
bool CSepComboBox::CListBoxInsideComboBox::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched != viewport()) {
        return QListView::eventFilter(pWatched, pEvent);
    }
    switch (pEvent->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        // The event comes from the viewport, so its position is already in the coordinates indexAt
        // expects.
        const QModelIndex index = indexAt(pMouse->position().toPoint());
        if (index.isValid() && m_pCombo->IsSeparator(index.row())) {
            pEvent->accept();
            return true; // the hot row and the selection stay where they were
        }
        break;
    }
    default:
        break;
    }
    return QListView::eventFilter(pWatched, pEvent);
}

// --- the item delegate ---

void CSepComboBox::CItemDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    m_pCombo->DrawItem(*pPainter, option.rect, index.row(), (option.state & QStyle::State_Selected) != 0);
}

// The row is at least as wide as all columns plus the one-pixel margin DrawItem keeps on either
// side: three columns of 50 ask for 152.
QSize CSepComboBox::CItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (m_pCombo->m_nRowHeight > 0) {
        size.setHeight(m_pCombo->m_nRowHeight);
    }
    int nWidth = 0;
    for (const int n : m_pCombo->m_arrColumnWidth) {
        nWidth += n;
    }
    size.setWidth(std::max(size.width(), nWidth + 2));
    return size;
}

// --- the combo box ---

CSepComboBox::CSepComboBox(QWidget* pParent)
    : QComboBox(pParent), m_pListBox(new CListBoxInsideComboBox(this)) {
    // The combo box takes ownership of the view, so m_pListBox must not be deleted here.
    setView(m_pListBox);
    // Installed after the popup's own filter, so it sees the mouse first.
    m_pListBox->viewport()->installEventFilter(m_pListBox);
    setItemDelegate(new CItemDelegate(this));
}

CSepComboBox::~CSepComboBox() = default;

// Widths already set are kept and a negative count becomes 0. The loop runs before resize because
// resize alone would add columns of width 0. Column texts in the records are not touched, so they
// show again when the count grows back.
void CSepComboBox::SetColumnCount(int nColumns) {
    nColumns = std::max(nColumns, 0);
    while (m_arrColumnWidth.size() < nColumns) {
        m_arrColumnWidth.append(kDefaultWidth);
    }
    m_arrColumnWidth.resize(nColumns);
    update();
}

void CSepComboBox::SetColumnWidth(int nColumn, int nWidth) {
    if (nColumn >= 0 && nColumn < m_arrColumnWidth.size()) {
        m_arrColumnWidth[nColumn] = nWidth;
        update();
    }
}

int CSepComboBox::GetColumnWidth(int nColumn) const {
    return nColumn >= 0 && nColumn < m_arrColumnWidth.size() ? m_arrColumnWidth[nColumn] : 0;
}

// Returns null only for an index outside the items. The record belongs to the item's data, so the
// pointer must not be kept beyond the item's life.
CSepComboItemInfo* CSepComboBox::GetItemInfo(int nItem) {
    if (nItem < 0 || nItem >= count()) {
        return nullptr;
    }
    auto pInfo = itemData(nItem, kInfoRole).value<std::shared_ptr<CSepComboItemInfo>>();
    if (!pInfo) {
        pInfo = std::make_shared<CSepComboItemInfo>();
        setItemData(nItem, QVariant::fromValue(pInfo), kInfoRole);
    }
    return pInfo.get();
}

// Null also means an item without a record, which is then drawn as a plain row. The temporary
// shared pointer ends with this statement, but the item's own copy keeps the record alive.
const CSepComboItemInfo* CSepComboBox::InfoOf(int nItem) const {
    if (nItem < 0 || nItem >= count()) {
        return nullptr;
    }
    return itemData(nItem, kInfoRole).value<std::shared_ptr<CSepComboItemInfo>>().get();
}

void CSepComboBox::SetItemText(int nItem, int nColumn, const QString& strText, int nFormat) {
    if (m_arrColumnWidth.size() < 2 || nItem < 0 || nItem >= count() || nColumn < 1) {
        return;
    }
    CSepComboItemInfo* pInfo = GetItemInfo(nItem);
    // Column 0 is the item's own text, so column n is stored at n - 1. Column 3 on a fresh record
    // makes k 2: two empty columns go in first, then the text. Texts and formats must grow
    // together, as DrawItem reads both with one index.
    const auto k = static_cast<qsizetype>(nColumn - 1);
    // A column beyond the next free one gets empty columns before it, so the text lands where asked.
    while (pInfo->m_arrText.size() < k) {
        pInfo->m_arrText.append(QString());
        pInfo->m_arrFormat.append(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (k < pInfo->m_arrText.size()) {
        pInfo->m_arrText[k] = strText;
        pInfo->m_arrFormat[k] = nFormat;
    } else {
        pInfo->m_arrText.append(strText);
        pInfo->m_arrFormat.append(nFormat);
    }
    update();
}

void CSepComboBox::SetItemText(int nItem, int nColumn, unsigned nStringId, int nFormat) {
    SetItemText(nItem, nColumn, winport::StringTable::load(nStringId), nFormat);
}

void CSepComboBox::SetItemHeight(int nIndex, int nHeight) {
    // Index -1 means the closed field, whose height feeds sizeHint and so needs a new layout. With
    // another index, one height applies to all rows, whichever was named.
    if (nIndex == -1) {
        m_nFieldHeight = nHeight;
        updateGeometry();
    } else {
        m_nRowHeight = nHeight;
    }
    update();
}

bool CSepComboBox::IsSeparator(int nItem) const {
    const CSepComboItemInfo* pInfo = InfoOf(nItem);
    return pInfo != nullptr && pInfo->m_bSeparator;
}

// The start row itself is tested too. With separators at 1 and 2, a start of 1 and a step of 1
// gives 3. The step must not be 0, or a separator at the start would loop forever. A start outside
// the items gives -1.
int CSepComboBox::NextSelectable(int nItem, int nStep) const {
    for (int i = nItem; i >= 0 && i < count(); i += nStep) {
        if (!IsSeparator(i)) {
            return i;
        }
    }
    return -1;
}

QSize CSepComboBox::sizeHint() const {
    QSize size = QComboBox::sizeHint();
    if (m_nFieldHeight > 0) {
        // The wanted height only enlarges the field: 10 becomes 16, which loses to a Qt hint of
        // 22.
        size.setHeight(std::max(size.height(), m_nFieldHeight + 6));
    }
    return size;
}

QSize CSepComboBox::minimumSizeHint() const {
    return QComboBox::minimumSizeHint();
}

// setCurrentIndex does not emit activated, which Qt keeps for choices by the user, so it is sent
// by hand. Receivers already find the new index in place. Nothing is sent when the selection stays
// put.
void CSepComboBox::SelectNearest(int nFrom, int nStep) {
    const int nTarget = NextSelectable(nFrom, nStep);
    if (nTarget >= 0 && nTarget != currentIndex()) {
        setCurrentIndex(nTarget);
        Q_EMIT activated(nTarget);
    }
}

void CSepComboBox::StepSelection(int nStep) {
    SelectNearest(currentIndex() + nStep, nStep);
}

// The page keys move a single step like the arrows. Home and End search inwards from the ends, so
// a separator in the first or last row is passed over.
void CSepComboBox::keyPressEvent(QKeyEvent* pEvent) {
    // The closed box moves its selection itself, so a separator is never chosen there either.
    if (!(pEvent->modifiers() & Qt::AltModifier)) {
        switch (pEvent->key()) {
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            StepSelection(-1);
            pEvent->accept();
            return;
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            StepSelection(1);
            pEvent->accept();
            return;
        case Qt::Key_Home:
            SelectNearest(0, 1);
            pEvent->accept();
            return;
        case Qt::Key_End:
            SelectNearest(count() - 1, -1);
            pEvent->accept();
            return;
        default:
            break;
        }
    }
    QComboBox::keyPressEvent(pEvent);
}

void CSepComboBox::wheelEvent(QWheelEvent* pEvent) {
    const int nDelta = pEvent->angleDelta().y();
    // One event moves one step, however large its delta. It is accepted even at the end of the
    // list, so a scrolling parent does not move instead.
    if (nDelta != 0) {
        StepSelection(nDelta > 0 ? -1 : 1);
    }
    pEvent->accept();
}

void CSepComboBox::paintEvent(QPaintEvent* /*pEvent*/) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Without text and icon the style draws just the box itself, and DrawItem fills the field.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect rcField =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Keeps wide columns from being painted over the arrow button.
    painter.setClipRect(rcField);
    DrawItem(painter, rcField, currentIndex(), hasFocus());
}

void CSepComboBox::DrawItem(QPainter& dc, const QRect& rcItem, int nItem, bool bSelected) const {
    if (count() == 0) {
        return;
    }
    const QPalette& pal = palette();
    dc.save();
    // No item is selected, so the hint text is shown, shortened to the field. Each return after
    // save needs its own restore.
    if (nItem < 0) {
        dc.setPen(hasFocus() ? pal.color(QPalette::HighlightedText) : QColor(0x80, 0x80, 0x80));
        const QString strText = fontMetrics().elidedText(m_strNoSelText, Qt::ElideRight, rcItem.width());
        dc.drawText(rcItem, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, strText);
        dc.restore();
        return;
    }
    const QString strItem = itemText(nItem);
    const CSepComboItemInfo* pInfo = InfoOf(nItem);
    const bool bSeparator = pInfo != nullptr && pInfo->m_bSeparator;
    const bool bDisabled = bSeparator || !isEnabled();
    bSelected = bSelected && !bSeparator;

    QRect rcBk = rcItem;
    QRect rcText = rcItem.adjusted(1, 0, -1, 0);
    const bool bImages = m_bShowImages && m_pImageList != nullptr && !m_pImageList->isEmpty();
    QRect rcImage;
    if (bImages) {
        // The first picture sets the space for all rows, so texts line up even where an item has
        // no picture: 16 pixels wide moves the text 18 to the right.
        rcImage = QRect(rcText.topLeft(), m_pImageList->front().size());
        rcBk.setLeft(rcBk.left() + rcImage.width() + 2);
        rcText.setLeft(rcText.left() + rcImage.width() + 2);
    }

    QColor crText = pal.color(QPalette::Text);
    if (bSelected) {
        dc.fillRect(rcBk, pal.color(QPalette::Highlight));
        crText = pal.color(QPalette::HighlightedText);
    } else if (bSeparator) {
        dc.fillRect(rcBk, pal.color(QPalette::Button));
    } else {
        dc.fillRect(rcBk, pal.color(QPalette::Base)); // the window colour, enabled or not
    }

    if (bImages && pInfo != nullptr && pInfo->m_nImage >= 0 && pInfo->m_nImage < m_pImageList->size()) {
        const QPixmap& image = (*m_pImageList)[pInfo->m_nImage];
        dc.drawPixmap(rcImage.topLeft(), bDisabled && !bSeparator ? Greyed(image) : image);
    }

    QFont font = dc.font();
    if (pInfo != nullptr && pInfo->m_bBold) {
        font.setWeight(QFont::Bold);
        dc.setFont(font);
    }
    // The record's colour replaces the palette's only on unselected rows, as it might be
    // unreadable on the highlight. The disabled colour is applied last and wins over both.
    if (!bSelected && pInfo != nullptr) {
        crText = pInfo->m_crText;
    }
    if (bDisabled && !bSeparator) {
        crText = pal.color(QPalette::Disabled, QPalette::Text);
    }
    dc.setPen(crText);
    // Measured with the font that may just have turned bold, so the shortened texts fit as drawn.
    const QFontMetrics fm(font);
    const int nColumns = static_cast<int>(m_arrColumnWidth.size());
    // A separator's text runs across the whole row, without column lines.
    if (nColumns < 2 || bSeparator) {
        dc.drawText(rcText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, strItem);
        dc.restore();
        return;
    }
    int x = rcText.left();
    for (int i = 0; i < nColumns; ++i) {
        const int nWidth = m_arrColumnWidth[i];
        const bool bLast = i == nColumns - 1;
        if (!bLast) {
            dc.setPen(kLineColour);
            dc.drawLine(x + nWidth, rcText.top(), x + nWidth, rcText.bottom());
            dc.setPen(crText);
        }
        // The last column takes the rest of the row, whatever width is set for it. With the text
        // area starting at 1 and a first width of 50, the line stands at 51 and the first text
        // covers 2 to 50. The added 1 makes up for QRect::right(), which is the last pixel inside.
        const int nRight = bLast ? rcText.right() + 1 : x + nWidth;
        if (i == 0) {
            const QRect rc(QPoint(x + 1, rcText.top()), QPoint(nRight - 1, rcText.bottom()));
            dc.drawText(rc, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        fm.elidedText(strItem, Qt::ElideRight, rc.width()));
        } else if (pInfo != nullptr && i - 1 < pInfo->m_arrText.size()) {
            const QRect rc(QPoint(x + 3, rcText.top()), QPoint(nRight - 1, rcText.bottom()));
            dc.drawText(rc, pInfo->m_arrFormat[i - 1] | Qt::TextSingleLine,
                        fm.elidedText(pInfo->m_arrText[i - 1], Qt::ElideRight, rc.width()));
        }
        x += nWidth;
    }
    dc.restore();
}
