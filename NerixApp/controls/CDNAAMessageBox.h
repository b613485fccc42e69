#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// A message box with a check box with which the user declines to be asked the same question
// again ("Do not ask again." / "Do not show this message again."). Ticked, it records the value 1
// under the question's name (m_pszRegValue) in the settings section "DoNotAskAgainMessageBox";
// the caller consults that record before it asks and then goes on with the answer it keeps
// itself. AskUnlessRemembered() runs that whole calling protocol.
//
// One object per question, on the caller's stack; user-interface thread only.
class CDNAAMessageBox {
public:
    static constexpr const char* kSection = "DoNotAskAgainMessageBox";

    // In place of the modal loop, for tests and scripted runs: gets the box ready to be shown,
    // check box included, may tick it, and returns the answer (IDYES, IDNO, IDOK, IDCANCEL).
    using Script = std::function<int(QMessageBox& box)>;
    class ScriptScope {
    public:
        explicit ScriptScope(Script script);
        ~ScriptScope();
        ScriptScope(const ScriptScope&) = delete;
        ScriptScope& operator=(const ScriptScope&) = delete;

    private:
        Script m_previous;
    };

    // Where the caller keeps the answer of a remembered question (the read question keeps it in
    // the setting "SensorReadAuto": IDYES when on).
    struct SKeptAnswer {
        std::function<int()> Get;
        std::function<void(int nAnswer)> Set;
    };

    explicit CDNAAMessageBox(QWidget* pParent);
    ~CDNAAMessageBox();
    CDNAAMessageBox(const CDNAAMessageBox&) = delete;
    CDNAAMessageBox& operator=(const CDNAAMessageBox&) = delete;

    // Shows the box (MB_ buttons and icon in nType) and returns the answer; records the question
    // when the check box was ticked and m_pszRegValue is set. While the prompter's boxes are
    // withheld it shows none either: the safe answer, nothing recorded.
    int DoMessageBox(const QString& strText, const QString& strCaption, unsigned nType);

    // The calling protocol: no box at all when the question is remembered (the kept answer is
    // returned); otherwise the box, and afterwards, as soon as the section holds any value, the
    // answer becomes the kept answer, so that a remembered question goes on answering as the user
    // last did.
    int AskUnlessRemembered(const QString& strText, const QString& strCaption, unsigned nType,
                            const SKeptAnswer& kept);

    // True when the question `pszRegValue` is not to be asked again.
    static bool IsRemembered(const char* pszRegValue);

    QWidget* m_pParent;
    unsigned m_nType = 0;
    QString m_strInfoText;
    QString m_strQuestionText;
    // Name of the value recording the question; not owned (a string constant of the caller).
    // nullptr: the check box is shown but nothing is recorded.
    const char* m_pszRegValue = nullptr;

private:
    static Script& CurrentScript();
};
