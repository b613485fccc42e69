/*
 * Carries out the EEPROM commands: reset to the factory image, writing the production word, and
 * import and export of coefficients. The writing commands hand CEepromJob two functions: the first
 * does the device work on a copy of the register image, the second takes that copy into the
 * document, reports and calls fnDone. An import can run two such jobs in a row, the coefficients
 * and then their activation in CFG2. The second functions hold a copy of this object, which refers
 * to the document, so the document must outlive a running job.
 */
#include "CFrameEepromCommands.h"

#include "CConfigProgrammer.h"
#include "CEepromJob.h"
#include "CEepromWriteLock.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "EepromDefaultImage.h"
#include "NerixAppTables.h"
#include "NerixHints.h"
#include "NerixRegisterMap.h"
#include "winport/Prompter.h"
#include "winport/SafeFile.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <QFile>
#include <QFileInfo>

#include <ctime>

namespace {

// Tells a reset that ended without writing from one that returned a write status; 0 would mean
// success.
constexpr DWORD kNothingDone = static_cast<DWORD>(-1);
// First of two EEPROM words that mirror CFG2, low half first.
constexpr BYTE kCfg2MirrorWord = 0x08;

DWORD ReadWord(BYTE byWord, WORD& wValue) {
    return ReadEEPWords(byWord, std::span<WORD>(&wValue, 1));
}

} // namespace

// An import passes its area to the jobs by address, so the area must outlive them, as these
// constants do.
const CFrameEepromCommands::SArea CFrameEepromCommands::kAreaSC = {
    EEP_WORD_COEFF_SC,
    EEP_WORD_VALID_SC,
    26,
    454,
    456,
    "SC Koeffizenten importiert:",
    "Error Write KoeffSC to EEP  -> dwStatus: "};
const CFrameEepromCommands::SArea CFrameEepromCommands::kArea360 = {
    EEP_WORD_COEFF_360,
    EEP_WORD_VALID_360,
    25,
    455,
    457,
    "360° Koeffizenten importiert:",
    "Error Write Koeff360 to EEP  -> dwStatus: "};

CFrameEepromCommands::CFrameEepromCommands(CNerixDoc& doc) : m_doc(doc) {}

void CFrameEepromCommands::Message(unsigned nText, unsigned nIcon, const QString& strArgument) const {
    QString strText = winport::StringTable::load(nText);
    // The argument fills the %1 of the loaded text; without one the text is shown as it is.
    if (!strArgument.isEmpty()) {
        strText = strText.arg(strArgument);
    }
    winport::Prompter::current().messageBox(
        strText, winport::StringTable::load(CConfigProgrammer::IDS_CAPTION), winport::MB_OK | nIcon);
}

void CFrameEepromCommands::ReportWrite(DWORD dwStatus) const {
    if (dwStatus == 0) {
        Message(CConfigProgrammer::IDS_PROGRAMMED, winport::MB_ICONINFORMATION);
    } else if (dwStatus != NERIX_ERR_EEPROM_BUSY) {
        Message(CConfigProgrammer::IDS_WRITE_FAILED, winport::MB_ICONERROR);
    }
}

void CFrameEepromCommands::LogError(const char* pszText, int iValue) const {
    if (theApp.IsDebugLogged(DEBUG_KIND_ERROR)) {
        theApp.PrintBlock1(std::time(nullptr), QString::fromUtf8(pszText) + QString::number(iValue) + "\r\n");
    }
}

void CFrameEepromCommands::LogImport(const SArea& area, const Values& values) const {
    if (!theApp.IsDebugLogged(DEBUG_KIND_NOTE, DEBUG_KIND_MEASURE)) {
        return;
    }
    QString strText = QStringLiteral("\r\n") + QString(58, QLatin1Char('-')) + QStringLiteral("\r\n") +
                      QString::fromUtf8(area.pszHeading) + QStringLiteral("\r\n");
    for (int i = 0; i < kCoefficientValues; ++i) {
        // Coefficients are signed 16-bit numbers kept in unsigned words: 0xFFFF is logged as -1.
        strText += QStringLiteral("\r\np%1 -> %2")
                       .arg(i)
                       .arg(static_cast<short>(values[static_cast<std::size_t>(i)]));
    }
    // The text goes in as an argument, so a percent sign in it is not taken for a format.
    theApp.PrintOut1("%s", strText.toUtf8().constData());
}

void CFrameEepromCommands::Wait(bool bOn) const {
    if (m_fnWait) {
        m_fnWait(bOn);
    }
}

DWORD CFrameEepromCommands::SendIcCommand(BYTE byCommand) {
    // Checked before the channel pointer is used.
    if (!g_Modell.IsOnline()) {
        return NERIX_ERR_NO_ADAPTER;
    }
    return g_Modell.m_pSpiChannelA->WriteRegister8(REG_CMD, byCommand, g_Modell.WriteSlave());
}

