#pragma once

#include "CRegWordPageMap.h"

#include <vector>

class CNerixDoc;

// What a register-word page does to the document, without its controls. Every change goes into
// the document word at once and marks the document modified, but only when the word changes.
class CRegWordPageModel {
public:
    explicit CRegWordPageModel(CRegWordPageMap::EPage ePage);

    const CRegWordPageMap::SPage& Page() const { return *m_pPage; }
    CNerixDoc* Document() const { return m_pDoc; }

    // Takes the document and decodes its words; the document is left as it is.
    void Load(CNerixDoc* pDoc);
    WORD Word(int iWord) const;
    int Code(int iField) const { return m_codes.at(static_cast<std::size_t>(iField)); }

    // A Register edit's value: stored and decoded again. False when the word was already that.
    bool SetRegister(int iWord, WORD wValue);
    // An EEPROM edit's value: stored only; the fields keep what they show.
    bool SetEeprom(int iWord, WORD wValue);
    // A field control's code, composed into its word and stored.
    bool SetField(int iField, int nCode);
    // The "Testmode" box of the TM page: CPOUT and HOVIKCODE set to the test code, or all cleared;
    // PREMCLK cleared either way.
    bool SetTestMode(bool bOn);

private:
    bool Store(int iWord, WORD wValue);
    void DecodeAll();
    int FieldIndex(const char* pszName) const;

    const CRegWordPageMap::SPage* m_pPage;
    CNerixDoc* m_pDoc = nullptr;
    std::vector<int> m_codes;
};
