/*
 * Checks which FT_ status the back-end returns when there is nothing to open: an empty list, an
 * index outside the list, and handles it did not give out. Each test works on a back-end of its
 * own from the fixture, so no list or handle carries over. The tests that count on an empty bus
 * skip themselves when an adapter is expected; the index and handle tests run either way.
 */
#include "LibftdiBackend.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// With NERIX_HW_SERIAL set an adapter is plugged in and the list is not empty.
bool adapterExpected() {
    // Only the presence of the variable counts; one set to an empty text still means an adapter.
    return std::getenv("NERIX_HW_SERIAL") != nullptr;
}

class LibftdiBackendTest : public ::testing::Test {
protected:
    d2xx::LibftdiBackend backend;
};

TEST_F(LibftdiBackendTest, ListingWithoutAdapterIsEmptyAndSucceeds) {
    if (adapterExpected()) {
        GTEST_SKIP() << "an adapter is plugged in";
    }
    // Starts at a value no empty bus gives, so the zero below proves that the call wrote it.
    DWORD count = 99;
    EXPECT_EQ(backend.createDeviceInfoList(count), FT_OK);
    EXPECT_EQ(count, 0u);
    std::array<FT_DEVICE_LIST_INFO_NODE, 2> nodes{};
    // The count goes in as the room in the array (2) and comes back as the number of entries
    // filled in (0).
    count = static_cast<DWORD>(nodes.size());
    EXPECT_EQ(backend.getDeviceInfoList(nodes, count), FT_OK);
    EXPECT_EQ(count, 0u);
    FT_DEVICE_LIST_INFO_NODE node{};
    EXPECT_EQ(backend.getDeviceInfoDetail(0, node), FT_DEVICE_NOT_FOUND);

    // Listing again (the scan thread does it every few seconds) stays harmless.
    EXPECT_EQ(backend.createDeviceInfoList(count), FT_OK);
    EXPECT_EQ(count, 0u);
}

TEST_F(LibftdiBackendTest, OpeningAnIndexOutsideTheListFails) {
    DWORD count = 0;
    ASSERT_EQ(backend.createDeviceInfoList(count), FT_OK);
    // The count itself is the first index past the end. An empty list tries -1, 0 and 5; a list of
    // two tries -1, 2 and 7.
    for (int index : {-1, static_cast<int>(count), static_cast<int>(count) + 5}) {
        // Starts non-null, so the check below shows that a failed open clears the handle.
        FT_HANDLE handle = &count;
        EXPECT_EQ(backend.open(index, handle), FT_DEVICE_NOT_FOUND) << index;
        EXPECT_EQ(handle, nullptr);
    }
}

TEST_F(LibftdiBackendTest, OpeningWithoutAListScansFirst) {
    if (adapterExpected()) {
        GTEST_SKIP() << "an adapter is plugged in";
    }
    FT_HANDLE handle = nullptr;
    // No list was created before this call, and the answer is still "not found", the same as for a
    // bad index.
    EXPECT_EQ(backend.open(0, handle), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(handle, nullptr);
}

// Handles that were never handed out, the first number the back-end would hand out, and pointers
// to memory that is not a channel: none is followed.
TEST_F(LibftdiBackendTest, ForeignHandlesAreRefusedWithoutBeingFollowed) {
    int notAChannel = 0;
    const std::vector<FT_HANDLE> handles{reinterpret_cast<FT_HANDLE>(uintptr_t{1}),
                                         reinterpret_cast<FT_HANDLE>(uintptr_t{0x4E580001}),
                                         reinterpret_cast<FT_HANDLE>(uintptr_t{0xDEADBEEF}), &notAChannel};
    std::array<uint8_t, 4> buffer{};
    DWORD value = 0;
    DWORD more = 0;
    DWORD events = 0;
    // One signature for all calls lets the loops below cross each call with each handle: 12 calls
    // times 4 handles, 48 checks.
    const std::vector<std::function<FT_STATUS(FT_HANDLE)>> calls{
        [&](FT_HANDLE h) { return backend.close(h); },
        [&](FT_HANDLE h) { return backend.resetDevice(h); },
        [&](FT_HANDLE h) { return backend.purge(h, FT_PURGE_RX | FT_PURGE_TX); },
        [&](FT_HANDLE h) { return backend.setTimeouts(h, 500, 500); },
        [&](FT_HANDLE h) { return backend.setLatencyTimer(h, 1); },
        [&](FT_HANDLE h) { return backend.setUsbParameters(h, 65536, 65536); },
        [&](FT_HANDLE h) { return backend.setFlowControl(h, FT_FLOW_RTS_CTS, 0, 0); },
        [&](FT_HANDLE h) { return backend.setBitMode(h, 0xFF, FT_BITMODE_MPSSE); },
        [&](FT_HANDLE h) { return backend.write(h, buffer, value); },
        [&](FT_HANDLE h) { return backend.read(h, buffer, value); },
        [&](FT_HANDLE h) { return backend.getQueueStatus(h, value); },
        [&](FT_HANDLE h) { return backend.getStatus(h, value, more, events); },
    };
    for (FT_HANDLE handle : handles) {
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i](handle), FT_INVALID_HANDLE) << "call " << i << " handle " << handle;
        }
    }
    // This handle points to real memory, so a write through it would show up here.
    EXPECT_EQ(notAChannel, 0);
}

} // namespace
