/*
 * Turns a byte buffer it does not own into a table of units: cell texts, pixel rectangles, scroll
 * limits, and the caret and selection. The buffer and style setters feed CountUnits(), which fixes
 * the unit count and column widths. ComputeLayout() derives the units per row and per page from
 * those widths and the font cell, and hit testing, scrolling and navigation then read that layout,
 * so it must be computed again after a change of size, style or data. Every position is a unit
 * index counted from the first visible unit, whose index the scrolling methods change.
 */
#include "CPPDumpModel.h"

#include <algorithm>

namespace {

// Rectangles are reckoned with exclusive right and bottom edges, as the layout's arithmetic is.
QRect MakeRect(int l, int t, int r, int b) {
    return {l, t, r - l, b - t};
}
// QRect::right() gives x + width - 1, one pixel short of the exclusive edge used here, so the edge
// is computed from the width. Bottom() exists for the same reason.
int Right(const QRect& rc) {
    return rc.x() + rc.width();
}
int Bottom(const QRect& rc) {
    return rc.y() + rc.height();
}
bool Contains(int l, int t, int r, int b, const QPoint& pt) {
    return pt.x() >= l && pt.x() < r && pt.y() >= t && pt.y() < b;
}
std::size_t Index(int nKind) {
    return static_cast<std::size_t>(nKind - 1);
}

} // namespace

CPPDumpModel::CPPDumpModel() {
    m_astrCaptions = {QStringLiteral("Addr"), QStringLiteral("Hex"), QStringLiteral("Dec"),
                      QStringLiteral("Bin"),  QStringLiteral("Oct"), QStringLiteral("Ascii")};
    // Gives the column widths valid values before any data arrives.
    CountUnits();
}

void CPPDumpModel::SetDataPointer(int nLength, const std::uint8_t* pData) {
    m_pData = pData;
    m_nLength = std::max(nLength, 0);
    m_nFirst = 0;
    CountUnits();
    // With an empty buffer there is no unit to put the caret on, so the old selection stays;
    // ResetCaretBeyondEnd() can bring it back to 0.
    if (m_nUnits > 0) {
        SetCaret(0);
    }
}

void CPPDumpModel::SetDisplayStyle(std::uint32_t dwStyle) {
    // When the unit size flips, the same index means a different byte, so the old scroll position
    // is worthless.
    if ((m_dwStyle ^ dwStyle) & DUMP_WORD) {
        m_nFirst = 0;
    }
    m_dwStyle = dwStyle;
    // Must follow the style assignment, because the count and the widths depend on the unit size.
    CountUnits();
    // Once a layout exists, a new style can change the number of units per row, and the old first
    // unit might no longer start a row. The view therefore returns to the top.
    if (m_nUnits > 0 && m_bLaidOut) {
        m_nFirst = 0;
    }
    if (m_nFirst < m_nUnits) {
        SetCaret(m_nFirst);
    }
}

void CPPDumpModel::CountUnits() {
    const bool bWord = IsWord();
    // An odd last byte is left out in word mode: 5 bytes make 2 words.
    m_nUnits = bWord ? m_nLength / 2 : m_nLength;
    int nAddr = 4;
    // Four hex digits cover indexes up to 0xFFFF. With 65537 units the last index is 0x10000, so
    // the address column grows to 5 digits.
    if (m_nUnits - 1 > 0xFFFF) {
        nAddr = static_cast<int>(QString::number(m_nUnits - 1, 16).length());
    }
    // Digits per kind, in the order address, hex, decimal, binary, octal, character. A binary word
    // needs 17 because CellText() puts a dash between its two bytes.
    m_anWidth = {nAddr, bWord ? 4 : 2, bWord ? 5 : 3, bWord ? 17 : 8, bWord ? 6 : 3, 1};
}

// Returns 0 for a null buffer or an index out of range, so callers can't tell that from a stored
// zero.
std::uint32_t CPPDumpModel::GetUnitValue(int nUnit) const {
    if (m_pData == nullptr || nUnit < 0 || nUnit >= m_nUnits) {
        return 0;
    }
    const auto u = static_cast<std::size_t>(nUnit);
    if (!IsWord()) {
        return m_pData[u];
    }
    // Units never reach past the length, so both bytes of a word lie within the buffer.
    const std::uint32_t nFirst = m_pData[2 * u];
    const std::uint32_t nSecond = m_pData[2 * u + 1];
    // The bytes 12 34 (hex) read as 0x3412 with the low byte first and as 0x1234 otherwise.
    return (m_dwStyle & DUMP_LOW_BYTE_FIRST) ? (nSecond << 8) | nFirst : (nFirst << 8) | nSecond;
}

