/*
 * Drives the simulated MPSSE engine with raw command bytes, with no driver above it, and checks
 * its reply queue, its pin state and the traffic that reaches an attached device. A typical test
 * puts an engine into MPSSE mode, writes commands and drains the queue, where replies stand in the
 * order of the commands that caused them. The probe device sits at the far end of the bus, so its
 * records compared with the queue tell bytes clocked to a device from bytes merely looped back.
 * Pin commands carry a value and a direction byte, and the chip select is active only while its
 * pin is an output driven low.
 */
#include "d2xx/d2xx.h"
#include "platform/Clock.h"
#include "sim/MpsseEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A device that remembers what reached it and answers with a running counter.
class ProbeDevice : public sim::SpiDevice {
public:
    void select() override { events.push_back("select"); }
    void deselect() override { events.push_back("deselect"); }
    // The reply depends only on how many bytes came before it: the first is 0x40, the third 0x42.
    // A test can thus see from a reply whether an earlier byte reached the device unnoticed.
    uint8_t exchange(uint8_t mosi) override {
        received.push_back(mosi);
        return next++;
    }

    std::vector<std::string> events;
    Bytes received;
    uint8_t next = 0x40;
};

// The buffer is sized from what is queued at this moment, so the read empties the queue and a
// later drain sees only newer replies.
Bytes drain(sim::MpsseEngine& engine) {
    Bytes out(engine.available());
    engine.read(out);
    return out;
}

// An engine starts outside MPSSE mode and ignores commands there, so the mode is set before it is
// handed out. The default mask 0x08 makes bit 3 of the low pins the chip select.
sim::MpsseEngine mpsseEngine(uint32_t chipType, uint8_t csMask = 0x08) {
    sim::MpsseEngine engine(chipType, csMask);
    engine.setBitMode(0xFF, FT_BITMODE_MPSSE);
    return engine;
}

// The reply is the complete content of the queue after the input; an empty one states that the
// commands must stay silent.
struct CommandCase {
    const char* name;
    uint32_t chipType;
    Bytes input;
    Bytes reply;
};

class EngineCommands : public testing::TestWithParam<CommandCase> {};

TEST_P(EngineCommands, AnswerAsTheCommandSetSays) {
    const CommandCase& c = GetParam();
    sim::MpsseEngine engine = mpsseEngine(c.chipType);
    engine.write(c.input);
    EXPECT_EQ(drain(engine), c.reply);
}

// A data command gives its length as count minus one, low byte first, so 0x01 0x00 announces two
// bytes. An unknown opcode is answered with 0xFA and the opcode itself. Pin reads mask the value
// with the direction: 0x1E & 0xFB is 0x1A. In loop-back, bit 2 copies the data-out level of bit 1,
// which turns a written 0x02 into 0x06.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineCommands,
    testing::Values(
        // Outputs read their level, inputs 0; DI (bit 2) reads MISO's idle level, low.
        CommandCase{"ReadLowPins", 6, {0x80, 0x1E, 0xFB, 0x81}, {0x1A}},
        CommandCase{"ReadHighPinsMaskedByDirection", 6, {0x82, 0x5A, 0x0F, 0x83}, {0x0A}},
        CommandCase{"LoopbackReadsBackWhatItSends", 6, {0x84, 0x31, 0x01, 0x00, 0x12, 0x34}, {0x12, 0x34}},
        CommandCase{"LoopbackDataInFollowsDataOut", 6, {0x80, 0x02, 0xFB, 0x84, 0x81}, {0x06}},
        CommandCase{"LoopbackOffIdleMiso", 6, {0x84, 0x85, 0x31, 0x01, 0x00, 0x12, 0x34}, {0x00, 0x00}},
        CommandCase{"DivisorAndSendImmediateSilent", 6, {0x86, 0x2A, 0x00, 0x87}, {}},
        CommandCase{"ClockSwitchesKnownOnType6", 6, {0x8A, 0x97, 0x8D}, {}},
        CommandCase{"ClockSwitchesKnownOnType8", 8, {0x8A, 0x97, 0x8D}, {}},
        CommandCase{
            "ClockSwitchesUnknownOnType4", 4, {0x8A, 0x97, 0x8D}, {0xFA, 0x8A, 0xFA, 0x97, 0xFA, 0x8D}},
        CommandCase{"SyncCommandAnswered", 6, {0xAB}, {0xFA, 0xAB}},
        CommandCase{"OtherUnknownCommands", 4, {0x8B, 0x00, 0xFF}, {0xFA, 0x8B, 0xFA, 0x00, 0xFA, 0xFF}},
        CommandCase{"BytesOutClockNothingIn", 6, {0x11, 0x02, 0x00, 0x01, 0x02, 0x03}, {}},
        CommandCase{"BytesOutInClockLPlusOne", 6, {0x31, 0x02, 0x00, 0x01, 0x02, 0x03}, {0x00, 0x00, 0x00}},
        // Data bytes are data, even when they look like commands.
        CommandCase{"DataBytesAreNotCommands", 6, {0x11, 0x01, 0x00, 0xAB, 0x81, 0xAB}, {0xFA, 0xAB}}),
    [](const testing::TestParamInfo<CommandCase>& param) { return std::string(param.param.name); });

