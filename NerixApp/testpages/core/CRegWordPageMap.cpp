/*
 * Describes the register-word pages as constant tables and converts between image words, field
 * codes and list items. A page names its words, and each field points at one of them by index and
 * gives its lowest bit and width. For display, a word goes through Decode and a list field's code
 * then through ListIndex; an edit goes back through ListCode and Encode. The tables are not
 * checked against each other, so captions, bit positions and item counts have to be kept in step
 * by hand.
 */
#include "CRegWordPageMap.h"

#include <bit>

namespace {

using Map = CRegWordPageMap;
using EC = Map::EControl;
using EL = Map::EListCodec;

constexpr std::array<const char*, 8> kTstp = {
    "            High Z",    "           OUTREF_DIG", "ISP = INSTA Sin Outp.", "                  ICP",
    "                  IRP", " SUSP = SUM Sin Outp.", "                 SUCP", "                 SURP"};
// The position is the code. "High Z" stands at both 0 and 6, so a text alone does not identify a
// code.
constexpr std::array<const char*, 8> kTstp1 = {
    "          High Z",    "             TPdig1", "SINPI aus SICORE_IN", "              COSPI",
    "              REFPI", "               VBGP", "          High Z",    "              VRbuf"};
constexpr std::array<const char*, 8> kTstp2 = {"High Z",    "   TPdig2", "    SINNi", "    COSNi",
                                               "    REFNi", " VBGP_EEP", "High Z",    "High Z"};
// Three items for a 3-bit field: with MinusOne they stand for codes 1 to 3, and codes 0 and 4 to 7
// have no item.
constexpr std::array<const char*, 3> kIRateDiv2 = {"16", " 8", " 4"};
// With OneHot the items stand for 0, 0x01, 0x02 and so on up to 0x40; 0x80 has no item.
constexpr std::array<const char*, 8> kEeptm = {
    "                     disabled",  "EEPTEST on XEE3256X16LC_V01",      "    VEE1 on XEE3256X16LC_V01",
    "    VEE2 on XEE3256X16LC_V01",   " CPTest1 on XEE3256X16LC_V01",     " CPTest2 on XEE3256X16LC_V01",
    "                   Block write", "              EEP forcibly active"};
// The field is four bits wide, so codes 4 to 15 have no item.
constexpr std::array<const char*, 4> kTmode = {"   disabled", "          INTADC", "OSZI / Res Ini Mix",
                                               "             EEP"};

constexpr std::span<const char* const> kNoItems{};

// In the two-word pages the low word lies 2 above the high word in nSpi and 1 above it in nEep:
// 0x74 and 0x76, 0x3A and 0x3B.
constexpr std::array<Map::SWord, 2> kAbg0Words = {{
    {26, "Parameter CFG Adjust0 Register (CFGABG0_H)", "-|-|-|-|-|-|ZAPOSC", 0x74, 0x3A},
    {25, "Parameter CFG Adjust0 Register (CFGABG0_L)", "-|-|-|-|-|-|-|MUXMON", 0x76, 0x3B, "MUXMON"},
}};
// The second value is the index into kAbg0Words: the three lists lie in the low word (1), ZAPOSC
// in the high word (0). ZAPOSC reaches 1023, hence a text limit of 4.
constexpr std::array<Map::SField, 4> kAbg0Fields = {{
    {"TSTP", 1, 0, 3, EC::List, EL::Plain, 0, kTstp},
    {"TSTP1", 1, 3, 3, EC::List, EL::Plain, 0, kTstp1},
    {"TSTP2", 1, 6, 3, EC::List, EL::Plain, 0, kTstp2},
    {"ZAPOSC", 0, 0, 10, EC::Dec, EL::Plain, 4, kNoItems},
}};

constexpr std::array<Map::SWord, 1> kAbg1Words = {{
    {27, "Parameter CFG Adjust1 Register (CFGABG1_L)",
     "LP=00= disable|LP=11= 10kHz|LP=10= 75kHz|LP=01= 250kHz", 0x70, 0x38},
}};
constexpr std::array<Map::SField, 4> kAbg1Fields = {{
    {"LP=00= disable", 0, 12, 4, EC::Dec, EL::Plain, 2, kNoItems},
    {"LP=11= 10kHz", 0, 8, 4, EC::Dec, EL::Plain, 2, kNoItems},
    {"LP=10= 75kHz", 0, 4, 4, EC::Dec, EL::Plain, 2, kNoItems},
    {"LP=01= 250kHz", 0, 0, 4, EC::Dec, EL::Plain, 2, kNoItems},
}};

constexpr std::array<Map::SWord, 2> kAbg2Words = {{
    {29, "Parameter CFG Adjust2 Register (CFGABG2_H)", "-|-|-|-|OFF_REF|OFF_COS|OFF_SIN", 0x6C, 0x36},
    {28, "Parameter CFG Adjust2 Register (CFGABG2_L)",
     "SICO\n_DIS|WIDE\n_REF|V0_\nCMP_N|V0_\nDIS|V0|-|VREF\n_MH|VREF_\nCMP_N|VREF\n_DIS|VREF", 0x6E, 0x37},
}};
// Captions find their field by bit position and not by name, so "SICO\n_DIS" there and "SICO_DIS"
// here need not match.
constexpr std::array<Map::SField, 12> kAbg2Fields = {{
    {"OFF_REF", 0, 8, 4, EC::Dec, EL::Plain, 2, kNoItems},
    {"OFF_COS", 0, 4, 4, EC::Dec, EL::Plain, 2, kNoItems},
    {"OFF_SIN", 0, 0, 4, EC::Dec, EL::Plain, 2, kNoItems},
    {"SICO_DIS", 1, 15, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"WIDE_REF", 1, 14, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"V0_CMP_N", 1, 13, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"V0_DIS", 1, 12, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"V0", 1, 8, 4, EC::Dec, EL::Plain, 2, kNoItems},
    {"VREF_MH", 1, 6, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"VREF_CMP_N", 1, 5, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"VREF_DIS", 1, 4, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"VREF", 1, 0, 4, EC::Dec, EL::Plain, 2, kNoItems},
}};

constexpr std::array<Map::SWord, 1> kAbg3Words = {{
    {30, "Parameter CFG Adjust3 Register", "-|-|-|-|-|-|-|-|-|-|-|-|sfullSC|IRateDiv2", 0x68, 0x34},
}};
constexpr std::array<Map::SField, 2> kAbg3Fields = {{
    {"sfullSC", 0, 3, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"IRateDiv2", 0, 0, 3, EC::List, EL::MinusOne, 0, kIRateDiv2},
}};

constexpr std::array<Map::SWord, 1> kHovikWords = {{
    {23, "Parameter CFG Hovik Register", "-|-|-|-|-|-|-|-|-|-|-|-|-|PD_AD|-|-", 0x3C, 0x1E},
}};
constexpr std::array<Map::SField, 1> kHovikFields = {{
    {"PD_AD", 0, 2, 1, EC::Check, EL::Plain, 0, kNoItems},
}};

// Has no EEPROM edit, hence nEep -1.
constexpr std::array<Map::SWord, 1> kEepduraWords = {{
    {34, "Parameter CFG EEPDURA Register", "-|-|-|-|-|-|-|-|EEPDURA", 0x54, -1},
}};
constexpr std::array<Map::SField, 1> kEepduraFields = {{
    {"EEPDURA", 0, 0, 8, EC::Dec, EL::Plain, 3, kNoItems},
}};

constexpr std::array<Map::SWord, 1> kEeptestWords = {{
    {33, "Parameter CFG EEPTEST Register", "-|-|-|-|-|-|-|-|EEPTM", 0x56, -1},
}};
constexpr std::array<Map::SField, 1> kEeptestFields = {{
    {"EEPTM", 0, 0, 8, EC::List, EL::OneHot, 0, kEeptm},
}};

constexpr std::array<Map::SWord, 1> kTmWords = {{
    {32, "Parameter CFG TM Register",
     "HOVIKCODE|CP\nOUT|PREM\nClk|ADC\n4T|INP\nSEL|CON\nVPER|LED_\nENA|-|-|TMODE", 0x4C, -1},
}};
// HOVIKCODE fills bits 12 to 15, so kTestModeCode (5) appears as 0x5000 in the word. Bits 4 and 5
// belong to no field, and Encode keeps them as they are.
constexpr std::array<Map::SField, 8> kTmFields = {{
    {"HOVIKCODE", 0, 12, 4, EC::Dec, EL::Plain, 2, kNoItems},
    {"CPOUT", 0, 11, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"PREMCLK", 0, 10, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"ADC4TST", 0, 9, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"INPSEL", 0, 8, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"CONV_PERMA", 0, 7, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"LED_ENA", 0, 6, 1, EC::Check, EL::Plain, 0, kNoItems},
    {"TMODE", 0, 0, 4, EC::List, EL::Plain, 0, kTmode},
}};

// Indexed by EPage, so the rows must keep the order of that enumeration. The tab text ids do not
// follow the same order.
constexpr std::array<Map::SPage, Map::PAGE_COUNT> kPages = {{
    {"CTestAdjustCFGAbg0", 518, kAbg0Words, kAbg0Fields},
    {"CTestAdjustCFGAbg1", 519, kAbg1Words, kAbg1Fields},
    {"CTestAdjustCFGAbg2", 520, kAbg2Words, kAbg2Fields},
    {"CTestAdjustCFGAbg3", 521, kAbg3Words, kAbg3Fields},
    {"CTestAdjustCFGHovik", 524, kHovikWords, kHovikFields},
    {"CTestAdjustCFGEEPDURA", 523, kEepduraWords, kEepduraFields},
    {"CTestAdjustCFGEEPTEST", 522, kEeptestWords, kEeptestFields},
    {"CTestAdjustCFGTM", 525, kTmWords, kTmFields},
}};

} // namespace

