/*
 * Carries the register image between the document, the IC's registers and its EEPROM, with a DWORD
 * status that is 0 on success. Programming writes the EEPROM first and goes on to the registers
 * only when that worked. The reading operations fill a scratch image, so a failed transfer leaves
 * the document's image as it was. Invalidation clears the marker words, reads them back and only
 * then lets the document follow. HandOver finally passes values derived from the image on to
 * theApp for use outside the page.
 */
#include "CExpertOperations.h"

#include "CConfigProgrammer.h"
#include "CConnectionState.h"
#include "CExpertEditRules.h"
#include "CExpertFieldMap.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "NerixHints.h"
#include "NerixRegisterMap.h"
#include "winport/StringTable.h"

#include <QCoreApplication>

#include <array>
#include <span>

namespace {

constexpr BYTE kAbg3Word = 0x34;
constexpr BYTE kAbg3SecondWord = 0x35;
// Only these bits of ABG 3 take part in the comparison. EEPROM 0x1232 and document 0x0402 both
// give 2 and count as equal.
constexpr WORD kIRDiv2Mask = 0x0007;

// One comparison of Verify: an EEPROM word (or IRDiv2 in ABG 3) against a document word.
struct Row {
    // Depends on the row order: a nullptr row has to follow the row whose name it shares, and the
    // first row needs a name of its own.
    const char* pszList; // nullptr: named with the row before
    const char* pszLog;
    BYTE byEeprom;
    int iDocWord;
    WORD wMask;
};

// The order here is also the order of the difference list and the log. Each EEPROM address may
// appear once only, since Verify files the words by address.
constexpr std::array<Row, 19> kRows = {{
    {"CFG1 L, IRDiv2", "CFG1 L (EEP Wert): ", 0x06, 0, 0xFFFF},
    {nullptr, "IRDiv2 (EEP Wert): ", kAbg3Word, 30, kIRDiv2Mask},
    {"CFG1 H", "CFG1 H (EEP Wert): ", 0x07, 1, 0xFFFF},
    {"CFG2 L", "CFG2 L (EEP Wert): ", 0x08, 2, 0xFFFF},
    {"CFG2 H", "CFG2 H (EEP Wert): ", 0x09, 3, 0xFFFF},
    {"CFG3 L", "CFG3 L (EEP Wert): ", 0x0A, 8, 0xFFFF},
    {"CFG3 H", "CFG3 H (EEP Wert): ", 0x0B, 9, 0xFFFF},
    {"CFG4 L", "CFG4 L (EEP Wert): ", 0x0C, 10, 0xFFFF},
    {"CFG4 H", "CFG4 H (EEP Wert): ", 0x0D, 11, 0xFFFF},
    {"CFG ST H", "CFG ST H (EEP Wert): ", 0x13, 15, 0xFFFF},
    {"CFG ST L", "CFG ST L (EEP Wert): ", 0x12, 14, 0xFFFF},
    {"CFG MT", "CFG MT (EEP Wert): ", 0x14, 16, 0xFFFF},
    {"CFGSSI L", "CFGSSI L (EEP Wert): ", 0x18, 12, 0xFFFF},
    {"CFGSSI H", "CFGSSI H (EEP Wert): ", 0x19, 13, 0xFFFF},
    {"CFGIUW", "CFG IUW (EEP Wert): ", 0x17, 18, 0xFFFF},
    {"CFGLDR L", "CFGLDR L (EEP Wert): ", 0x1A, 19, 0xFFFF},
    {"CFGLDR H", "CFGLDR H (EEP Wert): ", 0x1B, 20, 0xFFFF},
    {"CFGLDR2 L", "CFGLDR2 L (EEP Wert): ", 0x1C, 21, 0xFFFF},
    {"CFGLDR2 H", "CFGLDR2 H (EEP Wert): ", 0x1D, 22, 0xFFFF},
}};

constexpr std::array<BYTE, 3> kMarkerWords = {EEP_WORD_VALID_ALL, EEP_WORD_VALID_SC, EEP_WORD_VALID_360};
// What Invalidate reports when a marker word still holds a value after its write.
constexpr DWORD kEepromNotCleared = 0xFFFF;

// The words Read Reg. leaves alone: CNTRLG, CNTRLO and the test words.
constexpr std::array<int, 6> kNotReadByReadReg = {4, 5, 6, 7, 33, 34};

DWORD ReadWord(BYTE byWord, WORD& wValue) {
    return ReadEEPWords(byWord, std::span<WORD>(&wValue, 1));
}

std::size_t Index(int iWord) {
    return static_cast<std::size_t>(iWord);
}

} // namespace

CExpertOperations::CExpertOperations(CNerixDoc& doc) : m_doc(doc) {}

CExpertOperations::SProgramResult CExpertOperations::Program() {
    const SProgramResult result = Program(m_doc.m_RegisterImage);
    // Set whether or not programming succeeded; the result alone tells the caller how it went.
    m_doc.SetModifiedFlag(1);
    return result;
}

