/*
 * Moves two groups of ten signed coefficients between the IC's EEPROM, its registers, text files
 * and the labels of a page, and switches a group on or off through a bit of CFG2. The tables below
 * drive it: one row per group gives the addresses, and kWordOf maps a coefficient to its EEPROM
 * word. EEPROM writes go through a CEepromWriteSession supplied by the caller, while register
 * access uses channel A of g_Modell. Statuses are returned, with 0 for success, and nothing is
 * shown to the user here.
 */
#include "CCoefficientGroup.h"

#include "CEepromWriteSession.h"
#include "CNerixApp.h"
#include "CNerixModell.h"
#include "NerixAppTables.h"
#include "NerixRegisterMap.h"
#include "platform/Clock.h"
#include "winport/SafeFile.h"

#include <QFile>

namespace {

// The row index is the group number: 0 is SC, 1 is 360. Info looks rows up with at(), so another
// number throws.
constexpr std::array<CCoefficientGroup::SInfo, 2> kGroups = {{
    {EEP_WORD_COEFF_SC, EEP_WORD_VALID_SC, REG_COEFF_SC, 26, "SC"},
    {EEP_WORD_COEFF_360, EEP_WORD_VALID_360, REG_COEFF_360, 25, "360"},
}};
// Runs parallel to kWordOf: entry i of both belongs to coefficient p<i>.
constexpr std::array<const char*, CCoefficientGroup::kValues> kForms = {"S3", "S2C", "SC2", "C3", "S2",
                                                                        "SC", "C2",  "S",   "C",  "--"};
// The EEPROM word offset of each coefficient, -1 for the two without a word.
constexpr std::array<int, CCoefficientGroup::kValues> kWordOf = {0, 1, 2, 3, 4, 5, -1, 6, 7, -1};
constexpr DWORD kBankPauseMs = 10;
constexpr BYTE kCfg2MirrorWord = 0x08;

// The pause follows each bank change, also without an adapter. Whoever selects another bank has to
// return to 0, as ReadFromRegisters does.
void SelectBank(BYTE byBank) {
    if (g_Modell.IsOnline()) {
        g_Modell.m_pSpiChannelA->WriteRegister8(REG_BANK, byBank, g_Modell.WriteSlave());
    }
    platform::Clock::sleepMs(kBankPauseMs);
}

} // namespace

const CCoefficientGroup::SInfo& CCoefficientGroup::Info(int nGroup) {
    return kGroups.at(static_cast<std::size_t>(nGroup));
}

// Coefficients without a word are dropped and the later ones close up: p5 goes to word 5, p6
// nowhere, p7 to word 6, p8 to word 7. The cast keeps the bit pattern, so -1 is stored as 0xFFFF.
CCoefficientGroup::Words CCoefficientGroup::Pack(const Values& values) {
    Words words{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (kWordOf[i] >= 0) {
            words[static_cast<std::size_t>(kWordOf[i])] = static_cast<WORD>(values[i]);
        }
    }
    return words;
}

// The reverse of Pack, except that p6 and p9 come back as 0, whatever they were before packing.
CCoefficientGroup::Values CCoefficientGroup::Unpack(std::span<const WORD, kStoredWords> words) {
    Values values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (kWordOf[i] >= 0) {
            values[i] = static_cast<short>(words[static_cast<std::size_t>(kWordOf[i])]);
        }
    }
    return values;
}

QString CCoefficientGroup::ValueText(short sValue, int nFormat) {
    switch (nFormat) {
    case FORMAT_DEC:
        return QString::number(sValue);
    case FORMAT_HEX:
        // Through WORD, so that a negative value shows its four digits: -2 gives "FFFE", not a
        // sign-extended 32-bit number.
        return QString::number(static_cast<WORD>(sValue), 16).toUpper();
    default:
        return {};
    }
}

QString CCoefficientGroup::NameLabel(int i) {
    return QStringLiteral("p%1").arg(i);
}

QString CCoefficientGroup::FormLabel(int i) {
    return QString::fromLatin1(kForms.at(static_cast<std::size_t>(i)));
}

// The absolute word address in hex, base plus offset: with a base of 0x20, p7 would read "26".
// Coefficients without a word show "--".
QString CCoefficientGroup::EepLabel(int nGroup, int i) {
    const int iWord = kWordOf.at(static_cast<std::size_t>(i));
    if (iWord < 0) {
        return QStringLiteral("--");
    }
    return QString::number(Info(nGroup).byBase + iWord, 16).toUpper();
}

// One decimal number per line for all values, including the two that the EEPROM does not store.
bool CCoefficientGroup::WriteFile(const QString& strPath, const Values& values) {
    QByteArray text;
    for (const short sValue : values) {
        text += QByteArray::number(sValue) + "\r\n";
    }
    return winport::SafeFile::writeAtomically(strPath, text);
}

// Parsed into a local array first, so values stays untouched when the file cannot be read. The
// cast restores the sign: 0xFFFB becomes -5.
bool CCoefficientGroup::ReadFile(const QString& strPath, Values& values) {
    std::array<WORD, kValues> words{};
    if (!ReadCoefficientFile(strPath, words)) {
        return false;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<short>(words[i]);
    }
    return true;
}

