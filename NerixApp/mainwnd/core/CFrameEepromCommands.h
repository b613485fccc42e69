#pragma once

#include "CConfigProgrammer.h"
#include "EepromDefaultImage.h"
#include "d2xx/WinTypes.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class CEepromJob;
class CNerixDoc;

// The main frame's commands that talk to the IC: the CMD register commands, the EEPROM reset to
// the factory image, the production word (serial number and product type), and the import and
// export of the SC and 360° coefficients. Every EEPROM write runs inside the board's channel-B
// framing with the CFGTM write enable (CConfigProgrammer), in an EEPROM job on its worker, so the
// windows go on meanwhile; the questions come before the job (the import's activation question
// between its two jobs), and the document, the log lines and the messages once it is done.
// Messages go through the prompter.
//
// User-interface thread; the device model's functions take their own locks.
class CFrameEepromCommands {
public:
    enum : unsigned {
        IDS_RESET_QUESTION = 17004,
        IDS_PRODUCTION_UNREADABLE = 17005,
        IDS_COEFF_FILE_BAD = 17006,
        IDS_COEFF_READ_FAILED = 17007,
        IDS_FILE_NOT_WRITTEN = 17008,
        IDS_FACTORY_IMAGE_UNREADABLE = 17010,
        IDS_CORRECTION_FILTER = 453,
    };
    static constexpr int kCoefficientValues = 10;
    static constexpr WORD kSerialMax = 0x1FFF;
    static constexpr int kTypeShift = 13;

    // The differences between the two coefficient areas.
    struct SArea {
        BYTE byFirstWord;
        BYTE byMarkerWord;
        int iCfg2Bit;
        unsigned nCaption;
        unsigned nQuestion;
        const char* pszHeading;
        const char* pszWriteError;
    };
    static const SArea kAreaSC;
    static const SArea kArea360;

    explicit CFrameEepromCommands(CNerixDoc& doc);

    // Called with the outcome once a command has ended, also when it did nothing or was refused.
    template <class T>
    using Done = std::function<void(T)>;

    // Shown from the start of a long sequence's job to its end (the busy cursor).
    void SetWaitHandler(std::function<void(bool)> fnWait) { m_fnWait = std::move(fnWait); }
    // In place of the program's factory image (tests).
    void SetFactoryImageLoader(std::function<std::optional<EepromImage>()> fnLoad) {
        m_fnFactoryImage = std::move(fnLoad);
    }

    // One 8-bit write to the CMD register (nothing while offline); its status.
    static DWORD SendIcCommand(BYTE byCommand);

    // Asks first; stops when the factory image cannot be loaded, and keeps the IC's production word
    // and stops when that cannot be read. Done with 0 when the 256 words were written and read
    // back, else the status (or -1 when nothing was done).
    void ResetEeprom(CEepromJob& job, Done<DWORD> fnDone = {});

    // EEPROM word 4, or nothing when it cannot be read.
    static std::optional<WORD> ReadProductionWord();
    static WORD ComposeProductionWord(WORD wType, WORD wSerial);
    // Writes word 4, reads it back and shows the outcome; done with the status.
    void WriteProductionWord(CEepromJob& job, WORD wWord, Done<DWORD> fnDone = {});

    // The file's ten values into the area's eight words (read back), the marker, and (after the question) the
    // CFG2 activation; the IC is reset once coefficients and marker are in. Done with false when
    // refused or failed (a message was shown).
    void ImportCoefficients(CEepromJob& job, const SArea& area, const QString& strPath,
                            Done<bool> fnDone = {});
    // The ten lines of an export from the area's eight words.
    static QByteArray CoefficientText(const std::array<WORD, 8>& words);
    // Reads the area's words and writes strPath (".cor" appended when it has no extension). False
    // on a read or write error (a message was shown).
    bool ExportCoefficients(const SArea& area, QString strPath);
    // The name a save dialog's answer stands for: ".cor" when it has no extension.
    static QString WithCorExtension(const QString& strPath);

private:
    using Values = std::array<WORD, kCoefficientValues>;
    // What the reset's job found and did.
    struct SReset {
        std::optional<WORD> production;
        DWORD dwStatus;
        CConfigProgrammer::SImageCopy copy;
    };
    // What a job of one session did (the status of its EEPROM words, of a register write after them).
    struct SWrite {
        DWORD dwEeprom;
        DWORD dwRegister;
        std::optional<CConfigProgrammer::SImageCopy> copy;
    };

    static SReset RunReset(EepromImage image, CConfigProgrammer::SImageCopy copy);
    DWORD FinishReset(const SReset& reset) const;
    void AfterCoefficients(CEepromJob& job, const SArea& area, const Values& values, const SWrite& write,
                           const Done<bool>& fnDone) const;
    bool AfterActivation(const SArea& area, const Values& values, const std::array<WORD, 2>& mirror,
                         const SWrite& write) const;
    void EndImport(bool bOk, const Done<bool>& fnDone) const;

    void Message(unsigned nText, unsigned nIcon, const QString& strArgument = {}) const;
    // "Programmed" or the write's failure; a refused permit was told when it was refused.
    void ReportWrite(DWORD dwStatus) const;
    void LogError(const char* pszText, int iValue) const;
    void LogImport(const SArea& area, const Values& values) const;
    void Wait(bool bOn) const;

    CNerixDoc& m_doc;
    std::function<void(bool)> m_fnWait;
    std::function<std::optional<EepromImage>()> m_fnFactoryImage = [] {
        return LoadEepromImageResource(IDR_EEPROM_DEFAULT_RESET);
    };
};
