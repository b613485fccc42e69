#pragma once

#include "CPPDumpModel.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <span>

class CPPNumEdit;
class QPainter;
class QScrollBar;

// Notification codes of the hex dump control (see notify()).
inline constexpr int DUMP_NOTIFY_EDIT = 1124;      // (edited unit, new value)
inline constexpr int DUMP_NOTIFY_FIRST = 1125;     // (new first visible unit, 0)
inline constexpr int DUMP_NOTIFY_SELECTION = 1127; // (selection begin, selection end)

// Shows a byte buffer owned by the caller as a table of an address column and up to five value
// columns (hexadecimal, decimal, binary, octal, character), in units of bytes or 16-bit words,
// with an optional header row and value bar, a caret, a drag selection and editing in place.
// It never writes into the buffer: a confirmed edit is reported through notify() and the owner
// stores the value and hands the buffer over again.
class CPPDumpCtrl : public QWidget {
    Q_OBJECT

public:
    explicit CPPDumpCtrl(QWidget* pParent = nullptr);
    ~CPPDumpCtrl() override;

    // The buffer stays the caller's; it must stay alive and its size unchanged until the next
    // call. Call again after changing its contents or its size.
    void SetDataPointer(int nLength, const std::uint8_t* pData);
    void SetDataPointer(std::span<const std::uint8_t> buffer) {
        SetDataPointer(static_cast<int>(buffer.size()), buffer.data());
    }
    void SetDisplayStyle(std::uint32_t dwStyle, bool bRedraw);
    std::uint32_t GetDisplayStyle() const { return m_model.GetDisplayStyle(); }

    // FALSE greys the scroll bar from the next paint on; the wheel and the keys still scroll.
    bool m_bScrollEnabled = true;

    // --- for the owner's and the tests' eyes ---
    const CPPDumpModel& Model() const { return m_model; }
    CPPNumEdit* Editor() const { return m_pEdit; }
    int GetEditField() const { return m_nEditField; }
    int GetEditUnit() const { return m_nEditUnit; }
    // The unit the value bar shows: the bar editor's unit, else the hovered cell's, else a column
    // editor's, else the caret.
    int CurrentUnit() const;
    // Null until the table is first laid out.
    QScrollBar* ScrollBar() const { return m_pScrollBar; }
    // Lays the table out for the current size now, as a paint would.
    void UpdateLayout();

Q_SIGNALS:
    // DUMP_NOTIFY_EDIT, DUMP_NOTIFY_FIRST or DUMP_NOTIFY_SELECTION with their two numbers.
    void notify(int nCode, int nFirst, int nSecond);

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    struct Colors {
        QColor crText, crBk, crEditText, crEditBk, crEditBadText, crEditBadBk, crHighlight, crAddress, crLine,
            crHeader, crHover, crDisabled, crDisabledBk;
    };

    bool PreTranslateKey(const QKeyEvent& key);
    void SetCaptions();
    void CharMetrics(int& w, int& h) const;
    void UpdateScrollBar();
    void ScrollBarMoved(int nPos);
    void ScrollRows(int nRows);
    void AfterScroll(bool bFirstChanged);
    void BringIntoView(int nUnit);
    void MouseMoved(const QPoint& pt);
    void UpdateHover(const QRect& rc);

    void OpenEditor(int nUnit, int nField);
    void CloseEditor();
    void Commit(std::uint32_t nValue, bool bClose);
    void EditorNotify(int nCode, int nArg, std::uint32_t nValue);
    bool EditorInBar() const;
    void OpenBarEditor(int nUnit, int nField);

    void PaintBar(QPainter& dc, const Colors& cr);
    void PaintHeader(QPainter& dc, const Colors& cr);
    void PaintColumn(QPainter& dc, const Colors& cr, int nKind);
    void PaintCell(QPainter& dc, const Colors& cr, int x, int y, const QString& strText, bool bSelected,
                   bool bBar, bool bAscii);
    Colors CurrentColors() const;

    CPPDumpModel m_model;
    Colors m_colors;
    QFont m_font;
    QScrollBar* m_pScrollBar = nullptr;
    QPointer<CPPNumEdit> m_pEdit;
    int m_nEditUnit = -1;
    int m_nEditField = -1;
    int m_nHoverUnit = -1;
    int m_nHoverField = -1;
    QRect m_rcHover;
    bool m_bFocus = false;
    bool m_bDragging = false;
};
