#include "CEditReplaceBase.h"

#include "CUserLocale.h"
#include "winport/StringTable.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

CEditReplaceModel::EKey KeyOf(int nKey) {
    switch (nKey) {
    case Qt::Key_Left:
        return CEditReplaceModel::EKey::Left;
    case Qt::Key_Right:
        return CEditReplaceModel::EKey::Right;
    case Qt::Key_Home:
        return CEditReplaceModel::EKey::Home;
    case Qt::Key_End:
        return CEditReplaceModel::EKey::End;
    case Qt::Key_Delete:
        return CEditReplaceModel::EKey::Delete;
    case Qt::Key_Backspace:
        return CEditReplaceModel::EKey::Back;
    default:
        return CEditReplaceModel::EKey::Other;
    }
}

} // namespace

CEditReplaceBase::CEditReplaceBase(CEditReplaceModel::EKind eKind, int* pDirection, QWidget* pParent)
    : QLineEdit(pParent), m_model(eKind, pDirection) {
    m_model.SetDecimalSeparator(CUserLocale::DecimalSeparator());
    setAcceptDrops(false);
    ShowSelection(false);
    // A text put in from outside (a form, setText) reaches the parent like any other change.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_bQuiet) {
            Q_EMIT enChange();
        }
    });
}

CEditReplaceBase::~CEditReplaceBase() = default;

CEditReplaceModel& CEditReplaceBase::ModelFromWindow() {
    int nStart = cursorPosition();
    int nEnd = nStart;
    if (hasSelectedText()) {
        nStart = selectionStart();
        nEnd = selectionEnd();
    }
    m_model.Load(text(), nStart, nEnd);
    m_model.SetReadOnly(isReadOnly());
    return m_model;
}

void CEditReplaceBase::ShowModel(bool bNotify) {
    m_bQuiet = true;
    if (text() != m_model.GetText()) {
        setText(m_model.GetText());
    }
    const int nStart = m_model.GetSelStart();
    const int nEnd = m_model.GetSelEnd();
    if (nEnd > nStart) {
        setSelection(nStart, nEnd - nStart);
    } else {
        setCursorPosition(nStart);
    }
    m_bQuiet = false;
    if (bNotify) {
        Q_EMIT enChange();
    }
}

void CEditReplaceBase::SetMode(unsigned nMode, bool bNoLeadingZeros) {
    ModelFromWindow().SetMode(nMode, bNoLeadingZeros);
    ShowModel(false);
}

void CEditReplaceBase::SetText(const QString& strText, bool bNotify) {
    ModelFromWindow().SetText(strText);
    ShowModel(bNotify);
}

void CEditReplaceBase::SetText(unsigned nId, bool bNotify) {
    SetText(winport::StringTable::load(nId), bNotify);
}

void CEditReplaceBase::SetWindowText(const QString& strText) {
    m_bQuiet = true;
    setText(strText);
    setCursorPosition(0);
    m_bQuiet = false;
}

void CEditReplaceBase::FormatSeparators(QString& strText, int& nSelStart, int& nSelEnd, bool bInsert) const {
    m_model.FormatSeparators(strText, nSelStart, nSelEnd, bInsert);
}

void CEditReplaceBase::SetRealRange(double dMin, double dMax) {
    m_model.SetRealRange(dMin, dMax);
}

void CEditReplaceBase::SetLimitText(int nLimit) {
    m_model.SetLimitText(nLimit);
}

namespace {

// Ctrl with a letter that no edit box of the platform the program came from uses for editing. Qt's
// line edit claims several of them on X11 as Emacs keys (Ctrl+E is "end of line"), which would keep
// the window's accelerators (Ctrl+E opens the configuration) from ever firing while a numeric edit
// holds the focus - and the dialog bar's interval edit holds it from the start.
bool IsWindowAccelerator(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    if (!(mods & Qt::ControlModifier) || event.key() < Qt::Key_A || event.key() > Qt::Key_Z) {
        return false;
    }
    switch (event.key()) {
    case Qt::Key_A: // select all
    case Qt::Key_C: // the clipboard and undo stay the edit's own
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Y:
    case Qt::Key_Z:
        return false;
    default:
        return true;
    }
}

} // namespace

