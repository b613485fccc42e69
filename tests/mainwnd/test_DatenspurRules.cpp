// The data track pane's rules without a window: numbers shown and typed, stored ranges, spins, the
// automatic range and the reference circles.
#include "CDatenspurRules.h"
#include "CNerixApp.h"
#include "NerixStringTable.h"
#include "winport/StringTable.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

class DatenspurRules : public ::testing::Test {
protected:
    // The string table and theApp's value lists are state outside the fixture, so both are set up
    // again before each test, the table first.
    void SetUp() override {
        winport::StringTable::install(NerixStringTable());
        theApp.BuildValueLists();
    }
};

// Builds one record per number, in the given order. The number goes into dSlot[iValue + 1], so
// value 0 sits in slot 1. Every other slot stays 0, and a range taken from the wrong slot would
// show up as a wrong limit.
std::vector<_STRUCT_FPGAVALUES_CALC> Records(int iValue, std::initializer_list<double> values) {
    std::vector<_STRUCT_FPGAVALUES_CALC> records;
    for (double dValue : values) {
        _STRUCT_FPGAVALUES_CALC record{};
        record.dSlot[static_cast<size_t>(iValue) + 1] = dValue;
        records.push_back(record);
    }
    return records;
}

} // namespace

TEST_F(DatenspurRules, NumbersAreShownWithoutTrailingZerosAndReadOnlyWhenWhole) {
    struct Shown {
        double dValue;
        QChar cDecimal;
        const char* pszText;
    };
    // Zeros are cut only behind the decimal sign: 1000 keeps its three, and 0.0 becomes a bare "0"
    // without the sign.
    for (const Shown& row : {Shown{1000.0, ',', "1000"}, Shown{-1300.5, ',', "-1300,5"},
                             Shown{0.013, '.', "0.013"}, Shown{0.0, ',', "0"}, Shown{-0.1, ',', "-0,1"}}) {
        EXPECT_EQ(QString::fromLatin1(row.pszText), CDatenspurRules::FormatNumber(row.dValue, row.cDecimal))
            << row.dValue;
    }
    struct Typed {
        const char* pszText;
        std::optional<double> dValue;
    };
    // Comma and point both count as the decimal sign, whatever the display uses. Text must be a
    // finite number from end to end: "12abc" is refused rather than read as 12, and "1e999"
    // because it overflows a double.
    for (const Typed& row :
         {Typed{"12,5", 12.5}, Typed{" -3 ", -3.0}, Typed{"1300", 1300.0}, Typed{"+0.25", 0.25},
          Typed{"1e3", 1000.0}, Typed{"nan", {}}, Typed{"inf", {}}, Typed{"-inf", {}}, Typed{"", {}},
          Typed{"-", {}}, Typed{"1e", {}}, Typed{"12abc", {}}, Typed{"1e999", {}}, Typed{"1,2,3", {}}}) {
        EXPECT_EQ(row.dValue, CDatenspurRules::ParseNumber(QString::fromLatin1(row.pszText))) << row.pszText;
    }
}

TEST_F(DatenspurRules, StoredRangesAlwaysHaveAWidthAndSpinsStopOneApart) {
    struct Row {
        double dMin, dMax, dStoredMin, dStoredMax;
    };
    // The maximum is kept and the minimum gives way: 5 to 5 becomes 4 to 5, and the reversed 10 to
    // 3 becomes 2 to 3.
    for (const Row& row : {Row{-1000, 1000, -1000, 1000}, Row{5, 5, 4, 5}, Row{10, 3, 2, 3}}) {
        const CDatenspurRules::SRange range = CDatenspurRules::StoredRange(row.dMin, row.dMax);
        EXPECT_EQ(row.dStoredMin, range.dMin);
        EXPECT_EQ(row.dStoredMax, range.dMax);
    }
    // Where "one below" does not exist in doubles, the range still has a width.
    for (const auto& [dMin, dMax] :
         {std::pair{-DBL_MAX, -DBL_MAX}, std::pair{1e300, 1e300}, std::pair{DBL_MAX, 0.0}}) {
        // At 1e300 subtracting 1 changes nothing, and below -DBL_MAX there is no finite double.
        // Only finite limits in the right order are required here, not exact values.
        const CDatenspurRules::SRange range = CDatenspurRules::StoredRange(dMin, dMax);
        EXPECT_TRUE(std::isfinite(range.dMin) && std::isfinite(range.dMax));
        EXPECT_LT(range.dMin, range.dMax);
    }
    // 98 + 10 would pass the maximum of 100, so the spin stops at 99.
    EXPECT_EQ(99.0, CDatenspurRules::SpinMinimum(98.0, 100.0, 10));
    EXPECT_EQ(88.0, CDatenspurRules::SpinMinimum(98.0, 100.0, -10));
    EXPECT_EQ(99.0, CDatenspurRules::SpinMaximum(98.0, 100.0, -100));
    // Adding 100 to DBL_MAX must not give infinity.
    EXPECT_EQ(DBL_MAX, CDatenspurRules::SpinMaximum(0.0, DBL_MAX, 100));
}