void CFrameEepromCommands::ResetEeprom(CEepromJob& job, Done<DWORD> fnDone) {
    // Holds fnDone by reference and may only be called before this function returns. The job's
    // second function runs later and therefore captures its own copy.
    const auto done = [&fnDone](DWORD dwStatus) {
        if (fnDone) {
            fnDone(dwStatus);
        }
    };
    if (winport::Prompter::current().messageBox(winport::StringTable::load(IDS_RESET_QUESTION),
                                                winport::StringTable::load(CConfigProgrammer::IDS_CAPTION),
                                                winport::MB_YESNO | winport::MB_ICONWARNING) !=
        winport::IDYES) {
        done(kNothingDone);
        return;
    }
    // Fetched before the job starts, so an unreadable image ends the command with the EEPROM
    // untouched.
    std::optional<EepromImage> image = m_fnFactoryImage();
    if (!image) {
        Message(IDS_FACTORY_IMAGE_UNREADABLE, winport::MB_ICONERROR);
        done(kNothingDone);
        return;
    }
    Wait(true);
    const bool bStarted = job.Start(
        [image = *image, copy = CConfigProgrammer::SImageCopy(m_doc)] { return RunReset(image, copy); },
        [commands = *this, fnDone](const SReset& reset) {
            const DWORD dwStatus = commands.FinishReset(reset);
            if (fnDone) {
                fnDone(dwStatus);
            }
        });
    // A started job ends the wait display in FinishReset. A refused one never gets there, so it is
    // ended here.
    if (!bStarted) {
        Wait(false);
        done(kNothingDone); // the refusal of the permit was told
    }
}

// The job holds the permit throughout: no other writer's words come between the reads and the
// write, so CFGTM carries no other write enable and word 4 comes from an EEPROM at rest.
CFrameEepromCommands::SReset CFrameEepromCommands::RunReset(EepromImage image,
                                                            CConfigProgrammer::SImageCopy copy) {
    // The status starts as nothing done, so the early return below needs no status of its own. The
    // parameter is moved from here; regs must refer to the copy inside reset.
    SReset reset{std::nullopt, kNothingDone, std::move(copy)};
    auto& regs = reset.copy.image;
    // The IC's own CFGTM is the base of the write enable; the document's when it cannot be read.
    std::array<WORD, kRegisterImageWords> registers{};
    if (ReadConfigRegisters(registers, 1) == 0) {
        // Only this word is taken from the IC; the other registers of the image stay as the
        // document had them.
        regs[CNerixDoc::RI_CFGTM] = registers[CNerixDoc::RI_CFGTM];
    }
    // The production word identifies the IC: without it the reset would destroy it.
    reset.production = ReadProductionWord();
    if (!reset.production) {
        return reset;
    }
    // Overwrites the factory image's own word, so the IC keeps its identity through the reset.
    image[EEP_WORD_PRODUCTION] = *reset.production;
    {
        // The inner block ends the session before the configuration is read back.
        CEepromWriteSession session = CConfigProgrammer::OpenSession(regs);
        // The image's markers go in last, over words read back as written.
        reset.dwStatus = session.WriteRun(0, image);
    }
    if (reset.dwStatus == 0) {
        // The order matters: the image is filled from the new EEPROM content and then written to
        // the registers. The other way round, the IC would get the old configuration back.
        ReadConfigFromEEP(regs, 1);
        WriteConfigRegisters(regs, 1);
    }
    return reset;
}

DWORD CFrameEepromCommands::FinishReset(const SReset& reset) const {
    Wait(false);
    // Taken over in every case, because the image may have changed even when the reset stopped
    // early.
    reset.copy.TakeInto(m_doc);
    if (!reset.production) {
        Message(IDS_PRODUCTION_UNREADABLE, winport::MB_ICONERROR);
        return kNothingDone;
    }
    ReportWrite(reset.dwStatus);
    return reset.dwStatus;
}

std::optional<WORD> CFrameEepromCommands::ReadProductionWord() {
    // Taken from a read the busy EEPROM dropped, the word would be whatever EEPDAT held before.
    WORD wWord = 0;
    if (!g_Modell.IsOnline() || ReadEEPWordChecked(EEP_WORD_PRODUCTION, wWord, 0) != 0) {
        return std::nullopt;
    }
    return wWord;
}

WORD CFrameEepromCommands::ComposeProductionWord(WORD wType, WORD wSerial) {
    // The serial is masked, not limited: bits outside kSerialMax are dropped. The cast drops type
    // bits shifted past bit 15.
    return static_cast<WORD>((wType << kTypeShift) | (wSerial & kSerialMax));
}

