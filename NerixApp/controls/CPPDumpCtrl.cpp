/*
 * Shows data units as a table of address, hex, decimal, binary, octal and character columns with
 * an optional value bar, and lets one value at a time be edited in place. The model holds the
 * caret, selection, scroll position and layout; the widget turns input into model calls, repaints,
 * and reports through notify. MouseMoved records the hovered field and unit, which clicks and
 * CurrentUnit then read. An edited value leaves as DUMP_NOTIFY_EDIT; nothing here writes it to the
 * data.
 */
#include "CPPDumpCtrl.h"

#include "CMemDC.h"
#include "CPPNumEdit.h"

#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kEditorId = 1;
constexpr int kScrollBarId = 100;

int RadixOf(int nKind) {
    switch (nKind) {
    case DUMP_FIELD_DEC:
        return NUMEDIT_DEC;
    case DUMP_FIELD_BIN:
        return NUMEDIT_BIN;
    case DUMP_FIELD_OCT:
        return NUMEDIT_OCT;
    case DUMP_FIELD_ASCII:
        return NUMEDIT_CHAR;
    // Kinds without a case of their own, hex among them, are edited as hexadecimal.
    default:
        return NUMEDIT_HEX;
    }
}

// Returns false and leaves eNav untouched for a key that does not navigate, which lets
// keyPressEvent pass that key on.
bool NavOf(int nKey, bool bCtrl, CPPDumpModel::ENav& eNav) {
    using ENav = CPPDumpModel::ENav;
    switch (nKey) {
    case Qt::Key_Left:
        eNav = ENav::Left;
        return true;
    case Qt::Key_Right:
        eNav = ENav::Right;
        return true;
    case Qt::Key_Up:
        eNav = ENav::Up;
        return true;
    case Qt::Key_Down:
        eNav = ENav::Down;
        return true;
    case Qt::Key_PageUp:
        eNav = ENav::PageUp;
        return true;
    case Qt::Key_PageDown:
        eNav = ENav::PageDown;
        return true;
    case Qt::Key_Home:
        eNav = bCtrl ? ENav::First : ENav::Home;
        return true;
    case Qt::Key_End:
        eNav = bCtrl ? ENav::Last : ENav::End;
        return true;
    default:
        return false;
    }
}

// The editor's navigation codes in terms of the control's own keys.
bool NavOfCode(int nCode, CPPDumpModel::ENav& eNav) {
    using ENav = CPPDumpModel::ENav;
    // The next-field and previous-field codes have no case here: EditorNotify handles them before
    // it asks.
    switch (nCode) {
    case NUMEDIT_NAV_ROW_START:
        eNav = ENav::Home;
        return true;
    case NUMEDIT_NAV_ROW_END:
        eNav = ENav::End;
        return true;
    case NUMEDIT_NAV_LEFT:
        eNav = ENav::Left;
        return true;
    case NUMEDIT_NAV_RIGHT:
        eNav = ENav::Right;
        return true;
    case NUMEDIT_NAV_UP:
        eNav = ENav::Up;
        return true;
    case NUMEDIT_NAV_DOWN:
        eNav = ENav::Down;
        return true;
    case NUMEDIT_NAV_PAGE_UP:
        eNav = ENav::PageUp;
        return true;
    case NUMEDIT_NAV_PAGE_DOWN:
        eNav = ENav::PageDown;
        return true;
    default:
        return false;
    }
}

// The value-bar field a Ctrl key opens (0: none).
int BarFieldOfKey(int nKey) {
    switch (nKey) {
    case Qt::Key_H:
        return DUMP_FIELD_HEX;
    case Qt::Key_D:
        return DUMP_FIELD_DEC;
    case Qt::Key_B:
        return DUMP_FIELD_BIN;
    case Qt::Key_O:
        return DUMP_FIELD_OCT;
    case Qt::Key_A:
        return DUMP_FIELD_ASCII;
    default:
        return 0;
    }
}

} // namespace

