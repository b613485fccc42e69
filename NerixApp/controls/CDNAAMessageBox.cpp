/*
 * Shows a message box with a "do not ask again" check box, converting winport type flags to Qt
 * buttons and icons and the pressed button back to an ID. AskUnlessRemembered() looks up the
 * settings record first and goes through DoMessageBox() only when it must ask; DoMessageBox()
 * writes the record. A process-wide script slot can stand in for the modal loop.
 */
#include "CDNAAMessageBox.h"

#include "winport/HeldKeyGuard.h"
#include "winport/MessageBoxLines.h"
#include "winport/Prompter.h"
#include "winport/SettingsStore.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <QCheckBox>
#include <QMessageBox>

namespace {

constexpr unsigned kInfoTextId = 379;
constexpr unsigned kQuestionTextId = 380;

// A missing or empty table entry falls back to the English text, so the check box keeps a label.
QString LoadOr(unsigned nId, const char* pszEnglish) {
    const QString str = winport::StringTable::load(nId);
    return str.isEmpty() ? QString::fromLatin1(pszEnglish) : str;
}

QMessageBox::StandardButtons ButtonsOf(unsigned nType) {
    switch (nType & winport::MB_TYPEMASK) {
    case winport::MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case winport::MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case winport::MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(unsigned nType) {
    switch (nType & winport::MB_ICONMASK) {
    case winport::MB_ICONERROR:
        return QMessageBox::Critical;
    case winport::MB_ICONQUESTION:
        return QMessageBox::Question;
    case winport::MB_ICONWARNING:
        return QMessageBox::Warning;
    case winport::MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Any result other than these four buttons becomes the prompter's safe answer for the type.
int AnswerOf(int nButton, unsigned nType) {
    switch (nButton) {
    case QMessageBox::Yes:
        return winport::IDYES;
    case QMessageBox::No:
        return winport::IDNO;
    case QMessageBox::Ok:
        return winport::IDOK;
    case QMessageBox::Cancel:
        return winport::IDCANCEL;
    default:
        return winport::Prompter::safeAnswer(nType);
    }
}

} // namespace

CDNAAMessageBox::Script& CDNAAMessageBox::CurrentScript() {
    static Script s_script;
    return s_script;
}

// Scopes must end in reverse order of creation, since each one puts back the script it found.
CDNAAMessageBox::ScriptScope::ScriptScope(Script script) : m_previous(std::move(CurrentScript())) {
    CurrentScript() = std::move(script);
}

CDNAAMessageBox::ScriptScope::~ScriptScope() {
    CurrentScript() = std::move(m_previous);
}

CDNAAMessageBox::CDNAAMessageBox(QWidget* pParent) : m_pParent(pParent) {}

CDNAAMessageBox::~CDNAAMessageBox() = default;

int CDNAAMessageBox::DoMessageBox(const QString& strText, const QString& strCaption, unsigned nType) {
    // Returns before any member is set or the check box exists, so nothing can be recorded.
    if (winport::Prompter::isWithheld()) {
        return winport::Prompter::current().messageBox(strText, strCaption, nType);
    }
    m_nType = nType;
    m_strInfoText = LoadOr(kInfoTextId, "Do not show this message again.");
    m_strQuestionText = LoadOr(kQuestionTextId, "Do not ask again.");
    const bool bOkOnly = (nType & winport::MB_TYPEMASK) == winport::MB_OK;

    QMessageBox box(IconOf(nType), strCaption, strText, ButtonsOf(nType), m_pParent);
    auto* pCheck = new QCheckBox(bOkOnly ? m_strInfoText : m_strQuestionText); // owned by the box
    box.setCheckBox(pCheck);

    const Script& script = CurrentScript();
    // Declared after the box, so both helpers are destroyed before it.
    const winport::HeldKeyGuard guard(box);
    const winport::MessageBoxLines lines(box);
    // A script's answer is returned unconverted, so it must already be an ID such as IDYES.
    const int nAnswer = script ? script(box) : AnswerOf(box.exec(), nType);

    // The tick counts whatever the answer: Cancel with the box ticked also records 1.
    if (pCheck->isChecked() && m_pszRegValue != nullptr) {
        winport::SettingsStore::instance().setInt(QString::fromLatin1(kSection),
                                                  QString::fromLatin1(m_pszRegValue), 1);
    }
    return nAnswer;
}

// A value that was never written reads as 0, so the question is still asked.
bool CDNAAMessageBox::IsRemembered(const char* pszRegValue) {
    if (pszRegValue == nullptr) {
        return false;
    }
    return winport::SettingsStore::instance().getInt(QString::fromLatin1(kSection),
                                                     QString::fromLatin1(pszRegValue), 0) != 0;
}

int CDNAAMessageBox::AskUnlessRemembered(const QString& strText, const QString& strCaption, unsigned nType,
                                         const SKeptAnswer& kept) {
    // Without a Get function there is no answer to give back, so even a remembered question is
    // shown.
    if (IsRemembered(m_pszRegValue) && kept.Get) {
        return kept.Get();
    }
    // The section is checked after the box closes, so a tick made just now counts. In an empty
    // section, No without a tick keeps nothing, while No with a recorded tick passes IDNO to Set.
    // A record left by another question is enough too.
    const int nAnswer = DoMessageBox(strText, strCaption, nType);
    // A withheld question was not answered by the user: there is nothing to keep.
    if (kept.Set && !winport::Prompter::isWithheld() &&
        !winport::SettingsStore::instance().valueNames(QString::fromLatin1(kSection)).isEmpty()) {
        kept.Set(nAnswer);
    }
    return nAnswer;
}
