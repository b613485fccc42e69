/*
 * Connects the controls of the communication page to the settings in theApp and to the
 * communication model. A user action goes to the model first, and the page then redraws from the
 * stored settings, so the widgets follow the settings and not each other. Changes that start in
 * the model come back through its change listener, and document updates through
 * UpdateFromDocument. The divisor is special: typing stores it, while finishing the entry applies
 * it.
 */
#include "CConfigPageCommunicationDlg.h"

#include "CCommunicationModel.h"
#include "CConfigPortlet2Dlg.h"
#include "CDeviceSelectDlg.h"
#include "CEditReplace.h"
#include "CNerixApp.h"
#include "CNerixModell.h"
#include "CUserLocale.h"
#include "ui_CConfigPageCommunicationDlg.h"
#include "winport/StringTable.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>

namespace {

constexpr int kDivisorTextLimit = 5;
constexpr int kWaitTextLimit = 5;
// Addresses run from 0 to 15, and each one's combo index is the address itself.
constexpr int kHardwareAddresses = 16;

} // namespace

CConfigPageCommunicationDlg::CConfigPageCommunicationDlg(CCommunicationModel& model, QWidget* pParent)
    : QWidget(pParent), m_ui(std::make_unique<Ui::CConfigPageCommunicationDlg>()), m_model(model) {
    m_ui->setupUi(this);
    OnInitDialog();
    // Connected after OnInitDialog, so filling the controls there runs none of these handlers. The
    // check boxes and radio buttons use clicked, which setChecked does not emit; code can
    // therefore set them without calling the model again.
    connect(m_ui->m_chkAutomatic, &QCheckBox::clicked, this,
            &CConfigPageCommunicationDlg::OnBnClickedAutomatic);
    connect(m_ui->m_edtDivisor, &CEditReplace::enChange, this,
            &CConfigPageCommunicationDlg::OnEnChangeClockDivisor);
    connect(m_ui->m_edtDivisor, &CEditReplace::editingFinished, this,
            &CConfigPageCommunicationDlg::OnClockDivisorFinished);
    connect(m_ui->m_btnDivisorUp, &QToolButton::clicked, this, [this] { OnDeltaposClockDivisor(1); });
    connect(m_ui->m_btnDivisorDown, &QToolButton::clicked, this, [this] { OnDeltaposClockDivisor(-1); });
    connect(m_ui->m_chkMultiSlave, &QCheckBox::clicked, this,
            &CConfigPageCommunicationDlg::OnBnClickedMultiSlave);
    // activated fires only for a choice by the user, so setCurrentIndex elsewhere on this page
    // does not reach OnSelchangeHWA.
    connect(m_ui->m_cmbHwa, &QComboBox::activated, this, &CConfigPageCommunicationDlg::OnSelchangeHWA);
    connect(m_ui->m_chkBroadcast, &QCheckBox::clicked, this,
            &CConfigPageCommunicationDlg::OnBnClickedBroadcast);
    connect(m_ui->m_edtWait, &CEditReplace::enChange, this,
            &CConfigPageCommunicationDlg::OnEnChangeWaitAfterRD0);
    connect(m_ui->m_radAbz, &QRadioButton::clicked, this, &CConfigPageCommunicationDlg::OnBnClickedABZ);
    connect(m_ui->m_radSsi, &QRadioButton::clicked, this, &CConfigPageCommunicationDlg::OnBnClickedSSI);
    connect(m_ui->m_radSpi, &QRadioButton::clicked, this, &CConfigPageCommunicationDlg::OnBnClickedSPI);
    connect(m_ui->m_btnSet, &QPushButton::clicked, this, &CConfigPageCommunicationDlg::OnBnClickedSet);
    connect(m_ui->m_chkIcDetection, &QCheckBox::clicked, this,
            &CConfigPageCommunicationDlg::OnBnClickedICDetection);
    // The model outlives no page it calls: a page gone leaves the listener without a target.
    QPointer<CConfigPageCommunicationDlg> pSelf(this);
    // The QPointer is captured by value and turns null when the page is destroyed, which makes a
    // late call do nothing.
    m_model.SetChangeListener([pSelf] {
        if (pSelf != nullptr) {
            pSelf->OnModelChanged();
        }
    });
}

