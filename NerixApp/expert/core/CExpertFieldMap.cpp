/*
 * Translates between the expert page's control values and the 16-bit words of the register image,
 * driven by one constant table that has a row for each field. Decoding joins a register's words
 * into a 32-bit value, cuts out the field's bits and interprets them by the row's codec; encoding
 * changes the bits in that joined value and splits it again. Conditions on the IC variant and on
 * PHRENA are answered separately by IsCoded and IsEnabled, so a caller asks them before it
 * encodes. Nothing is kept between calls: the caller's image is the only state, and the table
 * never changes.
 */
#include "CExpertFieldMap.h"

#include "CNerixDoc.h"
#include "CSensorParams.h"
#include "NerixRegisterMap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

using R = CExpertFieldMap;
using C = CExpertFieldMap::EControl;
using K = CExpertFieldMap::ECodec;
using W = CExpertFieldMap::ECondition;

// The position in this list is the control value, so the order has to match ERROR_NONE,
// ERROR_ACTIVE and ERROR_STORE (0, 1, 2). The lists below follow the same principle with the raw
// bits: entry 2 of a list is what a field holding binary 10 shows.
constexpr const char* kErrorItems[] = {"NONE", "ACTIVE", "STORE"};
// Six entries for a three-bit field: MODE codes 6 and 7 still decode as numbers but have no text
// here. KV360 is alike, with three entries for two bits.
constexpr const char* kModeItems[] = {"ABZ", "ADJUST1", "ADJUST2", "ADJUSTZ", "MC/DSP", "Calibration"};
constexpr const char* kTppItems[] = {"         1", "         2", "         4", "         8",
                                     "        16", "        32", "        64", "       128"};
constexpr const char* kDhItems[] = {"DISABLE", "1", "2", "3", "4", "5", "6", "7"};
constexpr const char* kGainItems[] = {"    1 Vss", "500 mVss", "250 mVss", "  75 mVss"};
constexpr const char* kSpeedItems[] = {"very slow", "slow", "fast", "very fast"};
constexpr const char* kEdgeItems[] = {"FALL", "RISE"};
constexpr const char* kLpItems[] = {"disabled", "    250 kHz", "       75 kHz", "       10 kHz"};
constexpr const char* kKv360Items[] = {"1", "2", "4"};
constexpr const char* kZ4Items[] = {"1 PULSE", "4 PULSE"};
constexpr const char* kZmodeItems[] = {"Increment", "Trigger", "Adjust Z", "Interval"};
constexpr const char* kZdel2Items[] = {"DISABLE", "1", "2", "3"};
constexpr const char* kAbmxItems[] = {"A/B", "B/A"};
constexpr const char* kMxshrItems[] = {"16 Bit", "18 Bit"};
constexpr const char* kVtItems[] = {"      32", "    512", "  8192", "32768"};
constexpr const char* kAmp2Items[] = {"1x AMP", "2x AMP"};
constexpr const char* kHalbItems[] = {"1x INSTA", "0,5x INSTA"};
constexpr const char* kVrItems[] = {"SINN, COSN", "internal REF"};
constexpr const char* kMtbitItems[] = {"  0 Bit", "  8 Bit", "12 Bit", "16 Bit"};
constexpr const char* kRregItems[] = {"value[00]", "value[01]", "value[10]", "value[11]"};
constexpr const char* kMsbItems[] = {"Amplification", "Attenuation"};

// PRE_ST fills all 32 bits, so its maximum does not fit a signed 32-bit int; this is why the field
// limits are 64 bits wide.
constexpr std::int64_t kU32Max = 4294967295LL;

