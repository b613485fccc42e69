// The libusb-1.0 entry points that libftdi1 and the real back-end call, over the emulated bus. Only
// those: a call this file lacks fails to link, which is how a new one shows up. The asynchronous
// transfer functions exist because libftdi refers to them; the back-end never uses them, so they
// report that nothing can be allocated or submitted.
#include "UsbBus.h"

#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <span>
#include <vector>

// libusb only declares this type and leaves the definition to the library. It holds nothing of use
// because the bus is one shared instance, and the calls below ignore the context they are given.
struct libusb_context {
    int unused = 0;
};

// A device is an adapter id with a reference count. Its properties are looked up on the bus at
// each call, so a device object may outlive the adapter; calls then report that it is gone. The
// first reference belongs to the list that created it.
struct libusb_device {
    std::atomic<int> references{1};
    usbfake::UsbBus::AdapterId adapter = 0;
};

// Holds one reference to its device from open to close. Its address also tells the bus who owns a
// claimed interface, so it has to stay the same while claims exist.
struct libusb_device_handle {
    libusb_device* device = nullptr;
    bool autoDetach = false;
    int configuration = 1; // configured by the kernel when it was plugged
};

namespace {

usbfake::UsbBus& bus() {
    return usbfake::UsbBus::instance();
}

} // namespace

extern "C" {

int LIBUSB_CALL libusb_init(libusb_context** ctx) {
    // A null pointer asks for libusb's default context, for which nothing has to be created here.
    if (ctx != nullptr) {
        *ctx = std::make_unique<libusb_context>().release();
    }
    return LIBUSB_SUCCESS;
}

void LIBUSB_CALL libusb_exit(libusb_context* ctx) {
    std::unique_ptr<libusb_context> owned(ctx);
}

// Each call makes new device objects, so the same adapter has different pointers in two listings;
// bus number and address identify it, not the pointer. Two adapters give an array of three slots,
// the last one null, and a return value of 2.
ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context* /*ctx*/, libusb_device*** list) {
    std::vector<usbfake::UsbBus::AdapterId> adapters = bus().presentAdapters();
    // Handed over to the caller, who frees it with libusb_free_device_list.
    auto devices = std::make_unique<libusb_device*[]>(adapters.size() + 1);
    for (size_t i = 0; i < adapters.size(); ++i) {
        devices[i] = std::make_unique<libusb_device>().release();
        devices[i]->adapter = adapters[i];
    }
    // libusb_free_device_list has no count and stops at this null.
    devices[adapters.size()] = nullptr;
    *list = devices.release();
    return static_cast<ssize_t>(adapters.size());
}

libusb_device* LIBUSB_CALL libusb_ref_device(libusb_device* dev) {
    dev->references.fetch_add(1);
    return dev;
}

void LIBUSB_CALL libusb_unref_device(libusb_device* dev) {
    // fetch_sub returns the value before the subtraction, so 1 means that this was the last
    // reference. Only one caller can see it, even when several let go at once.
    if (dev != nullptr && dev->references.fetch_sub(1) == 1) {
        std::unique_ptr<libusb_device> last(dev);
    }
}

void LIBUSB_CALL libusb_free_device_list(libusb_device** list, int unref_devices) {
    if (list == nullptr) {
        return;
    }
    // Frees the array when the function ends, after the loop below has walked it. The devices have
    // counts of their own: one that is still open goes from 2 references to 1 and stays.
    std::unique_ptr<libusb_device*[]> owned(list);
    if (unref_devices != 0) {
        for (libusb_device** dev = list; *dev != nullptr; ++dev) {
            libusb_unref_device(*dev);
        }
    }
}

