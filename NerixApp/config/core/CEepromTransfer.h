#pragma once

#include "d2xx/WinTypes.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

class CEepromWriteSession;

// A run of EEPROM words read or written in a worker thread, inside the board's EEPROM framing
// when the job asks for it, so the user-interface thread stays free through the seconds a whole
// image takes.
//
// The worker works on its own copy of the words and touches nothing of the document: what it
// read comes back in the result, and the caller keeps the document's CFGTM in step itself. Every
// question is settled before the start (the words to leave out are part of the job), so the
// worker never waits for the user-interface thread and can always be joined. Once the framing
// was opened it is closed again, also after a failure or a cancel, so the IC is never left
// accepting EEPROM writes. A write that holds validity words together with their areas makes those
// areas invalid first, read back before any of their words, and sets the markers last, over words
// read back as written: cut anywhere or held up by a busy EEPROM, it leaves every area untouched,
// wholly new or invalid. A job that gets no EEPROM write permit (another writer holds
// it, the program is ending) touches nothing and ends with NERIX_ERR_EEPROM_BUSY.
class CEepromTransfer {
public:
    enum class EKind { Read, Write };

    struct SJob {
        EKind eKind = EKind::Read;
        BYTE byFirst = 0;
        // Write: the words; Read: as many words are read as this holds.
        std::vector<WORD> words;
        // Write: positions in words that are not written (a declined question).
        std::vector<bool> skip;
        // Waited before the first word (after the framing).
        DWORD dwStartPauseMs = 0;
        // The framing: channel-B bytes and CFGTM write enable around the words. A write always
        // runs inside it (the IC takes EEPROM writes nowhere else); a read only when asked.
        bool bFramed = false;
        DWORD dwBeginPauseMs = 0; // before each of the two opening bytes
        DWORD dwEndPauseMs = 0;   // before the closing byte
        WORD wCfgtmBase = 0;      // the document's CFGTM, bits 10-15 replaced or cleared
        // After all words were written: restart the IC (RESIC) before the framing closes.
        bool bRestartAfter = false;
        // Write: after all words were written, read them back and compare (skipped ones aside).
        bool bReadBack = false;
    };

    struct SResult {
        DWORD dwStatus = 0;
        // Read: the words read, valid up to nDone; Write: the job's words.
        std::vector<WORD> words;
        int nDone = 0;
        bool bCancelled = false;
    };

    // Called once on the worker thread when the job has ended; it must only hand the result on.
    using Finished = std::function<void(SResult)>;

    CEepromTransfer() = default;
    CEepromTransfer(const CEepromTransfer&) = delete;
    CEepromTransfer& operator=(const CEepromTransfer&) = delete;
    // Cancels a running job and waits for its thread.
    ~CEepromTransfer();

    // False while a job runs (nothing is started then).
    bool Start(SJob job, Finished finished);
    bool IsRunning() const { return m_bRunning; }
    // Words done of the running (or last) job.
    int Progress() const { return m_nProgress; }
    // The job stops after the word in hand; the framing is still closed.
    void Cancel() { m_bCancel = true; }
    // Joins the last job's thread (returns at once when none runs).
    void Wait();

private:
    void Run(SJob job, const Finished& finished);
    // Sets the result's status to NERIX_ERR_EEPROM_MISMATCH when a word read back differs.
    void ReadBack(const SJob& job, std::span<const WORD> written, SResult& result);
    void SetMarkers(CEepromWriteSession& session, std::span<const BYTE> markers, SResult& result);
    void Finish(SResult result, const Finished& finished);

    std::thread m_thread;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bCancel{false};
    std::atomic<int> m_nProgress{0};
};
