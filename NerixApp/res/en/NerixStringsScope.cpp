// The texts of the oscilloscope and its data tracks.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

constexpr std::array<winport::StringTable::Entry, 0> kTable = {};

} // namespace

std::span<const winport::StringTable::Entry> NerixStringsScope() {
    return kTable;
}