// A row of the field table with every value named, so a value in the wrong place reads wrong. What a
// row leaves out stays at its plain state: no own label, the bits as a number, coded always, enabled
// on every variant, no minimum above 0, no text limit, no tooltip, no items.
class FieldRow {
    // Ahead of its callers: clang 14 cannot evaluate it for the table when it is defined below them.
    template <typename T, typename V>
    constexpr FieldRow With(T R::SFieldInfo::*pMember, V value) const {
        // Works on a copy, so each link of a chain yields a new row and the whole table can be
        // built as a constant expression.
        FieldRow row = *this;
        row.m_field.*pMember = value;
        return row;
    }

public:
    // Width has no useful default: a row that leaves it out has a mask of 0, so an Unsigned field
    // would read as 0 and encoding it would change nothing. The initializers have to stay in the
    // order in which SFieldInfo declares its members.
    constexpr FieldRow(C eControl, const char* pszName, R::ERegister eRegister)
        : m_field{.pszName = pszName,
                  .pszLabel = nullptr,
                  .eRegister = eRegister,
                  .iLsb = 0,
                  .iWidth = 0,
                  .eControl = eControl,
                  .eCodec = K::Unsigned,
                  .eCondition = W::Always,
                  .bDisabledOnVariant1 = false,
                  .nMin = 0,
                  .nMax = 0,
                  .iTextLimit = 0,
                  .nTooltip = 0,
                  .items = {}} {}
    constexpr FieldRow Label(const char* pszLabel) const { return With(&R::SFieldInfo::pszLabel, pszLabel); }
    constexpr FieldRow Lsb(int iLsb) const { return With(&R::SFieldInfo::iLsb, iLsb); }
    constexpr FieldRow Width(int iWidth) const { return With(&R::SFieldInfo::iWidth, iWidth); }
    constexpr FieldRow Codec(K eCodec) const { return With(&R::SFieldInfo::eCodec, eCodec); }
    constexpr FieldRow When(W eCondition) const { return With(&R::SFieldInfo::eCondition, eCondition); }
    constexpr FieldRow DisabledOnVariant1() const { return With(&R::SFieldInfo::bDisabledOnVariant1, true); }
    constexpr FieldRow Min(std::int64_t nMin) const { return With(&R::SFieldInfo::nMin, nMin); }
    constexpr FieldRow Max(std::int64_t nMax) const { return With(&R::SFieldInfo::nMax, nMax); }
    constexpr FieldRow TextLimit(int iLimit) const { return With(&R::SFieldInfo::iTextLimit, iLimit); }
    constexpr FieldRow Tooltip(unsigned nId) const { return With(&R::SFieldInfo::nTooltip, nId); }
    // Stores only a view. The list has to outlive the table, which the constant arrays above do; a
    // temporary array would leave the row dangling.
    constexpr FieldRow Items(std::span<const char* const> items) const {
        return With(&R::SFieldInfo::items, items);
    }
    // Implicit on purpose of the table: each chain ends as a FieldRow, and this turns it into the
    // SFieldInfo element that kFields holds.
    constexpr operator R::SFieldInfo() const { return m_field; }

private:
    R::SFieldInfo m_field;
};

// These five starters fix the control type and demand a name and a register, so a row cannot be
// begun without them. Everything else is added by the chain.
constexpr FieldRow Check(const char* pszName, R::ERegister eRegister) {
    return {C::Check, pszName, eRegister};
}
constexpr FieldRow Combo(const char* pszName, R::ERegister eRegister) {
    return {C::Combo, pszName, eRegister};
}
constexpr FieldRow Dec(const char* pszName, R::ERegister eRegister) {
    return {C::Dec, pszName, eRegister};
}
constexpr FieldRow SDec(const char* pszName, R::ERegister eRegister) {
    return {C::SDec, pszName, eRegister};
}
constexpr FieldRow Hex(const char* pszName, R::ERegister eRegister) {
    return {C::Hex, pszName, eRegister};
}

