/*
 * Turns register reads and writes, raw frames and pin changes into command blocks for the device
 * and decodes what comes back. Register and frame methods take the channel lock, fill a
 * CommandBlock and pass it to Transfer, which writes it and collects a reply of known length. Each
 * frame returns two bytes, so reply sizes follow from the frame count. The pin methods and
 * WriteRawData bypass Transfer and write their bytes directly, sharing the same handle, lock and
 * chip select mask.
 */
#include "CommandBlock.h"
#include "DriverWrite.h"
#include "Velcor.h"

#include "platform/Clock.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The block buffers below are sized from these lengths, so they must match what CommandBlock
// appends per exchange, pad and pin command.
constexpr size_t kExchangeLen = 11;
constexpr size_t kPadLen = 3;
constexpr size_t kPinLen = 3;
// The largest delay that fits the 256-byte block of ReadRegister32: 3 + 3 * 11 + 72 * 3 + 3 = 255.
constexpr unsigned kMaxSingleReadPads = 72;

// Slave 0xFF leaves the command unaddressed. Otherwise bit 4 is set and the low four bits carry
// the slave, so slave 3 adds 0x13.
BYTE SlaveCommand(BYTE byCommand, BYTE bySlave) {
    return bySlave == 0xFF ? byCommand : static_cast<BYTE>(byCommand | 0x10 | (bySlave & 0x0F));
}

// The low word arrives in the read-data frame, the high word in the frame after it.
DWORD DecodeValue(const BYTE* pbyReply) {
    // Bytes 0 and 1 belong to the address frame and are skipped. Bytes 2 to 5 holding 56 78 12 34
    // give 0x12345678.
    return (DWORD{pbyReply[2]} << 8) | DWORD{pbyReply[3]} | (DWORD{pbyReply[4]} << 24) |
           (DWORD{pbyReply[5]} << 16);
}

// Two registers with a delay of 4 take 2 * (22 + 12) = 68 bytes.
size_t ListBlockLen(size_t uCount, unsigned uDelay) {
    return uCount * (2 * kExchangeLen + kPadLen * uDelay);
}

} // namespace

// Takes no lock itself; callers hold m_csAccess so that no other command slips between the write
// and its reply. The reply buffer is meaningful only when FT_OK is returned.
DWORD CVelcor::Transfer(const BYTE* pbyBlock, size_t uBlockLen, BYTE* pbyReply, size_t uReplyLen) {
    FT_STATUS ftStatus = WriteBytes(m_ftHandle, std::span(pbyBlock, uBlockLen));
    if (ftStatus != FT_OK) {
        return ftStatus;
    }
    platform::Clock::sleepMs(2);
    DWORD dwRead = 0;
    ftStatus = FT_Read(m_ftHandle, pbyReply, static_cast<DWORD>(uReplyLen), &dwRead);
    if (ftStatus != FT_OK) {
        return ftStatus;
    }
    // A short reply must not pass for success: the outputs stay untouched and the caller hears of it.
    return dwRead == uReplyLen ? DWORD{FT_OK} : DWORD{VELCOR_ERR_SHORT_REPLY};
}

// A register write is one write-address and one write-data frame per byte, least significant first;
// the address counts up in 8 bits.
DWORD CVelcor::WriteRegisterBytes(BYTE byAddress, DWORD dwValue, unsigned uBytes, BYTE bySlave) {
    std::lock_guard lock(m_csAccess);
    // Sized for four bytes at two frames each, so uBytes must not exceed 4.
    std::array<BYTE, kPinLen + 4 * 2 * kExchangeLen + kPinLen> abyBlock{};
    CommandBlock block(abyBlock, m_byCSMask, m_byOutputPins);
    block.PinStart();
    for (unsigned i = 0; i < uBytes; ++i) {
        block.Exchange(SlaveCommand(SPI_CMD_WRITE_ADDR, bySlave), static_cast<BYTE>(byAddress + i));
        block.Exchange(SlaveCommand(SPI_CMD_WRITE_DATA, bySlave), static_cast<BYTE>(dwValue >> (8 * i)));
    }
    block.PinEnd();
    // The replies are not evaluated, but they must be read out or the next command would find them
    // in the queue.
    std::array<BYTE, 4 * 4> abyReply{};
    return Transfer(block.Data(), block.Size(), abyReply.data(), 4 * uBytes);
}

DWORD CVelcor::WriteRegister8(BYTE byAddress, BYTE byValue, BYTE bySlave) {
    return WriteRegisterBytes(byAddress, byValue, 1, bySlave);
}

