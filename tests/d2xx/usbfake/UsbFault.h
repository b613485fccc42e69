#pragma once

#include <libusb.h>

#include <cstdint>

namespace usbfake {

// Where an emulated device fails: opening its node, claiming an interface, a control request, a
// bulk write or a bulk read.
enum class UsbStage { Open, Claim, Control, BulkOut, BulkIn };

// A libusb error code the emulated device answers with, on the next `times` calls of one stage.
struct UsbFault {
    UsbStage stage = UsbStage::BulkIn;
    int code = LIBUSB_ERROR_IO;
    uint32_t times = 1; // 0: every call until the faults are cleared
    int request = -1;   // Control only: the vendor request it hits; -1 every request
};

} // namespace usbfake
