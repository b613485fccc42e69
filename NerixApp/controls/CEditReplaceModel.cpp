/*
 * Keeps a text and its selection and applies keys, characters and values to them without touching
 * a window. Load brings the state in; a handler then takes the separators out with Begin, edits a
 * Cells copy whose positions count characters only, and hands it to Finish, which validates, holds
 * the range, groups again and stores. The mode decides the allowed characters, the group size and
 * the padding. The direction of a Shift selection sits behind a pointer, so several models can
 * share it.
 */
#include "CEditReplaceModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The Windows edit's own limit when none is set.
constexpr int kDefaultLimit = 32767;
// Limits are 64 bits wide so that signed and unsigned ranges fit one type and a value beyond
// either can still be compared before it is clamped.
constexpr std::int64_t kUnsignedMax = 0xFFFFFFFFLL;
constexpr std::int64_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<std::int32_t>::max();

// The 192 characters of the Windows-1252 code page that free-text fields keep: 0x0C, 0x20 to 0x7E,
// 0x91 and 0xA1 to 0xFF. Compared as characters, never by their low byte, so that a character
// outside the code page cannot pass for one inside it.
QString TextModeChars() {
    QString str;
    str.append(QChar(0x0C));
    for (char16_t c = 0x20; c <= 0x7E; ++c) {
        str.append(QChar(c));
    }
    str.append(QChar(0x2018)); // 0x91 of the code page
    for (char16_t c = 0xA1; c <= 0xFF; ++c) {
        str.append(QChar(c));
    }
    return str;
}

// Gives 0 to 15, or -1 for any other character. ReadDigits compares the result with its radix,
// which lets binary and decimal use the same helper.
int HexDigit(QChar ch) {
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Digits of `nRadix` from the start of the text, saturating at `nCap` instead of wrapping, so an
// over-long number reads as "too large" and is held at the maximum.
std::optional<std::uint64_t> ReadDigits(const QString& strText, int nFrom, int nRadix, std::uint64_t nCap) {
    std::uint64_t nValue = 0;
    bool bAny = false;
    for (int i = nFrom; i < strText.size(); ++i) {
        const int nDigit = HexDigit(strText[i]);
        if (nDigit < 0 || nDigit >= nRadix) {
            break;
        }
        bAny = true;
        // Once the cap is reached it holds: with a cap of 4294967296, decimal 99999999999 is cut
        // to the cap at the tenth digit and again at the eleventh. The caps in use are small
        // enough for the product to fit 64 bits.
        nValue = std::min<std::uint64_t>(
            nValue * static_cast<std::uint64_t>(nRadix) + static_cast<std::uint64_t>(nDigit), nCap);
    }
    // No digit at all is reported apart from the value 0, so the caller decides what an empty text
    // means.
    if (!bAny) {
        return std::nullopt;
    }
    return nValue;
}

// Counts the sign within the width and keeps it in front: -5 at width 4 becomes -005. Digits
// longer than the width come back uncut, unlike in PadLeft.
QString PadZeros(QString strDigits, int nWidth) {
    const bool bNegative = strDigits.startsWith(QLatin1Char('-'));
    if (bNegative) {
        strDigits.remove(0, 1);
        --nWidth;
    }
    while (strDigits.size() < nWidth) {
        strDigits.prepend(QLatin1Char('0'));
    }
    return bNegative ? QLatin1Char('-') + strDigits : strDigits;
}

} // namespace

// A null pDirection gives the model a direction of its own; otherwise the caller's int is used and
// has to outlive the model.
CEditReplaceModel::CEditReplaceModel(EKind eKind, int* pDirection)
    : m_eKind(eKind), m_pDirection(pDirection != nullptr ? pDirection : &m_nOwnDirection),
      m_nMin(eKind == EKind::Signed ? kIntMin : 0), m_nMax(eKind == EKind::Signed ? kIntMax : kUnsignedMax),
      m_dRealMax(std::numeric_limits<double>::infinity()), m_nLimit(kDefaultLimit) {
    BuildAllowedChars();
}