TEST(MpsseEngine, RecordsPinsAndDivisorAndClockSwitches) {
    sim::MpsseEngine engine = mpsseEngine(FT_DEVICE_2232H);
    engine.write(Bytes{0x8A, 0x97, 0x8D, 0x86, 0x2B, 0x01, 0x80, 0x0E, 0xFB, 0x82, 0x08, 0xFF});
    EXPECT_FALSE(engine.divideBy5());
    // The divisor arrives low byte first: 0x2B, 0x01 is 0x012B, or 299. With the divide-by-5
    // switched off the base is 60 MHz, and 60 MHz / ((1 + 299) * 2) gives 100 kHz.
    EXPECT_EQ(engine.divisor(), 299);
    EXPECT_EQ(engine.clockHz(), 100'000u);
    EXPECT_EQ(engine.lowValue(), 0x0E);
    EXPECT_EQ(engine.lowDirection(), 0xFB);
    EXPECT_EQ(engine.highValue(), 0x08);

    sim::MpsseEngine old = mpsseEngine(FT_DEVICE_2232C);
    old.write(Bytes{0x86, 0x01, 0x00});
    // This chip type has a 12 MHz base and no clock switches, so divisor 1 gives 12 MHz / (2 * 2).
    EXPECT_EQ(old.clockHz(), 3'000'000u);
}

// Every split of a realistic block into two writes gives the same replies and the same device
// traffic as the block in one piece.
TEST(MpsseEngine, CommandsSplitAcrossWritesAreCompletedByTheNextWrite) {
    const Bytes block{0x82, 0x00, 0xFF, 0x80, 0x06, 0xFB, 0x31, 0x01, 0x00, 0xC0, 0x08, 0x80,
                      0x0E, 0xFB, 0x86, 0x05, 0x00, 0xAB, 0x81, 0x11, 0x00, 0x00, 0x77};
    auto run = [&block](std::size_t split) {
        auto device = std::make_shared<ProbeDevice>();
        sim::MpsseEngine engine = mpsseEngine(FT_DEVICE_2232H);
        engine.attach(device);
        engine.write(std::span(block).first(split));
        engine.write(std::span(block).subspan(split));
        return std::make_pair(drain(engine), device->received);
    };
    // With the split at the end, the first write carries the complete block and the second is
    // empty, which makes this run the reference.
    auto whole = run(block.size());
    // 0x40 and 0x41 come from the device, 0xFA 0xAB from the unknown command, and 0x0A is 0x0E
    // masked by direction 0xFB. The final 0x77 is sent while the chip select is high, so it must
    // not show up in the device's record.
    EXPECT_EQ(whole.first, (Bytes{0x40, 0x41, 0xFA, 0xAB, 0x0A}));
    EXPECT_EQ(whole.second, (Bytes{0xC0, 0x08}));
    // Split 0 covers an empty first write; split 7 cuts right after the 0x31 opcode, before its
    // length bytes.
    for (std::size_t split = 0; split < block.size(); ++split) {
        EXPECT_EQ(run(split), whole) << "split at " << split;
    }
}

TEST(MpsseEngine, BytesAreInterpretedOnlyInMpsseMode) {
    sim::MpsseEngine engine(FT_DEVICE_2232H, 0x08);
    engine.write(Bytes{0xAB});
    EXPECT_EQ(engine.available(), 0u) << "before MPSSE mode";
    engine.setBitMode(0xFF, FT_BITMODE_MPSSE);
    // Loop-back is switched on here only so that the mode changes below have a state to clear.
    engine.write(Bytes{0x84});
    engine.setBitMode(0xFF, FT_BITMODE_RESET);
    EXPECT_FALSE(engine.mpsseActive());
    engine.write(Bytes{0xAB});
    EXPECT_EQ(engine.available(), 0u) << "after bit-mode reset";
    engine.setBitMode(0xFF, FT_BITMODE_MPSSE);
    EXPECT_FALSE(engine.loopback()) << "a bit-mode change ends loop-back";

    sim::MpsseEngine serial(FT_DEVICE_232R, 0x08);
    serial.setBitMode(0xFF, FT_BITMODE_MPSSE);
    serial.write(Bytes{0xAB});
    EXPECT_EQ(serial.available(), 0u) << "a chip without the engine";
}

TEST(MpsseEngine, ChipSelectEdgesFrameTheDeviceTraffic) {
    platform::VirtualTimeScope time;
    auto log = std::make_shared<sim::EventLog>();
    auto device = std::make_shared<ProbeDevice>();
    sim::MpsseEngine engine = mpsseEngine(FT_DEVICE_2232H, 0x08);
    engine.attach(device);
    engine.setLog(log, "A");

    // Chip select high, then driven low only on the other channel's pin, then as an input.
    engine.write(Bytes{0x80, 0x0E, 0xFB, 0x31, 0x00, 0x00, 0x01});
    // The value works out to 0x0E: bit 4 is low but bit 3, the pin in this engine's mask, stays
    // high, so nothing is selected.
    engine.write(Bytes{0x80, 0x0E & ~0x10, 0xFB, 0x31, 0x00, 0x00, 0x02});
    // Here bit 3 is low in the value, but direction 0xF3 makes it an input, and a pin that is not
    // driven does not select.
    engine.write(Bytes{0x80, 0x06, 0xF3, 0x31, 0x00, 0x00, 0x03});
    EXPECT_TRUE(device->received.empty());
    // Bytes clocked in with no device selected read as the idle low level. Draining them also
    // leaves the queue empty for the check after the two frames.
    EXPECT_EQ(drain(engine), (Bytes{0x00, 0x00, 0x00}));

    // Two frames: select, two bytes, deselect; a pad (deselect again) changes nothing.
    const Bytes frames{0x80, 0x06, 0xFB, 0x31, 0x01, 0x00, 0xC0, 0x08, 0x80, 0x0E, 0xFB, 0x80, 0x0E,
                       0xFB, 0x80, 0x06, 0xFB, 0x11, 0x01, 0x00, 0xE0, 0x00, 0x80, 0x0E, 0xFB};
    engine.write(frames);
    EXPECT_EQ(device->events, (std::vector<std::string>{"select", "deselect", "select", "deselect"}));
    EXPECT_EQ(device->received, (Bytes{0xC0, 0x08, 0xE0, 0x00}));
    // The second frame uses 0x11, which clocks out without reading. The device still receives its
    // two bytes, but its answers are not queued, so only the first frame leaves replies.
    EXPECT_EQ(drain(engine), (Bytes{0x40, 0x41}));
    EXPECT_FALSE(engine.chipSelected());

    // One frame event is logged per chip-select period and holds the bytes sent to the device, not
    // its answers.
    auto logged = log->ofKind("frame");
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].bytes, (Bytes{0xC0, 0x08}));
    EXPECT_EQ(logged[1].bytes, (Bytes{0xE0, 0x00}));
    EXPECT_EQ(logged[0].source, "A");
    EXPECT_FALSE(log->ofKind("pins").empty());
}

