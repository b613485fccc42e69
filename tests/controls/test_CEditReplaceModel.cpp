// Keystroke tables for the overwrite-mode numeric edit's logic. States are written as the window
// shows them, with the selection in brackets ("12 [3]4": the 3 is selected) or a caret "|".
#include "CEditReplaceModel.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using EKey = CEditReplaceModel::EKey;
using EKind = CEditReplaceModel::EKind;

// Writes the model's state in the table notation. Equal ends give a caret. Otherwise the closing
// bracket goes in first, because inserting at s would shift e by one: "12 34" with s = 3 and e = 4
// becomes "12 3]4" and then "12 [3]4".
std::string Show(const CEditReplaceModel& model) {
    QString str = model.GetText();
    const int s = model.GetSelStart();
    const int e = model.GetSelEnd();
    if (s == e) {
        str.insert(s, QLatin1Char('|'));
    } else {
        str.insert(e, QLatin1Char(']'));
        str.insert(s, QLatin1Char('['));
    }
    return str.toStdString();
}

// The reverse of Show. The state needs one caret or one pair of brackets. The opening bracket is
// removed before the closing one is looked up, so e counts in the bare text: "1[2 3]4" gives s =
// 1, then "12 3]4" gives e = 4, one past the last selected character.
void Put(CEditReplaceModel& model, const std::string& state) {
    QString str = QString::fromStdString(state);
    int s = static_cast<int>(str.indexOf(QLatin1Char('|')));
    int e = s;
    if (s >= 0) {
        str.remove(s, 1);
    } else {
        s = static_cast<int>(str.indexOf(QLatin1Char('[')));
        str.remove(s, 1);
        e = static_cast<int>(str.indexOf(QLatin1Char(']')));
        str.remove(e, 1);
    }
    model.Load(str, s, e);
}

// One step typed by the user: a key (with Shift or not) or a character.
struct Step {
    EKey eKey = EKey::Other;
    bool bShift = false;
    // Zero marks a key step; Type decides by this member alone and ignores eKey and bShift when it
    // is set.
    char16_t ch = 0;
};
Step Key(EKey eKey, bool bShift = false) {
    return {eKey, bShift, 0};
}
Step Ch(char16_t ch) {
    return {EKey::Other, false, ch};
}

// The settings applied by one Configure call. The constants below fill it by position, so the
// order of the members matters.
struct Field {
    unsigned nMode;
    bool bNoLeadingZeros;
    int nLimit;
    // The bounds are 64 bits wide so that the unsigned maximum 4294967295 and negative limits such
    // as INT_MIN both fit.
    std::int64_t nMin = 0;
    std::int64_t nMax = 0xFFFFFFFF;
    bool bUpperCase = false;
};

// Sets every member of Field, so a test can reconfigure a model it has already used. The real
// range, the decimal separator and the read-only state are not part of Field; tests that need them
// set them separately.
void Configure(CEditReplaceModel& model, const Field& field) {
    model.SetMode(field.nMode, field.bNoLeadingZeros);
    model.SetMinValue(field.nMin);
    model.SetMaxValue(field.nMax);
    model.SetLimitText(field.nLimit);
    model.SetUpperCase(field.bUpperCase);
}

// Runs the steps as the window would: each key first (WM_KEYDOWN), then its character (WM_CHAR).
int Type(CEditReplaceModel& model, const std::vector<Step>& steps) {
    // Counts the calls that returned true, from KeyDown as well as from Char.
    int nNotifications = 0;
    for (const Step& step : steps) {
        if (step.ch != 0) {
            // The key-down can change the selection before the character arrives: a plain key
            // turns "12 3|4" into "12 3[4]", so the character then meets a selected cell. Tests
            // that call Char directly skip this step.
            nNotifications += model.KeyDown(EKey::Other, false) ? 1 : 0;
            nNotifications += model.Char(QChar(step.ch)) ? 1 : 0;
        } else {
            nNotifications += model.KeyDown(step.eKey, step.bShift) ? 1 : 0;
        }
    }
    return nNotifications;
}