// The set depends on the mode, the kind, the decimal separator and the sign of the real minimum,
// so a setter that changes one of these has to call this again.
void CEditReplaceModel::BuildAllowedChars() {
    switch (m_nMode) {
    case ER_MODE_HEX:
        m_strAllowedChars = QStringLiteral("0123456789abcdefABCDEF");
        break;
    case ER_MODE_BIN:
        m_strAllowedChars = QStringLiteral("01");
        break;
    case ER_MODE_DEC:
        m_strAllowedChars =
            m_eKind == EKind::Signed ? QStringLiteral("-0123456789") : QStringLiteral("0123456789");
        break;
    case ER_MODE_REAL:
        m_strAllowedChars = QStringLiteral(",.0123456789");
        if (!m_strAllowedChars.contains(m_chDecimal)) {
            m_strAllowedChars.append(m_chDecimal);
        }
        if (m_dRealMin < 0.0) {
            m_strAllowedChars.prepend(QLatin1Char('-'));
        }
        break;
    default:
        m_strAllowedChars = TextModeChars();
        break;
    }
}

void CEditReplaceModel::SetMode(unsigned nMode, bool bNoLeadingZeros) {
    m_bNoLeadingZeros = bNoLeadingZeros;
    m_chSeparator = QLatin1Char(' ');
    m_chPad = QLatin1Char('0');
    // The flags are tested in a fixed order, so hexadecimal wins when several are set, and no
    // known flag means free text.
    if ((nMode & ER_MODE_HEX) != 0) {
        m_nMode = ER_MODE_HEX;
        m_nGroupSize = 2;
    } else if ((nMode & ER_MODE_BIN) != 0) {
        m_nMode = ER_MODE_BIN;
        m_nGroupSize = 8;
    } else if ((nMode & ER_MODE_DEC) != 0) {
        m_nMode = ER_MODE_DEC;
        m_nGroupSize = 8;
    } else if ((nMode & ER_MODE_REAL) != 0) {
        m_nMode = ER_MODE_REAL;
        m_nGroupSize = 0;
    } else {
        m_nMode = ER_MODE_TEXT;
        m_nGroupSize = 0;
        m_chPad = QLatin1Char(' ');
    }
    BuildAllowedChars();
    // SetValue formats and validates by the mode, padding and allowed characters, so all of them
    // have to be in place before this call.
    SetValue(GetValue());
}

// The bound is stored before the text is rewritten, because SetValue ends in HoldInRange, which
// works with the stored bounds.
void CEditReplaceModel::SetMinValue(std::int64_t nMin) {
    m_nMin = nMin;
    if (GetValue() < nMin) {
        SetValue(nMin);
    }
}

void CEditReplaceModel::SetMaxValue(std::int64_t nMax) {
    m_nMax = nMax;
    if (GetValue() > nMax) {
        SetValue(nMax);
    }
}

void CEditReplaceModel::SetRealRange(double dMin, double dMax) {
    // A NaN would compare false with every number and so switch the check off unnoticed; it is
    // replaced by 0 below and infinity above.
    m_dRealMin = std::isnan(dMin) ? 0.0 : dMin;
    m_dRealMax = std::isnan(dMax) ? std::numeric_limits<double>::infinity() : dMax;
    BuildAllowedChars();
}

// Zero or a negative limit restores the default. Text already held is not cut here but at the next
// validation.
void CEditReplaceModel::SetLimitText(int nLimit) {
    m_nLimit = nLimit > 0 ? nLimit : kDefaultLimit;
}

void CEditReplaceModel::SetDecimalSeparator(QChar chDecimal) {
    m_chDecimal = chDecimal.isNull() ? QLatin1Char('.') : chDecimal;
    BuildAllowedChars();
}

int CEditReplaceModel::Limit() const {
    return m_nLimit;
}

// Takes the selection ends in either order and clamps them to the text. The text is stored as it
// is; validation waits for Finish.
void CEditReplaceModel::Load(const QString& strText, int nSelStart, int nSelEnd) {
    m_strText = strText;
    const int nSize = static_cast<int>(strText.size());
    m_nSelStart = std::clamp(std::min(nSelStart, nSelEnd), 0, nSize);
    m_nSelEnd = std::clamp(std::max(nSelStart, nSelEnd), 0, nSize);
}

