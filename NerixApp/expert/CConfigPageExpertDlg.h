#pragma once

#include "CEepromJob.h"
#include "CExpertFieldMap.h"
#include "CGainRule.h"
#include "CSensorParams.h"
#include "CWaitScope.h"
#include "IConfigPage.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CDisp_H_Bits;
class CDisp_L_Bits;
class CEditReplace;
class CNerixDoc;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;

// The page "Sensor - Expert": every configuration register bit field by bit field. Ten radios
// choose a register; its high and low halves show in two groups with a control per field and a
// hex edit of the raw word, each under a row of lamps. The rules live in CExpertFieldMap,
// CExpertEditRules and CGainRule, the device operations in CExpertOperations; this is their window.
// Showing the page never changes the document: the controls are filled without notifications.
// Program and Invalidate write in a job, so the windows go on meanwhile.
class CConfigPageExpertDlg : public QWidget, public IConfigPage {
    Q_OBJECT
public:
    enum { IDD = 189 };
    using ERegister = CExpertFieldMap::ERegister;
    using ESlot = CExpertFieldMap::ESlot;

    explicit CConfigPageExpertDlg(QWidget* pParent = nullptr);
    ~CConfigPageExpertDlg() override;

    void UpdateFromDocument(CNerixDoc* pDoc) override;
    bool IsBusy() const override { return m_job.IsRunning(); }
    // Waits for the running Program or Invalidate and takes its end now (tests).
    void FinishWorker() { m_job.Finish(); }
    // The configuration from the IC's EEPROM into the document (when it differs), then the page
    // refreshed; false when the read failed. Shows nothing: the caller reports.
    bool ReadConfigData();

    void OnRegisterRadio(ERegister eRegister);
    void OnProgram();
    void OnVerify();
    void OnRead();
    void OnWriteReg();
    void OnReadReg();
    void OnInvalidate();

    // For the tests: the controls by field, register half or id.
    QWidget* FieldControl(ERegister eRegister, const char* pszName) const;
    CEditReplace* HexEdit(ERegister eRegister, ESlot eSlot) const;
    QPushButton* Radio(ERegister eRegister) const;
    QPushButton* Button(int nId) const;
    QLabel* ValidityLabel() const { return m_pValidity; }
    QLabel* PhaseLabel() const { return m_pPhaseText; }
    QLabel* WaitLabel() const { return m_pWait; }
    CDisp_H_Bits* HighBits() const { return m_pDispHBits; }
    CDisp_L_Bits* LowBits() const { return m_pDispLBits; }
    QWidget* GroupOf(ERegister eRegister, ESlot eSlot) const;
    ERegister Selected() const { return m_eSelected; }

private:
    struct SField {
        const CExpertFieldMap::SFieldInfo* pInfo = nullptr;
        QWidget* pControl = nullptr;
        QLabel* pLabel = nullptr;
    };
    struct SRegisterWidgets {
        std::array<QWidget*, 2> pages{};    // upper, lower slot page (nullptr: slot empty)
        std::array<CEditReplace*, 2> hex{}; // high, low half
    };

    void OnInitDialog();
    QWidget* BuildGroup(ERegister eRegister, ESlot eSlot);
    QWidget* BuildFieldControl(SField& field);
    void BuildButtons();
    void ConnectField(std::size_t nField);

    void OnFieldChanged(std::size_t nField);
    void OnHexChanged(ERegister eRegister, ESlot eSlot);
    void ApplyGainRule(WORD wStoredHigh);
    void DocumentChanged(ERegister eRegister);
    void Note(const QString& strText, bool bHead);

    // Controls from the document, without notifications.
    void ShowRegister(ERegister eRegister);
    void ShowField(const SField& field);
    void ShowPhaseText();
    void FillRateList();
    void FillFactorList(int iMsb);
    void SetStbitLimits();
    void ApplyVariant();
    void EnableField(const SField& field);
    void RefreshBitViews();
    void PublishAppValues();
    void EnableDeviceButtons();
    void ShowEepromState();
    void ShowMessage(unsigned nText, unsigned nIcon);

    CNerixDoc* m_pDoc = nullptr;
    CDisp_H_Bits* m_pDispHBits = nullptr;
    CDisp_L_Bits* m_pDispLBits = nullptr;
    QStackedWidget* m_pUpperStack = nullptr;
    QStackedWidget* m_pLowerStack = nullptr;
    std::array<QPushButton*, CExpertFieldMap::REGISTER_COUNT> m_radios{};
    std::array<SRegisterWidgets, CExpertFieldMap::REGISTER_COUNT> m_registers{};
    std::vector<SField> m_fields;
    std::array<QPushButton*, 6> m_buttons{};
    QLabel* m_pValidity = nullptr;
    QLabel* m_pWait = nullptr;
    QLabel* m_pPhaseText = nullptr;
    ERegister m_eSelected = CExpertFieldMap::CFG1;
    CSensorParams::RateList m_awRateList = CSensorParams::kRateTable;
    CGainRule m_gainRule;
    int m_iFactorListMsb = -1;
    // The control whose change is being handled; it is not rewritten while it shows the stored value.
    const QWidget* m_pSource = nullptr;
    std::optional<CWaitScope> m_wait;
    CEepromJob m_job{this};
};
