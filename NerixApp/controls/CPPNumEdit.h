#pragma once

#include "CPPNumEditModel.h"

#include <QColor>
#include <QLineEdit>

#include <cstdint>

// Notification codes of the in-place editor (and of the dump control that owns it).
inline constexpr int NUMEDIT_NOTIFY_ESC = 1126;
inline constexpr int NUMEDIT_NOTIFY_ENTER = 1127;
inline constexpr int NUMEDIT_NOTIFY_NAVIGATE = 1128;
inline constexpr int NUMEDIT_NOTIFY_SWITCH = 1129;

// Navigation codes carried by NUMEDIT_NOTIFY_NAVIGATE, and the value-bar fields of
// NUMEDIT_NOTIFY_SWITCH.
inline constexpr int NUMEDIT_NAV_ROW_START = 4;
inline constexpr int NUMEDIT_NAV_ROW_END = 5;
inline constexpr int NUMEDIT_NAV_LEFT = 6;
inline constexpr int NUMEDIT_NAV_RIGHT = 7;
inline constexpr int NUMEDIT_NAV_UP = 8;
inline constexpr int NUMEDIT_NAV_DOWN = 9;
inline constexpr int NUMEDIT_NAV_NEXT_FIELD = 10;
inline constexpr int NUMEDIT_NAV_PREV_FIELD = 11;
inline constexpr int NUMEDIT_NAV_PAGE_UP = 12;
inline constexpr int NUMEDIT_NAV_PAGE_DOWN = 13;
inline constexpr int NUMEDIT_SWITCH_HEX = 14;
inline constexpr int NUMEDIT_SWITCH_CHAR = 18;

// The small edit box the dump control opens over a cell: it shows one value in one radix, lets
// through only that radix's characters, turns red while the value is out of range and reports
// every finishing key through notify(). It never stores the value anywhere itself.
class CPPNumEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CPPNumEdit(QWidget* pParent = nullptr);
    ~CPPNumEdit() override;

    void SetValue(std::uint32_t nValue, int nRadix, int nSize, std::uint32_t nLower, std::uint32_t nUpper);
    std::uint32_t GetValue() const { return m_model.ValueOfText(text()); }
    bool IsValid() const { return m_bValid; }
    const QString& GetInitialText() const { return m_model.InitialText(); }
    const CPPNumEditModel& Model() const { return m_model; }

    void SetColors(const QColor& crValidText, const QColor& crValidBk, const QColor& crInvalidText,
                   const QColor& crInvalidBk);

Q_SIGNALS:
    // The finishing keys: nCode NUMEDIT_NOTIFY_*, its argument and the current value. The receiver
    // may close the editor while handling it; the editor does nothing after sending.
    void notify(int nCode, int nArg, std::uint32_t nValue);

protected:
    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    bool FinishingKey(const QKeyEvent& key);
    bool NavigationKey(const QKeyEvent& key);
    void Send(int nCode, int nArg);
    void TextEdited();
    void ApplyColors();

    CPPNumEditModel m_model;
    bool m_bValid = true;
    QColor m_crValidText;
    QColor m_crValidBk;
    QColor m_crInvalidText{0xFF, 0xFF, 0xFF};
    QColor m_crInvalidBk{0xFF, 0x00, 0x00};
};
