// The texts of the maker and production test pages.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

constexpr std::array<winport::StringTable::Entry, 0> kTable = {};

} // namespace

std::span<const winport::StringTable::Entry> NerixStringsTestPages() {
    return kTable;
}
