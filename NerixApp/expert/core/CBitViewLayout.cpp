/*
 * Supplies the captions and separators that the lamp views show for each register. Captions are
 * first written at one bit of their field, with the IC variant deciding some of them, and are then
 * shifted to the field's middle. The field limits for that shift come from Separators, so the
 * caption tables and the masks must agree on where a field lies. CFG1 is the exception, with
 * shifts set by hand. Nothing is stored between calls.
 */
#include "CBitViewLayout.h"

#include "NerixRegisterMap.h"

#include <initializer_list>
#include <utility>

namespace {

using Map = CExpertFieldMap;

struct Entry {
    int iBit;
    const char* pszText;
};

// A caption's label is wider than its column; a field of several bits centres over them.
constexpr int kCaptionExtra = 12;
// Half of kCaptionExtra: a label 12 pixels wider that starts 6 further left keeps its centre over
// the column.
constexpr int kCaptionShift = 6;

// Bits without an entry keep the empty text and zero shift, which CentreOverFields takes as no
// caption. A bit number above 31 makes at() throw.
CBitViewLayout::CaptionTable Table(std::initializer_list<Entry> entries) {
    CBitViewLayout::CaptionTable table{};
    for (const Entry& entry : entries) {
        table.at(static_cast<std::size_t>(entry.iBit)) = {entry.pszText, kCaptionShift, kCaptionExtra};
    }
    return table;
}

CBitViewLayout::CaptionTable Cfg1() {
    CBitViewLayout::CaptionTable table =
        Table({{31, "\nTRI"},     {30, "    L\nKOVL"}, {29, "   L\nOFF"}, {28, "    L\nGAIN"},
               {27, "   L\nABZ"}, {26, "    L\nFAST"}, {25, "   L\nADC"}, {24, "    L\nVLOW"},
               {23, "\nHLD"},     {22, "   M\nKOVL"},  {21, "  M\nOFF"},  {20, "   M\nGAIN"},
               {19, "  M\nABZ"},  {18, "   M\nFAST"},  {17, "  M\nADC"},  {16, "   M\nVLOW"},
               {14, "\nGAIN"},    {12, "\nDH"},        {9, "\nTPP"},      {6, "\nMODE"},
               {2, "\nIR"}});
    // Clears the shift and width that Table gave each entry, so that the two lists below hold the
    // complete placement. It has to run before them.
    for (auto& caption : table) {
        caption.iShift = 0;
        caption.iExtraWidth = 0;
    }
    // Positive moves left. GAIN stands at bit 14 but covers bits 14 and 15, whose middle is half a
    // column (21 pixels) to the left, hence nearly that much here.
    for (const auto& [iBit, iShift] :
         {std::pair{14, 20}, {2, -5}, {12, -5}, {9, -3}, {31, -3}, {6, 2}, {24, 2}, {23, -1}}) {
        table.at(static_cast<std::size_t>(iBit)).iShift = iShift;
    }
    // With no shift to balance it, extra width extends the label to the right only: 10 more pixels
    // move the centred text 5 to the right.
    for (const auto& [iBit, iWidth] :
         {std::pair{16, 10}, {18, 10}, {20, 10}, {22, 10}, {24, 12}, {26, 5}, {28, 5}, {30, 5}}) {
        table.at(static_cast<std::size_t>(iBit)).iExtraWidth = iWidth;
    }
    return table;
}

// Bits 7 to 5 depend on the variant: three single bits with a dash each on IC_VARIANT_NERIX,
// otherwise one field captioned at its middle bit 6. Separators makes the same distinction for
// CFG2, and the two must be changed together.
CBitViewLayout::CaptionTable Cfg2(int iVariant) {
    CBitViewLayout::CaptionTable table = Table({{31, "\n-  "},
                                                {29, "\nLP"},
                                                {28, "  DIS\n MON"},
                                                {27, "  DIS\n   V0"},
                                                {26, " DISK\n  SC"},
                                                {25, " DISK\n  360"},
                                                {24, "\nTEAN"},
                                                {23, "  TRG\n   SLP"},
                                                {22, "\nPHBER"},
                                                {18, "\nPH"},
                                                {15, "\nASYNC"},
                                                {11, "\nSYNC"},
                                                {3, "  OFFS\n   CTL"},
                                                {1, "  GAIN\n   CTL"},
                                                {0, "  DIS\n  CTL"}});
    if (iVariant == IC_VARIANT_NERIX) {
        for (const int iBit : {7, 6, 5}) {
            table.at(static_cast<std::size_t>(iBit)) = {"\n-  ", kCaptionShift, kCaptionExtra};
        }
    } else {
        table.at(6) = {"\nIRDiv2", kCaptionShift, kCaptionExtra};
    }
    return table;
}

CBitViewLayout::CaptionTable Cfg3(int iVariant) {
    CBitViewLayout::CaptionTable table =
        Table({{31, "\n-"},          {30, " SE_\nVR_int"}, {29, "  SE_\n  halb"},
               {28, "  SE_\n amp2"}, {27, "\n-"},          {26, "\n-"},
               {24, "\nVT"},         {19, "\nT"},          {15, " MXS\n  HR"},
               {14, "\n-"},          {13, "\n-"},          {12, "  PHI\n OUTZ"},
               {10, "\nZDEL2"},      {9, "\nZDEL"},        {8, "\nDISZ"},
               {6, "\nZMODE"},       {5, "\nZ4"},          {4, "\n-"},
               {3, "\n-"},           {2, "\nSpkTol"},      {1, "\nKV360"}});
    // Bits 14 and 13 are single-bit fields on both variants, so only the texts change and
    // Separators needs no variant for CFG3.
    if (iVariant != IC_VARIANT_NERIX) {
        table.at(14) = {"PHR\nENA", kCaptionShift, kCaptionExtra};
        table.at(13) = {"\nABMX", kCaptionShift, kCaptionExtra};
    }
    return table;
}

// Both ends of the range are included. The dashes are written last, so they replace an entry of
// others that lies within the range.
CBitViewLayout::CaptionTable Dashes(int iFrom, int iTo, std::initializer_list<Entry> others) {
    CBitViewLayout::CaptionTable table = Table(others);
    for (int iBit = iFrom; iBit <= iTo; ++iBit) {
        table.at(static_cast<std::size_t>(iBit)) = {"\n-", kCaptionShift, kCaptionExtra};
    }
    return table;
}

// Takes register bit numbers and turns them into offsets of one view: bit 30 with iOffset 16 sets
// mask bit 14. Each number must be at least iOffset, as a negative shift count is undefined.
std::uint16_t Bits(std::initializer_list<int> bits, int iOffset) {
    std::uint16_t uMask = 0;
    for (const int iBit : bits) {
        uMask = static_cast<std::uint16_t>(uMask | (1u << (iBit - iOffset)));
    }
    return uMask;
}

// Bits 0 to 14, one for each gap between the 16 columns; offset 15 has no neighbour to its left.
constexpr std::uint16_t kAllSeparators = 0x7FFF;

// Moves each caption from the bit it is given for into the middle of its field: the bits between
// two separators of its view. A field of an even number of bits has its middle between two columns.
void CentreOverFields(CBitViewLayout::CaptionTable& table, Map::ERegister eRegister, int iVariant) {
    // The halves are handled apart and iLow restarts at 0, so no field reaches across bits 15 and
    // 16. A value that does, such as OFFS of CFGLDR, needs a caption in each half.
    for (const bool bHighView : {false, true}) {
        const std::size_t nFirst = bHighView ? 16 : 0;
        const std::uint16_t uSeparators = CBitViewLayout::Separators(eRegister, iVariant, bHighView);
        int iLow = 0;
        for (int iHigh = 0; iHigh < 16; ++iHigh) {
            // A field ends at a separator or at offset 15, which closes the last one without
            // needing a mask bit.
            if (iHigh < 15 && ((uSeparators >> iHigh) & 1u) == 0) {
                continue;
            }
            int iCaption = -1;
            int nCaptions = 0;
            for (int k = iLow; k <= iHigh; ++k) {
                // Reads the first character, so pszText must never be null; an empty string means
                // no caption.
                if (*table.at(nFirst + static_cast<std::size_t>(k)).pszText != '\0') {
                    iCaption = k;
                    ++nCaptions;
                }
            }
            // Columns count from the right: a field's middle left of the caption's bit is a shift
            // to the left.
            if (nCaptions == 1) {
                // Doubling the positions keeps half columns exact. KV360 at bit 1 covers bits 0
                // and 1: (0 + 1 - 2) * 42 / 2 = -21, so 6 becomes -15 and it moves right. With
                // several captions between two separators, as in the dashed upper half of PRE_MT,
                // each stays over its own bit.
                table.at(nFirst + static_cast<std::size_t>(iCaption)).iShift +=
                    (iLow + iHigh - 2 * iCaption) * CBitViewLayout::kColumnStep / 2;
            }
            iLow = iHigh + 1;
        }
    }
}

// The captions as written, before centring. REGISTER_COUNT ends in an empty table, on which
// centring has no effect.
CBitViewLayout::CaptionTable Uncentred(Map::ERegister eRegister, int iVariant) {
    switch (eRegister) {
    case Map::CFG1:
        return Cfg1();
    case Map::CFG2:
        return Cfg2(iVariant);
    case Map::CFG3:
        return Cfg3(iVariant);
    case Map::CFG4:
        return Table({{31, "\n-"}, {30, "\n-"}, {29, "\n-"}, {22, "\nZZ"}, {7, "\nZPOS2"}});
    case Map::PRE_ST:
        return Table({{23, "\nPRE_ST"}, {7, "\nPRE_ST"}});
    case Map::PRE_MT:
        return Dashes(16, 31, {{7, "\nPRE_MT"}});
    case Map::CFGSSI: {
        CBitViewLayout::CaptionTable table = Dashes(0, 7,
                                                    {{31, "\n-"},
                                                     {30, "\n-"},
                                                     {29, "\nSSI20"},
                                                     {28, "\nRING"},
                                                     {21, "\nSSITO"},
                                                     {14, "\nMTBIT"},
                                                     {13, "\nGRAY"},
                                                     {10, "\nSTBIT"}});
        return table;
    }
    case Map::CFGIUW: {
        CBitViewLayout::CaptionTable table = Dashes(12, 31,
                                                    {{11, "LD_\nDEL"},
                                                     {10, "ENA_\nREGA"},
                                                     {8, "\nR_REG"},
                                                     {7, "CMP_\nOPR"},
                                                     {6, "ENA_\nOPLD"},
                                                     {5, "ENA_\nREGD"}});
        // Dashes takes a single range, here used for bits 12 to 31, so the second run of dashes is
        // added by hand.
        for (int iBit = 0; iBit <= 4; ++iBit) {
            table.at(static_cast<std::size_t>(iBit)) = {"\n-", kCaptionShift, kCaptionExtra};
        }
        return table;
    }
    case Map::CFGLDR:
        return Table({{31, "\nENA"},
                      {30, "\nINV"},
                      {29, "\nCONT"},
                      {28, "\nDC"},
                      {27, "\nMUX"},
                      {25, "\nD[6:4]"},
                      {21, "\nD[3:0]"},
                      {17, "\nOFFS[7:4]"},
                      {13, "\nOFFS[3:0]"},
                      {9, "\nW[11:8]"},
                      {3, "\nW[7:0]"}});
    case Map::CFGLDR2:
        return Table({{27, "\nMAX"}, {19, "\nGAIN"}, {11, "\nI"}, {3, "\nP"}});
    case Map::REGISTER_COUNT:
        break;
    }
    return {};
}

} // namespace