constexpr Field kHex8{ER_MODE_HEX, false, 8};
constexpr Field kHex8Upper{ER_MODE_HEX, false, 8, 0, 0xFFFFFFFF, true};
constexpr Field kHex4{ER_MODE_HEX, false, 4};
// The range ends at 0FFF although four digits fit, so any first digit above 0 leads outside it.
constexpr Field kHex4Max0FFF{ER_MODE_HEX, false, 4, 0, 0x0FFF, true};
constexpr Field kDec3Free{ER_MODE_DEC, true, 3};
constexpr Field kDec4Free{ER_MODE_DEC, true, 4};
// With a minimum above zero, deleting digits can leave the range just as typing more of them can.
constexpr Field kInterval{ER_MODE_DEC, true, 4, 10, 1000};
constexpr Field kBin16{ER_MODE_BIN, false, 16};
constexpr Field kText{ER_MODE_TEXT, true, 10};

struct KeystrokeCase {
    const char* pszName;
    Field field;
    std::string strStart;
    std::vector<Step> steps;
    std::string strExpected;
    // Counts true results, not text changes: Shift+Delete on "12 [3]4" leaves the text alone and
    // still counts 1.
    int nNotifications;
};

class KeystrokeTable : public ::testing::TestWithParam<KeystrokeCase> {};

TEST_P(KeystrokeTable, TypingGivesTheExpectedTextSelectionAndNotifications) {
    const KeystrokeCase& c = GetParam();
    CEditReplaceModel model;
    // The mode and limits are in place before the start state is loaded, and Type has to run
    // before Show, since the steps are what changes the model.
    Configure(model, c.field);
    Put(model, c.strStart);
    EXPECT_EQ(Type(model, c.steps), c.nNotifications);
    EXPECT_EQ(Show(model), c.strExpected);
}

