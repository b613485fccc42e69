#pragma once

#include "CEditReplaceModel.h"

#include <QLineEdit>

// The window shell shared by CEditReplace and CEditReplaceInt: a line edit that lets no key,
// paste, drop or input method change its text by itself. Every event is handed to the model
// (CEditReplaceModel), and the model's text and selection are put back into the window.
//
// The parent hears of changes through enChange(), and only of the changes the user makes by
// typing, Backspace or Delete, or of those requested with notification; the control's own
// reformatting is quiet. (QLineEdit's textChanged() fires for both and is not the one to use.)
class CEditReplaceBase : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int limitText READ GetLimitText WRITE SetLimitText)
    Q_PROPERTY(bool upperCase READ GetUpperCase WRITE SetUpperCase)
    Q_PROPERTY(bool lowerCase READ GetLowerCase WRITE SetLowerCase)

public:
    ~CEditReplaceBase() override;

    void SetMode(unsigned nMode, bool bNoLeadingZeros);
    unsigned GetMode() const { return m_model.GetMode(); }
    // Validates and groups the text and shows it; the selection is not set. NULL/empty clears it.
    void SetText(const QString& strText, bool bNotify);
    // The text of the string table entry `nId`.
    void SetText(unsigned nId, bool bNotify);
    // The window text exactly as given (SetWindowText): neither validated nor cut to the limit, no
    // notification, shown from its first character. The next reformatting (the focus, a key) brings
    // it into the field's form.
    void SetWindowText(const QString& strText);
    void FormatSeparators(QString& strText, int& nSelStart, int& nSelEnd, bool bInsert) const;
    // See CEditReplaceModel::SetRealRange: a negative minimum admits the minus sign.
    void SetRealRange(double dMin, double dMax);

    // The text limit (EM_LIMITTEXT): characters of the value, separators not counted.
    void SetLimitText(int nLimit);
    int GetLimitText() const { return m_model.GetLimitText(); }
    void SetUpperCase(bool bUpper) { m_model.SetUpperCase(bUpper); }
    bool GetUpperCase() const { return m_model.GetUpperCase(); }
    void SetLowerCase(bool bLower) { m_model.SetLowerCase(bLower); }
    bool GetLowerCase() const { return m_model.GetLowerCase(); }

    // The logic behind the window, for the owner's and the tests' eyes.
    const CEditReplaceModel& Model() const { return m_model; }

Q_SIGNALS:
    // EN_CHANGE: the user changed the text, or a change was requested with notification.
    void enChange();

protected:
    CEditReplaceBase(CEditReplaceModel::EKind eKind, int* pDirection, QWidget* pParent);

    CEditReplaceModel& ModelFromWindow();
    // Puts the model's text and selection into the window; m_bQuiet keeps the parent from hearing
    // of it unless bNotify asks for the notification.
    void ShowModel(bool bNotify);

    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void inputMethodEvent(QInputMethodEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

    bool m_bQuiet = false;
    CEditReplaceModel m_model;

private:
    void TypeCharacters(const QString& strText);
    void ShowSelection(bool bShow);

    bool m_bSelectionShown = false;
};