// --- values ---

std::int64_t CEditReplaceModel::FromBits(std::uint32_t uBits) const {
    if (m_eKind == EKind::Signed) {
        return static_cast<std::int32_t>(uBits);
    }
    return uBits;
}

std::optional<std::int64_t> CEditReplaceModel::ParseText(const QString& strText) const {
    // Numbers are read one beyond what 32 bits hold at most, so that an over-long text counts as
    // above any maximum instead of wrapping round to a small value.
    constexpr std::uint64_t nBeyond = static_cast<std::uint64_t>(kUnsignedMax) + 1;
    switch (m_nMode) {
    case ER_MODE_HEX:
    case ER_MODE_BIN: {
        const auto nValue = ReadDigits(strText, 0, m_nMode == ER_MODE_HEX ? 16 : 2, nBeyond);
        // Binary text without digits counts as 0, matching Digits, which writes a binary zero as
        // an empty string. Hexadecimal text without digits has no value.
        if (!nValue && m_nMode == ER_MODE_HEX) {
            return std::nullopt;
        }
        const std::uint64_t nRead = nValue.value_or(0);
        if (m_eKind == EKind::Unsigned) {
            return static_cast<std::int64_t>(nRead);
        }
        // The cap comes before the cast, since 0x100000000 cut to 32 bits would turn into 0.
        return FromBits(static_cast<std::uint32_t>(std::min<std::uint64_t>(nRead, kUnsignedMax)));
    }
    case ER_MODE_DEC: {
        if (m_eKind == EKind::Unsigned) {
            const auto nValue = ReadDigits(strText, 0, 10, nBeyond);
            if (!nValue) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(*nValue);
        }
        const bool bNegative = strText.startsWith(QLatin1Char('-'));
        // The cap is 2147483649, one more than the magnitude of the smallest int, so -3000000000
        // reads as -2147483649 and still counts as below the minimum.
        const auto nMagnitude =
            ReadDigits(strText, bNegative ? 1 : 0, 10, static_cast<std::uint64_t>(kIntMax) + 2);
        if (!nMagnitude) {
            return std::nullopt;
        }
        const auto nValue = static_cast<std::int64_t>(*nMagnitude);
        return bNegative ? -nValue : nValue;
    }
    default:
        return std::nullopt;
    }
}

// Hexadecimal and binary show the low 32 bits, so -1 becomes FFFFFFFF. A binary zero has no digits
// here and gets its zeros from the padding, if there is any.
QString CEditReplaceModel::Digits(std::int64_t nValue) const {
    const auto uBits = static_cast<std::uint32_t>(nValue);
    switch (m_nMode) {
    case ER_MODE_HEX:
        return QString::number(uBits, 16).toUpper();
    case ER_MODE_BIN:
        return uBits == 0 ? QString() : QString::number(uBits, 2);
    default:
        return QString::number(nValue);
    }
}

// Also cuts: text longer than the width loses its leading characters, so 12345 at width 4 gives
// 2345.
QString CEditReplaceModel::PadLeft(const QString& strText, int nWidth) const {
    QString strPadded = strText;
    while (strPadded.size() < nWidth) {
        strPadded.prepend(m_chPad);
    }
    return strPadded.right(nWidth);
}