// Works on the image it is given and leaves the document's modified flag alone.
CExpertOperations::SProgramResult CExpertOperations::Program(RegisterImage image) {
    SProgramResult result;
    {
        // The inner block ends the session before the registers are written; widening its scope
        // would keep it open during WriteRegisters.
        const CEepromWriteSession session = CConfigProgrammer::OpenSession(image);
        result.dwEepromStatus = session.EnableStatus();
        if (result.dwEepromStatus == 0) {
            // Read back as it goes: "programmed" is shown on this status, so words a busy
            // EEPROM dropped fail it.
            result.dwEepromStatus = WriteConfigToEEP(image, 0);
        }
    }
    // Registers are not touched after an EEPROM failure, so dwRegisterStatus then keeps its
    // initial value and says nothing about the IC.
    if (result.dwEepromStatus == 0) {
        result.dwRegisterStatus = CConfigProgrammer::WriteRegisters(image);
    }
    return result;
}

DWORD CExpertOperations::WriteRegisters() {
    return CConfigProgrammer(m_doc).WriteRegisters();
}

CExpertOperations::SVerifyResult CExpertOperations::Verify() {
    const std::time_t tStart = std::time(nullptr);
    SVerifyResult result;
    // A copy takes the EEPROM's words; the document's image is only compared, never changed.
    std::array<WORD, kRegisterImageWords> scratch = m_doc.m_RegisterImage;
    std::array<WORD, 2> abg3{};
    result.dwStatus = ReadConfigFromEEP(scratch, 0);
    if (result.dwStatus == 0) {
        result.dwStatus = ReadWord(kAbg3Word, abg3[0]);
    }
    if (result.dwStatus == 0) {
        result.dwStatus = ReadWord(kAbg3SecondWord, abg3[1]);
    }
    // Nothing has been compared at this point and names is empty, so a caller must look at
    // dwStatus before it takes an empty list for agreement.
    if (result.dwStatus != 0) {
        return result;
    }
    // The EEPROM words the rows name, from the scratch image the read filled.
    std::array<WORD, EEP_WORDS> eeprom{};
    for (const Row& row : kRows) {
        // IRDiv2 comes from the word read directly, every other row from the scratch image at the
        // same index as its document word.
        eeprom.at(row.byEeprom) = row.byEeprom == kAbg3Word ? abg3[0] : scratch[Index(row.iDocWord)];
    }
    const char* pszCurrent = nullptr;
    for (const Row& row : kRows) {
        pszCurrent = row.pszList != nullptr ? row.pszList : pszCurrent;
        const WORD wEeprom = static_cast<WORD>(eeprom.at(row.byEeprom) & row.wMask);
        const WORD wDoc = static_cast<WORD>(m_doc.m_RegisterImage[Index(row.iDocWord)] & row.wMask);
        if (wEeprom == wDoc) {
            continue;
        }
        const QString strName = QString::fromLatin1(pszCurrent);
        // CFG1 L and IRDiv2 share one name. If both differ, the user sees it once while the log
        // gets a line for each.
        if (!result.names.contains(strName)) {
            result.names << strName;
        }
        // Logs the EEPROM's value after masking, so the IRDiv2 line shows 0 to 7 and not the whole
        // ABG 3 word.
        result.logLines << QString::fromLatin1(row.pszLog) + QString::asprintf("%x\r\n", wEeprom);
    }
    if (!result.Consistent() && theApp.IsDebugLogged(DEBUG_KIND_ERROR)) {
        theApp.PrintBlock1(tStart, result.logLines.join(QString()));
    }
    return result;
}

QString CExpertOperations::SVerifyResult::DifferenceText() const {
    return winport::StringTable::load(CConfigProgrammer::IDS_NOT_CONSISTENT) + QStringLiteral("\n") +
           QCoreApplication::translate("CConfigProgrammer", "Error: ") + names.join(QStringLiteral(", "));
}

bool CExpertOperations::ReadConfigData(CNerixDoc& doc) {
    std::array<WORD, kRegisterImageWords> scratch{};
    if (!CConfigProgrammer::ReadConfigImage(doc, 1, scratch)) {
        return false;
    }
    // Applies the same rule as CExpertFieldMap::SetRegisterValue, so 0x8001 in PRE_MT puts 0xFFFF
    // behind it. It has to happen before the document takes the image.
    scratch[Index(CNerixDoc::RI_PRE_MT + 1)] =
        (scratch[Index(CNerixDoc::RI_PRE_MT)] & 0x8000) != 0 ? WORD{0xFFFF} : WORD{0};
    CConfigProgrammer::TakeRegisterImage(doc, scratch);
    return true;
}

