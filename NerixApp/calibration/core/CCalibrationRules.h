#pragma once

#include "NerixAppTables.h"
#include "d2xx/WinTypes.h"

#include <QChar>
#include <QString>

#include <array>
#include <span>
#include <string_view>
#include <vector>

// The rules of the calibration window and its option pages, apart from any widget: the
// interpolation-rate list, how the edits' numbers are read and shown, the float constants of the
// Lmmin page and the explanations of its info codes, and which controls a state enables.
class CCalibrationRules {
public:
    static constexpr std::size_t kRateCount = ::kRateCount;
    using RateTable = std::array<WORD, kRateCount>;

    struct SFloatConstant {
        std::string_view name;
        double dValue;
    };

    // The fixed rates, descending.
    static const RateTable& Rates();
    // The rates the list shows: the base-rate family (indices 3, 7, ..., 29) from iBase and its
    // halvings, sorted descending.
    static RateTable RateList(int iBase);
    // The index of wRate among the fixed rates, or -1.
    static int RateIndex(WORD wRate);

    // The number an edit holds: "," or "." as the decimal point; empty or no number gives 0.
    static double NumberInEdit(const QString& strText);
    // "%lf" of dValue with the user's decimal separator in place of ".".
    static QString FormatSetting(double dValue, QChar chDecimal);

    // The 41 entries of the float-constant lists, in list order; entry 2 is DBL_EPSILON.
    static std::span<const SFloatConstant> FloatConstants();
    static constexpr int kDefaultFloatConstant = 2;
    // The lines that explain an info code of the fit (none outside 0 to 10).
    static std::vector<std::string_view> InfoExplanation(int iInfo);

    // Which controls of the calibration window are usable.
    struct SEnabling {
        bool bZZahl;    // edit 2804 and its label: the 360 correction is chosen
        bool bSettings; // IRATE list, order and base-rate edits, the file run
        bool bExecute;  // the register run: the IC is reachable
        bool bExpert;   // the expert controls are shown (maker or adjust mode)
    };
    static SEnabling Enabling(bool bCheck360, bool bCheckSC, bool bConnected, bool bMaker, bool bAdjust,
                              bool bRunning);
};
