/*
 * Joins the texts that each area of the program keeps in its own array into one contiguous table.
 * The joining happens on the first call; later calls hand out a view of the same table.
 */
#include "NerixStringTable.h"

#include <vector>

// The view stays valid until static objects are destroyed at program exit, so callers may keep it
// but must not free it.
std::span<const winport::StringTable::Entry> NerixStringTable() {
    // A function-local static is initialised once even when several threads make the first call
    // together. The vector is const, so readers need no lock afterwards.
    static const std::vector<winport::StringTable::Entry> table = [] {
        std::vector<winport::StringTable::Entry> all;
        // An area missing from this list still compiles, but its ids are then absent from the
        // table. The order of the areas decides the order of the entries, which is not ascending
        // by id: 128 comes from the core texts, 129 only later from the calibration.
        for (const auto area :
             {NerixStringsCore(), NerixStringsControls(), NerixStringsPanels(), NerixStringsScope(),
              NerixStringsFrame(), NerixStringsConfig(), NerixStringsExpert(), NerixStringsCalibration(),
              NerixStringsTestPages(), NerixStringsComm(), NerixStringsEeprom(), NerixStringsDisplay(),
              NerixStringsRegPages()}) {
            all.insert(all.end(), area.begin(), area.end());
        }
        return all;
    }();
    return table;
}
