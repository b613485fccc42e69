#pragma once

#include <memory>

struct libusb_context;
struct libusb_device;

namespace d2xx {

// One libusb session. It may fail to start (no /dev/bus/usb in a container); the context is then
// empty and the caller treats the machine as having no USB devices.
class UsbContext {
public:
    UsbContext();

    bool valid() const { return m_context != nullptr; }
    libusb_context* get() const { return m_context.get(); }

private:
    struct Exit {
        void operator()(libusb_context* context) const;
    };
    std::unique_ptr<libusb_context, Exit> m_context;
};

// A device list from libusb_get_device_list, freed with its references.
struct DeviceListFree {
    void operator()(libusb_device** list) const;
};
using DeviceList = std::unique_ptr<libusb_device*, DeviceListFree>;

} // namespace d2xx