CPPDumpCtrl::CPPDumpCtrl(QWidget* pParent) : QWidget(pParent) {
    // A click does not take the focus; the control gets it through the tab order.
    setFocusPolicy(Qt::TabFocus);
    // Hovering needs move events while no button is held.
    setMouseTracking(true);
    // Qt no longer erases the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_font = QFont(QStringLiteral("Courier"));
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setFixedPitch(true);
    m_font.setPointSize(8);
    const QPalette& pal = palette();
    // The values are positional and must follow the field order of Colors; palette entries are
    // taken as they are at construction.
    m_colors = Colors{pal.color(QPalette::Text),  pal.color(QPalette::Base), QColor(0, 0, 0),
                      QColor(0xFF, 0xFF, 0),      QColor(0xFF, 0xFF, 0xFF),  QColor(0xFF, 0, 0),
                      QColor(0, 0xFF, 0xFF),      QColor(0, 0xB0, 0),        pal.color(QPalette::Mid),
                      pal.color(QPalette::Mid),   pal.color(QPalette::Mid),  pal.color(QPalette::Mid),
                      pal.color(QPalette::Button)};
    SetCaptions();
}

CPPDumpCtrl::~CPPDumpCtrl() = default;

void CPPDumpCtrl::SetCaptions() {
    m_model.SetCaptions({tr("Addr"), tr("Hex"), tr("Dec"), tr("Bin"), tr("Oct"), tr("Ascii")});
}

void CPPDumpCtrl::SetDataPointer(int nLength, const std::uint8_t* pData) {
    // The open editor belongs to a unit of the previous data, so it goes before the data changes.
    CloseEditor();
    m_model.SetDataPointer(nLength, pData);
    UpdateLayout();
    update();
}

void CPPDumpCtrl::SetDisplayStyle(std::uint32_t dwStyle, bool bRedraw) {
    CloseEditor();
    m_model.SetDisplayStyle(dwStyle);
    UpdateLayout();
    if (bRedraw) {
        update();
    }
}

void CPPDumpCtrl::CharMetrics(int& w, int& h) const {
    const QFontMetrics fm(m_font);
    // The width of '0' serves for every character, which relies on the fixed-pitch font. The row
    // height is 1.2 times the font height, cut to a whole number: 13 gives 15.
    w = fm.horizontalAdvance(QLatin1Char('0'));
    h = static_cast<int>(fm.height() * 1.2);
}

