/*
 * Edits the display unit, scale factor and resolution directly in the application object, with no
 * apply step: a handler writes the setting and then calls Broadcast. The constructor fills the
 * controls before it connects their signals, so the initial values cause no broadcast. Telling
 * others needs the document that UpdateFromDocument hands over; until then a setting still
 * changes, but nobody hears of it. Parsing, formatting and clamping are left to CDisplayPageRules.
 */
#include "CConfigPageDisplayDlg.h"

#include "CDisplayPageRules.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CUserLocale.h"
#include "IDialogView.h"
#include "NerixHints.h"
#include "ui_CConfigPageDisplayDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>

namespace {

constexpr int kItemHeight = 15;

// Works on a copy of the text, so the field keeps what the user sees. The two positions are there
// only because the call wants them.
QString WithoutSeparators(const CEditReplace* pEdit) {
    QString strText = pEdit->text();
    int nStart = 0;
    int nEnd = 0;
    pEdit->FormatSeparators(strText, nStart, nEnd, false);
    return strText;
}

} // namespace

CConfigPageDisplayDlg::CConfigPageDisplayDlg(QWidget* pParent)
    : QWidget(pParent), m_ui(std::make_unique<Ui::CConfigPageDisplayDlg>()) {
    m_ui->setupUi(this);
    OnInitDialog();
    connect(m_ui->m_editUnit, &CEditReplace::enChange, this, &CConfigPageDisplayDlg::OnChangeUnit);
    connect(m_ui->m_editScale, &CEditReplace::enChange, this, &CConfigPageDisplayDlg::OnChangeScale);
    // Qt sends activated only for a choice by the user, also when the same entry is picked again.
    connect(m_ui->m_cmbResolution, &QComboBox::activated, this,
            &CConfigPageDisplayDlg::OnSelchangeResolution);
    connect(m_ui->m_chkShowAgain, &QCheckBox::clicked, this, &CConfigPageDisplayDlg::OnBnClickedShowAgain);
}

CConfigPageDisplayDlg::~CConfigPageDisplayDlg() = default;

void CConfigPageDisplayDlg::OnInitDialog() {
    const QChar chDecimal = CUserLocale::DecimalSeparator();
    m_ui->m_chkShowAgain->setChecked(false);
    m_ui->m_editUnit->SetMode(ER_MODE_TEXT, true);
    m_ui->m_editUnit->SetText(theApp.m_strDisplayUnit, false);
    m_ui->m_editScale->SetMode(ER_MODE_REAL, true);
    m_ui->m_editScale->SetText(CDisplayPageRules::ScaleText(theApp.m_dDisplayScale, chDecimal), false);
    m_ui->m_cmbResolution->setStyleSheet(
        QStringLiteral("QComboBox QAbstractItemView::item { min-height: %1px; }").arg(kItemHeight));
    m_ui->m_cmbResolution->addItems(CDisplayPageRules::ResolutionTexts(chDecimal));
    // Only the selection is clamped here; theApp keeps its stored index until the user picks an
    // entry.
    m_ui->m_cmbResolution->setCurrentIndex(CDisplayPageRules::ClampResolution(theApp.m_iDisplayResolution));
    UpdateControls();
}

void CConfigPageDisplayDlg::UpdateFromDocument(CNerixDoc* pDoc) {
    m_pDoc = pDoc;
    UpdateControls();
}

void CConfigPageDisplayDlg::UpdateControls() {
    m_ui->m_chkShowAgain->setEnabled(CDisplayPageRules::HasRememberedAnswers());
}

void CConfigPageDisplayDlg::OnChangeUnit() {
    const QString strUnit = WithoutSeparators(m_ui->m_editUnit);
    if (strUnit != theApp.m_strDisplayUnit) {
        theApp.m_strDisplayUnit = strUnit;
        Broadcast();
    }
}

// A text that is no complete number yet ("", "2,") leaves the factor as it is.
void CConfigPageDisplayDlg::OnChangeScale() {
    const std::optional<double> scale = CDisplayPageRules::ParseScale(WithoutSeparators(m_ui->m_editScale));
    // With a decimal comma, typing on from "2" to "2,0" gives the same double, so nothing is
    // broadcast.
    if (scale && *scale != theApp.m_dDisplayScale) {
        theApp.m_dDisplayScale = *scale;
        Broadcast();
    }
}

void CConfigPageDisplayDlg::OnSelchangeResolution() {
    const int iSel = m_ui->m_cmbResolution->currentIndex();
    if (iSel < 0) {
        return;
    }
    theApp.m_iDisplayResolution = CDisplayPageRules::ClampResolution(iSel);
    Broadcast();
}

void CConfigPageDisplayDlg::OnBnClickedShowAgain() {
    CDisplayPageRules::ForgetRememberedAnswers();
    // The flag is cleared before UpdateControls asks again whether any answer is still remembered.
    theApp.m_bSensorReadAuto = 0;
    UpdateControls();
}

// The window that holds the page shows nothing of these settings: told, it would refresh every
// page at each keystroke, the sensor page reading the IC and the communication page setting the
// adapter's pins.
void CConfigPageDisplayDlg::Broadcast() {
    if (m_pDoc != nullptr) {
        // The cast gives null if the top-level window is no IDialogView.
        m_pDoc->UpdateOtherDialogs(dynamic_cast<const IDialogView*>(window()), HINT_DOCUMENT_CHANGED, 1);
    }
}

void CConfigPageDisplayDlg::keyPressEvent(QKeyEvent* pEvent) {
    const int nKey = pEvent->key();
    if (nKey == Qt::Key_Return || nKey == Qt::Key_Enter || nKey == Qt::Key_Escape) {
        // Accepting the event keeps Qt from passing the key on to the parent, where a QDialog
        // would close on Escape or press its default button on Enter.
        pEvent->accept();
        return;
    }
    QWidget::keyPressEvent(pEvent);
}

CEditReplace* CConfigPageDisplayDlg::UnitEdit() const {
    return m_ui->m_editUnit;
}

CEditReplace* CConfigPageDisplayDlg::ScaleEdit() const {
    return m_ui->m_editScale;
}

QComboBox* CConfigPageDisplayDlg::ResolutionCombo() const {
    return m_ui->m_cmbResolution;
}

QCheckBox* CConfigPageDisplayDlg::ShowAgainCheck() const {
    return m_ui->m_chkShowAgain;
}
