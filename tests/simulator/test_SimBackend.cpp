/*
 * Tests the simulated world through the FT_ driver calls, then the event log and the default
 * back-end on their own. The fixture plugs a two-interface adapter into a world and installs a
 * back-end over it, so that a test can call the driver while changing or inspecting the same world
 * from behind. Time is virtual: writes and waiting reads move the clock, which lets time-outs and
 * rates be checked exactly and without real delays. An interface must be listed, opened and
 * switched to MPSSE mode before its command bytes mean anything.
 */
#include "d2xx/Backend.h"
#include "platform/Clock.h"
#include "sim/BoardLogic.h"
#include "sim/Catalogue.h"
#include "sim/DefaultBackend.h"
#include "sim/SimBackend.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Keeps the world and the adapter's id, because tests unplug the adapter, read its log or change
// its costs while the driver only sees handles.
class SimDriver : public testing::Test {
protected:
    // The serial SB01 belongs to the adapter; its two interfaces are listed as SB01A at index 0
    // and SB01B at index 1.
    void SetUp() override {
        world = std::make_shared<sim::World>();
        adapter = world->plug(sim::catalogue::portlet("SB01"));
        d2xx::setBackend(std::make_shared<sim::SimBackend>(world));
    }
    // The back-end is set for the whole process, so it is taken out again to keep one test's world
    // from serving the next.
    void TearDown() override { d2xx::setBackend(nullptr); }

    // Open the list entry and put it into MPSSE mode as the library does.
    FT_HANDLE openMpsse(int index = 0) {
        DWORD count = 0;
        // FT_Open takes an index into the device list, so the list is built first.
        EXPECT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(FT_Open(index, &handle), FT_OK);
        // The read time-out of 500 ms is what the test of short reads measures on the virtual
        // clock.
        EXPECT_EQ(FT_SetTimeouts(handle, 500, 500), FT_OK);
        EXPECT_EQ(FT_SetBitMode(handle, 0xFF, FT_BITMODE_RESET), FT_OK);
        EXPECT_EQ(FT_SetBitMode(handle, 0xFF, FT_BITMODE_MPSSE), FT_OK);
        return handle;
    }

    // The bytes are taken by value because FT_Write wants a pointer to non-const data. The written
    // count is dropped; callers judge by the status.
    static FT_STATUS write(FT_HANDLE handle, Bytes bytes) {
        DWORD written = 0;
        return FT_Write(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written);
    }

    // The result is cut to the bytes that really came, so its size tells a short read from a full
    // one. The status matters separately, as a read that times out still reports FT_OK.
    static Bytes read(FT_HANDLE handle, std::size_t count, FT_STATUS* status = nullptr) {
        Bytes buffer(count);
        DWORD got = 0;
        FT_STATUS s = FT_Read(handle, buffer.data(), static_cast<DWORD>(count), &got);
        if (status != nullptr) {
            *status = s;
        }
        buffer.resize(got);
        return buffer;
    }

    static DWORD queued(FT_HANDLE handle, FT_STATUS expected = FT_OK) {
        DWORD rx = 0;
        EXPECT_EQ(FT_GetQueueStatus(handle, &rx), expected);
        return rx;
    }

    platform::VirtualTimeScope time;
    std::shared_ptr<sim::World> world;
    sim::World::AdapterId adapter = 0;
};

TEST_F(SimDriver, HandlesThatAreNotOpenAreRejected) {
    FT_HANDLE handle = openMpsse();
    // A non-null value that no open call returned, to show that handles are looked up and not
    // simply followed.
    FT_HANDLE forged = reinterpret_cast<FT_HANDLE>(uintptr_t{0x1234});
    EXPECT_EQ(write(forged, {0xAB}), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_Close(nullptr), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_Close(handle), FT_OK);
    // After the close the old value must be refused by each call, including a second close.
    EXPECT_EQ(write(handle, {0xAB}), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_Purge(handle, FT_PURGE_RX), FT_INVALID_HANDLE);
    EXPECT_EQ(FT_Close(handle), FT_INVALID_HANDLE);
}

