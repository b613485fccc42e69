#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <span>

// Display style bits of the hex dump control.
inline constexpr std::uint32_t DUMP_COL_ADDR = 0x1;
inline constexpr std::uint32_t DUMP_COL_HEX = 0x2;
inline constexpr std::uint32_t DUMP_COL_DEC = 0x4;
inline constexpr std::uint32_t DUMP_COL_BIN = 0x8;
inline constexpr std::uint32_t DUMP_COL_OCT = 0x10;
inline constexpr std::uint32_t DUMP_COL_ASCII = 0x20;
inline constexpr std::uint32_t DUMP_BAR_ADDR = 0x100;
inline constexpr std::uint32_t DUMP_BAR_HEX = 0x200;
inline constexpr std::uint32_t DUMP_BAR_DEC = 0x400;
inline constexpr std::uint32_t DUMP_BAR_BIN = 0x800;
inline constexpr std::uint32_t DUMP_BAR_OCT = 0x1000;
inline constexpr std::uint32_t DUMP_BAR_ASCII = 0x2000;
inline constexpr std::uint32_t DUMP_SEPARATORS = 0x10000;
inline constexpr std::uint32_t DUMP_WORD = 0x20000;
inline constexpr std::uint32_t DUMP_HEADER = 0x40000;
inline constexpr std::uint32_t DUMP_READONLY = 0x80000;
inline constexpr std::uint32_t DUMP_SELECTION = 0x100000;
inline constexpr std::uint32_t DUMP_LOW_BYTE_FIRST = 0x200000;
inline constexpr std::uint32_t DUMP_HOVER = 0x400000;
inline constexpr std::uint32_t DUMP_BAR_MASK = 0x3F00;
inline constexpr std::uint32_t DUMP_DEFAULT_STYLE = 0x402F23;

// Field kinds (the low four bits of a field); value-bar fields are the kinds themselves, column
// cells the kinds plus DUMP_FIELD_COLUMN.
inline constexpr int DUMP_FIELD_ADDR = 1;
inline constexpr int DUMP_FIELD_HEX = 2;
inline constexpr int DUMP_FIELD_DEC = 3;
inline constexpr int DUMP_FIELD_BIN = 4;
inline constexpr int DUMP_FIELD_OCT = 5;
inline constexpr int DUMP_FIELD_ASCII = 6;
inline constexpr int DUMP_FIELD_COLUMN = 16;
inline constexpr int DUMP_FIELD_KINDS = 6;

// The hex dump control's logic without a window: the units of the caller's buffer and their
// texts, the layout of value bar, header and columns for a client rectangle and a character
// cell, hit testing, the caret and selection, and the keyboard's targets and scrolling.
//
// The buffer stays the caller's. Every read is checked against the length handed over with it,
// so a unit beyond the buffer reads 0 rather than memory that is not the buffer's.
class CPPDumpModel {
public:
    enum class ENav { Left, Right, Up, Down, PageUp, PageDown, Home, End, First, Last };

    struct Layout {
        int w = 0;        // character width
        int h = 0;        // row height
        int nPerRow = 0;  // units per row, 0 when not even one fits
        int nPerPage = 0; // units per page
        QRect rcData;
        QRect rcBar; // empty without a value bar
        QRect rcHeader;
        std::array<QRect, DUMP_FIELD_KINDS> arcBarBox{};
        std::array<QRect, DUMP_FIELD_KINDS> arcColumn{};
    };

    struct Hit {
        int nField = -1;
        int nUnit = -1;
        QRect rc;
    };

    CPPDumpModel();

