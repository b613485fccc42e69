/*
 * Runs the transfers of two opened channels against a simulated adapter and compares the bytes
 * written with the expected ones. A call goes through the channel to the simulated engine, whose
 * log gives the raw writes and the frames decoded from them, while peek32 and poke32 reach the
 * simulated registers directly. Injected faults show which status comes back and that outputs stay
 * as they were. The log gathers writes across calls, so it has to be cleared before a call whose
 * writes are compared alone.
 */
#include "VelcorSimFixture.h"

#include <functional>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

class VelcorTransfers : public VelcorSimFixture {
protected:
    // The base class has to build the simulation first, since OpenBoth opens its channels.
    void SetUp() override {
        VelcorSimFixture::SetUp();
        OpenBoth();
    }
};

// One call with the length of the single block it must write and the frames expected inside that
// block. The length also covers the pin commands and delay pads, which the frames leave out.
struct TransferCase {
    const char* pszName;
    std::function<DWORD(CVelcor&)> run;
    size_t uBlockLen;
    std::vector<Bytes> frames;
};

TEST_F(VelcorTransfers, EveryTransferSendsItsBlockInOneWriteAndReadsExactlyItsReply) {
    // Shared by the read cases through reference captures; the largest, 2 registers in 3 rounds,
    // fills six of the eight values. Only the bytes sent are compared here, not the values.
    std::array<DWORD, 8> adwValues{};
    WORD wIn = 0;
    const BYTE abyList[] = {0x0C, 0x10, 0x14};
    // A write block is 6 bytes of pin commands plus 11 per frame: two frames give 28, four give 50
    // and eight give 94. Each data byte takes an address frame and a data frame, lowest byte
    // first. A read block is 17 bytes plus 22 per register and 3 per delay pad, so one register
    // with delay 6 takes 17 + 22 + 18 = 57. Slave 3 turns 0x80 into 0x93, while 0xFF leaves the
    // command byte without slave bits.
    const TransferCase cases[] = {
        {"Write8 slave 3",
         [](CVelcor& v) { return v.WriteRegister8(0x50, 0x01, 3); },
         28,
         {{0x93, 0x50}, {0xB3, 0x01}}},
        {"Write16 wraps at 0xFF",
         [](CVelcor& v) { return v.WriteRegister16(0xFF, 0xBEEF, 0xFF); },
         50,
         {{0x80, 0xFF}, {0xA0, 0xEF}, {0x80, 0x00}, {0xA0, 0xBE}}},
        {"Write32 slave 0x25 keeps the low nibble",
         [](CVelcor& v) { return v.WriteRegister32(0x0C, 0x11223344, 0x25); },
         94,
         {{0x95, 0x0C},
          {0xB5, 0x44},
          {0x95, 0x0D},
          {0xB5, 0x33},
          {0x95, 0x0E},
          {0xB5, 0x22},
          {0x95, 0x0F},
          {0xB5, 0x11}}},
        {"Read32 delay 0",
         [&](CVelcor& v) { return v.ReadRegister32(0x08, &adwValues[0], 0xFF, 0); },
         39,
         {{0xC0, 0x08}, {0xE0, 0x00}, {0x00, 0x00}}},
        {"Read32 delay 6",
         [&](CVelcor& v) { return v.ReadRegister32(0x08, &adwValues[0], 3, 6); },
         57,
         {{0xD3, 0x08}, {0xF3, 0x00}, {0x13, 0x00}}},
        {"Read32 delay 200 caps at 72 pads",
         [&](CVelcor& v) { return v.ReadRegister32(0x08, &adwValues[0], 3, 200); },
         255,
         {{0xD3, 0x08}, {0xF3, 0x00}, {0x13, 0x00}}},
        {"List of 3 delay 0",
         [&](CVelcor& v) { return v.ReadListRegister(abyList, adwValues.data(), 3, 0xFF, 0); },
         83,
         {{0xC0, 0x0C}, {0xE0, 0x00}, {0xC0, 0x10}, {0xE0, 0x00}, {0xC0, 0x14}, {0xE0, 0x00}, {0x00, 0x00}}},
        {"List of 3 delay 200 is not capped",
         [&](CVelcor& v) { return v.ReadListRegister(abyList, adwValues.data(), 3, 0xFF, 200); },
         17 + 3 * 622,
         {{0xC0, 0x0C}, {0xE0, 0x00}, {0xC0, 0x10}, {0xE0, 0x00}, {0xC0, 0x14}, {0xE0, 0x00}, {0x00, 0x00}}},
        {"List of 0",
         [&](CVelcor& v) { return v.ReadListRegister(abyList, adwValues.data(), 0, 0xFF, 0); },
         17,
         {{0x00, 0x00}}},
        {"Burst 2 delay 6",
         [&](CVelcor& v) { return v.ReadBurst(0x08, adwValues.data(), 2, 0xFF, 6); },
         17 + 2 * 40,
         {{0xC0, 0x08}, {0xE0, 0x00}, {0xC0, 0x08}, {0xE0, 0x00}, {0x00, 0x00}}},
        {"ListBurst 2 x 3",
         [&](CVelcor& v) { return v.ReadListBurst(abyList, adwValues.data(), 2, 3, 0xFF, 0); },
         3 * (3 + 2 * 22) + 14,
         {{0xC0, 0x0C},
          {0xE0, 0x00},
          {0xC0, 0x10},
          {0xE0, 0x00},
          {0xC0, 0x0C},
          {0xE0, 0x00},
          {0xC0, 0x10},
          {0xE0, 0x00},
          {0xC0, 0x0C},
          {0xE0, 0x00},
          {0xC0, 0x10},
          {0xE0, 0x00},
          {0x00, 0x00}}},
        {"SPIAccess", [&](CVelcor& v) { return v.SPIAccess(0xC008, &wIn); }, 17, {{0xC0, 0x08}}},
    };
    for (const TransferCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        // Drops the writes of the previous case, so that the count below belongs to this call
        // alone.
        m_world->log().clear();
        EXPECT_EQ(c.run(m_chA), 0u);
        std::vector<Bytes> writes = Writes("A");
        // Must stop the test on failure, because writes[0] is read next.
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].size(), c.uBlockLen);
        EXPECT_EQ(Frames("A"), c.frames);
        // Exactly the reply was read: nothing is left for the next transfer.
        EXPECT_EQ(Engine(0).available(), 0u);
    }
}