// The range is applied after each edit. In the interval field "999" plus 9 would be 9999 and is
// held at 1000; deleting the 1 of "100" leaves 00, which is held at 10, and deleting again leaves
// 0, held at 10 once more, so both deletions notify. In a fixed-width field Backspace on "12 [3]4"
// turns the 3 into 0 and moves over the separator to the 2. A refused character adds nothing to
// the count: the euro sign in the free text row leaves it at 3.
const KeystrokeCase kKeystrokes[] = {
    // Hexadecimal: typing over digits, the caret skipping the group separators.
    {"HexUpperCaseTypesOverFirstCell", kHex8Upper, "[1]2 34 AB CD", {Ch(u'f')}, "F[2] 34 AB CD", 1},
    {"HexKeepsCaseWithoutUpperStyle", kHex8, "[1]2 34 AB CD", {Ch(u'f')}, "f[2] 34 AB CD", 1},
    {"HexCaretJumpsOverSeparator", kHex8, "1[2] 34 AB CD", {Ch(u'5')}, "15 [3]4 AB CD", 1},
    {"HexRightSkipsSeparator", kHex8, "1[2] 34 AB CD", {Key(EKey::Right)}, "12 [3]4 AB CD", 0},
    {"HexLeftSkipsSeparator", kHex8, "12 [3]4 AB CD", {Key(EKey::Left)}, "1[2] 34 AB CD", 0},
    {"HexLeftStopsAtFirstCell", kHex8, "[1]2 34 AB CD", {Key(EKey::Left)}, "[1]2 34 AB CD", 0},
    {"HexHomeAndEnd", kHex8, "12 [3]4 AB CD", {Key(EKey::End)}, "12 34 AB C[D]", 0},
    {"HexTypingPastTheEndStaysOnLastCell", kHex4, "12 3[4]", {Ch(u'5'), Ch(u'6')}, "12 3[6]", 2},
    {"HexRangeHoldsMaximum", kHex4Max0FFF, "[0]F FF", {Ch(u'F')}, "0[F] FF", 1},
    {"HexInvalidCharacterRefused",
     kHex8,
     "[1]2 34 AB CD",
     {Ch(u'g'), Ch(u' '), Ch(u'-')},
     "[1]2 34 AB CD",
     0},
    {"HexPasteKeyDoesNothing", kHex8, "12 [3]4 AB CD", {Ch(0x16)}, "12 [3]4 AB CD", 0},
    // Erasing: fixed width turns digits into pad characters, free width removes them.
    {"FixedBackspacePadsAndMovesLeft", kHex4, "12 [3]4", {Key(EKey::Back)}, "1[2] 04", 1},
    {"FixedDeletePadsAndStays", kHex4, "12 [3]4", {Key(EKey::Delete)}, "12 [0]4", 1},
    {"FixedDeleteOfWideSelection", kHex4, "[12 3]4", {Key(EKey::Delete)}, "[00 0]4", 1},
    {"FixedBackspaceOfWideSelectionShrinks", kHex4, "[12 3]4", {Key(EKey::Back)}, "[0]0 04", 1},
    {"FreeDeleteRemoves", kDec3Free, "1[2]3", {Key(EKey::Delete)}, "1[3]", 1},
    {"FreeBackspaceRemovesAndMovesLeft", kDec3Free, "1[2]3", {Key(EKey::Back)}, "[1]3", 1},
    {"ShiftDeleteChangesNothingButNotifies", kHex4, "12 [3]4", {Key(EKey::Delete, true)}, "12 [3]4", 1},
    // Past the end of a short free-width field: the caret goes behind the text and typing appends.
    {"FreeRightReachesTheEnd", kDec4Free, "1[2]", {Key(EKey::Right)}, "12|", 0},
    {"FreeEndThenTypeAppends", kDec4Free, "[1]2", {Key(EKey::End), Ch(u'3')}, "123|", 1},
    {"FreeAppendUpToTheLimit", kDec4Free, "123|", {Ch(u'4'), Ch(u'5')}, "123[5]", 2},
    {"DecLetterRefused", kDec4Free, "1[2]3", {Ch(u'a')}, "1[2]3", 0},
    // The interval edit: 10..1000 held on every keystroke.
    {"IntervalAboveMaximumHeldAtMaximum", kInterval, "999|", {Ch(u'9')}, "100[0]", 1},
    {"IntervalBelowMinimumHeldAtMinimum",
     kInterval,
     "[1]00",
     {Key(EKey::Delete), Key(EKey::Delete)},
     "[1]0",
     2},
    // Shift selections and typing over them.
    {"ShiftRightExtendsOverSeparator",
     kHex4,
     "[1]2 34",
     {Key(EKey::Right, true), Key(EKey::Right, true)},
     "[12 3]4",
     0},
    {"ShiftLeftShrinksRightwardSelection",
     kHex4,
     "[1]2 34",
     {Key(EKey::Right, true), Key(EKey::Right, true), Key(EKey::Left, true)},
     "[12] 34",
     0},
    {"ShiftHomeFromRightwardSelection",
     kHex4,
     "12 [3]4",
     {Key(EKey::Right, true), Key(EKey::Home, true)},
     "[12 3]4",
     0},
    {"TypingOverSelectionFillsIt", kHex4, "[12 3]4", {Ch(u'7')}, "77 7[4]", 1},
    {"PlainKeyCollapsesToOneCell", kHex4, "12 3|4", {Key(EKey::Other)}, "12 3[4]", 0},
    // Binary: groups of eight.
    {"BinaryTypesOverGroups",
     kBin16,
     "0000000[0] 00000000",
     {Ch(u'1'), Ch(u'2'), Ch(u'1')},
     "00000001 1[0]000000",
     2},
    // Free text keeps what the code page has.
    {"TextKeepsMinusAndSpaces", kText, "|", {Ch(u'a'), Ch(u' '), Ch(u'-'), Ch(0x20AC)}, "a -|", 3},
};

