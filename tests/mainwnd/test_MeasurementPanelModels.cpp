// The logic of the measurement panels without a display: limits, formats and layout of the value
// displays, the STAT lamps, and the five-way judgement with the ADC hold.
#include "CMeasLimits.h"
#include "CZyMeasurement1Model.h"
#include "CZyMeasurement2Model.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace {

using M1 = CZyMeasurement1Model;
using M2 = CZyMeasurement2Model;

// `SetDefaults` has to restore every limit whatever was there before, and the table behind
// `Fields()` has to reach each stored double through one edit id of its own.
TEST(MeasLimits, DefaultsAndOneEditPerLimit) {
    CMeasLimits limits;
    // A value that is no default is written first. Without it the test would also pass if
    // `SetDefaults` did nothing and the constructor alone had filled in the limits.
    limits.CosOffset.dLE = 7.0;
    limits.SetDefaults();
    EXPECT_DOUBLE_EQ(limits.CosGain.dUE, 1.31);
    EXPECT_DOUBLE_EQ(limits.SinGain.dLE, 0.55);
    EXPECT_DOUBLE_EQ(limits.CosOffset.dLE, -300.0);
    EXPECT_DOUBLE_EQ(limits.SinOffset.dLW, -250.0);
    EXPECT_DOUBLE_EQ(limits.Vector.dUW, 1500.0);
    EXPECT_DOUBLE_EQ(limits.dSinAdc, 1500.0);

    // Each of the 22 doubles belongs to exactly one edit.
    std::set<int> ids;
    // Addresses are collected, not values, because several limits hold equal numbers. Two fields
    // that lead to the same double would leave fewer than 22 entries here.
    std::set<const double*> members;
    for (const CMeasLimits::SField& field : CMeasLimits::Fields()) {
        ids.insert(field.nEditId);
        members.insert(&limits.Value(field));
    }
    EXPECT_EQ(ids.size(), 22u);
    EXPECT_EQ(members.size(), 22u);
    // The size closes the gap the two sets leave open: a 23rd double added to the class without an
    // entry in `Fields()` would pass them, but not this check.
    EXPECT_EQ(sizeof(CMeasLimits), 22 * sizeof(double));
}

TEST(MeasLimits, ShownWithTheUsersSeparatorAndReadWithEither) {
    EXPECT_EQ(CMeasLimits::FormatLimit(0.55, 2, QLatin1Char(',')), QStringLiteral("0,55"));
    EXPECT_EQ(CMeasLimits::FormatLimit(-250.0, 0, QLatin1Char(',')), QStringLiteral("-250"));
    EXPECT_EQ(CMeasLimits::FormatLimit(1.05, 2, QLatin1Char('.')), QStringLiteral("1.05"));
    // The largest double is about 1.8e308, so it has 309 digits before the point. It is written
    // out in full, without an exponent, and no buffer length may cut it.
    EXPECT_EQ(CMeasLimits::FormatLimit(std::numeric_limits<double>::max(), 0, QLatin1Char('.')).size(), 309);

    // Either separator is read and a blank between digits is skipped, so "1 500" gives 1500.
    // Reading ends at a second separator: "1,2,5" gives 1.2. A text without a digit is refused.
    const struct {
        const char* pszText;
        bool bParsed;
        double dValue;
    } cases[] = {{"1,2", true, 1.2}, {"1.2", true, 1.2}, {"-200", true, -200.0}, {"1 500", true, 1500.0},
                 {"", false, 9.0},   {".", false, 9.0},  {"-", false, 9.0},      {"1,2,5", true, 1.2}};
    for (const auto& c : cases) {
        // The 9.0 is a marker: a refused text must leave the caller's value untouched, so the
        // failing cases expect to find it again.
        double dValue = 9.0;
        EXPECT_EQ(CMeasLimits::ParseLimit(QString::fromLatin1(c.pszText), dValue), c.bParsed) << c.pszText;
        EXPECT_DOUBLE_EQ(dValue, c.dValue) << c.pszText;
    }
}

