/*
 * Edits thirteen signal parameters and two switches held in theApp.m_CalibSettings. The table
 * kEdits drives it: row i describes the widget m_edits[i] and carries a member pointer to its
 * setting, so one loop loads all the values and one handler stores them. The constructor creates
 * the widgets, loads them in OnInitDialog and connects the handlers last; from then on a change is
 * stored as it happens.
 */
#include "CConfigPageKoeffSignalDlg.h"

#include "CCalibrationRules.h"
#include "CEditReplace.h"
#include "CMeasLimits.h"
#include "CNerixApp.h"
#include "CUserLocale.h"
#include "CalibrationLayout.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

using calibration_layout::Place;

namespace {

struct SSignalEdit {
    int nEditId;
    int nLabelId;
    const char* pszLabel;
    int xLabel, yLabel, cxLabel, xEdit, yEdit;
    double CCalibSettings::*pSetting;
};

// The row order is the index order of m_edits and must agree with kAmpl. A moved row takes its
// setting along, but code that picks an edit by number would then reach another parameter.
constexpr std::array<SSignalEdit, CConfigPageKoeffSignalDlg::kEditCount> kEdits = {{
    {2157, 2156, "AAP", 27, 37, 18, 47, 36, &CCalibSettings::m_dSignalAAP},
    {2158, 2159, "AAN", 27, 53, 18, 47, 52, &CCalibSettings::m_dSignalAAN},
    {2160, 2161, "ABP", 27, 69, 18, 47, 68, &CCalibSettings::m_dSignalABP},
    {2162, 2163, "ABN", 27, 85, 18, 47, 84, &CCalibSettings::m_dSignalABN},
    {2164, 2165, "OAP", 86, 37, 18, 106, 36, &CCalibSettings::m_dSignalOAP},
    {2166, 2167, "OAN", 86, 53, 18, 106, 52, &CCalibSettings::m_dSignalOAN},
    {2168, 2169, "OBP", 86, 69, 18, 106, 68, &CCalibSettings::m_dSignalOBP},
    {2170, 2171, "OBN", 86, 85, 18, 106, 84, &CCalibSettings::m_dSignalOBN},
    {2172, 2173, "PAP", 144, 37, 18, 164, 36, &CCalibSettings::m_dSignalPAP},
    {2174, 2175, "PAN", 143, 53, 18, 164, 52, &CCalibSettings::m_dSignalPAN},
    {2176, 2177, "PBP", 144, 69, 18, 164, 68, &CCalibSettings::m_dSignalPBP},
    {2178, 2179, "PBN", 144, 85, 18, 164, 84, &CCalibSettings::m_dSignalPBN},
    {2180, 2181, "AMPL", 82, 105, 22, 106, 104, &CCalibSettings::m_dSignalAMPL},
}};
// Zero-based index of the AMPL row, the last of the thirteen. It alone has a text limit of 4
// instead of 3 and a range of -5 to 5 instead of -9 to 9.
constexpr std::size_t kAmpl = 12;

int LimitOf(std::size_t nIndex) {
    return nIndex == kAmpl ? 4 : 3;
}

} // namespace

CConfigPageKoeffSignalDlg::CConfigPageKoeffSignalDlg(QWidget* pParent) : QWidget(pParent) {
    setProperty("id", int{IDD});
    Place(new QGroupBox(tr("Setting ideal signal"), this), 2192, 21, 19, 180, 108)->lower();
    for (std::size_t i = 0; i < kEdits.size(); ++i) {
        const SSignalEdit& e = kEdits[i];
        // The labels name the signal parameters and read the same in every edition.
        Place(new QLabel(QString::fromLatin1(e.pszLabel), this), e.nLabelId, e.xLabel, e.yLabel, e.cxLabel,
              8);
        m_edits[i] = Place(new CEditReplace(this), e.nEditId, e.xEdit, e.yEdit, 25, 14);
    }
    m_checkNegativePhiDiff =
        Place(new QCheckBox(tr("negative PHI difference"), this), 2053, 35, 137, 140, 10);
    m_checkPosErrMinusAverage =
        Place(new QCheckBox(tr("POSERR - POSERR average"), this), 2182, 35, 152, 140, 10);
    calibration_layout::FitLabels(this);
    // Loaded while no handler is connected, so that showing a formatted value cannot store its
    // rounded form back into the setting.
    OnInitDialog();
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        connect(m_edits[i], &CEditReplace::enChange, this, [this, i] { OnChangeEdit(i); });
    }
    // clicked comes from a user's click and not from setChecked, so loading the boxes in
    // OnInitDialog never reaches these two handlers.
    connect(m_checkNegativePhiDiff, &QCheckBox::clicked, this,
            [this](bool bChecked) { theApp.m_CalibSettings.m_bNegativePhiDiff = bChecked ? 1 : 0; });
    connect(m_checkPosErrMinusAverage, &QCheckBox::clicked, this,
            [this](bool bChecked) { theApp.m_CalibSettings.m_bPosErrMinusAverage = bChecked ? 1 : 0; });
}

CConfigPageKoeffSignalDlg::~CConfigPageKoeffSignalDlg() = default;

void CConfigPageKoeffSignalDlg::OnInitDialog() {
    const CCalibSettings& s = theApp.m_CalibSettings;
    const QChar chDecimal = CUserLocale::DecimalSeparator();
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        CEditReplace* pEdit = m_edits[i];
        pEdit->SetMode(ER_MODE_REAL, true);
        const double dRange = i == kAmpl ? 5.0 : 9.0;
        pEdit->SetRealRange(-dRange, dRange);
        pEdit->SetLimitText(LimitOf(i));
        // Six decimals, longer than the limit: the limit holds typing only.
        pEdit->SetWindowText(CCalibrationRules::FormatSetting(s.*kEdits[i].pSetting, chDecimal));
    }
    m_checkNegativePhiDiff->setChecked(s.m_bNegativePhiDiff != 0);
    m_checkPosErrMinusAverage->setChecked(s.m_bPosErrMinusAverage != 0);
}

// The row's member pointer selects the target: index 3 is the ABN edit and writes m_dSignalABN.
// The text is parsed with each change, so the setting also follows a number that is still being
// typed.
void CConfigPageKoeffSignalDlg::OnChangeEdit(std::size_t nIndex) {
    CEditReplace* pEdit = m_edits[nIndex];
    pEdit->SetLimitText(LimitOf(nIndex));
    theApp.m_CalibSettings.*kEdits[nIndex].pSetting = CCalibrationRules::NumberInEdit(pEdit->text());
}
