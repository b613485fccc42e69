#include "sim/ic/DefaultChannelA.h"

#include "sim/ic/NerixIc.h"

namespace sim {

std::shared_ptr<SpiDevice> createDefaultChannelADevice() {
    return std::make_shared<NerixIc>();
}

} // namespace sim
