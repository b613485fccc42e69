// The texts of the measurement panels and their limits.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

constexpr std::array<winport::StringTable::Entry, 0> kTable = {};

} // namespace

std::span<const winport::StringTable::Entry> NerixStringsPanels() {
    return kTable;
}