TEST_F(VelcorTransfers, BlockBytesOfAWriteAroundTheOutputPins) {
    m_chA.SetOutputPins(0x30);
    // The pins are sent at once, together with the chip select bit: 0x30 | 0x08 = 0x38.
    EXPECT_EQ(Writes("A"), (std::vector<Bytes>{{0x82, 0x38, 0xFF}}));
    EXPECT_EQ(m_chA.GetOutputPins(), 0x30);
    m_world->log().clear();
    ASSERT_EQ(m_chA.WriteRegister8(0x50, 0x01, 3), 0u);
    // The select bit 0x08 is low in the opening pin command (0x30) and high again in the closing
    // one (0x38), while the user's pins 0x30 hold throughout. Inside, each frame has its own
    // select on the low pins, 0x06 before and 0x0E after. The length after 0x31 is the byte count
    // less one, so 0x01 0x00 moves two bytes.
    const Bytes expected{0x82, 0x30, 0xFF,                                                 // pin start
                         0x80, 0x06, 0xFB, 0x31, 0x01, 0x00, 0x93, 0x50, 0x80, 0x0E, 0xFB, // write address
                         0x80, 0x06, 0xFB, 0x31, 0x01, 0x00, 0xB3, 0x01, 0x80, 0x0E, 0xFB, // write data
                         0x82, 0x38, 0xFF};                                                // pin end
    EXPECT_EQ(Writes("A"), std::vector<Bytes>{expected});
    EXPECT_EQ(Engine(0).highValue(), 0x38);
}

TEST_F(VelcorTransfers, ReadsDecodeThePipelinedReplies) {
    ASSERT_EQ(m_chA.WriteRegister32(0x0C, 0x12345678, 0xFF), 0u);
    EXPECT_EQ(m_ic->peek32(0x0C), 0x12345678u);
    DWORD dwValue = 0;
    ASSERT_EQ(m_chA.ReadRegister32(0x0C, &dwValue, 0, 0), 0u);
    EXPECT_EQ(dwValue, 0x12345678u);

    m_ic->poke32(0x10, 0xA1B2C3D4);
    m_ic->poke32(0x14, 0x00000004);
    const BYTE abyList[] = {0x0C, 0x10, 0x14};
    std::array<DWORD, 6> adwValues{};
    ASSERT_EQ(m_chA.ReadListRegister(abyList, adwValues.data(), 3, 0, 6), 0u);
    EXPECT_EQ(adwValues[0], 0x12345678u);
    EXPECT_EQ(adwValues[1], 0xA1B2C3D4u);
    EXPECT_EQ(adwValues[2], 0x00000004u);

    // Only the first two list entries are used, for three rounds. Results are stored round by
    // round, so the output needs 2 * 3 = 6 values.
    ASSERT_EQ(m_chA.ReadListBurst(abyList, adwValues.data(), 2, 3, 0, 0), 0u);
    EXPECT_EQ(adwValues,
              (std::array<DWORD, 6>{0x12345678, 0xA1B2C3D4, 0x12345678, 0xA1B2C3D4, 0x12345678, 0xA1B2C3D4}));
    std::array<DWORD, 2> adwBurst{};
    // A burst reads the same address again and does not step on, hence the same value twice.
    ASSERT_EQ(m_chA.ReadBurst(0x10, adwBurst.data(), 2, 0, 0), 0u);
    EXPECT_EQ(adwBurst, (std::array<DWORD, 2>{0xA1B2C3D4, 0xA1B2C3D4}));

    // 0x2E is the upper half of the register at 0x2C, so the word comes back in bits 16 to 31.
    ASSERT_EQ(m_chA.WriteRegister16(0x2E, 0xBEEF, 0xFF), 0u);
    ASSERT_EQ(m_chA.ReadRegister32(0x2C, &dwValue, 0, 0), 0u);
    EXPECT_EQ(dwValue >> 16, 0xBEEFu);
}