TEST(MpsseEngine, ModeChangeReleasesTheChipSelect) {
    auto device = std::make_shared<ProbeDevice>();
    sim::MpsseEngine engine = mpsseEngine(FT_DEVICE_2232H);
    engine.attach(device);
    engine.write(Bytes{0x80, 0x06, 0xFB, 0x82, 0x08, 0xFF});
    ASSERT_TRUE(engine.chipSelected());
    // Leaving MPSSE mode turns the pins into inputs. The chip select is then no longer driven low,
    // so the device must see a deselect although no pin command was written.
    engine.setBitMode(0xFF, FT_BITMODE_RESET);
    EXPECT_FALSE(engine.chipSelected());
    EXPECT_EQ(device->events, (std::vector<std::string>{"select", "deselect"}));
    EXPECT_EQ(engine.lowDirection(), 0x00);
    EXPECT_EQ(engine.highDirection(), 0x00);

    // Back in MPSSE mode the pins stay inputs until the set-up block drives them.
    engine.setBitMode(0xFF, FT_BITMODE_MPSSE);
    engine.write(Bytes{0x81, 0x83});
    EXPECT_EQ(drain(engine), (Bytes{0x00, 0x00}));
    // Still two events: entering the mode again must not bring back the old low level and select
    // the device.
    EXPECT_EQ(device->events.size(), 2u);
}

