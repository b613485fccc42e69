/*
 * Supplies makeRealBackend for builds that use libftdi1.
 */
#include "LibftdiBackend.h"
#include "RealBackend.h"

namespace d2xx {

std::shared_ptr<Backend> makeRealBackend() {
    return std::make_shared<LibftdiBackend>();
}

} // namespace d2xx
