#pragma once

#include "CEepromWriteSession.h"
#include "CNerixModell.h"
#include "d2xx/WinTypes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class CNerixDoc;

// The sequences that rewrite or check the IC's configuration EEPROM, below every page that runs
// them. The steps keep their names so that each page can say how its own sequence differs:
//   B1 BeginChannelB   the board's EEPROM framing (0xCE, 0xD0) on channel B
//   B2 EnableWrite     CFGTM := the document's CFGTM with the write-enable code in bits 10-15
//   P  (the page's)    the EEPROM or register writes themselves
//   E1 RestoreWrite    CFGTM := the document's CFGTM with bits 10-15 cleared
//   E2 EndChannelB     the framing closed (0xCF)
// The waiting text and cursor (W) and the end of the wait (F) belong to the window; so does every
// message, which it shows only after E2, when the IC no longer accepts EEPROM writes.
//
// User-interface thread, but for the IC work on an image; the device model's functions take their
// own locks.
class CConfigProgrammer {
public:
    static constexpr BYTE kChbEepBegin1 = CEepromWriteSession::kChbEepBegin1;
    static constexpr BYTE kChbEepBegin2 = CEepromWriteSession::kChbEepBegin2;
    static constexpr BYTE kChbEepEnd = CEepromWriteSession::kChbEepEnd;
    static constexpr DWORD kFramePauseMs = CEepromWriteSession::kFramePauseMs;

    // Message texts (string table) and the caption of every EEPROM message.
    enum : unsigned {
        IDS_CAPTION = 237,
        IDS_READ_FAILED = 235,
        IDS_WRITE_FAILED = 236,
        IDS_NOT_CONSISTENT = 240,
        IDS_VERIFIED = 241,
        IDS_PROGRAMMED = 242,
        IDS_READ_OK = 243,
        IDS_GROUP_RATE = 552,
        IDS_GROUP_OUTPUTS = 553,
        IDS_GROUP_HYSTERESIS = 554,
        IDS_GROUP_AMPLITUDE = 555,
        IDS_GROUP_REF_WIDTH = 556,
    };

    using Image = std::array<WORD, kRegisterImageWords>;

    // What an EEPROM job's worker works on in place of the document's register image, whose CFGTM
    // follows the job's sessions as the document's follows a session of the windows' thread.
    struct SImageCopy {
        explicit SImageCopy(const CNerixDoc& doc);
        // The document takes what the job changed, in every word the user left alone meanwhile: a
        // word typed while the job ran came after the command, and stays.
        void TakeInto(CNerixDoc& doc) const;

        Image before;
        Image image;
    };

    explicit CConfigProgrammer(CNerixDoc& doc);

    // B1, B2 now and E1, E2 when the session ends, with the image's CFGTM as the base and following
    // each CFGTM write: what every EEPROM writer opens on the document's image (or a job's copy).
    static CEepromWriteSession OpenSession(CNerixDoc& doc);
    static CEepromWriteSession OpenSession(RegisterImage image);

    void BeginChannelB();
    // The status of the CFGTM write (NERIX_ERR_NO_ADAPTER while offline).
    DWORD EnableWrite();
    DWORD RestoreWrite();
    void EndChannelB();

    // Program: B1, B2, the configuration words and then the markers into the EEPROM (read back) and, when
    // they were all written, the configuration registers, then E1, E2, and the document marked modified.
    // Nothing is written to the EEPROM when the write enable failed. 0 when every step succeeded.
    DWORD Program();
    // Program's IC work on an image: the document's, or a job's copy on its worker (any thread).
    static DWORD Program(RegisterImage image);

    struct SVerifyResult {
        DWORD dwStatus = 0;           // of the first failed read; nothing is compared then
        std::vector<unsigned> groups; // the string ids of the differing field groups, in message order
        QStringList logLines;         // "<field> (Soll/Ist): <document> / <EEPROM>\r\n"
        bool Consistent() const { return dwStatus == 0 && groups.empty(); }
        // The warning text: string 240, then the list of what differs.
        QString DifferenceText() const;
    };
    // Verify: the fields the sensor page sets (interpolation rate and its divider, outputs,
    // hysteresis, input amplitude, reference point width) as the EEPROM holds them against the
    // document; the expert page's Verify is the one that compares every register. The divider of an
    // IC of variant 1 lives in ABG 3, which is read inside the framing; with an unknown IC variant it
    // cannot be placed and the interpolation rate counts as different.
    SVerifyResult Verify(int iVariant);

    // Write Reg.: B1, B2, the whole register set (CFGTM with the write-enable code), E1, E2, and
    // the document marked modified. The status of the register writes; refused the permit, nothing
    // is written (NERIX_ERR_EEPROM_BUSY).
    DWORD WriteRegisters();
    static DWORD WriteRegisters(RegisterImage image);

    // The configuration block from the EEPROM into the document, which changes (and is marked
    // modified, and its windows refreshed) only when the block differs. False when the read failed;
    // the document is then untouched.
    static bool ReadConfigData(CNerixDoc& doc);
    // The pieces every page's read shares: the block read in the given mode over a copy of the document's
    // image (false, logged, when it fails), and the document taking a new image only when it differs.
    static bool ReadConfigImage(const CNerixDoc& doc, int nMode,
                                std::array<WORD, kRegisterImageWords>& image);
    static void TakeRegisterImage(CNerixDoc& doc, const std::array<WORD, kRegisterImageWords>& image);

private:
    CNerixDoc& m_doc;
    WORD m_wBase = 0;
};
