#pragma once

#include "CCalibSettings.h"
#include "CDynamicArray.h"
#include "CMeasLimits.h"
#include "CNerixStream.h"
#include "COption.h"
#include "COutputWin.h"
#include "CStringEx.h"
#include "CVersionInfo.h"
#include "d2xx/d2xx.h"
#include "winport/Event.h"

#include <QStringList>

#include <atomic>
#include <cstdarg>
#include <ctime>
#include <memory>
#include <mutex>
#include <span>

class INerixAppUi;
class CSingleDocTemplateEx;

// The kinds of a debug-log item; a site writes only in maker mode and when the debug level is 0
// or one of its item's kinds.
enum : int {
    DEBUG_KIND_ERROR = 1,
    DEBUG_KIND_NOTE = 2,
    DEBUG_KIND_RETURN = 3,
    DEBUG_KIND_MEASURE = 4,
    DEBUG_KIND_WARNING = 5,
};

// Debug level 0 to 6; 6 writes nothing. Not saved.
extern std::atomic<int> g_iDebugLevel;
// The IC-detection switch of the Communication page; nothing reads it.
extern std::atomic<int> g_bICDetection;

// The application: start-up and shutdown, the settings of section "Options", the operating modes
// and the debug log. One instance, theApp, lives for the whole process.
class CNerixApp {
public:
    static constexpr int kRecentFileCount = 4;
    static constexpr int kDebugLevelCount = 7;
    static constexpr unsigned kFirstDebugLevelCommand = 32785;

    CNerixApp();
    CNerixApp(const CNerixApp&) = delete;
    CNerixApp& operator=(const CNerixApp&) = delete;
    virtual ~CNerixApp();

    // Start-up; false ends the program without a main window (the reason is on stderr).
    BOOL InitInstance(INerixAppUi* pUi, const QStringList& arguments);
    // Shutdown; runs after a failed start-up too. With bUnattended (a termination signal ended the
    // run: nobody may be there to answer, and the session waits for the end) its failures go to
    // stderr, never into a box.
    int ExitInstance(bool bUnattended = false);

    // Ctrl+Alt+A: maker mode on or off, never in adjust mode, only with a main window.
    void OnMakerModeKey();
    // File commands "&New", "&Open..." and "Last File", and files dropped on the main window (the
    // first one is opened). Each asks first whether a modified document is to be saved.
    void OnFileNew();
    void OnFileOpen();
    void OnFileLastFile();
    void OnDropFiles(const QStringList& paths);
    // The "save changes" question of a modified document; false: stay with it.
    bool SaveModified();
    // Puts strPath at the top of the recently-used list (four entries, no duplicates).
    static void AddToRecentFileList(const QString& strPath);

    // Debug log (the caller tests the mode and level).
    void PrintOut1(const char* pszFormat, ...);
    void PrintOut2(const char* pszFormat, ...);
    // Whether a log item of these kinds is written now.
    BOOL IsDebugLogged(int iKind, int iOtherKind = 0) const;
    // Writes a whole log item to pane 1 (or 2) in one piece: blank line, 58 dashes, "Time: " with
    // tStart in UTC asctime form, then strText. Other threads' items never land inside it.
    void PrintBlock1(std::time_t tStart, const QString& strText);
    void PrintBlock2(std::time_t tStart, const QString& strText);
    static QString FormatBlock(std::time_t tStart, const QString& strText);
    static QString AscTimeUtc(std::time_t tTime);

    // Modes.
    int IsAdjustMode();
    void OnDebugLevel(int iLevel);
    void OnDebugLevel0() { OnDebugLevel(0); }
    void OnDebugLevel1() { OnDebugLevel(1); }
    void OnDebugLevel2() { OnDebugLevel(2); }
    void OnDebugLevel3() { OnDebugLevel(3); }
    void OnDebugLevel4() { OnDebugLevel(4); }
    void OnDebugLevel5() { OnDebugLevel(5); }
    void OnDebugLevel6() { OnDebugLevel(6); }
    // Enabling of the seven level commands: the model is online and channel A is open.
    BOOL OnUpdateDebugLevel() const;
    static int SetICDetection(BOOL bOn);

    // Settings of section "Options".
    void ReadSettings();
    void WriteSettings();
    // Where the adjust-mode file and its access code are configured.
    QString AdjustModeFilePath() const;
    QString AdjustModeAccessCode() const;
    static QString DefaultAdjustModeFilePath();
    // The folder for the stream file: the chosen one, unless none (or the temporary folder all
    // users share) was chosen; then a folder of this user's own that no one else may enter.
    static QString StreamFolder(const QString& strChosen);
    // The adapter library the program loads by name: next to the program's lib directory, or the
    // path in NERIX_VELCORLIB_PATH (tests point it at a missing or broken library).
    static QString VelcorLibraryPath();
    // The section of the theme and bar state: the profile name, "_v" and the product version.
    QString ThemeSection() const;
    // The first entry of the recently-used file list (empty when none).
    static QString FirstRecentFile();

