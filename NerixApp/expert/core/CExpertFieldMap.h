#pragma once

#include "CNerixModell.h"
#include "d2xx/WinTypes.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// The expert page's map of the configuration registers: which image words each register occupies,
// which bits each field owns and how a control's state maps to those bits and back. A field is
// always masked into its register, never clamped, so the bits around it are carried through.
class CExpertFieldMap {
public:
    // One order for the page's selection and for both lamp views.
    enum ERegister : int {
        CFG1,
        CFG2,
        CFG3,
        CFG4,
        CFGSSI,
        PRE_ST,
        PRE_MT,
        CFGIUW,
        CFGLDR,
        CFGLDR2,
        REGISTER_COUNT
    };

    struct SRegisterInfo {
        const char* pszName;  // as the group titles and radios read
        const char* pszRadio; // the radio's text
        int iLowWord;
        int iHighWord; // -1 for a 16-bit register
    };
    static constexpr std::array<SRegisterInfo, REGISTER_COUNT> kRegisters = {{
        {"CFG1", "CFG1", 0, 1},
        {"CFG2", "CFG2", 2, 3},
        {"CFG3", "CFG3", 8, 9},
        {"CFG4", "CFG4", 10, 11},
        {"CFGSSI", "SSI", 12, 13},
        {"PRE_ST", "PRE_ST", 14, 15},
        {"PRE_MT", "PRE_MT", 16, -1},
        {"CFGIUW", "IUW", 18, -1},
        {"CFGLDR", "LDR", 19, 20},
        {"CFGLDR2", "LDR2", 21, 22},
    }};

    enum class EControl { Combo, Check, Dec, SDec, Hex };
    enum class ECodec {
        Unsigned,   // the bits as a number
        Signed,     // two's complement of the field's width
        Error,      // enable bit at lsb, store bit 8 above: NONE, ACTIVE, STORE
        Rate,       // CFG1 bits 0-4: the rate (number), coded with the custom base and IRDiv2
        Abg3Div,    // IRDiv2 of variant 1: ABG 3 bits 0-2
        GainFactor, // CFGLDR2 bits 16-22: one-hot, its list position under the MSB
    };
    // When a field takes part in decoding and encoding.
    enum class ECondition {
        Always,
        NotVariant1, // only on IC variants 0 and 2
        Variant1,    // only on IC variant 1
        PhaseByHand, // variants 0 and 2, and only while CFG3 PHRENA is 0
    };
    enum class ESlot { Low, High };

    struct SFieldInfo {
        const char* pszName;  // the field's name, also its label unless pszLabel says otherwise
        const char* pszLabel; // nullptr: the name
        ERegister eRegister;
        int iLsb;   // in the 32-bit register
        int iWidth; // bits
        EControl eControl;
        ECodec eCodec;
        ECondition eCondition;
        bool bDisabledOnVariant1; // the control, not the coding
        std::int64_t nMin;
        std::int64_t nMax;
        int iTextLimit;
        unsigned nTooltip; // string id, 0 for none
        std::span<const char* const> items;
    };

    enum EErrorState : int { ERROR_NONE = 0, ERROR_ACTIVE = 1, ERROR_STORE = 2 };

    // Every field in the order the groups show them, upper half first.
    static std::span<const SFieldInfo> Fields();
    // The index of a field by register and name; -1 when there is none.
    static int FieldIndex(ERegister eRegister, const char* pszName);
    static const SFieldInfo& Field(ERegister eRegister, const char* pszName);
    static ESlot SlotOf(const SFieldInfo& field);

    // The register's value: (H << 16) | L, or the 16-bit word.
    static std::uint32_t RegisterValue(ConstRegisterImage image, ERegister eRegister);
    // Puts a register value into the image (PRE_MT with its sign extension in word 17).
    static void SetRegisterValue(RegisterImage image, ERegister eRegister, std::uint32_t uValue);

    // Whether the field is coded for this IC variant and image.
    static bool IsCoded(const SFieldInfo& field, ConstRegisterImage image, int iVariant);
    // Whether the field's control takes input. Variant 1 greys PHRENA, ABMX and CFG2's IRDiv2 and
    // offers PH and PHBER (which it does not code); elsewhere PH and PHBER follow PHRENA. The
    // phase-correction text follows PH.
    static bool IsEnabled(const SFieldInfo& field, ConstRegisterImage image, int iVariant);

    // The control's value for the field as the image holds it (Rate: the rate CFG1 codes with the
    // custom base, before IRDiv2; GainFactor: the list position, or none when the bits are no
    // factor of the MSB's list).
    static std::optional<std::int64_t> Decode(ConstRegisterImage image, const SFieldInfo& field,
                                              int iIRateBase);
    // The field's bits set from a control value, every other bit kept. Not for Rate.
    static void Encode(RegisterImage image, const SFieldInfo& field, std::int64_t nValue);

    // The controller gain: the byte (bits 16-23 of CFGLDR2) for an MSB and a factor position, and
    // back. The thirteen valid bytes are those the lists give.
    static constexpr std::array<BYTE, 6> kAmplification = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10};
    static constexpr std::array<BYTE, 7> kAttenuation = {0x81, 0x82, 0x84, 0x88, 0x90, 0xA0, 0xC0};
    static std::optional<BYTE> GainByte(int iMsb, int iFactor);
    static std::optional<int> FactorOf(BYTE byGain);
    static bool IsValidGain(BYTE byGain);

    // The PH angle in degrees: sign-magnitude, bit 5 the sign; PHBER chooses the step.
    static double PhaseAngle(int iPh, int iPhber);
    // The STBIT maximum for an MTBIT code: 30, 24, 20, 16.
    static int StbitMaximum(int iMtbit);
    static constexpr int kStbitMinimum = 8;

    // A user's hex input for a register half, fitted to what the half accepts: CFG4 H keeps its
    // bits 13-15 and holds ZZahl at 0x1FFF, CFGSSI L holds STBIT at 8 or more, CFGLDR2 H stays at
    // or below 0xFFC0.
    static WORD AcceptHexInput(ERegister eRegister, ESlot eSlot, WORD wOld, WORD wInput);
    // The image word of a register half; -1 when the register has none there.
    static int WordOf(ERegister eRegister, ESlot eSlot);

private:
    static WORD Cfg4HighField(WORD wOld, WORD wInput);
};
