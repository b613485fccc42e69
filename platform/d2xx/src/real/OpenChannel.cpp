/*
 * Drives one interface of a chip through libftdi, from finding the device at a stored USB location
 * to closing it again. The public calls that touch the chip lock the mutex, treat an empty
 * m_context as a closed channel and turn libftdi's result into a driver status with toFtStatus.
 * Received bytes travel from the chip into m_chunk, then into m_received, and from there to the
 * caller. Both read and getQueueStatus pull them in through fetch, which takes no lock itself and
 * relies on its caller holding it. Time-outs, transfer sizes and modes can be set only after open,
 * because they act on the context.
 */
#include "OpenChannel.h"

#include "UsbContext.h"
#include "UsbStatus.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <climits>

namespace d2xx {
namespace {

constexpr size_t kDefaultChunk = 4096;
constexpr ULONG kMinTransferSize = 64;
constexpr ULONG kMaxTransferSize = 65536;
// What one USB transfer may take when the caller has asked for no read time-out.
constexpr int kTransferTimeoutMs = 5000;
// A transfer cut off by its time-out loses what it had received, so it gets at least this long
// (many latency periods) however short the read time-out is.
constexpr ULONG kMinTransferTimeoutMs = 100;

// Accepts multiples of 64 from 64 to 65536: 4096 passes, 100 fails on the remainder and 0 on the
// lower bound.
bool validTransferSize(ULONG size) {
    return size >= kMinTransferSize && size <= kMaxTransferSize && size % kMinTransferSize == 0;
}

// libftdi keeps its time-outs as int, so 3000000000 ms becomes INT_MAX here instead of turning
// negative in the cast.
int clampedMs(ULONG ms) {
    return static_cast<int>(std::min<ULONG>(ms, INT_MAX));
}

// The result is borrowed from the list and stays valid only while the list holds its reference. It
// is nullptr when no device has this bus and address, for instance after a replug gave the device
// a new address.
libusb_device* findDevice(std::span<libusb_device*> devices, const ChannelLocation& location) {
    auto found = std::find_if(devices.begin(), devices.end(), [&location](libusb_device* device) {
        return libusb_get_bus_number(device) == location.bus &&
               libusb_get_device_address(device) == location.address;
    });
    return found != devices.end() ? *found : nullptr;
}

} // namespace

void OpenChannel::Free::operator()(ftdi_context* context) const {
    ftdi_free(context);
}

OpenChannel::OpenChannel(ChannelLocation location) : m_location(location), m_chunk(kDefaultChunk) {}

// close() copes with a channel that was never opened or is closed already; its status has no one
// to go to here.
OpenChannel::~OpenChannel() {
    close();
}

// The context stays in a local until the device is open and only then moves to m_context. A
// failure on the way therefore frees it and leaves the channel closed, ready for another attempt.
// Opening a channel that is already open changes nothing and answers FT_DEVICE_NOT_OPENED.
FT_STATUS OpenChannel::open() {
    std::lock_guard lock(m_mutex);
    if (m_context) {
        return FT_DEVICE_NOT_OPENED;
    }
    // Each channel has a context of its own: libftdi keeps the interface and its read buffer there.
    std::unique_ptr<ftdi_context, Free> context(ftdi_new());
    if (!context) {
        return FT_DEVICE_NOT_OPENED;
    }
    // libftdi numbers its interfaces from INTERFACE_A = 1, with 0 meaning any, so index 0 becomes
    // 1 and index 1 becomes 2. The choice must be made before ftdi_usb_open_dev, which claims the
    // interface selected here.
    auto interface = static_cast<ftdi_interface>(INTERFACE_A + m_location.interfaceIndex);
    if (ftdi_set_interface(context.get(), interface) != 0) {
        return FT_DEVICE_NOT_FOUND;
    }
    // The serial driver gets this interface back when it is released; the other interfaces of
    // the chip keep theirs throughout.
    context->module_detach_mode = AUTO_DETACH_REATACH_SIO_MODULE;

    // The list comes from the context's own libusb session because the device is opened in that
    // same session.
    libusb_device** raw = nullptr;
    ssize_t count = libusb_get_device_list(context->usb_ctx, &raw);
    if (count < 0) {
        return FT_DEVICE_NOT_FOUND;
    }
    // Declared after context, so it is destroyed first: on a failure the device references go
    // before ftdi_free ends the libusb session they belong to.
    DeviceList devices(raw);
    libusb_device* device = findDevice(std::span(devices.get(), static_cast<size_t>(count)), m_location);
    if (device == nullptr) {
        return FT_DEVICE_NOT_FOUND;
    }
    int result = ftdi_usb_open_dev(context.get(), device);
    if (result < 0) {
        return toFtStatus(UsbCall::Open, result);
    }
    m_context = std::move(context);
    return FT_OK;
}

FT_STATUS OpenChannel::close() {
    std::lock_guard lock(m_mutex);
    if (!m_context) {
        return FT_INVALID_HANDLE;
    }
    // The result is kept until the state is torn down, so the channel ends up closed even when
    // libftdi reports an error. A second close then gets FT_INVALID_HANDLE.
    int result = ftdi_usb_close(m_context.get());
    m_context.reset();
    m_received.clear();
    return toFtStatus(UsbCall::Close, result);
}

FT_STATUS OpenChannel::reset() {
    std::lock_guard lock(m_mutex);
    if (!m_context) {
        return FT_INVALID_HANDLE;
    }
    // Bytes received before the reset are dropped whether or not the reset succeeds.
    m_received.clear();
    return toFtStatus(UsbCall::Reset, ftdi_usb_reset(m_context.get()));
}

FT_STATUS OpenChannel::purge(ULONG mask) {
    std::lock_guard lock(m_mutex);
    if (!m_context) {
        return FT_INVALID_HANDLE;
    }
    // Receive goes first, and a failure there skips the transmit side. A mask with neither bit set
    // does nothing and returns FT_OK.
    FT_STATUS status = FT_OK;
    if ((mask & FT_PURGE_RX) != 0) {
        // The queue must be emptied along with the chip's buffer, or the next read would still
        // deliver bytes from before the purge.
        m_received.clear();
        status = toFtStatus(UsbCall::Purge, ftdi_tciflush(m_context.get()));
    }
    if ((mask & FT_PURGE_TX) != 0 && status == FT_OK) {
        status = toFtStatus(UsbCall::Purge, ftdi_tcoflush(m_context.get()));
    }
    return status;
}

FT_STATUS OpenChannel::setTimeouts(ULONG readMs, ULONG writeMs) {
    std::lock_guard lock(m_mutex);
    if (!m_context) {
        return FT_INVALID_HANDLE;
    }
    // The queue's read measures its deadline with this value, while the context's value limits one
    // transfer. With readMs 20 the deadline is 20 ms but a transfer may take 100 ms; with 0 each
    // transfer gets 5000 ms and the read keeps repeating them.
    m_readTimeoutMs = readMs;
    // A single transfer lasts no longer than the read time-out (or the floor above), so a chip
    // that stops answering ends the read near its time-out, not after libftdi's default.
    m_context->usb_read_timeout =
        readMs == 0 ? kTransferTimeoutMs : clampedMs(std::max(readMs, kMinTransferTimeoutMs));
    // A value of 0 reaches libusb as 0, which means no limit. libftdi also uses this time-out for
    // the control requests that set modes and timers.
    m_context->usb_write_timeout = clampedMs(writeMs);
    return FT_OK;
}

FT_STATUS OpenChannel::setLatencyTimer(UCHAR ms) {
    std::lock_guard lock(m_mutex);
    if (!m_context) {
        return FT_INVALID_HANDLE;
    }
    // libftdi refuses a latency of 0 with -1, which the status table turns into
    // FT_INVALID_PARAMETER.
    return toFtStatus(UsbCall::Latency, ftdi_set_latency_timer(m_context.get(), ms));
}

FT_STATUS OpenChannel::setUsbParameters(ULONG inSize, ULONG outSize) {
    std::lock_guard lock(m_mutex);
    if (!m_context) {
        return FT_INVALID_HANDLE;
    }
    // Checked before anything is changed, so a refused size leaves both directions as they were.
    if (!validTransferSize(inSize)) {
        return FT_INVALID_PARAMETER;
    }
    FT_STATUS status =
        toFtStatus(UsbCall::TransferSize, ftdi_read_data_set_chunksize(m_context.get(), inSize));
    if (status != FT_OK) {
        return status;
    }
    // Resized only once libftdi has accepted the size; fetch uses the length of m_chunk as its
    // upper limit.
    m_chunk.resize(inSize);
    // The driver takes the outgoing size as a hint only; one outside the range is ignored.
    if (validTransferSize(outSize)) {
        status = toFtStatus(UsbCall::TransferSize, ftdi_write_data_set_chunksize(m_context.get(), outSize));
    }
    return status;
}

FT_STATUS OpenChannel::setFlowControl(USHORT mode, UCHAR xon, UCHAR xoff) {
    std::lock_guard lock(m_mutex);
    if (!m_context) {
        return FT_INVALID_HANDLE;
    }
    // xon and xoff matter only for FT_FLOW_XON_XOFF. An unknown mode returns before any request is
    // sent to the chip.
    int result = 0;
    switch (mode) {
    case FT_FLOW_NONE:
        result = ftdi_setflowctrl(m_context.get(), SIO_DISABLE_FLOW_CTRL);
        break;
    case FT_FLOW_RTS_CTS:
        result = ftdi_setflowctrl(m_context.get(), SIO_RTS_CTS_HS);
        break;
    case FT_FLOW_DTR_DSR:
        result = ftdi_setflowctrl(m_context.get(), SIO_DTR_DSR_HS);
        break;
    case FT_FLOW_XON_XOFF:
        result = ftdi_setflowctrl_xonxoff(m_context.get(), xon, xoff);
        break;
    default:
        return FT_INVALID_PARAMETER;
    }
    return toFtStatus(UsbCall::FlowControl, result);
}

FT_STATUS OpenChannel::setBitMode(UCHAR mask, UCHAR mode) {
    std::lock_guard lock(m_mutex);
    if (!m_context) {
        return FT_INVALID_HANDLE;
    }
    return toFtStatus(UsbCall::BitMode, ftdi_set_bitmode(m_context.get(), mask, mode));
}

FT_STATUS OpenChannel::write(std::span<const uint8_t> data, DWORD& written) {
    std::lock_guard lock(m_mutex);
    // Cleared before the checks, so the early returns report zero bytes.
    written = 0;
    if (!m_context) {
        return FT_INVALID_HANDLE;
    }
    if (data.empty()) {
        return FT_OK;
    }
    // libftdi takes the length as an int, so a larger span could not be passed on in the cast
    // below.
    if (data.size() > static_cast<size_t>(INT_MAX)) {
        return FT_INVALID_PARAMETER;
    }
    int result = ftdi_write_data(m_context.get(), data.data(), static_cast<int>(data.size()));
    if (result < 0) {
        return toFtStatus(UsbCall::Write, result);
    }
    written = static_cast<DWORD>(result);
    return FT_OK;
}

FT_STATUS OpenChannel::read(std::span<uint8_t> data, DWORD& returned) {
    std::lock_guard lock(m_mutex);
    returned = 0;
    if (!m_context) {
        return FT_INVALID_HANDLE;
    }
    // The lock is held for the whole wait, so other calls on this channel, close included, wait
    // until the read ends.
    return m_received.read(data, returned, m_readTimeoutMs, [this](size_t wanted) { return fetch(wanted); });
}

FT_STATUS OpenChannel::getQueueStatus(DWORD& rxBytes) {
    std::lock_guard lock(m_mutex);
    rxBytes = 0;
    if (!m_context) {
        return FT_INVALID_HANDLE;
    }
    // Polls the chip once for up to a chunk, unless the queue is at its limit. The count below is
    // filled in even when the poll fails, since bytes queued earlier can still be read.
    FT_STATUS status = m_received.full() ? FT_OK : fetch(m_chunk.size());
    rxBytes = static_cast<DWORD>(m_received.size());
    return status;
}

FT_STATUS OpenChannel::fetch(size_t wanted) {
    // With a 4096-byte chunk, 10 wanted asks for 10, 10000 asks for 4096 and 0 asks for 1.
    size_t size = std::clamp<size_t>(wanted, 1, m_chunk.size());
    int result = ftdi_read_data(m_context.get(), m_chunk.data(), static_cast<int>(size));
    // Must come before the general error check, because the status table maps this code to
    // FT_IO_ERROR and a quiet line would then fail the read.
    if (result == LIBUSB_ERROR_TIMEOUT) {
        // Nothing came within one transfer's time-out; the caller's own time-out decides.
        return FT_OK;
    }
    if (result < 0) {
        return toFtStatus(UsbCall::Read, result);
    }
    m_received.append(std::span(m_chunk).first(static_cast<size_t>(result)));
    return FT_OK;
}

} // namespace d2xx
