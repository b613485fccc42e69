#pragma once

#include "CSepComboItemInfo.h"

#include <QComboBox>
#include <QList>
#include <QListView>
#include <QPixmap>
#include <QStyledItemDelegate>

// A drop-down list whose items show several columns separated by thin grey lines, and whose items
// can be separator rows that neither the mouse nor the keys ever select. Each item carries a
// CSepComboItemInfo, made on first use and freed with the item.
class CSepComboBox : public QComboBox {
    Q_OBJECT

public:
    // The drop-down list: it steps over separator rows and ignores the mouse over them.
    class CListBoxInsideComboBox : public QListView {
    public:
        explicit CListBoxInsideComboBox(CSepComboBox* pCombo);
        CSepComboBox* m_pCombo;

    protected:
        void keyPressEvent(QKeyEvent* pEvent) override;
        bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    };

    explicit CSepComboBox(QWidget* pParent = nullptr);
    ~CSepComboBox() override;

    void SetColumnCount(int nColumns);
    int GetColumnCount() const { return static_cast<int>(m_arrColumnWidth.size()); }
    void SetColumnWidth(int nColumn, int nWidth);
    int GetColumnWidth(int nColumn) const;
    // The item's record, made on first use; nullptr for an index out of range.
    CSepComboItemInfo* GetItemInfo(int nItem);
    // The text of a further column (1 or more) and its alignment; needs at least two columns.
    void SetItemText(int nItem, int nColumn, const QString& strText,
                     int nFormat = Qt::AlignLeft | Qt::AlignVCenter);
    // The same with the text of a string-table id.
    void SetItemText(int nItem, int nColumn, unsigned nStringId,
                     int nFormat = Qt::AlignLeft | Qt::AlignVCenter);
    // Height of the selection field (index -1) or of the list's rows (any other index).
    void SetItemHeight(int nIndex, int nHeight);
    bool IsSeparator(int nItem) const;
    // The nearest item from nItem on in a direction that is no separator; -1 when there is none.
    int NextSelectable(int nItem, int nStep) const;

    QList<QPixmap>* m_pImageList = nullptr; // not owned
    bool m_bShowImages = true;
    QString m_strNoSelText;

    // Draws one item (-1: the empty selection field) into a rectangle.
    void DrawItem(QPainter& dc, const QRect& rcItem, int nItem, bool bSelected) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    class CItemDelegate : public QStyledItemDelegate {
    public:
        explicit CItemDelegate(CSepComboBox* pCombo) : QStyledItemDelegate(pCombo), m_pCombo(pCombo) {}
        void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
                   const QModelIndex& index) const override;
        QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    private:
        CSepComboBox* m_pCombo;
    };

    const CSepComboItemInfo* InfoOf(int nItem) const;
    void StepSelection(int nStep);
    void SelectNearest(int nFrom, int nStep);

    QList<int> m_arrColumnWidth{50};
    CListBoxInsideComboBox* m_pListBox;
    int m_nFieldHeight = 0;
    int m_nRowHeight = 0;
};