// The width of a position format is its cell count plus one place for the sign: "%+ 8.0f" goes
// with 7 cells. Bits 14 and 15 of the format word hold the multi-turn code, and each step moves
// one cell from the first display to the second: 7+3, 6+4, 5+5. A count of -1 means that none is
// prescribed, and an empty second format that there is one display.
TEST(Measurement1Model, FormatsByModeResolutionAndMultiTurnCode) {
    const struct {
        int nMode;
        int iResolution;
        DWORD dwPosFormat;
        const char* pszFormat1;
        int nCells1;
        const char* pszFormat2;
        int nCells2;
    } cases[] = {
        {M1::MODE_MVAL, 0, 0, "%+11.0lf", -1, "", -1},
        {M1::MODE_MVAL, 3, 0, "%+12.3lf", -1, "", -1},
        {M1::MODE_MVAL, -4, 0, "%+11.0lf", -1, "", -1},   // a broken setting: no decimals
        {M1::MODE_MVAL, 1000, 0, "%+12.8lf", -1, "", -1}, // at most what the display shows
        {M1::MODE_CNT, 3, 0xC000, "%+11.0f", -1, "", -1},
        {M1::MODE_POS, 0, 0x30301E00, "%+11.0f", 10, "", -1},
        {M1::MODE_POS, 0, 0x4000, "%+ 8.0f", 7, "%+4.0f", 3},
        {M1::MODE_POS, 0, 0x8000, "%+ 7.0f", 6, "%+5.0f", 4},
        {M1::MODE_POS, 0, 0xC000, "%+ 6.0f", 5, "%+6.0f", 5},
    };
    for (const auto& c : cases) {
        const M1::SFormats formats = M1::FormatsFor(c.nMode, c.iResolution, c.dwPosFormat);
        EXPECT_EQ(formats.strFormat1, QByteArray(c.pszFormat1)) << c.nMode << " " << c.iResolution;
        EXPECT_EQ(formats.nCells1, c.nCells1);
        EXPECT_EQ(formats.strFormat2, QByteArray(c.pszFormat2));
        EXPECT_EQ(formats.nCells2, c.nCells2);
    }
}

// The raw value is scaled before it is formatted: -12.5 times 2.0 gives -25.0, padded to 12
// characters. The double nearest to 1e200 lies just below it and therefore has 200 digits, not
// 201, which makes 1 + 200 + 1 + 8 = 210.
TEST(Measurement1Model, ValuesFormatAsTheDisplayReadsThem) {
    _STRUCT_FPGAVALUES_CALC values{};
    values.dSlot[12] = -12.5;
    const QByteArray strFormat = M1::FormatsFor(M1::MODE_MVAL, 1, 0).strFormat1;
    EXPECT_EQ(M1::FormatValue(strFormat, M1::Value1(M1::MODE_MVAL, values, 2.0)), QByteArray("       -25.0"));
    EXPECT_EQ(M1::FormatValue("%+11.0lf", 0.0), QByteArray("         +0"));
    // A value of any size is printed whole; the display keeps what fits.
    EXPECT_EQ(M1::FormatValue("%+12.8lf", 1e200).size(), 210); // sign, 200 digits, point, 8 decimals
    // The one-display modes have an empty second format, so an empty format must give an empty
    // text and not be handed to the number formatting as it is.
    EXPECT_TRUE(M1::FormatValue("", 5.0).isEmpty());
}

