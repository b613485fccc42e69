#pragma once

#include "sim/EventLog.h"
#include "sim/SpiDevice.h"
#include "sim/ic/IcEeprom.h"
#include "sim/ic/IcEepromFile.h"
#include "sim/ic/SignalModel.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

namespace sim {

struct NerixIcConfig {
    std::string name = "ic0"; // event log source
    uint8_t revision = 1;     // 0 unknown, 1-2 Nerix, 3 and above Calvo
    uint8_t addressPins = 0;  // what SETHWA latches as the hardware address (4 bits)
    bool present = true;      // false: no IC, MISO stays low and frames have no effect
    bool strictWriteEnable = false;
    // Bus timing limits (0: none). Below the minimum divisor (a clock too fast) or with fewer pads
    // than the minimum between a read-address frame and its read-data frame (too little time to
    // fetch the value), both reply words of the read are garbage: each shifted right by one bit with
    // the top bit set, so an identity read never shows the chip ID. Writes are not affected.
    uint16_t minDivisor = 0;
    uint8_t minReadPads = 0;
};

// One simulated Nerix IC on an SPI bus.
//
// Frames are 16 bits while the chip select is low (byte 1 command, byte 2 argument); more bytes in
// one select period are further frames, an incomplete frame at deselect is dropped. The reply of a
// frame is decided by its command byte: a read-data frame for this IC returns bits 0-15 of the
// snapshot that the last read-address frame took, the frame after it (whatever its command or
// address) bits 16-31, every other frame 0. Replies are shifted out most significant byte first.
//
// Register file: 256 bytes, little-endian; a snapshot at a holds bytes a..a+3 (the address wraps).
// Sample registers (MVAL, CNT, STAT, CNTRLG/CNTRLO, POSIT, ADC, CADC, Zy1, Zy2, KorrSC, Korr360) are
// evaluated from the signal model at the simulated time of the read-address frame. Read-only and
// sample addresses ignore writes, except CNTRLG and CNTRLO, whose writes preset the controllers.
// Writes to addresses no table names are kept, like the configuration registers.
//
// Bank register 0xFF: while it holds 1, reads at 0x40 + 2i and 0x60 + 2i (i = 0..9) return the
// loaded 360 and SC coefficient words (i >= 8 read 0) and writes to 0x40-0x53 and 0x60-0x73 are
// ignored, so CMD and the EEPROM registers are unreachable until the bank is set back to 0.
//
// EEPROM: the write of EEPOPC (0x4B) starts the operation on the address of EEPADR (0x4A) with the
// data of EEPDAT (0x48-0x49); a read puts the word into EEPDAT at once. Reading 0x4A gives EEPSTAT
// (bit 0 busy). CMD and TSTCMD read 0.
//
// Commands (CMD 0x50): RESCNT count 0; RESCTL controllers restart (latched errors cleared); CLRZ
// reference flag cleared; RESIC registers from the EEPROM mirror when word 0 holds 0x134A, the SC
// and 360 sets when words 1 and 2 do, count reset, bank 0; WCfg registers into the EEPROM mirror;
// SETHWA latches the address pins (until then the IC answers address 0); TRGCAL counted. Unknown
// codes and TSTCMD are only recorded.
//
// Event log (source = Config::name): "reg-write" every register byte written, "cmd" commands,
// "eeprom" every EEPROM operation with its outcome, "eeprom-write" the write-enable tags.
//
// EEPROM write-enable: prepare and program operations and WCfg are write operations. Each is
// tagged in the event log with "we=<0|1> framing=<0|1>": we = CFGTM bits 10-15 hold
// icreg::kCfgtmWriteEnableCode, framing = the channel-B board logic has the EEPROM framing open (a
// missing framing source counts as open: a single-channel adapter has no board logic). Lenient (the
// default): every write goes through. Strict: writes without both conditions are ignored.
//
// Thread safety: every public member takes the IC's lock, so a test may configure the IC while a
// driver thread clocks frames.
class NerixIc : public SpiDevice {
public:
    using Config = NerixIcConfig;