void CEditReplaceModel::SetValue(std::int64_t nValue) {
    nValue = m_eKind == EKind::Signed ? std::clamp(nValue, kIntMin, kIntMax)
                                      : std::clamp<std::int64_t>(nValue, 0, kUnsignedMax);
    QString strText = Digits(nValue);
    if (!m_bNoLeadingZeros) {
        // The widths 8, 32 and 10 hold the largest 32-bit value in each radix, less if the limit
        // is smaller; -1 leaves real and text modes unpadded. In hexadecimal mode 255 becomes
        // 000000FF and, once grouped, 00 00 00 FF.
        int nWidth = -1;
        if (m_nMode == ER_MODE_HEX) {
            nWidth = std::min(Limit(), 8);
        } else if (m_nMode == ER_MODE_BIN) {
            nWidth = std::min(Limit(), 32);
        } else if (m_nMode == ER_MODE_DEC) {
            nWidth = std::min(Limit(), 10);
        }
        if (nWidth >= 0) {
            // A negative number keeps its sign in front of the padding.
            strText = strText.startsWith(QLatin1Char('-'))
                          ? QLatin1Char('-') + PadLeft(strText.mid(1), nWidth - 1)
                          : PadLeft(strText, nWidth);
        }
    }
    Finish(Cells{strText, 0, 1});
}

std::int64_t CEditReplaceModel::ValueOfText(const QString& strWindowText) const {
    QString strText = strWindowText;
    int s = 0;
    int e = 0;
    FormatSeparators(strText, s, e, false);
    switch (m_nMode) {
    case ER_MODE_HEX:
        return ParseText(PadLeft(strText, 8)).value_or(0); // only the rightmost eight digits count
    case ER_MODE_BIN: {
        const QString strBits = PadLeft(strText, 32);
        std::uint32_t uBits = 0;
        for (int i = 0; i < 32; ++i) {
            // The leftmost of the 32 characters is bit 31: for 101 the ones land at indexes 29 and
            // 31, which are bits 2 and 0, giving 5.
            if (strBits[i] == QLatin1Char('1')) {
                uBits |= 1u << (31 - i);
            }
        }
        return FromBits(uBits);
    }
    case ER_MODE_DEC: {
        // Just the limits of the 32-bit type are applied; the field's own minimum and maximum are
        // enforced when text is validated.
        const std::int64_t nValue = ParseText(strText).value_or(0);
        return m_eKind == EKind::Signed ? std::clamp(nValue, kIntMin, kIntMax)
                                        : std::min(nValue, kUnsignedMax);
    }
    default:
        return 0;
    }
}

void CEditReplaceModel::SetText(const QString& strText) {
    Cells cells{strText, 0, 0};
    ValidateText(cells);
    // ValidateText selects the first cell when it drops a character, so the selection is reset
    // afterwards to leave a bare caret at the front.
    cells.s = 0;
    cells.e = 0;
    InsertSeparators(cells);
    m_strText = cells.strText;
    m_nSelStart = 0;
    m_nSelEnd = 0;
}

// --- reformatting ---

bool CEditReplaceModel::IsAllowed(QChar ch) const {
    return m_strAllowedChars.contains(ch);
}

// Filters first, then holds the range, then cuts to the limit, because the range check needs text
// made of allowed characters. The text must come without separators, or they would count as
// removed characters.
void CEditReplaceModel::ValidateText(Cells& cells) const {
    QString strKept;
    strKept.reserve(cells.strText.size());
    bool bRemoved = false;
    const bool bReal = m_nMode == ER_MODE_REAL;
    for (QChar ch : std::as_const(cells.strText)) {
        if (bReal && (ch == QLatin1Char(',') || ch == QLatin1Char('.'))) {
            ch = m_chDecimal;
        }
        // A minus sign means something only in front of the number.
        const bool bStrayMinus = ch == QLatin1Char('-') && !strKept.isEmpty() && m_nMode != ER_MODE_TEXT;
        if (IsAllowed(ch) && !bStrayMinus) {
            strKept.append(ch);
        } else {
            bRemoved = true;
        }
    }
    cells.strText = strKept;
    // After a removal the old positions no longer point at the same characters, so the selection
    // falls back to the first cell.
    if (bRemoved) {
        cells.s = 0;
        cells.e = 1;
    }
    if (m_nMode == ER_MODE_HEX || m_nMode == ER_MODE_BIN || m_nMode == ER_MODE_DEC) {
        HoldInRange(cells.strText);
    } else if (bReal) {
        HoldRealInRange(cells.strText);
    }
    cells.strText.truncate(Limit());
}

