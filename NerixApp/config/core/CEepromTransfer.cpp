/*
 * Runs one EEPROM job at a time on its own thread, from taking the write permit to delivering the
 * result. Start resets the shared atomics and launches Run, which opens a write session or takes
 * plain access, moves the words one by one, verifies them, sets the markers and ends in Finish.
 * The first non-zero status or a cancel makes the later stages fall through, so the result keeps
 * the first error. Cancel only raises a flag that the loops poll, and Wait is what actually joins
 * the thread.
 */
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
    // A finished job leaves its thread joinable, and assigning to a joinable std::thread would
    // terminate the program.
    Wait();
    // Set before the thread exists, so IsRunning is true as soon as Start returns and a Cancel
    // right after it is not wiped out.
    m_bRunning = true;
    m_bCancel = false;
    m_nProgress = 0;
    m_thread = std::thread([this, job = std::move(job), finished = std::move(finished)]() mutable {
        platform::Clock::tightenTimerSlack();
        Run(std::move(job), finished);
    });
    return true;
}

void CEepromTransfer::ReadBack(const SJob& job, std::span<const WORD> written, SResult& result) {
    for (std::size_t i = 0; i < written.size() && result.dwStatus == 0; ++i) {
        if (m_bCancel) {
            result.bCancelled = true;
            return;
        }
        // skip may be shorter than the words or empty; positions beyond its end count as not
        // skipped.
        if (i < job.skip.size() && job.skip[i]) {
            continue;
        }
        result.dwStatus =
            CEepromWriteSession::ReadBack(static_cast<BYTE>(job.byFirst + i), written.subspan(i, 1));
    }
}

void CEepromTransfer::SetMarkers(CEepromWriteSession& session, std::span<const BYTE> markers,
                                 SResult& result) {
    for (const BYTE byMarker : markers) {
        if (m_bCancel) {
            result.bCancelled = true;
            return;
        }
        if ((result.dwStatus = session.SetMarker(byMarker)) != 0) {
            return;
        }
    }
}

void CEepromTransfer::Run(SJob job, const Finished& finished) {
    std::optional<CEepromWriteSession> session;
    // An unframed read cuts into no framing, but it must not run between another writer's words.
    std::optional<CEepromWriteLock> access;
    const bool bWrite = job.eKind == EKind::Write;
    SResult result;
    result.words = job.words;
    if (job.bFramed || bWrite) {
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
    // A write makes the areas it rewrites invalid before their first word, read back, and puts
    // their markers in last: until then they hold 0.
    CEepromWriteSession::SStagedRun staged;
    if (bWrite) {
        staged = CEepromWriteSession::Stage(job.byFirst, job.words, job.skip);
        result.dwStatus = session->WriteAhead(job.byFirst, staged);
    }
    // Word by word: the progress shows, a cancel takes effect between words, and a single word
    // never meets the writer's question about the adjust words (it was asked before the start).
    for (std::size_t i = 0; i < result.words.size() && result.dwStatus == 0; ++i) {
        if (m_bCancel) {
            result.bCancelled = true;
            break;
        }
        const auto byAddress = static_cast<BYTE>(job.byFirst + i);
        if (!bWrite) {
            result.dwStatus = ReadEEPWords(byAddress, std::span<WORD>(&result.words[i], 1));
        } else if ((i >= job.skip.size() || !job.skip[i]) && !staged.IsAhead(byAddress)) {
            // The staged word is sent, not the one in job.words. Words that WriteAhead has already
            // dealt with are passed over by the condition above.
            result.dwStatus = session->WriteUnchecked(byAddress, std::span<const WORD>(&staged.words[i], 1));
        }
        if (result.dwStatus != 0) {
            break;
        }
        // Skipped words count as done too, so progress reaches the full count. A cancel seen at i
        // = 3 leaves nDone at 3.
        result.nDone = static_cast<int>(i + 1);
        m_nProgress = result.nDone;
    }
    // A marker goes only over words read back as written.
    const bool bMarkers = !staged.markers.empty();
    // Pending markers force the read-back even when the job did not ask for it. The comparison
    // uses the staged words because those are what the loop sent.
    if (bWrite && (job.bReadBack || bMarkers) && result.dwStatus == 0 && !result.bCancelled) {
        ReadBack(job, staged.words, result);
    }
    if (bMarkers && result.dwStatus == 0 && !result.bCancelled) {
        SetMarkers(*session, staged.markers, result);
    }
    if (job.bRestartAfter && result.dwStatus == 0 && !result.bCancelled && g_Modell.IsOnline()) {
        g_Modell.m_pSpiChannelA->WriteRegister8(REG_CMD, CMD_RESIC, g_Modell.WriteSlave());
    }
    // Released before Finish clears m_bRunning, so a job started on seeing this one end does not
    // meet its permit still held.
    session.reset();
    access.reset();
    Finish(std::move(result), finished);
}

void CEepromTransfer::Finish(SResult result, const Finished& finished) {
    // Cleared before the callback, which still runs on this thread: calling Start or Wait from
    // inside it would make the thread join itself.
    m_bRunning = false;
    if (finished) {
        finished(std::move(result));
    }
}