void CFrameEepromCommands::WriteProductionWord(CEepromJob& job, WORD wWord, Done<DWORD> fnDone) {
    const bool bStarted = job.Start(
        [wWord, copy = CConfigProgrammer::SImageCopy(m_doc)]() mutable {
            CEepromWriteSession session = CConfigProgrammer::OpenSession(copy.image);
            const DWORD dwStatus = session.Write(EEP_WORD_PRODUCTION, std::span<const WORD>(&wWord, 1));
            // The session was opened on copy.image, so it is closed before the copy is moved into
            // the result.
            session.Close();
            return SWrite{dwStatus, 0, std::move(copy)};
        },
        [commands = *this, fnDone](const SWrite& write) {
            // The document is brought up to date first, so the views refreshed below show the new
            // state.
            write.copy->TakeInto(commands.m_doc);
            commands.ReportWrite(write.dwEeprom);
            commands.m_doc.UpdateAllViewsEx(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
            commands.m_doc.UpdateAllDialogs(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
            if (fnDone) {
                fnDone(write.dwEeprom);
            }
        });
    if (!bStarted && fnDone) {
        fnDone(NERIX_ERR_EEPROM_BUSY); // the refusal of the permit was told
    }
}

void CFrameEepromCommands::ImportCoefficients(CEepromJob& job, const SArea& area, const QString& strPath,
                                              Done<bool> fnDone) {
    Values values{};
    // A file that cannot be read ends the import before the EEPROM or the document is touched.
    if (!ReadCoefficientFile(strPath, values)) {
        Message(IDS_COEFF_FILE_BAD, winport::MB_ICONERROR, QFileInfo(strPath).fileName());
        if (fnDone) {
            fnDone(false);
        }
        return;
    }
    // p6 and p9 have no place in the IC.
    const std::array<WORD, EEP_COEFF_WORDS> words = {values[0], values[1], values[2], values[3],
                                                     values[4], values[5], values[7], values[8]};
    const SArea* pArea = &area;
    const bool bStarted = job.Start(
        [pArea, words, copy = CConfigProgrammer::SImageCopy(m_doc)]() mutable {
            // The marker makes the IC load the area: it is cleared before the first word and set
            // only over words read back as written, so a failure leaves the area invalid.
            CEepromWriteSession session = CConfigProgrammer::OpenSession(copy.image);
            const DWORD dwStatus = session.WriteValidatedArea(pArea->byMarkerWord, pArea->byFirstWord, words);
            session.Close();
            return SWrite{dwStatus, 0, std::move(copy)};
        },
        [commands = *this, &job, pArea, values, fnDone](const SWrite& write) {
            // The job is captured by reference and must still exist at this point, because the
            // activation is started on it. A refusal of that second start is handled as a failed
            // activation.
            commands.AfterCoefficients(job, *pArea, values, write, fnDone);
        });
    if (!bStarted && fnDone) {
        fnDone(false); // the refusal of the permit was told
    }
}

void CFrameEepromCommands::AfterCoefficients(CEepromJob& job, const SArea& area, const Values& values,
                                             const SWrite& write, const Done<bool>& fnDone) const {
    // Must come first: the activation job below makes its own copy from the document.
    write.copy->TakeInto(m_doc);
    if (write.dwEeprom != 0) {
        ReportWrite(write.dwEeprom);
        LogError(area.pszWriteError, static_cast<int>(write.dwEeprom));
        if (fnDone) {
            fnDone(false);
        }
        return;
    }
    if (winport::Prompter::current().messageBox(
            winport::StringTable::load(area.nQuestion), winport::StringTable::load(area.nCaption),
            winport::MB_YESNO | winport::MB_ICONQUESTION) != winport::IDYES) {
        // Declining is a success: the coefficients are stored, and only CFG2 stays as it is.
        EndImport(true, fnDone);
        return;
    }
    const auto& regs = m_doc.m_RegisterImage;
    // The low word comes first in the image. With words 0x1234 and 0x0600 the value is 0x06001234;
    // clearing bit 26 gives 0x02001234, so the mirror becomes 0x1234 and 0x0200. The cast before
    // the shift keeps the high word out of the sign bit of an int.
    DWORD dwCfg2 = regs[CNerixDoc::RI_CFG2] | static_cast<DWORD>(regs[CNerixDoc::RI_CFG2 + 1]) << 16;
    dwCfg2 &= ~(DWORD{1} << area.iCfg2Bit);
    const std::array<WORD, 2> mirror = {static_cast<WORD>(dwCfg2 & 0xFFFF), static_cast<WORD>(dwCfg2 >> 16)};
    const SArea* pArea = &area;
    const bool bStarted = job.Start(
        [dwCfg2, mirror, copy = CConfigProgrammer::SImageCopy(m_doc)]() mutable {
            CEepromWriteSession session = CConfigProgrammer::OpenSession(copy.image);
            // RESIC reloads CFG2 from these words: the document follows only words that hold, and
            // word 0 never holds over the pair half-written.
            SWrite activation{session.WriteKeepingValidity(kCfg2MirrorWord, mirror), 0, std::nullopt};
            // The register follows only a successful EEPROM write, so the IC does not run with a
            // setting that its next reload would undo.
            if (activation.dwEeprom == 0) {
                activation.dwRegister =
                    g_Modell.IsOnline()
                        ? g_Modell.m_pSpiChannelA->WriteRegister32(REG_CFG2, dwCfg2, g_Modell.WriteSlave())
                        : DWORD{NERIX_ERR_NO_ADAPTER};
            }
            session.Close();
            activation.copy = std::move(copy);
            return activation;
        },
        [commands = *this, pArea, values, mirror, fnDone](const SWrite& activation) {
            commands.EndImport(commands.AfterActivation(*pArea, values, mirror, activation), fnDone);
        });
    if (!bStarted) {
        // Refused (and told): the activation is not written, as a refused session writes nothing.
        EndImport(AfterActivation(area, values, mirror, SWrite{NERIX_ERR_EEPROM_BUSY, 0, std::nullopt}),
                  fnDone);
    }
}

bool CFrameEepromCommands::AfterActivation(const SArea& area, const Values& values,
                                           const std::array<WORD, 2>& mirror, const SWrite& write) const {
    // A refused activation brings no copy. Otherwise the copy is taken over before the CFG2 words
    // are set below, or it would overwrite them.
    if (write.copy) {
        write.copy->TakeInto(m_doc);
    }
    if (write.dwEeprom != 0 || write.dwRegister != 0) {
        // An EEPROM error is reported alone, since the register was not written in that case.
        const bool bEeprom = write.dwEeprom != 0;
        ReportWrite(bEeprom ? write.dwEeprom : write.dwRegister);
        LogError(bEeprom ? "Error WriteEEPCFG2 -> dwStatus: " : "Error WriteRegisterCFG2 -> dwStatus: ",
                 static_cast<int>(bEeprom ? write.dwEeprom : write.dwRegister));
        return false;
    }
    // The document follows the IC, so a later configuration write keeps the correction on.
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG2] = mirror[0];
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG2 + 1] = mirror[1];
    LogImport(area, values);
    return true;
}

