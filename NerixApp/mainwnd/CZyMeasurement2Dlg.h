#pragma once

#include "CDialogEx.h"
#include "CZyMeasurement2Model.h"
#include "NerixFpgaValues.h"

#include <QFont>

#include <array>
#include <memory>

class CGroupLine;
class CStaticLEDSensorStatus;
class QLabel;
class QPushButton;
class Zy2MeasSet;

// Measurement panel 2 (dialog 149, docked in the bar "Zy Measurement 2"): judges the sensor
// signals of every sample while a measurement runs. Gain and offset of both channels, the signal
// vector and both ADC values each light one lamp of a five-lamp strip against the limits of
// theApp.m_Limits; an ADC overdrive stays lit for two seconds after the last sample that caused it.
// It owns the limits dialog, which its "settings" button (adjust mode only) opens.
class CZyMeasurement2Dlg : public CDialogEx {
    Q_OBJECT

public:
    enum : int {
        IDC_BTN_SETTINGS = 2808,
        IDC_CAPTION_STATUS = 1955,
        IDC_CAPTION_VALUE = 1956,
    };
    // Ids of the two ADC hold timers.
    enum : unsigned { IDT_ADC_COS = 256, IDT_ADC_SIN = 512 };
    static constexpr int kHoldMs = 2000;

    explicit CZyMeasurement2Dlg(QWidget* pParent = nullptr);
    ~CZyMeasurement2Dlg() override;

    void UpdateAndRefresh() override;
    void OnUpdate(CView* pSender, winport::LPARAM lHint, CObject* pHint) override;
    void Evaluate();
    // A hold timer ran out: its strip goes back to OK.
    void OnTimer(unsigned nIdEvent);
    void OnBnClickedSettings();

    CStaticLEDSensorStatus* Strip(int nRow) const { return m_strips.at(static_cast<size_t>(nRow)); }
    QLabel* ValueText(int nRow) const { return m_values.at(static_cast<size_t>(nRow)); }
    QPushButton* SettingsButton() const { return m_pSettings; }
    // The limits dialog, made at its first showing.
    Zy2MeasSet* MeasSet() const { return m_pMeasSet.get(); }
    bool IsHoldTimerRunning(unsigned nIdEvent) const;
    QSize sizeHint() const override;

protected:
    void timerEvent(QTimerEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void BuildControls();
    void ShowSettingsButton();
    void SetStrip(int nRow, int nFlags);
    void KillHoldTimer(int nAdc);

    _STRUCT_FPGAVALUES_CALC m_FPGAValuesCalc{};
    std::array<int, 2> m_nTimerAdc{}; // Qt timer ids (0: not running), cosine and sine
    std::unique_ptr<Zy2MeasSet> m_pMeasSet;
    QFont m_fontGroup;
    CZyMeasurement2Model m_model;

    std::array<CStaticLEDSensorStatus*, CZyMeasurement2Model::ROW_COUNT> m_strips{};
    std::array<int, CZyMeasurement2Model::ROW_COUNT> m_nStripFlags{};
    std::array<QLabel*, CZyMeasurement2Model::ROW_COUNT> m_values{};
    QPushButton* m_pSettings = nullptr;
};
