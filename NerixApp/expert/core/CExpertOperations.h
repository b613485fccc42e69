#pragma once

#include "CNerixModell.h"
#include "d2xx/WinTypes.h"

#include <QString>
#include <QStringList>

#include <ctime>
#include <vector>

class CNerixDoc;

// The expert page's device operations without a window: Program, Verify, Read (ReadConfigData),
// Write Reg., Read Reg. and Invalidate on a document, built from the programming steps every page
// shares (CConfigProgrammer). The page adds the wait text, the messages and the refresh.
class CExpertOperations {
public:
    enum : unsigned { IDS_INVALIDATE_CAPTION = 450, IDS_INVALIDATE_QUESTION = 451 };

    explicit CExpertOperations(CNerixDoc& doc);

    struct SProgramResult {
        DWORD dwEepromStatus = 0;   // of the EEPROM write (or of its write enable)
        DWORD dwRegisterStatus = 0; // of the register write that follows a good EEPROM write
        // What Program reports: the EEPROM holds the configuration. The registers are written as
        // Write Reg. writes them, which reports nothing either.
        bool Ok() const { return dwEepromStatus == 0; }
    };
    // The configuration into the EEPROM, framed and write-enabled, and read back; then, when that
    // succeeded, the whole Write Reg. The document is marked modified.
    SProgramResult Program();
    // Program's IC work on an image: the document's, or a job's copy on its worker (any thread).
    static SProgramResult Program(RegisterImage image);

    // Write Reg.: the configuration and the extended registers (CFGTM last), framed and
    // write-enabled; the document marked modified. The status of the register write.
    DWORD WriteRegisters();

    struct SVerifyResult {
        DWORD dwStatus = 0;   // of the first failed read; nothing is compared then
        QStringList names;    // the list names of the differing rows, in table order
        QStringList logLines; // "<label><EEPROM value %x>\r\n" per differing comparison
        bool Consistent() const { return dwStatus == 0 && names.isEmpty(); }
        // String 240 and the list of what differs.
        QString DifferenceText() const;
    };
    // Compares every configuration register in the EEPROM with the document, word by word (and
    // IRDiv2 in ABG 3 bits 0-2). Changes nothing.
    SVerifyResult Verify();

    // The configuration and the extended block from the EEPROM into the document; the document
    // changes, is marked modified and its windows refreshed only when something differs. False
    // when the read failed (the document is then untouched).
    static bool ReadConfigData(CNerixDoc& doc);

    struct SReadRegResult {
        DWORD dwStatus = 0;
        bool bChanged = false;
    };
    // The registers into the document (not CNTRLG/CNTRLO and the test words); marks the document
    // modified.
    SReadRegResult ReadRegisters();

    // EEPROM words 0-2 := 0; the document's EEPROM image follows only when all three writes
    // succeeded (and its word 0 was not already 0). The status of the first failed write.
    DWORD Invalidate();
    // Invalidate's IC work on an image (the CFGTM of its session; any thread), and what follows in
    // the document once it is done (tStart: when it began).
    static DWORD InvalidateEeprom(RegisterImage image);
    void TakeInvalidation(DWORD dwStatus, std::time_t tStart);

    // EEPROM word 0 holds the valid marker (a failed read counts as not valid).
    static bool IsEepromValid();

    // What the page's hand-over of the document gives the rest of the program, with or without the
    // page: the base rate from the IC, and the rate, signal amplitude and ZZahl the document's
    // registers hold (the calibration takes them from here).
    static void HandOver(const CNerixDoc* pDoc);
    static void PublishAppValues(const CNerixDoc& doc);

private:
    CNerixDoc& m_doc;
};