// Defined here because the unique_ptr must see the complete Ui class to delete it.
CConfigPageCommunicationDlg::~CConfigPageCommunicationDlg() = default;

void CConfigPageCommunicationDlg::OnInitDialog() {
    m_ui->m_chkIcDetection->setChecked(true);
    m_ui->m_chkAutomatic->setChecked(theApp.m_bSpiClockDivisorAuto != 0);
    CEditReplace& divisor = *m_ui->m_edtDivisor;
    divisor.SetMode(ER_MODE_DEC, true);
    divisor.SetMinValue(CCommunicationRules::kMinDivisor);
    divisor.SetMaxValue(CCommunicationRules::kMaxDivisor);
    divisor.SetLimitText(kDivisorTextLimit);
    divisor.SetValue(theApp.m_wSpiClockDivisor, true);
    UpdateClockLabel();

    m_ui->m_chkMultiSlave->setChecked(theApp.m_bSpiMultiSlave != 0);
    for (int i = 0; i < kHardwareAddresses; ++i) {
        m_ui->m_cmbHwa->addItem(QString::asprintf("%02d", i));
    }
    // A stored address of 16 or more has no entry; index -1 leaves the combo without a selection.
    m_ui->m_cmbHwa->setCurrentIndex(theApp.m_bySpiHWA < kHardwareAddresses ? theApp.m_bySpiHWA : -1);
    m_ui->m_chkBroadcast->setChecked(theApp.m_bSpiBroadcast != 0);

    CEditReplace& wait = *m_ui->m_edtWait;
    wait.SetMode(ER_MODE_DEC, true);
    wait.SetMinValue(0);
    wait.SetMaxValue(CCommunicationRules::kMaxWaitNs);
    wait.SetLimitText(kWaitTextLimit);
    // The setting counts steps of kWaitUnitNs, while the edit shows the product. The warning below
    // takes the stored count, not the displayed number.
    wait.SetValue(unsigned{theApp.m_bySpiWaitAfterRD0} * CCommunicationRules::kWaitUnitNs, false);
    // The red is set once; later code only shows or hides the label.
    QPalette palette = m_ui->m_lblWarning->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_ui->m_lblWarning->setPalette(palette);
    m_ui->m_lblWarning->setVisible(CCommunicationRules::ShowsWaitWarning(theApp.m_bySpiWaitAfterRD0));

    CheckOutput(theApp.m_iHWOutput);

    // Must exist before UpdateControls runs, which uses the pointer unchecked. m_placeOptions is
    // its Qt parent and deletes it.
    m_pPortletPage = new CConfigPortlet2Dlg(m_model, m_ui->m_placeOptions);
    m_ui->m_placeOptions->layout()->addWidget(m_pPortletPage);
    m_pPortletPage->UpdateControls();
    m_pPortletPage->setVisible(CCommunicationModel::ConnectedAdapterType() == ADAPTER_TYPE_PORTLET2);
    UpdateControls();
}

// Marks the radio button of one output and stores nothing, so it serves both the initial display
// and the click handlers.
void CConfigPageCommunicationDlg::CheckOutput(int iOutput) {
    m_ui->m_radAbz->setChecked(iOutput == CCommunicationRules::OUTPUT_ABZ);
    m_ui->m_radSsi->setChecked(iOutput == CCommunicationRules::OUTPUT_SSI);
    m_ui->m_radSpi->setChecked(iOutput == CCommunicationRules::OUTPUT_SPI);
}

void CConfigPageCommunicationDlg::UpdateFromDocument(CNerixDoc* pDoc) {
    // Kept so that OnBnClickedAutomatic can repeat this refresh with the same document.
    m_pDoc = pDoc;
    // The model goes first, because the refreshes below read the settings and the layout after its
    // update.
    m_model.UpdateFromDocument();
    // With any interface other than 0, the clock label and the contents of the portlet page stay
    // as they are; only enabling and visibility are refreshed.
    if (theApp.m_iInterface != 0) {
        UpdateControls();
        return;
    }
    m_pPortletPage->UpdateControls();
    UpdateClockLabel();
    UpdateControls();
}

