/*
 * Simulates an interpolation chip on a serial bus with two-byte frames, one command byte and one
 * argument byte. A 32-bit read needs a read-address frame, which latches a snapshot, and then two
 * more frames whose replies carry the low and the high half. Plain registers live in a byte array
 * whose changes are pushed into the signal model, while sample registers are computed from that
 * model at the current clock time. A reset overlays the registers with the EEPROM contents. The
 * methods that take the mutex are the entry points, and the helpers they call rely on it being
 * held already.
 */
#include "sim/ic/NerixIc.h"

#include "platform/Clock.h"
#include "sim/ic/IcDefaultImage.h"
#include "sim/ic/IcRegisters.h"

#include <cstdio>

namespace sim {
namespace {

// Power-up register values when the EEPROM is not valid: the document defaults.
struct RegisterDefault {
    uint8_t address;
    uint32_t value;
};
// Each value is stored low byte first by setReg32(). With this table the model runs at 4096 counts
// per period with a hysteresis of 1, both gains are 0x400 / 2048 + 0.5 = 1.0, and CFG2 bits 25 and
// 26 switch both corrections off. Registers not listed start at zero.
constexpr RegisterDefault kRegisterDefaults[] = {
    {icreg::CFG1, 0x00FF0910}, {icreg::CFG2, 0x0600000A},   {icreg::CFG3, 0x00000004},
    {icreg::CFG4, 0x02000000}, {icreg::CFGSSI, 0x30301E00}, {icreg::CNTRLG, 0x04000400},
};

// EEPROM words that mirror register bytes 2w and 2w + 1.
constexpr bool isMirrorWord(int w) {
    // The two ranges cover register bytes 0x0C to 0x3F and 0x68 to 0x77. Loading and storing share
    // this test, so both directions move the same set of words.
    return (w >= 6 && w <= 0x1F) || (w >= 0x34 && w <= 0x3B);
}

// These addresses are answered from the model and not from m_regs. The middle range, the gain and
// offset registers, is writable all the same, so writeByte() has to handle it before it uses this
// test to reject writes.
bool isSampleAddress(uint8_t a) {
    return a < icreg::CFG1 || (a >= icreg::CNTRLG && a < icreg::PRE_ST) || (a >= icreg::POSIT && a < 0xA0);
}

// digits is a minimum width filled with zeros: hex(5, 2) gives 0x05, and a wider value is printed
// in full.
std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

} // namespace

NerixIc::NerixIc(Config config, std::shared_ptr<EventLog> log)
    : m_config(std::move(config)), m_log(std::move(log)) {
    // The image must be in place before powerUp(), because the reset in there copies EEPROM words
    // into the registers.
    m_eeprom.load(icDefaultImage());
    powerUp();
}

void NerixIc::setEventLog(std::shared_ptr<EventLog> log) {
    std::lock_guard lock(m_mutex);
    m_log = std::move(log);
}

// An empty function counts as framing open. The callback runs from writeAllowed() with m_mutex
// held, so it must not call a locking method of this object.
void NerixIc::setFramingSource(std::function<bool()> framingOpen) {
    std::lock_guard lock(m_mutex);
    m_framingOpen = std::move(framingOpen);
}

void NerixIc::setStrictWriteEnable(bool strict) {
    std::lock_guard lock(m_mutex);
    m_config.strictWriteEnable = strict;
}

void NerixIc::setPresent(bool present) {
    std::lock_guard lock(m_mutex);
    m_config.present = present;
}

// Takes effect without a power-up. The model has to be refreshed because the revision decides
// which register supplies the extra rate divider.
void NerixIc::setRevision(uint8_t revision) {
    std::lock_guard lock(m_mutex);
    m_config.revision = revision & 0x0F;
    m_regs[icreg::IDREV] = static_cast<uint8_t>(icreg::kChipId << 4 | m_config.revision);
    refreshModelConfig();
}

// The pins are only stored here. The chip goes on answering to its old address until a SETHWA
// command copies them, and powerUp() puts that address back to 0.
void NerixIc::setAddressPins(uint8_t pins) {
    std::lock_guard lock(m_mutex);
    m_config.addressPins = pins & 0x0F;
}

void NerixIc::setMinimumDivisor(uint16_t divisor) {
    std::lock_guard lock(m_mutex);
    m_config.minDivisor = divisor;
}

void NerixIc::setMinimumReadPads(uint8_t pads) {
    std::lock_guard lock(m_mutex);
    m_config.minReadPads = pads;
}

uint16_t NerixIc::busDivisor() {
    std::lock_guard lock(m_mutex);
    return m_busDivisor;
}

// Replaces the EEPROM words only. The registers and the model keep their values until the next
// powerUp() or RESIC, and the keeper is not told.
void NerixIc::loadEeprom(std::span<const uint16_t, IcEeprom::kWords> image) {
    std::lock_guard lock(m_mutex);
    m_eeprom.load(image);
}

// The defaults go in first and reset() runs after them, so a valid EEPROM image overrides the
// defaults and an invalid one leaves them standing.
void NerixIc::powerUp() {
    std::lock_guard lock(m_mutex);
    m_regs.fill(0);
    for (const RegisterDefault& d : kRegisterDefaults) {
        setReg32(d.address, d.value);
    }
    m_regs[icreg::IDREV] = static_cast<uint8_t>(icreg::kChipId << 4 | (m_config.revision & 0x0F));
    m_hardwareAddress = 0;
    m_highWordPending = false;
    m_byteIndex = 0;
    reset();
    // The scale moves from power-up on, whether or not anybody reads it.
    m_model.sampleAt(platform::Clock::nowUs());
}

// --- Frames ---------------------------------------------------------------------------------------

void NerixIc::select() {
    std::lock_guard lock(m_mutex);
    m_byteIndex = 0;
}

// A frame cut off after its command byte has no argument, so endFrame() never runs for it and
// nothing is written. What beginFrame() did on the command byte, such as moving on to the high
// word, stays done.
void NerixIc::deselect() {
    std::lock_guard lock(m_mutex);
    if (m_byteIndex == 1) {
        record("ic-frame", {m_command}, "incomplete frame dropped");
    }
    m_byteIndex = 0;
}

// The reply is fixed on the command byte: its high half goes out with the command and its low half
// with the argument. A frame can therefore never answer its own argument, and a read address shows
// its data in later frames. An absent chip returns 0 and leaves the frame state alone.
uint8_t NerixIc::exchange(uint8_t mosi) {
    std::lock_guard lock(m_mutex);
    if (!m_config.present) {
        return 0;
    }
    if (m_byteIndex == 0) {
        m_command = mosi;
        m_reply = beginFrame(mosi);
        m_byteIndex = 1;
        return static_cast<uint8_t>(m_reply >> 8);
    }
    m_byteIndex = 0;
    endFrame(m_command, mosi);
    return static_cast<uint8_t>(m_reply & 0xFF);
}

void NerixIc::clockDivisor(uint16_t divisor) {
    std::lock_guard lock(m_mutex);
    m_busDivisor = divisor;
}

void NerixIc::pad() {
    std::lock_guard lock(m_mutex);
    // The counter stops at 0xFFFF. If it wrapped to 0, a very long pause would count as too short
    // and garble the read.
    if (m_padsSinceReadAddress < 0xFFFF) {
        ++m_padsSinceReadAddress;
    }
}

bool NerixIc::readGarbled() const {
    return m_busDivisor < m_config.minDivisor || m_padsSinceReadAddress < m_config.minReadPads;
}

// A garbled word is shifted right by one bit with the top bit set, so 0x1234 becomes 0x891A.
// m_garbledRead is decided at the low word and also applies to the high word, so both halves of a
// read agree.
uint16_t NerixIc::replyWord(uint16_t word) const {
    return m_garbledRead ? static_cast<uint16_t>(word >> 1 | 0x8000) : word;
}

// A frame without the addressed flag is accepted whatever the hardware address is. With the flag
// set, the low four bits must match.
bool NerixIc::addressedToMe(uint8_t command) const {
    const uint8_t slave = command & icreg::kSlaveMask;
    if ((slave & icreg::kSlaveAddressed) == 0) {
        return true;
    }
    return (slave & 0x0F) == m_hardwareAddress;
}

uint16_t NerixIc::beginFrame(uint8_t command) {
    // The high half goes out in the frame after the low half, whatever command that frame carries,
    // so a master can already send its next command. With a snapshot of 0x12345678 the replies are
    // 0x5678 and then 0x1234.
    if (m_highWordPending) {
        m_highWordPending = false;
        return replyWord(static_cast<uint16_t>(m_snapshot >> 16));
    }
    if ((command & icreg::kOpMask) == icreg::kOpReadData && addressedToMe(command)) {
        m_highWordPending = true;
        m_garbledRead = readGarbled();
        if (m_garbledRead) {
            record("ic-frame", {command},
                   "garbled read: divisor " + std::to_string(m_busDivisor) + ", pads " +
                       std::to_string(m_padsSinceReadAddress));
        }
        return replyWord(static_cast<uint16_t>(m_snapshot & 0xFFFF));
    }
    return 0;
}

// Runs once the argument is known. Write address and write data are separate frames, and
// m_writeAddress stays put between them, so repeated data frames hit the same register.
void NerixIc::endFrame(uint8_t command, uint8_t argument) {
    if (!addressedToMe(command)) {
        return;
    }
    switch (command & icreg::kOpMask) {
    case icreg::kOpWriteAddr:
        m_writeAddress = argument;
        break;
    case icreg::kOpWriteData:
        writeByte(m_writeAddress, argument);
        break;
    case icreg::kOpReadAddr:
        m_snapshot = snapshot(argument);
        // The pads required before a read are counted from this frame on.
        m_padsSinceReadAddress = 0;
        break;
    default: // no-op, read data (answered in beginFrame) and the unused codes
        break;
    }
}

// --- Register file --------------------------------------------------------------------------------

// The IC latches the whole register at the read-address frame: the bytes of a sample register all
// come from one sample, however much time passes while they are assembled.
uint32_t NerixIc::snapshot(uint8_t address) {
    std::optional<IcSample> latched;
    uint32_t value = 0;
    // Going from the highest address down leaves the byte at the given address in bits 0 to 7. The
    // cast wraps addresses past 0xFF round to 0x00.
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | readByte(static_cast<uint8_t>(address + i), latched);
    }
    return value;
}