    // One value descriptor: value index k is slot k+1 of a computed record.
    struct _STRUCT_WERTE_XY {
        int nIndex = 0;
        CString strName;
        int bFixedRange = 0;
        int nMin = 0;
        int nMax = 0;
        CString strUnit;
        CString strFormat;
    };
    // One oscilloscope time base.
    struct _STRUCT_WERTE_OSZI {
        int nSamplesPerDiv = 0;
        CString strDivText;
        CString strDepthText;
    };
    // Start-up: the 18 value descriptors and the six time bases, emptied and built anew.
    void BuildValueLists();
    // The custom base interpolation rate from EEPROM words 0xEF and 0xF3 (their defaults when the
    // IC cannot be read).
    void ReadIRateBase();
    // Start-up: the document template with its one document (a new one until a file is opened).
    void CreateDocTemplate();
    CSingleDocTemplateEx* GetDocTemplate() const { return m_pDocTemplate.get(); }
    // Start-up: the document's hidden message window (false ends the start-up).
    bool CreateDocWindow();

    // The sample stream "Nerix_stream.dat".
    CNerixStream m_Stream;

    CDynamicArray<_STRUCT_WERTE_XY> m_listWerteXY;
    CDynamicArray<_STRUCT_WERTE_OSZI> m_listWerteOszi;

    // Flags and state read by every window and thread.
    int m_bAdjustTestFlagA = 0;
    int m_bAdjustTestFlagB = 0;
    int m_iIRateBase = 0;
    // Carried from the sensor, expert and EEPROM pages to the calibration (not saved).
    WORD m_wIRate = 0;
    WORD m_wZZahl = 0;
    double m_dSignalAmplitude = 0.0;
    int m_bTestEEPROMWritten = 0;
    std::atomic<int> m_iICState{0};
    std::atomic<int> m_iICVariant{0};
    std::atomic<int> m_bHovikMode{0};
    std::atomic<int> m_bAdjustMode{0};
    std::unique_ptr<CVersionInfo> m_pVersionInfo;
    CString m_strFilterExt;
    FT_DEVICE_LIST_INFO_NODE m_SelectedDevice{};
    std::atomic<int> m_bMeasuring{0};
    // Set while the export reads the stream: the acquisition skips its ticks, the measurement
    // itself (and everything that asks whether one runs) stays as it is.
    std::atomic<int> m_bAcquisitionPaused{0};

    // Section "Options".
    COption<int> m_iInterface{0};
    COption<int> m_bSpiClockDivisorAuto{1};
    COption<WORD> m_wSpiClockDivisor{1};
    COption<int> m_bSpiMultiSlave{0};
    COption<BYTE> m_bySpiHWA{0};
    COption<int> m_bSpiBroadcast{0};
    COption<BYTE> m_bySpiWaitAfterRD0{22};
    COption<int> m_iHWOutput{0};
    COption<int> m_bSensorReadAuto{0};
    COption<int> m_iTimerMeasurement{10};
    COption<int> m_iMeasureType{0};
    COption<int> m_bShowDebugOut{1};
    COption<int> m_iOnlineMessungDlgShowCmd{0};
    COption<int> m_iConfigDlgShowCmd{0};
    COption<CString> m_strDocumentDirectory;
    COption<int> m_iExportType{0};
    COption<CString> m_strExportDirectory;
    COption<int> m_iExportFormat{0};
    COption<int> m_bExportOverwrite{0};
    COption<CString> m_strStreamDirectory;
    COption<int> m_iMaxSampleCount{100000};
    COption<CString> m_strImportDirectory;
    COption<CString> m_strDisplayUnit;
    COption<double> m_dDisplayScale{0.0};
    COption<int> m_iDisplayResolution{0};
    COption<int> m_bPortletv2_5V{0};
    COption<int> m_bPortletv2_VOut{0};

    CString m_strCoefPathSC;
    CString m_strCoefPath360;
    CString m_strCalibPath;
    // The calibration option pages' settings: the defaults at every start, never saved.
    CCalibSettings m_CalibSettings;
    std::atomic<DWORD> m_dwIdStat{0};
    // The measured-value limits of measurement panel 2: the defaults at every start, never saved.
    CMeasLimits m_Limits;
    // Adapter-list lock: held while the device list is rebuilt and while a channel is (re)opened.
    std::recursive_mutex m_csAdapter;

    // The debug-log store while the debug window exists, else nullptr.
    std::atomic<COutputWin*> m_pOutputWin{nullptr};

private:
    void ReportSettingsRefusal();
    BOOL LoadChannels();
    void PrintOut(int iPane, const QString& strText);
    void PrintOutV(int iPane, const char* pszFormat, va_list args);
    void PrintBlock(int iPane, std::time_t tStart, const QString& strText);
    static QString DocumentFromCommandLine(const QStringList& arguments);
    void OpenAsDocument(const QString& strPath);

    INerixAppUi* m_pUi = nullptr;
    std::unique_ptr<CSingleDocTemplateEx> m_pDocTemplate;
    // Lives as long as the application, so a worker still holding its address never dangles.
    std::unique_ptr<COutputWin> m_outputWinStore;
    // Shutdown writes the settings back only when start-up got as far as reading them.
    bool m_bSettingsRead = false;
};

extern CNerixApp theApp;

// Waits until one of the events is set or the time-out passes: WAIT_OBJECT_0 + index,
// WAIT_TIMEOUT or WAIT_FAILED.
DWORD WaitForMultipleEvents(DWORD dwTimeoutMs, std::span<winport::Event* const> events);
// The adapter serial number without its last character, which names the channel.
CString& GetSerialNumberString(CString& strResult, const char* pszSerialNo);