TEST_F(SimDriver, OpenRefusesASecondOpenAndUnknownIndexes) {
    FT_HANDLE first = openMpsse(0);
    FT_HANDLE second = nullptr;
    EXPECT_EQ(FT_Open(0, &second), FT_DEVICE_NOT_OPENED);
    // A refused open must leave the caller's handle untouched.
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(FT_Open(2, &second), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(FT_Open(-1, &second), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(FT_Open(1, &second), FT_OK) << "the other interface is free";

    // The list shows both open, with their handles.
    DWORD count = 0;
    // The list is built again because the earlier one was made before the interfaces were opened.
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
    ASSERT_EQ(FT_GetDeviceInfoList(nodes.data(), &count), FT_OK);
    EXPECT_EQ(nodes[0].Flags & FT_FLAGS_OPENED, FT_FLAGS_OPENED);
    EXPECT_EQ(nodes[0].ftHandle, first);
    EXPECT_EQ(nodes[1].ftHandle, second);

    EXPECT_EQ(FT_Close(first), FT_OK);
    EXPECT_EQ(FT_Open(0, &first), FT_OK) << "free again after close";
}

TEST_F(SimDriver, SynchronisationAnswersAndLeavesQueueEmptyAfterPurge) {
    FT_HANDLE handle = openMpsse();
    ASSERT_EQ(write(handle, {0x84}), FT_OK);
    EXPECT_EQ(queued(handle), 0u);
    ASSERT_EQ(write(handle, {0xAB}), FT_OK);
    EXPECT_EQ(queued(handle), 2u);
    EXPECT_EQ(read(handle, 2), (Bytes{0xFA, 0xAB}));
    // Loop-back off is silent, but 0xAB leaves two unread bytes, so the purge has something to
    // remove.
    ASSERT_EQ(write(handle, {0x85, 0xAB}), FT_OK);
    EXPECT_EQ(FT_Purge(handle, FT_PURGE_RX | FT_PURGE_TX), FT_OK);
    EXPECT_EQ(queued(handle), 0u);
}

TEST_F(SimDriver, ReadWaitsTheTimeOutInVirtualTimeAndReturnsWhatThereIs) {
    FT_HANDLE handle = openMpsse();
    ASSERT_EQ(write(handle, {0xAB}), FT_OK);
    uint64_t before = platform::Clock::nowUs();
    FT_STATUS status = FT_OTHER_ERROR;
    // Six bytes are asked for and two are queued, so the read waits out its full time-out and then
    // returns the two.
    EXPECT_EQ(read(handle, 6, &status), (Bytes{0xFA, 0xAB}));
    EXPECT_EQ(status, FT_OK);
    EXPECT_EQ(platform::Clock::nowUs() - before, 500'000u);

    // A full queue costs no waiting.
    ASSERT_EQ(write(handle, {0xAB}), FT_OK);
    before = platform::Clock::nowUs();
    EXPECT_EQ(read(handle, 2).size(), 2u);
    EXPECT_EQ(platform::Clock::nowUs(), before);
}

TEST_F(SimDriver, IdentityReadsComeAtAbout475PerSecond) {
    FT_HANDLE handle = openMpsse();
    // The first three bytes become a command that clocks six bytes, since length 0x05 means six.
    // The next six 0x87 are its data, and the remaining thirty act as send-immediate commands
    // without replies.
    Bytes block(39, 0x87); // the size of an identity read, as send-immediate fillers
    block[0] = 0x31;
    block[1] = 0x05;
    block[2] = 0x00;
    uint64_t start = platform::Clock::nowUs();
    for (int i = 0; i < 475; ++i) {
        ASSERT_EQ(write(handle, block), FT_OK);
        platform::Clock::sleepMs(2);
        ASSERT_EQ(read(handle, 6).size(), 6u);
    }
    uint64_t elapsed = platform::Clock::nowUs() - start;
    // 475 passes in one second are about 2105 µs each. The sleep takes 2000, so a write has to
    // cost about 105 µs; the reads find their bytes queued and add nothing.
    EXPECT_NEAR(static_cast<double>(elapsed), 1e6, 1e4);

    // With the cost set to zero a write no longer moves the clock at all.
    world->setWriteCostUs(0);
    start = platform::Clock::nowUs();
    ASSERT_EQ(write(handle, block), FT_OK);
    EXPECT_EQ(platform::Clock::nowUs(), start);
}

TEST_F(SimDriver, DiagnosticCallsDetailStatusAndFifoMode) {
    DWORD count = 0;
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
    FT_HANDLE handle = nullptr;
    // Opened directly and not through openMpsse, so the interface is not in MPSSE mode and the
    // bytes written below leave no replies.
    ASSERT_EQ(FT_Open(0, &handle), FT_OK);
    DWORD flags = 0, type = 0, id = 0, loc = 0;
    char serial[16] = {};
    char description[64] = {};
    FT_HANDLE listed = nullptr;
    ASSERT_EQ(FT_GetDeviceInfoDetail(0, &flags, &type, &id, &loc, serial, description, &listed), FT_OK);
    EXPECT_EQ(type, FT_DEVICE_2232H);
    EXPECT_STREQ(serial, "SB01A");
    EXPECT_STREQ(description, "Hovik - Portlet A");
    EXPECT_EQ(FT_GetDeviceInfoDetail(7, &flags, &type, &id, &loc, serial, description, &listed),
              FT_DEVICE_NOT_FOUND);

    EXPECT_EQ(FT_ResetDevice(handle), FT_OK);
    EXPECT_EQ(write(handle, {0x8A, 0x97, 0x8D}), FT_OK);
    EXPECT_EQ(FT_SetBitMode(handle, 0, 0), FT_OK);
    EXPECT_EQ(FT_SetBitMode(handle, 0, FT_BITMODE_SYNC_FIFO), FT_OK);
    // Starting at 99 makes the zeros below prove that the call filled in both queue counts.
    DWORD rx = 99, tx = 99, events = 99;
    EXPECT_EQ(FT_GetStatus(handle, &rx, &tx, &events), FT_OK);
    EXPECT_EQ(rx, 0u);
    EXPECT_EQ(tx, 0u);
    EXPECT_EQ(FT_SetTimeouts(handle, 100, 100), FT_OK);
    FT_STATUS status = FT_OTHER_ERROR;
    // Nothing is queued, so this waits out the new time-out; an empty result is still FT_OK.
    EXPECT_TRUE(read(handle, 100, &status).empty());
    EXPECT_EQ(status, FT_OK);
}

TEST_F(SimDriver, EventLogRecordsCallsWritesFramesAndChannelBBytes) {
    // Cleared before opening, so that the first call logged for this interface is its FT_Open.
    world->log().clear();
    FT_HANDLE handle = openMpsse(1); // channel B, chip select 0x10
    ASSERT_EQ(
        write(handle, {0x80, 0x06, 0xFB, 0x11, 0x00, 0x00, 0x51, 0x31, 0x00, 0x00, 0x00, 0x80, 0x16, 0xFB}),
        FT_OK);
    // The board logic answers each byte with the one before it: 0x51 goes out without reading, and
    // the following 0x00 brings it back.
    EXPECT_EQ(read(handle, 1), (Bytes{0x51}));

    sim::EventLog& log = world->log();
    auto calls = log.of("call", "SB01B");
    ASSERT_FALSE(calls.empty());
    // The 0 is not the list index, which was 1 here.
    EXPECT_EQ(calls.front().text, "FT_Open 0");
    auto writes = log.of("write", "SB01B");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].bytes.size(), 14u);
    auto frames = log.of("frame", "SB01B");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes, (Bytes{0x51, 0x00}));
    auto boardBytes = log.of("B", "SB01B");
    ASSERT_EQ(boardBytes.size(), 2u);
    // Each board event pairs the byte received with the byte answered.
    EXPECT_EQ(boardBytes[1].bytes, (Bytes{0x00, 0x51}));
    EXPECT_FALSE(log.of("pins", "SB01B").empty());
    // Holds because the read found its byte queued and so did not move the clock after the write
    // was logged.
    EXPECT_EQ(writes[0].timeUs, platform::Clock::nowUs());

    log.setEnabled(false);
    log.clear();
    ASSERT_EQ(write(handle, {0x87}), FT_OK);
    EXPECT_TRUE(log.snapshot().empty());
}