void CPPDumpCtrl::UpdateLayout() {
    int w = 0;
    int h = 0;
    CharMetrics(w, h);
    // The scroll bar reads its range and place from the layout, so the layout is computed first.
    m_model.ComputeLayout(rect(), w, h, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    UpdateScrollBar();
}

void CPPDumpCtrl::UpdateScrollBar() {
    if (m_pScrollBar == nullptr) {
        // Made when the table is first laid out, not with the object.
        m_pScrollBar = new QScrollBar(Qt::Vertical, this);
        m_pScrollBar->setProperty("id", kScrollBarId);
        m_pScrollBar->setFocusPolicy(Qt::NoFocus);
        m_pScrollBar->hide();
        connect(m_pScrollBar, &QScrollBar::valueChanged, this, &CPPDumpCtrl::ScrollBarMoved);
    }
    const int nMax = m_model.ScrollMax();
    {
        // Without the block, writing the model's position into the bar would come back as
        // ScrollBarMoved, which closes a column editor and scrolls again.
        const QSignalBlocker block(m_pScrollBar);
        m_pScrollBar->setRange(0, nMax);
        m_pScrollBar->setSingleStep(1);
        // The page step counts rows, not units, and is at least 1: 64 units per page at 16 per row
        // give 4.
        m_pScrollBar->setPageStep(std::max(1, m_model.PerPage() / m_model.PerRow()));
        m_pScrollBar->setValue(m_model.ScrollPos());
    }
    m_pScrollBar->setEnabled(m_bScrollEnabled && isEnabled());
    const QRect& rcData = m_model.GetLayout().rcData;
    const int nWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QRect rcBar(rcData.x() + rcData.width() - nWidth, rcData.y(), nWidth, rcData.height());
    // paintEvent comes through here each time, so geometry and visibility are touched only on a
    // real change; setting them regardless could cause needless repaints.
    if (m_pScrollBar->geometry() != rcBar) {
        m_pScrollBar->setGeometry(rcBar);
    }
    const bool bShow = nMax > 0;
    // isVisible would be false while the control itself is hidden, whatever the bar's own state;
    // isVisibleTo leaves the parent out of it.
    if (m_pScrollBar->isVisibleTo(this) != bShow) {
        m_pScrollBar->setVisible(bShow);
    }
}

// --- scrolling ---

void CPPDumpCtrl::ScrollBarMoved(int nPos) {
    // A column editor sits over its cell and would stay behind when the rows move; an editor in
    // the value bar does not scroll and stays open.
    if (m_pEdit != nullptr && !EditorInBar()) {
        CloseEditor();
    }
    AfterScroll(m_model.ScrollToRow(nPos));
}

void CPPDumpCtrl::ScrollRows(int nRows) {
    if (m_pEdit != nullptr && !EditorInBar()) {
        CloseEditor();
    }
    AfterScroll(m_model.ScrollToRow(m_model.ScrollPos() + nRows));
}

void CPPDumpCtrl::AfterScroll(bool bFirstChanged) {
    UpdateScrollBar();
    if (!bFirstChanged) {
        return;
    }
    update();
    Q_EMIT notify(DUMP_NOTIFY_FIRST, m_model.GetFirstVisible(), 0);
    // The rows have moved under a resting pointer, which sends no move event, so the hovered unit
    // is worked out again.
    if (underMouse()) {
        MouseMoved(mapFromGlobal(QCursor::pos()));
    }
}

void CPPDumpCtrl::BringIntoView(int nUnit) {
    const bool bChanged = m_model.BringIntoView(nUnit);
    UpdateScrollBar();
    // Repaints even when nothing scrolled, since the caller may have just moved the caret.
    update();
    if (bChanged) {
        Q_EMIT notify(DUMP_NOTIFY_FIRST, m_model.GetFirstVisible(), 0);
    }
}

// --- mouse ---

int CPPDumpCtrl::CurrentUnit() const {
    // Picks the unit the value bar shows, by precedence: the one edited in the bar, the one under
    // the pointer in a column, the one edited in a column, then the caret.
    if (m_pEdit != nullptr && EditorInBar()) {
        return m_nEditUnit;
    }
    if (CPPDumpModel::IsColumn(m_nHoverField) && m_nHoverUnit >= 0) {
        return m_nHoverUnit;
    }
    if (m_pEdit != nullptr) {
        return m_nEditUnit;
    }
    return m_model.GetCaret();
}

void CPPDumpCtrl::UpdateHover(const QRect& rc) {
    if (!rc.isEmpty()) {
        update(rc.adjusted(-1, -1, 1, 1));
    }
}

void CPPDumpCtrl::MouseMoved(const QPoint& pt) {
    const bool bHover = (m_model.GetDisplayStyle() & DUMP_HOVER) != 0;
    if (bHover) {
        // Invalidates the old frame before the hit test replaces its rectangle; the new one is
        // invalidated further down.
        UpdateHover(m_rcHover);
        m_rcHover = QRect();
    }
    const CPPDumpModel::Hit hit = m_model.HitTest(pt, CurrentUnit());
    m_nHoverField = hit.nField;
    m_nHoverUnit = hit.nUnit;
    m_rcHover = hit.rc;
    // Column codes are DUMP_FIELD_COLUMN plus the kind, and the address kind comes first, so a
    // greater code is a value column. Dragging over the address column leaves the selection alone.
    if (m_bDragging && m_nHoverField > DUMP_FIELD_COLUMN + DUMP_FIELD_ADDR && m_model.DragTo(m_nHoverUnit)) {
        update();
    }
    if (bHover) {
        UpdateHover(m_rcHover);
    }
    const bool bOverBar = m_nHoverField >= DUMP_FIELD_ADDR && m_nHoverField <= DUMP_FIELD_ASCII;
    // The bar shows the hovered unit and so is repainted on a move, except while the pointer is on
    // one of its boxes or an editor is open in it.
    if (!bOverBar && m_model.HasBar() && !EditorInBar()) {
        update(m_model.GetLayout().rcBar);
    }
}

void CPPDumpCtrl::mouseMoveEvent(QMouseEvent* pEvent) {
    MouseMoved(pEvent->position().toPoint());
}

void CPPDumpCtrl::leaveEvent(QEvent* pEvent) {
    if (m_model.GetDisplayStyle() & DUMP_HOVER) {
        UpdateHover(m_rcHover);
        m_rcHover = QRect();
    }
    // A pointer that has gone hovers over nothing: the value bar returns to the caret.
    m_nHoverField = -1;
    m_nHoverUnit = -1;
    if (m_model.HasBar() && !EditorInBar()) {
        update(m_model.GetLayout().rcBar);
    }
    QWidget::leaveEvent(pEvent);
}

void CPPDumpCtrl::mousePressEvent(QMouseEvent* pEvent) {
    pEvent->accept(); // the right button does nothing, not even the default
    if (pEvent->button() != Qt::LeftButton) {
        return;
    }
    MouseMoved(pEvent->position().toPoint());
    // A press in the value bar, in the address column or outside the fields leaves the caret and
    // an open editor as they are.
    if (m_nHoverField <= DUMP_FIELD_COLUMN + DUMP_FIELD_ADDR) {
        return;
    }
    CloseEditor();
    // A negative unit counts as 0. With no data even 0 is not below the unit count, and the caret
    // stays put.
    const int nUnit = std::max(m_nHoverUnit, 0);
    if (nUnit < m_model.GetUnitCount()) {
        m_model.SetCaret(nUnit);
        BringIntoView(nUnit);
    }
    m_bDragging = (m_model.GetDisplayStyle() & DUMP_SELECTION) != 0;
}

void CPPDumpCtrl::mouseReleaseEvent(QMouseEvent* pEvent) {
    pEvent->accept();
    if (pEvent->button() != Qt::LeftButton) {
        return;
    }
    // A plain click, whose selection begins and ends on the same unit, sends no selection notice.
    if (m_bDragging && m_model.GetSelBegin() != m_model.GetSelEnd()) {
        Q_EMIT notify(DUMP_NOTIFY_SELECTION, m_model.GetSelBegin(), m_model.GetSelEnd());
    }
    m_bDragging = false;
}

void CPPDumpCtrl::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    pEvent->accept();
    if (pEvent->button() != Qt::LeftButton) {
        return;
    }
    MouseMoved(pEvent->position().toPoint());
    // Remembers the unit of the editor closed below, so that a double click on a value bar box
    // goes on with that unit rather than the caret.
    int nClosedUnit = -1;
    if (m_pEdit != nullptr) {
        // A double click outside the fields gives the focus back to the open editor instead of
        // ending the edit.
        if (m_nHoverField < 1) {
            m_pEdit->setFocus();
            return;
        }
        const bool bAddress = CPPDumpModel::KindOf(m_nEditField) == DUMP_FIELD_ADDR;
        // A typed value is committed, but a typed address is dropped: committing it would move the
        // caret and scroll the table in the middle of this click.
        if (!bAddress) {
            Commit(m_pEdit->GetValue(), false);
        }
        nClosedUnit = m_nEditUnit;
        CloseEditor();
    }
    const int N = m_model.GetUnitCount();
    if (m_nHoverField > DUMP_FIELD_COLUMN + DUMP_FIELD_ADDR && m_nHoverUnit < N) {
        m_model.SetCaret(std::max(m_nHoverUnit, 0));
        BringIntoView(m_model.GetCaret());
    }
    if (m_nHoverField < 1) {
        return;
    }
    // The address editor starts from the hovered unit itself, since the block above moves the
    // caret for value columns but not for the address column.
    if (m_nHoverField == (DUMP_FIELD_COLUMN | DUMP_FIELD_ADDR)) {
        OpenEditor(m_nHoverUnit, m_nHoverField);
    } else if (CPPDumpModel::IsColumn(m_nHoverField)) {
        OpenEditor(m_model.GetCaret(), m_nHoverField);
    } else {
        OpenEditor(nClosedUnit >= 0 ? nClosedUnit : m_model.GetCaret(), m_nHoverField);
    }
}