TEST_F(DatenspurRules, AutomaticRangeFollowsTheWorkedExamples) {
    struct Row {
        std::initializer_list<double> values;
        bool bXY;
        double dLo, dHi;
    };
    // Without XY the span is widened by 1.5 about its middle and rounded inwards: 12 to 345 has
    // middle 178.5 and half width 166.5, giving -71.25 to 428.25, stored as -71 to 428. Small
    // spans keep three decimals. With XY the limits are not widened.
    const Row rows[] = {
        {{-1000.0, 200.0, 1000.0}, false, -1500.0, 1500.0},
        {{12.0, 345.0}, false, -71.0, 428.0},
        {{-1300.0, 0.0, 1300.0}, true, -1300.0, 1300.0},
        {{0.1234, 0.5678}, false, 0.013, 0.678},
        // A constant signal: +-0.1 around it, widened by 1.5.
        {{5.0, 5.0, 5.0}, false, 4.85, 5.15},
        {{5.0}, true, 4.9, 5.1},
    };
    for (const Row& row : rows) {
        const std::vector<_STRUCT_FPGAVALUES_CALC> records = Records(0, row.values);
        const std::optional<CDatenspurRules::SRange> range = CDatenspurRules::AutoRange(records, 0, row.bXY);
        ASSERT_TRUE(range.has_value());
        EXPECT_DOUBLE_EQ(row.dLo, range->dMin);
        EXPECT_DOUBLE_EQ(row.dHi, range->dMax);
    }
    // The difference count of the first record means nothing and is left out.
    const std::vector<_STRUCT_FPGAVALUES_CALC> counts = Records(15, {5000.0, 10.0, 20.0});
    // With 5000 skipped, 10 and 20 remain, and XY keeps them unwidened.
    EXPECT_DOUBLE_EQ(10.0, CDatenspurRules::AutoRange(counts, 15, true)->dMin);
    EXPECT_DOUBLE_EQ(20.0, CDatenspurRules::AutoRange(counts, 15, true)->dMax);
    // Value numbers run from 0 to 17. A number outside them, or an empty record list, gives no
    // range.
    EXPECT_FALSE(CDatenspurRules::AutoRange(counts, -1, false).has_value());
    EXPECT_FALSE(CDatenspurRules::AutoRange(counts, 18, false).has_value());
    EXPECT_FALSE(CDatenspurRules::AutoRange({}, 0, false).has_value());
}

TEST_F(DatenspurRules, ReferenceCirclesNeedAShownXYTrackOfTwoFixedRangeValues) {
    CNerixDoc doc;
    doc.SetDefaults();
    doc.m_iScopeMode = 1;
    _STRUCT_DATENSPUR& track = doc.m_TrackSettings[1][2];
    track.iValue1 = track.iListPos1 = 0;            // Sine ADC
    track.iValue2 = track.iListPos2 = 4;            // Cosine ADC
    EXPECT_FALSE(CDatenspurRules::RefCircles(doc)); // not shown
    track.bShow = 1;
    EXPECT_TRUE(CDatenspurRules::RefCircles(doc));
    // Only the list position changes while iValue2 stays 4, so the position decides.
    track.iListPos2 = 1; // Sine offset has no fixed range
    EXPECT_FALSE(CDatenspurRules::RefCircles(doc));
    // Position 99 falls back to 0, which the first value already uses with a fixed range.
    track.iListPos2 = 99; // out of range counts as the first descriptor
    EXPECT_TRUE(CDatenspurRules::RefCircles(doc));
    doc.m_iScopeMode = 0;
    EXPECT_FALSE(CDatenspurRules::RefCircles(doc));
    EXPECT_EQ(17, CDatenspurRules::ListPosOf(17));
    EXPECT_EQ(-1, CDatenspurRules::ListPosOf(18));
}
