#include "CConfigProgrammer.h"

#include "CEepromWriteSession.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "NerixHints.h"
#include "NerixRegisterMap.h"
#include "platform/Clock.h"
#include "winport/StringTable.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <ctime>
#include <span>

namespace {

// The words Verify reads, in the order it reads them: CFG1 and CFG3, then the word that holds the
// divider (ABG 3 on an IC of variant 1, inside the framing; CFG2 on one of variant 2).
constexpr std::array<BYTE, 4> kSensorWords = {0x06, 0x07, 0x0A, 0x0B};
constexpr std::array<BYTE, 2> kAbg3Words = {0x34, 0x35};
constexpr std::array<BYTE, 2> kCfg2Words = {0x08, 0x09};

// A field the sensor page sets, as the EEPROM (by word) and the document (by image word) hold it.
struct Field {
    const char* pszLogName;
    BYTE byEepWord;
    int iImageWord;
    WORD wMask;
    unsigned nGroup;
};

constexpr Field kIRate1 = {"IRate1", 0x06, CNerixDoc::RI_CFG1, 0x0007, CConfigProgrammer::IDS_GROUP_RATE};
constexpr Field kIRate2 = {"IRate2", 0x06, CNerixDoc::RI_CFG1, 0x0018, CConfigProgrammer::IDS_GROUP_RATE};
constexpr Field kIRDiv2Nerix = {"IRateDiv2", 0x34, CNerixDoc::RI_ABG3, 0x0007,
                                CConfigProgrammer::IDS_GROUP_RATE};
constexpr Field kIRDiv2Calvo = {"IRateDiv2", 0x08, CNerixDoc::RI_CFG2, 0x00E0,
                                CConfigProgrammer::IDS_GROUP_RATE};
constexpr Field kDH = {"DH", 0x06, CNerixDoc::RI_CFG1, 0x3800, CConfigProgrammer::IDS_GROUP_HYSTERESIS};
constexpr Field kMode = {"MODE", 0x06, CNerixDoc::RI_CFG1, 0x00E0, CConfigProgrammer::IDS_GROUP_OUTPUTS};
constexpr Field kGain = {"GAIN", 0x06, CNerixDoc::RI_CFG1, 0xC000, CConfigProgrammer::IDS_GROUP_AMPLITUDE};
constexpr Field kZ4 = {"Z4", 0x0A, CNerixDoc::RI_CFG3, 0x0020, CConfigProgrammer::IDS_GROUP_REF_WIDTH};
// The order of the message's group list.
constexpr std::array<unsigned, 5> kGroupOrder = {
    CConfigProgrammer::IDS_GROUP_RATE, CConfigProgrammer::IDS_GROUP_HYSTERESIS,
    CConfigProgrammer::IDS_GROUP_OUTPUTS, CConfigProgrammer::IDS_GROUP_AMPLITUDE,
    CConfigProgrammer::IDS_GROUP_REF_WIDTH};

int FieldValue(WORD wValue, WORD wMask) {
    int iShift = 0;
    while (((wMask >> iShift) & 1) == 0) {
        ++iShift;
    }
    return (wValue & wMask) >> iShift;
}

void AddGroup(CConfigProgrammer::SVerifyResult& result, unsigned nGroup) {
    if (std::find(result.groups.begin(), result.groups.end(), nGroup) == result.groups.end()) {
        result.groups.push_back(nGroup);
    }
}

// The EEPROM words read so far; a word not read counts as 0.
using EepromWords = std::array<WORD, EEP_WORDS>;

DWORD ReadWords(std::span<const BYTE> words, EepromWords& awEeprom) {
    for (const BYTE byWord : words) {
        if (const DWORD dwStatus = ReadEEPWords(byWord, std::span<WORD>(&awEeprom[byWord], 1));
            dwStatus != 0) {
            return dwStatus;
        }
    }
    return 0;
}

// One field of the EEPROM against the document; as its label "Soll/Ist" says, the log line gives
// the value wanted (the document's) before the value found (the EEPROM's).
void CompareField(const Field& field, const EepromWords& awEeprom,
                  const std::array<WORD, kRegisterImageWords>& image,
                  CConfigProgrammer::SVerifyResult& result) {
    const int iExpected = FieldValue(image[static_cast<std::size_t>(field.iImageWord)], field.wMask);
    const int iEeprom = FieldValue(awEeprom[field.byEepWord], field.wMask);
    if (iExpected != iEeprom) {
        AddGroup(result, field.nGroup);
        result.logLines << QString::asprintf("%s (Soll/Ist): %d / %d\r\n", field.pszLogName, iExpected,
                                             iEeprom);
    }
}

} // namespace

