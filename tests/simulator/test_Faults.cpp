/*
 * Injects faults into a simulated adapter and checks what a caller of the FT_ functions sees:
 * refused opens, missing or short replies, failing statuses, a vanished device and wrong answers
 * from the board. Faults are set on the shared world while traffic goes through the driver
 * interface, so each test compares the two sides. The fixture plugs one adapter and scans before
 * any open; openMpsse then prepares a channel, and exchanges records status and reply length per
 * write. A last test, without the fixture, checks that framing opened on channel B is seen by
 * EEPROM writes on channel A.
 */
#include "d2xx/Backend.h"
#include "platform/Clock.h"
#include "sim/BoardLogic.h"
#include "sim/Catalogue.h"
#include "sim/DefaultBackend.h"
#include "sim/SimBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Kind = sim::TransferFaultKind;

// An exchange of six bytes in loop-back: every write asks for exactly six reply bytes.
const Bytes kSixByteExchange{0x31, 0x05, 0x00, 1, 2, 3, 4, 5, 6};

class Faults : public testing::Test {
protected:
    void SetUp() override {
        // Plugged before the scan below, since FT_Open takes an index into the scanned list: 0 is
        // channel A and 1 is channel B.
        adapter = world->plug(sim::catalogue::portlet("FL"));
        d2xx::setBackend(std::make_shared<sim::SimBackend>(world));
        DWORD count = 0;
        ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
    }
    void TearDown() override { d2xx::setBackend(nullptr); }

    FT_HANDLE openMpsse(int index = 0) {
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(FT_Open(index, &handle), FT_OK);
        // The 500 ms read timeout bounds each short read, and the test of the missing sync answer
        // measures exactly this value.
        EXPECT_EQ(FT_SetTimeouts(handle, 500, 500), FT_OK);
        EXPECT_EQ(FT_SetBitMode(handle, 0xFF, FT_BITMODE_MPSSE), FT_OK);
        return handle;
    }

    static FT_STATUS write(FT_HANDLE handle, const Bytes& bytes) {
        DWORD written = 0;
        // FT_Write takes a pointer to non-const data, so the cast is needed to pass a constant
        // sequence.
        return FT_Write(handle, const_cast<uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                        &written);
    }

    static FT_STATUS read(FT_HANDLE handle, std::size_t count, DWORD& got) {
        Bytes buffer(count);
        got = 0;
        return FT_Read(handle, buffer.data(), static_cast<DWORD>(count), &got);
    }

    // Per write: its status, and the bytes a six-byte read then returns.
    std::vector<std::pair<FT_STATUS, DWORD>> exchanges(FT_HANDLE handle, int count) {
        std::vector<std::pair<FT_STATUS, DWORD>> result;
        for (int i = 0; i < count; ++i) {
            FT_STATUS status = write(handle, kSixByteExchange);
            DWORD got = 0;
            // A read that times out still returns FT_OK, so a short reply shows only in the count.
            // Asking for six bytes also drains whatever came, leaving the queue empty for the next
            // write.
            EXPECT_EQ(read(handle, 6, got), FT_OK);
            result.emplace_back(status, got);
        }
        return result;
    }

    platform::VirtualTimeScope time;
    std::shared_ptr<sim::World> world = std::make_shared<sim::World>();
    sim::World::AdapterId adapter = 0;
};

