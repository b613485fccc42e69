/*
 * Maps status, mode and position format words to display data with functions that keep nothing
 * between calls, so they may run in any order. Lamp states and debug texts both come from walking
 * kLamps, so their array positions match the table's rows. Bits 14 and 15 of the position format
 * word choose formats and cell counts in FormatsFor and rectangles in LayoutFor, so both need the
 * same word to agree. FormatValue then prints a number, such as one from Value1 or Value2, with a
 * format like those FormatsFor builds.
 */
#include "CZyMeasurement1Model.h"

#include <algorithm>
#include <cstdio>

namespace {

// Lamp states as the lamps know them: off (grey), red, yellow, green.
constexpr int kOff = 4;
constexpr int kRed = 5;
constexpr int kYellow = 6;
constexpr int kGreen = 7;

// Slots of the computed record.
constexpr size_t kSlotMval = 12;
constexpr size_t kSlotCnt = 13;
constexpr size_t kSlotPosSingle = 14;
constexpr size_t kSlotPosMulti = 15;

// Row order is the index order of every returned lamp array and differs from bit order: EKOVL is
// bit 15 but row 9. Keep the row count equal to kLampCount, since a missing row would compile as a
// zeroed one that reads bit 0 and has no text.
constexpr std::array<CZyMeasurement1Model::SLamp, CZyMeasurement1Model::kLampCount> kLamps = {{
    {1802, "EVLOW", 0, true, kRed, kGreen, 363,
     "Error EVLOW: Der aus Cosinus- und Sinussignal gebildete Signalvektor ist zu klein.\r\n"},
    {1803, "ECADC", 1, true, kRed, kGreen, 364,
     "Error ECADC: Der AD-Wandler für das Cosinussignal ist übersteuert.\r\n"},
    {1804, "ESADC", 2, true, kRed, kGreen, 365,
     "Error ESADC: Der AD-Wandler für das Sinussignal ist übersteuert.\r\n"},
    {1805, "EFAST", 3, true, kRed, kGreen, 366,
     "Error EFAST: ie Eingangsfrequenz ist so hoch, dass die A/B-Signale nicht gebildet werden können "
     "bzw. keine Richtungserkennung mehr möglich ist.\r\n"},
    {1806, "EABZ", 4, true, kRed, kGreen, 367, "Error EABZ:  Die Signale A, B und Z sind ungültig.\r\n"},
    {1807, "ECGAIN", 5, true, kRed, kGreen, 368,
     "Error ECGAIN: Der Verstärkungsregler für das Cosinussignal hat seine Grenze erreicht.\r\n"},
    {1808, "ESGAIN", 6, true, kRed, kGreen, 369,
     "Error ESGAIN: Der Verstärkungsregler für das Sinussignal hat seine Grenze erreicht.\r\n"},
    {1809, "ECOFF", 7, true, kRed, kGreen, 370,
     "Error ECOFF: Der Offsetregler für das Cosinussignal hat seine Grenze erreicht.\r\n"},
    {1810, "ESOFF", 8, true, kRed, kGreen, 371,
     "Error ESOFF: Der Offsetregler für das Sinussignal hat seine Grenze erreicht.\r\n"},
    {1816, "EKOVL", 15, true, kRed, kGreen, 412,
     "Error EKOVL: Der berechnete Korrekturwert ist ungültig. Ursache dafür ist eine falsche "
     "Konfiguration der Korrekturkoeffizenten. Es sollte ein erneutes Einmessen des Sensors "
     "durchgeführt werden.\r\n"},
    {1811, "TRGPIN", 9, false, kGreen, kOff, 372,
     "Note TRGPIN: Der angezeigte Messwert (MVAL) wurde nicht vom Pin TRG getriggert.\r\n"},
    {1812, "TRGTIM", 10, false, kGreen, kOff, 373,
     "Note TRGTIM: Der angezeigte Messwert (MVAL) wurde nicht vom Timer getriggert.\r\n"},
    {1815, "TRGZ", 11, false, kGreen, kOff, 403,
     "Note TRGZ: Der angezeigte Messwert (MVAL) wurde nicht vom Referenzsignal getriggert.\r\n"},
    {1813, "TRGOVL", 12, false, kYellow, kOff, 374,
     "Note TRGOVL: Kein Überlauf des Triggerhalteregisters.\r\n"},
    {1814, "ZSTAT", 13, false, kGreen, kOff, 375,
     "Note ZSTAT: Referenzmarke (Index) des Maßstabes wurde noch nicht überfahren oder Bezug von "
     "Zählwert und Referenzmarke ging aufgrund eines Fehlers verloren.\r\n"},
}};

bool IsSet(DWORD dwStatus, int nBit) {
    return ((dwStatus >> nBit) & 1u) != 0;
}

} // namespace