// GoogleTest makes this part of the test's name, so each pszName must be unique in the table and
// use only letters, digits and underscores.
std::string CaseName(const ::testing::TestParamInfo<KeystrokeCase>& param) {
    return param.param.pszName;
}

INSTANTIATE_TEST_SUITE_P(CEditReplaceModel, KeystrokeTable, ::testing::ValuesIn(kKeystrokes), CaseName);

TEST(CEditReplaceModel, WritingValuesPadsGroupsAndSelectsFirstCell) {
    struct Case {
        Field field;
        std::int64_t nValue;
        const char* pszExpected;
    };
    // Groups are counted from the right, so nine decimal digits split into 1 and 8. Zero without
    // leading zeros leaves no digit at all, hence the bare caret. The last row is held by its
    // range, 0xFFFF becoming 0FFF, whereas the row before it loses its high digits to the width.
    const Case cases[] = {
        {kHex8, 0x1234ABCD, "[1]2 34 AB CD"},
        {{ER_MODE_DEC, false, 3}, 5, "[0]05"},
        {{ER_MODE_DEC, true, 9}, 123456789, "[1] 23456789"},
        {{ER_MODE_BIN, false, 32}, 0x80000001, "[1]0000000 00000000 00000000 00000001"},
        {{ER_MODE_BIN, true, 32}, 0, "|"},
        // More digits than the field holds: the low-order ones are shown.
        {{ER_MODE_HEX, false, 2}, 0x1234, "[3]4"},
        {kHex4Max0FFF, 0xFFFF, "[0]F FF"},
    };
    for (const Case& c : cases) {
        CEditReplaceModel model;
        Configure(model, c.field);
        model.SetValue(c.nValue);
        EXPECT_EQ(Show(model), c.pszExpected) << c.nValue;
    }
}

TEST(CEditReplaceModel, ReadingValuesIgnoresSeparatorsAndSaturates) {
    CEditReplaceModel model;
    Configure(model, kHex8);
    model.SetValue(0x1234ABCD);
    EXPECT_EQ(model.GetValue(), 0x1234ABCD);
    // Empty text reads as zero, not as an error.
    EXPECT_EQ(model.ValueOfText(QStringLiteral("")), 0);

    Configure(model, {ER_MODE_BIN, false, 32});
    // ValueOfText reads the string it is given, not the model's own text. The top bit is set here,
    // so the result 2147483651 has to come back positive.
    EXPECT_EQ(model.ValueOfText(QStringLiteral("10000000 00000000 00000000 00000011")), 0x80000003);

    // A decimal number beyond 32 bits is held at the maximum, never wrapped to a small value.
    Configure(model, {ER_MODE_DEC, true, 10});
    // Ten digits fit the length limit, so it is the range that changes this number: 9999999999
    // becomes 4294967295, shown in groups of eight from the right.
    model.SetText(QStringLiteral("9999999999"));
    EXPECT_EQ(model.GetText().toStdString(), "42 94967295");
    EXPECT_EQ(model.GetValue(), 0xFFFFFFFF);
}

TEST(CEditReplaceModel, ModeChangesAndBounds) {
    CEditReplaceModel model;
    Configure(model, kHex4);
    model.SetValue(0x0ABC);
    // The hexadecimal text is not carried over or converted; the field starts again at 0.
    model.SetMode(ER_MODE_REAL, true);
    EXPECT_EQ(model.GetText().toStdString(), "0");

    Configure(model, kInterval);
    model.SetValue(5000);
    EXPECT_EQ(model.GetValue(), 1000);
    // Moving a bound applies to the value already held: 1000 drops to 500 without another
    // SetValue.
    model.SetMaxValue(500);
    EXPECT_EQ(model.GetValue(), 500);
    // The minimum now lies above the maximum of 500, and the value follows the minimum.
    model.SetMinValue(800);
    EXPECT_EQ(model.GetValue(), 800);
}