int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* dev, libusb_device_descriptor* desc) {
    std::optional<usbfake::EmulatedFtdi> chip = bus().chip(dev->adapter);
    // The adapter may have been unplugged since it was listed; the list entry remains valid, but
    // there is no chip to describe.
    if (!chip) {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    *desc = chip->deviceDescriptor();
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_get_config_descriptor(libusb_device* dev, uint8_t config_index,
                                             libusb_config_descriptor** config) {
    std::optional<usbfake::EmulatedFtdi> chip = bus().chip(dev->adapter);
    if (!chip) {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    // The chip states one configuration in its device descriptor, so 0 is the only index.
    if (config_index != 0) {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    *config = chip->newConfig();
    return LIBUSB_SUCCESS;
}

void LIBUSB_CALL libusb_free_config_descriptor(libusb_config_descriptor* config) {
    if (config != nullptr) {
        usbfake::EmulatedFtdi::freeConfig(config);
    }
}

uint8_t LIBUSB_CALL libusb_get_bus_number(libusb_device* /*dev*/) {
    return usbfake::UsbBus::kBusNumber;
}

// The address follows from the adapter id alone, so this answers without looking up the chip,
// unlike the speed.
uint8_t LIBUSB_CALL libusb_get_device_address(libusb_device* dev) {
    return usbfake::UsbBus::addressOf(dev->adapter);
}

int LIBUSB_CALL libusb_get_device_speed(libusb_device* dev) {
    std::optional<usbfake::EmulatedFtdi> chip = bus().chip(dev->adapter);
    if (!chip) {
        return LIBUSB_SPEED_UNKNOWN;
    }
    return chip->highSpeed() ? LIBUSB_SPEED_HIGH : LIBUSB_SPEED_FULL;
}

// The bus decides first. When it refuses, its error is passed on, no reference is taken and the
// caller's handle pointer stays untouched.
int LIBUSB_CALL libusb_open(libusb_device* dev, libusb_device_handle** dev_handle) {
    int result = bus().open(dev->adapter);
    if (result != LIBUSB_SUCCESS) {
        return result;
    }
    auto handle = std::make_unique<libusb_device_handle>();
    // Keeps the device alive when the caller frees the list while the handle is still open.
    handle->device = libusb_ref_device(dev);
    *dev_handle = handle.release();
    return LIBUSB_SUCCESS;
}

void LIBUSB_CALL libusb_close(libusb_device_handle* dev_handle) {
    if (dev_handle == nullptr) {
        return;
    }
    std::unique_ptr<libusb_device_handle> handle(dev_handle);
    // The order matters: the claims are given up while handle and device still exist, and dropping
    // the reference afterwards may delete the device. The handle itself goes last, at the end of
    // the function.
    bus().releaseAll(handle->device->adapter, handle.get());
    libusb_unref_device(handle->device);
}

int LIBUSB_CALL libusb_get_configuration(libusb_device_handle* dev_handle, int* config) {
    if (!bus().chip(dev_handle->device->adapter)) {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    *config = dev_handle->configuration;
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_set_configuration(libusb_device_handle* dev_handle, int configuration) {
    if (!bus().chip(dev_handle->device->adapter)) {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    // In libusb -1 asks for the unconfigured state, which is kept as 0, the value
    // libusb_get_configuration then reports. The setting belongs to this handle and does not reach
    // the bus.
    if (configuration != 1 && configuration != -1) {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    dev_handle->configuration = configuration == -1 ? 0 : configuration;
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* dev_handle, int interface_number) {
    // Checked before the conversion to unsigned, which would turn -1 into a huge interface number.
    if (interface_number < 0) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    // The handle goes along as the owner of the claim, and the flag tells the bus whether a kernel
    // driver is to be detached for it.
    return bus().claim(dev_handle->device->adapter, dev_handle, static_cast<unsigned>(interface_number),
                       dev_handle->autoDetach);
}

int LIBUSB_CALL libusb_release_interface(libusb_device_handle* dev_handle, int interface_number) {
    if (interface_number < 0) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    return bus().release(dev_handle->device->adapter, dev_handle, static_cast<unsigned>(interface_number));
}

int LIBUSB_CALL libusb_detach_kernel_driver(libusb_device_handle* dev_handle, int interface_number) {
    if (interface_number < 0) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    return bus().detachKernelDriver(dev_handle->device->adapter, static_cast<unsigned>(interface_number));
}

int LIBUSB_CALL libusb_set_auto_detach_kernel_driver(libusb_device_handle* dev_handle, int enable) {
    // Only noted here; it takes effect with the next claim made through this handle.
    dev_handle->autoDetach = enable != 0;
    return LIBUSB_SUCCESS;
}

int LIBUSB_CALL libusb_control_transfer(libusb_device_handle* dev_handle, uint8_t request_type,
                                        uint8_t bRequest, uint16_t wValue, uint16_t wIndex,
                                        unsigned char* data, uint16_t wLength, unsigned int /*timeout*/) {
    // A null buffer is fine for a request without a data stage, and the bus then gets an empty
    // span.
    if (data == nullptr && wLength != 0) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    return bus().control(dev_handle->device->adapter, request_type, bRequest, wValue, wIndex,
                         std::span(data, data != nullptr ? wLength : 0));
}

int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle* dev_handle, unsigned char endpoint,
                                     unsigned char* data, int length, int* actual_length,
                                     unsigned int timeout) {
    // Stays 0 when the arguments are rejected below, so the caller's count is defined in that case
    // too.
    int transferred = 0;
    int result = LIBUSB_ERROR_INVALID_PARAM;
    if (length >= 0 && (data != nullptr || length == 0)) {
        result = bus().bulk(dev_handle->device->adapter, dev_handle, endpoint,
                            std::span(data, static_cast<size_t>(length)), transferred, timeout);
    }
    // Written whatever the result is, so bytes moved before an error or a time-out are still
    // reported.
    if (actual_length != nullptr) {
        *actual_length = transferred;
    }
    return result;
}

int LIBUSB_CALL libusb_get_string_descriptor_ascii(libusb_device_handle* dev_handle, uint8_t desc_index,
                                                   unsigned char* data, int length) {
    // Index 0 holds the language list and no text, and a length below 1 leaves no room for the
    // closing zero.
    if (desc_index == 0 || data == nullptr || length <= 0) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    // 255 is the most a descriptor's one-byte length can state.
    std::vector<unsigned char> raw(255);
    // libusb.h defines this call inline on top of libusb_control_transfer, so the request goes
    // through the function above to the emulated bus.
    int got = libusb_get_string_descriptor(dev_handle, desc_index, 0x0409, raw.data(),
                                           static_cast<int>(raw.size()));
    if (got < 0) {
        return got;
    }
    if (got < 2 || raw[1] != LIBUSB_DT_STRING) {
        return LIBUSB_ERROR_IO;
    }
    // As libusb does: one byte per code unit, '?' for anything outside ASCII.
    int out = 0;
    // Stops at the shorter of the bytes received and the stated length, takes whole units only and
    // keeps one byte for the closing zero. "AB" has a stated length of 6 and is read at 2 and 4;
    // with room for 2 bytes only "A" is stored.
    for (int i = 2; i + 1 < std::min<int>(got, raw[0]) && out < length - 1; i += 2) {
        data[out++] = raw[static_cast<size_t>(i) + 1] != 0 || raw[static_cast<size_t>(i)] > 0x7F
                          ? '?'
                          : raw[static_cast<size_t>(i)];
    }
    // The zero is not part of the returned count.
    data[out] = 0;
    return out;
}

// Null is how libusb reports a failed allocation, so a caller that checks for it goes no further.
libusb_transfer* LIBUSB_CALL libusb_alloc_transfer(int /*iso_packets*/) {
    return nullptr;
}

// Nothing to free, since libusb_alloc_transfer hands out no transfer.
void LIBUSB_CALL libusb_free_transfer(libusb_transfer* /*transfer*/) {}

int LIBUSB_CALL libusb_submit_transfer(libusb_transfer* /*transfer*/) {
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

// libusb's answer for a transfer that is not in progress, which fits because none can be
// submitted.
int LIBUSB_CALL libusb_cancel_transfer(libusb_transfer* /*transfer*/) {
    return LIBUSB_ERROR_NOT_FOUND;
}

// Reports an error and not success, so that a loop waiting for a transfer to finish has a reason
// to stop.
int LIBUSB_CALL libusb_handle_events_timeout(libusb_context* /*ctx*/, struct timeval* /*tv*/) {
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

int LIBUSB_CALL libusb_handle_events_timeout_completed(libusb_context* /*ctx*/, struct timeval* /*tv*/,
                                                       int* /*completed*/) {
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

} // extern "C"
