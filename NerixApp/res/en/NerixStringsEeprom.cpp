// The texts of the EEPROM page.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

// Ids 533 to 540 name the single areas with their word ranges; 0xC0 to 0xDF has no entry of its
// own and is covered only by 532. The ranges of 538 and 539 match those in CEepromWriteSession,
// where validity word 2 guards 0xA0-0xAF and word 1 guards 0xB0-0xBF. Ids 529 and 531 hold the
// same text in the same context, so they share one translation. Ids 547 and 548 enclose a list of
// rates: 547 ends in a blank but 548 starts without one, so the inserted list has to bring its own
// closing blank.
constexpr std::array<winport::StringTable::Entry, 29> kTable = {{
    {234, QT_TRANSLATE_NOOP("StringTable", "Hex Files (*.bin)|*.bin|")},
    {453, QT_TRANSLATE_NOOP("StringTable", "Correction values files (*.cor)|*.cor|")},
    {526, QT_TRANSLATE_NOOP("StringTable", "name")},
    {527, QT_TRANSLATE_NOOP("StringTable", "form")},
    {528, QT_TRANSLATE_NOOP("StringTable", "EEP")},
    {529, QT_TRANSLATE_NOOP("StringTable", "value")},
    {530, QT_TRANSLATE_NOOP("StringTable", "factor")},
    {531, QT_TRANSLATE_NOOP("StringTable", "value")},
    {532, QT_TRANSLATE_NOOP("StringTable", "all areas [0x00...0xFF]")},
    {533, QT_TRANSLATE_NOOP("StringTable", "main register [0x00...0x0D]")},
    {534, QT_TRANSLATE_NOOP("StringTable", "additional register [0x0E...0x1F]")},
    {535, QT_TRANSLATE_NOOP("StringTable", "unused area [0x20...0x33]")},
    {536, QT_TRANSLATE_NOOP("StringTable", "adjust [0x34...0x3B]")},
    {537, QT_TRANSLATE_NOOP("StringTable", "unused area [0x3C...0x9F]")},
    {538, QT_TRANSLATE_NOOP("StringTable", "coefficients 360 [0xA0...0xAF]")},
    {539, QT_TRANSLATE_NOOP("StringTable", "coefficients SC [0xB0...0xBF]")},
    {540, QT_TRANSLATE_NOOP("StringTable", "Zy table [0xE0...0xFF]")},
    {541, QT_TRANSLATE_NOOP("StringTable", "Activate SC correction")},
    {542, QT_TRANSLATE_NOOP("StringTable", "Deactivate SC correction")},
    {543, QT_TRANSLATE_NOOP("StringTable", "Activate 360 correction")},
    {544, QT_TRANSLATE_NOOP("StringTable", "Deactivate 360 correction")},
    {545, QT_TRANSLATE_NOOP("StringTable", "The interpolation rate must be divisible by 8!")},
    {546, QT_TRANSLATE_NOOP("StringTable", "Error base interpolation rate")},
    {547, QT_TRANSLATE_NOOP("StringTable", "The interpolation rates ")},
    {548, QT_TRANSLATE_NOOP("StringTable", "are not integer values.")},
    {549, QT_TRANSLATE_NOOP("StringTable", "Should the interpolation table be created anyway?")},
    {550, QT_TRANSLATE_NOOP("StringTable", "Warning for Zy divider values")},
    {551, QT_TRANSLATE_NOOP("StringTable", "Next possible base interpolation rate: ")},
    {557, QT_TRANSLATE_NOOP("StringTable", "The value must be between 4096 and 512!")},
}};

} // namespace

// Used by NerixStringTable, which appends these entries behind the communication texts.
std::span<const winport::StringTable::Entry> NerixStringsEeprom() {
    // No lifetime care is needed by the caller, because the viewed array exists for the whole run
    // of the program.
    return kTable;
}
