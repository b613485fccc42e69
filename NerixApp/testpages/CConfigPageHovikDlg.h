#pragma once

#include "CHovikRegisterTable.h"
#include "CHovikTestMode.h"
#include "IConfigPage.h"

#include <QWidget>

#include <array>

class CEditReplace;
class CNerixDoc;
class CSepComboBox;
class QPushButton;
class QTimer;

// The maker's register page: any IC register by name, the raw SPI frames, the board's channel-B
// output mode, the IC's commands, three preset columns of CFG1 to CFG4 and the IC's test mode.
// Failures go to the debug log only. Closing the page with the test mode on takes the IC out of it.
class CConfigPageHovikDlg : public QWidget, public IConfigPage {
    Q_OBJECT

public:
    enum { IDD = 199, TIMER_CHANNEL_B = 256 };
    enum : unsigned { IDS_ACTIVATE = 447, IDS_DEACTIVATE = 448 };
    static constexpr int kChannelBDelayMs = 1000;

    explicit CConfigPageHovikDlg(QWidget* pParent = nullptr);
    ~CConfigPageHovikDlg() override;

    void UpdateFromDocument(CNerixDoc* pDoc) override;
    void FillRegisterCombo();
    void UpdateControls();

    bool IsChannelBWriteArmed() const;

private:
    QWidget* BuildRegisterGroup();
    QWidget* BuildChannelBGroup();
    QWidget* BuildCommandGroup();
    QWidget* BuildConfigurationGroup();
    QWidget* BuildTestModeGroup();
    static void FillCombo(CSepComboBox& combo, std::span<const RegisterDescriptor> rows);
    const RegisterDescriptor* SelectedRow() const;
    const RegisterDescriptor* SelectedChannelBRow() const;

    void OnCbnSelchangeComboRegister();
    void OnBnClickedButtonRegisterRead();
    void OnBnClickedButtonRegisterWrite();
    void OnBnClickedButtonSpi();
    void OnCbnSelchangeComboRegisterSPIChB();
    void OnBnClickedButtonRegisterSPIChBRead();
    void OnBnClickedButtonRegisterSPIChBWrite();
    void OnTimer();
    void OnBnClickedButtonRegisterSPIChBToggle();
    void OnPresetChanged(int iColumn, int iRow);
    void OnBnClickedButtonConfigWrite(int iColumn);
    void OnBnClickedButtonTestMode();

    CNerixDoc* m_pDoc = nullptr;
    CSepComboBox* m_pRegister = nullptr;
    CEditReplace* m_pData = nullptr;
    QPushButton* m_pRead = nullptr;
    QPushButton* m_pWrite = nullptr;
    QPushButton* m_pSpi = nullptr;
    CSepComboBox* m_pChannelB = nullptr;
    CEditReplace* m_pChannelBData = nullptr;
    QPushButton* m_pChannelBRead = nullptr;
    QPushButton* m_pChannelBWrite = nullptr;
    QPushButton* m_pToggle = nullptr;
    std::array<QPushButton*, 6> m_commands{};
    std::array<std::array<CEditReplace*, 4>, 3> m_presets{};
    std::array<QPushButton*, 3> m_columnWrites{};
    QPushButton* m_pTestMode = nullptr;
    QTimer* m_pTimer = nullptr;
    bool m_bFilledForAdjust = true;
    CHovikTestMode m_testMode;
};
