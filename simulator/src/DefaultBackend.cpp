#include "sim/DefaultBackend.h"

namespace sim {

std::shared_ptr<d2xx::Backend> createDefaultBackend() { return nullptr; }

} // namespace sim