// A replaced text keeps its length, so padding survives: with a maximum of FF, 01FF becomes 00FF.
void CEditReplaceModel::HoldInRange(QString& strText) const {
    const int nWidth = std::min(static_cast<int>(strText.size()), Limit());
    std::int64_t nValue = ParseText(strText).value_or(0);
    if (nValue > m_nMax) {
        strText = PadZeros(Digits(m_nMax), nWidth);
        nValue = m_nMax;
    }
    // Tested after the maximum and on the corrected value, so the minimum wins if the two bounds
    // cross. Equality rewrites the text as well, which turns an empty hexadecimal text into 0 when
    // the minimum is 0.
    if (nValue <= m_nMin) {
        strText = PadZeros(Digits(m_nMin), nWidth);
    }
}

void CEditReplaceModel::HoldRealInRange(QString& strText) const {
    QString strNumber = strText;
    strNumber.replace(m_chDecimal, QLatin1Char('.'));
    bool bOk = false;
    const double dValue = strNumber.toDouble(&bOk);
    // Unfinished input such as an empty text or a lone minus is not a number yet and stays as
    // typed.
    if (!bOk) {
        return;
    }
    const auto format = [this](double dBound) {
        // Six decimals are written and trailing zeros trimmed: 2.5 goes from 2.500000 to 2.5. The
        // point stops the trimming, so 100.000000 ends as 100 and keeps its own zeros.
        QString str = QString::number(dBound, 'f', 6);
        while (str.endsWith(QLatin1Char('0'))) {
            str.chop(1);
        }
        if (str.endsWith(QLatin1Char('.'))) {
            str.chop(1);
        }
        return str.replace(QLatin1Char('.'), m_chDecimal);
    };
    if (std::isfinite(m_dRealMax) && dValue > m_dRealMax) {
        strText = format(m_dRealMax);
    } else if (std::isfinite(m_dRealMin) && dValue < m_dRealMin) {
        strText = format(m_dRealMin);
    }
}

void CEditReplaceModel::InsertSeparators(Cells& cells) const {
    const int g = m_nGroupSize;
    if (g == 0) {
        return;
    }
    // Subtracting one avoids a separator at the outer edge of a full last group: eight digits in
    // pairs need three separators, not four. An empty text gives 0.
    const int nCount = (static_cast<int>(cells.strText.size()) - 1) / g;
    for (int j = 0; j < nCount; ++j) {
        const int nLength = static_cast<int>(cells.strText.size());
        // The term j allows for separators already inserted. For eight digits in pairs the
        // positions are 2, 5, 8 from the left, or 6, 4, 2 from the right, where the length has
        // grown by j.
        const int p = m_bGroupFromRight ? nLength - g * (j + 1) - j : g * (j + 1) + j;
        cells.strText.insert(p, m_chSeparator);
        // A start on the boundary moves past the separator while an end there stays before it, so
        // the separator is not highlighted. With pairs from the left, cell 1 stays 1 to 2, and
        // cell 2 becomes 3 to 4.
        if (cells.s >= p) {
            ++cells.s;
        }
        if (cells.e > p) {
            ++cells.e;
        }
    }
}

// Inserting also validates the text, whereas removing just strips separators and shifts the
// selection: 00 1F with 3 to 4 selected becomes 001F with 2 to 3.
void CEditReplaceModel::FormatSeparators(QString& strText, int& nSelStart, int& nSelEnd, bool bInsert) const {
    if (bInsert) {
        Cells cells{strText, nSelStart, nSelEnd};
        ValidateText(cells);
        InsertSeparators(cells);
        strText = cells.strText;
        nSelStart = cells.s;
        nSelEnd = cells.e;
        return;
    }
    // Without grouping a space is part of the content, as in free text, and has to stay.
    if (m_nGroupSize == 0) {
        return;
    }
    // From the right, so every position compared is still the position in the text as given.
    for (int p = static_cast<int>(strText.size()) - 1; p >= 0; --p) {
        if (strText[p] != m_chSeparator) {
            continue;
        }
        strText.remove(p, 1);
        if (p < nSelStart) {
            --nSelStart;
        }
        if (p < nSelEnd) {
            --nSelEnd;
        }
    }
}

