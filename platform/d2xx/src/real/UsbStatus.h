#pragma once

#include "d2xx/d2xx.h"

namespace d2xx {

// The libftdi1 calls whose results become driver statuses. libftdi's negative codes mean
// different things per call (its -1 is "out of range" for the latency timer and "transfer
// failed" for a write), and reads hand libusb's own error codes through, so the call is part of
// the key.
enum class UsbCall {
    Open,         // ftdi_usb_open_dev
    Close,        // ftdi_usb_close
    Reset,        // ftdi_usb_reset
    Purge,        // ftdi_tciflush, ftdi_tcoflush
    Latency,      // ftdi_set_latency_timer
    TransferSize, // ftdi_read_data_set_chunksize, ftdi_write_data_set_chunksize
    FlowControl,  // ftdi_setflowctrl, ftdi_setflowctrl_xonxoff
    BitMode,      // ftdi_set_bitmode
    Write,        // ftdi_write_data
    Read,         // ftdi_read_data
};

// FT_OK for a result of 0 or more; otherwise the published status the table gives for the call
// and code, or the call's fallback for a code the table does not know.
FT_STATUS toFtStatus(UsbCall call, int result);

} // namespace d2xx
