/*
 * Supplies makeRealBackend for builds without libftdi1, using the back-end that lists nothing.
 */
#include "NoAdapterBackend.h"
#include "RealBackend.h"

namespace d2xx {

std::shared_ptr<Backend> makeRealBackend() { return std::make_shared<NoAdapterBackend>(); }

} // namespace d2xx
