/*
 * Passes clicks on the signal level and supply controls to the shared communication model, and
 * sets the controls from the flags in theApp. The two directions stay apart: the handlers are
 * connected to clicked, which Qt emits for a user's click but not for setChecked, so
 * UpdateControls never switches the adapter. The model is held by reference and has to outlive
 * this widget.
 */
#include "CConfigPortlet2Dlg.h"

#include "CCommunicationModel.h"
#include "CNerixApp.h"
#include "ui_CConfigPortlet2Dlg.h"
#include "winport/StringTable.h"

CConfigPortlet2Dlg::CConfigPortlet2Dlg(CCommunicationModel& model, QWidget* pParent)
    : QWidget(pParent), m_ui(std::make_unique<Ui::CConfigPortlet2Dlg>()), m_model(model) {
    m_ui->setupUi(this);
    m_ui->m_rad5V->setToolTip(winport::StringTable::load(CCommunicationRules::IDS_TIP_5V));
    m_ui->m_rad3V3->setToolTip(winport::StringTable::load(CCommunicationRules::IDS_TIP_3V3));
    m_ui->m_chkVOut->setToolTip(winport::StringTable::load(CCommunicationRules::IDS_TIP_VOUT));
    connect(m_ui->m_rad5V, &QRadioButton::clicked, this, &CConfigPortlet2Dlg::OnBnClicked5V);
    connect(m_ui->m_rad3V3, &QRadioButton::clicked, this, &CConfigPortlet2Dlg::OnBnClicked3V3);
    connect(m_ui->m_chkVOut, &QCheckBox::clicked, this, &CConfigPortlet2Dlg::OnBnClickedVOut);
}

CConfigPortlet2Dlg::~CConfigPortlet2Dlg() = default;

// Both radio buttons derive from one flag, so exactly one is meant to be on: nonzero selects 5 V,
// zero selects 3.3 V.
void CConfigPortlet2Dlg::UpdateControls() {
    m_ui->m_rad5V->setChecked(theApp.m_bPortletv2_5V != 0);
    m_ui->m_rad3V3->setChecked(theApp.m_bPortletv2_5V == 0);
    m_ui->m_chkVOut->setChecked(theApp.m_bPortletv2_VOut != 0);
}

void CConfigPortlet2Dlg::OnBnClicked5V() {
    m_model.SetPortlet5V(m_ui->m_rad5V->isChecked());
}

// The model knows only "5 V or not", so the state is inverted: a checked 3.3 V button sends false.
void CConfigPortlet2Dlg::OnBnClicked3V3() {
    m_model.SetPortlet5V(!m_ui->m_rad3V3->isChecked());
}

void CConfigPortlet2Dlg::OnBnClickedVOut() {
    m_model.SetPortletVOut(m_ui->m_chkVOut->isChecked());
}

QRadioButton* CConfigPortlet2Dlg::Radio5V() const {
    return m_ui->m_rad5V;
}
QRadioButton* CConfigPortlet2Dlg::Radio3V3() const {
    return m_ui->m_rad3V3;
}
QCheckBox* CConfigPortlet2Dlg::SupplyCheck() const {
    return m_ui->m_chkVOut;
}
