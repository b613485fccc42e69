// The texts of the configuration window and its pages.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

// QT_TRANSLATE_NOOP leaves the English literal as it is and only marks it for Qt's translation
// tools under the context "StringTable". The English text is thus the lookup key of its
// translation: correcting even one letter here, without updating the translation as well, makes
// the lookup miss and the English text appear. The declared size, 28, has to change with the
// number of entries.
constexpr std::array<winport::StringTable::Entry, 28> kTable = {{
    {220, QT_TRANSLATE_NOOP("StringTable", "Sensor - Parameter")},
    {221, QT_TRANSLATE_NOOP("StringTable", "Produktion - Testing")},
    {228, QT_TRANSLATE_NOOP("StringTable", "Sensor - Expert")},
    {230, QT_TRANSLATE_NOOP("StringTable", "Hardware - Communication")},
    {233, QT_TRANSLATE_NOOP("StringTable", "Sensor - EEPROM")},
    {235, QT_TRANSLATE_NOOP("StringTable", "Error while reading the EEPROM occurred!")},
    {236, QT_TRANSLATE_NOOP("StringTable", "Error while writing the EEPROM occurred!")},
    {237, QT_TRANSLATE_NOOP("StringTable", "Nerix Configuration")},
    {240, QT_TRANSLATE_NOOP("StringTable", "The EEPROM data are not consistent with those in the program.")},
    {241, QT_TRANSLATE_NOOP("StringTable", "The EEPROM data has been successfully verified.")},
    {242, QT_TRANSLATE_NOOP("StringTable", "The EEPROM data has been successfully programmed.")},
    {243, QT_TRANSLATE_NOOP("StringTable", "The EEPROM data has been successfully read.")},
    {244, QT_TRANSLATE_NOOP("StringTable", "Software Display")},
    {275, QT_TRANSLATE_NOOP("StringTable", "Software - Streaming")},
    {276, QT_TRANSLATE_NOOP("StringTable", "Hovik")},
    {329, QT_TRANSLATE_NOOP("StringTable", "Standard")},
    {330, QT_TRANSLATE_NOOP("StringTable", "Controller / DSP")},
    {331, QT_TRANSLATE_NOOP("StringTable", "Sensor adjust. 1")},
    {332, QT_TRANSLATE_NOOP("StringTable", "Sensor adjust. 2")},
    {333, QT_TRANSLATE_NOOP("StringTable", "Sensor adjust. Z")},
    {334, QT_TRANSLATE_NOOP("StringTable", "1 Increment")},
    {335, QT_TRANSLATE_NOOP("StringTable", "4 Increments")},
    {336, QT_TRANSLATE_NOOP("StringTable", "disable")},
    {552, QT_TRANSLATE_NOOP("StringTable", "Interpolation rate")},
    {553, QT_TRANSLATE_NOOP("StringTable", "Outputs (A/B/Z)")},
    {554, QT_TRANSLATE_NOOP("StringTable", "Digital hysteresis")},
    {555, QT_TRANSLATE_NOOP("StringTable", "Input amplitude")},
    {556, QT_TRANSLATE_NOOP("StringTable", "Reference point width")},
}};

} // namespace

// The ids of this area are interleaved with those of others: 234 belongs to the EEPROM page, 238
// and 239 to the core texts, although 233 and 235 to 237 are here. A gap in the numbering is
// therefore no proof that an id is free.
std::span<const winport::StringTable::Entry> NerixStringsConfig() {
    return kTable;
}
