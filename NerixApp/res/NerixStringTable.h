#pragma once

#include "winport/StringTable.h"

#include <span>

// The program's string table in English; the German edition's translation turns it into German.
// Every area of the program keeps its texts in a file of its own; the table is all of them.
std::span<const winport::StringTable::Entry> NerixStringTable();

// The areas' texts (an id belongs to one area only).
std::span<const winport::StringTable::Entry> NerixStringsCore();
std::span<const winport::StringTable::Entry> NerixStringsControls();
std::span<const winport::StringTable::Entry> NerixStringsPanels();
std::span<const winport::StringTable::Entry> NerixStringsScope();
std::span<const winport::StringTable::Entry> NerixStringsFrame();
std::span<const winport::StringTable::Entry> NerixStringsConfig();
std::span<const winport::StringTable::Entry> NerixStringsExpert();
std::span<const winport::StringTable::Entry> NerixStringsCalibration();
std::span<const winport::StringTable::Entry> NerixStringsTestPages();
std::span<const winport::StringTable::Entry> NerixStringsComm();
std::span<const winport::StringTable::Entry> NerixStringsEeprom();
std::span<const winport::StringTable::Entry> NerixStringsDisplay();
std::span<const winport::StringTable::Entry> NerixStringsRegPages();
