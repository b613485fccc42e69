// The application's fixed tables: value descriptors, time bases, the custom base rate and the
// document template.
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CSingleDocTemplateEx.h"
#include "NerixAppTables.h"
#include "winport/StringTable.h"

#include <QCoreApplication>

namespace {

constexpr unsigned kStringTimes = 286;
constexpr unsigned kStringInk = 287;

struct ValueRow {
    unsigned nString;
    int bFixedRange;
    int nMin;
    int nMax;
    unsigned nUnitString; // 0: "mV"
    const char* pszFormat;
};

constexpr ValueRow kValueRows[kValueDescriptorCount] = {
    {310, 1, -1300, 1300, 0, "%.2lf"},
    {311, 0, 0, 0, 0, "%.2lf"},
    {312, 0, 0, 0, kStringTimes, "%.3lf"},
    {314, 1, -1300, 1300, 0, "%.2lf"},
    {315, 1, -1300, 1300, 0, "%.2lf"},
    {316, 0, 0, 0, 0, "%.2lf"},
    {317, 0, 0, 0, kStringTimes, "%.3lf"},
    {318, 1, -1300, 1300, 0, "%.2lf"},
    {313, 0, 0, 0, 0, "%.2lf"},
    {325, 0, 0, 256, kStringInk, "%.0lf"},
    {326, 0, 0, 0, kStringInk, "%.0lf"},
    {320, 0, 0, 0, kStringInk, "%.0lf"},
    {321, 0, 0, 0, kStringInk, "%.0lf"},
    {322, 0, 0, 0, kStringInk, "%.0lf"},
    {323, 0, 0, 0, kStringInk, "%.0lf"},
    {319, 0, 0, 0, kStringInk, "%.0lf"},
    {327, 0, 0, 256, kStringInk, "%.0lf"},
    {328, 0, -128, 128, kStringInk, "%.0lf"},
};

struct TimeBaseRow {
    const char* pszDivText;
    const char* pszDepthText;
};

constexpr TimeBaseRow kTimeBaseRows[kTimeBaseSamplesPerDiv.size()] = {
    {QT_TRANSLATE_NOOP("CNerixApp", "    15 Samples/Div"), QT_TRANSLATE_NOOP("CNerixApp", "    150 Samples")},
    {QT_TRANSLATE_NOOP("CNerixApp", "    30 Samples/Div"), QT_TRANSLATE_NOOP("CNerixApp", "    300 Samples")},
    {QT_TRANSLATE_NOOP("CNerixApp", "    60 Samples/Div"), QT_TRANSLATE_NOOP("CNerixApp", "    600 Samples")},
    {QT_TRANSLATE_NOOP("CNerixApp", "  120 Samples/Div"), QT_TRANSLATE_NOOP("CNerixApp", "  1200 Samples")},
    {QT_TRANSLATE_NOOP("CNerixApp", "  240 Samples/Div"), QT_TRANSLATE_NOOP("CNerixApp", "  2400 Samples")},
    {QT_TRANSLATE_NOOP("CNerixApp", "  480 Samples/Div"), QT_TRANSLATE_NOOP("CNerixApp", "  4800 Samples")},
};

// One EEPROM word for the base rate. No channel is open while the program starts, so this fails
// there and the defaults apply; the view reads the words again once an IC is seen.
DWORD ReadRateWord(WORD wAddress, WORD& wValue) {
    return ReadEEPWords(static_cast<BYTE>(wAddress), std::span<WORD>(&wValue, 1));
}

} // namespace

void CNerixApp::BuildValueLists() {
    m_listWerteXY.RemoveAll();
    for (int i = 0; i < kValueDescriptorCount; ++i) {
        const ValueRow& row = kValueRows[i];
        _STRUCT_WERTE_XY entry;
        entry.nIndex = i;
        entry.strName = winport::StringTable::load(row.nString);
        entry.bFixedRange = row.bFixedRange;
        entry.nMin = row.nMin;
        entry.nMax = row.nMax;
        entry.strUnit =
            row.nUnitString == 0 ? QStringLiteral("mV") : winport::StringTable::load(row.nUnitString);
        entry.strFormat = QString::fromLatin1(row.pszFormat);
        m_listWerteXY.Add(entry);
    }
    m_listWerteOszi.RemoveAll();
    for (size_t i = 0; i < kTimeBaseSamplesPerDiv.size(); ++i) {
        m_listWerteOszi.Add({kTimeBaseSamplesPerDiv[i],
                             QCoreApplication::translate("CNerixApp", kTimeBaseRows[i].pszDivText),
                             QCoreApplication::translate("CNerixApp", kTimeBaseRows[i].pszDepthText)});
    }
}

void CNerixApp::ReadIRateBase() {
    WORD wRateLow = kDefaultRateLowWord;
    WORD wRateHigh = kDefaultRateHighWord;
    if (ReadRateWord(kEepWordRateLow, wRateLow) == 0) {
        // The low word alone counts: an unreadable high word adds a top nibble of 0.
        if (ReadRateWord(kEepWordRateHigh, wRateHigh) != 0) {
            wRateHigh = 0;
        }
    } else {
        wRateLow = kDefaultRateLowWord;
        wRateHigh = kDefaultRateHighWord;
    }
    m_iIRateBase = IRateBaseFromWords(wRateLow, wRateHigh);
}

void CNerixApp::CreateDocTemplate() {
    m_pDocTemplate = std::make_unique<CSingleDocTemplateEx>([] { return std::make_unique<CNerixDoc>(); });
}

// The document's hidden message window; the document is made here when the windows did not make it.
bool CNerixApp::CreateDocWindow() {
    if (!m_pDocTemplate) {
        return false;
    }
    CDocumentEx* pDoc = m_pDocTemplate->GetDocument();
    if (pDoc == nullptr) {
        pDoc = m_pDocTemplate->OpenDocumentFile({});
    }
    auto* pNerixDoc = dynamic_cast<CNerixDoc*>(pDoc);
    return pNerixDoc != nullptr && pNerixDoc->CreateDocWindow();
}
