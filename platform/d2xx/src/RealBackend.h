#pragma once

#include "d2xx/Backend.h"

#include <memory>

namespace d2xx {

// The back-end for adapters on this machine's USB; in a build without libftdi1 it lists none.
std::shared_ptr<Backend> makeRealBackend();

} // namespace d2xx