void CPPDumpCtrl::wheelEvent(QWheelEvent* pEvent) {
    const int nDelta = pEvent->angleDelta().y();
    if (nDelta != 0) {
        // Each wheel event moves one row whatever the size of its delta; a positive delta scrolls
        // towards the start.
        ScrollRows(nDelta > 0 ? -1 : 1);
    }
    pEvent->accept();
}

// --- keyboard and state ---

bool CPPDumpCtrl::event(QEvent* pEvent) {
    // Accepting ShortcutOverride keeps a window shortcut on the same keys from firing; Qt then
    // delivers the key as a KeyPress, and the action is taken there, so it runs once.
    if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::ShortcutOverride) {
        const auto& key = static_cast<const QKeyEvent&>(*pEvent);
        const bool bEnter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
        const bool bCtrlSwitch = (key.modifiers() & Qt::ControlModifier) && BarFieldOfKey(key.key()) != 0;
        if (bEnter || bCtrlSwitch) {
            if (pEvent->type() == QEvent::KeyPress) {
                PreTranslateKey(key);
            }
            pEvent->accept();
            return true;
        }
    }
    return QWidget::event(pEvent);
}

bool CPPDumpCtrl::PreTranslateKey(const QKeyEvent& key) {
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        // A result of 0 opens nothing, yet Enter still counts as handled.
        const int nField = m_model.FirstValueColumn();
        if (m_pEdit == nullptr && nField != 0) {
            OpenEditor(m_model.GetCaret(), nField);
        }
        return true;
    }
    // event() lets through just Enter and the Ctrl letters of BarFieldOfKey, so the field is not 0
    // here.
    const int nField = BarFieldOfKey(key.key());
    if (!m_model.IsReadOnly() && m_model.IsShown(nField)) {
        OpenBarEditor(m_model.GetCaret(), nField);
    }
    return true;
}

