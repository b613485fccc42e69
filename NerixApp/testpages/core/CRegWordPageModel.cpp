/*
 * Edits the register words of one page directly in the document's register image, and keeps one
 * decoded code per field beside them. Register, EEPROM and field edits all end in Store, which
 * writes the word and marks the document only on a real change. DecodeAll rebuilds the codes after
 * a load or a register edit. Without a document, words read as 0 and edits return false.
 */
#include "CRegWordPageModel.h"

#include "CNerixDoc.h"

#include <cstring>

CRegWordPageModel::CRegWordPageModel(CRegWordPageMap::EPage ePage)
    : m_pPage(&CRegWordPageMap::Page(ePage)), m_codes(m_pPage->fields.size(), 0) {}

void CRegWordPageModel::Load(CNerixDoc* pDoc) {
    m_pDoc = pDoc;
    DecodeAll();
}

WORD CRegWordPageModel::Word(int iWord) const {
    if (m_pDoc == nullptr) {
        return 0;
    }
    const auto& word = m_pPage->words[static_cast<std::size_t>(iWord)];
    return m_pDoc->m_RegisterImage.at(static_cast<std::size_t>(word.iImageWord));
}

bool CRegWordPageModel::SetRegister(int iWord, WORD wValue) {
    if (!Store(iWord, wValue)) {
        return false;
    }
    DecodeAll();
    return true;
}

bool CRegWordPageModel::SetEeprom(int iWord, WORD wValue) {
    return Store(iWord, wValue);
}

bool CRegWordPageModel::SetField(int iField, int nCode) {
    const auto& field = m_pPage->fields[static_cast<std::size_t>(iField)];
    // Kept before the document check, so Code() returns the choice even without a document, until
    // the next decode. The mask wraps rather than clamps: with a maximum of 3, code 5 becomes 1.
    m_codes.at(static_cast<std::size_t>(iField)) = nCode & CRegWordPageMap::FieldMax(field);
    if (m_pDoc == nullptr) {
        return false; // nothing to edit before the host hands the document over
    }
    return Store(field.iWord, CRegWordPageMap::Encode(field, Word(field.iWord), nCode));
}

bool CRegWordPageModel::SetTestMode(bool bOn) {
    const int iPremclk = FieldIndex("PREMCLK");
    const int iCpout = FieldIndex("CPOUT");
    const int iCode = FieldIndex("HOVIKCODE");
    // All three are looked up before the first write, so a page lacking one stays untouched.
    if (iPremclk < 0 || iCpout < 0 || iCode < 0) {
        return false;
    }
    bool bChanged = SetField(iPremclk, 0);
    // The call stands left of || so that it runs even when bChanged is already true; swapped, a
    // changed PREMCLK would skip the CPOUT write.
    bChanged = SetField(iCpout, bOn ? 1 : 0) || bChanged;
    bChanged = SetField(iCode, bOn ? CRegWordPageMap::kTestModeCode : 0) || bChanged;
    return bChanged;
}

bool CRegWordPageModel::Store(int iWord, WORD wValue) {
    if (m_pDoc == nullptr || Word(iWord) == wValue) {
        return false;
    }
    const auto& word = m_pPage->words[static_cast<std::size_t>(iWord)];
    m_pDoc->m_RegisterImage.at(static_cast<std::size_t>(word.iImageWord)) = wValue;
    m_pDoc->SetModifiedFlag(1);
    return true;
}

void CRegWordPageModel::DecodeAll() {
    for (std::size_t i = 0; i < m_pPage->fields.size(); ++i) {
        const auto& field = m_pPage->fields[i];
        m_codes[i] = CRegWordPageMap::Decode(field, Word(field.iWord));
    }
}

int CRegWordPageModel::FieldIndex(const char* pszName) const {
    for (std::size_t i = 0; i < m_pPage->fields.size(); ++i) {
        if (std::strcmp(m_pPage->fields[i].pszName, pszName) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
