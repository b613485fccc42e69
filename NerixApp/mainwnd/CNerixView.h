#pragma once

#include "IDocumentView.h"
#include "d2xx/WinTypes.h"

#include <QWidget>

#include <functional>

class CDocumentEx;
class CNerixDialogBar;

// The scan timer is to be started at the next update of a view (1 until it has been started).
extern int g_bStartScanTimer;
// Step 0-7 of the activity icon's cycle.
extern int g_nIndicatorStep;

// The view of the main frame. It shows only the style's background, but it drives the connection
// to the hardware: a one-second timer has the adapter selection rescan, and a half-second timer,
// while channel A is open, reads the IC's identity, tells the status bar, blinks the activity icon
// and broadcasts every change as hint 1.
class CNerixView : public QWidget, public IDocumentView {
    Q_OBJECT

public:
    enum : unsigned { IDT_TIMER1 = 256, IDT_TIMER2 = 512 };
    static constexpr int kScanPeriodMs = 1000;
    static constexpr int kDetectPeriodMs = 500;
    // The adapter selection's rescan, called with its reason text.
    using ScanHandler = std::function<void(const char* pszReason)>;

    explicit CNerixView(CNerixDialogBar* pDialogBar, QWidget* pParent = nullptr);
    ~CNerixView() override;

    void OnUpdate(CView* pSender, winport::LPARAM lHint, CObject* pHint) override;
    void OnInitialUpdate() override;
    bool IsWindowVisible() const override { return isVisible(); }
    // One tick of timer 256 (adapter scan) or 512 (activity icon and IC detection).
    void OnTimer(unsigned nIDEvent);
    void OnDestroy();

    void SetScanHandler(ScanHandler handler) { m_scanHandler = std::move(handler); }
    // The frame's "SPI" command: timer 256 starts its period anew.
    void RestartScanTimer();
    bool IsScanTimerRunning() const { return m_nTimerScan != 0; }
    bool IsDetectTimerRunning() const { return m_nTimerDetect != 0; }
    // While a calibration's register run records, the detection reads nothing: the run paces its
    // reads itself, and a poll once in 500 ms, one signal period of a scale at 2 Hz, would hold
    // back a read at the same point of every period.
    void SetCalibrationRecording(bool bRecording) { m_bCalibrationRecording = bRecording; }

    unsigned m_nTimerScan = 0;
    unsigned m_nTimerDetect = 0;
    int m_bIRateBaseRead = 0;

protected:
    void timerEvent(QTimerEvent* pEvent) override;

private:
    void StepIndicator();
    static DWORD ReadIdentity();
    void LogIdentity(DWORD dwValue) const;
    void OnDetectionChanged(bool bPresent, int iVariant);
    void BroadcastDeviceStatus(DWORD dwValue);
    void StopDetectTimer();

    CNerixDialogBar* m_pDialogBar;
    ScanHandler m_scanHandler;
    bool m_bCalibrationRecording = false;
};
