#pragma once

#include <QChar>
#include <QString>

#include <cstdint>
#include <optional>

// Modes of the overwrite-mode numeric edits.
inline constexpr unsigned ER_MODE_HEX = 1;
inline constexpr unsigned ER_MODE_BIN = 2;
inline constexpr unsigned ER_MODE_DEC = 4;
inline constexpr unsigned ER_MODE_REAL = 8;
inline constexpr unsigned ER_MODE_TEXT = 16;

// The logic of the overwrite-mode numeric edits (CEditReplace, CEditReplaceInt) without any window:
// it holds the edit's text exactly as the window shows it (with group separators) and the selection
// in positions of that text, and turns keys, characters, focus and clicks into a new text and
// selection. One character cell is always selected; a typed character replaces it and the
// selection moves on, so a value keeps its width while it is edited.
//
// Values are carried as 64-bit numbers so that one model serves both the unsigned edit
// (0..0xFFFFFFFF) and the signed one (INT_MIN..INT_MAX).
class CEditReplaceModel {
public:
    enum class EKind { Unsigned, Signed };
    enum class EKey { Left, Right, Home, End, Delete, Back, Other };

    // The edits of one class share one Shift-selection direction; `pDirection` points at it. Without
    // one the model keeps its own.
    explicit CEditReplaceModel(EKind eKind = EKind::Unsigned, int* pDirection = nullptr);
    CEditReplaceModel(const CEditReplaceModel&) = delete;
    CEditReplaceModel& operator=(const CEditReplaceModel&) = delete;

    // --- configuration ---
    // Picks the row of the first mode bit set (1, 2, 4, 8; none: text) and writes the current value
    // anew in that form, as read in the new mode.
    void SetMode(unsigned nMode, bool bNoLeadingZeros);
    unsigned GetMode() const { return m_nMode; }
    bool GetNoLeadingZeros() const { return m_bNoLeadingZeros; }
    // Bounds of the number in the hexadecimal, binary and decimal modes; a current value beyond the
    // new bound is replaced by it.
    void SetMinValue(std::int64_t nMin);
    void SetMaxValue(std::int64_t nMax);
    std::int64_t GetMinValue() const { return m_nMin; }
    std::int64_t GetMaxValue() const { return m_nMax; }
    // Range of a real-number field: a minimum below zero admits the minus sign (as the first
    // character), and a typed number beyond a finite bound is replaced by the bound. Without a call
    // the range is 0 to +infinity: digits and decimal marks only.
    void SetRealRange(double dMin, double dMax);
    // The number of characters of the value, separators not counted (0: no limit of our own).
    void SetLimitText(int nLimit);
    int GetLimitText() const { return m_nLimit; }
    void SetUpperCase(bool bUpper) { m_bUpperCase = bUpper; }
    void SetLowerCase(bool bLower) { m_bLowerCase = bLower; }
    bool GetUpperCase() const { return m_bUpperCase; }
    bool GetLowerCase() const { return m_bLowerCase; }
    void SetReadOnly(bool bReadOnly) { m_bReadOnly = bReadOnly; }
    // The user's decimal separator: real numbers are shown with it, whether "," or "." was typed.
    void SetDecimalSeparator(QChar chDecimal);
    QChar GetDecimalSeparator() const { return m_chDecimal; }
    const QString& GetAllowedChars() const { return m_strAllowedChars; }

    // --- the text as the window shows it ---
    void Load(const QString& strText, int nSelStart, int nSelEnd);
    const QString& GetText() const { return m_strText; }
    int GetSelStart() const { return m_nSelStart; }
    int GetSelEnd() const { return m_nSelEnd; }

    // --- operations; those returning bool return true when the parent is to be told (EN_CHANGE) ---
    void SetValue(std::int64_t nValue);
    std::int64_t GetValue() const { return ValueOfText(m_strText); }
    std::int64_t ValueOfText(const QString& strWindowText) const;
    // Validates the text and inserts the separators; the caret goes to the start.
    void SetText(const QString& strText);
    bool KeyDown(EKey eKey, bool bShift);
    bool Char(QChar ch);
    void FocusIn();
    void ClickUp();

    // With bInsert false removes the separators, moving the selection bounds along with their
    // characters; with bInsert true validates the text and inserts the separators.
    void FormatSeparators(QString& strText, int& nSelStart, int& nSelEnd, bool bInsert) const;

private:
    struct Cells {
        QString strText;
        int s = 0;
        int e = 0;
    };

    Cells Begin() const;
    void Finish(Cells cells);
    void ValidateText(Cells& cells) const;
    void HoldInRange(QString& strText) const;
    void HoldRealInRange(QString& strText) const;
    void InsertSeparators(Cells& cells) const;
    void NormaliseCaret(Cells& cells) const;
    void EraseSelection(Cells& cells) const;
    void Backspace(Cells& cells) const;
    bool IsAllowed(QChar ch) const;
    int Limit() const;

    std::optional<std::int64_t> ParseText(const QString& strText) const;
    QString Digits(std::int64_t nValue) const;
    std::int64_t FromBits(std::uint32_t uBits) const;
    QString PadLeft(const QString& strText, int nWidth) const;
    void BuildAllowedChars();

    EKind m_eKind;
    int m_nOwnDirection = 0;
    int* m_pDirection;

    std::int64_t m_nMin;
    std::int64_t m_nMax;
    QChar m_chPad = QLatin1Char('0');
    unsigned m_nMode = ER_MODE_HEX;
    QChar m_chSeparator = QLatin1Char(' ');
    int m_nGroupSize = 2;
    bool m_bGroupFromRight = true;
    QString m_strAllowedChars;
    bool m_bNoLeadingZeros = false;

    double m_dRealMin = 0.0;
    double m_dRealMax;
    QChar m_chDecimal = QLatin1Char('.');
    int m_nLimit;
    bool m_bUpperCase = false;
    bool m_bLowerCase = false;
    bool m_bReadOnly = false;

    QString m_strText;
    int m_nSelStart = 0;
    int m_nSelEnd = 0;
};