// at() throws std::out_of_range for PAGE_COUNT or a value beyond it.
const CRegWordPageMap::SPage& CRegWordPageMap::Page(EPage ePage) {
    return kPages.at(static_cast<std::size_t>(ePage));
}

// Splits the captions at '|', then walks down from bit 15 and gives each one its width. The
// returned texts are views into the caption literal, so no copy has to be kept.
std::vector<CRegWordPageMap::SCaptionRun> CRegWordPageMap::CaptionRuns(const SPage& page, int iWord) {
    std::vector<std::string_view> texts;
    std::string_view rest = page.words[static_cast<std::size_t>(iWord)].pszCaptions;
    for (std::size_t nBar = rest.find('|'); nBar != std::string_view::npos; nBar = rest.find('|')) {
        texts.push_back(rest.substr(0, nBar));
        rest.remove_prefix(nBar + 1);
    }
    // What follows the last bar, or the whole string if it has none, so there is at least one
    // text.
    texts.push_back(rest);
    std::vector<SCaptionRun> runs;
    int iBit = 15;
    for (std::size_t i = 0; i < texts.size() && iBit >= 0; ++i) {
        int iWidth = 1;
        // The last caption takes all remaining bits: MUXMON starts at bit 8 after seven dashes and
        // spans 9 bits, over three fields.
        if (i + 1 == texts.size()) {
            iWidth = iBit + 1;
        } else if (texts[i] != "-") {
            for (const SField& field : page.fields) {
                // Measures from the current bit down to the field's lowest: V0 begins at bit 11
                // with iLsb 8 and gets 4 bits. A name over no field keeps width 1.
                if (field.iWord == iWord && iBit >= field.iLsb && iBit < field.iLsb + field.iWidth) {
                    iWidth = iBit - field.iLsb + 1;
                }
            }
        }
        runs.push_back({texts[i], iBit, iWidth});
        iBit -= iWidth;
    }
    return runs;
}