// Upper half first, each half in the order its group shows the fields.
constexpr R::SFieldInfo kFields[] = {
    // CFG1 H
    Check("TRI", R::CFG1).Lsb(31).Width(1).Max(1).Tooltip(346),
    Combo("EKOVL", R::CFG1).Lsb(22).Width(1).Codec(K::Error).Max(2).Tooltip(449).Items(kErrorItems),
    Combo("EOFF", R::CFG1).Lsb(21).Width(1).Codec(K::Error).Max(2).Tooltip(347).Items(kErrorItems),
    Combo("EGAIN", R::CFG1).Lsb(20).Width(1).Codec(K::Error).Max(2).Tooltip(348).Items(kErrorItems),
    Combo("EABZ", R::CFG1).Lsb(19).Width(1).Codec(K::Error).Max(2).Tooltip(350).Items(kErrorItems),
    Combo("EFAST", R::CFG1).Lsb(18).Width(1).Codec(K::Error).Max(2).Tooltip(349).Items(kErrorItems),
    Combo("EADC", R::CFG1).Lsb(17).Width(1).Codec(K::Error).Max(2).Tooltip(351).Items(kErrorItems),
    Combo("EVLOW", R::CFG1).Lsb(16).Width(1).Codec(K::Error).Max(2).Tooltip(352).Items(kErrorItems),
    Check("HLD", R::CFG1).Lsb(23).Width(1).Max(1).Tooltip(354),
    // CFG1 L
    Combo("GAIN", R::CFG1).Lsb(14).Width(2).Max(3).Tooltip(339).Items(kGainItems),
    Combo("DH", R::CFG1).Lsb(11).Width(3).Max(7).Tooltip(341).Items(kDhItems),
    Combo("TPP", R::CFG1).Lsb(8).Width(3).Max(7).Tooltip(345).Items(kTppItems),
    Combo("MODE", R::CFG1).Lsb(5).Width(3).Max(5).Tooltip(342).Items(kModeItems),
    Combo("IRATE", R::CFG1).Lsb(0).Width(5).Codec(K::Rate).Max(4096).Tooltip(344),
    Hex("IRDiv2", R::CFG1).Lsb(0).Width(3).Codec(K::Abg3Div).When(W::Variant1).Max(7).TextLimit(1),
    // CFG2 H
    Check("ENA_AJ", R::CFG2).Lsb(31).Width(1).Max(1).Tooltip(385),
    Combo("LP", R::CFG2).Lsb(29).Width(2).Max(3).Tooltip(384).Items(kLpItems),
    Check("DISMON", R::CFG2).Lsb(28).Width(1).Max(1).Tooltip(416),
    Check("DISV0", R::CFG2).Lsb(27).Width(1).Max(1).Tooltip(417),
    Check("DISKSC", R::CFG2).Lsb(26).Width(1).Max(1).Tooltip(418),
    Check("DISK360", R::CFG2).Lsb(25).Width(1).Max(1).Tooltip(419),
    Check("TEAN", R::CFG2).Lsb(24).Width(1).Max(1).Tooltip(353),
    Combo("TRGSLP", R::CFG2).Lsb(23).Width(1).Max(1).Tooltip(340).Items(kEdgeItems),
    Check("PHBER", R::CFG2).Lsb(22).Width(1).When(W::PhaseByHand).Max(1).Tooltip(383),
    SDec("PH", R::CFG2).Lsb(16).Width(6).When(W::PhaseByHand).Max(63).TextLimit(2).Tooltip(355),
    // CFG2 L
    Check("ASYNC", R::CFG2).Lsb(15).Width(1).Max(1).Tooltip(359),
    Dec("SYNC", R::CFG2).Lsb(8).Width(7).Max(127).TextLimit(3).Tooltip(360),
    Hex("IRDiv2", R::CFG2).Lsb(5).Width(3).When(W::NotVariant1).DisabledOnVariant1().Max(7).TextLimit(1),
    Combo("OFFSCTL", R::CFG2).Lsb(3).Width(2).Max(3).Tooltip(356).Items(kSpeedItems),
    Combo("GAINCTL", R::CFG2).Lsb(1).Width(2).Max(3).Tooltip(357).Items(kSpeedItems),
    Check("DISCTL", R::CFG2).Lsb(0).Width(1).Max(1).Tooltip(358),
    // CFG3 H
    Combo("SE_VR_int", R::CFG3).Lsb(30).Width(1).Max(1).Tooltip(426).Items(kVrItems),
    Combo("SE_halb", R::CFG3).Lsb(29).Width(1).Max(1).Tooltip(425).Items(kHalbItems),
    Combo("SE_amp2", R::CFG3).Lsb(28).Width(1).Max(1).Tooltip(424).Items(kAmp2Items),
    Combo("VT", R::CFG3).Lsb(24).Width(2).Max(3).Tooltip(361).Items(kVtItems),
    Dec("TIMER", R::CFG3).Lsb(16).Width(8).Max(255).TextLimit(3).Tooltip(362),
    // CFG3 L
    Combo("MXSHR", R::CFG3).Lsb(15).Width(1).Max(1).Tooltip(421).Items(kMxshrItems),
    Check("PHRENA", R::CFG3).Lsb(14).Width(1).DisabledOnVariant1().Max(1).Tooltip(468),
    Combo("ABMX", R::CFG3).Lsb(13).Width(1).DisabledOnVariant1().Max(1).Tooltip(469).Items(kAbmxItems),
    Check("PHIOUTZ", R::CFG3).Lsb(12).Width(1).Max(1).Tooltip(387),
    Combo("ZDEL2", R::CFG3).Lsb(10).Width(2).Max(3).Tooltip(420).Items(kZdel2Items),
    Check("ZDEL", R::CFG3).Lsb(9).Width(1).Max(1).Tooltip(390),
    Check("DISZ", R::CFG3).Lsb(8).Width(1).Max(1).Tooltip(389),
    Combo("ZMODE", R::CFG3).Lsb(6).Width(2).Max(3).Tooltip(388).Items(kZmodeItems),
    Combo("Z4", R::CFG3).Lsb(5).Width(1).Max(1).Tooltip(343).Items(kZ4Items),
    Check("SpkTol", R::CFG3).Lsb(2).Width(1).Max(1),
    Combo("KV360", R::CFG3).Lsb(0).Width(2).Max(2).Items(kKv360Items),
    // CFG4
    Dec("ZZahl", R::CFG4).Lsb(16).Width(13).Max(8191).TextLimit(4).Tooltip(427),
    Dec("ZPOS2", R::CFG4).Lsb(0).Width(16).Max(65535).TextLimit(5).Tooltip(413),
    // CFGSSI H
    Check("SSI20", R::CFGSSI).Lsb(29).Width(1).Max(1).Tooltip(402),
    Check("RING", R::CFGSSI).Lsb(28).Width(1).Max(1).Tooltip(401),
    Dec("SSITO", R::CFGSSI).Lsb(16).Width(12).Max(4095).TextLimit(4).Tooltip(400),
    // CFGSSI L
    Combo("MTBIT", R::CFGSSI).Lsb(14).Width(2).Max(3).Tooltip(399).Items(kMtbitItems),
    Check("GRAY", R::CFGSSI).Lsb(13).Width(1).Max(1).Tooltip(398),
    Dec("STBIT", R::CFGSSI).Lsb(8).Width(5).Min(8).Max(30).TextLimit(2).Tooltip(397),
    // PRE_ST (both halves in the upper slot)
    Dec("PRE_ST", R::PRE_ST).Lsb(0).Width(32).Max(kU32Max).TextLimit(10).Tooltip(404),
    // PRE_MT
    SDec("PRE_MT", R::PRE_MT)
        .Lsb(0)
        .Width(16)
        .Codec(K::Signed)
        .Min(-32768)
        .Max(65535)
        .TextLimit(6)
        .Tooltip(415),
    // CFGIUW
    Check("LD_DEL", R::CFGIUW).Lsb(11).Width(1).Max(1).Tooltip(433),
    Check("ENA_REGA", R::CFGIUW).Lsb(10).Width(1).Max(1).Tooltip(432),
    Combo("R_REG", R::CFGIUW).Lsb(8).Width(2).Max(3).Tooltip(431).Items(kRregItems),
    Check("CMP_OPR", R::CFGIUW).Lsb(7).Width(1).Max(1).Tooltip(430),
    Check("ENA_OPLD", R::CFGIUW).Lsb(6).Width(1).Max(1).Tooltip(429),
    Check("ENA_REGD", R::CFGIUW).Lsb(5).Width(1).Max(1).Tooltip(428),
    // CFGLDR H
    Check("ENA", R::CFGLDR).Lsb(31).Width(1).Max(1).Tooltip(441),
    Check("INV", R::CFGLDR).Lsb(30).Width(1).Max(1).Tooltip(440),
    Check("CONT", R::CFGLDR).Lsb(29).Width(1).Max(1).Tooltip(439),
    Check("DC", R::CFGLDR).Lsb(28).Width(1).Max(1).Tooltip(438),
    Check("MUX", R::CFGLDR).Lsb(27).Width(1).Max(1).Tooltip(437),
    Dec("D", R::CFGLDR).Label("D-share").Lsb(20).Width(7).Max(127).TextLimit(3).Tooltip(436),
    // CFGLDR L (OFFS straddles the halves; the lower group shows it)
    SDec("OFFS", R::CFGLDR).Lsb(12).Width(8).Codec(K::Signed).Min(-128).Max(127).TextLimit(4).Tooltip(435),
    Dec("W", R::CFGLDR).Lsb(0).Width(12).Max(4095).TextLimit(4).Tooltip(434),
    // CFGLDR2 H
    SDec("MAX", R::CFGLDR2).Lsb(24).Width(8).Max(255).TextLimit(3).Tooltip(446),
    Combo("MSB", R::CFGLDR2).Lsb(23).Width(1).Max(1).Tooltip(445).Items(kMsbItems),
    Combo("Factor", R::CFGLDR2).Lsb(16).Width(7).Codec(K::GainFactor).Max(6).Tooltip(444),
    // CFGLDR2 L
    SDec("I", R::CFGLDR2).Label("I-share").Lsb(8).Width(8).Max(255).TextLimit(3).Tooltip(443),
    SDec("P", R::CFGLDR2).Label("P-share").Lsb(0).Width(8).Max(255).TextLimit(3).Tooltip(442),
};