DWORD CVelcor::WriteRegister16(BYTE byAddress, WORD wValue, BYTE bySlave) {
    return WriteRegisterBytes(byAddress, wValue, 2, bySlave);
}

DWORD CVelcor::WriteRegister32(BYTE byAddress, DWORD dwValue, BYTE bySlave) {
    return WriteRegisterBytes(byAddress, dwValue, 4, bySlave);
}

DWORD CVelcor::ReadRegister32(BYTE byAddress, DWORD* pdwValue, BYTE bySlave, BYTE byReadDelay) {
    std::lock_guard lock(m_csAccess);
    std::array<BYTE, 256> abyBlock{};
    CommandBlock block(abyBlock, m_byCSMask, m_byOutputPins);
    block.PinStart();
    block.Exchange(SlaveCommand(SPI_CMD_READ_ADDR, bySlave), byAddress);
    // Longer delays are cut to the limit without an error.
    block.Pads(std::min<unsigned>(byReadDelay, kMaxSingleReadPads));
    block.Exchange(SlaveCommand(SPI_CMD_READ_DATA, bySlave), 0);
    // This extra frame only clocks out the high word of the value.
    block.Exchange(SlaveCommand(SPI_CMD_NOP, bySlave), 0);
    block.PinEnd();
    std::array<BYTE, 6> abyReply{};
    DWORD dwStatus = Transfer(block.Data(), block.Size(), abyReply.data(), abyReply.size());
    if (dwStatus == FT_OK) {
        *pdwValue = DecodeValue(abyReply.data());
    }
    return dwStatus;
}

DWORD CVelcor::ReadBurst(BYTE byAddress, DWORD* pdwValues, unsigned int uiCount, BYTE bySlave,
                         BYTE byReadDelay) {
    // The address is repeated, not incremented: one register is sampled uiCount times.
    std::vector<BYTE> abyAddresses(uiCount, byAddress);
    return ReadListRegister(abyAddresses.data(), pdwValues, uiCount, bySlave, byReadDelay);
}

DWORD CVelcor::ReadListRegister(const BYTE* pbyAddresses, DWORD* pdwValues, unsigned int uiCount,
                                BYTE bySlave, BYTE byReadDelay) {
    return ReadListBurst(pbyAddresses, pdwValues, uiCount, 1, bySlave, byReadDelay);
}

// Reads the address list uiRepeat times in one transfer. pdwValues needs room for uiCount *
// uiRepeat entries, stored pass after pass: with three addresses, entry 4 is the second address of
// the second pass.
DWORD CVelcor::ReadListBurst(const BYTE* pbyAddresses, DWORD* pdwValues, unsigned int uiCount,
                             unsigned int uiRepeat, BYTE bySlave, BYTE byReadDelay) {
    std::lock_guard lock(m_csAccess);
    const size_t uBlockLen =
        uiRepeat * (kPinLen + ListBlockLen(uiCount, byReadDelay)) + kExchangeLen + kPinLen;
    const size_t uValues = size_t{uiCount} * uiRepeat;
    std::vector<BYTE> abyBlock(uBlockLen);
    std::vector<BYTE> abyReply(4 * uValues + 2);
    CommandBlock block(abyBlock, m_byCSMask, m_byOutputPins);
    for (unsigned r = 0; r < uiRepeat; ++r) {
        block.PinStart();
        for (unsigned i = 0; i < uiCount; ++i) {
            block.Exchange(SlaveCommand(SPI_CMD_READ_ADDR, bySlave), pbyAddresses[i]);
            block.Pads(byReadDelay);
            block.Exchange(SlaveCommand(SPI_CMD_READ_DATA, bySlave), 0);
        }
    }
    // Each high word arrives during the following address frame; the last value has none, so this
    // frame fetches it and accounts for the 2 extra reply bytes.
    block.Exchange(SlaveCommand(SPI_CMD_NOP, bySlave), 0);
    block.PinEnd();
    DWORD dwStatus = Transfer(block.Data(), block.Size(), abyReply.data(), abyReply.size());
    if (dwStatus == FT_OK) {
        for (size_t k = 0; k < uValues; ++k) {
            // Values lie 4 bytes apart though 6 are examined: value 1 uses bytes 6 to 9, the last
            // two from the next frame.
            pdwValues[k] = DecodeValue(&abyReply[4 * k]);
        }
    }
    return dwStatus;
}

