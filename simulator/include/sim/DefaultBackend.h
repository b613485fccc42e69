#pragma once

#include "d2xx/Backend.h"

#include <memory>

namespace sim {

// The simulated driver that NERIX_ADAPTER=sim selects: one two-channel adapter with a Nerix IC.
std::shared_ptr<d2xx::Backend> createDefaultBackend();

} // namespace sim