// Each call takes its own sample, so two calls at different times can return bytes that do not
// belong together. Use snapshot() for a whole register.
uint8_t NerixIc::readByte(uint8_t address) {
    std::optional<IcSample> latched;
    return readByte(address, latched);
}

uint8_t NerixIc::readByte(uint8_t address, std::optional<IcSample>& latched) {
    // In bank 1 the coefficient ranges hide whatever else lies at these addresses. Even offsets
    // give the low byte and odd ones the high byte: offset 3 is the high byte of coefficient 1.
    // Registers beyond the end of the set read as zero.
    if (m_regs[icreg::BANK] == 1) {
        for (uint8_t base : {icreg::kCoeff360Base, icreg::kCoeffScBase}) {
            const int offset = address - base;
            if (offset >= 0 && offset < 2 * icreg::kCoeffRegisters) {
                const int i = offset / 2;
                const auto& set =
                    base == icreg::kCoeffScBase ? m_model.config().coeffSc : m_model.config().coeff360;
                const uint16_t word = i < static_cast<int>(set.size()) ? static_cast<uint16_t>(set[i]) : 0;
                return static_cast<uint8_t>(offset % 2 == 0 ? word & 0xFF : word >> 8);
            }
        }
    }
    if (isSampleAddress(address)) {
        if (!latched) {
            latched = m_model.sampleAt(platform::Clock::nowUs());
        }
        const IcSample& s = *latched;
        const uint8_t base = static_cast<uint8_t>(address & ~3u);
        uint32_t word = 0;
        switch (base) {
        case icreg::MVAL:
            word = s.mval;
            break;
        case icreg::CNT:
            word = s.cnt;
            break;
        case icreg::STAT:
            // The model fills only the low 16 bits of STAT, so the top byte is free for the
            // identification byte.
            word = s.stat | uint32_t{m_regs[icreg::IDREV]} << 24;
            break;
        case icreg::CNTRLG:
            word = s.cntrlg;
            break;
        case icreg::CNTRLO:
            word = s.cntrlo;
            break;
        case icreg::POSIT:
            word = s.posit;
            break;
        case icreg::ADC:
            word = s.adc;
            break;
        case icreg::CADC:
            word = s.cadc;
            break;
        case icreg::ZY1:
            word = s.zy1;
            break;
        case icreg::ZY2:
            word = s.zy2;
            break;
        case icreg::KORRSC:
            word = s.korrSc;
            break;
        case icreg::KORR360:
            word = s.korr360;
            break;
        default:
            word = 0;
            break;
        }
        return static_cast<uint8_t>(word >> (8 * (address & 3)));
    }
    // The busy flag is worked out from the clock at each read, so polling sees it clear once
    // enough time has passed.
    if (address == icreg::EEPSTAT) {
        return m_eeprom.busy(platform::Clock::nowUs()) ? static_cast<uint8_t>(icreg::kEepStatBusy) : 0;
    }
    if (address == icreg::EEPSTAT + 1 || address == icreg::CMD || address == icreg::TSTCMD) {
        return 0;
    }
    return m_regs[address];
}

