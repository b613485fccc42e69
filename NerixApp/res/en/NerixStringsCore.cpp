/*
 * Supplies the texts that are not tied to a single page: the program and document names, file
 * filters, names of the measured signals, general questions, and messages about stream and
 * settings files. They sit in a constant array, and one function returns a view of it for the
 * joined string table. Nothing here is computed or changed at run time.
 */
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

// Several texts carry a structure that an edit or a translation must keep. Id 128 is seven fields
// separated by line feeds, the second one empty, so dropping the doubled line feed would shift
// each later field by one. Id 229 is a file filter made of label and pattern pairs closed by bars:
// two pairs, *.Nerix and *.*. Ids 17041, 17042, 17043, 17045 and 17046 each hold the marker %1 for
// a file name; without it the message could not say which file is meant.
constexpr std::array<winport::StringTable::Entry, 51> kTable = {{
    {128, QT_TRANSLATE_NOOP(
              "StringTable",
              "Nerix Monitor\n\nNerix\nFiletyp Nerix (*.Nerix)\n.Nerix\nNerix.Document\nNerix.Document")},
    {201, QT_TRANSLATE_NOOP("StringTable", "Zy Measurement 1")},
    {202, QT_TRANSLATE_NOOP("StringTable", "Zy Measurement 2")},
    // Only the pattern for the width of the status pane; the blanks around the dash are no-break spaces.
    {203, QT_TRANSLATE_NOOP("StringTable", "USB: Hovik\u00A0-\u00A0Pendro (Ver.1)  IC: Unknown")},
    {204, QT_TRANSLATE_NOOP("StringTable", "Unknown")},
    {206, QT_TRANSLATE_NOOP("StringTable", "No device found")},
    {207, QT_TRANSLATE_NOOP("StringTable", "The USB adapter could not be opened.")},
    {209, QT_TRANSLATE_NOOP("StringTable", "Toolbar")},
    {223, QT_TRANSLATE_NOOP("StringTable", "(Device in use)")},
    {229, QT_TRANSLATE_NOOP("StringTable", "NerixFiles (*.Nerix)|*.Nerix|All Files (*.*)|*.*|")},
    {238, QT_TRANSLATE_NOOP("StringTable", "Start")},
    {239, QT_TRANSLATE_NOOP("StringTable", "Stop")},
    {263, QT_TRANSLATE_NOOP("StringTable", "Serien number")},
    {286, QT_TRANSLATE_NOOP("StringTable", "times")},
    {287, QT_TRANSLATE_NOOP("StringTable", "Ink")},
    {299, QT_TRANSLATE_NOOP("StringTable", "Dialog Bar")},
    {301, QT_TRANSLATE_NOOP("StringTable", "Note")},
    {302, QT_TRANSLATE_NOOP("StringTable",
                            "The current document was created with an earlier\nversion of the program. If "
                            "you save this document now,\nit can only be opened with the current program "
                            "version.\n\nDo you want to save this document now?")},
    {310, QT_TRANSLATE_NOOP("StringTable", "Sine ADC")},
    {311, QT_TRANSLATE_NOOP("StringTable", "Sine Offset")},
    {312, QT_TRANSLATE_NOOP("StringTable", "Sine Gain")},
    {313, QT_TRANSLATE_NOOP("StringTable", "Absolute X/Y")},
    {314, QT_TRANSLATE_NOOP("StringTable", "Sine corr. ADC")},
    {315, QT_TRANSLATE_NOOP("StringTable", "Cosine  ADC")},
    {316, QT_TRANSLATE_NOOP("StringTable", "Cosine  Offset")},
    {317, QT_TRANSLATE_NOOP("StringTable", "Cosine  Gain")},
    {318, QT_TRANSLATE_NOOP("StringTable", "Cosine  corr. ADC")},
    {319, QT_TRANSLATE_NOOP("StringTable", "Difference Count value")},
    {320, QT_TRANSLATE_NOOP("StringTable", "Meas. value")},
    {321, QT_TRANSLATE_NOOP("StringTable", "Count value")},
    {322, QT_TRANSLATE_NOOP("StringTable", "Position data (single turn)")},
    {323, QT_TRANSLATE_NOOP("StringTable", "Position data (multi turn)")},
    {325, QT_TRANSLATE_NOOP("StringTable", "Phase (PHI1)")},
    {326, QT_TRANSLATE_NOOP("StringTable", "Vektor (BQ)")},
    {327, QT_TRANSLATE_NOOP("StringTable", "Phase (PHI2)")},
    {328, QT_TRANSLATE_NOOP("StringTable", "Difference Phase (DPHI)")},
    {376, QT_TRANSLATE_NOOP("StringTable", "Reset count value")},
    {377, QT_TRANSLATE_NOOP("StringTable", "Reset controller")},
    {378, QT_TRANSLATE_NOOP("StringTable", "Clear reference point")},
    // The check box of the message box that remembers the answer: OK-only boxes, all others.
    {379, QT_TRANSLATE_NOOP("StringTable", "Do not show this message again.")},
    {380, QT_TRANSLATE_NOOP("StringTable", "Do not ask again.")},
    {381, QT_TRANSLATE_NOOP("StringTable", "Do you want to read the parameters of the\r\nconnected IC?")},
    {382, QT_TRANSLATE_NOOP("StringTable", "Sensor-Parameter")},
    {408, QT_TRANSLATE_NOOP("StringTable", "Transmit configuration and controller parameters in EEPROM")},
    {517, QT_TRANSLATE_NOOP("StringTable",
                            "EEPROM area 34-3B has a value of 0xFFFF!\nThis value can lead to errors in the "
                            "operation of the Nerix.\nShould the value be written to the EEPROM?")},
    {57344, QT_TRANSLATE_NOOP("StringTable", "Nerix")},
    {17041, QT_TRANSLATE_NOOP("StringTable", "The stream file %1 is in use by another instance of the "
                                             "program.\nThe measurement is not started.")},
    {17042, QT_TRANSLATE_NOOP("StringTable",
                              "The stream file %1 could not be written.\nThe measurement was stopped.")},
    {17043,
     QT_TRANSLATE_NOOP("StringTable",
                       "The settings file %1 was not read: it is no regular file or it is too large.\nThe "
                       "program starts with default settings and leaves that file as it is.")},
    {17045, QT_TRANSLATE_NOOP("StringTable", "The settings could not be saved to %1.")},
    {17046,
     QT_TRANSLATE_NOOP("StringTable", "The stream file %1 could not be written.\nNothing was imported; "
                                      "the stream keeps its recording.")},
}};

} // namespace

// The entries are not sorted by id, since 57344 stands before 17041, so a search through this view
// must not assume ascending order. The run from 17041 to 17046 is also shared between areas: 17044
// belongs to the calibration texts and must not be used again here. The text of 517 names the
// EEPROM area 34-3B, the same words that id 536 of the EEPROM page lists as "adjust".
std::span<const winport::StringTable::Entry> NerixStringsCore() {
    // The implicit conversion takes the length from the array type, so the span covers the
    // declared 51 elements. The number in the declaration, not the count of written entries,
    // decides what the joined table receives.
    return kTable;
}
