/*
 * Checks how the integer results of the USB calls become FT_ statuses. The table pins down the
 * exact status for chosen pairs of call and result; the second test sweeps many more pairs and
 * asks only that no failure turns into FT_OK. The call has to be part of the lookup because -1
 * alone is ambiguous: it gives FT_INVALID_PARAMETER for Latency, FT_IO_ERROR for Write and
 * FT_INSUFFICIENT_RESOURCES for TransferSize.
 */
#include "UsbStatus.h"

#include <gtest/gtest.h>
#include <libusb.h>

namespace {

using d2xx::UsbCall;

struct Case {
    UsbCall call;
    int result;
    FT_STATUS expected;
};

// The same negative number means different things per call; results of 0 and more are success
// (a write or read returns its byte count).
constexpr Case kCases[] = {
    {UsbCall::Write, 12, FT_OK},
    {UsbCall::Read, 0, FT_OK},
    {UsbCall::Latency, 0, FT_OK},
    {UsbCall::Latency, -1, FT_INVALID_PARAMETER},
    {UsbCall::Write, -1, FT_IO_ERROR},
    {UsbCall::Read, LIBUSB_ERROR_IO, FT_IO_ERROR},
    {UsbCall::Read, LIBUSB_ERROR_NO_DEVICE, FT_IO_ERROR},
    {UsbCall::Read, LIBUSB_ERROR_NO_MEM, FT_INSUFFICIENT_RESOURCES},
    {UsbCall::Read, LIBUSB_ERROR_NOT_SUPPORTED, FT_NOT_SUPPORTED},
    {UsbCall::Read, -666, FT_INVALID_HANDLE},
    {UsbCall::Write, -666, FT_INVALID_HANDLE},
    {UsbCall::Open, -4, FT_DEVICE_NOT_OPENED},
    {UsbCall::Open, -5, FT_DEVICE_NOT_OPENED},
    {UsbCall::Open, -8, FT_DEVICE_NOT_OPENED},
    {UsbCall::Open, -6, FT_IO_ERROR},
    {UsbCall::Close, -1, FT_IO_ERROR},
    {UsbCall::Reset, -2, FT_INVALID_HANDLE},
    {UsbCall::Purge, -1, FT_IO_ERROR},
    {UsbCall::FlowControl, -1, FT_IO_ERROR},
    {UsbCall::BitMode, -2, FT_INVALID_HANDLE},
    {UsbCall::TransferSize, -1, FT_INSUFFICIENT_RESOURCES},
    // Codes the table does not know fall back per call, never to success.
    {UsbCall::Open, -42, FT_DEVICE_NOT_OPENED},
    {UsbCall::Read, -42, FT_OTHER_ERROR},
    {UsbCall::Write, -42, FT_IO_ERROR},
    {UsbCall::Latency, -42, FT_IO_ERROR},
};

TEST(UsbStatus, MapsResultsPerCallToPublishedStatuses) {
    for (const Case& c : kCases) {
        EXPECT_EQ(d2xx::toFtStatus(c.call, c.result), c.expected)
            << "call " << static_cast<int>(c.call) << ", result " << c.result;
    }
}

// Covers pairs the table leaves out: 10 calls with 14 codes each, 140 in all. A new UsbCall value
// must be added to this list by hand to be covered.
TEST(UsbStatus, NoFailureOfAnyCallIsReportedAsSuccess) {
    for (UsbCall call :
         {UsbCall::Open, UsbCall::Close, UsbCall::Reset, UsbCall::Purge, UsbCall::Latency,
          UsbCall::TransferSize, UsbCall::FlowControl, UsbCall::BitMode, UsbCall::Write, UsbCall::Read}) {
        // This is the unbroken run of libusb error codes, from LIBUSB_ERROR_IO (-1) to
        // LIBUSB_ERROR_NOT_SUPPORTED (-12).
        for (int code = -1; code >= -12; --code) {
            EXPECT_NE(d2xx::toFtStatus(call, code), FT_OK) << static_cast<int>(call) << " " << code;
        }
        // This code and LIBUSB_ERROR_OTHER (-99) lie outside the run above and need checks of
        // their own.
        EXPECT_NE(d2xx::toFtStatus(call, -666), FT_OK);
        EXPECT_NE(d2xx::toFtStatus(call, LIBUSB_ERROR_OTHER), FT_OK);
    }
}

} // namespace
