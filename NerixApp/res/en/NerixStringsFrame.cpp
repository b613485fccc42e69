// The texts of the main frame's commands, export, about box.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

constexpr std::array<winport::StringTable::Entry, 0> kTable = {};

} // namespace

std::span<const winport::StringTable::Entry> NerixStringsFrame() {
    return kTable;
}
