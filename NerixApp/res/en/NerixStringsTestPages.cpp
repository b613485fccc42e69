// The texts of the maker and production test pages.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

constexpr std::array<winport::StringTable::Entry, 2> kTable = {{
    {447, QT_TRANSLATE_NOOP("StringTable", "activate")},
    {448, QT_TRANSLATE_NOOP("StringTable", "deactivate")},
}};

} // namespace

std::span<const winport::StringTable::Entry> NerixStringsTestPages() {
    return kTable;
}
