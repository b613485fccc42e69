#pragma once

#include "Velcor.h"
#include "winport/Module.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>

// Recognised adapter types (m_iAdapterType).
enum : int {
    ADAPTER_TYPE_NONE = 0,
    ADAPTER_TYPE_DUAL = 1,
    ADAPTER_TYPE_CALVO = 2,
    ADAPTER_TYPE_PORTLET2 = 5,
};

// The program's own status codes beside the library's.
enum : DWORD {
    NERIX_ERR_NO_CHANNEL_B = 240,
    NERIX_ERR_NO_ADAPTER = 241,
    // EEPROM words read back after a write differ from the words written.
    NERIX_ERR_EEPROM_MISMATCH = 242,
    // Another owner holds the EEPROM write permit, or the program is ending.
    NERIX_ERR_EEPROM_BUSY = 243,
    // The IC carried out no read of an EEPROM word: its EEPROM stayed busy.
    NERIX_ERR_EEPROM_UNREAD = 244,
};

// The document's register image: 35 words, a 32-bit register as two of them (bits 0-15 first).
inline constexpr std::size_t kRegisterImageWords = 35;
using RegisterImage = std::span<WORD, kRegisterImageWords>;
using ConstRegisterImage = std::span<const WORD, kRegisterImageWords>;

// The device model: the two adapter channel objects, the library modules they came from, the
// adapter device list, the recognised adapter type and the access parameters.
class CNerixModell {
public:
    CNerixModell() = default;
    CNerixModell(const CNerixModell&) = delete;
    CNerixModell& operator=(const CNerixModell&) = delete;
    virtual ~CNerixModell();

    // Destroys both channel objects and frees their modules (channel A first).
    void ReleaseChannels();
    // What the destructor does: closes open channels, frees the device list, releases the channels.
    // The program calls it at the end of main, while the driver back-end still exists; a second
    // call finds nothing left to do.
    void Teardown();

    // The serial of the adapter to open. The model keeps its own copy: the device list it came
    // from is freed and rebuilt by every scan.
    void SetSerial(const char* pszSerial);
    const char* Serial() const { return m_szSerial.data(); }

    // Channel A exists, is open and the model is online.
    bool IsChannelAOpen() const;
    // Not offline and holding an SPI channel A: reads and writes can be tried.
    bool IsOnline() const;
    // The slave bytes of the access rules.
    BYTE WriteSlave() const { return m_bBroadcast ? BYTE{0xFF} : m_bySlaveAddress.load(); }
    BYTE ReadSlave() const { return m_bySlaveAddress; }

    int m_iAdapterType = ADAPTER_TYPE_NONE;
    CVelcor* m_pSpiChannelA = nullptr;
    std::unique_ptr<winport::Module> m_hModuleA;
    CVelcor* m_pSpiChannelB = nullptr;
    std::unique_ptr<winport::Module> m_hModuleB;
    std::atomic<int> m_bOffline{0};
    _VELCOR_DEVLIST m_DevList{0, nullptr};
    // Own copy of the serial to open (terminated; the driver's field is 16 bytes).
    std::array<char, 17> m_szSerial{};
    WORD m_wClockDivisor = 1;
    // The access parameters: set on the user-interface thread, read by the acquisition and EEPROM
    // threads at every transfer.
    std::atomic<BYTE> m_byReadDelay{6};
    std::atomic<BYTE> m_bySlaveAddress{0};
    std::atomic<int> m_bBroadcast{0};
    DWORD m_dwEEPWriteDelay = 11;
    // Held across the two transfers of one EEPROM word, so threads never interleave inside one.
    std::recursive_mutex m_csEEPWord;
};

extern CNerixModell g_Modell;

// The adapter type whose channel A is the device-list entry at wIndex (ADAPTER_TYPE_NONE for any
// other entry); changes nothing, so listing every adapter leaves the connected one's type alone.
int AdapterTypeAt(WORD wIndex);
// The device-list entry at wIndex is a supported adapter's channel A (sets m_iAdapterType).
BOOL DetectAdapterType(WORD wIndex);
// Opens channel A (and channel B where the adapter has one) for g_Modell's serial.
DWORD OpenAdapter();
DWORD ReadEEPWords(BYTE byFirst, std::span<WORD> values);
// Asks before writing 0xFFFF at positions 0x34-0x3B (on the user-interface thread, also when
// called from a worker).
DWORD WriteEEPWords(BYTE byFirst, std::span<const WORD> values);
// Reads back what WriteEEPWords wrote: NERIX_ERR_EEPROM_MISMATCH at the first word that differs.
// An EEPROM still busy drops a write without a word of reply; only a read-back shows it. A read the
// busy EEPROM did not carry out counts as a difference, never as the word expected.
DWORD VerifyEEPWords(BYTE byFirst, std::span<const WORD> values);
// One word for a writer that must know it: a read the busy EEPROM did not carry out is told apart
// from the word (NERIX_ERR_EEPROM_UNREAD when no read was). wLikely, the word expected, costs one
// read; any other word at most two.
DWORD ReadEEPWordChecked(BYTE byAddress, WORD& wValue, WORD wLikely);
DWORD WriteConfigRegisters(ConstRegisterImage image, BOOL bExtended);
DWORD ReadConfigRegisters(RegisterImage image, BOOL bExtended);
// Without bAdjustOnly the whole configuration, read back, with the validity marker of word 0 (and
// those of the two coefficient areas) written last: word 0 holds 0 while the words change.
DWORD WriteConfigToEEP(ConstRegisterImage image, BOOL bAdjustOnly);
// Reads back every word WriteConfigToEEP(image, 0) writes, markers included (VerifyEEPWords).
DWORD VerifyConfigInEEP(ConstRegisterImage image);
DWORD ReadConfigFromEEP(RegisterImage image, BOOL bExtended);
// The status of the last byte sent.
DWORD WriteOutputChannelB(BYTE byRegister, BYTE byValue, BOOL bFirstLatch, BOOL bSecondLatch);
