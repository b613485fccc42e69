// The end of the SC sequence: the coefficient words into the IC's EEPROM and coefficient
// registers, the coefficient file, and the fit result files in the debug log.
#include "CCalibrationRun.h"

#include "CEepromWriteSession.h"
#include "CNerixApp.h"
#include "CNerixModell.h"
#include "NerixRegisterMap.h"

#include "CalibrationText.h"
#include "winport/SafeFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kStrBlank = 500;
constexpr unsigned kStrCoefficients = 506;
constexpr unsigned kStrResultFileUnread = 606;
constexpr unsigned kStrFileWritten = 631;
constexpr unsigned kErrEepromRead = 235;
constexpr int kColourError = 0;

using calibration_text::Text;

} // namespace

std::array<WORD, 8> CCalibrationRun::CoefficientWords() const {
    static constexpr std::array<std::size_t, 8> kStored = {0, 1, 2, 3, 4, 5, 7, 8};
    std::array<WORD, 8> words{};
    for (std::size_t k = 0; k < kStored.size(); ++k) {
        const double d = m_adCoeff[kStored[k]];
        // The integer part; a value beyond a signed word (only an unscaled run has one) is held
        // at its limit.
        const double dWord = std::isfinite(d) ? std::clamp(std::trunc(d), -32768.0, 32767.0) : 0.0;
        words[k] = static_cast<WORD>(static_cast<int16_t>(dWord));
    }
    return words;
}

QByteArray CCalibrationRun::CoefficientFileText(std::span<const WORD, 8> words) {
    QByteArray text;
    const auto line = [&text](int iValue) { text += QByteArray::number(iValue) + "\r\n"; };
    for (std::size_t k = 0; k < 6; ++k) {
        line(static_cast<int16_t>(words[k]));
    }
    line(0);
    line(static_cast<int16_t>(words[6]));
    line(static_cast<int16_t>(words[7]));
    line(0);
    return text;
}

void CCalibrationRun::WriteCoefficientsToEEPROM() {
    if (!StoreCoefficientArea(EEP_WORD_VALID_SC, EEP_WORD_COEFF_SC, CoefficientWords())) {
        return;
    }
    m_iCalState = CAL_STATE_EXPORT;
    ReportProgress(80);
}

bool CCalibrationRun::StoreCoefficientArea(BYTE byValidWord, BYTE byFirstWord,
                                           std::span<const WORD, 8> words) {
    // The area's validity word is cleared before the first coefficient word and set only over words
    // read back as written: a run that fails midway leaves the area invalid, not valid over a mix.
    DWORD dwStatus = 0;
    {
        CEepromWriteSession session(m_wCfgtmBase);
        dwStatus = session.WriteValidatedArea(byValidWord, byFirstWord, words);
    }
    if (dwStatus != 0) {
        Fail(CAL_ERR_EEPROM_WRITE);
        return false;
    }
    // RESIC loads the new set into the coefficient registers.
    if (!g_Modell.m_bOffline) {
        CVelcor* pChannel = g_Modell.m_pSpiChannelA;
        if (pChannel == nullptr || pChannel->WriteRegister8(REG_CMD, CMD_RESIC, g_Modell.WriteSlave()) != 0) {
            Fail(CAL_ERR_RESTART);
            return false;
        }
    }
    return true;
}

void CCalibrationRun::ExportCoefficientFile() {
    const QString strPath = m_host.ChooseCoefficientFile();
    // A run cancelled while the file was being chosen writes no file.
    if (!strPath.isEmpty() && !Cancelled()) {
        std::array<WORD, 8> words{};
        for (std::size_t k = 0; k < words.size(); ++k) {
            if (ReadEEPWords(static_cast<BYTE>(EEP_WORD_COEFF_SC + k), std::span<WORD>(&words[k], 1)) != 0) {
                Fail(kErrEepromRead);
                return;
            }
        }
        if (winport::SafeFile::writeAtomically(strPath, CoefficientFileText(words))) {
            Status(Text(kStrBlank), Text(kStrFileWritten), QDir::toNativeSeparators(strPath));
        } else {
            // The set is in the IC already: the run goes on to list it, and the log says the file
            // is missing.
            m_host.AddStatusLine(Text(kStrBlank), Text(CAL_ERR_FILE_WRITE), QDir::toNativeSeparators(strPath),
                                 kColourError);
        }
    }
    m_iCalState = CAL_STATE_RESULTS;
    ReportProgress(90);
}

// The file's bytes go to the debug log as data: a "%" in them is text, not a format.
void CCalibrationRun::LogResultFile(const QString& strPath) {
    if (!QFileInfo::exists(strPath)) {
        return;
    }
    // A result file is a few lines of numbers; anything that is no regular file of sensible size
    // is not read.
    constexpr qint64 kMaxResultFileBytes = 1024 * 1024;
    const std::optional<QByteArray> bytes = winport::SafeFile::readRegular(strPath, kMaxResultFileBytes);
    if (!bytes) {
        Status(Text(kStrBlank), Text(kStrResultFileUnread), QFileInfo(strPath).fileName());
        return;
    }
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE, DEBUG_KIND_MEASURE)) {
        theApp.PrintOut1("%s", bytes->constData());
    }
}

void CCalibrationRun::ReadFitResults(const QString& strFolder) {
    const QDir folder(strFolder);
    LogResultFile(folder.filePath(QStringLiteral("p_e_r_lmmin.txt")));
    LogResultFile(folder.filePath(QStringLiteral("r_lmmin.txt")));
    Status(QStringLiteral("\r\n"), Text(kStrCoefficients), QStringLiteral("\r\n"));
    for (std::size_t k = 0; k < m_adCoeff.size(); ++k) {
        const double d = m_adCoeff[k];
        const long long llValue =
            std::isfinite(d) ? static_cast<long long>(std::clamp(std::trunc(d), -1e15, 1e15)) : 0;
        Status(QStringLiteral("p%1: ").arg(k), QString::number(llValue), Text(kStrBlank));
    }
    ReportProgress(100);
}
