#pragma once

#include "ListEntry.h"
#include "UsbContext.h"

#include <optional>
#include <vector>

namespace d2xx {

// One entry of the device list together with the interface it stands for.
struct ListedChannel {
    FT_DEVICE_LIST_INFO_NODE node{};
    ChannelLocation location;
};

// Lists the supported chips on this machine's USB, one entry per interface, ordered by bus and
// address so that indexes stay put between scans while nothing is plugged. It only reads
// descriptors: it never claims an interface and never detaches the kernel's serial driver.
class UsbDeviceScanner {
public:
    std::vector<ListedChannel> scan();

private:
    // Started on first use and again after a failed start, so a scan never fails: without USB
    // the list is empty.
    std::optional<UsbContext> m_context;
};

} // namespace d2xx