QString CPPDumpModel::CellText(int nKind, int nUnit) const {
    const std::uint32_t v = GetUnitValue(nUnit);
    const int d = ValueWidth(nKind);
    const QLatin1Char space(' ');
    switch (nKind) {
    case DUMP_FIELD_ADDR: {
        const QString str =
            QString::number(nUnit, 16).toUpper().rightJustified((d + 1) / 2, QLatin1Char('0'));
        return space + str.right(d) + space;
    }
    case DUMP_FIELD_HEX:
        return space + QString::number(v, 16).toUpper().rightJustified(IsWord() ? 4 : 2, QLatin1Char('0')) +
               space;
    case DUMP_FIELD_DEC:
        // Padding to 8 and then cutting from the right leaves exactly the width plus one blank on
        // each side: the byte 7 becomes three blanks, the 7 and a blank. Octal works the same way.
        return (QString::number(v).rightJustified(8) + space).right(d + 2);
    case DUMP_FIELD_OCT:
        return (QString::number(v, 8).rightJustified(8) + space).right(d + 2);
    case DUMP_FIELD_BIN: {
        QString str = QString::number(v, 2).rightJustified(IsWord() ? 16 : 8, QLatin1Char('0'));
        if (IsWord()) {
            str.insert(8, QLatin1Char('-'));
        }
        return space + str + space;
    }
    case DUMP_FIELD_ASCII: {
        // A word shows only the character of its low byte, so the byte order decides which of the
        // two buffer bytes appears.
        const std::uint32_t nLow = v & 0xFFu;
        if (nLow == 0) {
            return QStringLiteral("  ");
        }
        // A control character has no glyph of its own; it is shown as the editor shows it.
        const QChar ch = nLow < 32 ? QLatin1Char('.') : QChar(static_cast<char16_t>(nLow));
        return space + ch + space;
    }
    default:
        return {};
    }
}

bool CPPDumpModel::IsShown(int nField) const {
    const int nKind = KindOf(nField);
    if (nKind < DUMP_FIELD_ADDR || nKind > DUMP_FIELD_ASCII) {
        return false;
    }
    const std::uint32_t nBit = 1u << (nKind - 1);
    // Each kind has two style bits: the lower one shows its table column, the one eight places
    // higher its box in the value bar.
    return (m_dwStyle & (IsColumn(nField) ? nBit : nBit << 8)) != 0;
}

// Walks through the shown kinds from hex to character, wrapping at both ends and staying in the
// column or bar group it started in. The address is never returned as a new field. If nothing else
// is shown, the field itself comes back.
int CPPDumpModel::StepField(int nField, int nStep) const {
    const int nGroup = nField & ~0xF;
    int nKind = KindOf(nField);
    for (int i = 0; i < DUMP_FIELD_ASCII - DUMP_FIELD_HEX; ++i) {
        nKind += nStep;
        if (nKind > DUMP_FIELD_ASCII) {
            nKind = DUMP_FIELD_HEX;
        } else if (nKind < DUMP_FIELD_HEX) {
            nKind = DUMP_FIELD_ASCII;
        }
        if (nKind != KindOf(nField) && IsShown(nGroup | nKind)) {
            return nGroup | nKind;
        }
    }
    return nField;
}

int CPPDumpModel::FirstValueColumn() const {
    for (int nKind = DUMP_FIELD_HEX; nKind <= DUMP_FIELD_ASCII; ++nKind) {
        if (IsShown(DUMP_FIELD_COLUMN | nKind)) {
            return DUMP_FIELD_COLUMN | nKind;
        }
    }
    // The address column serves only when no value column is shown; 0 means no column at all, and
    // CellRect() answers it with an empty rectangle.
    return IsShown(DUMP_FIELD_COLUMN | DUMP_FIELD_ADDR) ? DUMP_FIELD_COLUMN | DUMP_FIELD_ADDR : 0;
}

