#pragma once

#include "winport/StringTable.h"

#include <QString>

// The calibration's reports, questions and captions come from the string table by their ids.
namespace calibration_text {

inline QString Text(unsigned id) {
    return winport::StringTable::load(id);
}

} // namespace calibration_text
