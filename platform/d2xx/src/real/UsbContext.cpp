/*
 * Ties libusb sessions and device lists to owners that release them.
 */
#include "UsbContext.h"

#include <libusb.h>

namespace d2xx {

void DeviceListFree::operator()(libusb_device** list) const {
    // The 1 also drops the list's reference on each device.
    libusb_free_device_list(list, 1);
}

void UsbContext::Exit::operator()(libusb_context* context) const {
    libusb_exit(context);
}

UsbContext::UsbContext() {
    libusb_context* context = nullptr;
    if (libusb_init(&context) == LIBUSB_SUCCESS) {
        m_context.reset(context);
    }
}

} // namespace d2xx