// Example: TSTP1 (bits 3 to 5) in 0x0028 has mask 0x0038 and gives code 5.
int CRegWordPageMap::Decode(const SField& field, WORD wWord) {
    return (wWord & FieldMask(field)) >> field.iLsb;
}

WORD CRegWordPageMap::Encode(const SField& field, WORD wWord, int nCode) {
    const WORD wMask = FieldMask(field);
    // The mask cuts excess bits so they cannot spill into a neighbouring field: code 9 in a 3-bit
    // field is stored as 1. The unsigned cast keeps the shift well defined for a negative code.
    const unsigned uBits = (static_cast<unsigned>(nCode) << field.iLsb) & wMask;
    return static_cast<WORD>((wWord & ~wMask) | uBits);
}

std::optional<int> CRegWordPageMap::ListIndex(const SField& field, int nCode) {
    const int nItems = static_cast<int>(field.items.size());
    int nIndex = nCode;
    switch (field.eList) {
    case EListCodec::Plain:
        break;
    case EListCodec::MinusOne:
        nIndex = nCode - 1;
        break;
    case EListCodec::OneHot:
        // Zero has no bit set and would fail the single-bit test, so it is let through here to
        // become item 0.
        if (nCode != 0 && !std::has_single_bit(static_cast<unsigned>(nCode))) {
            return std::nullopt;
        }
        // 0x10 has four trailing zeros and becomes item 5.
        nIndex = nCode == 0 ? 0 : std::countr_zero(static_cast<unsigned>(nCode)) + 1;
        break;
    }
    // Catches codes without an item in all three codecs: 0 under MinusOne gives -1, and 0x80 under
    // OneHot gives 8, past the eight items of EEPTM.
    return nIndex >= 0 && nIndex < nItems ? nIndex : -1;
}

// Reverses ListIndex for an item that exists. The index is not checked: it must not be negative,
// since OneHot shifts by nIndex - 1, so "no selection" has to be sorted out before the call.
int CRegWordPageMap::ListCode(const SField& field, int nIndex) {
    switch (field.eList) {
    case EListCodec::MinusOne:
        return nIndex + 1;
    case EListCodec::OneHot:
        return nIndex == 0 ? 0 : 1 << (nIndex - 1);
    case EListCodec::Plain:
        break;
    }
    return nIndex;
}