TEST(CEditReplaceModel, FormatSeparatorsKeepsSelectionOnItsCharacters) {
    CEditReplaceModel model;
    Configure(model, kHex8);
    QString str = QStringLiteral("12 34 AB CD");
    // The selection covers "34 AB". One separator lies before position 3 and two before position
    // 8, so without them the ends become 2 and 6.
    int s = 3;
    int e = 8;
    model.FormatSeparators(str, s, e, false);
    EXPECT_EQ(str.toStdString(), "1234ABCD");
    EXPECT_EQ(s, 2);
    EXPECT_EQ(e, 6);
    // Both ends now sit on a group boundary. The start goes behind the separator (2 becomes 3) and
    // the end stays in front of it (6 becomes 8, not 9), so the selection does not grow by a
    // space.
    model.FormatSeparators(str, s, e, true);
    EXPECT_EQ(str.toStdString(), "12 34 AB CD");
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 8);
}

TEST(CEditReplaceModel, ReadOnlyIgnoresEverything) {
    CEditReplaceModel model;
    Configure(model, kHex4);
    Put(model, "12 [3]4");
    model.SetReadOnly(true);
    // Even the Left key is ignored, so the selection stays where Put left it.
    EXPECT_EQ(Type(model, {Ch(u'7'), Key(EKey::Back), Key(EKey::Delete), Key(EKey::Left)}), 0);
    EXPECT_EQ(Show(model), "12 [3]4");
}

TEST(CEditReplaceModel, SetTextValidatesByMode) {
    CEditReplaceModel model;
    Configure(model, {ER_MODE_REAL, true, 10});
    model.SetText(QStringLiteral("-1.50"));
    EXPECT_EQ(model.GetText().toStdString(), "1.50"); // no minus sign without a negative range
    Configure(model, kText);
    model.SetText(QStringLiteral("-1.50"));
    EXPECT_EQ(model.GetText().toStdString(), "-1.50");
    // Characters outside the code page are removed (only 0x91 of its quotes is kept).
    model.SetText(QStringLiteral("a\u20AC\u2018b"));
    EXPECT_EQ(model.GetText(), QStringLiteral("a\u2018b"));
}

// Real numbers: "," and "." both typed, the user's separator shown, the sign where the range
// reaches below zero (the limits dialog's -300 and -250).
TEST(CEditReplaceModel, RealNumbersTakeEitherMarkAndShowTheUsersSeparator) {
    CEditReplaceModel model;
    // Set before Configure, and still in force after the mode has been set.
    model.SetDecimalSeparator(QLatin1Char(','));
    Configure(model, {ER_MODE_REAL, false, 10});
    model.SetText(QStringLiteral("0.55"));
    EXPECT_EQ(model.GetText().toStdString(), "0,55");
    Put(model, "|");
    Type(model, {Ch(u'1'), Ch(u'.'), Ch(u'2')});
    EXPECT_EQ(Show(model), "1,2|");
    Put(model, "|");
    Type(model, {Ch(u'1'), Ch(u','), Ch(u'2')});
    EXPECT_EQ(Show(model), "1,2|");
}

TEST(CEditReplaceModel, RealNumbersAcceptMinusWhereTheRangeIsNegative) {
    CEditReplaceModel model;
    Configure(model, {ER_MODE_REAL, false, 10});
    Put(model, "[3]00");
    // The range still starts at zero here, so a minus sign is refused even on the first cell.
    EXPECT_FALSE(model.Char(QLatin1Char('-')));

    model.SetRealRange(-1e9, 1e9);
    model.SetText(QStringLiteral("-300"));
    EXPECT_EQ(model.GetText().toStdString(), "-300");
    // Selects the first cell, which holds the minus sign. Typing "-" replaces it with itself and
    // moves on to the 3, which the 2 then replaces: two notifications.
    model.FocusIn();
    EXPECT_EQ(Type(model, {Ch(u'-'), Ch(u'2')}), 2);
    EXPECT_EQ(Show(model), "-2[0]0");
    // The sign goes in front only.
    EXPECT_FALSE(model.Char(QLatin1Char('-')));
    model.SetText(QStringLiteral("1-2"));
    EXPECT_EQ(model.GetText().toStdString(), "12");
}