void NerixIc::writeByte(uint8_t address, uint8_t value) {
    // This check comes before the address switch, so a coefficient write cannot start a command or
    // change a register. BANK itself is let through, otherwise the master could not leave bank 1.
    if (m_regs[icreg::BANK] == 1 && address != icreg::BANK) {
        const bool coeff = (address >= icreg::kCoeff360Base && address < icreg::kCoeff360Base + 20) ||
                           (address >= icreg::kCoeffScBase && address < icreg::kCoeffScBase + 20);
        if (coeff) {
            record("reg-write", {address, value}, "ignored: coefficient register in bank 1");
            return;
        }
    }
    switch (address) {
    case icreg::CMD:
        runCommand(value);
        return;
    case icreg::TSTCMD:
        record("cmd", {address, value}, "TSTCMD " + hex(value, 2));
        return;
    case icreg::EEPADR:
        m_eepAddress = value;
        return;
    // Writing the opcode starts the operation at once, so the address and data bytes must have
    // been written before it.
    case icreg::EEPOPC:
        m_eepOpcode = value;
        startEepromOperation(value);
        return;
    default:
        break;
    }
    // The controllers keep moving these values, so one byte is merged into the present model value
    // and not into the old register bytes. Writing 0x08 to CNTRLG + 1 turns 0x04000400 into
    // 0x04000800, a cosine gain of 1.5. The word is copied into current first, because presetting
    // recomposes the sample that s refers to.
    if (address >= icreg::CNTRLG && address < icreg::PRE_ST) {
        m_regs[address] = value;
        const IcSample& s = m_model.sampleAt(platform::Clock::nowUs());
        const uint8_t base = static_cast<uint8_t>(address & ~3u);
        uint32_t current = base == icreg::CNTRLG ? s.cntrlg : s.cntrlo;
        const int shift = 8 * (address & 3);
        current = (current & ~(0xFFu << shift)) | uint32_t{value} << shift;
        if (base == icreg::CNTRLG) {
            m_model.presetGains(current);
        } else {
            m_model.presetOffsets(current);
        }
        return;
    }
    if (isSampleAddress(address)) {
        record("reg-write", {address, value}, "ignored: read-only register");
        return;
    }
    m_regs[address] = value;
    record("reg-write", {address, value}, {});
    // The model is refreshed after every byte, so a 32-bit register written byte by byte passes
    // through mixed values on the way.
    refreshModelConfig();
}