struct FaultCase {
    const char* pszName;
    sim::TransferFault fault;
    DWORD dwExpected;
};

// A missing or short reply becomes the library's own status, while a failing driver call hands its
// status through unchanged. The register write is affected as well, because it too waits for a
// reply.
TEST_F(VelcorTransfers, FaultyRepliesReturnTheirStatusAndLeaveTheOutputsUntouched) {
    const FaultCase cases[] = {
        {"short reply", {sim::TransferFaultKind::ShortReply, 1, 1, FT_OK, 3}, VELCOR_ERR_SHORT_REPLY},
        {"no reply", {sim::TransferFaultKind::NoReply, 1, 1, FT_OK, 0}, VELCOR_ERR_SHORT_REPLY},
        {"failing write",
         {sim::TransferFaultKind::FailStatus, 1, 1, FT_FAILED_TO_WRITE_DEVICE, 0},
         FT_FAILED_TO_WRITE_DEVICE},
    };
    const BYTE abyList[] = {0x0C, 0x10};
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_world->injectFault(m_adapter, 0, c.fault);
        // A marker value: a failed read must not store even a part of the reply.
        DWORD dwValue = 0xDEADBEEF;
        EXPECT_EQ(m_chA.ReadRegister32(0x0C, &dwValue, 0, 0), c.dwExpected);
        EXPECT_EQ(dwValue, 0xDEADBEEFu);
        // The fault is injected anew before each transfer, so that each of the three calls meets
        // it.
        m_world->injectFault(m_adapter, 0, c.fault);
        std::array<DWORD, 2> adwValues{7, 7};
        EXPECT_EQ(m_chA.ReadListRegister(abyList, adwValues.data(), 2, 0, 0), c.dwExpected);
        EXPECT_EQ(adwValues, (std::array<DWORD, 2>{7, 7}));
        m_world->injectFault(m_adapter, 0, c.fault);
        EXPECT_EQ(m_chA.WriteRegister8(0x50, 0x01, 0xFF), c.dwExpected);
        m_chA.m_csAccess.lock(); // the lock is free again after every failure
        m_chA.m_csAccess.unlock();
    }
}

TEST_F(VelcorTransfers, VanishedAdapterFailsEveryLaterTransferWithoutHanging) {
    m_world->injectFault(m_adapter, 0, {sim::TransferFaultKind::VanishDuring, 1, 1, FT_OK, 0});
    DWORD dwValue = 0;
    // The status of the transfer during which the adapter vanishes is left open; only the later
    // ones must give FT_IO_ERROR.
    EXPECT_NE(m_chA.ReadRegister32(0x08, &dwValue, 0, 0), 0u);
    EXPECT_EQ(m_chA.ReadRegister32(0x08, &dwValue, 0, 0), DWORD{FT_IO_ERROR});
    EXPECT_EQ(m_chA.WriteRegister32(0x0C, 1, 0xFF), DWORD{FT_IO_ERROR});
    EXPECT_EQ(m_chB.WriteRawData(0x50, 0x51), DWORD{VELCOR_ERR_ECHO});
    // Closing must succeed and clear the handle even though the device is gone.
    EXPECT_EQ(m_chA.CloseDevice(), 0u);
    EXPECT_EQ(m_chA.m_ftHandle, nullptr);
}

