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

#include <array>
#include <ctime>
#include <optional>

namespace {

constexpr WORD kAllBits = 0xFFFF;

// A run of EEPROM words that Program writes from the register image, with the register's name.
struct ProgrammedBlock {
    BYTE byFirst;
    int iWord;
    int iCount;
    const char* pszName;
};

// In the order Program writes them (ABG 3 last).
constexpr std::array<ProgrammedBlock, 11> kProgrammed = {{
    {0x06, CNerixDoc::RI_CFG1, 2, "CFG1"},
    {0x08, CNerixDoc::RI_CFG2, 2, "CFG2"},
    {0x0A, CNerixDoc::RI_CFG3, 2, "CFG3"},
    {0x0C, CNerixDoc::RI_CFG4, 2, "CFG4"},
    {0x12, CNerixDoc::RI_PRE_ST, 2, "PRE_ST"},
    {0x14, CNerixDoc::RI_PRE_MT, 1, "PRE_MT"},
    {0x18, CNerixDoc::RI_CFGSSI, 2, "CFGSSI"},
    {0x17, CNerixDoc::RI_CFGIUW, 1, "CFGIUW"},
    {0x1A, CNerixDoc::RI_CFGLDR, 2, "CFGLDR"},
    {0x1C, CNerixDoc::RI_CFGLDR2, 2, "CFGLDR2"},
    {0x34, CNerixDoc::RI_ABG3, 2, "ABG3"},
}};
// The SC and 360 validity words are no part of the configuration: the EEPROM page sets and
// clears them on purpose, so only the whole EEPROM's marker is compared.
constexpr std::array<BYTE, 1> kMarkerWords = {EEP_WORD_VALID_ALL};
constexpr BYTE kAbg3Word = 0x34;

// A field the page shows, as the EEPROM and the document hold it.
struct Field {
    const char* pszLogName;
    BYTE byEepWord;
    WORD wMask;
    unsigned nGroup;
};

constexpr Field kIRate1 = {"IRate1", 0x06, 0x0007, CConfigProgrammer::IDS_GROUP_RATE};
constexpr Field kIRate2 = {"IRate2", 0x06, 0x0018, CConfigProgrammer::IDS_GROUP_RATE};
constexpr Field kIRDiv2Nerix = {"IRateDiv2", 0x34, 0x0007, CConfigProgrammer::IDS_GROUP_RATE};
constexpr Field kIRDiv2Calvo = {"IRateDiv2", 0x08, 0x00E0, CConfigProgrammer::IDS_GROUP_RATE};
constexpr Field kDH = {"DH", 0x06, 0x3800, CConfigProgrammer::IDS_GROUP_HYSTERESIS};
constexpr Field kMode = {"MODE", 0x06, 0x00E0, CConfigProgrammer::IDS_GROUP_OUTPUTS};
constexpr Field kGain = {"GAIN", 0x06, 0xC000, CConfigProgrammer::IDS_GROUP_AMPLITUDE};
constexpr Field kZ4 = {"Z4", 0x0A, 0x0020, CConfigProgrammer::IDS_GROUP_REF_WIDTH};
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

// What Verify read: the EEPROM word and the word it should hold, by EEPROM address.
struct WordPair {
    WORD wEeprom = 0;
    WORD wExpected = 0;
    const char* pszName = nullptr;
};

class Comparison {
public:
    void Add(BYTE byWord, WORD wEeprom, WORD wExpected, const char* pszName) {
        m_words[byWord] = WordPair{wEeprom, wExpected, pszName};
    }

    // Compares one field; its bits are then taken out of the word's remaining comparison.
    void Field(const ::Field& field, CConfigProgrammer::SVerifyResult& result) {
        WordPair& pair = m_words.at(field.byEepWord);
        m_covered[field.byEepWord] = static_cast<WORD>(m_covered[field.byEepWord] | field.wMask);
        const int iExpected = FieldValue(pair.wExpected, field.wMask);
        const int iEeprom = FieldValue(pair.wEeprom, field.wMask);
        if (iExpected != iEeprom) {
            AddGroup(result, field.nGroup);
            result.logLines << QString::asprintf("%s (Soll/Ist): %d / %d\r\n", field.pszLogName, iExpected,
                                                 iEeprom);
        }
    }

    // Every word read, outside the fields compared.
    void Rest(CConfigProgrammer::SVerifyResult& result) const {
        for (std::size_t i = 0; i < m_words.size(); ++i) {
            const WordPair& pair = m_words[i];
            if (pair.pszName == nullptr) {
                continue;
            }
            const WORD wMask = static_cast<WORD>(kAllBits & ~m_covered[i]);
            if ((pair.wEeprom & wMask) == (pair.wExpected & wMask)) {
                continue;
            }
            const QString strName = QString::fromLatin1(pair.pszName);
            if (!result.others.contains(strName)) {
                result.others << strName;
            }
            result.logLines << QString::asprintf("%s[0x%02X] (Soll/Ist): 0x%04X / 0x%04X\r\n", pair.pszName,
                                                 static_cast<unsigned>(i), pair.wExpected, pair.wEeprom);
        }
    }