DWORD CCoefficientGroup::ReadFromEeprom(int nGroup, Words& words) {
    return ReadEEPWords(Info(nGroup).byBase, words);
}

// Fills scratch only over interface 0. An entry whose read fails, or that is reached offline,
// keeps the value the caller put there.
void CCoefficientGroup::ReadFromRegisters(int nGroup, std::array<WORD, kValues>& scratch) {
    if (theApp.m_iInterface != 0) {
        return;
    }
    SelectBank(1);
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        if (!g_Modell.IsOnline()) {
            continue;
        }
        DWORD dwValue = 0;
        // Coefficients lie two register addresses apart: p3 is at the first register + 6. Only the
        // low 16 bits of each 32-bit read are kept.
        const auto byRegister = static_cast<BYTE>(Info(nGroup).byFirstRegister + 2 * i);
        if (g_Modell.m_pSpiChannelA->ReadRegister32(byRegister, &dwValue, g_Modell.ReadSlave(),
                                                    g_Modell.m_byReadDelay) == 0) {
            scratch[i] = static_cast<WORD>(dwValue & 0xFFFF);
        }
    }
    // Back to bank 0, also after failed reads; otherwise later accesses would address the
    // registers of bank 1.
    SelectBank(0);
}

DWORD CCoefficientGroup::WriteToEeprom(CEepromWriteSession& session, int nGroup, const Words& words) {
    return session.WriteValidatedArea(Info(nGroup).byValidWord, Info(nGroup).byBase, words);
}

DWORD CCoefficientGroup::WriteValidWord(CEepromWriteSession& session, int nGroup, WORD wValue,
                                        WORD& wReadBack) {
    const BYTE byWord = Info(nGroup).byValidWord;
    // Only the busy refusal is taken from the write itself. Otherwise the result is that of the
    // read, and wReadBack lets the caller compare.
    if (session.WriteUnchecked(byWord, std::span<const WORD>(&wValue, 1)) == NERIX_ERR_EEPROM_BUSY) {
        return NERIX_ERR_EEPROM_BUSY; // refused: the word stays as it is
    }
    // EEPDAT still holds what was sent: a plain read the busy EEPROM dropped would return it.
    return ReadEEPWordChecked(byWord, wReadBack, wValue);
}

void CCoefficientGroup::RestartIc() {
    if (g_Modell.IsOnline()) {
        g_Modell.m_pSpiChannelA->WriteRegister8(REG_CMD, CMD_RESIC, g_Modell.WriteSlave());
    }
}

// The bit is inverted: set means the group is off. The result holds the new CFG2 and whether the
// caption shall offer activation next. With iSwitchBit 26 the mask is 0x04000000: pressing
// "activate" on 0x04000001 gives 0x00000001 and false, pressing again gives 0x04000001 and true.
CCoefficientGroup::SToggle CCoefficientGroup::Toggle(DWORD dwCfg2, int iSwitchBit,
                                                     bool bCaptionOffersActivation) {
    const DWORD dwBit = DWORD{1} << iSwitchBit;
    const bool bOff = (dwCfg2 & dwBit) != 0;
    // The caption normally matches the bit; when it does not, the press only puts it right.
    if (bOff && bCaptionOffersActivation) {
        return {dwCfg2 & ~dwBit, false};
    }
    if (bOff) {
        return {dwCfg2, true};
    }
    if (bCaptionOffersActivation) {
        return {dwCfg2, false};
    }
    return {dwCfg2 | dwBit, true};
}

DWORD CCoefficientGroup::ApplyCfg2(CEepromWriteSession& session, DWORD dwCfg2) {
    // Low half first: 0x04001234 becomes the words 0x1234 and 0x0400.
    const std::array<WORD, 2> mirror = {static_cast<WORD>(dwCfg2 & 0xFFFF), static_cast<WORD>(dwCfg2 >> 16)};
    // The restart below loads CFG2 from these words: a busy EEPROM that dropped them would leave
    // the IC on the old switch while the page shows the new one; and word 0 must not make the IC
    // load them half-written at its next power-up.
    DWORD dwStatus = session.WriteKeepingValidity(kCfg2MirrorWord, mirror);
    if (dwStatus == NERIX_ERR_EEPROM_BUSY) {
        return dwStatus; // refused: a restart would cut into the words of the permit's holder
    }
    // The register is written only once the EEPROM holds the same value. After another write error
    // this is skipped, but the session is still closed and the IC restarted, and the error is
    // returned.
    if (dwStatus == 0) {
        dwStatus = g_Modell.IsOnline()
                       ? g_Modell.m_pSpiChannelA->WriteRegister32(REG_CFG2, dwCfg2, g_Modell.WriteSlave())
                       : DWORD{NERIX_ERR_NO_ADAPTER};
    }
    session.Close();
    RestartIc();
    if (dwStatus == 0) {
        // The words read here are discarded; only the status counts, as a sign that the IC answers
        // after its restart.
        std::array<WORD, kRegisterImageWords> scratch{};
        dwStatus = ReadConfigRegisters(scratch, 1);
    }
    return dwStatus;
}