CBitViewLayout::CaptionTable CBitViewLayout::Captions(Map::ERegister eRegister, int iVariant) {
    CaptionTable table = Uncentred(eRegister, iVariant);
    // CFG1 carries a place for each caption of its own (Cfg1).
    if (eRegister != Map::CFG1) {
        // Centring adds to the shift already there: for GAIN of CFG1 it would make 20 + 21 = 41
        // pixels, almost a whole column too far.
        CentreOverFields(table, eRegister, iVariant);
    }
    return table;
}

// These masks do more than place the lines: CentreOverFields reads the field limits from them, so
// a changed bit also moves captions.
std::uint16_t CBitViewLayout::Separators(Map::ERegister eRegister, int iVariant, bool bHighView) {
    switch (eRegister) {
    case Map::CFG1:
        return bHighView ? kAllSeparators : Bits({4, 7, 10, 13}, 0);
    case Map::CFG2:
        if (bHighView) {
            return Bits({21, 22, 23, 24, 25, 26, 27, 28, 30}, 16);
        }
        // Separators 5 and 6 split bits 5 to 7 into the three single bits that Cfg2 captions on
        // IC_VARIANT_NERIX.
        return iVariant == IC_VARIANT_NERIX ? Bits({0, 2, 4, 5, 6, 7, 14}, 0) : Bits({0, 2, 4, 7, 14}, 0);
    case Map::CFG3:
        return bHighView ? Bits({23, 25, 26, 27, 28, 29, 30}, 16)
                         : Bits({1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 14}, 0);
    case Map::CFG4:
        return bHighView ? Bits({28, 29, 30}, 16) : 0;
    case Map::CFGSSI:
        return bHighView ? Bits({27, 28, 29, 30}, 16) : Bits({0, 1, 2, 3, 4, 5, 6, 7, 12, 13}, 0);
    case Map::CFGIUW:
        // Every gap except the one between bits 8 and 9, which together form the field captioned
        // R_REG.
        return bHighView ? 0 : static_cast<std::uint16_t>(kAllSeparators & ~(1u << 8));
    case Map::CFGLDR:
        return bHighView ? Bits({19, 23, 26, 27, 28, 29, 30}, 16) : Bits({7, 11}, 0);
    case Map::CFGLDR2:
        return bHighView ? Bits({23}, 16) : Bits({7}, 0);
    case Map::PRE_ST:
    case Map::PRE_MT:
    case Map::REGISTER_COUNT:
        break;
    }
    return 0;
}

// The two registers refused here still have dashes for bits 16 to 31 in their caption tables.
bool CBitViewLayout::HasHighView(Map::ERegister eRegister) {
    return eRegister != Map::PRE_MT && eRegister != Map::CFGIUW;
}
