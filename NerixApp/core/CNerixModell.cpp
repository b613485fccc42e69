#include "CNerixModell.h"

CNerixModell g_Modell;

CNerixModell::~CNerixModell() {
    Teardown();
}

void CNerixModell::ReleaseChannels() {
    if (m_pSpiChannelA != nullptr) {
        m_pSpiChannelA->DestroyInstance();
        m_pSpiChannelA = nullptr;
    }
    m_hModuleA.reset();
    if (m_pSpiChannelB != nullptr) {
        m_pSpiChannelB->DestroyInstance();
        m_pSpiChannelB = nullptr;
    }
    m_hModuleB.reset();
}

void CNerixModell::Teardown() {
    if (!m_bOffline) {
        for (CVelcor* pChannel : {m_pSpiChannelA, m_pSpiChannelB}) {
            if (pChannel != nullptr && pChannel->IsDeviceOpen()) {
                pChannel->CloseDevice();
            }
        }
    }
    m_iAdapterType = 0;
    if (m_pSpiChannelA != nullptr) {
        m_pSpiChannelA->DeleteFTDIDevicesList(&m_DevList);
    }
    m_pszSerial = nullptr;
    ReleaseChannels();
}
