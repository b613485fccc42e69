// The texts of the calibration.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

// Ids 460, 461, 463 and 464 are pieces to be read with a number behind them: 459, then 460 with 3,
// then 461 with 5 gives the question, a blank line, "- found periods: 3" and "- minimum number of
// periods: 5". Their leading line breaks and trailing blanks are therefore part of the layout and
// must survive an edit. Ids 600 to 603 and 608 repeat their own number inside the text, so
// renumbering one means changing its wording too. Limits such as 1 to 5Hz or 128 MByte are plain
// text here and do not follow a changed check.
constexpr std::array<winport::StringTable::Entry, 47> kTable = {{
    {129, QT_TRANSLATE_NOOP("StringTable", "Export-Dateien (*.csv)|*.csv|")},
    {458, QT_TRANSLATE_NOOP("StringTable", "Number of periods")},
    {459,
     QT_TRANSLATE_NOOP(
         "StringTable",
         "The number of found periods is too small.\r\nShould the SC coefficients still be determined?")},
    {460, QT_TRANSLATE_NOOP("StringTable", "\r\n\r\n- found periods: ")},
    {461, QT_TRANSLATE_NOOP("StringTable", "\r\n- minimum number of periods: ")},
    {462,
     QT_TRANSLATE_NOOP("StringTable",
                       "The number of measured values per period is too low.\r\nThe input frequency should "
                       "be between 1 and 5Hz.\r\nShould the SC coefficients still be determined?")},
    {463, QT_TRANSLATE_NOOP("StringTable", "\r\n\r\n- Number of measured values: ")},
    {464, QT_TRANSLATE_NOOP("StringTable", "\r\n- minimum number of measured values: ")},
    {465, QT_TRANSLATE_NOOP("StringTable", "Number of measured values")},
    {500, QT_TRANSLATE_NOOP("StringTable", " ")},
    {501, QT_TRANSLATE_NOOP("StringTable", " -> Read data from stream")},
    {502, QT_TRANSLATE_NOOP("StringTable", " ->  Read data from register")},
    {503, QT_TRANSLATE_NOOP("StringTable", "Determine coefficients for 360 °")},
    {504, QT_TRANSLATE_NOOP("StringTable", "Determine coefficients for SC")},
    {505, QT_TRANSLATE_NOOP("StringTable", "Create signals")},
    {506, QT_TRANSLATE_NOOP("StringTable", "--Coefficients--")},
    {507, QT_TRANSLATE_NOOP("StringTable", "find periods")},
    {509, QT_TRANSLATE_NOOP("StringTable", "Calibration completed successfully.")},
    {510, QT_TRANSLATE_NOOP("StringTable", "Period length and stream length is determined.")},
    {511, QT_TRANSLATE_NOOP("StringTable", "Number of found periods: ")},
    {512, QT_TRANSLATE_NOOP("StringTable", "Number of used periods: ")},
    {513, QT_TRANSLATE_NOOP("StringTable", "Determined frequency: ")},
    {514, QT_TRANSLATE_NOOP("StringTable", "Average")},
    {515, QT_TRANSLATE_NOOP("StringTable", "Signal")},
    {516, QT_TRANSLATE_NOOP("StringTable", "Lmmin")},
    {600, QT_TRANSLATE_NOOP("StringTable", "error timeout [errorcode 600]")},
    {601, QT_TRANSLATE_NOOP("StringTable", "error number of Periods [errorcode 601]")},
    {602, QT_TRANSLATE_NOOP("StringTable", "error measured values per period [errorcode 602]")},
    {603, QT_TRANSLATE_NOOP("StringTable", "error fit [errorcode 603]")},
    {604,
     QT_TRANSLATE_NOOP(
         "StringTable",
         "The coefficient area holds the terms up to degree 3: the terms of degree 4 and 5 are not stored.")},
    {605, QT_TRANSLATE_NOOP("StringTable", "The coefficient file could not be written: ")},
    {606, QT_TRANSLATE_NOOP("StringTable", "The fit result file could not be read: ")},
    {607, QT_TRANSLATE_NOOP("StringTable", "The IC could not be restarted.")},
    {608, QT_TRANSLATE_NOOP("StringTable", "error reading the IC [errorcode 608]")},
    {609, QT_TRANSLATE_NOOP("StringTable", "The calibration was cancelled.")},
    {610, QT_TRANSLATE_NOOP("StringTable", "The 360° correction determines no coefficients.")},
    {611, QT_TRANSLATE_NOOP("StringTable",
                            "The recording holds no angle PHI1 of the IC: the count's phase is taken as 0.")},
    {612, QT_TRANSLATE_NOOP("StringTable", "The count's phase, measured at the IC: %1 of a period.")},
    {613, QT_TRANSLATE_NOOP("StringTable", "The count's phase from the angles PHI1 of the recording: %1 of a "
                                           "period (the angles scatter around it by %2 of a period).")},
    {614, QT_TRANSLATE_NOOP("StringTable", "Periods left out for a pause in the recording: ")},
    {620,
     QT_TRANSLATE_NOOP("StringTable", "The IC's ZZahl (CFG4): the signal periods per revolution the 360° "
                                      "correction works with. It is read from the IC; change it on the "
                                      "Expert page.")},
    {621,
     QT_TRANSLATE_NOOP("StringTable", "The IC's interpolation base rate, of which the IRATE list's custom "
                                      "rates are halves. It is read from the IC's EEPROM; change it with the "
                                      "Zy table of the EEPROM page.")},
    {623, QT_TRANSLATE_NOOP("StringTable", "The 360° coefficients are determined and stored.")},
    {630, QT_TRANSLATE_NOOP("StringTable", "The SC coefficients are stored.")},
    {631, QT_TRANSLATE_NOOP("StringTable", "The coefficient file is written: ")},
    {17044, QT_TRANSLATE_NOOP(
                "StringTable",
                "The recording %1 was not read: it is no regular file or it is larger than 128 MByte.")},
}};

} // namespace

// NerixStringTable copies these entries into the joined table, where they sit among the other
// areas' ids. A number that looks free here may be taken elsewhere: 466 and 467 belong to the
// communication texts, and 17043 and 17045, on both sides of 17044, to the core texts. Check the
// other areas before adding an id. In 613 the markers %1 and %2 stand for two different values, so
// a translation may move them but has to keep both.
std::span<const winport::StringTable::Entry> NerixStringsCalibration() {
    // The array converts to a span that owns nothing. That is sound because the array has static
    // storage duration, so the view never outlives its entries. Being constexpr, the array is also
    // ready before any dynamic initialisation runs, so a call made that early finds the texts in
    // place.
    return kTable;
}
