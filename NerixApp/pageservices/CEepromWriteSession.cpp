#include "CEepromWriteSession.h"

#include "CNerixModell.h"
#include "NerixRegisterMap.h"
#include "platform/Clock.h"

#include <array>

namespace {

constexpr BYTE kChannelBRegister = 0xFF;

} // namespace

CEepromWriteSession::CEepromWriteSession(WORD wCfgtmBase, WORD* pDocCfgtm)
    : CEepromWriteSession(wCfgtmBase, pDocCfgtm, SPauses{kFramePauseMs, kFramePauseMs}) {}

CEepromWriteSession::CEepromWriteSession(WORD wCfgtmBase, WORD* pDocCfgtm, SPauses pauses)
    : m_wBase(wCfgtmBase), m_pDocCfgtm(pDocCfgtm), m_dwEndPauseMs(pauses.dwEndMs) {
    if (!m_lock.IsHeld()) {
        m_dwEnable = NERIX_ERR_EEPROM_BUSY;
        m_bOpen = false;
        return;
    }
    SendChannelB(kChbEepBegin1, pauses.dwBeginMs);
    SendChannelB(kChbEepBegin2, pauses.dwBeginMs);
    m_dwEnable = WriteCfgtm(CfgtmWithWriteEnable(m_wBase), m_pDocCfgtm);
}

CEepromWriteSession::~CEepromWriteSession() {
    Close();
}

void CEepromWriteSession::SendChannelB(BYTE byValue, DWORD dwPauseMs) {
    if (g_Modell.m_pSpiChannelB != nullptr) {
        g_Modell.m_pSpiChannelB->ToggleChipSelect(0);
    }
    platform::Clock::sleepMs(dwPauseMs);
    WriteOutputChannelB(kChannelBRegister, byValue, 0, 0);
}

DWORD CEepromWriteSession::WriteCfgtm(WORD wValue, WORD* pDocCfgtm) {
    if (pDocCfgtm != nullptr) {
        *pDocCfgtm = wValue;
    }
    if (!g_Modell.IsOnline()) {
        return NERIX_ERR_NO_ADAPTER;
    }
    return g_Modell.m_pSpiChannelA->WriteRegister16(REG_CFGTM, wValue, g_Modell.WriteSlave());
}

DWORD CEepromWriteSession::WriteUnchecked(BYTE byFirst, std::span<const WORD> words) {
    if (m_dwEnable != 0) {
        return m_dwEnable;
    }
    return WriteEEPWords(byFirst, words);
}

DWORD CEepromWriteSession::ReadBack(BYTE byFirst, std::span<const WORD> words) {
    return VerifyEEPWords(byFirst, words);
}

DWORD CEepromWriteSession::Write(BYTE byFirst, std::span<const WORD> words) {
    const DWORD dwStatus = WriteUnchecked(byFirst, words);
    return dwStatus != 0 ? dwStatus : ReadBack(byFirst, words);
}

DWORD CEepromWriteSession::WriteValidatedArea(BYTE byValidWord, BYTE byFirst, std::span<const WORD> words) {
    static constexpr std::array<WORD, 1> kInvalid = {0};
    static constexpr std::array<WORD, 1> kValid = {EEP_VALID_MARKER};
    DWORD dwStatus = Write(byValidWord, kInvalid);
    if (dwStatus == 0) {
        dwStatus = Write(byFirst, words);
    }
    return dwStatus != 0 ? dwStatus : Write(byValidWord, kValid);
}

DWORD CEepromWriteSession::Close() {
    if (!m_bOpen) {
        return 0;
    }
    m_bOpen = false;
    const DWORD dwStatus = WriteCfgtm(CfgtmWithoutWriteEnable(m_wBase), m_pDocCfgtm);
    SendChannelB(kChbEepEnd, m_dwEndPauseMs);
    m_lock.Release();
    return dwStatus;
}
