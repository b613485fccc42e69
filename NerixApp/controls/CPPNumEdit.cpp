#include "CPPNumEdit.h"

#include <QKeyEvent>
#include <QPalette>

#include <algorithm>
#include <array>

namespace {

// The Ctrl switches in the order of their value-bar fields (hex, dec, bin, oct, char). Matched on the
// key code itself: a function key's code shares its low half with a letter (F18 with 'A'), so turning
// the code into a character would make such keys switches too.
constexpr std::array<int, 5> kSwitchKeys{Qt::Key_H, Qt::Key_D, Qt::Key_B, Qt::Key_O, Qt::Key_A};

// The switch a key press asks for, or -1.
int SwitchOfKey(const QKeyEvent& key) {
    if (!(key.modifiers() & Qt::ControlModifier)) {
        return -1;
    }
    const auto it = std::find(kSwitchKeys.begin(), kSwitchKeys.end(), key.key());
    return it == kSwitchKeys.end() ? -1 : static_cast<int>(it - kSwitchKeys.begin());
}

} // namespace

CPPNumEdit::CPPNumEdit(QWidget* pParent) : QLineEdit(pParent) {
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    m_crValidText = palette().color(QPalette::Text);
    m_crValidBk = palette().color(QPalette::Base);
    ApplyColors();
    connect(this, &QLineEdit::textChanged, this, &CPPNumEdit::TextEdited);
}

CPPNumEdit::~CPPNumEdit() = default;

void CPPNumEdit::SetValue(std::uint32_t nValue, int nRadix, int nSize, std::uint32_t nLower,
                          std::uint32_t nUpper) {
    const QString strText = m_model.SetValue(nValue, nRadix, nSize, nLower, nUpper);
    setText(strText);
}

void CPPNumEdit::SetColors(const QColor& crValidText, const QColor& crValidBk, const QColor& crInvalidText,
                           const QColor& crInvalidBk) {
    m_crValidText = crValidText;
    m_crValidBk = crValidBk;
    m_crInvalidText = crInvalidText;
    m_crInvalidBk = crInvalidBk;
    ApplyColors();
}

void CPPNumEdit::TextEdited() {
    const bool bValid = m_model.InRange(GetValue());
    if (bValid != m_bValid) {
        m_bValid = bValid;
        ApplyColors();
    }
}

// A style sheet anywhere above the edit (the configuration window's tab row has one) hands it to
// the style-sheet style, which fills an edit's box with the application's base colour whatever its
// palette says; a sheet of its own is the one way its colours reach the screen under every style.
void CPPNumEdit::ApplyColors() {
    const QColor& crText = m_bValid ? m_crValidText : m_crInvalidText;
    const QColor& crBk = m_bValid ? m_crValidBk : m_crInvalidBk;
    QPalette pal = palette();
    pal.setColor(QPalette::Text, crText);
    pal.setColor(QPalette::Base, crBk);
    setPalette(pal);
    setStyleSheet(QStringLiteral("CPPNumEdit { color: %1; background-color: %2; border: none; }")
                      .arg(crText.name(), crBk.name()));
}

void CPPNumEdit::Send(int nCode, int nArg) {
    Q_EMIT notify(nCode, nArg, GetValue());
}

bool CPPNumEdit::event(QEvent* pEvent) {
    // Tab and the Ctrl switches would otherwise be taken by the focus chain and the shortcuts.
    if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::ShortcutOverride) {
        const auto& key = static_cast<const QKeyEvent&>(*pEvent);
        if (pEvent->type() == QEvent::ShortcutOverride) {
            const bool bCtrlSwitch = SwitchOfKey(key) >= 0;
            const bool bOurs = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab ||
                               key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ||
                               key.key() == Qt::Key_Escape || bCtrlSwitch;
            if (bOurs) {
                pEvent->accept();
                return true;
            }
        } else if (FinishingKey(key)) {
            pEvent->accept();
            return true;
        }
    }
    return QLineEdit::event(pEvent);
}

bool CPPNumEdit::FinishingKey(const QKeyEvent& key) {
    int nCode = 0;
    int nArg = 0;
    switch (key.key()) {
    case Qt::Key_Tab:
        nCode = NUMEDIT_NOTIFY_NAVIGATE;
        nArg = (key.modifiers() & Qt::ShiftModifier) ? NUMEDIT_NAV_PREV_FIELD : NUMEDIT_NAV_NEXT_FIELD;
        break;
    case Qt::Key_Backtab:
        nCode = NUMEDIT_NOTIFY_NAVIGATE;
        nArg = NUMEDIT_NAV_PREV_FIELD;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        nCode = NUMEDIT_NOTIFY_ENTER;
        nArg = 1;
        break;
    case Qt::Key_Escape:
        Send(NUMEDIT_NOTIFY_ESC, 0);
        return true;
    default: {
        const int nSwitch = SwitchOfKey(key);
        if (nSwitch < 0) {
            return false;
        }
        nCode = NUMEDIT_NOTIFY_SWITCH;
        nArg = NUMEDIT_SWITCH_HEX + nSwitch;
        break;
    }
    }
    if (m_bValid) {
        Send(nCode, nArg);
    }
    return true;
}

bool CPPNumEdit::NavigationKey(const QKeyEvent& key) {
    const bool bCtrl = (key.modifiers() & Qt::ControlModifier) != 0;
    const bool bNoSelection = !hasSelectedText();
    int nArg = 0;
    switch (key.key()) {
    case Qt::Key_PageUp:
        nArg = NUMEDIT_NAV_PAGE_UP;
        break;
    case Qt::Key_PageDown:
        nArg = NUMEDIT_NAV_PAGE_DOWN;
        break;
    case Qt::Key_Up:
        nArg = NUMEDIT_NAV_UP;
        break;
    case Qt::Key_Down:
        nArg = NUMEDIT_NAV_DOWN;
        break;
    case Qt::Key_Home:
        nArg = bCtrl ? NUMEDIT_NAV_ROW_START : 0;
        break;
    case Qt::Key_End:
        nArg = bCtrl ? NUMEDIT_NAV_ROW_END : 0;
        break;
    case Qt::Key_Left:
        nArg = bCtrl || (bNoSelection && cursorPosition() == 0) ? NUMEDIT_NAV_LEFT : 0;
        break;
    case Qt::Key_Right:
        nArg = bCtrl || (bNoSelection && cursorPosition() >= text().length()) ? NUMEDIT_NAV_RIGHT : 0;
        break;
    default:
        break;
    }
    if (nArg == 0) {
        return false;
    }
    if (m_bValid) {
        Send(NUMEDIT_NOTIFY_NAVIGATE, nArg);
    }
    return true;
}

void CPPNumEdit::keyPressEvent(QKeyEvent* pEvent) {
    if (NavigationKey(*pEvent)) {
        pEvent->accept();
        return;
    }
    const QString strTyped = pEvent->text();
    if (!strTyped.isEmpty() && !(pEvent->modifiers() & Qt::ControlModifier)) {
        for (const QChar ch : strTyped) {
            if (!m_model.Accepts(ch, static_cast<int>(text().length()), hasSelectedText())) {
                pEvent->accept();
                return;
            }
        }
        if (m_model.Radix() != NUMEDIT_CHAR && strTyped.front().unicode() >= 32) {
            insert(strTyped.toUpper());
            pEvent->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(pEvent);
}