void CFrameEepromCommands::EndImport(bool bOk, const Done<bool>& fnDone) const {
    // A restart now would cut into the words of a writer that took the permit meanwhile.
    if (g_Modell.IsOnline() && !CEepromWriteLock::IsHeldElsewhere()) {
        SendIcCommand(CMD_RESIC);
    }
    m_doc.SetModifiedFlag(1);
    m_doc.UpdateAllViewsEx(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
    m_doc.UpdateAllDialogs(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
    if (fnDone) {
        // Called last, when the document is marked as changed and the views are told.
        fnDone(bOk);
    }
}

QByteArray CFrameEepromCommands::CoefficientText(const std::array<WORD, 8>& words) {
    QByteArray text;
    auto line = [&text](int iValue) { text += QByteArray::number(iValue) + "\r\n"; };
    // Reverses the mapping of the import: words 0 to 5 are p0 to p5, words 6 and 7 are p7 and p8.
    // The lines for p6 and p9 are written as 0, so the file has ten lines again.
    for (std::size_t i = 0; i < 6; ++i) {
        line(static_cast<short>(words[i]));
    }
    line(0);
    line(static_cast<short>(words[6]));
    line(static_cast<short>(words[7]));
    line(0);
    return text;
}

QString CFrameEepromCommands::WithCorExtension(const QString& strPath) {
    // "data" becomes "data.cor", while "data.txt" stays. The part after the last point counts as
    // an extension whatever it is, so "run.1" stays too.
    return QFileInfo(strPath).suffix().isEmpty() ? strPath + QStringLiteral(".cor") : strPath;
}

bool CFrameEepromCommands::ExportCoefficients(const SArea& area, QString strPath) {
    strPath = WithCorExtension(strPath);
    std::array<WORD, 8> words{};
    // All eight words are read before the file is written, so a failed read leaves an existing
    // file unchanged.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (ReadWord(static_cast<BYTE>(area.byFirstWord + i), words[i]) != 0) {
            Message(IDS_COEFF_READ_FAILED, winport::MB_ICONERROR);
            return false;
        }
    }
    if (!winport::SafeFile::writeAtomically(strPath, CoefficientText(words))) {
        Message(IDS_FILE_NOT_WRITTEN, winport::MB_ICONERROR, QFileInfo(strPath).fileName());
        return false;
    }
    return true;
}