// Two threads drive the two interfaces while the adapter is pulled: every call ends with a status
// the driver can give, nothing hangs, and exchanges before the pull are intact.
TEST_F(SimDriver, ConcurrentUseAndUnplugStaySound) {
    FT_HANDLE handles[2] = {openMpsse(0), openMpsse(1)};
    std::atomic<int> done{0};
    // Each thread has its own handle and tag, so a reply that crossed over from the other
    // interface would show in its first byte. The counter is cut to eight bits, so pass 300 sends
    // 44.
    auto worker = [&done](FT_HANDLE handle, uint8_t tag) {
        bool gone = false;
        for (int i = 0; i < 400; ++i) {
            const Bytes block{0x84, 0x31, 0x01, 0x00, tag, static_cast<uint8_t>(i)};
            FT_STATUS status = write(handle, block);
            FT_STATUS readStatus = FT_OTHER_ERROR;
            Bytes reply = read(handle, 2, &readStatus);
            // Either status alone marks the pull, since the adapter can go between a write and its
            // read. From then on, a pass without an error fails the test.
            if (status == FT_IO_ERROR || readStatus == FT_IO_ERROR) {
                gone = true;
                continue;
            }
            EXPECT_FALSE(gone) << "an unplugged adapter does not come back";
            EXPECT_EQ(status, FT_OK);
            EXPECT_EQ(reply, (Bytes{tag, static_cast<uint8_t>(i)}));
        }
        ++done;
    };
    std::thread a(worker, handles[0], uint8_t{0xA0});
    std::thread b(worker, handles[1], uint8_t{0xB0});
    // Waits until the first interface has done 100 writes, so that the pull comes after real
    // traffic. It cannot hang on a fast worker, because the count stays above the limit once
    // reached.
    while (world->writeCount(adapter, 0) < 100) {
        std::this_thread::yield();
    }
    world->unplug(adapter);
    a.join();
    b.join();
    EXPECT_EQ(done.load(), 2);
    for (FT_HANDLE handle : handles) {
        // A handle stays valid after its adapter is gone and must still be closed.
        EXPECT_EQ(FT_Close(handle), FT_OK);
    }
}