const CPPDumpModel::Layout& CPPDumpModel::ComputeLayout(const QRect& rcClient, int w, int h,
                                                        int nScrollBarWidth) {
    m_layout = Layout{};
    m_layout.w = w;
    m_layout.h = h;
    m_layout.rcData = rcClient;
    m_bLaidOut = true;
    // Both sizes are divisors below, so a font without extent leaves the fresh layout as it is.
    if (w <= 0 || h <= 0) {
        return m_layout;
    }
    const int L = rcClient.x();
    const int R = Right(rcClient);
    int x0 = L;
    if (IsShown(DUMP_FIELD_COLUMN | DUMP_FIELD_ADDR)) {
        x0 = L + ValueWidth(DUMP_FIELD_ADDR) * w;
        // Only the horizontal edges are known yet; the vertical ones are filled in once the bar
        // and the header have taken their height.
        m_layout.arcColumn[0] = MakeRect(L, 0, x0, 0);
    }
    // The width left for the value columns after the address column and the scroll bar.
    const int A = R - x0 - nScrollBarWidth;
    int nValueColumns = 0;
    int nSum = 0;
    int nPixelsPerUnit = 0;
    for (int nKind = DUMP_FIELD_HEX; nKind <= DUMP_FIELD_OCT; ++nKind) {
        if (IsShown(DUMP_FIELD_COLUMN | nKind)) {
            ++nValueColumns;
            // Each value takes its digits plus one separating blank, and each column one further
            // blank, which is why the column count is subtracted separately below.
            nSum += ValueWidth(nKind) + 1;
            nPixelsPerUnit += (ValueWidth(nKind) + 1) * w;
        }
    }
    const bool bAscii = IsShown(DUMP_FIELD_COLUMN | DUMP_FIELD_ASCII);
    if (bAscii) {
        nSum += 1;
        // Characters stand w + 1 pixels apart rather than in whole font cells.
        nPixelsPerUnit += w + 1;
    }
    const int nBudget = A / w - nValueColumns - (bAscii ? 2 : 0);
    int n = 0;
    // A zero sum means no value column is shown, and the division by the pixels per unit must not
    // happen.
    if (nBudget > 0 && nSum != 0) {
        const double dFree = A - w * nValueColumns - (bAscii ? 2 * w - 1 : 0);
        // Example: w = 8, byte units, hex and character columns, 352 pixels free. One unit takes
        // 24 + 9 = 33 pixels, the fixed part is 8 + 15, and 329 / 33 gives 9 units per row. The
        // columns then need 224 + 97 = 321 pixels.
        n = std::max(0, static_cast<int>(dFree / nPixelsPerUnit));
    }
    m_layout.nPerRow = n;
    int x = x0;
    for (int nKind = DUMP_FIELD_HEX; nKind <= DUMP_FIELD_ASCII; ++nKind) {
        if (!IsShown(DUMP_FIELD_COLUMN | nKind)) {
            continue;
        }
        const int d = ValueWidth(nKind);
        const int nWidth = nKind == DUMP_FIELD_ASCII ? (d * n + 2) * w + n : ((d + 1) * n + 1) * w;
        m_layout.arcColumn[Index(nKind)] = MakeRect(x, 0, x + nWidth, 0);
        x += nWidth;
    }

    int nTop = rcClient.y();
    if (HasBar()) {
        LayoutBar(rcClient, nTop);
    }
    if (m_dwStyle & DUMP_HEADER) {
        m_layout.rcHeader = MakeRect(L, nTop, R, nTop + h);
        nTop += h;
    }
    const int nBottom = Bottom(rcClient);
    for (QRect& rc : m_layout.arcColumn) {
        if (rc.width() > 0) {
            rc = MakeRect(rc.x(), nTop, Right(rc), nBottom);
        }
    }
    m_layout.rcData = MakeRect(L, nTop, R, nBottom);
    // Counts whole rows only, below the same h / 4 top margin that HitTest() and CellRect() use.
    // With h = 16 and a data area from 20 to 200, 176 / 16 gives 11 rows.
    m_layout.nPerPage = n * std::max(0, (nBottom - h / 4 - nTop) / h);
    return m_layout;
}

// Places the boxes from left to right, each with its caption to its left, and starts a new line
// when one doesn't fit. On return nTop is the bar's lower edge, where the header or the data
// begins.
void CPPDumpModel::LayoutBar(const QRect& rcClient, int& nTop) {
    const int w = m_layout.w;
    const int h = m_layout.h;
    const int L1 = rcClient.x() + w;
    const int R1 = Right(rcClient) - w;
    int t = rcClient.y() + h / 6;
    int b = t + h;
    int x = L1;
    for (int nKind = DUMP_FIELD_ADDR; nKind <= DUMP_FIELD_ASCII; ++nKind) {
        if (!IsShown(nKind)) {
            continue;
        }
        const int k = static_cast<int>(Caption(nKind).length());
        const int d = ValueWidth(nKind);
        // Width in characters of caption, value and blanks: a 3-letter caption with 2 digits takes
        // 8, of which the box gets the right 4.
        const int f = (k + d + 3) * w;
        if (f >= R1 - L1) {
            continue; // too wide for the bar: left out
        }
        // Anything that got this far is narrower than an empty line, so one wrap is always enough.
        if (x + f > R1) {
            x = L1;
            t += h;
            b += h;
        }
        const int nRight = x + f;
        const int nLeft = nRight - (nKind == DUMP_FIELD_ADDR ? d * w : (d + 2) * w);
        m_layout.arcBarBox[Index(nKind)] = MakeRect(nLeft, t, nRight, b - h / 6);
        x = nRight + w;
    }
    m_layout.rcBar = MakeRect(rcClient.x(), rcClient.y(), Right(rcClient), b);
    nTop = b;
}