// --- handlers ---

CEditReplaceModel::Cells CEditReplaceModel::Begin() const {
    Cells cells{m_strText, m_nSelStart, m_nSelEnd};
    // Has to precede any edit: numeric modes do not allow the space, so ValidateText would take a
    // leftover separator for a removed character and move the selection to the first cell.
    FormatSeparators(cells.strText, cells.s, cells.e, false);
    return cells;
}

void CEditReplaceModel::Finish(Cells cells) {
    ValidateText(cells);
    InsertSeparators(cells);
    const int nSize = static_cast<int>(cells.strText.size());
    m_strText = cells.strText;
    m_nSelStart = std::clamp(cells.s, 0, nSize);
    // The lower bound is the clamped start, because grouping can push the start past an end that
    // stood on the same boundary.
    m_nSelEnd = std::clamp(cells.e, m_nSelStart, nSize);
}

// In a text below the limit the caret may stand just behind the last character, ready to append;
// in a full one it stops at the last cell, which is then overwritten.
void CEditReplaceModel::NormaliseCaret(Cells& cells) const {
    const int n = static_cast<int>(cells.strText.size());
    const int L = Limit();
    cells.s = n < L ? std::min(cells.s, n) : std::min(cells.s, L - 1);
    cells.s = std::max(cells.s, 0);
    cells.e = cells.s + 1;
}

void CEditReplaceModel::EraseSelection(Cells& cells) const {
    const int n = static_cast<int>(cells.strText.size());
    const int s = std::min(cells.s, n);
    const int nCount = std::min(cells.e, n) - s;
    if (nCount > 0) {
        cells.strText.remove(s, nCount);
        // Padded fields keep their length: erasing cells 2 and 3 of 12345678 leaves 12005678,
        // while an unpadded field closes up to 125678.
        if (!m_bNoLeadingZeros) {
            cells.strText.insert(s, QString(nCount, m_chPad));
        }
    }
}

// Clears the selected cell itself, not the one before it, and then steps left: on cell 2 of a
// padded 1234 it leaves 1204 with cell 1 selected.
void CEditReplaceModel::Backspace(Cells& cells) const {
    if (cells.e - cells.s > 1) {
        EraseSelection(cells);
        cells.e = cells.s + 1;
        return;
    }
    if (cells.s < cells.strText.size()) {
        if (m_bNoLeadingZeros) {
            cells.strText.remove(cells.s, 1);
        } else {
            cells.strText[cells.s] = m_chPad;
        }
    }
    cells.s = std::max(cells.s - 1, 0);
    cells.e = cells.s + 1;
}