TEST(CEditReplaceModel, RealRangeHoldsTypedNumbers) {
    CEditReplaceModel model;
    Configure(model, {ER_MODE_REAL, true, 10});
    model.SetRealRange(0.0, 100.0);
    Put(model, "50|");
    // Appending gives 500, which is held at 100.
    Type(model, {Ch(u'0')});
    EXPECT_EQ(model.GetText().toStdString(), "100");
}

TEST(CEditReplaceModel, SignedDecimalKeepsTheSignInFront) {
    CEditReplaceModel model(EKind::Signed);
    Configure(model, {ER_MODE_DEC, true, 6, INT_MIN, INT_MAX});
    model.SetValue(-42);
    // The sign takes a cell of its own, so it can be selected and typed over like a digit.
    EXPECT_EQ(Show(model), "[-]42");
    EXPECT_EQ(model.GetValue(), -42);
    Put(model, "[1]2");
    // The minus replaces the selected 1, so "12" becomes "-2", not "-12".
    EXPECT_TRUE(model.Char(QLatin1Char('-')));
    EXPECT_EQ(model.GetValue(), -2);
    EXPECT_FALSE(model.Char(QLatin1Char('-'))); // caret is on the 2 now
    // A range of zero or more holds a typed sign at the minimum.
    Configure(model, {ER_MODE_DEC, true, 6, 0, 100});
    Put(model, "[5]");
    // The field now holds a sign without digits, which still has to read as a number within 0 to
    // 100.
    model.Char(QLatin1Char('-'));
    EXPECT_EQ(model.GetValue(), 0);
    // Padded negative numbers keep the sign in front.
    Configure(model, {ER_MODE_DEC, false, 4, INT_MIN, INT_MAX});
    // The sign counts towards the width of 4, which leaves three digits: "-005".
    model.SetValue(-5);
    EXPECT_EQ(model.GetText().toStdString(), "-005");
}

TEST(CEditReplaceModel, SignedHexShowsTheBits) {
    CEditReplaceModel model(EKind::Signed);
    Configure(model, {ER_MODE_HEX, false, 8, INT_MIN, INT_MAX});
    // In 32-bit two's complement -1 has all bits set, giving eight F digits. Reading them back
    // must give -1, not 4294967295.
    model.SetValue(-1);
    EXPECT_EQ(model.GetText().toStdString(), "FF FF FF FF");
    EXPECT_EQ(model.GetValue(), -1);
}

TEST(CEditReplaceModel, ClickAndFocusPlaceTheCaretCell) {
    CEditReplaceModel model;
    Configure(model, kHex4);
    Put(model, "12 34|");
    // The field is full, so there is no free place behind the text and the caret becomes the last
    // cell.
    model.ClickUp();
    EXPECT_EQ(Show(model), "12 3[4]");
    Put(model, "1[2 3]4");
    model.ClickUp(); // a dragged selection stays
    EXPECT_EQ(Show(model), "1[2 3]4");
    model.FocusIn();
    EXPECT_EQ(Show(model), "[1]2 34");
}

TEST(CEditReplaceModel, EditsOfOneClassShareTheShiftDirection) {
    // Both models point to this variable, so it has to outlive them.
    int nDirection = 0;
    CEditReplaceModel first(EKind::Unsigned, &nDirection);
    CEditReplaceModel second(EKind::Unsigned, &nDirection);
    Configure(first, kHex4);
    Configure(second, kHex4);
    Put(first, "[1]2 34");
    first.KeyDown(EKey::Right, true);
    EXPECT_EQ(nDirection, +1);
    Put(second, "1[2 3]4");
    // With the direction at +1 the right end is the one that moves: it goes from behind the 3 to
    // behind the 2, over the separator. No key was pressed in this model before.
    second.KeyDown(EKey::Left, true); // shrinks, as the shared direction says
    EXPECT_EQ(Show(second), "1[2] 34");
}

} // namespace