// Derives enabling and visibility from the stored settings, not from the check boxes. A handler
// must therefore store its change before calling this, or the controls show the previous state.
// Repeated calls do no harm.
void CConfigPageCommunicationDlg::UpdateControls() {
    const bool bAutomatic = theApp.m_bSpiClockDivisorAuto != 0;
    m_ui->m_edtDivisor->setEnabled(!bAutomatic);
    m_ui->m_spinDivisor->setEnabled(!bAutomatic);
    const bool bMultiSlave = theApp.m_bSpiMultiSlave != 0;
    m_ui->m_cmbHwa->setEnabled(bMultiSlave);
    m_ui->m_chkBroadcast->setEnabled(bMultiSlave);

    const CCommunicationRules::SOutputLayout layout = CCommunicationModel::OutputLayout();
    // A caption id of 0 means the layout brings none, and the group keeps its present title.
    if (layout.nCaption != 0) {
        m_ui->m_grpOutput->setTitle(winport::StringTable::load(layout.nCaption));
    }
    m_ui->m_grpOutput->setVisible(layout.bGroup);
    m_ui->m_radAbz->setVisible(layout.bAbz);
    m_pPortletPage->setVisible(CCommunicationModel::ConnectedAdapterType() == ADAPTER_TYPE_PORTLET2);
}

void CConfigPageCommunicationDlg::UpdateClockLabel() {
    m_ui->m_lblClock->setText(CCommunicationModel::ClockLabel(CUserLocale::DecimalSeparator()));
}

// Called through the model's listener. The divisor edit is rewritten as well, since the stored
// value may no longer be the one it shows.
void CConfigPageCommunicationDlg::OnModelChanged() {
    m_ui->m_edtDivisor->SetValue(theApp.m_wSpiClockDivisor, false);
    UpdateClockLabel();
    UpdateControls();
}

// Finds the main frame's adapter selection among the program's windows: the configuration pages
// never include the frame.
void CConfigPageCommunicationDlg::ForgetAdapterEntries() {
    // The list includes hidden windows, so a selection that is not on screen is found too. One
    // embedded as a child widget would not be. The cast gives null for windows of other classes.
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        if (auto* pDialog = qobject_cast<CDeviceSelectDlg*>(pWindow)) {
            pDialog->ForgetAdapters();
        }
    }
}

void CConfigPageCommunicationDlg::OnBnClickedAutomatic() {
    // The mode is stored before the refresh, which locks or frees the divisor controls by it.
    m_model.SetAutomatic(m_ui->m_chkAutomatic->isChecked());
    UpdateFromDocument(m_pDoc);
}

// Every keystroke stores the setting and shows its clock; the adapter is opened again only for a
// complete value.
void CConfigPageCommunicationDlg::OnEnChangeClockDivisor() {
    // An empty field is a normal state while retyping; the last stored divisor stays in force.
    if (m_ui->m_edtDivisor->text().isEmpty()) {
        return;
    }
    m_model.SetClockDivisor(static_cast<WORD>(m_ui->m_edtDivisor->GetValue()));
    UpdateClockLabel();
}

void CConfigPageCommunicationDlg::OnClockDivisorFinished() {
    // Leaving the field empty brings back the stored divisor and applies nothing.
    if (m_ui->m_edtDivisor->text().isEmpty()) {
        m_ui->m_edtDivisor->SetValue(theApp.m_wSpiClockDivisor, false);
        return;
    }
    // The label and controls are refreshed here only when the model reports true; otherwise they
    // stay as they were.
    if (m_model.ApplyClockDivisor()) {
        UpdateClockLabel();
        UpdateControls();
    }
}

// Steps from the number in the edit and then finishes like typed input, so every click on an arrow
// counts as a complete value.
void CConfigPageCommunicationDlg::OnDeltaposClockDivisor(int iDelta) {
    m_ui->m_edtDivisor->SetValue(CCommunicationRules::StepDivisor(m_ui->m_edtDivisor->GetValue(), iDelta),
                                 true);
    OnClockDivisorFinished();
}

void CConfigPageCommunicationDlg::OnBnClickedMultiSlave() {
    const bool bOn = m_ui->m_chkMultiSlave->isChecked();
    m_model.SetMultiSlave(bOn);
    // Switching off shows address 0 and no broadcast. These two calls emit neither activated nor
    // clicked, so SetMultiSlave is the only call that tells the model.
    if (!bOn) {
        m_ui->m_cmbHwa->setCurrentIndex(0);
        m_ui->m_chkBroadcast->setChecked(false);
    }
    UpdateControls();
}