    explicit NerixIc(Config config = {}, std::shared_ptr<EventLog> log = nullptr);

    void select() override;
    void deselect() override;
    uint8_t exchange(uint8_t mosi) override;
    void clockDivisor(uint16_t divisor) override;
    void pad() override;

    // Wiring and configuration.
    void setEventLog(std::shared_ptr<EventLog> log);
    void setFramingSource(std::function<bool()> framingOpen);
    void setStrictWriteEnable(bool strict);
    void setPresent(bool present);
    void setRevision(uint8_t revision);
    void setAddressPins(uint8_t pins);
    void setMinimumDivisor(uint16_t divisor);
    void setMinimumReadPads(uint8_t pads);
    // The divisor the bus told last (0 until told).
    uint16_t busDivisor();
    // The IC's EEPROM content as at power-up; RESIC loads from it.
    void loadEeprom(std::span<const uint16_t, IcEeprom::kWords> image);
    // Power-up: registers from the EEPROM (as RESIC) or the document defaults when word 0 lacks the
    // validity marker; controllers, count and hardware address reset.
    void powerUp();
    // Told the whole EEPROM after each operation through the frames (an EEPROM write, WCfg) that
    // changed it, under the IC's lock; the direct accessors below do not tell it.
    using EepromKeeper = std::function<void(std::span<const uint16_t, IcEeprom::kWords>)>;
    void setEepromKeeper(EepromKeeper keeper);

    // Direct access for tests and scenarios (no frame, no policy, no side effects).
    uint32_t peek32(uint8_t address);
    uint8_t peek8(uint8_t address);
    void poke32(uint8_t address, uint32_t value);
    uint8_t hardwareAddress();
    uint8_t bank();
    bool testMode();
    // The EEPROM and the signal model, for tests and scenarios: use them only while no driver thread
    // clocks frames (the IC's lock does not cover them outside its own members).
    IcEeprom& eeprom() { return m_eeprom; }
    SignalModel& model() { return m_model; }

private:
    uint16_t beginFrame(uint8_t command);
    void endFrame(uint8_t command, uint8_t argument);
    bool addressedToMe(uint8_t command) const;
    bool readGarbled() const;
    uint16_t replyWord(uint16_t word) const;
    uint32_t snapshot(uint8_t address);
    uint8_t readByte(uint8_t address);
    // A register byte; a sample register's byte comes from latched, which the first such byte fills.
    uint8_t readByte(uint8_t address, std::optional<IcSample>& latched);
    void writeByte(uint8_t address, uint8_t value);
    void writeCoefficientBank(uint8_t address, uint8_t value);
    void runCommand(uint8_t code);
    void startEepromOperation(uint8_t opcode);
    bool writeAllowed(const char* what);
    void reset();
    void loadFromEeprom();
    void storeToEeprom();
    void keepEepromIfChanged(const IcEepromFile::Image& before);
    void record(const char* kind, std::vector<uint8_t> bytes, std::string text);
    uint32_t reg32(uint8_t address) const;
    void setReg32(uint8_t address, uint32_t value);
    void refreshModelConfig();

    mutable std::recursive_mutex m_mutex;
    Config m_config;
    std::shared_ptr<EventLog> m_log;
    std::function<bool()> m_framingOpen;
    std::array<uint8_t, 256> m_regs{};
    IcEeprom m_eeprom;
    EepromKeeper m_eepromKeeper;
    SignalModel m_model;

    // Frame state.
    int m_byteIndex = 0;
    uint8_t m_command = 0;
    uint16_t m_reply = 0;
    bool m_highWordPending = false;
    uint32_t m_snapshot = 0;
    uint8_t m_writeAddress = 0;
    // Bus timing: the divisor in force, the pads since the last read-address frame, and whether
    // the read being answered is garbage.
    uint16_t m_busDivisor = 0;
    unsigned m_padsSinceReadAddress = 0;
    bool m_garbledRead = false;

    uint8_t m_hardwareAddress = 0;
    uint8_t m_eepAddress = 0;
    uint8_t m_eepOpcode = 0;
};

} // namespace sim
