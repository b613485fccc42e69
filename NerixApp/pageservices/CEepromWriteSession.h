#pragma once

#include "CEepromWriteLock.h"
#include "d2xx/WinTypes.h"

#include <optional>
#include <span>
#include <vector>

// One stretch of EEPROM writes. The IC takes EEPROM writes only while the board's channel-B
// framing is open and CFGTM carries the write-enable code, and it must never be left that way:
// the session opens both when it starts and restores CFGTM and closes the framing when it ends,
// whatever happened in between (a failed or mismatched word, an adapter pulled mid-write). Words
// count as written only once they were read back.
//
// Sessions exclude each other process-wide: a session first takes the EEPROM write permit, and one
// that gets none sends nothing at all and fails every write with NERIX_ERR_EEPROM_BUSY.
//
// Any thread; the device model's functions take their own locks. The document's CFGTM word is kept
// in step only when the caller hands it in, which only the user-interface thread may do.
class CEepromWriteSession {
public:
    static constexpr BYTE kChbEepBegin1 = 0xCE;
    static constexpr BYTE kChbEepBegin2 = 0xD0;
    static constexpr BYTE kChbEepEnd = 0xCF;
    static constexpr DWORD kFramePauseMs = 200;

    struct SPauses {
        DWORD dwBeginMs; // before each of the two opening bytes
        DWORD dwEndMs;   // before the closing byte
    };

    // wCfgtmBase: the CFGTM whose bits 0-9 stay in force; pDocCfgtm, when given, follows each CFGTM
    // the session writes. Without pauses the framing waits kFramePauseMs before each byte.
    explicit CEepromWriteSession(WORD wCfgtmBase, WORD* pDocCfgtm = nullptr);
    CEepromWriteSession(WORD wCfgtmBase, WORD* pDocCfgtm, SPauses pauses);
    ~CEepromWriteSession();
    CEepromWriteSession(const CEepromWriteSession&) = delete;
    CEepromWriteSession& operator=(const CEepromWriteSession&) = delete;

    // The status of the write enable (NERIX_ERR_NO_ADAPTER while offline, NERIX_ERR_EEPROM_BUSY
    // without the permit). A session whose write enable failed writes nothing: the IC would not
    // take the words.
    DWORD EnableStatus() const { return m_dwEnable; }

    // The words written and read back: the first failing status, NERIX_ERR_EEPROM_MISMATCH when a
    // word did not hold.
    DWORD Write(BYTE byFirst, std::span<const WORD> words);
    // The two halves of Write, for a writer that shows progress or reads back a whole set at once.
    DWORD WriteUnchecked(BYTE byFirst, std::span<const WORD> words);
    static DWORD ReadBack(BYTE byFirst, std::span<const WORD> words);
    // A coefficient area that the IC loads only while its validity word holds the marker: the
    // validity word cleared, the words written, and only then the marker set, each read back. A
    // failure after the clear leaves the area invalid, never valid over a mixed set.
    DWORD WriteValidatedArea(BYTE byValidWord, BYTE byFirst, std::span<const WORD> words);

    // A run of words that may hold validity words together with words of their areas (a whole
    // image). Each validity word of an area the run also writes goes in first, without the marker,
    // and is read back before any word it guards (WriteAhead); a marker it is to take follows only
    // once every word of the run was read back (SetMarker). A run cut anywhere, or a busy EEPROM
    // that drops any of its writes, leaves no area valid over a mix of old and new words.
    DWORD WriteRun(BYTE byFirst, std::span<const WORD> words);

    // Words the IC loads at power-up only while their area's validity word holds the marker (the
    // configuration's mirror words under word 0), written without making the area valid: each such
    // validity word that holds the marker now is cleared first and set again only once every word
    // was read back, so a write cut anywhere leaves the area invalid, never valid over a mix of old
    // and new words. An area that is not valid now stays so.
    struct SRun {
        BYTE byFirst;
        std::span<const WORD> words;
    };
    DWORD WriteKeepingValidity(std::span<const SRun> runs);
    DWORD WriteKeepingValidity(BYTE byFirst, std::span<const WORD> words);

    struct SStagedRun {
        std::vector<WORD> words;   // the run with the postponed markers as 0
        std::vector<BYTE> markers; // the validity words whose marker comes last, ascending
        std::vector<BYTE> ahead;   // the validity words written before their areas, ascending

        bool IsAhead(BYTE byWord) const;
    };
    // skip: positions of words that are not written (nothing is staged there).
    static SStagedRun Stage(BYTE byFirst, std::span<const WORD> words, const std::vector<bool>& skip = {});
    // The staged run's validity words that go in before their areas, each written and read back.
    DWORD WriteAhead(BYTE byFirst, const SStagedRun& run);
    // The validity word of the area byWord belongs to: word 1 for the SC area 0xB0-0xBF, word 2 for
    // the 360 area 0xA0-0xAF, word 0 for every other word; nothing for the validity words.
    static std::optional<BYTE> GuardingWord(BYTE byWord);
    // The marker written into a validity word and read back.
    DWORD SetMarker(BYTE byValidWord);

    // Ends the session now: CFGTM restored (written once more when the first write failed while
    // the adapter is still there), framing closed. The status of the CFGTM write; later calls, and
    // the destructor, do nothing.
    DWORD Close();

    // The single steps, for sequences that put more than EEPROM words inside the framing.
    static void SendChannelB(BYTE byValue, DWORD dwPauseMs);
    static DWORD WriteCfgtm(WORD wValue, WORD* pDocCfgtm);

private:
    CEepromWriteLock m_lock;
    WORD m_wBase;
    WORD* m_pDocCfgtm;
    DWORD m_dwEndPauseMs;
    DWORD m_dwEnable = 0;
    bool m_bOpen = true;
};
