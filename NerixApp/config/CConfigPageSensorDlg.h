#pragma once

#include "CEepromJob.h"
#include "CSensorParams.h"
#include "CWaitScope.h"
#include "IConfigPage.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace Ui {
class CConfigPageSensorDlg;
}
class QComboBox;
class QLabel;
class QPushButton;

// The page "Sensor - Parameter": the everyday sensor parameters of CFG1, CFG3 and the IRDiv2
// divider as five drop-down lists that edit the document's register image, and the buttons that
// program, verify and read the IC's EEPROM and (maker mode) write and read the registers. The
// rules live in CSensorParams and the sequences in CConfigProgrammer; this is their window. Program
// writes in a job, so the windows go on meanwhile.
class CConfigPageSensorDlg : public QWidget, public IConfigPage {
    Q_OBJECT
public:
    enum { IDD = 183 };

    explicit CConfigPageSensorDlg(QWidget* pParent = nullptr);
    ~CConfigPageSensorDlg() override;

    void UpdateFromDocument(CNerixDoc* pDoc) override;
    // Program runs as a job, its wait text shown meanwhile.
    bool IsBusy() const override { return m_job.IsRunning(); }
    // Waits for the running Program and takes its end now (tests).
    void FinishWorker() { m_job.Finish(); }
    // The configuration block from the IC's EEPROM into the document (when it differs); false when
    // the read failed. Shows nothing: the caller reports.
    bool ReadConfigData();

    void OnSelchangeRate();
    void OnSelchangeRefWidth();
    void OnSelchangeOutputs();
    void OnSelchangeHysteresis();
    void OnSelchangeAmplitude();
    void OnBnClickedProgram();
    void OnBnClickedVerify();
    void OnBnClickedRead();
    void OnBnClickedWriteReg();
    void OnBnClickedReadReg();

    QComboBox* RateCombo() const;
    QComboBox* RefWidthCombo() const;
    QComboBox* OutputsCombo() const;
    QComboBox* HysteresisCombo() const;
    QComboBox* AmplitudeCombo() const;
    QPushButton* Button(int nId) const;
    QLabel* WaitLabel() const;

private:
    void OnInitDialog();
    // After a list changed the document: modified, and the visible views refreshed.
    void DocumentEdited(bool bChanged);
    void FillRateList();
    void SelectFields();
    // Reads one register into the document word when it differs; the read's status.
    DWORD ReadRegisterWord(BYTE byAddress, int iWord);
    void ShowMessage(unsigned nText, unsigned nIcon);
    void ShowMessageText(const QString& strText, unsigned nIcon);

    std::unique_ptr<Ui::CConfigPageSensorDlg> m_ui;
    CNerixDoc* m_pDoc = nullptr;
    int m_iIRDiv2 = 0;
    CSensorParams::BaseRates m_awBaseRates{};
    CSensorParams::RateList m_awRateList = CSensorParams::kRateTable;
    std::optional<CWaitScope> m_wait;
    CEepromJob m_job{this};
};