// Degrees for one count of PH, chosen by PHBER: the narrow step reaches 31 * 0.156 = 4.836, the
// wide one 31 * 0.313 = 9.703.
constexpr double kPhaseStepNarrow = 0.156;
constexpr double kPhaseStepWide = 0.313;
constexpr int kPhaseSignBit = 32;
// EVLOW, for example, is enabled by bit 16 and stored by bit 24, EKOVL by bits 22 and 30. Bits 23
// and 31 lie outside these pairs and belong to HLD and TRI.
constexpr std::uint32_t kErrorStoreOffset = 8;
// Bits 13-15 of the upper word are bits 29-31 of CFG4, just above the 13 bits of ZZahl (16-28). No
// row of the table covers them, so they have to be carried through.
constexpr WORD kCfg4HighKept = 0xE000;
// STBIT begins at bit 8 of this word, so its minimum of 8 is 8 << 8 = 0x0800 with every other bit
// 0.
constexpr WORD kSsiLowMinimum = 0x0800;
// MAX at 255 in the upper byte and 0xC0, the last attenuation byte, in the lower one.
constexpr WORD kLdr2HighMaximum = 0xFFC0;
constexpr WORD kAbg3DivMask = 0x0007;
// Bit 7 of the gain byte, which is bit 23 of CFGLDR2 and so the MSB field itself.
constexpr std::uint32_t kGainMsb = 0x80;

