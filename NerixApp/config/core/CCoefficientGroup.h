#pragma once

#include "d2xx/WinTypes.h"

#include <QString>

#include <array>
#include <span>

class CEepromWriteSession;

// One of the IC's two correction polynomials ("SC" and "360") as the EEPROM page shows it: ten
// coefficients p0..p9 of the cubic in the normalised sine and cosine, of which eight live in the
// EEPROM (p6 and p9 have no word and read as 0), and the sequences that move them between the
// page, the EEPROM, the coefficient registers and "*.cor" files.
//
// User-interface thread; the device model's functions take their own locks.
class CCoefficientGroup {
public:
    enum EGroup : int { GROUP_SC = 0, GROUP_360 = 1 };
    enum EFormat : int { FORMAT_NONE = -1, FORMAT_DEC = 0, FORMAT_HEX = 1 };
    static constexpr int kValues = 10;
    static constexpr int kStoredWords = 8;
    using Values = std::array<short, kValues>;
    using Words = std::array<WORD, kStoredWords>;

    struct SInfo {
        BYTE byBase;          // first EEPROM word of the group's coefficients
        BYTE byValidWord;     // holds the valid marker while the area is valid
        BYTE byFirstRegister; // coefficient register i at byFirstRegister + 2i, behind bank 1
        int iSwitchBit;       // CFG2 bit, set while the correction is off
        const char* pszName;  // "SC" or "360", as the logs name the group
    };
    static const SInfo& Info(int nGroup);

    // The eight stored words in EEPROM order: p0..p5, p7, p8.
    static Words Pack(const Values& values);
    // p0..p5, 0, p7, p8, 0 from the stored words.
    static Values Unpack(std::span<const WORD, kStoredWords> words);
    // The value cell's text: "%d", or upper-case hexadecimal of the 16-bit value without leading
    // zeros; empty without a format.
    static QString ValueText(short sValue, int nFormat);
    // The row labels: "p0".."p9", the term ("S3".."--") and the EEPROM word ("B0".. or "--").
    static QString NameLabel(int i);
    static QString FormLabel(int i);
    static QString EepLabel(int nGroup, int i);

    // "*.cor": ten lines "%d" CR LF. False when the file could not be written.
    static bool WriteFile(const QString& strPath, const Values& values);
    // Through the program's reader; false (values untouched) when it refused the file.
    static bool ReadFile(const QString& strPath, Values& values);

    // The eight stored words from the EEPROM; the read's status.
    static DWORD ReadFromEeprom(int nGroup, Words& words);
    // The ten coefficient registers (bank 1 around the reads), low 16 bits each. Nothing while
    // the Interface setting is not 0; statuses are not checked.
    static void ReadFromRegisters(int nGroup, std::array<WORD, kValues>& scratch);
    // Inside the session: the group's validity word cleared, the eight words written and read
    // back, the validity word set; the status of the first failed word (NERIX_ERR_EEPROM_MISMATCH
    // when one did not hold). A failure leaves the group invalid.
    static DWORD WriteToEeprom(CEepromWriteSession& session, int nGroup, const Words& words);
    // Inside the session: the group's validity word := wValue, read back into wReadBack; the
    // read's status (NERIX_ERR_EEPROM_BUSY, nothing written nor read, when the permit was refused;
    // NERIX_ERR_EEPROM_UNREAD when the busy EEPROM carried out no read).
    static DWORD WriteValidWord(CEepromWriteSession& session, int nGroup, WORD wValue, WORD& wReadBack);
    // Restarts the IC (RESIC) when online.
    static void RestartIc();

    // The activation button: the new CFG2 and whether the button then offers the activation,
    // from the CFG2 now and whether the button offered it (see the page for the caption rule).
    struct SToggle {
        DWORD dwCfg2;
        bool bOfferActivation;
    };
    static SToggle Toggle(DWORD dwCfg2, int iSwitchBit, bool bCaptionOffersActivation);
    // The new CFG2 into EEPROM words 8 and 9 (read back; a valid word 0 cleared around them, so the
    // IC never loads half the pair at power-up) and register CFG2 inside the session,
    // which then ends; the IC restarted and its registers read back; the first failing status
    // (NERIX_ERR_NO_ADAPTER while offline). Refused the permit, nothing is done at all.
    static DWORD ApplyCfg2(CEepromWriteSession& session, DWORD dwCfg2);
};
