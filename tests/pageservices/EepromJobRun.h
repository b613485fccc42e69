#pragma once

// A writer that runs its IC work as an EEPROM job, run to its end here as the windows' loop would
// run it: the outcome it reports when done (none when it never reports).
#include "CEepromJob.h"

#include <functional>

template <class T>
T RunJobToEnd(const std::function<void(CEepromJob&, std::function<void(T)>)>& writer, T none) {
    CEepromJob job;
    T outcome = none;
    writer(job, [&outcome](T value) { outcome = value; });
    job.Finish();
    return outcome;
}