// The index must not be negative: -1, the mark for a missing high word, would become a huge index.
// Callers test for it first.
std::size_t Word(int iWord) {
    return static_cast<std::size_t>(iWord);
}

// Shifting a 32-bit value by 32 is undefined in C++, so the full width that PRE_ST needs is
// answered separately. Width 5 gives (1 << 5) - 1 = 0x1F.
std::uint32_t MaskOf(int iWidth) {
    return iWidth >= 32 ? 0xFFFFFFFFu : ((1u << iWidth) - 1u);
}

} // namespace

// The table lives as long as the program, so the span and references to its rows may be kept.
// Positions in the span are the indices FieldIndex returns.
std::span<const CExpertFieldMap::SFieldInfo> CExpertFieldMap::Fields() {
    return kFields;
}

// The name alone is not enough: IRDiv2 has one row under CFG1 and another under CFG2. The
// comparison is case-sensitive, and pszName must not be null.
int CExpertFieldMap::FieldIndex(ERegister eRegister, const char* pszName) {
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        if (kFields[i].eRegister == eRegister && std::strcmp(kFields[i].pszName, pszName) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// For names the code itself writes down. An unknown one throws with the name as the message, where
// FieldIndex would let the caller handle -1.
const CExpertFieldMap::SFieldInfo& CExpertFieldMap::Field(ERegister eRegister, const char* pszName) {
    const int iIndex = FieldIndex(eRegister, pszName);
    if (iIndex < 0) {
        throw std::out_of_range(pszName);
    }
    return kFields[static_cast<std::size_t>(iIndex)];
}

// Tells which group shows the field, which is not always where all its bits lie. PRE_ST is filed
// under High although it spans both words, so the slot must not be used to pick the single word to
// read or write.
CExpertFieldMap::ESlot CExpertFieldMap::SlotOf(const SFieldInfo& field) {
    switch (field.eRegister) {
    case PRE_ST:
        return ESlot::High;
    case PRE_MT:
    case CFGIUW:
        return ESlot::Low;
    case CFGLDR:
        // The limit is 20 because OFFS occupies bits 12-19, across the word boundary, and belongs
        // to the lower group; D, the lowest field of the upper group, starts at 20.
        return field.iLsb >= 20 ? ESlot::High : ESlot::Low;
    default:
        return field.iLsb >= 16 ? ESlot::High : ESlot::Low;
    }
}

// A 16-bit register comes back with its upper half 0, even when PRE_MT is negative. The sign is
// recovered by the Signed codec from the field's width, not from the extension word.
std::uint32_t CExpertFieldMap::RegisterValue(ConstRegisterImage image, ERegister eRegister) {
    const SRegisterInfo& reg = kRegisters.at(static_cast<std::size_t>(eRegister));
    const std::uint32_t uLow = image[Word(reg.iLowWord)];
    if (reg.iHighWord < 0) {
        return uLow;
    }
    // Widened before the shift, since a WORD would be promoted to a signed int and a set top bit
    // would be shifted into its sign.
    return (std::uint32_t{image[Word(reg.iHighWord)]} << 16) | uLow;
}

// Overwrites every word of the register, so a caller that changes one field starts from
// RegisterValue. For a 16-bit register the upper half of uValue is dropped.
void CExpertFieldMap::SetRegisterValue(RegisterImage image, ERegister eRegister, std::uint32_t uValue) {
    const SRegisterInfo& reg = kRegisters.at(static_cast<std::size_t>(eRegister));
    image[Word(reg.iLowWord)] = static_cast<WORD>(uValue & 0xFFFF);
    if (reg.iHighWord >= 0) {
        image[Word(reg.iHighWord)] = static_cast<WORD>(uValue >> 16);
    } else if (eRegister == PRE_MT) {
        // The word behind PRE_MT repeats its sign and has to change with it: 0xFFFE (-2) puts
        // 0xFFFF there, 0x0002 puts 0. CFGIUW is also 16 bits wide but has no such companion.
        image[Word(CNerixDoc::RI_PRE_MT + 1)] = (uValue & 0x8000) != 0 ? WORD{0xFFFF} : WORD{0};
    }
}

bool CExpertFieldMap::IsCoded(const SFieldInfo& field, ConstRegisterImage image, int iVariant) {
    switch (field.eCondition) {
    case ECondition::Always:
        return true;
    case ECondition::NotVariant1:
        return iVariant != IC_VARIANT_NERIX;
    case ECondition::Variant1:
        return iVariant == IC_VARIANT_NERIX;
    case ECondition::PhaseByHand: {
        // The answer depends on the image as well as the variant, so it can change after an edit
        // of PHRENA and should not be cached. The rate base of 0 is harmless here because only the
        // Rate codec uses it.
        const std::optional<std::int64_t> phrena = Decode(image, Field(CFG3, "PHRENA"), 0);
        return iVariant != IC_VARIANT_NERIX && phrena.value_or(0) == 0;
    }
    }
    return false;
}

// Being enabled and being coded are different questions. On variant 1 the row's flag alone
// decides; on the others only the phase condition can grey a control.
bool CExpertFieldMap::IsEnabled(const SFieldInfo& field, ConstRegisterImage image, int iVariant) {
    if (iVariant == IC_VARIANT_NERIX) {
        return !field.bDisabledOnVariant1;
    }
    return field.eCondition != ECondition::PhaseByHand || IsCoded(field, image, iVariant);
}

// Does not check IsCoded: a field the variant leaves out still yields whatever its bits hold. An
// empty result means that the bits match no factor, and must be kept apart from position 0.
std::optional<std::int64_t> CExpertFieldMap::Decode(ConstRegisterImage image, const SFieldInfo& field,
                                                    int iIRateBase) {
    const std::uint32_t uReg = RegisterValue(image, field.eRegister);
    const std::uint32_t uBits = (uReg >> field.iLsb) & MaskOf(field.iWidth);
    switch (field.eCodec) {
    case ECodec::Unsigned:
        return uBits;
    case ECodec::Signed: {
        // The top bit of the field is its sign: OFFS bits 0xF0 are 240, and 240 - 256 = -16. The
        // subtraction is done in 64 bits.
        const std::uint32_t uSign = 1u << (field.iWidth - 1);
        return (uBits & uSign) != 0 ? static_cast<std::int64_t>(uBits) - (std::int64_t{1} << field.iWidth)
                                    : static_cast<std::int64_t>(uBits);
    }
    case ECodec::Error: {
        if (uBits == 0) {
            return ERROR_NONE;
        }
        // Reached only with the enable bit set, so a store bit standing alone reads as ERROR_NONE.
        return ((uReg >> (field.iLsb + kErrorStoreOffset)) & 1u) != 0 ? ERROR_STORE : ERROR_ACTIVE;
    }
    case ECodec::Rate:
        // The whole low word of the register is handed over, not just the five bits cut out above.
        return CSensorParams::RateOfCode(static_cast<WORD>(uReg & 0xFFFF), iIRateBase);
    case ECodec::Abg3Div:
        // The row names CFG1 because the control stands in that group; the value comes from
        // another word of the image.
        return image[Word(CNerixDoc::RI_ABG3)] & kAbg3DivMask;
    case ECodec::GainFactor: {
        // Takes the full byte, one bit more than the field's width, because the MSB decides which
        // list the position counts in.
        const auto byGain = static_cast<BYTE>((uReg >> 16) & 0xFF);
        if (const std::optional<int> factor = FactorOf(byGain)) {
            return *factor;
        }
        return std::nullopt;
    }
    }
    return std::nullopt;
}

// Neither the variant nor nMin and nMax are checked here. A value too large for the field loses
// its upper bits: 256 for the eight bits of TIMER stores 0.
void CExpertFieldMap::Encode(RegisterImage image, const SFieldInfo& field, std::int64_t nValue) {
    std::uint32_t uReg = RegisterValue(image, field.eRegister);
    const std::uint32_t uMask = MaskOf(field.iWidth) << field.iLsb;
    const auto uValue = static_cast<std::uint32_t>(nValue) & MaskOf(field.iWidth);
    switch (field.eCodec) {
    case ECodec::Unsigned:
    case ECodec::Signed:
        // Done on the joined 32 bits so that a field may cross the word boundary: -16 for OFFS is
        // 0xF0 at bit 12, which clears bits 12-15 of the low word and sets bits 0-3 of the high
        // one.
        uReg = (uReg & ~uMask) | (uValue << field.iLsb);
        break;
    case ECodec::Error: {
        const std::uint32_t uEnable = 1u << field.iLsb;
        const std::uint32_t uStore = uEnable << kErrorStoreOffset;
        // Both bits are cleared first, so going from STORE to ACTIVE leaves no store bit behind,
        // and any value other than those two ends as NONE.
        uReg &= ~(uEnable | uStore);
        if (nValue == ERROR_ACTIVE) {
            uReg |= uEnable;
        } else if (nValue == ERROR_STORE) {
            uReg |= uEnable | uStore;
        }
        break;
    }
    case ECodec::Abg3Div: {
        WORD& wAbg3 = image[Word(CNerixDoc::RI_ABG3)];
        wAbg3 = static_cast<WORD>((wAbg3 & ~kAbg3DivMask) | (uValue & kAbg3DivMask));
        // Returns at once since the register loaded above was not changed; the new bits are
        // already in the image.
        return;
    }
    case ECodec::GainFactor: {
        // The factor is looked up under the MSB the image already holds, so a new MSB has to be
        // stored before its factor. With MSB 1, position 2 writes 0x84; with MSB 0 it writes 0x02.
        // Position 6 exists only for attenuation, and without a matching byte the old gain stays.
        const int iMsb = static_cast<int>((uReg >> 23) & 1u);
        if (const std::optional<BYTE> byGain = GainByte(iMsb, static_cast<int>(nValue))) {
            uReg = (uReg & ~0x00FF0000u) | (std::uint32_t{*byGain} << 16);
        }
        break;
    }
    case ECodec::Rate:
        return;
    }
    // Also renews the sign word of PRE_MT. An entry of 40000 is stored as 0x9C40 with 0xFFFF
    // behind it, and decodes as -25536 afterwards.
    SetRegisterValue(image, field.eRegister, uReg);
}

// Refuses a position outside the chosen list instead of clamping it. Any iMsb other than 0 selects
// attenuation.
std::optional<BYTE> CExpertFieldMap::GainByte(int iMsb, int iFactor) {
    if (iFactor < 0) {
        return std::nullopt;
    }
    const auto uIndex = static_cast<std::size_t>(iFactor);
    if (iMsb == 0) {
        return uIndex < kAmplification.size() ? std::optional<BYTE>(kAmplification[uIndex]) : std::nullopt;
    }
    return uIndex < kAttenuation.size() ? std::optional<BYTE>(kAttenuation[uIndex]) : std::nullopt;
}

// Only the list that bit 7 points to is searched. Changing that bit alone may leave no valid
// factor: 0x00 is amplification position 0, but 0x80 is in neither list.
std::optional<int> CExpertFieldMap::FactorOf(BYTE byGain) {
    const bool bAttenuation = (byGain & kGainMsb) != 0;
    const auto* pBegin = bAttenuation ? kAttenuation.data() : kAmplification.data();
    const auto* pEnd = pBegin + (bAttenuation ? kAttenuation.size() : kAmplification.size());
    const auto* it = std::find(pBegin, pEnd, byGain);
    if (it == pEnd) {
        return std::nullopt;
    }
    return static_cast<int>(it - pBegin);
}

bool CExpertFieldMap::IsValidGain(BYTE byGain) {
    return FactorOf(byGain).has_value();
}

// Not two's complement: PH 1 is one step up and PH 33 is (33 - 32) steps down, so -0.156 with the
// narrow step and -0.313 with the wide one.
double CExpertFieldMap::PhaseAngle(int iPh, int iPhber) {
    const double dStep = iPhber != 0 ? kPhaseStepWide : kPhaseStepNarrow;
    if (iPh >= kPhaseSignBit) {
        return (iPh - kPhaseSignBit) * -dStep;
    }
    return iPh * dStep;
}

int CExpertFieldMap::StbitMaximum(int iMtbit) {
    static constexpr std::array<int, 4> kMaximum = {30, 24, 20, 16};
    // The mask keeps the index within the four entries, so at() cannot throw even for a value
    // wider than the field.
    return kMaximum.at(static_cast<std::size_t>(iMtbit & 3));
}

// The edit shows the whole word, the kept bits 13-15 included. Input that leaves them as they are
// edits ZZahl; input that changes them is a number for ZZahl alone, held at the field's bound.
WORD CExpertFieldMap::Cfg4HighField(WORD wOld, WORD wInput) {
    constexpr auto kField = static_cast<WORD>(~kCfg4HighKept);
    if ((wInput & kCfg4HighKept) == (wOld & kCfg4HighKept)) {
        return static_cast<WORD>(wInput & kField);
    }
    return std::min(wInput, kField);
}

// Returns the complete word to store, not a field. For CFG4 H the old kept bits are put back
// around the new ZZahl, so 0x0123 typed over 0x2005 gives 0x2123; halves without a rule take the
// input unchanged.
WORD CExpertFieldMap::AcceptHexInput(ERegister eRegister, ESlot eSlot, WORD wOld, WORD wInput) {
    if (eRegister == CFG4 && eSlot == ESlot::High) {
        return static_cast<WORD>((wOld & kCfg4HighKept) | Cfg4HighField(wOld, wInput));
    }
    if (eRegister == CFGSSI && eSlot == ESlot::Low) {
        // The comparison is on the whole word: 0x0123 is replaced by 0x0800 and its lower bits go
        // with it.
        return std::max(wInput, kSsiLowMinimum);
    }
    if (eRegister == CFGLDR2 && eSlot == ESlot::High) {
        return std::min(wInput, kLdr2HighMaximum);
    }
    return wInput;
}

// A caller has to test for -1 before indexing: the High slot of PRE_MT and CFGIUW has no word. An
// eRegister outside the table throws.
int CExpertFieldMap::WordOf(ERegister eRegister, ESlot eSlot) {
    const SRegisterInfo& reg = kRegisters.at(static_cast<std::size_t>(eRegister));
    return eSlot == ESlot::Low ? reg.iLowWord : reg.iHighWord;
}
