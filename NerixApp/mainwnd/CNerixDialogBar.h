#pragma once

#include <QFont>
#include <QWidget>

#include <cstdint>

class CEditReplace;
class QAbstractButton;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The strip of measurement controls in the frame's panel bar: the four IC command buttons, the
// measurement interval and the start/stop button. Starting, stopping and re-timing are handed to
// the document's hidden window by WM_USER_DEVICE_STATUS_CHANGED.
class CNerixDialogBar : public QWidget {
    Q_OBJECT

public:
    // Control ids of dialog 195 (each control carries its id as the dynamic property "id").
    enum : int {
        IDC_RADIO_USB = 1981,
        IDC_GROUP_INTERFACE = 1804,
        IDC_BTN_RESCNT = 1790,
        IDC_BTN_RESCTRL = 1791,
        IDC_BTN_CLRZ = 1789,
        IDC_BTN_WCFG = 1792,
        IDC_GROUP_COMMANDS = 1802,
        IDC_EDIT_INTERVAL = 1800,
        IDC_BTN_STARTSTOP = 1795,
        IDC_GROUP_MEASUREMENT = 1803,
        IDC_BTN_PROGRAM = 1914,
        IDC_BTN_VERIFY = 1915,
        IDC_BTN_READ = 1916,
        IDC_GROUP_REGISTER = 1805,
    };
    static constexpr std::uint32_t kMinInterval = 10;
    static constexpr std::uint32_t kMaxInterval = 1000;

    explicit CNerixDialogBar(QWidget* pParent = nullptr);
    ~CNerixDialogBar() override;

    // Set-up after the controls exist: fonts, radio, the interval edit, start button, tooltips.
    bool OnInitDialog();
    // Radio state and enabling by the ready condition; the view calls it on every update.
    void UpdateControls();

    void OnBnClickedResCnt();
    void OnBnClickedResCtrl();
    void OnBnClickedClrZ();
    void OnBnClickedWCfg();
    // The edit's text changed; nothing is applied until the value is complete (see OnIntervalDone).
    void OnEnChangeInterval();
    // The user finished the interval (Return or focus left): a complete value, held to 10-1000 ms,
    // re-times the acquisition only when it differs from the running interval.
    void OnIntervalDone();
    // The edit's interval becomes the setting when it is a number (held to 10-1000 ms); true when
    // the setting changed. Otherwise the edit shows the setting again. Start and shutdown take
    // the typed value this way, so what the edit shows is what runs and what is saved.
    bool TakeTypedInterval();
    // Also called by the view to stop a measurement whose adapter or IC is gone.
    void OnBnClickedStartStop();
    void OnBnClickedUsb();
    // While a calibration's register run reads the IC, START/STOPP is disabled: a measurement would
    // share the adapter with the recording, and the run owns the measuring flag meanwhile.
    void SetCalibrationRecording(bool bRecording);

    QWidget* GetDlgItem(int nId) const;
    CEditReplace* IntervalEdit() const { return m_editInterval; }
    // Whether the user interface may talk to the IC: online, channel A open, an IC detected.
    static bool IsReady();

signals:
    // The checked "USB" radio asks for the frame's "SPI" command.
    void interfaceSpiRequested();

private:
    QPushButton* AddButton(int nId, const QString& strText);
    QGroupBox* AddGroup(int nId, const QString& strTitle);
    void BuildControls();
    void SendCommand(unsigned char byCode, const char* pszLogLine);
    void ShowStartStopState();

    QRadioButton* m_radioUsb = nullptr;
    QGroupBox* m_grpInterface = nullptr;
    QGroupBox* m_grpCommands = nullptr;
    QGroupBox* m_grpMeasurement = nullptr;
    QGroupBox* m_grpRegister = nullptr;
    QPushButton* m_btnResCnt = nullptr;
    QPushButton* m_btnResCtrl = nullptr;
    QPushButton* m_btnClrZ = nullptr;
    QPushButton* m_btnWCfg = nullptr;
    QPushButton* m_btnStartStop = nullptr;
    CEditReplace* m_editInterval = nullptr;
    QFont m_fontGroup;
    QFont m_fontStart;
    bool m_bCalibrationRecording = false;
};