TEST(EventLog, CapacityKeepsTheNewestEvents) {
    sim::EventLog log;
    for (int i = 0; i < 10; ++i) {
        log.record("A", "write", {static_cast<uint8_t>(i)});
    }
    // Lowering the capacity and recording once more leaves 7, 8, 9 and 10 out of the eleven
    // events.
    log.setCapacity(4);
    log.record("A", "write", {10});
    auto events = log.snapshot();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events.front().bytes, Bytes{7});
    EXPECT_EQ(events.back().bytes, Bytes{10});
}

// A capped log reuses the slots of the events it drops: after wrapping round several times it
// still gives the newest events oldest first, each with its own source, kind, bytes and text (a
// long one next to short ones), and a capacity changed in mid-ring keeps that order.
TEST(EventLog, ACappedLogWrapsRoundAndKeepsOrderAndContent) {
    sim::EventLog log;
    log.setCapacity(5);
    // The number i fixes the whole event, so it can be rebuilt when checking. 14 gives source A,
    // kind pins, two bytes of 14 and the text "14"; 15 gives usb, call, three bytes of 15 and a
    // hundred times the letter p.
    auto record = [&log](int i) {
        const std::string text =
            i % 3 == 0 ? std::string(100, static_cast<char>('a' + i % 26)) : std::to_string(i);
        const Bytes bytes(static_cast<std::size_t>(i % 4), static_cast<uint8_t>(i));
        log.record(i % 2 == 0 ? "A" : "usb", i % 2 == 0 ? "pins" : "call", bytes, text);
    };
    auto expectNewest = [&log](const std::vector<sim::Event>& events, int last) {
        for (std::size_t k = 0; k < events.size(); ++k) {
            // Counts back from the newest: with five events and last 17, the event at k = 0 must
            // be number 13.
            const int i = last - static_cast<int>(events.size() - 1 - k);
            SCOPED_TRACE(i);
            EXPECT_EQ(events[k].source, i % 2 == 0 ? "A" : "usb");
            EXPECT_EQ(events[k].kind, i % 2 == 0 ? "pins" : "call");
            EXPECT_EQ(events[k].bytes, Bytes(static_cast<std::size_t>(i % 4), static_cast<uint8_t>(i)));
            EXPECT_EQ(events[k].text,
                      i % 3 == 0 ? std::string(100, static_cast<char>('a' + i % 26)) : std::to_string(i));
        }
    };
    // Eighteen events through five slots end in mid-ring, so the oldest kept event is not in the
    // first slot.
    for (int i = 0; i <= 17; ++i) {
        record(i);
    }
    std::vector<sim::Event> events = log.snapshot();
    ASSERT_EQ(events.size(), 5u);
    expectNewest(events, 17);
    // Of the events 13 to 17 only 14 and 16 are even, hence two of kind pins.
    ASSERT_EQ(log.ofKind("pins").size(), 2u);
    EXPECT_EQ(log.ofKind("pins").front().bytes, Bytes(2, 14));
    EXPECT_EQ(log.of("call", "usb").back().text, "17");
    EXPECT_TRUE(log.of("call", "A").empty());
    EXPECT_TRUE(log.ofKind("frame").empty());

    log.setCapacity(8);
    record(18);
    record(19);
    events = log.snapshot();
    // The five kept events and two new ones fit into eight slots, so growing must neither drop nor
    // reorder anything.
    ASSERT_EQ(events.size(), 7u);
    expectNewest(events, 19);

    // Shrinking takes effect at once, without waiting for the next record: 17, 18 and 19 remain.
    log.setCapacity(3);
    events = log.snapshot();
    ASSERT_EQ(events.size(), 3u);
    expectNewest(events, 19);
    record(20);
    events = log.snapshot();
    ASSERT_EQ(events.size(), 3u);
    expectNewest(events, 20);
}