CConfigProgrammer::SImageCopy::SImageCopy(const CNerixDoc& doc)
    : before(doc.m_RegisterImage), image(doc.m_RegisterImage) {}

void CConfigProgrammer::SImageCopy::TakeInto(CNerixDoc& doc) const {
    for (std::size_t i = 0; i < image.size(); ++i) {
        if (image[i] != before[i] && doc.m_RegisterImage[i] == before[i]) {
            doc.m_RegisterImage[i] = image[i];
        }
    }
}

CConfigProgrammer::CConfigProgrammer(CNerixDoc& doc) : m_doc(doc) {}

void CConfigProgrammer::BeginChannelB() {
    CEepromWriteSession::SendChannelB(kChbEepBegin1, kFramePauseMs);
    CEepromWriteSession::SendChannelB(kChbEepBegin2, kFramePauseMs);
}

void CConfigProgrammer::EndChannelB() {
    CEepromWriteSession::SendChannelB(kChbEepEnd, kFramePauseMs);
}

DWORD CConfigProgrammer::EnableWrite() {
    m_wBase = m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM];
    return CEepromWriteSession::WriteCfgtm(CfgtmWithWriteEnable(m_wBase),
                                           &m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM]);
}

DWORD CConfigProgrammer::RestoreWrite() {
    return CEepromWriteSession::WriteCfgtm(CfgtmWithoutWriteEnable(m_wBase),
                                           &m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM]);
}

CEepromWriteSession CConfigProgrammer::OpenSession(CNerixDoc& doc) {
    return OpenSession(doc.m_RegisterImage);
}

CEepromWriteSession CConfigProgrammer::OpenSession(RegisterImage image) {
    WORD& wCfgtm = image[CNerixDoc::RI_CFGTM];
    return CEepromWriteSession(wCfgtm, &wCfgtm);
}

DWORD CConfigProgrammer::Program() {
    const DWORD dwStatus = Program(m_doc.m_RegisterImage);
    m_doc.SetModifiedFlag(1);
    return dwStatus;
}

DWORD CConfigProgrammer::Program(RegisterImage image) {
    const CEepromWriteSession session = OpenSession(image);
    DWORD dwStatus = session.EnableStatus();
    if (dwStatus == 0) {
        // Read back as it goes: "programmed" is shown on this status, so words a busy
        // EEPROM dropped fail it.
        dwStatus = WriteConfigToEEP(image, 0);
    }
    if (dwStatus == 0) {
        WriteConfigRegisters(image, 0);
    }
    return dwStatus;
}

DWORD CConfigProgrammer::WriteRegisters() {
    const DWORD dwStatus = WriteRegisters(m_doc.m_RegisterImage);
    m_doc.SetModifiedFlag(1);
    return dwStatus;
}

DWORD CConfigProgrammer::WriteRegisters(RegisterImage image) {
    const CEepromWriteSession session = OpenSession(image);
    // Refused, the permit is another writer's: CFGTM written now would take its write enable.
    return session.EnableStatus() == NERIX_ERR_EEPROM_BUSY ? NERIX_ERR_EEPROM_BUSY
                                                           : WriteConfigRegisters(image, 1);
}