bool CEditReplaceBase::event(QEvent* pEvent) {
    if (pEvent->type() == QEvent::ShortcutOverride && IsWindowAccelerator(*static_cast<QKeyEvent*>(pEvent))) {
        pEvent->ignore();
        return false;
    }
    return QLineEdit::event(pEvent);
}

void CEditReplaceBase::keyPressEvent(QKeyEvent* pEvent) {
    const int nKey = pEvent->key();
    // Enter and Escape belong to the dialog, as the dialog manager takes them before an edit.
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape) {
        QLineEdit::keyPressEvent(pEvent);
        return;
    }
    pEvent->accept();
    if (isReadOnly()) {
        return;
    }
    const bool bShift = (pEvent->modifiers() & Qt::ShiftModifier) != 0;
    const bool bNotify = ModelFromWindow().KeyDown(KeyOf(nKey), bShift);
    ShowModel(bNotify);
    TypeCharacters(pEvent->text());
}

void CEditReplaceBase::inputMethodEvent(QInputMethodEvent* pEvent) {
    pEvent->accept();
    if (!isReadOnly()) {
        TypeCharacters(pEvent->commitString());
    }
}

void CEditReplaceBase::TypeCharacters(const QString& strText) {
    for (const QChar ch : strText) {
        if (ModelFromWindow().Char(ch)) {
            ShowModel(true);
        }
    }
}

void CEditReplaceBase::focusInEvent(QFocusEvent* pEvent) {
    QLineEdit::focusInEvent(pEvent);
    ShowSelection(true);
    ModelFromWindow().FocusIn();
    ShowModel(false);
}

void CEditReplaceBase::focusOutEvent(QFocusEvent* pEvent) {
    QLineEdit::focusOutEvent(pEvent);
    ShowSelection(false);
}

// One cell is always selected, but like the platform's own edit fields the selection shows only
// while the edit has the focus: a page full of edits would otherwise show a marked cell in each.
// The hidden selection takes the edit's colours of the moment, so it follows a text colour the
// owner sets later (changeEvent).
void CEditReplaceBase::ShowSelection(bool bShow) {
    m_bSelectionShown = bShow;
    QPalette pal = palette();
    const QPalette standard = QApplication::palette(this);
    for (const QPalette::ColorGroup eGroup : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(eGroup, QPalette::Highlight,
                     bShow ? standard.color(eGroup, QPalette::Highlight) : pal.color(eGroup, QPalette::Base));
        pal.setColor(eGroup, QPalette::HighlightedText,
                     bShow ? standard.color(eGroup, QPalette::HighlightedText)
                           : pal.color(eGroup, QPalette::Text));
    }
    if (pal != palette()) {
        setPalette(pal);
    }
}

void CEditReplaceBase::changeEvent(QEvent* pEvent) {
    QLineEdit::changeEvent(pEvent);
    // Only the colours differ from the last ones set, so the palette set here ends the round.
    if (pEvent->type() == QEvent::PaletteChange && !m_bSelectionShown) {
        ShowSelection(false);
    }
}

void CEditReplaceBase::mouseReleaseEvent(QMouseEvent* pEvent) {
    // The middle button would paste the selection clipboard: no text reaches the edit that way.
    if (pEvent->button() == Qt::MiddleButton) {
        pEvent->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton) {
        ModelFromWindow().ClickUp();
        ShowModel(false);
    }
}

void CEditReplaceBase::contextMenuEvent(QContextMenuEvent* pEvent) {
    pEvent->accept(); // no context menu: its clipboard and undo entries would bypass the checks
}