// The highest scroll position, counted in rows. With 100 units, 16 per row and 64 per page, 36 /
// 16 gives 2, and the short last row makes it 3.
int CPPDumpModel::ScrollMax() const {
    const int n = m_layout.nPerRow;
    if (n == 0) {
        return 0;
    }
    const int P = m_layout.nPerPage;
    int m = std::max(0, (m_nUnits - P) / n);
    // A shorter last row needs one more step, but only when not everything fits already.
    if (m_nUnits % n != 0 && m_nUnits > P) {
        ++m;
    }
    return m;
}

CPPDumpModel::Hit CPPDumpModel::HitTest(const QPoint& pt, int nCurrentUnit) const {
    Hit hit;
    if (m_layout.rcBar.contains(pt)) {
        for (int nKind = DUMP_FIELD_ADDR; nKind <= DUMP_FIELD_ASCII; ++nKind) {
            const QRect& rc = m_layout.arcBarBox[Index(nKind)];
            if (!rc.isEmpty() && rc.contains(pt)) {
                // A bar box shows a single unit, so the caller's current unit is reported instead
                // of one derived from the point.
                return {nKind, nCurrentUnit, rc};
            }
        }
        return hit;
    }
    const int n = m_layout.nPerRow;
    const int w = m_layout.w;
    const int h = m_layout.h;
    if (n == 0 || !m_layout.rcData.contains(pt)) {
        return hit;
    }
    for (int nKind = DUMP_FIELD_ADDR; nKind <= DUMP_FIELD_ASCII; ++nKind) {
        const int nField = DUMP_FIELD_COLUMN | nKind;
        const QRect& rcCol = m_layout.arcColumn[Index(nKind)];
        if (!IsShown(nField) || !rcCol.contains(pt)) {
            continue;
        }
        const int y0 = rcCol.y() + h / 4;
        // Cuts off a partly visible last row, so it can't be hit.
        const int nBottom = Bottom(rcCol) - ((Bottom(rcCol) - y0) % h);
        const bool bAscii = nKind == DUMP_FIELD_ASCII;
        const int x0 = bAscii ? rcCol.x() + w - 1 : rcCol.x() + w / 2;
        const int nRight = bAscii ? Right(rcCol) - 1 - w : Right(rcCol) - 1 - w / 2;
        if (!Contains(x0, y0, nRight, nBottom, pt)) {
            return hit;
        }
        const int nRow = (pt.y() - y0) / h;
        // Dividing by the digits plus one maps characters to values: 50 pixels at w = 8 are
        // character 6, and with 2 digits that is value 2, the third in the row.
        const int j = bAscii ? (pt.x() - x0) / (w + 1) : ((pt.x() - x0) / w) / (ValueWidth(nKind) + 1);
        // An address stands for the first unit of its row. In row 3 with 9 per row and first unit
        // 18, value 2 is unit 18 + 27 + 2 = 47.
        const int nUnit = m_nFirst + nRow * n + (nKind == DUMP_FIELD_ADDR ? 0 : j);
        // Rejects the empty places after the last unit and the leftover pixels to the right of the
        // last value.
        if (nUnit >= m_nUnits || j >= n) {
            return hit;
        }
        return {nField, nUnit, CellRect(nUnit, nField)};
    }
    return hit;
}

// The inverse of HitTest(), so the offsets and spacings in both must change together. Visibility
// isn't checked: a unit past the page gets a rectangle below the visible rows. For a bar field the
// unit is ignored.
QRect CPPDumpModel::CellRect(int nUnit, int nField) const {
    if (nField < 1) {
        return {};
    }
    if (!IsColumn(nField)) {
        return m_layout.arcBarBox[Index(KindOf(nField))];
    }
    const int n = PerRow();
    const int w = m_layout.w;
    const int h = m_layout.h;
    const QRect& rcCol = m_layout.arcColumn[Index(KindOf(nField))];
    const int nRow = (nUnit - m_nFirst) / n;
    const int j = (nUnit - m_nFirst) % n;
    const int nTop = rcCol.y() + h / 4 + nRow * h;
    if (KindOf(nField) == DUMP_FIELD_ASCII) {
        const int nLeft = rcCol.x() + w - 1 + j * (w + 1);
        // Two pixels wider than the glyph, so neighbouring cells overlap by one pixel.
        return MakeRect(nLeft, nTop, nLeft + w + 2, nTop + h);
    }
    const int d = ValueWidth(KindOf(nField));
    const int nLeft = rcCol.x() + w / 2 + j * (d + 1) * w;
    return MakeRect(nLeft, nTop, nLeft + (d + 1) * w, nTop + h);
}

