#pragma once

#include "CCalibrationRun.h"

#include <QString>

#include <atomic>
#include <functional>
#include <vector>

// What a run starts from: the dialog's settings at the moment the user starts it.
struct CCalibrationInputs {
    BOOL m_bCheck360 = 0;      // check box "execute 360° correction"
    BOOL m_bCheckSC = 0;       // check box "execute sin/cos correction"
    BOOL m_bCalExecute360 = 0; // the application's copies of the check boxes and orders
    BOOL m_bCalExecuteSC = 0;
    int m_iCalOrder360 = 0;
    int m_iCalOrderSC = 0;
    WORD m_wIRate = 0;      // counts per signal period
    WORD m_wZZahl = 0;      // tooth count of the 360 correction
    int m_iInputSignal = 0; // layout of a recording: 0 count value, 1 A/B/Z, -1 none chosen
    int m_iAbzDecodeLimit = 3000;
    CCalibSettings m_Settings; // the option pages' settings
    QString m_strResultFolder; // where the fit result files are looked for
    WORD m_wCfgtmBase = 0;     // the document's CFGTM, the base of the EEPROM write enable
};

// One calibration run from start to end: the register run records count values from the IC, the
// file run reads a recording; both then drive the 360 and the SC sequence through the steps of
// CCalibrationRun by state. It reaches the user only through the host, so it runs on a worker
// thread while the window stays responsive; Cancel stops it between two reads or two steps.
//
// The run leaves the application's measuring flag and the IC's correction switches (CFG2 DIS360,
// DISKSC) as it found them, whatever the outcome: storing coefficients is not activating them. A
// register run records with both corrections off.
class CCalibrationSequence : private ICalibrationHost {
public:
    enum ESequence { SEQUENCE_360, SEQUENCE_SC };
    enum EInputSignal { INPUT_NONE = -1, INPUT_COUNT_VALUE = 0, INPUT_ABZ = 1 };

    static constexpr int kCalStepLimit = 100;
    static constexpr DWORD kCorrectionSwitches = (DWORD{1} << 25) | (DWORD{1} << 26);

    CCalibrationSequence(ICalibrationHost& host, CCalibrationInputs inputs);
    CCalibrationSequence(const CCalibrationSequence&) = delete;
    CCalibrationSequence& operator=(const CCalibrationSequence&) = delete;
    ~CCalibrationSequence() override;

    // The register run (the dialog's OK operation).
    void OnOK();
    // The run from the recording at strPath in the layout of m_iInputSignal.
    void OnExecuteStream(const QString& strPath);
    // May be called from any thread.
    void Cancel() { m_bCancel = true; }
    bool IsCancelled() const { return m_bCancel.load(); }

    // The states each pass of the last sequence dispatched, in order (for the record).
    const std::vector<int>& StateTrace() const { return m_aiStateTrace; }
    // Whether the last sequence ended with the success line.
    bool Succeeded() const { return m_bSucceeded; }

    CCalibrationRun m_run;
    int m_iCalStep = 0;
    int m_iProgressOffset = 0;
    // The last file run: number of data lines and its columns (data line k at index k - 1).
    int m_nSampleCount = 0;
    std::vector<int> m_alStreamCount;
    std::vector<int> m_alStreamAngle; // the IC's angle PHI1 beside each count value
    std::vector<int> m_alSignalA;
    std::vector<int> m_alSignalB;
    std::vector<int> m_alSignalZ;

private:
    // ICalibrationHost, as the run sees it: progress gains the offset of the second sequence.
    void AddStatusLine(const QString& strFirst, const QString& strSecond, const QString& strThird,
                       int iColour) override;
    bool AskYesNo(const QString& strText, const QString& strCaption) override;
    QString ChooseCoefficientFile() override;
    void ReportProgress(int iPercent) override;

    void StartRun(BOOL bRegisterSource);
    bool RecordFromIc();
    bool ReadRecording(const QString& strPath);
    void RunCalibrationSequence(ESequence eSequence);
    void Dispatch360();
    void DispatchSC();
    // The period search of a count-value recording, with the count's phase its angles give.
    void FindPeriodsOfRecording();
    void StoreCoefficients();
    // Runs a store that ends with RESIC, which reloads CFG2 from the EEPROM: the correction
    // switches are put back as the IC had them.
    void KeepCorrectionSwitches(const std::function<void()>& store);
    void EndWithError();
    void EndWithSuccess();
    bool StoppedByCancel();
    void SetProgressBar(int iPercent);
    std::span<const int> Column(const std::vector<int>& column) const;

    ICalibrationHost& m_host;
    CCalibrationInputs m_inputs;
    std::atomic<bool> m_bCancel{false};
    ESequence m_eSequence = SEQUENCE_360;
    bool m_bEnded = false;
    bool m_bSucceeded = false;
    bool m_bCancelReported = false;
    int m_iProgressShown = 0;
    std::vector<int> m_aiStateTrace;
};