uint32_t NerixIc::reg32(uint8_t address) const {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | m_regs[static_cast<uint8_t>(address + i)];
    }
    return value;
}

void NerixIc::setReg32(uint8_t address, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        m_regs[static_cast<uint8_t>(address + i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Starts from the model's own configuration, so the coefficients, their loaded flags and the
// custom base, which have no register here, survive the refresh.
void NerixIc::refreshModelConfig() {
    ModelConfig config = m_model.config();
    config.cfg1 = reg32(icreg::CFG1);
    config.cfg2 = reg32(icreg::CFG2);
    config.cfg3 = reg32(icreg::CFG3);
    config.cfgssi = reg32(icreg::CFGSSI);
    config.abg3 = reg32(icreg::ABG3) & 0xFFFF;
    config.revision = m_config.revision;
    m_model.configure(config);
}

// --- Commands -------------------------------------------------------------------------------------

void NerixIc::runCommand(uint8_t code) {
    // The IC follows the scale all the time, the model only when it is read: a count reset takes
    // the position the scale has now, not where it was last read.
    if (code == icreg::RESCNT || code == icreg::RESIC) {
        m_model.sampleAt(platform::Clock::nowUs());
    }
    switch (code) {
    case icreg::RESCNT:
        m_model.resetCount();
        record("cmd", {icreg::CMD, code}, "RESCNT");
        return;
    case icreg::RESCTL:
        m_model.restartControllers();
        record("cmd", {icreg::CMD, code}, "RESCTL");
        return;
    case icreg::CLRZ:
        m_model.clearReference();
        record("cmd", {icreg::CMD, code}, "CLRZ");
        return;
    case icreg::RESIC:
        reset();
        record("cmd", {icreg::CMD, code}, "RESIC");
        return;
    case icreg::WCFG:
        if (writeAllowed("WCfg")) {
            // The words are copied before the store so that the keeper is called only if the store
            // changed something.
            const IcEepromFile::Image before = m_eeprom.words();
            storeToEeprom();
            keepEepromIfChanged(before);
        }
        record("cmd", {icreg::CMD, code}, "WCfg");
        return;
    case icreg::SETHWA:
        m_hardwareAddress = m_config.addressPins & 0x0F;
        record("cmd", {icreg::CMD, code}, "SETHWA " + std::to_string(m_hardwareAddress));
        return;
    case icreg::TRGCAL:
        m_model.triggerCalibration();
        record("cmd", {icreg::CMD, code}, "TRGCAL");
        return;
    default:
        record("cmd", {icreg::CMD, code}, "unknown command " + hex(code, 2));
        return;
    }
}

// The EEPROM comes first because the presets below take the gain and offset registers it may have
// replaced. The hardware address is not touched, so it survives a RESIC.
void NerixIc::reset() {
    loadFromEeprom();
    m_regs[icreg::BANK] = 0;
    m_model.resetCount();
    m_model.restartControllers();
    m_model.presetGains(reg32(icreg::CNTRLG));
    m_model.presetOffsets(reg32(icreg::CNTRLO));
}

void NerixIc::loadFromEeprom() {
    ModelConfig config = m_model.config();
    // Without the marker the registers keep what they hold: the defaults after power-up, the
    // current values after a RESIC. The two coefficient sets have markers of their own in words 1
    // and 2 and are zeroed if theirs is missing.
    if (m_eeprom.word(0) == icreg::kEepValidMarker) {
        for (int w = 0; w < IcEeprom::kWords; ++w) {
            if (isMirrorWord(w)) {
                const uint16_t word = m_eeprom.word(static_cast<uint8_t>(w));
                m_regs[static_cast<uint8_t>(2 * w)] = static_cast<uint8_t>(word & 0xFF);
                m_regs[static_cast<uint8_t>(2 * w + 1)] = static_cast<uint8_t>(word >> 8);
            }
        }
    }
    auto loadSet = [this](uint8_t marker, uint8_t base, std::array<int16_t, 8>& set) {
        const bool valid = m_eeprom.word(marker) == icreg::kEepValidMarker;
        for (int i = 0; i < 8; ++i) {
            set[i] = valid ? static_cast<int16_t>(m_eeprom.word(static_cast<uint8_t>(base + i))) : 0;
        }
        return valid;
    };
    config.scLoaded = loadSet(1, 0xB0, config.coeffSc);
    config.c360Loaded = loadSet(2, 0xA0, config.coeff360);
    // The top four bits of word 0xF3 become bits 10 to 13 and the top ten bits of word 0xEF become
    // bits 0 to 9. For example 0x1000 and 0x8000 give 1024 + 512 = 1536.
    config.customBase = static_cast<uint16_t>((m_eeprom.word(0xF3) >> 12) << 10 | (m_eeprom.word(0xEF) >> 6));
    // This must precede the refresh, which reads the configuration back from the model and would
    // otherwise lose the coefficients.
    m_model.configure(config);
    refreshModelConfig();
}

// Goes through readByte() and not m_regs, so a mirrored address that is a sample address is stored
// with its live value. Word 0 is not a mirror word, so the validity marker stays as it was.
void NerixIc::storeToEeprom() {
    for (int w = 0; w < IcEeprom::kWords; ++w) {
        if (isMirrorWord(w)) {
            const uint8_t lo = readByte(static_cast<uint8_t>(2 * w));
            const uint8_t hi = readByte(static_cast<uint8_t>(2 * w + 1));
            m_eeprom.setWord(static_cast<uint8_t>(w), static_cast<uint16_t>(hi << 8 | lo));
        }
    }
}

// --- EEPROM ---------------------------------------------------------------------------------------

bool NerixIc::writeAllowed(const char* what) {
    const uint32_t cfgtm = reg32(icreg::CFGTM);
    const bool we = ((cfgtm >> icreg::kCfgtmWriteEnableShift) & 0x3F) == icreg::kCfgtmWriteEnableCode;
    const bool framing = !m_framingOpen || m_framingOpen();
    const bool allowed = (we && framing) || !m_config.strictWriteEnable;
    std::string text = std::string(what) + " we=" + (we ? "1" : "0") + " framing=" + (framing ? "1" : "0");
    if (!allowed) {
        text += " ignored";
    }
    record("eeprom-write", {}, std::move(text));
    return allowed;
}

void NerixIc::startEepromOperation(uint8_t opcode) {
    const bool isWrite = opcode == icreg::kEepPrepare || opcode == icreg::kEepProgram;
    const char* name = opcode == icreg::kEepRead      ? "read"
                       : opcode == icreg::kEepPrepare ? "prepare"
                       : opcode == icreg::kEepProgram ? "program"
                                                      : "unknown";
    // A refused write ends here, before the EEPROM is touched, and leaves only the entry made by
    // writeAllowed().
    if (isWrite && !writeAllowed(name)) {
        return;
    }
    uint16_t data = static_cast<uint16_t>(m_regs[icreg::EEPDAT] | m_regs[icreg::EEPDAT + 1] << 8);
    const IcEepromFile::Image before = m_eeprom.words();
    const IcEeprom::Outcome outcome = m_eeprom.run(opcode, m_eepAddress, data, platform::Clock::nowUs());
    keepEepromIfChanged(before);
    // Only a completed read changes the data registers. After a busy or unknown result they keep
    // the bytes the master wrote.
    if (outcome == IcEeprom::Outcome::Done && opcode == icreg::kEepRead) {
        m_regs[icreg::EEPDAT] = static_cast<uint8_t>(data & 0xFF);
        m_regs[icreg::EEPDAT + 1] = static_cast<uint8_t>(data >> 8);
    }
    const char* result = outcome == IcEeprom::Outcome::Done   ? "done"
                         : outcome == IcEeprom::Outcome::Busy ? "busy"
                                                              : "unknown opcode";
    record("eeprom",
           {opcode, m_eepAddress, static_cast<uint8_t>(data & 0xFF), static_cast<uint8_t>(data >> 8)},
           std::string(name) + " " + hex(m_eepAddress, 2) + " " + hex(data, 4) + " " + result);
}

// The keeper is optional and is called with m_mutex held, so it must not call back into a locking
// method.
void NerixIc::keepEepromIfChanged(const IcEepromFile::Image& before) {
    if (m_eepromKeeper && m_eeprom.words() != before) {
        m_eepromKeeper(m_eeprom.words());
    }
}

void NerixIc::setEepromKeeper(EepromKeeper keeper) {
    std::lock_guard lock(m_mutex);
    m_eepromKeeper = std::move(keeper);
}

// --- Direct access --------------------------------------------------------------------------------

uint32_t NerixIc::peek32(uint8_t address) {
    std::lock_guard lock(m_mutex);
    return snapshot(address);
}

uint8_t NerixIc::peek8(uint8_t address) {
    std::lock_guard lock(m_mutex);
    return readByte(address);
}

// Writes the register bytes directly, without the side effects of a bus write: no command starts,
// nothing is logged, and a sample address still reads back the model's value. Poked gains or
// offsets reach the model only at the next reset().
void NerixIc::poke32(uint8_t address, uint32_t value) {
    std::lock_guard lock(m_mutex);
    setReg32(address, value);
    refreshModelConfig();
}

uint8_t NerixIc::hardwareAddress() {
    std::lock_guard lock(m_mutex);
    return m_hardwareAddress;
}

uint8_t NerixIc::bank() {
    std::lock_guard lock(m_mutex);
    return m_regs[icreg::BANK];
}

bool NerixIc::testMode() {
    std::lock_guard lock(m_mutex);
    return ((reg32(icreg::CFGTM) >> icreg::kCfgtmTestModeShift) & 0x0F) == icreg::kCfgtmTestModeCode;
}

void NerixIc::record(const char* kind, std::vector<uint8_t> bytes, std::string text) {
    if (m_log && m_log->enabled()) {
        m_log->record(m_config.name, kind, bytes, text);
    }
}

} // namespace sim
