// The texts of the oscilloscope and its data tracks.
#include "NerixStringTable.h"

#include <QtGlobal>

#include <array>

namespace {

// The %d in 277 takes the track number as an int in printf style, so track 2 reads "Data track 2";
// QString::arg would not fill it. The IDs have a gap between 285 and 298, so an ID is no index.
constexpr std::array<winport::StringTable::Entry, 10> kTable = {{
    {277, QT_TRANSLATE_NOOP("StringTable", "Data track %d")},
    {278, QT_TRANSLATE_NOOP("StringTable", "Time basis:")},
    {279, QT_TRANSLATE_NOOP("StringTable", "Memory depth:")},
    {280, QT_TRANSLATE_NOOP("StringTable", "Value:")},
    {281, QT_TRANSLATE_NOOP("StringTable", "Minimum:")},
    {282, QT_TRANSLATE_NOOP("StringTable", "Maximum:")},
    {283, QT_TRANSLATE_NOOP("StringTable", "Value X:")},
    {284, QT_TRANSLATE_NOOP("StringTable", "Minimum X:")},
    {285, QT_TRANSLATE_NOOP("StringTable", "Maximum X:")},
    {298, QT_TRANSLATE_NOOP("StringTable", "Lost samples!")},
}};

} // namespace

// Static storage keeps the returned view valid for the whole run.
std::span<const winport::StringTable::Entry> NerixStringsScope() {
    return kTable;
}
