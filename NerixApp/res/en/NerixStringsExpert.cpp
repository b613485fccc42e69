// The texts of the expert register editor.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

constexpr std::array<winport::StringTable::Entry, 0> kTable = {};

} // namespace

std::span<const winport::StringTable::Entry> NerixStringsExpert() {
    return kTable;
}