// Collapses the selection to one unit and makes that unit the fixed end of a later drag.
void CPPDumpModel::SetCaret(int nUnit) {
    m_nSelBegin = nUnit;
    m_nSelEnd = nUnit;
    m_nAnchor = nUnit;
}

// The anchor stays put while the other end moves: from anchor 10, dragging to 7 selects 7 to 10,
// and going on to 12 selects 10 to 12. True means the selection really changed.
bool CPPDumpModel::DragTo(int nUnit) {
    const int nBegin = std::min(nUnit, m_nAnchor);
    const int nEnd = std::max(nUnit, m_nAnchor);
    const bool bChanged = nBegin != m_nSelBegin || nEnd != m_nSelEnd;
    m_nSelBegin = nBegin;
    m_nSelEnd = nEnd;
    return bChanged;
}

void CPPDumpModel::ResetCaretBeyondEnd() {
    if (m_nSelBegin >= m_nUnits) {
        m_nSelBegin = 0;
        m_nSelEnd = 0;
    }
}

bool CPPDumpModel::SetFirstVisible(int nFirst) {
    const bool bChanged = nFirst != m_nFirst;
    m_nFirst = nFirst;
    return bChanged;
}

// Scrolls no further than needed: a row above the view becomes the top one, a row below it the
// last full one. With 16 per row, 64 per page and first unit 0, unit 70 moves the first unit to
// 16.
bool CPPDumpModel::BringIntoView(int nUnit) {
    const int n = PerRow();
    const int P = m_layout.nPerPage;
    const int r = nUnit - nUnit % n;
    int nFirst = m_nFirst;
    if (r < nFirst) {
        nFirst = r;
    } else if (r >= nFirst + P) {
        // A page shorter than a row still shows the unit's row at the top.
        nFirst = std::max(0, r + n - std::max(P, n));
    }
    return SetFirstVisible(nFirst);
}

bool CPPDumpModel::ScrollToRow(int nPos) {
    const int nClamped = std::clamp(nPos, 0, ScrollMax());
    // Multiplying a row number keeps the first visible unit at the start of a row.
    return SetFirstVisible(PerRow() * nClamped);
}

// The result may lie outside the buffer, for example -1 for Left at unit 0; Navigate() decides
// what happens then.
int CPPDumpModel::NavTarget(ENav eNav) const {
    const int c = m_nSelBegin;
    const int n = PerRow();
    const int P = m_layout.nPerPage;
    switch (eNav) {
    case ENav::Left:
        return c - 1;
    case ENav::Right:
        return c + 1;
    case ENav::Up:
        return c - n;
    case ENav::Down:
        return c + n;
    case ENav::PageUp:
        // Too close to the top for a full page, the caret goes to the first row but keeps its
        // place within the row.
        return c - P < 0 ? c % n : c - P;
    case ENav::PageDown:
        return c + P;
    case ENav::Home:
        return c - c % n;
    case ENav::End:
        // The last row may be short: from unit 20 of 30 with 16 per row, the target is 29, not 31.
        return std::min(c - c % n + n - 1, m_nUnits - 1);
    case ENav::First:
        return 0;
    case ENav::Last:
        return m_nUnits - 1;
    }
    return c;
}

// The result tells whether the view scrolled, not whether the caret moved. A target outside the
// buffer leaves the caret where it is and only scrolls.
bool CPPDumpModel::Navigate(ENav eNav) {
    if (m_nUnits == 0) {
        return false;
    }
    const int t = NavTarget(eNav);
    if (t >= 0 && t < m_nUnits) {
        SetCaret(t);
        return BringIntoView(t);
    }
    if (t < 0) {
        return SetFirstVisible(0);
    }
    const int n = PerRow();
    // Past the end, a caret already in the last row is itself brought into view; from a higher row
    // the view shows the last unit instead.
    if (m_nSelBegin / n == (m_nUnits - 1) / n) {
        return BringIntoView(m_nSelBegin);
    }
    return BringIntoView(m_nUnits - 1);
}
