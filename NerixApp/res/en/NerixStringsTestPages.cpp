// The texts of the maker and production test pages.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

// The IDs do not ascend: 447 and 448 follow 525. A search that relies on sorted entries would miss
// them, so the order here carries no meaning for lookup.
constexpr std::array<winport::StringTable::Entry, 10> kTable = {{
    {518, QT_TRANSLATE_NOOP("StringTable", "Adjust0")},
    {519, QT_TRANSLATE_NOOP("StringTable", "Adjust1")},
    {520, QT_TRANSLATE_NOOP("StringTable", "Adjust2")},
    {521, QT_TRANSLATE_NOOP("StringTable", "Adjust3")},
    {522, QT_TRANSLATE_NOOP("StringTable", "EEPTEST")},
    {523, QT_TRANSLATE_NOOP("StringTable", "EEPDURA")},
    {524, QT_TRANSLATE_NOOP("StringTable", "Hovik")},
    {525, QT_TRANSLATE_NOOP("StringTable", "TM")},
    {447, QT_TRANSLATE_NOOP("StringTable", "activate")},
    {448, QT_TRANSLATE_NOOP("StringTable", "deactivate")},
}};

} // namespace

// A view of the constant table; nothing is copied or allocated.
std::span<const winport::StringTable::Entry> NerixStringsTestPages() {
    return kTable;
}
