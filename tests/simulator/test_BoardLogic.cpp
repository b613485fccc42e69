/*
 * Drives a simulated board through an MPSSE engine with raw command bytes and checks the board's
 * state, its replies and its log. The fixture attaches the board to the engine and gives both one
 * event log. Test bytes go through sendRaw, which clocks each out and then a 0x00 to fetch the
 * echo, so the board receives two bytes per byte sent. Table-driven tests reset the board per
 * case, because its state outlives a sequence.
 */
#include "d2xx/d2xx.h"
#include "platform/Clock.h"
#include "sim/BoardLogic.h"
#include "sim/MpsseEngine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Fault = sim::BoardLogic::Fault;

// Channel B of an adapter with the board behind it, driven with the library's byte sequences.
class ChannelB : public testing::Test {
protected:
    ChannelB() {
        engine.attach(board);
        engine.setLog(log, "B");
        board->setLog(log, "B");
        engine.setBitMode(0xFF, FT_BITMODE_MPSSE);
        engine.write(Bytes{0x80, 0x16, 0xFB}); // idle: chip select high
    }

    // One raw byte as the library sends it: chip select low, the byte out, a 0x00 exchanged for the
    // echo, chip select high. Returns what the exchange clocked in.
    Bytes sendRaw(uint8_t data) {
        // Bit 4 of the 0x80 command's value is chip select: 0x06 clears it and 0x16 sets it.
        // Direction 0xFB leaves bit 2 as the only input.
        engine.write(Bytes{0x80, 0x06, 0xFB});
        // The two length bytes hold the count minus one, low byte first. 0x11 only shifts out, so
        // the 0x31 below is what queues a reply.
        engine.write(Bytes{0x11, 0x00, 0x00, data});
        engine.write(Bytes{0x31, 0x00, 0x00, 0x00});
        // Sized by what arrived rather than a fixed one, so a silent board gives an empty result
        // and a double answer gives two bytes.
        Bytes reply(engine.available());
        engine.read(reply);
        engine.write(Bytes{0x80, 0x16, 0xFB});
        return reply;
    }

    void sendAll(const Bytes& bytes) {
        for (uint8_t b : bytes) {
            sendRaw(b);
        }
    }

    platform::VirtualTimeScope time;
    std::shared_ptr<sim::EventLog> log = std::make_shared<sim::EventLog>();
    std::shared_ptr<sim::BoardLogic> board = std::make_shared<sim::BoardLogic>();
    sim::MpsseEngine engine{FT_DEVICE_2232H, 0x10};
};

TEST_F(ChannelB, EchoesEveryByteInTheNextByteTime) {
    for (uint8_t data : {0x50, 0x00, 0xFF, 0xCE, 0xA5}) {
        EXPECT_EQ(sendRaw(data), Bytes{data});
    }
    // Within one exchange the board answers the previous byte (0x00 latched last) first.
    engine.write(Bytes{0x80, 0x06, 0xFB, 0x31, 0x02, 0x00, 0x11, 0x22, 0x33, 0x80, 0x16, 0xFB});
    // Length 0x02 0x00 means three bytes, and each answer trails by one, so 0x33 is latched but
    // absent from this reply.
    Bytes reply(engine.available());
    engine.read(reply);
    EXPECT_EQ(reply, (Bytes{0x00, 0x11, 0x22}));
}

TEST_F(ChannelB, OutputModeIsCommittedByBothLatchesInOrder) {
    struct Case {
        Bytes sequence;
        uint8_t committed;
    };
    const Case cases[] = {
        {{0x50, 0x91, 0x92}, 0x50},
        {{0x51, 0x91, 0x92}, 0x51},
        {{0x52, 0x91, 0x92}, 0x52},
        {{0x51}, 0x00},
        {{0x51, 0x92}, 0x00},
        {{0x51, 0x92, 0x91}, 0x00},
        {{0x91, 0x92}, 0x00},
        {{0x50, 0x91, 0x92, 0x52, 0x91}, 0x50}, // a new request without its second latch
    };
    for (const Case& c : cases) {
        // Without the reset, the 0x52 committed by the third case would still be there when the
        // fourth expects 0x00.
        board->reset();
        sendAll(c.sequence);
        EXPECT_EQ(board->outputMode(), c.committed) << "sequence of " << c.sequence.size();
    }
}

TEST_F(ChannelB, EepromFramingOpensNestsAndCloses) {
    sendAll({0xD0});
    EXPECT_FALSE(board->framingOpen()) << "0xD0 alone";
    sendAll({0xCE, 0x55, 0xD0});
    EXPECT_FALSE(board->framingOpen()) << "0xCE broken by another byte";

    // sendRaw puts a 0x00 between these two bytes; unlike the 0x55 above, it must not break the
    // pair.
    sendAll({0xCE, 0xD0});
    EXPECT_TRUE(board->framingOpen());
    sendAll({0xCE, 0xD0});
    EXPECT_EQ(board->framingDepth(), 2);
    sendAll({0xCF});
    EXPECT_TRUE(board->framingOpen()) << "the inner close leaves the outer framing open";
    sendAll({0xCF, 0xCF});
    EXPECT_FALSE(board->framingOpen());
    EXPECT_EQ(board->framingDepth(), 0) << "a surplus close is tolerated";
}

TEST_F(ChannelB, TestModeStartsWithD2AndEndsWithTheClose) {
    sendAll({0xCE, 0xD0, 0xD2});
    EXPECT_TRUE(board->testMode());
    EXPECT_TRUE(board->framingOpen());
    sendAll({0xCF});
    EXPECT_FALSE(board->testMode());
    EXPECT_FALSE(board->framingOpen());
}

TEST_F(ChannelB, FaultsShapeTheAnswerButNotTheState) {
    struct Case {
        Fault fault;
        Bytes reply;
    };
    // 0xA3 is 0x5C with every bit inverted.
    const Case cases[] = {
        {Fault::None, {0x5C}},
        {Fault::Silent, {}},
        {Fault::DoubleAnswer, {0x5C, 0x5C}},
        {Fault::WrongEcho, {0xA3}},
    };
    for (const Case& c : cases) {
        board->reset();
        board->setFault(c.fault);
        EXPECT_EQ(sendRaw(0x5C), c.reply);
        sendAll({0x51, 0x91, 0x92});
        EXPECT_EQ(board->outputMode(), 0x51) << "commands still act under a fault";
    }
}

TEST_F(ChannelB, EveryByteIsLoggedWithItsAnswer) {
    log->clear();
    sendAll({0x52, 0x91, 0x92});
    auto bytes = log->of("B", "B");
    // Three bytes sent make six entries, each holding the byte received and the answer. Even
    // indexes are the commands, so entry 4 is 0x92, which commits the mode.
    ASSERT_EQ(bytes.size(), 6u);
    EXPECT_EQ(bytes[0].bytes, (Bytes{0x52, 0x00}));
    EXPECT_EQ(bytes[1].bytes, (Bytes{0x00, 0x52}));
    EXPECT_EQ(bytes[5].text, "");
    EXPECT_EQ(bytes[4].text, "mode committed");
}

} // namespace
