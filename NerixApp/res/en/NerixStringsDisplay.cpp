// The texts of the display and streaming pages.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

constexpr std::array<winport::StringTable::Entry, 2> kTable = {{
    {296, QT_TRANSLATE_NOOP("StringTable", "Streaming Files (*.dat)|*.dat|")},
    {297, QT_TRANSLATE_NOOP("StringTable", "Please select a directory for the streaming file.")},
}};

} // namespace

std::span<const winport::StringTable::Entry> NerixStringsDisplay() {
    return kTable;
}