TEST(Measurement1Model, LayoutOfOneAndTwoDisplays) {
    const M1::SLayout one = M1::LayoutFor(M1::MODE_POS, 0);
    EXPECT_FALSE(one.bTwoDisplays);
    EXPECT_EQ(one.rcDisplay1, QRect(15, 13, 233, 47));
    EXPECT_EQ(one.rcUnit, QRect(255, 13, 33, 47));
    // The multi-turn code counts in position mode only; here even code 3 leaves the measured value
    // on one display.
    EXPECT_FALSE(M1::LayoutFor(M1::MODE_MVAL, 0xC000).bTwoDisplays);

    // The border between the displays moves right by 15 pixels per multi-turn code, the width of
    // one cell: 91, 106, 121. The first display still ends at 249 each time, as in 91 + 158 and
    // 121 + 128, and the second ends 3 pixels before the first begins.
    const struct {
        DWORD dwPosFormat;
        QRect rcSingle, rcMulti, rcDisplay1, rcDisplay2;
    } cases[] = {
        {0x4000, {91, 7, 156, 20}, {15, 7, 70, 20}, {91, 22, 158, 38}, {15, 22, 73, 38}},
        {0x8000, {106, 7, 141, 20}, {15, 7, 85, 20}, {106, 22, 143, 38}, {15, 22, 88, 38}},
        {0xC000, {121, 7, 126, 20}, {15, 7, 100, 20}, {121, 22, 128, 38}, {15, 22, 103, 38}},
    };
    for (const auto& c : cases) {
        const M1::SLayout two = M1::LayoutFor(M1::MODE_POS, c.dwPosFormat);
        EXPECT_TRUE(two.bTwoDisplays);
        EXPECT_EQ(two.rcSingleturn, c.rcSingle);
        EXPECT_EQ(two.rcMultiturn, c.rcMulti);
        EXPECT_EQ(two.rcDisplay1, c.rcDisplay1);
        EXPECT_EQ(two.rcDisplay2, c.rcDisplay2);
        EXPECT_EQ(two.rcUnit, QRect(255, 22, 33, 38));
    }
    // Bits 8-12 and 14-15 of the position format word matter, the others do not.
    EXPECT_TRUE(M1::IsPosFormatChange(0x0100, 0));
    EXPECT_TRUE(M1::IsPosFormatChange(0x8000, 0));
    // 0x20FF sets bit 13 and bits 0 to 7, the neighbours of the bits that matter, so a mask that
    // is one bit too wide shows up here.
    EXPECT_FALSE(M1::IsPosFormatChange(0x20FF, 0));
    EXPECT_FALSE(M1::IsPosFormatChange(0xFFFF0000u, 0));
}

TEST(Measurement1Model, LampsAndTheirDebugTexts) {
    const auto none = M1::LampStates(0x0000);
    EXPECT_EQ(M1::LampStates(0x4000), none); // bit 14 has no lamp
    for (size_t i = 0; i < none.size(); ++i) {
        // A cleared bit is good news for an error lamp, which then shows green (7), while the
        // other lamps are off (4).
        EXPECT_EQ(none[i], M1::Lamps()[i].bError ? 7 : 4) << M1::Lamps()[i].pszLabel;
    }
    const auto all = M1::LampStates(0xFFFF);
    for (size_t i = 0; i < all.size(); ++i) {
        const bool bOverflow = M1::Lamps()[i].nBit == 12;
        // With its bit set an error lamp turns red (5). The others turn green (7), except the one
        // of bit 12, which has a state of its own (6).
        EXPECT_EQ(all[i], M1::Lamps()[i].bError ? 5 : (bOverflow ? 6 : 7)) << M1::Lamps()[i].pszLabel;
    }

    // STAT 0: five notes, no error; with the errors asked for only, nothing.
    int nNotes = 0;
    // The result has one entry per lamp, and a null pointer stands for a lamp with nothing to
    // write. Callers must test for it before they use the text.
    for (const char* psz : M1::DebugTexts(0x0000, true, true)) {
        if (psz != nullptr) {
            EXPECT_EQ(std::string(psz).rfind("Note ", 0), 0u);
            ++nNotes;
        }
    }
    EXPECT_EQ(nNotes, 5);
    for (const char* psz : M1::DebugTexts(0x0000, true, false)) {
        EXPECT_EQ(psz, nullptr);
    }
    // EKOVL (bit 15) alone: its text comes after the nine other error lamps', before the notes.
    const auto texts = M1::DebugTexts(0x8000, true, false);
    EXPECT_EQ(std::string(texts[9]).rfind("Error EKOVL:", 0), 0u);
}

