#include "CProductionTest.h"

#include "CConfigProgrammer.h"
#include "CEepromWriteSession.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "NerixHints.h"

#include <QString>

#include <array>
#include <ctime>
#include <span>

namespace {

// EEPROM words of the adjust and maker registers, from the document's image. ABG 1 is a 16-bit
// register with the single EEPROM word 0x38; the word after it is not ABG 1's and is left alone.
struct EepromRun {
    BYTE byFirst;
    std::size_t nWord;
    std::size_t nCount;
};
constexpr std::array<EepromRun, 5> kRuns = {{
    {0x3A, CNerixDoc::RI_ABG0, 2},
    {0x38, CNerixDoc::RI_ABG1, 1},
    {0x36, CNerixDoc::RI_ABG2, 2},
    {0x34, CNerixDoc::RI_ABG3, 2},
    {0x1E, CNerixDoc::RI_MANUFAC, 2},
}};

// The words of the test itself, which neither an EEPROM read nor the write sequence may change.
class SavedTestWords {
public:
    explicit SavedTestWords(ConstRegisterImage image)
        : m_words{image[CNerixDoc::RI_CFGTM], image[CNerixDoc::RI_EEPTEST], image[CNerixDoc::RI_EEPDURA]} {}

    template <class Image>
    void PutBack(Image& image) const {
        image[CNerixDoc::RI_CFGTM] = m_words[0];
        image[CNerixDoc::RI_EEPTEST] = m_words[1];
        image[CNerixDoc::RI_EEPDURA] = m_words[2];
    }

private:
    std::array<WORD, 3> m_words;
};

} // namespace

CProductionTest::CProductionTest(CNerixDoc& doc) : m_doc(doc) {}

DWORD CProductionTest::WriteEeprom() {
    const DWORD dwStatus = WriteEeprom(m_doc.m_RegisterImage);
    TakeWrite(dwStatus);
    return dwStatus;
}

DWORD CProductionTest::WriteEeprom(RegisterImage image) {
    CEepromWriteSession session = CConfigProgrammer::OpenSession(image);
    const SavedTestWords saved(image);
    std::array<CEepromWriteSession::SRun, kRuns.size()> runs{};
    for (std::size_t i = 0; i < kRuns.size(); ++i) {
        runs[i] = {kRuns[i].byFirst, ConstRegisterImage(image).subspan(kRuns[i].nWord, kRuns[i].nCount)};
    }
    // Word 0 makes the IC load these words at power-up: it must not hold over a half-written set.
    const DWORD dwStatus = session.WriteKeepingValidity(runs);
    saved.PutBack(image);
    session.Close();
    return dwStatus;
}

void CProductionTest::TakeWrite(DWORD dwStatus) {
    // The ABG 3 page colours its EEPROM edit as written by this flag, so a failed write must not set it.
    if (dwStatus == 0) {
        theApp.m_bTestEEPROMWritten = 1;
    }
    m_doc.SetModifiedFlag(1);
}

bool CProductionTest::ReadConfigData() {
    std::array<WORD, kRegisterImageWords> scratch{};
    if (!CConfigProgrammer::ReadConfigImage(m_doc, 1, scratch)) {
        return false;
    }
    if (scratch != m_doc.m_RegisterImage) {
        SavedTestWords(m_doc.m_RegisterImage).PutBack(scratch);
        m_doc.m_RegisterImage = scratch;
        m_doc.SetModifiedFlag(1);
        m_doc.UpdateAllViewsEx(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
        m_doc.UpdateAllDialogs(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
    }
    return true;
}
