#include "UsbStatus.h"

#include <libusb.h>

#include <algorithm>
#include <array>

namespace d2xx {
namespace {

// Marks the row that answers for every code of a call that has no row of its own.
constexpr int kOtherCode = 1;
// libftdi's answer when the context has no open device.
constexpr int kNoDevice = -666;

struct StatusRow {
    UsbCall call;
    int code;
    FT_STATUS status;
};

constexpr std::array kRows{
    // Opening: the interface is held elsewhere, access is denied or the device cannot be set up.
    StatusRow{UsbCall::Open, -3, FT_DEVICE_NOT_OPENED},  // configuration could not be set
    StatusRow{UsbCall::Open, -4, FT_DEVICE_NOT_OPENED},  // libusb_open failed
    StatusRow{UsbCall::Open, -5, FT_DEVICE_NOT_OPENED},  // interface claimed by another driver
    StatusRow{UsbCall::Open, -6, FT_IO_ERROR},           // reset failed
    StatusRow{UsbCall::Open, -7, FT_IO_ERROR},           // default baud rate failed
    StatusRow{UsbCall::Open, -8, FT_DEVICE_NOT_OPENED},  // no permission
    StatusRow{UsbCall::Open, -11, FT_DEVICE_NOT_OPENED}, // kernel driver could not be detached
    StatusRow{UsbCall::Open, kOtherCode, FT_DEVICE_NOT_OPENED},

    StatusRow{UsbCall::Close, -1, FT_IO_ERROR}, // interface release failed (device gone)
    StatusRow{UsbCall::Close, -3, FT_INVALID_HANDLE},
    StatusRow{UsbCall::Close, kOtherCode, FT_IO_ERROR},

    StatusRow{UsbCall::Reset, -1, FT_IO_ERROR},
    StatusRow{UsbCall::Reset, -2, FT_INVALID_HANDLE},
    StatusRow{UsbCall::Reset, kOtherCode, FT_IO_ERROR},

    StatusRow{UsbCall::Purge, -1, FT_IO_ERROR},
    StatusRow{UsbCall::Purge, -2, FT_INVALID_HANDLE},
    StatusRow{UsbCall::Purge, kOtherCode, FT_IO_ERROR},

    StatusRow{UsbCall::Latency, -1, FT_INVALID_PARAMETER}, // latency out of range
    StatusRow{UsbCall::Latency, -2, FT_IO_ERROR},
    StatusRow{UsbCall::Latency, -3, FT_INVALID_HANDLE},
    StatusRow{UsbCall::Latency, kOtherCode, FT_IO_ERROR},

    StatusRow{UsbCall::TransferSize, -1, FT_INSUFFICIENT_RESOURCES},
    StatusRow{UsbCall::TransferSize, kOtherCode, FT_INSUFFICIENT_RESOURCES},

    StatusRow{UsbCall::FlowControl, -1, FT_IO_ERROR},
    StatusRow{UsbCall::FlowControl, -2, FT_INVALID_HANDLE},
    StatusRow{UsbCall::FlowControl, kOtherCode, FT_IO_ERROR},

    StatusRow{UsbCall::BitMode, -1, FT_IO_ERROR},
    StatusRow{UsbCall::BitMode, -2, FT_INVALID_HANDLE},
    StatusRow{UsbCall::BitMode, kOtherCode, FT_IO_ERROR},

    StatusRow{UsbCall::Write, -1, FT_IO_ERROR}, // bulk transfer failed
    StatusRow{UsbCall::Write, kNoDevice, FT_INVALID_HANDLE},
    StatusRow{UsbCall::Write, kOtherCode, FT_IO_ERROR},

    // Reads pass libusb's codes through.
    StatusRow{UsbCall::Read, LIBUSB_ERROR_IO, FT_IO_ERROR},
    StatusRow{UsbCall::Read, LIBUSB_ERROR_INVALID_PARAM, FT_INVALID_PARAMETER},
    StatusRow{UsbCall::Read, LIBUSB_ERROR_ACCESS, FT_DEVICE_NOT_OPENED},
    StatusRow{UsbCall::Read, LIBUSB_ERROR_NO_DEVICE, FT_IO_ERROR},
    StatusRow{UsbCall::Read, LIBUSB_ERROR_NOT_FOUND, FT_IO_ERROR},
    StatusRow{UsbCall::Read, LIBUSB_ERROR_BUSY, FT_IO_ERROR},
    StatusRow{UsbCall::Read, LIBUSB_ERROR_TIMEOUT, FT_IO_ERROR},
    StatusRow{UsbCall::Read, LIBUSB_ERROR_OVERFLOW, FT_IO_ERROR},
    StatusRow{UsbCall::Read, LIBUSB_ERROR_PIPE, FT_IO_ERROR},
    StatusRow{UsbCall::Read, LIBUSB_ERROR_INTERRUPTED, FT_IO_ERROR},
    StatusRow{UsbCall::Read, LIBUSB_ERROR_NO_MEM, FT_INSUFFICIENT_RESOURCES},
    StatusRow{UsbCall::Read, LIBUSB_ERROR_NOT_SUPPORTED, FT_NOT_SUPPORTED},
    StatusRow{UsbCall::Read, kNoDevice, FT_INVALID_HANDLE},
    StatusRow{UsbCall::Read, kOtherCode, FT_OTHER_ERROR},
};

const StatusRow* findRow(UsbCall call, int code) {
    auto row = std::find_if(kRows.begin(), kRows.end(),
                            [call, code](const StatusRow& r) { return r.call == call && r.code == code; });
    return row != kRows.end() ? &*row : nullptr;
}

} // namespace

FT_STATUS toFtStatus(UsbCall call, int result) {
    if (result >= 0) {
        return FT_OK;
    }
    if (const StatusRow* row = findRow(call, result)) {
        return row->status;
    }
    const StatusRow* fallback = findRow(call, kOtherCode);
    return fallback != nullptr ? fallback->status : FT_OTHER_ERROR;
}

} // namespace d2xx
