#pragma once

#include "IConfigPage.h"

#include <QWidget>

#include <memory>

namespace Ui {
class CConfigPageCommunicationDlg;
}
class CCommunicationModel;
class CConfigPortlet2Dlg;
class CEditReplace;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

// The page "Hardware - Communication" (dialog 190): how the program talks to the IC over channel A
// (SPI clock divisor typed, stepped or searched, hardware address with multi-slave and broadcast,
// the wait after RD0) and the board's output switch over channel B, with the options page of the
// second-generation adapter beside it. The logic is CCommunicationModel's, owned by the
// configuration window; this is its window.
class CConfigPageCommunicationDlg : public QWidget, public IConfigPage {
    Q_OBJECT
public:
    enum { IDD = 190 };

    CConfigPageCommunicationDlg(CCommunicationModel& model, QWidget* pParent = nullptr);
    ~CConfigPageCommunicationDlg() override;

    void UpdateFromDocument(CNerixDoc* pDoc) override;
    void UpdateControls();
    void UpdateClockLabel();

    // What the adapter selection does when the divisor changes: it forgets its adapter entries,
    // so that its next scan opens the adapter again.
    static void ForgetAdapterEntries();

    void OnBnClickedAutomatic();
    void OnEnChangeClockDivisor();
    // A complete divisor: Return or leaving the field, a spin step.
    void OnClockDivisorFinished();
    void OnDeltaposClockDivisor(int iDelta);
    void OnBnClickedMultiSlave();
    void OnSelchangeHWA();
    void OnBnClickedBroadcast();
    void OnEnChangeWaitAfterRD0();
    void OnBnClickedABZ();
    void OnBnClickedSSI();
    void OnBnClickedSPI();
    void OnBnClickedSet();
    void OnBnClickedICDetection();

    CEditReplace* DivisorEdit() const;
    QToolButton* DivisorUp() const;
    QToolButton* DivisorDown() const;
    QLabel* ClockLabel() const;
    QCheckBox* AutomaticCheck() const;
    QCheckBox* MultiSlaveCheck() const;
    QComboBox* HwaCombo() const;
    QCheckBox* BroadcastCheck() const;
    CEditReplace* WaitEdit() const;
    QLabel* WarningLabel() const;
    QGroupBox* OutputGroup() const;
    QRadioButton* OutputRadio(int iOutput) const;
    QPushButton* SetButton() const;
    CConfigPortlet2Dlg* PortletPage() const { return m_pPortletPage; }

private:
    void OnInitDialog();
    void OnModelChanged();
    void CheckOutput(int iOutput);

    std::unique_ptr<Ui::CConfigPageCommunicationDlg> m_ui;
    CCommunicationModel& m_model;
    CNerixDoc* m_pDoc = nullptr;
    CConfigPortlet2Dlg* m_pPortletPage = nullptr;
};