TEST(Measurement1Model, IndicatorsPerMode) {
    _STRUCT_FPGAVALUES sample{};
    sample.ulMVAL = 3;
    sample.ulCNT = 2;
    sample.ullPOS = 1;
    EXPECT_EQ(M1::IndicatorsFor(M1::MODE_MVAL, sample), std::make_pair(1, 1));
    // The pair is E first, then the letter. CNT has them the other way round from POS: its value 2
    // sets bit 1, the letter, and leaves E in bit 0 dark. MVAL is 3 above, so both are lit.
    EXPECT_EQ(M1::IndicatorsFor(M1::MODE_CNT, sample), std::make_pair(0, 1));
    // The position word carries the letter in bit 0 and E in bit 1.
    EXPECT_EQ(M1::IndicatorsFor(M1::MODE_POS, sample), std::make_pair(0, 1));
    EXPECT_EQ(M1::IndicatorStyleFor(M1::MODE_MVAL).chLetter, 'T');
    EXPECT_EQ(M1::IndicatorStyleFor(M1::MODE_CNT).crOn, 0xFF1AE11Fu);
    EXPECT_EQ(M1::IndicatorStyleFor(M1::MODE_POS).crOff, 0xFF484000u);
}

// The upper limits themselves still belong to the milder result: 1.05 is OK and 1.31 a warning. At
// the bottom 0.55 is already an error. A NaN compares false with every limit and so ends as a
// lower error, never as OK. The last check has an error limit of 1 below a warning limit of 10,
// and 5 is an error because the error limit is asked first.
TEST(Measurement2Model, FiveWayJudgementAtEachBoundary) {
    const CMeasLimits limits;
    const struct {
        double dValue;
        int nResult;
    } cases[] = {{1.0, M2::RESULT_OK},
                 {1.05, M2::RESULT_OK},
                 {1.06, M2::RESULT_UPPER_WARNING},
                 {1.31, M2::RESULT_UPPER_WARNING},
                 {1.32, M2::RESULT_UPPER_ERROR},
                 {0.68, M2::RESULT_OK},
                 {0.67, M2::RESULT_LOWER_WARNING},
                 {0.56, M2::RESULT_LOWER_WARNING},
                 {0.55, M2::RESULT_LOWER_ERROR},
                 {std::nan(""), M2::RESULT_LOWER_ERROR}};
    for (const auto& c : cases) {
        EXPECT_EQ(M2::Judge(c.dValue, limits.CosGain), c.nResult) << c.dValue;
    }
    // Limits out of order are applied as they stand.
    EXPECT_EQ(M2::Judge(5.0, _STRUCT_LIMITS4{1.0, 10.0, 0.0, -1.0}), M2::RESULT_UPPER_ERROR);
}

// Both gains are 1.0, inside their limits, and the slots not named here stay 0. A test thus sees
// only the results of the values it passes.
_STRUCT_FPGAVALUES_CALC Sample(double dCosAdc, double dSinAdc, double dCosOffset = 0.0) {
    _STRUCT_FPGAVALUES_CALC values{};
    values.dSlot[7] = 1.0; // cosine gain
    values.dSlot[3] = 1.0; // sine gain
    values.dSlot[6] = dCosOffset;
    values.dSlot[5] = dCosAdc;
    values.dSlot[1] = dSinAdc;
    return values;
}