// Exchanges a single 16-bit frame, high byte first both ways; *pwIn is written only on success.
DWORD CVelcor::SPIAccess(WORD wOut, WORD* pwIn) {
    std::lock_guard lock(m_csAccess);
    std::array<BYTE, 17> abyBlock{};
    CommandBlock block(abyBlock, m_byCSMask, m_byOutputPins);
    block.PinStart();
    block.Select();
    block.Frame(static_cast<BYTE>(wOut >> 8), static_cast<BYTE>(wOut & 0xFF));
    block.Deselect();
    block.PinEnd();
    std::array<BYTE, 2> abyReply{};
    DWORD dwStatus = Transfer(block.Data(), block.Size(), abyReply.data(), abyReply.size());
    if (dwStatus == FT_OK) {
        *pwIn = static_cast<WORD>((abyReply[0] << 8) | abyReply[1]);
    }
    return dwStatus;
}

// The pins are written under the channel's lock, as every transfer reads them under it.
void CVelcor::SetOutputPins(BYTE byPins) {
    std::lock_guard lock(m_csAccess);
    m_byOutputPins = byPins;
    // Bit 3 is driven high whatever byPins holds, while the stored value keeps the caller's bit.
    const std::array<BYTE, 3> abyBlock{0x82, static_cast<BYTE>(byPins | 0x08), 0xFF};
    WriteBytes(m_ftHandle, abyBlock);
}

// Returns the last value set, without asking the device.
BYTE CVelcor::GetOutputPins() {
    std::lock_guard lock(m_csAccess);
    return m_byOutputPins;
}

// Expects the caller to hold the lock and the receive queue to be empty, as the first waiting byte
// is returned. With no answer the result is 0.
BYTE CVelcor::ReadLowPins() {
    const std::array<BYTE, 1> abyRead{0x81};
    WriteBytes(m_ftHandle, abyRead);
    platform::Clock::sleepMs(2);
    std::array<BYTE, 16> abyPins{};
    DWORD dwWaiting = 0;
    FT_GetQueueStatus(m_ftHandle, &dwWaiting);
    DWORD dwRead = 0;
    FT_Read(m_ftHandle, abyPins.data(), std::min<DWORD>(dwWaiting, abyPins.size()), &dwRead);
    // Stale replies beyond the buffer would otherwise be taken for the next pin read.
    if (dwWaiting > abyPins.size()) {
        FT_Purge(m_ftHandle, FT_PURGE_RX);
    }
    return abyPins[0];
}

DWORD CVelcor::ToggleChipSelect(int iHigh) {
    std::lock_guard lock(m_csAccess);
    BYTE byPins = ReadLowPins();
    // Changes only the masked bits: with mask 0x08, pins 0x0B become 0x03 for low.
    byPins = iHigh != 0 ? static_cast<BYTE>(byPins | m_byCSMask) : static_cast<BYTE>(byPins & ~m_byCSMask);
    const std::array<BYTE, 3> abyBlock{0x80, byPins, 0xFB};
    return WriteBytes(m_ftHandle, abyBlock);
}

DWORD CVelcor::WriteRawData(BYTE /*byRegister*/, BYTE byData) {
    std::lock_guard lock(m_csAccess);
    // Locks m_csAccess again on the same thread, so that mutex has to be recursive.
    ToggleChipSelect(0);
    const std::array<BYTE, 4> abyOut{0x11, 0x00, 0x00, byData};
    WriteBytes(m_ftHandle, abyOut);
    platform::Clock::sleepMs(2);
    const std::array<BYTE, 4> abyExchange{0x31, 0x00, 0x00, 0x00};
    WriteBytes(m_ftHandle, abyExchange);
    platform::Clock::sleepMs(2);
    // Stays an error unless exactly one byte is waiting and it equals byData.
    DWORD dwResult = VELCOR_ERR_ECHO;
    DWORD dwWaiting = 0;
    FT_GetQueueStatus(m_ftHandle, &dwWaiting);
    if (dwWaiting == 1) {
        BYTE byEcho = 0;
        DWORD dwRead = 0;
        if (FT_Read(m_ftHandle, &byEcho, 1, &dwRead) == FT_OK && dwRead == 1 && byEcho == byData) {
            dwResult = 0;
        }
    } else if (dwWaiting > 1) {
        // A doubled answer left in the queue would be read as the pin state of the next command.
        FT_Purge(m_ftHandle, FT_PURGE_RX);
    }
    // Sent on success and failure alike, so the select line is released either way.
    const std::array<BYTE, 3> abyDeselect{0x80, static_cast<BYTE>(m_byCSMask | 0x06), 0xFB};
    WriteBytes(m_ftHandle, abyDeselect);
    platform::Clock::sleepMs(2);
    return dwResult;
}
