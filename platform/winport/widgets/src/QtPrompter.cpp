/*
 * Shows a Win32-style message box with QMessageBox. The flags word is split by mask into icon,
 * buttons and default button, and the button pressed is mapped back to a Win32 ID code.
 */
#include "winport/QtPrompter.h"

#include "winport/HeldKeyGuard.h"
#include "winport/MessageBoxLines.h"
#include "winport/WinDefs.h"

#include <QApplication>
#include <QMessageBox>

namespace winport {

namespace {

QMessageBox::Icon iconOf(unsigned flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons buttonsOf(unsigned flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    // Any type not listed gets a lone OK button; defaultOf() falls back the same way, so the
    // default button is one the box has.
    default:
        return QMessageBox::Ok;
    }
}

// The button Enter answers: the first unless the flags choose another, in the order the buttons
// stand.
QMessageBox::StandardButton defaultOf(unsigned flags) {
    // Must list the same buttons as buttonsOf() for each type, left to right as Win32 numbers
    // them.
    QList<QMessageBox::StandardButton> order;
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        order = {QMessageBox::Ok, QMessageBox::Cancel};
        break;
    case MB_YESNOCANCEL:
        order = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        break;
    case MB_YESNO:
        order = {QMessageBox::Yes, QMessageBox::No};
        break;
    default:
        order = {QMessageBox::Ok};
        break;
    }
    // The default-button field counts from zero in bits 8 and up: MB_YESNO with 0x100 gives index
    // 1, No. With 0x200 the index is 2, past the two buttons, so Yes is used.
    const auto index = static_cast<qsizetype>((flags & MB_DEFMASK) >> 8);
    return index < order.size() ? order.at(index) : order.constFirst();
}

int answerOf(int button, unsigned flags) {
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        // A result that is none of the four buttons is answered from the flags alone.
        return Prompter::safeAnswer(flags);
    }
}

} // namespace

int QtPrompter::messageBox(const QString& text, const QString& caption, unsigned flags) {
    QMessageBox box(iconOf(flags), caption, text, buttonsOf(flags), QApplication::activeWindow());
    box.setDefaultButton(defaultOf(flags));
    const HeldKeyGuard guard(box);
    const MessageBoxLines lines(box);
    return answerOf(box.exec(), flags);
}

} // namespace winport
