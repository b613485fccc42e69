#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <span>

// The four limits of one judged quantity, from the top.
struct _STRUCT_LIMITS4 {
    double dUE; // upper error
    double dUW; // upper warning
    double dLW; // lower warning
    double dLE; // lower error
};

// The 22 measured-value limits against which measurement panel 2 judges the sensor signals. They
// live for one run of the program: every start begins with the defaults, and nothing saves them.
class CMeasLimits {
public:
    CMeasLimits();

    // Back to the values every start begins with.
    void SetDefaults();

    _STRUCT_LIMITS4 CosGain;
    _STRUCT_LIMITS4 CosOffset;
    double dCosAdc;
    _STRUCT_LIMITS4 SinGain;
    _STRUCT_LIMITS4 SinOffset;
    double dSinAdc;
    _STRUCT_LIMITS4 Vector;

    // One limit as the limits dialog edits it: its edit's id, the member and the decimals shown.
    struct SField {
        int nEditId;
        double CMeasLimits::*pLimit;          // a plain limit
        _STRUCT_LIMITS4 CMeasLimits::*pGroup; // or one of a group of four (then pLimit is null)
        double _STRUCT_LIMITS4::*pInGroup;
        int nDecimals;
    };
    static constexpr int kFieldCount = 22;
    static std::span<const SField, kFieldCount> Fields();
    double& Value(const SField& field);
    double Value(const SField& field) const;

    // The text a limit is shown with: its decimals, and the user's decimal separator for '.'.
    static QString FormatLimit(double dValue, int nDecimals, QChar chDecimal);
    // Reads a typed limit: ',' and '.' both serve as the decimal separator, blanks (the edit's
    // group separators) are ignored. False, and dValue untouched, when the text is no number yet
    // (empty, a lone point or sign).
    static bool ParseLimit(const QString& strText, double& dValue);
};
