#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

// Radixes of the in-place numeric editor.
inline constexpr int NUMEDIT_DEC = 0;
inline constexpr int NUMEDIT_HEX = 1;
inline constexpr int NUMEDIT_BIN = 2;
inline constexpr int NUMEDIT_OCT = 3;
inline constexpr int NUMEDIT_CHAR = 4;

// The rules of the in-place numeric editor without its window: how a value is written in one
// radix, which typed characters the radix lets through, how a text reads back and whether the
// value lies within the range.
class CPPNumEditModel {
public:
    // Size 1: range 0..255, size 2: range 0..65535, size 0: the range nLower..nUpper (either order).
    // A value outside the range is replaced by the lower bound. Returns the text to show, which is
    // also kept as the initial text.
    QString SetValue(std::uint32_t nValue, int nRadix, int nSize, std::uint32_t nLower, std::uint32_t nUpper);

    // The value of a text in the current radix, read up to the first character that is no digit
    // (binary group separators are skipped); an overflow reads as 0xFFFFFFFF.
    std::uint32_t ValueOfText(const QString& strText) const;
    bool InRange(std::uint32_t nValue) const { return nValue >= m_nLower && nValue <= m_nUpper; }
    // Whether a typed character may go into a text of nTextLength characters.
    bool Accepts(QChar ch, int nTextLength, bool bHasSelection) const;

    // Text of a value in a radix, nDigits characters wide where the radix pads.
    static QString TextOf(std::uint32_t nValue, int nRadix, int nDigits);
    // Number of characters the upper bound takes in a radix (at least one).
    static int DigitsOf(std::uint32_t nUpper, int nRadix);

    int Radix() const { return m_nRadix; }
    int Digits() const { return m_nDigits; }
    std::uint32_t Lower() const { return m_nLower; }
    std::uint32_t Upper() const { return m_nUpper; }
    std::uint32_t InitialValue() const { return m_nValue; }
    const QString& InitialText() const { return m_strInitial; }

private:
    QString m_strInitial;
    std::uint32_t m_nValue = 0;
    int m_nRadix = NUMEDIT_DEC;
    std::uint32_t m_nUpper = 0;
    std::uint32_t m_nLower = 0;
    int m_nDigits = 1;
};