void CPPDumpCtrl::keyPressEvent(QKeyEvent* pEvent) {
    CPPDumpModel::ENav eNav{};
    if (!NavOf(pEvent->key(), (pEvent->modifiers() & Qt::ControlModifier) != 0, eNav)) {
        QWidget::keyPressEvent(pEvent);
        return;
    }
    CloseEditor();
    const bool bChanged = m_model.Navigate(eNav);
    UpdateScrollBar();
    update();
    if (bChanged) {
        Q_EMIT notify(DUMP_NOTIFY_FIRST, m_model.GetFirstVisible(), 0);
    }
    pEvent->accept();
}

void CPPDumpCtrl::resizeEvent(QResizeEvent* pEvent) {
    // The editor was placed for the old layout, so it is closed rather than moved.
    CloseEditor();
    UpdateLayout();
    QWidget::resizeEvent(pEvent);
}

void CPPDumpCtrl::changeEvent(QEvent* pEvent) {
    if (pEvent->type() == QEvent::EnabledChange) {
        update();
    } else if (pEvent->type() == QEvent::LanguageChange) {
        // The model holds the captions as already translated strings, so a new language means
        // fetching them again.
        SetCaptions();
        update();
    }
    QWidget::changeEvent(pEvent);
}

void CPPDumpCtrl::focusInEvent(QFocusEvent* pEvent) {
    m_bFocus = true;
    update();
    QWidget::focusInEvent(pEvent);
}

void CPPDumpCtrl::focusOutEvent(QFocusEvent* pEvent) {
    m_bFocus = false;
    update();
    QWidget::focusOutEvent(pEvent);
}

// --- editing in place ---

bool CPPDumpCtrl::EditorInBar() const {
    // Value bar fields use the plain kind codes, while column fields carry DUMP_FIELD_COLUMN on
    // top.
    return m_pEdit != nullptr && m_nEditField >= DUMP_FIELD_ADDR && m_nEditField <= DUMP_FIELD_ASCII;
}

void CPPDumpCtrl::OpenBarEditor(int nUnit, int nField) {
    m_nEditUnit = nUnit;
    m_nEditField = nField;
    update(m_model.GetLayout().rcBar);
    OpenEditor(m_nEditUnit, nField);
}

void CPPDumpCtrl::OpenEditor(int nUnit, int nField) {
    const int nKind = CPPDumpModel::KindOf(nField);
    const int N = m_model.GetUnitCount();
    // The address field is open to editing even with read-only values, because committing it moves
    // the caret and changes no data.
    if ((m_model.IsReadOnly() && nKind != DUMP_FIELD_ADDR) || nUnit < 0 || nUnit >= N || nField < 1) {
        return; // nothing to edit: read-only values, or no unit at all
    }
    CloseEditor();
    if (CPPDumpModel::IsColumn(nField)) {
        // Comes before CellRect below, since scrolling changes where the cell lies. The value bar
        // does not scroll and needs no such step.
        BringIntoView(nUnit);
    }
    m_nEditUnit = nUnit;
    m_nEditField = nField;
    auto* pEdit = new CPPNumEdit(this);
    pEdit->setProperty("id", kEditorId);
    pEdit->setFont(m_font);
    pEdit->setTextMargins(0, 0, 0, 0);
    pEdit->setContentsMargins(0, 0, 0, 0);
    pEdit->setGeometry(m_model.CellRect(nUnit, nField));
    pEdit->SetColors(m_colors.crEditText, m_colors.crEditBk, m_colors.crEditBadText, m_colors.crEditBadBk);
    if (nKind == DUMP_FIELD_ADDR) {
        // The last argument is the highest unit number: with 256 units that is 255, or FF in the
        // editor's hexadecimal.
        pEdit->SetValue(static_cast<std::uint32_t>(nUnit), NUMEDIT_HEX, 0, 0,
                        static_cast<std::uint32_t>(N - 1));
    } else {
        pEdit->SetValue(m_model.GetUnitValue(nUnit), RadixOf(nKind), m_model.IsWord() ? 2 : 1, 0, 0);
    }
    // Connected after the value is set, so nothing emitted while filling the editor reaches
    // EditorNotify.
    connect(pEdit, &CPPNumEdit::notify, this, &CPPDumpCtrl::EditorNotify);
    m_pEdit = pEdit;
    pEdit->show();
    pEdit->setFocus();
    pEdit->selectAll();
    update();
}

