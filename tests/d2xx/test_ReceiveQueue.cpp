/*
 * Drives ReceiveQueue::read with a scripted chip in place of USB. The fetch callback handed to
 * read ends in poll(), which appends the next chunk to the same queue that read is draining, so
 * data reaches the caller only through the queue. Time comes from the fixture's virtual clock,
 * which poll() advances, and that lets the tests put narrow bounds on time-outs.
 */
#include "ReceiveQueue.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace {

using d2xx::ReceiveQueue;

// A chip behind the queue: each poll takes one latency period (1 ms) and hands over the next
// scripted chunk, if any; a poll can be made to fail.
class ReceiveQueueTest : public ::testing::Test {
protected:
    // The wait comes first, so a failing poll costs its millisecond too. A failing poll leaves its
    // chunk in the script, and a poll after the last chunk succeeds without adding anything.
    FT_STATUS poll(size_t wanted) {
        ++polls;
        lastWanted = wanted;
        platform::Clock::sleepMs(1);
        if (polls == failAtPoll) {
            return FT_IO_ERROR;
        }
        if (!chunks.empty()) {
            queue.append(chunks.front());
            chunks.pop_front();
        }
        return FT_OK;
    }
    // The callback holds a pointer to the fixture and is valid only as long as the test runs.
    ReceiveQueue::Fetch fetch() {
        return [this](size_t wanted) { return poll(wanted); };
    }
    uint64_t elapsedMs() const { return (platform::Clock::nowUs() - startUs) / 1000; }

    // Must stay ahead of startUs: members are initialised in the order of declaration, and the
    // start time has to be read with the virtual clock already in force.
    platform::VirtualTimeScope time;
    uint64_t startUs = platform::Clock::nowUs();
    ReceiveQueue queue;
    std::deque<std::vector<uint8_t>> chunks;
    int polls = 0;
    // Polls are numbered from 1, so -1 matches none of them.
    int failAtPoll = -1;
    size_t lastWanted = 0;
};

TEST_F(ReceiveQueueTest, ReadCollectsChunksUntilEverythingAskedForHasCome) {
    // Takes four polls, two of them empty. One byte is there after the second, so the third and
    // fourth ask for the missing 2.
    chunks = {{}, {0xFA}, {}, {0xAB, 0x01}};
    std::array<uint8_t, 3> out{};
    DWORD returned = 0;
    EXPECT_EQ(queue.read(out, returned, 500, fetch()), FT_OK);
    EXPECT_EQ(returned, 3u);
    EXPECT_EQ(out, (std::array<uint8_t, 3>{0xFA, 0xAB, 0x01}));
    EXPECT_EQ(lastWanted, 2u) << "asks for no more than is missing";
    EXPECT_LT(elapsedMs(), 10u);
}

TEST_F(ReceiveQueueTest, ReadReturnsWhatArrivedWhenTheTimeOutRunsOut) {
    chunks = {{0xFA}, {0xAB}};
    // Eight bytes are asked for and two come with the first polls; the empty polls after them use
    // up the 500 ms.
    std::array<uint8_t, 8> out{};
    DWORD returned = 0;
    EXPECT_EQ(queue.read(out, returned, 500, fetch()), FT_OK);
    EXPECT_EQ(returned, 2u);
    EXPECT_EQ(out[0], 0xFA);
    EXPECT_EQ(out[1], 0xAB);
    EXPECT_GE(elapsedMs(), 500u);
    EXPECT_LT(elapsedMs(), 510u);
}

TEST_F(ReceiveQueueTest, ReadWithoutTimeOutWaitsForTheLastByte) {
    // A time-out of 0 means no limit: 2000 empty polls at 1 ms each must not end the read.
    for (int i = 0; i < 2000; ++i) {
        chunks.push_back({});
    }
    chunks.push_back({0x42});
    std::array<uint8_t, 1> out{};
    DWORD returned = 0;
    EXPECT_EQ(queue.read(out, returned, 0, fetch()), FT_OK);
    EXPECT_EQ(returned, 1u);
    EXPECT_EQ(out[0], 0x42);
    EXPECT_GE(elapsedMs(), 2000u);
}

TEST_F(ReceiveQueueTest, AFailingPollEndsTheReadWithItsStatusAndTheBytesSoFar) {
    chunks = {{0x11}, {0x22}, {0x33}};
    // The first poll delivers 0x11 and the second fails, so one byte is returned along with the
    // error. The count starts at 99 to show that it is written on failure as well.
    failAtPoll = 2;
    std::array<uint8_t, 3> out{};
    DWORD returned = 99;
    EXPECT_EQ(queue.read(out, returned, 500, fetch()), FT_IO_ERROR);
    EXPECT_EQ(returned, 1u);
    EXPECT_EQ(out[0], 0x11);
}

TEST_F(ReceiveQueueTest, QueuedBytesAreServedInOrderAcrossReadsWithoutPolling) {
    queue.append(std::vector<uint8_t>{1, 2, 3, 4, 5});
    std::array<uint8_t, 2> first{};
    std::array<uint8_t, 3> second{};
    DWORD returned = 0;
    EXPECT_EQ(queue.read(first, returned, 500, fetch()), FT_OK);
    EXPECT_EQ(returned, 2u);
    queue.append(std::vector<uint8_t>{6});
    // Five queued, two read, one added: 4. The next read takes 3 and leaves 1.
    EXPECT_EQ(queue.size(), 4u);
    EXPECT_EQ(queue.read(second, returned, 500, fetch()), FT_OK);
    EXPECT_EQ(returned, 3u);
    EXPECT_EQ(first, (std::array<uint8_t, 2>{1, 2}));
    EXPECT_EQ(second, (std::array<uint8_t, 3>{3, 4, 5}));
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(queue.size(), 1u);

    DWORD none = 7;
    // A read of nothing succeeds at once and sets the count to 0, although a byte is still queued.
    EXPECT_EQ(queue.read(std::span<uint8_t>{}, none, 500, fetch()), FT_OK);
    EXPECT_EQ(none, 0u);
    queue.clear();
    EXPECT_EQ(queue.size(), 0u);
}

TEST_F(ReceiveQueueTest, AFullQueueIsNotFedFurther) {
    queue.append(std::vector<uint8_t>(ReceiveQueue::kLimit, 0x5A));
    chunks = {{0x01}};
    // One byte more than is queued, so the read needs exactly one poll after emptying the full
    // queue.
    std::vector<uint8_t> out(ReceiveQueue::kLimit + 1);
    DWORD returned = 0;
    // The queue drains into the read before the chip is asked again.
    EXPECT_EQ(queue.read(out, returned, 10, fetch()), FT_OK);
    EXPECT_EQ(returned, ReceiveQueue::kLimit + 1);
    EXPECT_EQ(out.back(), 0x01);
    EXPECT_EQ(polls, 1);
}

} // namespace