CExpertOperations::SReadRegResult CExpertOperations::ReadRegisters() {
    const std::time_t tStart = std::time(nullptr);
    SReadRegResult result;
    // Starts as a copy so that the comparison below sees differences only where the read stored
    // something new.
    std::array<WORD, kRegisterImageWords> scratch = m_doc.m_RegisterImage;
    result.dwStatus =
        g_Modell.m_bOffline != 0 ? DWORD{NERIX_ERR_NO_ADAPTER} : ReadConfigRegisters(scratch, 1);
    if (result.dwStatus != 0) {
        if (theApp.IsDebugLogged(DEBUG_KIND_ERROR)) {
            theApp.PrintBlock1(
                tStart, QString::asprintf("Error read Reg.: %d\r\n", static_cast<int>(result.dwStatus)));
        }
    } else {
        // Put back before the comparison, so a difference in these words neither reaches the
        // document nor counts as a change.
        for (const int iWord : kNotReadByReadReg) {
            scratch[Index(iWord)] = m_doc.m_RegisterImage[Index(iWord)];
        }
        if (scratch != m_doc.m_RegisterImage) {
            m_doc.m_RegisterImage = scratch;
            result.bChanged = true;
        }
    }
    // Also set after a failed read or one that changed nothing; bChanged is what tells whether the
    // image moved.
    m_doc.SetModifiedFlag(1);
    return result;
}

DWORD CExpertOperations::Invalidate() {
    const std::time_t tStart = std::time(nullptr);
    const DWORD dwStatus = InvalidateEeprom(m_doc.m_RegisterImage);
    TakeInvalidation(dwStatus, tStart);
    return dwStatus;
}

DWORD CExpertOperations::InvalidateEeprom(RegisterImage image) {
    DWORD dwFirstFailure = 0;
    const WORD wZero = 0;
    // Framed and write-enabled like every other EEPROM write, so an IC that insists on the
    // write-enable code takes it.
    {
        CEepromWriteSession session = CConfigProgrammer::OpenSession(image);
        for (const BYTE byWord : kMarkerWords) {
            const DWORD dwStatus = session.WriteUnchecked(byWord, std::span<const WORD>(&wZero, 1));
            // Later markers are still written after a failure, and the first error is the one
            // reported.
            if (dwFirstFailure == 0) {
                dwFirstFailure = dwStatus;
            }
        }
    }
    // A write the IC ignored reports no error: the words are read back before the document follows
    // (a read a busy EEPROM dropped is told apart from a word that holds 0).
    for (const BYTE byWord : kMarkerWords) {
        WORD wValue = 0;
        // The order of the tests matters: once an error is held no further word is read, and
        // wValue is judged only after its read succeeded. A marker that still holds a value turns
        // a clean status into 0xFFFF.
        if (dwFirstFailure == 0 && (dwFirstFailure = ReadEEPWordChecked(byWord, wValue, 0)) == 0 &&
            wValue != 0) {
            dwFirstFailure = kEepromNotCleared;
        }
    }
    return dwFirstFailure;
}

void CExpertOperations::TakeInvalidation(DWORD dwFirstFailure, std::time_t tStart) {
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
        theApp.PrintBlock1(tStart, QStringLiteral("EEPROM write Address[0x00], Length[1], Data[0x0]\r\n"));
    }
    // The document follows only a confirmed clearing. If its first word is already 0, it is not
    // marked as modified again.
    if (dwFirstFailure == 0 && m_doc.m_EEPROMImage[0] != 0) {
        m_doc.m_EEPROMImage[0] = 0;
        m_doc.m_EEPROMImage[1] = 0;
        m_doc.m_EEPROMImage[2] = 0;
        m_doc.SetModifiedFlag(1);
    }
}

// False also covers a missing connection and a failed read, so it does not prove that the EEPROM's
// content is invalid.
bool CExpertOperations::IsEepromValid() {
    if (!CConnectionState::IsConnected()) {
        return false;
    }
    WORD wMarker = 0;
    return ReadWord(EEP_WORD_VALID_ALL, wMarker) == 0 && wMarker == EEP_VALID_MARKER;
}

void CExpertOperations::HandOver(const CNerixDoc* pDoc) {
    // Runs first because the published rate is worked out with theApp.m_iIRateBase. Without a
    // document this is the only step.
    theApp.ReadIRateBase();
    if (pDoc != nullptr) {
        PublishAppValues(*pDoc);
    }
}

void CExpertOperations::PublishAppValues(const CNerixDoc& doc) {
    using Map = CExpertFieldMap;
    const ConstRegisterImage image(doc.m_RegisterImage);
    const CExpertEditRules::SContext context{theApp.m_iICVariant, theApp.m_iIRateBase};
    theApp.m_wIRate = CExpertEditRules::PublishedRate(image, context);
    theApp.m_dSignalAmplitude = CExpertEditRules::SignalAmplitude(image);
    // ZZahl is an unsigned 13-bit field, at most 8191, so the cast to WORD loses nothing.
    theApp.m_wZZahl = static_cast<WORD>(Map::Decode(image, Map::Field(Map::CFG4, "ZZahl"), 0).value_or(0));
}
