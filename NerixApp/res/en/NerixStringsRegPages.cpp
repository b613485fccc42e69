// The texts of the test, adjust and control register pages.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

// The pages' tab texts belong to the production page that holds them (area TestPages).
constexpr std::array<winport::StringTable::Entry, 0> kTable = {};

} // namespace

std::span<const winport::StringTable::Entry> NerixStringsRegPages() {
    return kTable;
}
