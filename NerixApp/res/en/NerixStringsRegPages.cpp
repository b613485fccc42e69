// The texts of the test, adjust and control register pages.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

constexpr std::array<winport::StringTable::Entry, 8> kTable = {{
    {518, QT_TRANSLATE_NOOP("StringTable", "Adjust0")},
    {519, QT_TRANSLATE_NOOP("StringTable", "Adjust1")},
    {520, QT_TRANSLATE_NOOP("StringTable", "Adjust2")},
    {521, QT_TRANSLATE_NOOP("StringTable", "Adjust3")},
    {522, QT_TRANSLATE_NOOP("StringTable", "EEPTEST")},
    {523, QT_TRANSLATE_NOOP("StringTable", "EEPDURA")},
    {524, QT_TRANSLATE_NOOP("StringTable", "Hovik")},
    {525, QT_TRANSLATE_NOOP("StringTable", "TM")},
}};

} // namespace

std::span<const winport::StringTable::Entry> NerixStringsRegPages() {
    return kTable;
}