void CPPDumpCtrl::CloseEditor() {
    // Discards what was typed: a caller that wants the value kept calls Commit first.
    if (m_pEdit == nullptr) {
        return;
    }
    // The editor may be the sender of the notification being handled: it goes once that is done.
    CPPNumEdit* pEdit = m_pEdit;
    // Cleared before hide() and setFocus(), so that handlers they trigger find no open editor and
    // a nested CloseEditor returns at once.
    m_pEdit = nullptr;
    // Asked before hide(), which takes the focus from the editor. Without this test, closing would
    // pull the focus away from another widget the user has moved to.
    const bool bHadFocus = pEdit->hasFocus();
    pEdit->disconnect(this);
    pEdit->hide();
    pEdit->deleteLater();
    if (bHadFocus) {
        setFocus();
    }
    update();
}

void CPPDumpCtrl::Commit(std::uint32_t nValue, bool bClose) {
    // A value out of range leaves the editor open, even when bClose is set.
    if (m_pEdit == nullptr || !m_pEdit->Model().InRange(nValue)) {
        return;
    }
    // The comparison is by text, so typing the same digits again sends no notice.
    if (m_pEdit->text() != m_pEdit->GetInitialText()) {
        if (CPPDumpModel::KindOf(m_nEditField) == DUMP_FIELD_ADDR) {
            if (nValue < static_cast<std::uint32_t>(m_model.GetUnitCount())) {
                m_model.SetCaret(static_cast<int>(nValue));
                BringIntoView(static_cast<int>(nValue));
            }
        } else {
            Q_EMIT notify(DUMP_NOTIFY_EDIT, m_nEditUnit, static_cast<int>(nValue));
        }
    }
    // A receiver of the notice may already have closed the editor, for instance by calling
    // SetDataPointer; CloseEditor then does nothing.
    if (bClose) {
        CloseEditor();
    }
}

void CPPDumpCtrl::EditorNotify(int nCode, int nArg, std::uint32_t nValue) {
    switch (nCode) {
    case NUMEDIT_NOTIFY_ENTER:
        Commit(nValue, true);
        break;
    case NUMEDIT_NOTIFY_ESC:
        CloseEditor();
        break;
    case NUMEDIT_NOTIFY_NAVIGATE: {
        // The address editor ignores navigation, and a value out of range holds the user in the
        // cell. Without this test Commit would refuse the value and the code below would still
        // move on.
        if (CPPDumpModel::KindOf(m_nEditField) == DUMP_FIELD_ADDR || m_pEdit == nullptr ||
            !m_pEdit->Model().InRange(nValue)) {
            return;
        }
        int nField = m_nEditField;
        Commit(nValue, true);
        CPPDumpModel::ENav eNav{};
        if (nArg == NUMEDIT_NAV_NEXT_FIELD) {
            nField = m_model.NextField(nField);
        } else if (nArg == NUMEDIT_NAV_PREV_FIELD) {
            nField = m_model.PrevField(nField);
        } else if (NavOfCode(nArg, eNav)) {
            const bool bChanged = m_model.Navigate(eNav);
            UpdateScrollBar();
            if (bChanged) {
                Q_EMIT notify(DUMP_NOTIFY_FIRST, m_model.GetFirstVisible(), 0);
            }
        }
        // Reopens on the caret after the move, so an arrow key commits one cell and goes on
        // editing in the next.
        OpenEditor(m_model.GetCaret(), nField);
        break;
    }
    case NUMEDIT_NOTIFY_SWITCH: {
        // Switch codes and field kinds must run in the same order: the code one after
        // NUMEDIT_SWITCH_HEX gives the kind one after DUMP_FIELD_HEX.
        const int nField = DUMP_FIELD_HEX + (nArg - NUMEDIT_SWITCH_HEX);
        if (m_model.IsReadOnly() || !m_model.IsShown(nField) || nField == m_nEditField) {
            return;
        }
        // The switch stays on the unit being edited, which need not be the caret.
        const int nUnit = m_nEditUnit;
        CloseEditor();
        OpenBarEditor(nUnit, nField);
        break;
    }
    default:
        break;
    }
}

// --- painting ---

