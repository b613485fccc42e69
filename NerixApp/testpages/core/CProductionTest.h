#pragma once

#include "CNerixModell.h"
#include "d2xx/WinTypes.h"

class CNerixDoc;

// The production test page's device operations: the adjust words ABG 0 to ABG 3 and the maker word
// MANUFAC into the IC's EEPROM, and the configuration adopted from the EEPROM. Both keep the
// document's CFGTM, EEPDURA and EEPTEST words, which belong to the test and not to the IC's
// stored configuration.
//
// User-interface thread, but for the IC work on an image; the messages belong to the page, which
// shows them after these return.
class CProductionTest {
public:
    explicit CProductionTest(CNerixDoc& doc);

    // B1, B2, the EEPROM writes (stopping at the first failure) and their read-back, E1, E2, the document
    // marked modified. A valid word 0 is cleared before the writes and set again after the read-back,
    // so the IC never loads a half-written set. The written flag of the ABG 3 page is set only on
    // success. 0 on success.
    DWORD WriteEeprom();
    // WriteEeprom's IC work on an image: the document's, or a job's copy on its worker (any thread);
    // its test words come out as they went in. And what follows in the program once it is done.
    static DWORD WriteEeprom(RegisterImage image);
    void TakeWrite(DWORD dwStatus);

    // The configuration and adjust words from the EEPROM into the document when they differ (the
    // windows then refreshed). False when the read failed; the document is then untouched.
    bool ReadConfigData();

private:
    CNerixDoc& m_doc;
};
