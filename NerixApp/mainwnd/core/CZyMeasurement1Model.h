#pragma once

#include "NerixFpgaValues.h"
#include "d2xx/WinTypes.h"

#include <QByteArray>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <utility>

// What measurement panel 1 decides without drawing: the formats and cell counts of its two
// seven-segment displays by display mode and position format, their layout, the indicator letter
// and colours, and the fifteen STAT lamps with their debug texts.
class CZyMeasurement1Model {
public:
    enum : int { MODE_MVAL = 0, MODE_CNT = 1, MODE_POS = 2 };
    // The highest resolution (decimals) the display has room for.
    static constexpr int kMaxResolution = 8;
    // Bits of the position format word that choose formats and layout (8-12 and 14-15).
    static constexpr DWORD kPosFormatMask = 0xDF00;

    // One STAT lamp.
    struct SLamp {
        int nId;
        const char* pszLabel;
        int nBit;
        bool bError;   // error lamps: red when set, green when clear
        int nStateOn;  // state when the bit is set (LED_STATE_*)
        int nStateOff; // state when it is clear
        unsigned nTooltip;
        const char* pszDebug; // written when an error lamp is red or another lamp is off
    };
    static constexpr int kLampCount = 15;
    // In the order the debug texts are written.
    static std::span<const SLamp, kLampCount> Lamps();
    static std::array<int, kLampCount> LampStates(DWORD dwStatus);
    // The debug texts a STAT word writes: errors (red error lamps) and notes (dark trigger and
    // reference lamps), each as it is asked for, in the lamps' order.
    static std::array<const char*, kLampCount> DebugTexts(DWORD dwStatus, bool bErrors, bool bNotes);

    struct SFormats {
        QByteArray strFormat1;
        int nCells1 = -1;
        QByteArray strFormat2;
        int nCells2 = -1;
    };
    // A resolution from the settings store held to what the display can show.
    static int ClampResolution(int iResolution);
    static int MultiTurnCode(DWORD dwPosFormat) { return static_cast<int>((dwPosFormat >> 14) & 3u); }
    static SFormats FormatsFor(int nMode, int iResolution, DWORD dwPosFormat);
    static bool IsPosFormatChange(DWORD dwSample, DWORD dwKnown) {
        return ((dwSample ^ dwKnown) & kPosFormatMask) != 0;
    }
    static bool IsTwoDisplays(int nMode, DWORD dwPosFormat) {
        return nMode == MODE_POS && MultiTurnCode(dwPosFormat) != 0;
    }

    // Client pixels of the captions, displays and unit label.
    struct SLayout {
        bool bTwoDisplays = false;
        QRect rcSingleturn; // caption 1981
        QRect rcMultiturn;  // caption 1980
        QRect rcDisplay1;
        QRect rcDisplay2;
        QRect rcUnit;
    };
    static SLayout LayoutFor(int nMode, DWORD dwPosFormat);

    // The letter indicator of display 1 and its active and inactive colours (ARGB).
    struct SIndicatorStyle {
        char chLetter;
        std::uint32_t crOn;
        std::uint32_t crOff;
    };
    static SIndicatorStyle IndicatorStyleFor(int nMode);
    // The (E, letter) indicator states a sample shows in a mode.
    static std::pair<int, int> IndicatorsFor(int nMode, const _STRUCT_FPGAVALUES& sample);

    // The value display 1 shows in a mode, and display 2's (the multi-turn position).
    static double Value1(int nMode, const _STRUCT_FPGAVALUES_CALC& values, double dScale);
    static double Value2(const _STRUCT_FPGAVALUES_CALC& values);
    // printf of one double; any value fits (the display keeps the first twelve characters).
    static QByteArray FormatValue(const QByteArray& strFormat, double dValue);
};