std::span<const CZyMeasurement1Model::SLamp, CZyMeasurement1Model::kLampCount> CZyMeasurement1Model::Lamps() {
    return std::span<const SLamp, kLampCount>(kLamps);
}

std::array<int, CZyMeasurement1Model::kLampCount> CZyMeasurement1Model::LampStates(DWORD dwStatus) {
    std::array<int, kLampCount> states{};
    for (size_t i = 0; i < kLamps.size(); ++i) {
        // Indexed by row, not by bit: status 0x8000 turns states[9] red, while the other error
        // lamps stay green and the five note lamps stay off.
        states[i] = IsSet(dwStatus, kLamps[i].nBit) ? kLamps[i].nStateOn : kLamps[i].nStateOff;
    }
    return states;
}

std::array<const char*, CZyMeasurement1Model::kLampCount>
CZyMeasurement1Model::DebugTexts(DWORD dwStatus, bool bErrors, bool bNotes) {
    std::array<const char*, kLampCount> texts{};
    for (size_t i = 0; i < kLamps.size(); ++i) {
        const SLamp& lamp = kLamps[i];
        const bool bSet = IsSet(dwStatus, lamp.nBit);
        // Errors are reported when their bit is set, notes when theirs is clear. A status of 0
        // with both flags on therefore gives no error texts and all five notes.
        const bool bWrite = lamp.bError ? (bErrors && bSet) : (bNotes && !bSet);
        // Unwritten rows stay in the array as null, so a caller has to test each pointer. The
        // others point to string literals and need no freeing.
        texts[i] = bWrite ? lamp.pszDebug : nullptr;
    }
    return texts;
}

int CZyMeasurement1Model::ClampResolution(int iResolution) {
    // A stored -1 becomes 0 and a stored 12 becomes 8, which also bounds the format string built
    // in FormatsFor.
    return std::clamp(iResolution, 0, kMaxResolution);
}

CZyMeasurement1Model::SFormats CZyMeasurement1Model::FormatsFor(int nMode, int iResolution,
                                                                DWORD dwPosFormat) {
    SFormats formats;
    if (nMode == MODE_MVAL) {
        const int iDecimals = ClampResolution(iResolution);
        char szFormat[32];
        // One column more is reserved when a decimal point is printed: 0 decimals give "%+11.0lf",
        // 3 give "%+12.3lf".
        std::snprintf(szFormat, sizeof(szFormat), "%%+%d.%dlf", iDecimals > 0 ? 12 : 11, iDecimals);
        formats.strFormat1 = szFormat;
        return formats;
    }
    if (nMode != MODE_POS) {
        formats.strFormat1 = "%+11.0f";
        return formats;
    }
    // The four tables are indexed together by the multi-turn code. Each format is one column wider
    // than its cell count, which leaves room for the sign, and the cells of both displays add up
    // to 10: code 2 has 6 and 4. Change an entry only with its partners.
    static constexpr std::array<const char*, 4> s_format1 = {"%+11.0f", "%+ 8.0f", "%+ 7.0f", "%+ 6.0f"};
    static constexpr std::array<int, 4> s_cells1 = {10, 7, 6, 5};
    static constexpr std::array<const char*, 4> s_format2 = {"", "%+4.0f", "%+5.0f", "%+6.0f"};
    static constexpr std::array<int, 4> s_cells2 = {-1, 3, 4, 5};
    // The code is two bits masked out of the word, so it is 0 to 3 and cannot leave the tables.
    // Code 0 leaves the second format empty.
    const auto nCode = static_cast<size_t>(MultiTurnCode(dwPosFormat));
    formats.strFormat1 = s_format1[nCode];
    formats.nCells1 = s_cells1[nCode];
    formats.strFormat2 = s_format2[nCode];
    formats.nCells2 = s_cells2[nCode];
    return formats;
}