    WORD Eeprom(BYTE byWord) const { return m_words.at(byWord).wEeprom; }

    static void AddGroup(CConfigProgrammer::SVerifyResult& result, unsigned nGroup) {
        if (std::find(result.groups.begin(), result.groups.end(), nGroup) == result.groups.end()) {
            result.groups.push_back(nGroup);
        }
    }

private:
    std::array<WordPair, EEP_WORDS> m_words{};
    std::array<WORD, EEP_WORDS> m_covered{};
};

DWORD ReadWord(BYTE byWord, WORD& wValue) {
    return ReadEEPWords(byWord, std::span<WORD>(&wValue, 1));
}

} // namespace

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
    WORD& wCfgtm = doc.m_RegisterImage[CNerixDoc::RI_CFGTM];
    return CEepromWriteSession(wCfgtm, &wCfgtm);
}

DWORD CConfigProgrammer::Program() {
    DWORD dwStatus = 0;
    {
        const CEepromWriteSession session = OpenSession(m_doc);
        dwStatus = session.EnableStatus();
        if (dwStatus == 0) {
            // Read back as it goes: "programmed" is shown on this status, so words a busy
            // EEPROM dropped fail it.
            dwStatus = WriteConfigToEEP(m_doc.m_RegisterImage, 0);
        }
        if (dwStatus == 0) {
            WriteConfigRegisters(m_doc.m_RegisterImage, 0);
        }
    }
    m_doc.SetModifiedFlag(1);
    return dwStatus;
}

DWORD CConfigProgrammer::WriteRegisters() {
    DWORD dwStatus = 0;
    {
        const CEepromWriteSession session = OpenSession(m_doc);
        dwStatus = WriteConfigRegisters(m_doc.m_RegisterImage, 1);
    }
    m_doc.SetModifiedFlag(1);
    return dwStatus;
}

CConfigProgrammer::SVerifyResult CConfigProgrammer::Verify(int iVariant) {
    const std::time_t tStart = std::time(nullptr);
    SVerifyResult result;
    Comparison comparison;
    const auto& image = m_doc.m_RegisterImage;
    for (const BYTE byWord : kMarkerWords) {
        WORD wValue = 0;
        if ((result.dwStatus = ReadWord(byWord, wValue)) != 0) {
            break;
        }
        comparison.Add(byWord, wValue, EEP_VALID_MARKER, "EEPROM");
    }
    for (const ProgrammedBlock& block : kProgrammed) {
        if (result.dwStatus != 0) {
            break;
        }
        const bool bFramed = block.byFirst == kAbg3Word && iVariant == IC_VARIANT_NERIX;
        std::optional<CEepromWriteSession> framing;
        if (bFramed) {
            framing.emplace(m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM],
                            &m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM]);
            // Unframed, the IC answers this word with something else: no comparison then.
            if (framing->EnableStatus() == NERIX_ERR_EEPROM_BUSY) {
                result.dwStatus = NERIX_ERR_EEPROM_BUSY;
                break;
            }
        }
        for (int i = 0; i < block.iCount && result.dwStatus == 0; ++i) {
            const auto byWord = static_cast<BYTE>(block.byFirst + i);
            WORD wValue = 0;
            result.dwStatus = ReadWord(byWord, wValue);
            comparison.Add(byWord, wValue, image[static_cast<std::size_t>(block.iWord + i)], block.pszName);
        }
    }
    if (theApp.IsDebugLogged(DEBUG_KIND_MEASURE) && result.dwStatus == 0) {
        const BYTE byDivider = iVariant == IC_VARIANT_CALVO ? BYTE{0x08} : kAbg3Word;
        QString strLog = QString::asprintf("EEPROM read Address[0x06], Length[1], Data[0x%x]\r\n"
                                           "EEPROM read Address[0x0A], Length[1], Data[0x%x]\r\n",
                                           comparison.Eeprom(0x06), comparison.Eeprom(0x0A));
        if (iVariant == IC_VARIANT_NERIX || iVariant == IC_VARIANT_CALVO) {
            strLog += QString::asprintf("EEPROM read Address[0x%02X], Length[1], Data[0x%x]\r\n", byDivider,
                                        comparison.Eeprom(byDivider));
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
    comparison.Field(kIRate1, result);
    comparison.Field(kIRate2, result);
    if (iVariant == IC_VARIANT_NERIX) {
        comparison.Field(kIRDiv2Nerix, result);
    } else if (iVariant == IC_VARIANT_CALVO) {
        comparison.Field(kIRDiv2Calvo, result);
    } else {
        Comparison::AddGroup(result, IDS_GROUP_RATE);
        result.logLines << QStringLiteral("IRateDiv2 (Soll/Ist):  / \r\n");
    }
    comparison.Field(kDH, result);
    comparison.Field(kMode, result);
    comparison.Field(kGain, result);
    comparison.Field(kZ4, result);
    comparison.Rest(result);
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
    names << others;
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
