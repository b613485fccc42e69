/*
 * Shows two calibration settings, a switch and a percentage, and writes each user change straight
 * back to theApp.m_CalibSettings. The constructor builds the widgets, has OnInitDialog fill them
 * and connects the handlers last. The page has no apply step of its own.
 */
#include "CConfigPageKoeffAverageDlg.h"

#include "CCalibrationRules.h"
#include "CEditReplace.h"
#include "CMeasLimits.h"
#include "CNerixApp.h"
#include "CUserLocale.h"
#include "CalibrationLayout.h"

#include <QCheckBox>
#include <QLabel>

using calibration_layout::Place;

CConfigPageKoeffAverageDlg::CConfigPageKoeffAverageDlg(QWidget* pParent) : QWidget(pParent) {
    setProperty("id", int{IDD});
    m_checkAverage = Place(new QCheckBox(tr("Average"), this), 2052, 28, 25, 80, 10);
    m_editTolerance = Place(new CEditReplace(this), 2104, 28, 39, 19, 14);
    Place(new QLabel(tr("% period tolerance"), this), 2155, 50, 42, 80, 8);
    calibration_layout::FitLabels(this);
    // Has to come before the connections below, so that loading the stored tolerance cannot run
    // OnChangeTolerance and write the parsed text back over it.
    OnInitDialog();
    connect(m_checkAverage, &QCheckBox::clicked, this, &CConfigPageKoeffAverageDlg::OnClickedAverage);
    connect(m_editTolerance, &CEditReplace::enChange, this, &CConfigPageKoeffAverageDlg::OnChangeTolerance);
}

CConfigPageKoeffAverageDlg::~CConfigPageKoeffAverageDlg() = default;

void CConfigPageKoeffAverageDlg::OnInitDialog() {
    const CCalibSettings& s = theApp.m_CalibSettings;
    m_editTolerance->SetMode(ER_MODE_REAL, true);
    m_editTolerance->SetRealRange(0.0, 5.0);
    m_editTolerance->SetLimitText(3);
    // Six decimals, longer than the limit: the limit holds typing only.
    m_editTolerance->SetWindowText(
        CCalibrationRules::FormatSetting(s.m_dPeriodTolerance, CUserLocale::DecimalSeparator()));
    m_checkAverage->setChecked(s.m_bKoeffAverage != 0);
}

void CConfigPageKoeffAverageDlg::OnClickedAverage() {
    theApp.m_CalibSettings.m_bKoeffAverage = m_checkAverage->isChecked() ? 1 : 0;
}

// Runs with each change of the text, so a half-typed number is stored as well, until the next
// change replaces it.
void CConfigPageKoeffAverageDlg::OnChangeTolerance() {
    theApp.m_CalibSettings.m_dPeriodTolerance = CCalibrationRules::NumberInEdit(m_editTolerance->text());
}
