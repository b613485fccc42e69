/*
 * Pure calculations behind the communication page: clock text, divisor and delay ranges, output
 * codes, pin masks and the closing message. They keep no state and touch no hardware. OutputLayout
 * comes before OutputCode, which takes its result so that only an output the board shows can be
 * sent.
 */
#include "CCommunicationRules.h"

#include "d2xx/d2xx.h"

#include <algorithm>

namespace {

constexpr unsigned kBaseMHz = 60;
constexpr unsigned kBaseMHzType4 = 12;
constexpr float kKilo = 1000.0F;
constexpr float kMega = 1000000.0F;
constexpr float kMHzLimit = 1.0F;
constexpr float kKHzLimit = 0.001F;

} // namespace

unsigned CCommunicationRules::BaseClockMHz(ULONG ulChipType) {
    return ulChipType == FT_DEVICE_2232C ? kBaseMHzType4 : kBaseMHz;
}

QString CCommunicationRules::ClockText(WORD wDivisor, ULONG ulChipType, QChar cDecimal) {
    // Single precision, as the clock has always been shown: 30 / (d + 1) on a 60 MHz chip.
    const float fMHz =
        static_cast<float>(BaseClockMHz(ulChipType)) / 2.0F / static_cast<float>(unsigned{wDivisor} + 1);
    // The unit follows the size: divisor 299 on a 60 MHz chip gives 30 / 300 = 0.1 MHz, shown as
    // "= 100.00 kHz". The Hz branch needs divisors far above kMaxDivisor, such as 65535 with
    // 457.76 Hz.
    QString strText;
    if (fMHz < kKHzLimit) {
        strText = QString::asprintf("= %.2f Hz", static_cast<double>(fMHz * kMega));
    } else if (fMHz < kMHzLimit) {
        strText = QString::asprintf("= %.2f kHz", static_cast<double>(fMHz * kKilo));
    } else {
        strText = QString::asprintf("= %.2f MHz", static_cast<double>(fMHz));
    }
    strText.replace(QLatin1Char('.'), cDecimal);
    return strText;
}

WORD CCommunicationRules::StepDivisor(unsigned uValue, int iDelta) {
    // Signed arithmetic lets a step go below zero before the clamp: 1 with -1 stays 1, and 299
    // with +1 stays 299.
    const long lValue = static_cast<long>(uValue) + iDelta;
    return static_cast<WORD>(std::clamp<long>(lValue, kMinDivisor, kMaxDivisor));
}

BYTE CCommunicationRules::WaitCountOf(unsigned uNs) {
    // Half a unit is added to round to the nearest count: 1374 ns gives 5, 1375 ns gives 6. The
    // cap comes first, so 63750 ns gives 255 and the result fits a BYTE.
    const unsigned uCount = (std::min(uNs, kMaxWaitNs) + kWaitUnitNs / 2) / kWaitUnitNs;
    return static_cast<BYTE>(uCount);
}

CCommunicationRules::SOutputLayout CCommunicationRules::OutputLayout(bool bCalvoBoard, bool bNerixBoard) {
    SOutputLayout layout;
    layout.bGroup = bCalvoBoard || bNerixBoard;
    layout.bAbz = bCalvoBoard;
    if (bCalvoBoard) {
        layout.nCaption = IDS_OUTPUT_CALVO;
    } else if (bNerixBoard) {
        layout.nCaption = IDS_OUTPUT_NERIX;
    }
    return layout;
}

BYTE CCommunicationRules::OutputCode(int iHWOutput, const SOutputLayout& layout) {
    switch (iHWOutput) {
    case OUTPUT_SPI:
        return layout.bGroup ? CHB_OUT_SPI : kNoOutput;
    case OUTPUT_SSI:
        return layout.bGroup ? CHB_OUT_SSI : kNoOutput;
    case OUTPUT_ABZ:
        // ABZ has a flag of its own, so with that setting a board showing just SSI and SPI yields
        // kNoOutput.
        return layout.bAbz ? CHB_OUT_ABZ : kNoOutput;
    default:
        return kNoOutput;
    }
}

BYTE CCommunicationRules::LevelPins(BYTE byPins, bool b5V) {
    // Both level bits are cleared before one is set, so they are never on together: 0x24 with 5 V
    // becomes 0x20, then 0x22.
    const auto byOthers = static_cast<BYTE>(byPins & ~(PIN_SPI_5V | PIN_SPI_3V3));
    return static_cast<BYTE>(byOthers | (b5V ? PIN_SPI_5V : PIN_SPI_3V3));
}

BYTE CCommunicationRules::SupplyPins(BYTE byPins, bool bVOut) {
    return bVOut ? static_cast<BYTE>(byPins | PIN_USB_POWER) : static_cast<BYTE>(byPins & ~PIN_USB_POWER);
}

CCommunicationRules::EOutputMessage CCommunicationRules::OutputMessage(DWORD dwStatus, DWORD dwWord4Status,
                                                                       WORD wWord4) {
    // The word counts only when both statuses are 0. The limit itself is excluded: 114 asks for
    // the reset, 115 does not.
    if (dwStatus != 0 || dwWord4Status != 0) {
        return EOutputMessage::None;
    }
    return wWord4 < kResetBelowWord4 ? EOutputMessage::OkReset : EOutputMessage::Ok;
}