TEST(Measurement2Model, TextsNameTheLimitsInForce) {
    M2 model;
    CMeasLimits limits;
    // An offset of -260 lies between -300 and -250, hence a warning that names both limits. The
    // vector is sqrt(1000² + 1000²), about 1414.2, and stays below its warning limit of 1500.
    M2::SEvaluation result = model.Evaluate(Sample(1000.0, 1000.0, -260.0), limits, 0);
    EXPECT_EQ(result.nStrip[M2::ROW_COS_OFFSET], M2::RESULT_LOWER_WARNING);
    EXPECT_EQ(result.nStrip[M2::ROW_VECTOR], M2::RESULT_OK);
    EXPECT_NEAR(result.dVector, 1414.2, 0.1);
    ASSERT_EQ(result.texts.size(), 1u);
    EXPECT_FALSE(result.texts[0].bError);
    EXPECT_EQ(result.texts[0].strText, QStringLiteral("Warning COS OFFS < -250 and > -300\r\n"));

    // Three limits are tightened so that the next sample breaks each: -280 is below -270.5, 1414.2
    // above 1400, and 1000 above 900. An error text names the error limit alone.
    limits.CosOffset.dLE = -270.5;
    limits.Vector.dUE = 1400.0;
    limits.dCosAdc = 900.0;
    result = model.Evaluate(Sample(1000.0, 1000.0, -280.0), limits, 0);
    QStringList texts;
    for (const auto& text : result.texts) {
        texts.append(text.strText);
    }
    // The whole list is compared because the order counts too: offset, vector, then ADC.
    EXPECT_EQ(texts, QStringList({QStringLiteral("Error COS OFFS < -270.5\r\n"),
                                  QStringLiteral("Error Vektor [1414.213562] > 1400\r\n"
                                                 "Vektor = sqrt((1000.000000)²) + (1000.000000)²\r\n"),
                                  QStringLiteral("Error COS ADC > 900\r\n")}));
}

TEST(Measurement2Model, AdcOverdriveIsHeldTwoSecondsAfterTheLastOne) {
    M2 model;
    const CMeasLimits limits;
    // The magnitude is judged, so -1600 is an upper error as 1600 would be. The last argument is
    // the time in milliseconds, and the hold starts at 1000.
    EXPECT_EQ(model.Evaluate(Sample(0.0, -1600.0), limits, 1000).nStrip[M2::ROW_SIN_ADC],
              M2::RESULT_UPPER_ERROR);
    // `kKeep` is no result but tells the caller to leave the strip as it is, so the error lamp
    // stays lit although this sample is harmless.
    EXPECT_EQ(model.Evaluate(Sample(0.0, 0.0), limits, 2000).nStrip[M2::ROW_SIN_ADC], M2::kKeep);
    // Overdriven again: the hold starts anew.
    EXPECT_EQ(model.Evaluate(Sample(0.0, 1501.0), limits, 2500).nStrip[M2::ROW_SIN_ADC],
              M2::RESULT_UPPER_ERROR);
    // The hold counts from the overdrive at 2500: 1999 ms later it still stands, and at exactly
    // 2000 ms, at 4500, it is over. Counted from the first overdrive it would have ended at 3000.
    EXPECT_EQ(model.Evaluate(Sample(0.0, 0.0), limits, 4499).nStrip[M2::ROW_SIN_ADC], M2::kKeep);
    EXPECT_EQ(model.Evaluate(Sample(0.0, 0.0), limits, 4500).nStrip[M2::ROW_SIN_ADC], M2::RESULT_OK);
    EXPECT_FALSE(model.IsHolding(M2::ADC_SIN));
    // The cosine row never held: OK throughout; a timer's end clears a hold at once.
    EXPECT_EQ(model.Evaluate(Sample(-1500.0, 1600.0), limits, 5000).nStrip[M2::ROW_COS_ADC], M2::RESULT_OK);
    // The sample at 5000 had 1600 on the sine and began a new hold, which would last until 7000.
    // Its cosine of -1500 is exactly at the limit and does not count as overdriven.
    model.EndHold(M2::ADC_SIN);
    EXPECT_EQ(model.Evaluate(Sample(0.0, 0.0), limits, 5001).nStrip[M2::ROW_SIN_ADC], M2::RESULT_OK);
}

TEST(Measurement2Model, ValueTexts) {
    EXPECT_EQ(M2::ValueText(M2::ROW_COS_GAIN, 1.0, QLatin1Char(',')), QStringLiteral("1,000 "));
    // Offsets have two decimals, gains and ADC values three. Each text ends with a blank, which
    // belongs to the expected string.
    EXPECT_EQ(M2::ValueText(M2::ROW_SIN_OFFSET, -12.345, QLatin1Char('.')), QStringLiteral("-12.35 "));
    EXPECT_EQ(M2::ValueText(M2::ROW_SIN_ADC, 1.5, QLatin1Char('.')), QStringLiteral("1.500 "));
}

} // namespace
