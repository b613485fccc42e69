/*
 * Writes a 32-bit value as text in one radix, reads such text back and decides which typed
 * characters fit. SetValue has to run first, because it stores the range, radix and digit count
 * that the reading and typing checks work with. Typing is checked only for length and digit, so a
 * text can still hold a value that InRange rejects.
 */
#include "CPPNumEditModel.h"

#include <algorithm>
#include <limits>

namespace {

// Callers deal with NUMEDIT_CHAR before asking, since it has no base and would count as decimal
// here.
int BaseOf(int nRadix) {
    switch (nRadix) {
    case NUMEDIT_HEX:
        return 16;
    case NUMEDIT_BIN:
        return 2;
    case NUMEDIT_OCT:
        return 8;
    default:
        return 10;
    }
}

// Knows hex digits whatever the radix, so callers must compare the result with their base: 'A'
// gives 10, which decimal refuses.
int DigitValue(QChar ch) {
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

// Dashes part groups of eight bits counted from the right: 0x101 in 9 bits gives 1-00000001.
QString BinaryText(std::uint32_t nValue, int nBits) {
    QString str;
    for (int nBit = nBits - 1; nBit >= 0; --nBit) {
        str += (nValue >> nBit) & 1u ? QLatin1Char('1') : QLatin1Char('0');
        if (nBit > 0 && nBit % 8 == 0) {
            str += QLatin1Char('-');
        }
    }
    return str;
}

} // namespace

QString CPPNumEditModel::SetValue(std::uint32_t nValue, int nRadix, int nSize, std::uint32_t nLower,
                                  std::uint32_t nUpper) {
    if (nSize == 1) {
        nLower = 0;
        nUpper = 0xFF;
    } else if (nSize == 2) {
        nLower = 0;
        nUpper = 0xFFFF;
    }
    m_nLower = std::min(nLower, nUpper);
    m_nUpper = std::max(nLower, nUpper);
    m_nRadix = nRadix;
    m_nValue = InRange(nValue) ? nValue : m_nLower;
    // The width follows the upper bound, not the value: 0xFF leaves room for two hex or eight
    // binary digits even when the value is 0.
    m_nDigits = DigitsOf(m_nUpper, nRadix);
    m_strInitial = TextOf(m_nValue, nRadix, m_nDigits);
    return m_strInitial;
}

int CPPNumEditModel::DigitsOf(std::uint32_t nUpper, int nRadix) {
    if (nRadix == NUMEDIT_CHAR) {
        return 1;
    }
    // An upper bound of 0 still needs its one digit, or the field could take nothing at all.
    const auto nBase = static_cast<std::uint32_t>(BaseOf(nRadix));
    // Each division drops one digit: 255 in decimal goes 25, 2, 0 and counts three.
    int nDigits = 1;
    for (std::uint32_t n = nUpper / nBase; n != 0; n /= nBase) {
        ++nDigits;
    }
    return nDigits;
}

QString CPPNumEditModel::TextOf(std::uint32_t nValue, int nRadix, int nDigits) {
    switch (nRadix) {
    case NUMEDIT_HEX:
        return QString::number(nValue, 16).toUpper().rightJustified(nDigits, QLatin1Char('0'));
    case NUMEDIT_BIN:
        return BinaryText(nValue, nDigits);
    case NUMEDIT_OCT:
        return QString::number(nValue, 8);
    case NUMEDIT_CHAR: {
        const std::uint32_t nLow = nValue & 0xFFu;
        // Zero becomes an empty text, which ValueOfText reads back as 0.
        if (nLow == 0) {
            return {};
        }
        // A control character cannot stand in a one-line field.
        return nLow < 32 ? QStringLiteral(".") : QString(QChar(static_cast<char16_t>(nLow)));
    }
    default:
        return QString::number(nValue);
    }
}

std::uint32_t CPPNumEditModel::ValueOfText(const QString& strText) const {
    if (m_nRadix == NUMEDIT_CHAR) {
        return strText.isEmpty() ? 0u : strText.front().unicode();
    }
    const int nBase = BaseOf(m_nRadix);
    // Kept in 64 bits so that one digit too many shows up as a value above the 32-bit limit
    // instead of wrapping round.
    std::uint64_t nValue = 0;
    for (const QChar ch : strText) {
        if (m_nRadix == NUMEDIT_BIN && ch == QLatin1Char('-')) {
            continue;
        }
        const int nDigit = DigitValue(ch);
        if (nDigit < 0 || nDigit >= nBase) {
            break;
        }
        nValue = nValue * static_cast<std::uint64_t>(nBase) + static_cast<std::uint64_t>(nDigit);
        if (nValue > std::numeric_limits<std::uint32_t>::max()) {
            return std::numeric_limits<std::uint32_t>::max();
        }
    }
    return static_cast<std::uint32_t>(nValue);
}

bool CPPNumEditModel::Accepts(QChar ch, int nTextLength, bool bHasSelection) const {
    if (ch.unicode() < 32) {
        return true; // Backspace and the other control characters edit as usual
    }
    // A full field takes another character only if a selection is there to be replaced.
    if (nTextLength >= m_nDigits && !bHasSelection) {
        return false;
    }
    if (m_nRadix == NUMEDIT_CHAR) {
        return true;
    }
    const int nDigit = DigitValue(ch);
    return nDigit >= 0 && nDigit < BaseOf(m_nRadix);
}
