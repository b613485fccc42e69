#pragma once

#include "winport/StringTable.h"

#include <span>

// The program's string table in English; the German edition's translation turns it into German.
std::span<const winport::StringTable::Entry> NerixStringTable();
