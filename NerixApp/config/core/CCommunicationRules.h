#pragma once

#include "d2xx/WinTypes.h"

#include <QChar>
#include <QString>

// The rules of the page "Hardware - Communication" and of the adapter options page, without a
// window: the SPI clock per divisor and chip, the read delay in 250 ns steps, which output radios a
// board shows and which code "Set" sends, the level and supply pins of the second-generation
// adapter, and which message ends an output switch.
class CCommunicationRules {
public:
    static constexpr WORD kMinDivisor = 1;
    static constexpr WORD kMaxDivisor = 299;
    static constexpr unsigned kWaitUnitNs = 250;
    static constexpr unsigned kMaxWaitNs = 63750;
    // Below this many 250 ns units the page warns that measurements can go wrong.
    static constexpr BYTE kWaitWarningBelow = 6;
    // ICs of product type 0 with a serial number below this want a reset after an output switch.
    static constexpr WORD kResetBelowWord4 = 115;

    // The board's output codes on channel B; kNoOutput when no shown radio is checked.
    enum : BYTE {
        CHB_OUT_ABZ = 0x50,
        CHB_OUT_SSI = 0x51,
        CHB_OUT_SPI = 0x52,
        kNoOutput = 0xFF,
    };
    // The output settings (`m_iHWOutput`).
    enum : int { OUTPUT_ABZ = 0, OUTPUT_SSI = 1, OUTPUT_SPI = 2 };

    // Output pins of the second-generation adapter's channel A.
    enum : BYTE {
        PIN_SPI_5V = 0x02,
        PIN_SPI_3V3 = 0x04,
        PIN_USB_POWER = 0x20,
    };

    enum : unsigned {
        IDS_OUTPUT_OK = 246,
        IDS_OUTPUT_ERROR = 250,
        IDS_OUTPUT_OK_RESET = 337,
        IDS_TIP_5V = 409,
        IDS_TIP_3V3 = 410,
        IDS_TIP_VOUT = 411,
        IDS_OUTPUT_CALVO = 466,
        IDS_OUTPUT_NERIX = 467,
    };

    // The SPI clock base of an adapter chip in MHz: 12 for the chip type 4, 60 for the others.
    static unsigned BaseClockMHz(ULONG ulChipType);
    // "= 15.00 MHz", "= 967.74 kHz": the SPI clock of the divisor on that chip, with cDecimal as the
    // decimal separator.
    static QString ClockText(WORD wDivisor, ULONG ulChipType, QChar cDecimal);
    // A spin step from uValue, held within the divisor range.
    static WORD StepDivisor(unsigned uValue, int iDelta);
    // The read delay count (250 ns units, rounded) of a wait in ns; at most 255.
    static BYTE WaitCountOf(unsigned uNs);
    static bool ShowsWaitWarning(BYTE byCount) { return byCount < kWaitWarningBelow; }

    // What the "Config. Output" group shows on the board in use.
    struct SOutputLayout {
        bool bGroup = false;   // the group, SSI, SPI and "Set"
        bool bAbz = false;     // ABZ as well
        unsigned nCaption = 0; // the group's caption (string id), 0: the form's own
    };
    // The Calvo board offers ABZ, SSI and SPI; the Nerix board SSI and SPI.
    static SOutputLayout OutputLayout(bool bCalvoBoard, bool bNerixBoard);
    // The code "Set" sends for the output setting: a radio that is not shown counts as unchecked.
    static BYTE OutputCode(int iHWOutput, const SOutputLayout& layout);

    // The pins with exactly one level bit: 5 V or 3.3 V. Other bits kept.
    static BYTE LevelPins(BYTE byPins, bool b5V);
    // The pins with the supply bit on or off. Other bits kept.
    static BYTE SupplyPins(BYTE byPins, bool bVOut);

    enum class EOutputMessage { None, Ok, OkReset };
    // The message that ends an output switch: the request to reset for an IC whose production word
    // is below 115, else success; None when the switch failed (no channel B, for one: the board
    // never saw the code) or the word could not be read, since nothing is judged on an unknown word.
    static EOutputMessage OutputMessage(DWORD dwStatus, DWORD dwWord4Status, WORD wWord4);
};