// Both threads use one channel. If their blocks or replies mixed, the reader would get bytes that
// belong to the writer's transfer, and its fixed value would no longer match.
TEST_F(VelcorTransfers, TransfersOfTwoThreadsNeverInterleave) {
    m_ic->poke32(0x10, 0x0600000A);
    auto writer = [this] {
        for (DWORD i = 0; i < 200; ++i) {
            ASSERT_EQ(m_chA.WriteRegister32(0x0C, 0x01000000 | i, 0xFF), 0u);
        }
    };
    auto reader = [this] {
        const BYTE abyList[] = {0x10, 0x10};
        for (int i = 0; i < 200; ++i) {
            std::array<DWORD, 2> adwValues{};
            ASSERT_EQ(m_chA.ReadListRegister(abyList, adwValues.data(), 2, 0, 0), 0u);
            ASSERT_EQ(adwValues, (std::array<DWORD, 2>{0x0600000A, 0x0600000A}));
        }
    };
    std::thread t1(writer);
    std::thread t2(reader);
    t1.join();
    t2.join();
    // Read after both joins, so the last write, i = 199, must be what remains.
    EXPECT_EQ(m_ic->peek32(0x0C), 0x01000000u | 199u);
}

// The output pins change under the channel's lock, so a transfer on another thread sends them
// either before or after the change, never half of it.
TEST_F(VelcorTransfers, OutputPinsChangeWhileAnotherThreadTransfers) {
    std::thread pins([this] {
        for (int i = 0; i < 200; ++i) {
            // The value is 0 up to i = 127 and 0x80 from 128 on, so the last round, 199, leaves
            // 0x80.
            m_chA.SetOutputPins(static_cast<BYTE>(i & 0x80));
        }
    });
    for (DWORD i = 0; i < 200; ++i) {
        ASSERT_EQ(m_chA.WriteRegister32(0x0C, i, 0xFF), 0u);
    }
    pins.join();
    EXPECT_EQ(m_chA.GetOutputPins(), 0x80);
}

// A raw write takes five driver writes: read the low pins, pull bit 0x10 low, send the byte, clock
// one byte in for the echo, and raise bit 0x10 again.
TEST_F(VelcorTransfers, RawDataOnChannelBChecksTheEcho) {
    ASSERT_EQ(m_chB.WriteRawData(0x50, 0x51), 0u);
    std::vector<Bytes> writes = Writes("B");
    ASSERT_EQ(writes.size(), 5u);
    EXPECT_EQ(writes[0], Bytes{0x81});
    EXPECT_EQ(writes[1][0], 0x80);
    // Only this bit is compared, as the others depend on the pin levels just read.
    EXPECT_EQ(writes[1][1] & 0x10, 0);
    EXPECT_EQ(writes[2], (Bytes{0x11, 0x00, 0x00, 0x51}));
    EXPECT_EQ(writes[3], (Bytes{0x31, 0x00, 0x00, 0x00}));
    EXPECT_EQ(writes[4], (Bytes{0x80, 0x16, 0xFB}));
    auto board = m_world->board(m_adapter);
    ASSERT_EQ(m_chB.WriteRawData(0x91, 0x91), 0u);
    ASSERT_EQ(m_chB.WriteRawData(0x92, 0x92), 0u);
    // The commands 0x91 and 0x92 are echoed but leave the output mode set by 0x51.
    EXPECT_EQ(board->outputMode(), 0x51);

    const struct {
        sim::BoardLogic::Fault fault;
        const char* pszName;
    } faults[] = {{sim::BoardLogic::Fault::Silent, "silent"},
                  {sim::BoardLogic::Fault::DoubleAnswer, "double"},
                  {sim::BoardLogic::Fault::WrongEcho, "wrong"}};
    for (const auto& f : faults) {
        SCOPED_TRACE(f.pszName);
        board->setFault(f.fault);
        EXPECT_EQ(m_chB.WriteRawData(0x50, 0x52), DWORD{VELCOR_ERR_ECHO});
        board->setFault(sim::BoardLogic::Fault::None);
        // Whatever the fault left behind does not spoil the next command.
        EXPECT_EQ(m_chB.WriteRawData(0x50, 0x52), 0u);
        // The select bit 0x10 is high again after the recovered command.
        EXPECT_EQ(Engine(1).lowValue(), 0x16);
    }
}

TEST_F(VelcorTransfers, ToggleChipSelectChangesOnlyTheChannelsMask) {
    const uint8_t byBefore = Engine(1).lowValue();
    ASSERT_EQ(m_chB.ToggleChipSelect(0), 0u);
    // Bit 2 is the data input: whatever level it reads is written back to an input.
    EXPECT_EQ(Engine(1).lowValue() & ~0x04, byBefore & ~0x14);
    ASSERT_EQ(m_chB.ToggleChipSelect(1), 0u);
    EXPECT_EQ(Engine(1).lowValue() & ~0x04, byBefore & ~0x04);
    EXPECT_EQ(Engine(1).lowValue() & 0x10, 0x10);
    EXPECT_EQ(Engine(1).lowDirection(), 0xFB);
}

} // namespace