CZyMeasurement1Model::SLayout CZyMeasurement1Model::LayoutFor(int nMode, DWORD dwPosFormat) {
    SLayout layout;
    if (!IsTwoDisplays(nMode, dwPosFormat)) {
        layout.rcDisplay1 = QRect(15, 13, 233, 47);
        layout.rcUnit = QRect(255, 13, 33, 47);
        return layout;
    }
    // The single-turn display grows to the left as the multi-turn display shrinks.
    const int nCode = MultiTurnCode(dwPosFormat);
    // Each code step moves the border between the displays 15 pixels to the right. For code 1,
    // display 2 spans x 15 to 88 and display 1 starts at 91; for code 3 these are 118 and 121. The
    // 3 pixel gap and display 1's right edge at 249 stay fixed.
    const int nLeft1 = 76 + 15 * nCode;
    layout.bTwoDisplays = true;
    layout.rcSingleturn = QRect(nLeft1, 7, 247 - nLeft1, 20);
    layout.rcMultiturn = QRect(15, 7, 55 + 15 * nCode, 20);
    layout.rcDisplay1 = QRect(nLeft1, 22, 249 - nLeft1, 38);
    layout.rcDisplay2 = QRect(15, 22, 58 + 15 * nCode, 38);
    layout.rcUnit = QRect(255, 22, 33, 38);
    return layout;
}

CZyMeasurement1Model::SIndicatorStyle CZyMeasurement1Model::IndicatorStyleFor(int nMode) {
    switch (nMode) {
    case MODE_MVAL:
        return {'T', 0xFF1AE11Fu, 0xFF063507u};
    case MODE_CNT:
        return {'R', 0xFF1AE11Fu, 0xFF063507u};
    default:
        return {'W', 0xFFFFDC00u, 0xFF484000u};
    }
}

std::pair<int, int> CZyMeasurement1Model::IndicatorsFor(int nMode, const _STRUCT_FPGAVALUES& sample) {
    switch (nMode) {
    case MODE_MVAL:
        // The pair is (E, letter), here bit 0 and bit 1. Low bits 01 give {1, 0} in this mode, but
        // {0, 1} for the position.
        return {static_cast<int>(sample.ulMVAL & 1u), static_cast<int>((sample.ulMVAL >> 1) & 1u)};
    case MODE_CNT:
        return {static_cast<int>(sample.ulCNT & 1u), static_cast<int>((sample.ulCNT >> 1) & 1u)};
    default:
        // The position word carries them the other way round.
        return {static_cast<int>((sample.ullPOS >> 1) & 1u), static_cast<int>(sample.ullPOS & 1u)};
    }
}

double CZyMeasurement1Model::Value1(int nMode, const _STRUCT_FPGAVALUES_CALC& values, double dScale) {
    switch (nMode) {
    case MODE_MVAL:
        // Only the measured value is scaled; the count and the position ignore dScale.
        return values.dSlot[kSlotMval] * dScale;
    case MODE_CNT:
        return values.dSlot[kSlotCnt];
    default:
        return values.dSlot[kSlotPosSingle];
    }
}

double CZyMeasurement1Model::Value2(const _STRUCT_FPGAVALUES_CALC& values) {
    return values.dSlot[kSlotPosMulti];
}

QByteArray CZyMeasurement1Model::FormatValue(const QByteArray& strFormat, double dValue) {
    if (strFormat.isEmpty()) {
        return {};
    }
    std::array<char, 64> buffer{};
    // The format must hold exactly one conversion for a double. The returned length leaves out the
    // terminating null, so up to 63 characters fit this buffer.
    const int nLength = std::snprintf(buffer.data(), buffer.size(), strFormat.constData(), dValue);
    if (nLength < 0) {
        return {};
    }
    if (static_cast<size_t>(nLength) < buffer.size()) {
        return QByteArray(buffer.data(), nLength);
    }
    // A huge value: printed in full into a buffer of its size.
    QByteArray text(nLength, '\0');
    // 1e70 with "%+11.0f" needs 72 characters and comes here. The extra byte in the size is for
    // the null, which falls on the terminator QByteArray keeps after its data; without it the last
    // digit would be cut off.
    std::snprintf(text.data(), static_cast<size_t>(nLength) + 1, strFormat.constData(), dValue);
    return text;
}
