// The texts of the main frame's commands, export, about box.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

// Pairs numeric IDs with English source texts. QT_TRANSLATE_NOOP only marks a literal for Qt's
// translation tools under the context "StringTable" and yields it unchanged, so a translation is
// found later by context plus exact text; changing even one letter detaches the translations made
// for it. Placeholders come in two styles that need different formatting: 293 holds a printf-style
// %s, while 17001 and its neighbours hold %1 for QString::arg. A translation has to keep the same
// mark. The literal in 291 starts with a single backslash at run time. The number 30 has to follow
// when entries are added; one too many does not compile.
constexpr std::array<winport::StringTable::Entry, 30> kTable = {{
    {213, QT_TRANSLATE_NOOP("StringTable", "https://www.hovik.example")},
    {215,
     QT_TRANSLATE_NOOP("StringTable", "Hovik Sensorik GmbH\r\nWerkstrasse 12\r\n70000 Musterstadt, Germany")},
    {231, QT_TRANSLATE_NOOP("StringTable", "Measure data")},
    {232, QT_TRANSLATE_NOOP("StringTable", "Raw data")},
    {247, QT_TRANSLATE_NOOP("StringTable", "SPI adapter")},
    {248, QT_TRANSLATE_NOOP("StringTable", "connected IC")},
    {249, QT_TRANSLATE_NOOP("StringTable", "Serien number")},
    {256, QT_TRANSLATE_NOOP("StringTable", "info@hovik.example")},
    {288, QT_TRANSLATE_NOOP("StringTable", "Please select a directory for the export file.")},
    {289, QT_TRANSLATE_NOOP("StringTable", "Cancel")},
    {290, QT_TRANSLATE_NOOP("StringTable", "Close")},
    {291, QT_TRANSLATE_NOOP("StringTable", "\\Nerix_Export")},
    {292, QT_TRANSLATE_NOOP("StringTable", "Export data...")},
    {293, QT_TRANSLATE_NOOP("StringTable", "The file %s already exists. Overwrite?")},
    {294, QT_TRANSLATE_NOOP("StringTable", "Export successfully completed.")},
    {295, QT_TRANSLATE_NOOP("StringTable", "Cancel by user")},
    {454, QT_TRANSLATE_NOOP("StringTable", "SC correction")},
    {455, QT_TRANSLATE_NOOP("StringTable", "360° correction")},
    {456, QT_TRANSLATE_NOOP("StringTable", "Should the periodic harmonic correction be activated?")},
    {457, QT_TRANSLATE_NOOP("StringTable", "Should the position error correction be activated?")},
    {17001, QT_TRANSLATE_NOOP("StringTable", "The export file %1 could not be created.")},
    {17002, QT_TRANSLATE_NOOP("StringTable", "The export file %1 could not be written completely.")},
    {17003, QT_TRANSLATE_NOOP("StringTable", "The existing file %1 was kept; nothing was exported.")},
    {17004,
     QT_TRANSLATE_NOOP("StringTable",
                       "Reset the IC's EEPROM to the factory image? Every setting and coefficient stored in "
                       "it is overwritten; only the serial number and product type are kept.")},
    {17005,
     QT_TRANSLATE_NOOP(
         "StringTable",
         "EEPROM word 4 (serial number and product type) could not be read. The EEPROM was not changed.")},
    {17006, QT_TRANSLATE_NOOP(
                "StringTable",
                "The file %1 does not hold ten coefficients in range. Nothing was written to the IC.")},
    {17007, QT_TRANSLATE_NOOP("StringTable",
                              "The coefficients could not be read from the EEPROM. No file was written.")},
    {17008, QT_TRANSLATE_NOOP("StringTable", "The file %1 could not be written.")},
    {17009,
     QT_TRANSLATE_NOOP(
         "StringTable",
         "EEPROM word 4 (serial number and product type) could not be read. It cannot be changed now.")},
    {17010, QT_TRANSLATE_NOOP("StringTable",
                              "The factory EEPROM image could not be loaded. The EEPROM was not changed.")},
}};

} // namespace

// Hands out a read-only view, not a copy. The table has static storage, so the span stays valid
// for the whole run and callers may keep it. kTable itself is in an unnamed namespace, which lets
// the sibling tables use the same name without clashing at link time.
std::span<const winport::StringTable::Entry> NerixStringsFrame() {
    return kTable;
}
