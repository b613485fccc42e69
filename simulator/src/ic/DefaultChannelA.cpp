#include "sim/ic/DefaultChannelA.h"

namespace sim {

std::shared_ptr<SpiDevice> createDefaultChannelADevice() { return nullptr; }

} // namespace sim
