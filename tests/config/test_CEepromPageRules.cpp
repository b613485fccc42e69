// The EEPROM page's enabling without its window: what each kind of control needs, and the
// coefficient registers' write items, which nothing enables.
#include "CEepromPageRules.h"

#include <gtest/gtest.h>

namespace {

using State = CEepromPageRules::SState;

// Puts a table of control numbers through IsEnabled in five page states and compares each answer
// with its column. The first state offers what the controls need; each other state changes a
// single flag of it. A column that differs from the first therefore shows what a control depends
// on.
TEST(EepromPageRules, EachControlNeedsWhatItReaches) {
    // The flags are set by position: guard, image, busy, Zy table. Reordering SState would change
    // what these states mean without a compile error.
    const State all{true, true, false, true};
    const State busy{true, true, true, true};
    const State noGuard{false, true, false, true};
    const State noImage{true, false, false, true};
    const State noZy{true, true, false, false};
    struct Case {
        int nId;
        const char* pszWhat;
        bool bAll, bBusy, bNoGuard, bNoImage, bNoZy;
    };
    // For example, 1851 is off while busy or without an image but stays on without an IC, and 1872
    // is the one row that a missing Zy table alone turns off.
    const Case cases[] = {
        {1848, "whole-image Read", true, false, false, true, true},
        {1849, "whole-image Write", true, false, false, false, true},
        {1851, "area Import", true, false, true, false, true},
        {1860, "SC Write", true, false, false, false, true},
        {1864, "360 Write", true, false, false, false, true},
        {1872, "Zy table Write", true, false, false, false, false},
        {1869, "SC correction switch", true, false, true, true, true},
        {1867, "SC Export", true, true, true, true, true},
        {2155, "SC Read > EEPROM", true, true, true, true, true},
        {2157, "SC Write > EEPROM", true, true, true, true, true},
        {2158, "SC Write > Register", false, false, false, false, false},
        {2161, "360 Write > EEPROM", true, true, true, true, true},
        {2162, "360 Write > Register", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CEepromPageRules::IsEnabled(c.nId, all), c.bAll) << c.pszWhat;
        EXPECT_EQ(CEepromPageRules::IsEnabled(c.nId, busy), c.bBusy) << c.pszWhat << ", busy";
        EXPECT_EQ(CEepromPageRules::IsEnabled(c.nId, noGuard), c.bNoGuard) << c.pszWhat << ", no IC";
        EXPECT_EQ(CEepromPageRules::IsEnabled(c.nId, noImage), c.bNoImage) << c.pszWhat << ", no image";
        EXPECT_EQ(CEepromPageRules::IsEnabled(c.nId, noZy), c.bNoZy) << c.pszWhat << ", no Zy table";
    }
}

} // namespace