void CConfigPageCommunicationDlg::OnSelchangeHWA() {
    m_model.SetHardwareAddress(m_ui->m_cmbHwa->currentIndex());
}

void CConfigPageCommunicationDlg::OnBnClickedBroadcast() {
    m_model.SetBroadcast(m_ui->m_chkBroadcast->isChecked());
}

void CConfigPageCommunicationDlg::OnEnChangeWaitAfterRD0() {
    // Has to precede the warning, which is decided from the value the model has stored.
    m_model.SetWaitAfterRD0(m_ui->m_edtWait->GetValue());
    m_ui->m_lblWarning->setVisible(CCommunicationRules::ShowsWaitWarning(theApp.m_bySpiWaitAfterRD0));
}

// The three output handlers only mark and record the choice; on this page the switch is started by
// the Set button alone.
void CConfigPageCommunicationDlg::OnBnClickedABZ() {
    CheckOutput(CCommunicationRules::OUTPUT_ABZ);
    m_model.SetOutput(CCommunicationRules::OUTPUT_ABZ);
}

void CConfigPageCommunicationDlg::OnBnClickedSSI() {
    CheckOutput(CCommunicationRules::OUTPUT_SSI);
    m_model.SetOutput(CCommunicationRules::OUTPUT_SSI);
}

void CConfigPageCommunicationDlg::OnBnClickedSPI() {
    CheckOutput(CCommunicationRules::OUTPUT_SPI);
    m_model.SetOutput(CCommunicationRules::OUTPUT_SPI);
}

void CConfigPageCommunicationDlg::OnBnClickedSet() {
    m_model.StartOutputSwitch();
}

// Goes straight to the application through a static call, without the model.
void CConfigPageCommunicationDlg::OnBnClickedICDetection() {
    CNerixApp::SetICDetection(m_ui->m_chkIcDetection->isChecked() ? 1 : 0);
}

// This and the following accessors lend out child widgets. The page's widget tree owns them, so
// callers must not delete them or keep them longer than the page.
CEditReplace* CConfigPageCommunicationDlg::DivisorEdit() const {
    return m_ui->m_edtDivisor;
}
QToolButton* CConfigPageCommunicationDlg::DivisorUp() const {
    return m_ui->m_btnDivisorUp;
}
QToolButton* CConfigPageCommunicationDlg::DivisorDown() const {
    return m_ui->m_btnDivisorDown;
}
QLabel* CConfigPageCommunicationDlg::ClockLabel() const {
    return m_ui->m_lblClock;
}
QCheckBox* CConfigPageCommunicationDlg::AutomaticCheck() const {
    return m_ui->m_chkAutomatic;
}
QCheckBox* CConfigPageCommunicationDlg::MultiSlaveCheck() const {
    return m_ui->m_chkMultiSlave;
}
QComboBox* CConfigPageCommunicationDlg::HwaCombo() const {
    return m_ui->m_cmbHwa;
}
QCheckBox* CConfigPageCommunicationDlg::BroadcastCheck() const {
    return m_ui->m_chkBroadcast;
}
CEditReplace* CConfigPageCommunicationDlg::WaitEdit() const {
    return m_ui->m_edtWait;
}
QLabel* CConfigPageCommunicationDlg::WarningLabel() const {
    return m_ui->m_lblWarning;
}
QGroupBox* CConfigPageCommunicationDlg::OutputGroup() const {
    return m_ui->m_grpOutput;
}
// Takes the same output codes as CheckOutput. Any other code gives null, which the caller has to
// test for.
QRadioButton* CConfigPageCommunicationDlg::OutputRadio(int iOutput) const {
    switch (iOutput) {
    case CCommunicationRules::OUTPUT_ABZ:
        return m_ui->m_radAbz;
    case CCommunicationRules::OUTPUT_SSI:
        return m_ui->m_radSsi;
    case CCommunicationRules::OUTPUT_SPI:
        return m_ui->m_radSpi;
    default:
        return nullptr;
    }
}
QPushButton* CConfigPageCommunicationDlg::SetButton() const {
    return m_ui->m_btnSet;
}