CConfigProgrammer::SVerifyResult CConfigProgrammer::Verify(int iVariant) {
    const std::time_t tStart = std::time(nullptr);
    SVerifyResult result;
    EepromWords awEeprom{};
    result.dwStatus = ReadWords(kSensorWords, awEeprom);
    if (result.dwStatus == 0 && iVariant == IC_VARIANT_NERIX) {
        const CEepromWriteSession framing = OpenSession(m_doc);
        // Unframed, the IC answers ABG 3 with something else: no comparison then.
        result.dwStatus = framing.EnableStatus() == NERIX_ERR_EEPROM_BUSY ? NERIX_ERR_EEPROM_BUSY
                                                                          : ReadWords(kAbg3Words, awEeprom);
    } else if (result.dwStatus == 0 && iVariant == IC_VARIANT_CALVO) {
        result.dwStatus = ReadWords(kCfg2Words, awEeprom);
    }
    if (theApp.IsDebugLogged(DEBUG_KIND_MEASURE)) {
        QString strLog = QString::asprintf("EEPROM read Address[0x06], Length[1], Data[0x%x]\r\n"
                                           "EEPROM read Address[0x0A], Length[1], Data[0x%x]\r\n",
                                           awEeprom[0x06], awEeprom[0x0A]);
        if (iVariant == IC_VARIANT_NERIX || iVariant == IC_VARIANT_CALVO) {
            const BYTE byDivider = iVariant == IC_VARIANT_NERIX ? kAbg3Words[0] : kCfg2Words[0];
            strLog += QString::asprintf("EEPROM read Address[0x%02X], Length[1], Data[0x%x]\r\n", byDivider,
                                        awEeprom[byDivider]);
        }
        theApp.PrintBlock1(tStart, strLog);
    }
    if (result.dwStatus != 0) {
        if (theApp.IsDebugLogged(DEBUG_KIND_ERROR)) {
            theApp.PrintBlock1(tStart, QString::asprintf("Error Verify -> dwStatus: %d\r\n",
                                                         static_cast<int>(result.dwStatus)));
        }
        return result;
    }
    const auto& image = m_doc.m_RegisterImage;
    CompareField(kIRate1, awEeprom, image, result);
    CompareField(kIRate2, awEeprom, image, result);
    if (iVariant == IC_VARIANT_NERIX) {
        CompareField(kIRDiv2Nerix, awEeprom, image, result);
    } else if (iVariant == IC_VARIANT_CALVO) {
        CompareField(kIRDiv2Calvo, awEeprom, image, result);
    } else {
        AddGroup(result, IDS_GROUP_RATE);
        result.logLines << QStringLiteral("IRateDiv2 (Soll/Ist):  / \r\n");
    }
    for (const Field& field : {kDH, kMode, kGain, kZ4}) {
        CompareField(field, awEeprom, image, result);
    }
    std::vector<unsigned> ordered;
    for (const unsigned nGroup : kGroupOrder) {
        if (std::find(result.groups.begin(), result.groups.end(), nGroup) != result.groups.end()) {
            ordered.push_back(nGroup);
        }
    }
    result.groups = ordered;
    if (!result.Consistent() && theApp.IsDebugLogged(DEBUG_KIND_ERROR)) {
        theApp.PrintBlock1(tStart, result.logLines.join(QString()));
    }
    return result;
}

QString CConfigProgrammer::SVerifyResult::DifferenceText() const {
    QStringList names;
    for (const unsigned nGroup : groups) {
        names << winport::StringTable::load(nGroup);
    }
    return winport::StringTable::load(IDS_NOT_CONSISTENT) + QStringLiteral("\n") +
           QCoreApplication::translate("CConfigProgrammer", "Error: ") + names.join(QStringLiteral(", "));
}

bool CConfigProgrammer::ReadConfigImage(const CNerixDoc& doc, int nMode,
                                        std::array<WORD, kRegisterImageWords>& image) {
    const std::time_t tStart = std::time(nullptr);
    image = doc.m_RegisterImage;
    const DWORD dwStatus = ReadConfigFromEEP(image, nMode);
    if (dwStatus != 0) {
        if (theApp.IsDebugLogged(DEBUG_KIND_ERROR)) {
            theApp.PrintBlock1(tStart, QString::asprintf("Error ReadConfigData -> dwStatus: %d\r\n",
                                                         static_cast<int>(dwStatus)));
        }
        return false;
    }
    return true;
}

void CConfigProgrammer::TakeRegisterImage(CNerixDoc& doc,
                                          const std::array<WORD, kRegisterImageWords>& image) {
    if (image != doc.m_RegisterImage) {
        doc.m_RegisterImage = image;
        doc.SetModifiedFlag(1);
        doc.UpdateAllViewsEx(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
        doc.UpdateAllDialogs(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
    }
}

bool CConfigProgrammer::ReadConfigData(CNerixDoc& doc) {
    std::array<WORD, kRegisterImageWords> image{};
    if (!ReadConfigImage(doc, 0, image)) {
        return false;
    }
    TakeRegisterImage(doc, image);
    return true;
}
