#include "CEepromWriteSession.h"

#include "CNerixModell.h"
#include "NerixRegisterMap.h"
#include "platform/Clock.h"

#include <algorithm>
#include <array>

namespace {

constexpr BYTE kChannelBRegister = 0xFF;
// The words of a coefficient area, the IC loads the first eight.
constexpr int kAreaWords = 16;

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
    DWORD dwStatus = Write(byValidWord, kInvalid);
    if (dwStatus == 0) {
        dwStatus = Write(byFirst, words);
    }
    return dwStatus != 0 ? dwStatus : SetMarker(byValidWord);
}

DWORD CEepromWriteSession::SetMarker(BYTE byValidWord) {
    static constexpr std::array<WORD, 1> kValid = {EEP_VALID_MARKER};
    return Write(byValidWord, kValid);
}

DWORD CEepromWriteSession::WriteKeepingValidity(std::span<const SRun> runs) {
    if (m_dwEnable != 0) {
        return m_dwEnable;
    }
    std::vector<BYTE> guards;
    for (const SRun& run : runs) {
        for (std::size_t i = 0; i < run.words.size(); ++i) {
            const std::optional<BYTE> guard = GuardingWord(static_cast<BYTE>(run.byFirst + i));
            if (guard && std::find(guards.begin(), guards.end(), *guard) == guards.end()) {
                guards.push_back(*guard);
            }
        }
    }
    std::sort(guards.begin(), guards.end());
    std::vector<BYTE> valid;
    for (const BYTE byGuard : guards) {
        // A read the busy EEPROM dropped would pass for an invalid area and leave the marker on.
        WORD wValue = 0;
        if (const DWORD dwStatus = ReadEEPWordChecked(byGuard, wValue, EEP_VALID_MARKER); dwStatus != 0) {
            return dwStatus;
        }
        if (wValue == EEP_VALID_MARKER) {
            valid.push_back(byGuard);
        }
    }
    static constexpr std::array<WORD, 1> kInvalid = {0};
    for (const BYTE byGuard : valid) {
        if (const DWORD dwStatus = Write(byGuard, kInvalid); dwStatus != 0) {
            return dwStatus;
        }
    }
    for (const SRun& run : runs) {
        if (const DWORD dwStatus = WriteUnchecked(run.byFirst, run.words); dwStatus != 0) {
            return dwStatus;
        }
    }
    // A busy EEPROM drops words without an error: the markers go back only over words read back.
    for (const SRun& run : runs) {
        if (const DWORD dwStatus = ReadBack(run.byFirst, run.words); dwStatus != 0) {
            return dwStatus;
        }
    }
    for (const BYTE byGuard : valid) {
        if (const DWORD dwStatus = SetMarker(byGuard); dwStatus != 0) {
            return dwStatus;
        }
    }
    return 0;
}

DWORD CEepromWriteSession::WriteKeepingValidity(BYTE byFirst, std::span<const WORD> words) {
    const std::array<SRun, 1> runs = {{{byFirst, words}}};
    return WriteKeepingValidity(runs);
}

std::optional<BYTE> CEepromWriteSession::GuardingWord(BYTE byWord) {
    if (byWord <= EEP_WORD_VALID_360) {
        return std::nullopt;
    }
    if (byWord >= EEP_WORD_COEFF_SC && byWord < EEP_WORD_COEFF_SC + kAreaWords) {
        return EEP_WORD_VALID_SC;
    }
    if (byWord >= EEP_WORD_COEFF_360 && byWord < EEP_WORD_COEFF_360 + kAreaWords) {
        return EEP_WORD_VALID_360;
    }
    return EEP_WORD_VALID_ALL;
}

CEepromWriteSession::SStagedRun CEepromWriteSession::Stage(BYTE byFirst, std::span<const WORD> words,
                                                           const std::vector<bool>& skip) {
    auto written = [&](std::size_t i) { return i >= skip.size() || !skip[i]; };
    std::array<bool, EEP_WORD_VALID_360 + 1> areaWritten{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::optional<BYTE> guard = GuardingWord(static_cast<BYTE>(byFirst + i));
        if (guard && written(i)) {
            areaWritten.at(*guard) = true;
        }
    }
    SStagedRun run{{words.begin(), words.end()}, {}, {}};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto byWord = static_cast<BYTE>(byFirst + i);
        if (byWord > EEP_WORD_VALID_360 || !written(i) || !areaWritten.at(byWord)) {
            continue;
        }
        run.ahead.push_back(byWord);
        if (words[i] == EEP_VALID_MARKER) {
            run.words[i] = 0;
            run.markers.push_back(byWord);
        }
    }
    std::sort(run.markers.begin(), run.markers.end());
    std::sort(run.ahead.begin(), run.ahead.end());
    return run;
}

bool CEepromWriteSession::SStagedRun::IsAhead(BYTE byWord) const {
    return std::find(ahead.begin(), ahead.end(), byWord) != ahead.end();
}

DWORD CEepromWriteSession::WriteAhead(BYTE byFirst, const SStagedRun& run) {
    for (const BYTE byWord : run.ahead) {
        const auto uPosition = static_cast<std::size_t>(static_cast<BYTE>(byWord - byFirst));
        if (const DWORD dwStatus = Write(byWord, std::span<const WORD>(&run.words.at(uPosition), 1));
            dwStatus != 0) {
            return dwStatus;
        }
    }
    return 0;
}

DWORD CEepromWriteSession::WriteRun(BYTE byFirst, std::span<const WORD> words) {
    const SStagedRun run = Stage(byFirst, words);
    DWORD dwStatus = WriteAhead(byFirst, run);
    if (dwStatus == 0) {
        // The whole run, its validity words once more as they were just written: WriteEEPWords
        // asks about 0xFFFF in the adjust words by their position in the run.
        dwStatus = Write(byFirst, run.words);
    }
    for (const BYTE byMarker : run.markers) {
        if (dwStatus != 0) {
            break;
        }
        dwStatus = SetMarker(byMarker);
    }
    return dwStatus;
}

DWORD CEepromWriteSession::Close() {
    if (!m_bOpen) {
        return 0;
    }
    m_bOpen = false;
    DWORD dwStatus = WriteCfgtm(CfgtmWithoutWriteEnable(m_wBase), m_pDocCfgtm);
    if (dwStatus != 0 && g_Modell.IsOnline()) {
        // A transfer error passes; an IC left write-enabled stays so until its next power-up.
        dwStatus = WriteCfgtm(CfgtmWithoutWriteEnable(m_wBase), m_pDocCfgtm);
    }
    SendChannelB(kChbEepEnd, m_dwEndPauseMs);
    m_lock.Release();
    return dwStatus;
}
