#pragma once

#include "CCalibrationRules.h"
#include "CCalibrationSequence.h"
#include "CDialogEx.h"
#include "ICalibrationHost.h"

#include <QSize>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CConfigPageKoeffAverageDlg;
class CConfigPageKoeffLmminDlg;
class CConfigPageKoeffSignalDlg;
class CEditReplace;
class CGroupLine;
class CTextProgressCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

// The modeless calibration dialog "Calibration 360°/SC correction" (dialog 107), a dialog view of
// the document. The user starts a run from the IC's count register ("Execute") or from a recording
// file ("Execute (Stream)"); the run computes on a worker thread and reaches the dialog only
// through ICalibrationHost, so the window stays responsive and "Execute" turns into "Cancel"
// while it runs. In adjust mode the option pages sit beside the settings.
//
// Cheap to construct: its controls are built when it is first shown.
class CNerixCalibration360SCDlg : public CDialogEx, private ICalibrationHost {
    Q_OBJECT
public:
    enum { IDD = 107 };

    explicit CNerixCalibration360SCDlg(QWidget* pParent = nullptr);
    // Cancels a running run and waits for its worker.
    ~CNerixCalibration360SCDlg() override;

    // Every hint refreshes the controls from the stored options; the arguments are not read.
    void OnUpdate(CView* pSender, winport::LPARAM lHint, CObject* pHint) override;
    // The first showing builds the controls.
    void setVisible(bool bVisible) override;

    // The register run (the "Execute" button).
    void OnOK();
    // The run from a recording file (button 2127).
    void OnExecuteStream();
    // Close: cancels a running run, empties the status log and hides the dialog.
    void OnCancel();
    void reject() override { OnCancel(); }

    bool IsBuilt() const { return m_ctrlTab != nullptr; }
    // The last run with its buffers and results, kept until the next run (nullptr before the first).
    const CCalibrationSequence* LastRun() const;
    bool IsRunning() const { return m_worker.joinable(); }
    // Cancels a running run and waits for its worker: the run stops at its next safe point, so a
    // coefficient store in hand is finished first. The program's end calls it before the adapter goes.
    void EndRun();
    // A register run reads the IC from its start to its end; no measurement may start meanwhile.
    bool IsRegisterRunning() const { return m_bRegisterRun; }
    // Called on the user-interface thread after each run has ended and its worker is joined.
    void SetRunFinishedHandler(std::function<void()> handler) { m_runFinished = std::move(handler); }

    // The dialog's own state.
    BOOL m_bCheck360 = 1;
    BOOL m_bCheckSC = 1;
    int m_iInputSignal = 0;
    int m_iOrder360 = 3;
    int m_iOrderSC = 3;
    int m_iIRateIndex = 0;
    int m_iIRate = 0; // the IRATE list's choice; a run takes the application's rate instead
    CCalibrationRules::RateTable m_awRateList{};
    int m_iAbzDecodeLimit = 3000;
    QSize m_sizeNormal{384, 544};
    QSize m_sizeMaker{384, 544};
    QSize m_sizeAdjust{900, 544};
    // The settings the dialog writes for the runs; they live for the program's run, unsaved.
    BOOL m_bCalExecute360 = 0;
    BOOL m_bCalExecuteSC = 0;
    int m_iCalOrder360 = 0;
    int m_iCalOrderSC = 0;
    int m_iCalInputSignal = 0;

    // Controls (nullptr before the first showing).
    QCheckBox* m_checkExecute360 = nullptr;
    QCheckBox* m_checkExecuteSC = nullptr;
    CEditReplace* m_editZZahl = nullptr;
    QComboBox* m_listIRate = nullptr;
    CEditReplace* m_editOrder360 = nullptr;
    CEditReplace* m_editOrderSC = nullptr;
    CEditReplace* m_editBaseRate = nullptr;
    QComboBox* m_listInputSignal = nullptr;
    QPushButton* m_btnExecuteStream = nullptr;
    CGroupLine* m_lineStatus = nullptr;
    CTextProgressCtrl* m_ctrlProgress = nullptr;
    QPlainTextEdit* m_editStatus = nullptr;
    QPushButton* m_btnExecute = nullptr;
    QPushButton* m_btnClose = nullptr;
    QTabWidget* m_ctrlTab = nullptr;
    CGroupLine* m_lineConfiguration = nullptr;
    CConfigPageKoeffAverageDlg* m_pPageAverage = nullptr;
    CConfigPageKoeffSignalDlg* m_pPageSignal = nullptr;
    CConfigPageKoeffLmminDlg* m_pPageLmmin = nullptr;

private:
    // ICalibrationHost: called on the worker, carried out on the user-interface thread.
    void AddStatusLine(const QString& strFirst, const QString& strSecond, const QString& strThird,
                       int iColour) override;
    bool AskYesNo(const QString& strText, const QString& strCaption) override;
    QString ChooseCoefficientFile() override;
    void ReportProgress(int iPercent) override;

    void OnInitDialog();
    void CreateControls();
    void CreatePages();
    void UpdateControls();
    void PlaceStatusArea();
    void OnClickedExecute360();
    void OnClickedExecuteSC();
    void OnChangeOrder360();
    void OnChangeOrderSC();
    void OnSelchangeIRate();
    void OnSelchangeInputSignal();
    void OnSelchangeTab();
    void OnExecuteButton();
    void AppendStatusLine(const QString& strLine, int iColour);

    CCalibrationInputs RunInputs() const;
    void StartRun(std::function<void(CCalibrationSequence&)> run);
    void OnRunFinished();
    template <class T>
    T CallOnUiThread(std::function<T()> call, T fallback);

    std::unique_ptr<CCalibrationSequence> m_pSequence;
    std::thread m_worker;
    // Lines of a run the user closed the dialog on are not shown.
    std::atomic<unsigned> m_nRunId{0};
    unsigned m_nShownRunId = 0;
    std::function<void()> m_runFinished;
    bool m_bRegisterRun = false;

signals:
    // A register run started (true) or ended (false).
    void registerRunChanged(bool bRunning);
};