TEST(DefaultBackend, OneTwoChannelPortletWithTheIcAndTheBoardLogic) {
    auto backend = sim::createDefaultBackend();
    ASSERT_NE(backend, nullptr);
    std::shared_ptr<sim::World> world = sim::defaultWorld();
    ASSERT_NE(world, nullptr);
    DWORD count = 0;
    // The back-end is called directly, without being installed behind the FT_ functions. As there,
    // the list must be built before it can be fetched.
    ASSERT_EQ(backend->createDeviceInfoList(count), FT_OK);
    ASSERT_EQ(count, 2u);
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
    ASSERT_EQ(backend->getDeviceInfoList(nodes, count), FT_OK);
    EXPECT_STREQ(nodes[0].Description, "Hovik - Portlet A");
    EXPECT_STREQ(nodes[1].Description, "Hovik - Portlet B");
    EXPECT_STREQ(nodes[0].SerialNumber, "NX2001A");
    EXPECT_STREQ(nodes[1].SerialNumber, "NX2001B");
    EXPECT_EQ(nodes[0].Type, FT_DEVICE_2232H);
    sim::World::AdapterId id = world->adapters().at(0);
    EXPECT_NE(world->board(id), nullptr);
    EXPECT_EQ(world->channel(id, 0)->logSource(), "A");
    EXPECT_EQ(world->channel(id, 1)->engine().csMask(), 0x10);
    // The test's own pointer would keep the world alive, so both it and the back-end are released
    // before asking again.
    world.reset();
    backend.reset();
    EXPECT_EQ(sim::defaultWorld(), nullptr) << "the world lives as long as its back-end";
}

} // namespace