bool CEditReplaceModel::KeyDown(EKey eKey, bool bShift) {
    if (m_bReadOnly) {
        return false;
    }
    Cells c = Begin();
    // The direction is +1 while the right end of the selection moves, -1 while the left end moves,
    // and 0 when neither is fixed. Being a reference, D updates the shared int.
    int& D = *m_pDirection;
    const int L = Limit();
    bool bNotify = false;
    switch (eKey) {
    case EKey::Left:
        if (!bShift) {
            c.s = std::max(c.s - 1, 0);
            c.e = c.s + 1;
            D = 0;
        } else if (D == +1) {
            // Shrinks from the right until one cell is left, then frees the direction: 3 to 6
            // becomes 3 to 5, then 3 to 4, and a further Shift+Left grows it to 2 to 4.
            c.e = std::max(c.e - 1, c.s + 1);
            D = c.e > c.s + 1 ? +1 : 0;
        } else {
            c.s = std::max(c.s - 1, 0);
            D = -1;
        }
        break;
    case EKey::Right:
        if (!bShift) {
            c.s = std::min(c.s + 1, L);
            c.e = c.s + 1;
            D = 0;
        } else if (D == -1) {
            c.s = std::min(c.s + 1, c.e - 1);
            D = c.s < c.e - 1 ? -1 : 0;
        } else {
            c.e = std::min(c.e + 1, L);
            D = +1;
        }
        break;
    case EKey::Home:
        if (!bShift) {
            c.s = 0;
            c.e = 1;
            D = 0;
        } else if (D == +1) {
            // The first selected cell is the anchor, so the selection flips over it: 3 to 6
            // becomes 0 to 4.
            c.e = c.s + 1;
            D = c.s == 0 ? 0 : -1;
            c.s = 0;
        } else {
            c.s = 0;
            D = -1;
        }
        break;
    case EKey::End:
        if (!bShift) {
            // Deliberately past the end; NormaliseCaret below pulls it back to the append position
            // or the last cell.
            c.s = L;
            c.e = L + 1;
            D = 0;
        } else if (D == -1) {
            // Here the anchor is the last selected cell, and the selection turns to run from it to
            // the end.
            c.s = c.e - 1;
            c.e = L;
            D = c.s < L - 1 ? +1 : 0;
        } else {
            c.e = L;
            D = +1;
        }
        break;
    case EKey::Delete:
        bNotify = true;
        if (!bShift) {
            EraseSelection(c);
            // Removed characters leave nothing to keep selected; in a padded field the cleared
            // cells stay selected.
            if (m_bNoLeadingZeros) {
                c.e = c.s + 1;
            }
            D = 0;
        }
        break;
    case EKey::Back:
        bNotify = true;
        Backspace(c);
        D = 0;
        break;
    case EKey::Other:
        // A typed character passes through here before Char sees it, so a wide selection has to
        // survive for Char to replace.
        c.e = std::max(c.e, c.s + 1);
        D = 0;
        break;
    }
    // Wider selections skip this, as NormaliseCaret would collapse them to one cell.
    if (c.e - c.s <= 1) {
        NormaliseCaret(c);
    }
    Finish(c);
    return bNotify;
}

bool CEditReplaceModel::Char(QChar ch) {
    if (m_bReadOnly) {
        return false;
    }
    if (m_bUpperCase) {
        ch = ch.toUpper();
    } else if (m_bLowerCase) {
        ch = ch.toLower();
    }
    // Checked after the case conversion, so the character tested is the one that would be
    // inserted.
    if (!IsAllowed(ch)) {
        return false;
    }
    Cells c = Begin();
    const int L = Limit();
    const int nWidth = c.e - c.s;
    // A wide selection in a padded field is refused too, since the code below would fill all its
    // cells with minus signs.
    if (ch == QLatin1Char('-') && m_nMode != ER_MODE_TEXT &&
        (c.s != 0 || (nWidth > 1 && !m_bNoLeadingZeros))) {
        return false; // a sign belongs in front of the number only
    }
    if (m_nMode == ER_MODE_REAL && (ch == QLatin1Char(',') || ch == QLatin1Char('.'))) {
        ch = m_chDecimal;
    }
    const int n = static_cast<int>(c.strText.size());
    const int s = std::min(c.s, n);
    const int nSelected = std::min(c.e, n) - s;
    // Typing over several cells of a padded field fills each of them: 7 over cells 2 to 4 of
    // 12345678 gives 12777678, against 127678 without padding. Past the end nothing is selected
    // and the character is appended.
    if (nWidth > 1 && !m_bNoLeadingZeros) {
        c.strText.replace(s, nSelected, QString(nSelected, ch));
    } else {
        c.strText.replace(s, std::max(nSelected, 0), QString(ch));
    }
    if (nWidth > 1) {
        c.s = c.e < L ? c.e : L;
    } else {
        c.s = c.s + 1 < L ? c.s + 1 : L;
    }
    // Needs the new text length, so it follows the replacement.
    NormaliseCaret(c);
    Finish(c);
    return true;
}

// The trip through Begin and Finish also validates and groups a text that was loaded raw.
void CEditReplaceModel::FocusIn() {
    Cells c = Begin();
    c.s = 0;
    c.e = 1;
    Finish(c);
}

void CEditReplaceModel::ClickUp() {
    Cells c = Begin();
    // A plain click leaves a bare caret, which becomes one selected cell; a dragged selection is
    // kept.
    if (c.e - c.s <= 1) {
        NormaliseCaret(c);
    }
    Finish(c);
}
