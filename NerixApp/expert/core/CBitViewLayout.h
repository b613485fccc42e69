#pragma once

#include "CExpertFieldMap.h"

#include <array>
#include <cstdint>

// What the two lamp views show for a register: a caption per lamp column (the field a bit belongs
// to, over a middle bit of the field) and the separators that stand between two fields. Uses the
// register order of CExpertFieldMap, so the page and the views name a register alike.
class CBitViewLayout {
public:
    struct SCaption {
        const char* pszText = ""; // two lines split by "\n"; empty: no caption
        int iShift = 0;           // pixels to the left (negative: right)
        int iExtraWidth = 0;      // pixels beyond the column's own width
    };
    using CaptionTable = std::array<SCaption, 32>;

    // The distance in pixels from one lamp column of a view to the next.
    static constexpr int kColumnStep = 42;

    // The caption table of a register on an IC variant (indexed by bit number 0..31); a caption
    // stands in the middle of its field.
    static CaptionTable Captions(CExpertFieldMap::ERegister eRegister, int iVariant);
    // The separators of one view: bit k set means a separator between bit offsets k and k + 1
    // (k = 0..14) of that view.
    static std::uint16_t Separators(CExpertFieldMap::ERegister eRegister, int iVariant, bool bHighView);
    // Whether the register has an upper half on the page (the high view and upper hex edit show).
    static bool HasHighView(CExpertFieldMap::ERegister eRegister);
};