TEST_F(Faults, OpenRefusedAsOftenAsAsked) {
    // The last argument is the number of refusals: two opens fail and the third succeeds.
    world->refuseOpens(adapter, 0, 2);
    FT_HANDLE handle = nullptr;
    EXPECT_EQ(FT_Open(0, &handle), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(FT_Open(0, &handle), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(FT_Open(0, &handle), FT_OK);
    EXPECT_EQ(FT_Close(handle), FT_OK);

    // With no number given, the refusal lasts until clearFaults.
    world->refuseOpens(adapter, 1);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(FT_Open(1, &handle), FT_DEVICE_NOT_OPENED);
    }
    world->clearFaults();
    EXPECT_EQ(FT_Open(1, &handle), FT_OK);
}

TEST_F(Faults, NoSyncAnswerLeavesTheQueueEmptyWithoutHanging) {
    world->setSyncAnswer(adapter, 0, false);
    FT_HANDLE handle = openMpsse();
    // 0xAB is not a valid MPSSE command; an engine normally answers it with 0xFA and the byte
    // itself, which is why two bytes are read below.
    ASSERT_EQ(write(handle, {0x84, 0xAB}), FT_OK);
    // Preset to a non-zero value, so the zero checked below must have been written by the call.
    DWORD rx = 99;
    EXPECT_EQ(FT_GetQueueStatus(handle, &rx), FT_OK);
    EXPECT_EQ(rx, 0u);
    uint64_t before = platform::Clock::nowUs();
    DWORD got = 99;
    EXPECT_EQ(read(handle, 2, got), FT_OK);
    EXPECT_EQ(got, 0u);
    // The clock is virtual, so the elapsed time can be compared exactly: 500 ms is 500,000
    // microseconds.
    EXPECT_EQ(platform::Clock::nowUs() - before, 500'000u);
}

TEST_F(Faults, TransferFaultsStrikeTheWritesTheyName) {
    using Outcome = std::vector<std::pair<FT_STATUS, DWORD>>;
    struct Case {
        const char* name;
        sim::TransferFault fault;
        Outcome outcome;
    };
    // After the kind come the number of the first write hit, counted from 1, how many writes are
    // hit (0 means no end), the status and the reply bytes left. So {ShortReply, 2, 1, FT_OK, 2}
    // spares the first write, cuts the second to two bytes and leaves the third and fourth whole.
    const Case cases[] = {
        {"short reply", {Kind::ShortReply, 2, 1, FT_OK, 2}, {{FT_OK, 6}, {FT_OK, 2}, {FT_OK, 6}, {FT_OK, 6}}},
        {"no reply twice", {Kind::NoReply, 1, 2, FT_OK, 0}, {{FT_OK, 0}, {FT_OK, 0}, {FT_OK, 6}, {FT_OK, 6}}},
        {"no reply from then on",
         {Kind::NoReply, 3, 0, FT_OK, 0},
         {{FT_OK, 6}, {FT_OK, 6}, {FT_OK, 0}, {FT_OK, 0}}},
        {"failing status",
         {Kind::FailStatus, 3, 1, FT_FAILED_TO_WRITE_DEVICE, 0},
         {{FT_OK, 6}, {FT_OK, 6}, {FT_FAILED_TO_WRITE_DEVICE, 0}, {FT_OK, 6}}},
    };
    FT_HANDLE handle = openMpsse();
    ASSERT_EQ(write(handle, {0x84}), FT_OK);
    for (const Case& c : cases) {
        world->clearFaults();
        // Counting starts afresh with the injection, so neither the 0x84 write nor earlier cases
        // shift the numbers. Clearing first keeps the endless third fault out of the fourth case.
        world->injectFault(adapter, 0, c.fault);
        EXPECT_EQ(exchanges(handle, 4), c.outcome) << c.name;
    }
}

TEST_F(Faults, AdapterVanishingBeforeAWrite) {
    FT_HANDLE handle = openMpsse();
    // The second write finds the adapter gone; 0x87 asks for no reply, so nothing needs reading in
    // between.
    world->injectFault(adapter, 0, {Kind::VanishBefore, 2});
    EXPECT_EQ(write(handle, {0x87}), FT_OK);
    EXPECT_EQ(write(handle, {0x87}), FT_IO_ERROR);
    DWORD rx = 0;
    EXPECT_EQ(FT_GetQueueStatus(handle, &rx), FT_IO_ERROR);
    EXPECT_EQ(FT_Purge(handle, FT_PURGE_RX), FT_IO_ERROR);
    EXPECT_TRUE(world->adapters().empty());
    DWORD count = 99;
    EXPECT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
    EXPECT_EQ(count, 0u);
    // The handle outlives the adapter and must still be closed, which succeeds although the other
    // calls on it fail.
    EXPECT_EQ(FT_Close(handle), FT_OK);
}

TEST_F(Faults, AdapterVanishingDuringATransfer) {
    FT_HANDLE handle = openMpsse();
    ASSERT_EQ(write(handle, {0x84}), FT_OK);
    world->injectFault(adapter, 0, {Kind::VanishDuring, 1});
    // The loss shows one call later than with VanishBefore: this write reports success, and the
    // read after it fails with no bytes.
    EXPECT_EQ(write(handle, kSixByteExchange), FT_OK) << "the write was taken";
    DWORD got = 0;
    EXPECT_EQ(read(handle, 6, got), FT_IO_ERROR);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(write(handle, kSixByteExchange), FT_IO_ERROR);
}

TEST_F(Faults, RandomFaultsRepeatWithTheirSeed) {
    FT_HANDLE handle = openMpsse();
    ASSERT_EQ(write(handle, {0x84}), FT_OK);
    // Runs 60 exchanges under a seeded 0.3 chance of a short reply and writes one character for
    // each: '.' for six bytes, 's' for three, '?' for another count. Setting the faults again
    // restarts the sequence, so equal seeds must give equal strings.
    auto pattern = [&](uint32_t seed) {
        world->clearFaults();
        world->setRandomFaults(adapter, 0, {Kind::ShortReply, 0.3, seed, FT_OK, 3});
        std::string hits;
        for (const auto& [status, got] : exchanges(handle, 60)) {
            EXPECT_EQ(status, FT_OK);
            hits += got == 6 ? '.' : (got == 3 ? 's' : '?');
        }
        return hits;
    };
    std::string first = pattern(7);
    EXPECT_EQ(pattern(7), first);
    EXPECT_NE(pattern(8), first);
    // Both outcomes must occur, or the comparisons above could pass on strings without a single
    // fault or without a single full reply.
    EXPECT_NE(first.find('s'), std::string::npos);
    EXPECT_NE(first.find('.'), std::string::npos);
    EXPECT_EQ(first.find('?'), std::string::npos);
}

TEST_F(Faults, ChannelBFaultsReachTheDriver) {
    FT_HANDLE handle = openMpsse(1);
    const Bytes rawByte{0x80, 0x06, 0xFB, 0x11, 0x00, 0x00, 0x77, 0x31, 0x00, 0x00, 0x00, 0x80, 0x16, 0xFB};
    struct Case {
        sim::BoardLogic::Fault fault;
        DWORD queued;
    };
    // Only the 0x31 part of the sequence asks for a reply, so one byte is normal. WrongEcho also
    // queues one, since it alters the value and not the count.
    for (const Case& c :
         {Case{sim::BoardLogic::Fault::None, 1}, Case{sim::BoardLogic::Fault::Silent, 0},
          Case{sim::BoardLogic::Fault::DoubleAnswer, 2}, Case{sim::BoardLogic::Fault::WrongEcho, 1}}) {
        world->board(adapter)->setFault(c.fault);
        ASSERT_EQ(write(handle, rawByte), FT_OK);
        DWORD rx = 0;
        EXPECT_EQ(FT_GetQueueStatus(handle, &rx), FT_OK);
        EXPECT_EQ(rx, c.queued);
        // Bytes left over would add to the next case's count: after DoubleAnswer, WrongEcho would
        // show three instead of one.
        EXPECT_EQ(FT_Purge(handle, FT_PURGE_RX), FT_OK);
    }
}

// The default adapter wired together: the IC answers on A, and its EEPROM writes see the board's
// framing on B.
TEST(DefaultAdapter, IcAnswersAndSeesTheChannelBFraming) {
    platform::VirtualTimeScope time;
    auto world = sim::createDefaultWorld();
    d2xx::setBackend(std::make_shared<sim::SimBackend>(world));
    DWORD count = 0;
    ASSERT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
    FT_HANDLE a = nullptr;
    FT_HANDLE b = nullptr;
    ASSERT_EQ(FT_Open(0, &a), FT_OK);
    ASSERT_EQ(FT_Open(1, &b), FT_OK);
    for (FT_HANDLE h : {a, b}) {
        ASSERT_EQ(FT_SetBitMode(h, 0xFF, FT_BITMODE_MPSSE), FT_OK);
    }
    // The bytes are taken by value, which gives FT_Write a writable buffer without a cast.
    auto send = [](FT_HANDLE h, Bytes bytes) {
        DWORD written = 0;
        ASSERT_EQ(FT_Write(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written), FT_OK);
    };
    auto frame = [](Bytes& block, uint8_t command, uint8_t argument) {
        // Length 0x01 0x00 exchanges two bytes, so each frame queues two reply bytes. On this
        // channel the closing 0x0E raises bit 3, where the board on channel B is deselected by bit
        // 4.
        block.insert(block.end(), {0x80, 0x06, 0xFB, 0x31, 0x01, 0x00, command, argument, 0x80, 0x0E, 0xFB});
    };

    Bytes identity;
    frame(identity, 0xC0, 0x08);
    frame(identity, 0xE0, 0x00);
    // This frame sends only zeros and serves to clock out an answer: its two bytes are reply[4]
    // and reply[5], and the first is checked below.
    frame(identity, 0x00, 0x00);
    send(a, identity);
    Bytes reply(6);
    DWORD got = 0;
    ASSERT_EQ(FT_Read(a, reply.data(), 6, &got), FT_OK);
    ASSERT_EQ(got, 6u);
    EXPECT_EQ(reply[4] >> 4, 4) << "chip id in the upper nibble of byte 0x0B";

    // EEPADR = 5, EEPOPC = 4: prepare word 5, once before and once inside the framing.
    Bytes prepare;
    // Each register takes two frames, one naming it (0x4A, 0x4B) and one carrying its value (0x05,
    // 0x04).
    frame(prepare, 0x80, 0x4A);
    frame(prepare, 0xA0, 0x05);
    frame(prepare, 0x80, 0x4B);
    frame(prepare, 0xA0, 0x04);
    send(a, prepare);
    platform::Clock::sleepMs(50);
    // 0xCE followed by 0xD0 opens the framing on channel B; the same block is then sent again on
    // A, so only the framing differs between the two logged writes.
    for (uint8_t raw : {0xCE, 0xD0}) {
        send(b, {0x80, 0x06, 0xFB, 0x11, 0x00, 0x00, raw, 0x31, 0x00, 0x00, 0x00, 0x80, 0x16, 0xFB});
    }
    send(a, prepare);
    auto tagged = world->log().ofKind("eeprom-write");
    ASSERT_EQ(tagged.size(), 2u);
    EXPECT_NE(tagged[0].text.find("framing=0"), std::string::npos) << tagged[0].text;
    EXPECT_NE(tagged[1].text.find("framing=1"), std::string::npos) << tagged[1].text;
    // No fixture cleans up here, so the test removes its own backend.
    d2xx::setBackend(nullptr);
}

} // namespace
