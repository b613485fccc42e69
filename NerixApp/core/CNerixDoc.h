#pragma once

#include "CDocumentEx.h"
#include "CNerixCalc.h"
#include "EepromDefaultImage.h"
#include "winport/Event.h"

#include <QObject>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QTimer;
namespace winport {
class MessageWindow;
}

// A Windows colour value: 0x00BBGGRR.
using COLORREF = DWORD;
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// The settings of one data track of the oscilloscope.
struct _STRUCT_DATENSPUR {
    BOOL bShow = 0;
    int iStyle = 0;
    int iValue1 = -1;
    int iListPos1 = -1;
    double dMin1 = -1000.0;
    double dMax1 = 1000.0;
    int iValue2 = -1;
    int iListPos2 = -1;
    double dMin2 = -1000.0;
    double dMax2 = 1000.0;
    int iOffset = 0;
    COLORREF crColor = 0;
};

// The program's one document: the working copy of the IC's configuration registers, the maker
// page's presets, the EEPROM image, the oscilloscope's state and track settings, and its file
// "*.Nerix".
class CNerixDoc : public CDocumentEx {
public:
    static constexpr WORD kSchema = 2;
    static constexpr const char* kClassName = "CNerixDoc";
    static constexpr int kRegisterWords = 35;
    static constexpr int kModes = 2;
    static constexpr int kTracks = 8;
    // The file's body: 1694 bytes in schema 2, 1690 in schemas 0 and 1 (no PRE_ST).
    static constexpr int kBodySize = 1694;
    static constexpr int kOldBodySize = 1690;

    // Register image word indexes.
    enum : int {
        RI_CFG1 = 0,
        RI_CFG2 = 2,
        RI_CNTRLG = 4,
        RI_CNTRLO = 6,
        RI_CFG3 = 8,
        RI_CFG4 = 10,
        RI_CFGSSI = 12,
        RI_PRE_ST = 14,
        RI_PRE_MT = 16,
        RI_CFGIUW = 18,
        RI_CFGLDR = 19,
        RI_CFGLDR2 = 21,
        RI_MANUFAC = 23,
        RI_ABG0 = 25,
        RI_ABG1 = 27,
        RI_ABG2 = 28,
        RI_ABG3 = 30,
        RI_CFGTM = 32,
        RI_EEPTEST = 33,
        RI_EEPDURA = 34,
    };

    // Starts the computation thread, then the acquisition thread.
    CNerixDoc();
    // Stops and joins both threads before anything they use goes.
    ~CNerixDoc() override;

    void SetDefaults();
    void Serialize(CArchive& ar) override;
    void SetModifiedFlag(BOOL bModified = 1) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const QString& strPath) override;
    BOOL OnSaveDocument(const QString& strPath) override;
    void ReportSaveLoadException(const QString& strPath, const CArchiveException* pException,
                                 BOOL bSaving) override;
    // File Save As: the path and DocumentDirectory change only when the save succeeded (true).
    BOOL OnFileSaveAs();
    // File Save: the file of the document, or Save As when it has none; true when saved.
    BOOL OnFileSave();
    BOOL DoFileSave() override { return OnFileSave(); }

    // The computation lock, held while the document changes what the computation thread reads
    // (scope mode, time bases, track settings); empty before the computation exists.
    std::unique_lock<std::recursive_mutex> LockCalc();

    // A 32-bit register from (or into) two words of the register image, bits 0-15 first.
    DWORD GetRegister32(int iWord) const;
    void SetRegister32(int iWord, DWORD dwValue);

    int m_iScopeMode = 0;
    std::array<int, kModes> m_iTimeBase{};
    BOOL m_bAccumulate = 0;
    BOOL m_bAccuReset = 0;
    BOOL m_bRefCircles = 0;
    BOOL m_bLegend = 1;
    BOOL m_bAntialias = 0;
    std::array<std::array<_STRUCT_DATENSPUR, kTracks>, kModes> m_TrackSettings{};
    std::array<WORD, kRegisterWords> m_RegisterImage{};
    std::array<std::array<DWORD, 4>, 3> m_CfgPresets{};
    EepromImage m_EEPROMImage{};
    std::array<DWORD, 2> m_dwReserved{};
    std::array<WORD, 4> m_wReserved{};
    BOOL m_bOldVersion = 0;
    EepromImage m_DefaultEEPROMImage{};

    // The default time base: the third entry of the time-base list (the first when it is shorter).
    static int DefaultTimeBase();
    static COLORREF DefaultTrackColor(int iTrack);

    // Acquisition. The hidden message window is made at start-up, on the user-interface thread.
    bool CreateDocWindow();
    QObject* DocWindow() const { return m_pDocWndTarget.load(); }
    winport::LRESULT OnDocWindowMessage(unsigned uMessage, winport::WPARAM wParam, winport::LPARAM lParam);
    // One tick of the measurement timer.
    void OnMeasureTimer();
    // Creates the stream file in StreamDirectory; false (with the reason kept) when it cannot.
    bool OpenStream();
    // The samples per division of the current oscilloscope mode (a listed time base).
    int CurrentTimeBase() const;
    bool IsMeasureTimerRunning() const { return m_uMeasureTimer != 0; }

    std::unique_ptr<CNerixCalc> m_pCalc;
    std::vector<_STRUCT_SPUR> m_Spuren;
    int m_nStreamCount = 0;
    int m_nStreamPos = 0;
    winport::Event m_evAcquire;
    winport::Event m_evQuitAcquire;
    // Set after every acquisition tick has written its samples (tests and benchmarks wait for it).
    winport::Event m_evAcquired;
    unsigned m_uMeasureTimer = 0;
    static constexpr unsigned kMeasureTimerId = 256;
    static constexpr int kSamplesPerTick = 10;

private:
    void AcquisitionThreadProc();
    void AcquireSamples();
    void OnDeviceStatusChanged();
    void StopMeasureTimer();
    // Message and log: the stream file could not be created, so measuring does not start.
    void ReportStreamFailure();
    // On the user-interface thread: samples could not be written, so the measurement stops.
    void OnStreamWriteFailed();

    std::unique_ptr<winport::MessageWindow> m_hDocWnd;
    std::atomic<QObject*> m_pDocWndTarget{nullptr};
    QTimer* m_pMeasureTimer = nullptr;
    std::thread m_AcquisitionThread;
    QString m_strStreamFailedPath;
    QString m_strStreamError;
    bool m_bStreamInUse = false;
    // Set by the acquisition thread at the first failed write of a measurement, so that one
    // message stops it.
    std::atomic<bool> m_bStreamWriteFailed{false};

    void SerializeBody(CArchive& ar, WORD wSchema);
    static void SerializeTrack(CArchive& ar, _STRUCT_DATENSPUR& track);
    // A loaded file is untrusted: every value the program later indexes or divides by is brought
    // back into what the program can use.
    void ValidateLoaded();
    void ValidateTrack(int iMode, int iTrack);
};
