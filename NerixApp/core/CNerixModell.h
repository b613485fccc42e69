#pragma once

#include "Velcor.h"
#include "winport/Module.h"

#include <memory>

// The device model: the two adapter channel objects, the library modules they came from, the
// adapter device list and the access parameters. This holds what start-up and shutdown need; the
// IC access around it builds on these members.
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

    int m_iAdapterType = 0;
    CVelcor* m_pSpiChannelA = nullptr;
    std::unique_ptr<winport::Module> m_hModuleA;
    CVelcor* m_pSpiChannelB = nullptr;
    std::unique_ptr<winport::Module> m_hModuleB;
    int m_bOffline = 0;
    _VELCOR_DEVLIST m_DevList{0, nullptr};
    char* m_pszSerial = nullptr;
    WORD m_wClockDivisor = 1;
    BYTE m_byReadDelay = 6;
    BYTE m_bySlaveAddress = 0;
    int m_bBroadcast = 0;
    DWORD m_dwEEPWriteDelay = 11;
};

extern CNerixModell g_Modell;
