#include "CEepromTransfer.h"

#include "CEepromWriteSession.h"
#include "CNerixModell.h"
#include "NerixRegisterMap.h"
#include "platform/Clock.h"

#include <optional>
#include <span>

CEepromTransfer::~CEepromTransfer() {
    Cancel();
    Wait();
}

void CEepromTransfer::Wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CEepromTransfer::Start(SJob job, Finished finished) {
    if (m_bRunning) {
        return false;
    }
    Wait();
    m_bRunning = true;
    m_bCancel = false;
    m_nProgress = 0;
    m_thread = std::thread([this, job = std::move(job), finished = std::move(finished)]() mutable {
        platform::Clock::tightenTimerSlack();
        Run(std::move(job), finished);
    });
    return true;
}

void CEepromTransfer::ReadBack(const SJob& job, SResult& result) {
    for (std::size_t i = 0; i < job.words.size() && result.dwStatus == 0; ++i) {
        if (m_bCancel) {
            result.bCancelled = true;
            return;
        }
        if (i < job.skip.size() && job.skip[i]) {
            continue;
        }
        result.dwStatus = CEepromWriteSession::ReadBack(static_cast<BYTE>(job.byFirst + i),
                                                        std::span<const WORD>(&job.words[i], 1));
    }
}

void CEepromTransfer::Run(SJob job, const Finished& finished) {
    std::optional<CEepromWriteSession> session;
    // An unframed read cuts into no framing, but it must not run between another writer's words.
    std::optional<CEepromWriteLock> access;
    SResult result;
    result.words = job.words;
    if (job.bFramed || job.eKind == EKind::Write) {
        session.emplace(job.wCfgtmBase, nullptr,
                        CEepromWriteSession::SPauses{job.dwBeginPauseMs, job.dwEndPauseMs});
        if (session->EnableStatus() == NERIX_ERR_EEPROM_BUSY) {
            result.dwStatus = NERIX_ERR_EEPROM_BUSY;
        }
    } else {
        access.emplace(CEepromWriteLock::EUse::Access);
        if (!access->IsHeld()) {
            result.dwStatus = NERIX_ERR_EEPROM_BUSY;
        }
    }
    if (result.dwStatus != 0) {
        Finish(std::move(result), finished);
        return;
    }
    platform::Clock::sleepMs(job.dwStartPauseMs);
    // Word by word: the progress shows, a cancel takes effect between words, and a single word
    // never meets the writer's question about the adjust words (it was asked before the start).
    for (std::size_t i = 0; i < result.words.size(); ++i) {
        if (m_bCancel) {
            result.bCancelled = true;
            break;
        }
        const auto byAddress = static_cast<BYTE>(job.byFirst + i);
        if (job.eKind == EKind::Read) {
            result.dwStatus = ReadEEPWords(byAddress, std::span<WORD>(&result.words[i], 1));
        } else if (i >= job.skip.size() || !job.skip[i]) {
            result.dwStatus = session->WriteUnchecked(byAddress, std::span<const WORD>(&result.words[i], 1));
        }
        if (result.dwStatus != 0) {
            break;
        }
        result.nDone = static_cast<int>(i + 1);
        m_nProgress = result.nDone;
    }
    if (job.eKind == EKind::Write && job.bReadBack && result.dwStatus == 0 && !result.bCancelled) {
        ReadBack(job, result);
    }
    if (job.bRestartAfter && result.dwStatus == 0 && !result.bCancelled && g_Modell.IsOnline()) {
        g_Modell.m_pSpiChannelA->WriteRegister8(REG_CMD, CMD_RESIC, g_Modell.WriteSlave());
    }
    session.reset();
    access.reset();
    Finish(std::move(result), finished);
}

void CEepromTransfer::Finish(SResult result, const Finished& finished) {
    m_bRunning = false;
    if (finished) {
        finished(std::move(result));
    }
}
