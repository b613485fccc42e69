#pragma once

#include "CConfigProgrammer.h"
#include "CEepromWriteLock.h"

#include "d2xx/WinTypes.h"

#include <memory>

class CNerixDoc;

// The IC's test mode as the maker page switches it: the board's EEPROM framing with the test-mode
// byte and the write-enable code in CFGTM on the way in, both undone on the way out. Whoever ends
// the object while the mode is on (the page closing, the program ending) takes the IC out of it,
// so the IC is never left accepting EEPROM writes. While on, the mode holds the EEPROM write
// permit: no other writer's session may close the framing under it, and it does not start while
// another writer runs.
//
// User-interface thread (the 200 ms framing pauses block it).
class CHovikTestMode {
public:
    static constexpr BYTE kChbTestMode = 0xD2;

    CHovikTestMode() = default;
    CHovikTestMode(const CHovikTestMode&) = delete;
    CHovikTestMode& operator=(const CHovikTestMode&) = delete;
    ~CHovikTestMode();

    bool IsActive() const { return m_pProgrammer != nullptr; }
    // Enters the mode (nothing when it is on, or without the write permit); the document's CFGTM
    // word carries the code.
    void Activate(CNerixDoc& doc);
    // Leaves the mode (nothing when it is off); the document's CFGTM word has bits 10-15 cleared.
    void Deactivate();
    // Activate when off, else Deactivate.
    void Toggle(CNerixDoc& doc);

private:
    CNerixDoc* m_pDoc = nullptr;
    std::unique_ptr<CEepromWriteLock> m_pPermit;
    std::unique_ptr<CConfigProgrammer> m_pProgrammer;
};