TEST(MpsseEngine, LoopbackDoesNotClockTheDevice) {
    auto device = std::make_shared<ProbeDevice>();
    sim::MpsseEngine engine = mpsseEngine(FT_DEVICE_2232H);
    engine.attach(device);
    // The chip select is low throughout, so only the loop-back switch decides whether bytes reach
    // the device. 0x55 and 0xAA return to the sender; after 0x85 the byte 0x99 goes out. Its
    // answer is 0x40, the probe's first, which shows that its counter did not move during
    // loop-back.
    engine.write(Bytes{0x80, 0x06, 0xFB, 0x84, 0x31, 0x01, 0x00, 0x55, 0xAA, 0x85, 0x31, 0x00, 0x00, 0x99});
    EXPECT_EQ(drain(engine), (Bytes{0x55, 0xAA, 0x40}));
    EXPECT_EQ(device->received, (Bytes{0x99}));
}

TEST(MpsseEngine, QueueReadsInOrderAndPurgeAndDropEmptyIt) {
    sim::MpsseEngine engine = mpsseEngine(FT_DEVICE_2232H);
    engine.write(Bytes{0x84, 0x31, 0x04, 0x00, 1, 2, 3, 4, 5});
    Bytes first(2);
    EXPECT_EQ(engine.read(first), 2u);
    EXPECT_EQ(first, (Bytes{1, 2}));
    // Reading takes the oldest bytes and dropNewest the latest: with 3, 4, 5 left, dropping one
    // removes the 5.
    engine.dropNewest(1);
    EXPECT_EQ(drain(engine), (Bytes{3, 4}));
    // Asking to drop more than is queued is allowed; here the queue is already empty.
    engine.dropNewest(10);
    engine.write(Bytes{0xAB, 0xAC});
    EXPECT_EQ(engine.available(), 4u);
    engine.purgeReceive();
    EXPECT_EQ(engine.available(), 0u);

    // A long stream keeps its order across the queue's compaction.
    Bytes stream;
    // Loop-back is still on from the first write, since a purge touches only the queue. Each pass
    // adds two bytes and takes one, so the backlog grows to 3000 while the front keeps moving. The
    // pair encodes i, low byte first: 300 becomes 0x2C, 0x01, so a lost or swapped byte shows.
    for (int i = 0; i < 3000; ++i) {
        engine.write(Bytes{0x31, 0x01, 0x00, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)});
        Bytes one(1);
        engine.read(one);
        stream.push_back(one[0]);
    }
    Bytes rest = drain(engine);
    stream.insert(stream.end(), rest.begin(), rest.end());
    ASSERT_EQ(stream.size(), 6000u);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_EQ(stream[2 * i], static_cast<uint8_t>(i));
        ASSERT_EQ(stream[2 * i + 1], static_cast<uint8_t>(i >> 8));
    }
}

TEST(MpsseEngine, ResetDropsHalfACommandAndTheQueue) {
    sim::MpsseEngine engine = mpsseEngine(FT_DEVICE_2232H);
    // 0xAB queues a reply, while 0x31 0x05 stops before the high length byte and leaves a command
    // waiting.
    engine.write(Bytes{0xAB, 0x31, 0x05});
    engine.reset();
    EXPECT_EQ(engine.available(), 0u);
    // Had the half command survived, this byte would be taken as its length. The answer also shows
    // that reset leaves the engine in MPSSE mode.
    engine.write(Bytes{0xAB});
    EXPECT_EQ(drain(engine), (Bytes{0xFA, 0xAB}));
}

TEST(MpsseEngine, SyncAnswerCanBeWithheld) {
    sim::MpsseEngine engine = mpsseEngine(FT_DEVICE_2232H);
    engine.setAnswerBadCommands(false);
    // 0x84 is known and silent anyway, so the empty queue shows that 0xAB was swallowed without
    // its 0xFA answer.
    engine.write(Bytes{0x84, 0xAB});
    EXPECT_EQ(engine.available(), 0u);
}

} // namespace