CPPDumpCtrl::Colors CPPDumpCtrl::CurrentColors() const {
    // Works on a copy, so enabling the control again brings the configured colours back with
    // nothing to restore.
    Colors cr = m_colors;
    if (!isEnabled()) {
        cr.crText = cr.crAddress = cr.crLine = cr.crHeader = cr.crDisabled;
        cr.crBk = cr.crDisabledBk;
    }
    return cr;
}

void CPPDumpCtrl::paintEvent(QPaintEvent* /*pEvent*/) {
    // State is settled before drawing: first the caret, then no editor in a disabled control, then
    // the layout for the present size, which the painting below reads.
    m_model.ResetCaretBeyondEnd();
    if (!isEnabled()) {
        CloseEditor();
    }
    UpdateLayout();
    QPainter target(this);
    // Declared after target and therefore destroyed before it, so the finished picture is copied
    // while target is still painting.
    CMemDC dc(target);
    const Colors cr = CurrentColors();
    dc.fillRect(rect(), cr.crBk);
    dc.setFont(m_font);
    dc.setPen(cr.crText);
    if (m_model.HasBar()) {
        PaintBar(dc, cr);
    }
    if (m_model.GetDisplayStyle() & DUMP_HEADER) {
        PaintHeader(dc, cr);
    }
    // With 0 units per row the address column is skipped: its unit number would not advance, and
    // each row would repeat the same address.
    const int nStart = m_model.GetLayout().nPerRow != 0 ? DUMP_FIELD_ADDR : DUMP_FIELD_HEX;
    for (int nKind = nStart; nKind <= DUMP_FIELD_ASCII; ++nKind) {
        if (m_model.IsShown(DUMP_FIELD_COLUMN | nKind)) {
            PaintColumn(dc, cr, nKind);
        }
    }
    if ((m_model.GetDisplayStyle() & DUMP_HOVER) && !m_rcHover.isEmpty()) {
        dc.setPen(cr.crHover);
        dc.setBrush(Qt::NoBrush);
        // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
        // height, hence the -1 at right and bottom.
        dc.drawRect(m_rcHover.adjusted(0, 0, -1, -1));
    }
    if (m_bFocus) {
        dc.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        dc.setBrush(Qt::NoBrush);
        dc.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void CPPDumpCtrl::PaintBar(QPainter& dc, const Colors& cr) {
    const CPPDumpModel::Layout& lay = m_model.GetLayout();
    const QRect& rcBar = lay.rcBar;
    dc.fillRect(rcBar, palette().color(QPalette::Button));
    const int r = rcBar.x() + rcBar.width() - 1;
    const int b = rcBar.y() + rcBar.height() - 1;
    dc.setPen(palette().color(QPalette::Light));
    dc.drawLine(rcBar.x(), rcBar.y(), r, rcBar.y());
    dc.drawLine(rcBar.x(), rcBar.y(), rcBar.x(), b);
    dc.setPen(palette().color(QPalette::Mid));
    dc.drawLine(rcBar.x(), b, r, b);
    dc.drawLine(r, rcBar.y(), r, b);
    const int nUnit = CurrentUnit();
    const int nAscent = QFontMetrics(m_font).ascent();
    for (int nKind = DUMP_FIELD_ADDR; nKind <= DUMP_FIELD_ASCII; ++nKind) {
        const QRect& rcBox = lay.arcBarBox[static_cast<std::size_t>(nKind - 1)];
        // A kind that has no box in the value bar has an empty rectangle in the layout.
        if (rcBox.isEmpty()) {
            continue;
        }
        const QString& strCaption = m_model.Caption(nKind);
        dc.setPen(cr.crText);
        // The caption ends where its box begins: "Hex" and the colon take four cells, so the text
        // starts 4 * lay.w to the left.
        dc.drawText(rcBox.x() - (static_cast<int>(strCaption.length()) + 1) * lay.w, rcBox.y() + nAscent,
                    strCaption + QLatin1Char(':'));
        PaintCell(dc, cr, rcBox.x(), rcBox.y(), m_model.CellText(nKind, nUnit), false, true, false);
    }
}

void CPPDumpCtrl::PaintHeader(QPainter& dc, const Colors& cr) {
    const CPPDumpModel::Layout& lay = m_model.GetLayout();
    const QRect& rc = lay.rcHeader;
    dc.fillRect(rc, cr.crBk);
    const int nBottom = rc.y() + rc.height() - 1;
    dc.setPen(cr.crLine);
    dc.drawLine(rc.x(), nBottom, rc.x() + rc.width() - 1, nBottom);
    for (int nKind = DUMP_FIELD_ADDR; nKind <= DUMP_FIELD_ASCII; ++nKind) {
        const QRect& rcCol = lay.arcColumn[static_cast<std::size_t>(nKind - 1)];
        if (!m_model.IsShown(DUMP_FIELD_COLUMN | nKind) || rcCol.width() <= 0) {
            continue;
        }
        const QRect rcCaption(rcCol.x(), rc.y(), rcCol.width(), rc.height());
        dc.setPen(cr.crHeader);
        dc.drawText(rcCaption, Qt::AlignCenter | Qt::TextSingleLine, m_model.Caption(nKind));
        dc.setPen(cr.crLine);
        const int x = rcCol.x() + rcCol.width() - 1;
        dc.drawLine(x, rc.y(), x, nBottom);
    }
}

void CPPDumpCtrl::PaintColumn(QPainter& dc, const Colors& cr, int nKind) {
    const CPPDumpModel::Layout& lay = m_model.GetLayout();
    const QRect& rcCol = lay.arcColumn[static_cast<std::size_t>(nKind - 1)];
    if (rcCol.width() <= 0) {
        return;
    }
    const int nBottom = rcCol.y() + rcCol.height();
    if (m_model.GetDisplayStyle() & DUMP_SEPARATORS) {
        dc.setPen(cr.crLine);
        const int x = rcCol.x() + rcCol.width() - 1;
        dc.drawLine(x, rcCol.y(), x, nBottom - 1);
    }
    const int n = lay.nPerRow;
    const int w = lay.w;
    const int h = lay.h;
    const int N = m_model.GetUnitCount();
    const bool bAscii = nKind == DUMP_FIELD_ASCII;
    // Distance between neighbouring units: a value width of 2 with w = 7 gives (2 + 1) * 7 = 21
    // pixels, while character cells follow each other at 8.
    const int nStep = bAscii ? w + 1 : (m_model.ValueWidth(nKind) + 1) * w;
    int nUnit = m_model.GetFirstVisible();
    // Rows start a quarter row below the column's top, and a row that would cross the bottom is
    // not drawn. A column at 20 with height 100 and h = 16 has row tops 24, 40, 56, 72, 88 and
    // 104.
    for (int y = rcCol.y() + h / 4; nUnit < N && y <= nBottom - h; y += h) {
        if (nKind == DUMP_FIELD_ADDR) {
            dc.setPen(cr.crAddress);
            dc.drawText(rcCol.x(), y + QFontMetrics(m_font).ascent(), m_model.CellText(nKind, nUnit));
            nUnit += n;
            continue;
        }
        // The last row may be short, so the count of units ends it as well as the row length.
        for (int j = 0; j < n && nUnit < N; ++j, ++nUnit) {
            // Both ends belong to the selection, so equal ends still highlight one unit.
            const bool bSelected = nUnit >= m_model.GetSelBegin() && nUnit <= m_model.GetSelEnd();
            PaintCell(dc, cr, rcCol.x() + j * nStep, y, m_model.CellText(nKind, nUnit), bSelected, false,
                      bAscii);
        }
    }
}

void CPPDumpCtrl::PaintCell(QPainter& dc, const Colors& cr, int x, int y, const QString& strText,
                            bool bSelected, bool bBar, bool bAscii) {
    const CPPDumpModel::Layout& lay = m_model.GetLayout();
    const int w = lay.w;
    const int h = lay.h;
    const int nTextWidth = static_cast<int>(strText.length()) * w;
    // A disabled control shows neither the box background nor the selection, just the text in its
    // disabled colour.
    if (isEnabled()) {
        if (bBar) {
            dc.fillRect(QRect(x, y, nTextWidth, h), cr.crBk);
        }
        if (bSelected) {
            // The highlight leaves out the margins of the text. With w = 7, three characters in
            // the character column are marked from x + 7 to x + 13, the middle one; four
            // characters elsewhere from x + 4 to x + 22.
            const QRect rcSel = bAscii
                                    ? QRect(QPoint(x + w, y + 1), QPoint(x + nTextWidth - w - 1, y + h - 1))
                                    : QRect(QPoint(x + w / 2 + 1, y + 1),
                                            QPoint(x + nTextWidth - (w / 2 + 2) - 1, y + h - 2));
            dc.fillRect(rcSel, cr.crHighlight);
        }
    }
    dc.setPen(cr.crText);
    // drawText takes the baseline, so the ascent is added to the cell's top.
    dc.drawText(x, y + QFontMetrics(m_font).ascent(), strText);
}
