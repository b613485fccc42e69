#pragma once

#include "CDialogEx.h"
#include "CLCDValueGrafik.h"
#include "CZyMeasurement1Model.h"
#include "NerixFpgaValues.h"

#include <QByteArray>
#include <QFont>

#include <array>

class CGroupLine;
class CStaticGrafikInvalidate;
class CStatusLED;
class QLabel;
class QRadioButton;

// Measurement panel 1 (dialog 192, docked in the bar "Zy Measurement 1"): the IC's live output
// value on a seven-segment display (measured value, count value, or single- and multi-turn
// position) and the fifteen lamps of the status word STAT. It only displays; it never talks to
// the IC.
class CZyMeasurement1Dlg : public CDialogEx {
    Q_OBJECT

public:
    enum : int {
        IDC_RADIO_MVAL = 1892,
        IDC_RADIO_CNT = 1893,
        IDC_RADIO_POS = 1898,
        IDC_DISPLAY1 = 1546,
        IDC_DISPLAY2 = 1548,
        IDC_SINGLETURN = 1981,
        IDC_MULTITURN = 1980,
        IDC_UNIT = 1547,
        IDC_SEPARATOR = 1894,
        IDC_GROUP_ERROR = 1895,
        IDC_GROUP_TRIGGER = 1896,
        IDC_GROUP_REFERENCE = 1897,
    };

    explicit CZyMeasurement1Dlg(QWidget* pParent = nullptr);
    ~CZyMeasurement1Dlg() override;

    void UpdateAndRefresh() override;
    void OnUpdate(CView* pSender, winport::LPARAM lHint, CObject* pHint) override;
    // The three radios' handler: mode, formats, layout and indicators anew.
    void OnBnClickedDisplayType();
    // A placeholder moved: its display takes the new area.
    void OnGrafikUpdateAndInvalidate(CStaticGrafikInvalidate* pPlaceholder);

    CLCDValueGrafik& Display1() { return m_display1; }
    CLCDValueGrafik& Display2() { return m_display2; }
    // A STAT lamp by its id (made now if the panel has not been painted yet).
    CStatusLED* Lamp(int nId);
    int Mode() const { return m_nMode; }
    bool IsTwoDisplays() const { return m_bTwoDisplays; }
    const QByteArray& Format1() const { return m_strFormat1; }
    const QByteArray& Format2() const { return m_strFormat2; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void BuildControls();
    bool OnInitDialog();
    void OnHintDeviceStatus();
    void OnHintNewValues();
    void SetIndicatorStyle();
    void MakeLayout();
    void PlaceUnit(const QRect& rcUnit);
    void AllLampsOff();
    void EnsureLamps();
    void SetLampState(size_t nLamp, int nState);

    DWORD m_dwStatus = 0;
    _STRUCT_FPGAVALUES m_FPGAValues{};
    _STRUCT_FPGAVALUES_CALC m_FPGAValuesCalc{};
    QByteArray m_strFormat1;
    QByteArray m_strFormat2;
    int m_nCells1 = -1;
    int m_nCells2 = -1;
    DWORD m_dwPosFormat = 0;
    int m_nMode = CZyMeasurement1Model::MODE_MVAL;
    bool m_bTwoDisplays = false;
    QFont m_fontUnit;
    QFont m_fontGroup;
    CLCDValueGrafik m_display1;
    CLCDValueGrafik m_display2;

    std::array<QRadioButton*, 3> m_radios{};
    CStaticGrafikInvalidate* m_pPlaceholder1 = nullptr;
    CStaticGrafikInvalidate* m_pPlaceholder2 = nullptr;
    CGroupLine* m_pSingleturn = nullptr;
    CGroupLine* m_pMultiturn = nullptr;
    QLabel* m_pUnit = nullptr;
    std::array<CStatusLED*, CZyMeasurement1Model::kLampCount> m_lamps{};
    std::array<int, CZyMeasurement1Model::kLampCount> m_nLampStates{4, 4, 4, 4, 4, 4, 4, 4,
                                                                    4, 4, 4, 4, 4, 4, 4};
};