    // --- buffer and style ---
    void SetDataPointer(int nLength, const std::uint8_t* pData);
    void SetDataPointer(std::span<const std::uint8_t> buffer) {
        SetDataPointer(static_cast<int>(buffer.size()), buffer.data());
    }
    void SetDisplayStyle(std::uint32_t dwStyle);
    std::uint32_t GetDisplayStyle() const { return m_dwStyle; }
    bool IsWord() const { return (m_dwStyle & DUMP_WORD) != 0; }
    bool IsReadOnly() const { return (m_dwStyle & DUMP_READONLY) != 0; }
    bool HasBar() const { return (m_dwStyle & DUMP_BAR_MASK) != 0; }
    int GetUnitCount() const { return m_nUnits; }
    std::uint32_t GetUnitValue(int nUnit) const;
    // Characters of a value in a field kind (the address: its width).
    int ValueWidth(int nKind) const { return m_anWidth[static_cast<std::size_t>(nKind - 1)]; }
    // The text written into a cell of a field kind (column and value bar alike).
    QString CellText(int nKind, int nUnit) const;

    // --- fields ---
    bool IsShown(int nField) const;
    int NextField(int nField) const { return StepField(nField, +1); }
    int PrevField(int nField) const { return StepField(nField, -1); }
    static int KindOf(int nField) { return nField & 0xF; }
    static bool IsColumn(int nField) { return nField > DUMP_FIELD_COLUMN; }
    // The first shown value column, or the address column when none is shown (0: no column).
    int FirstValueColumn() const;

    // --- layout, rebuilt at every paint ---
    // The captions of the header and the value bar, in field order.
    void SetCaptions(const std::array<QString, DUMP_FIELD_KINDS>& astrCaptions) {
        m_astrCaptions = astrCaptions;
    }
    const QString& Caption(int nKind) const { return m_astrCaptions[static_cast<std::size_t>(nKind - 1)]; }
    const Layout& ComputeLayout(const QRect& rcClient, int w, int h, int nScrollBarWidth);
    const Layout& GetLayout() const { return m_layout; }
    bool HasLayout() const { return m_bLaidOut; }
    // Units per row for moving and scrolling: never below one.
    int PerRow() const { return m_layout.nPerRow > 0 ? m_layout.nPerRow : 1; }
    int PerPage() const { return m_layout.nPerPage; }
    int ScrollMax() const;
    int ScrollPos() const { return ScrollMax() != 0 ? m_nFirst / PerRow() : 0; }
    Hit HitTest(const QPoint& pt, int nCurrentUnit) const;
    QRect CellRect(int nUnit, int nField) const;

    // --- caret, selection, view ---
    int GetFirstVisible() const { return m_nFirst; }
    int GetCaret() const { return m_nSelBegin; }
    int GetSelBegin() const { return m_nSelBegin; }
    int GetSelEnd() const { return m_nSelEnd; }
    int GetAnchor() const { return m_nAnchor; }
    void SetCaret(int nUnit);
    // The selection from the anchor to a unit; true when it changed.
    bool DragTo(int nUnit);
    // Puts a caret left beyond the units back to unit 0 (before each paint).
    void ResetCaretBeyondEnd();
    // These return true when the first visible unit changed.
    bool BringIntoView(int nUnit);
    bool SetFirstVisible(int nFirst);
    bool ScrollToRow(int nPos);
    // The unit a navigation key aims at from the caret (may lie outside the units).
    int NavTarget(ENav eNav) const;
    bool Navigate(ENav eNav);

private:
    int StepField(int nField, int nStep) const;
    void CountUnits();
    void LayoutBar(const QRect& rcClient, int& nTop);

    std::uint32_t m_dwStyle = DUMP_DEFAULT_STYLE;
    const std::uint8_t* m_pData = nullptr;
    int m_nLength = 0;
    int m_nUnits = 0;
    int m_nFirst = 0;
    int m_nSelBegin = 0;
    int m_nSelEnd = 0;
    int m_nAnchor = 0;
    std::array<int, DUMP_FIELD_KINDS> m_anWidth{};
    std::array<QString, DUMP_FIELD_KINDS> m_astrCaptions;
    Layout m_layout;
    bool m_bLaidOut = false;
};
