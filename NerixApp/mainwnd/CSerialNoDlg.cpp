#include "CSerialNoDlg.h"

#include "CEditReplace.h"
#include "CEditReplaceModel.h"
#include "CFrameEepromCommands.h"
#include "winport/DialogUnits.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kSerialDigits = 5;
constexpr int kTypeCount = 8;
// Dialog 207 is 143 dialog units wide.
constexpr int kDialogWidthDlu = 143;
// Beside the caption a title bar holds up to four buttons (the window's icon, minimise, maximise and
// close), each with its spacing about two lines of text wide; window managers differ in which they
// show, and their title font is not the program's.
constexpr int kTitleButtons = 4;

} // namespace

CSerialNoDlg::CSerialNoDlg(WORD wProductionWord, QWidget* pParent) : QDialog(pParent) {
    setObjectName(QStringLiteral("CSerialNoDlg"));
    // A modal box asks for its close button only, and at a fixed size no window manager offers to
    // maximise it: the caption keeps that room.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(tr("Change Serial Number"));
    m_wProductType = static_cast<WORD>(wProductionWord >> CFrameEepromCommands::kTypeShift);
    m_wSerialNo = static_cast<WORD>(wProductionWord & CFrameEepromCommands::kSerialMax);

    m_editSerialNo = new CEditReplace(this);
    m_editSerialNo->setProperty("id", 1988);
    m_editSerialNo->SetMode(ER_MODE_DEC, false);
    m_editSerialNo->SetMinValue(0);
    m_editSerialNo->SetMaxValue(CFrameEepromCommands::kSerialMax);
    m_editSerialNo->SetLimitText(kSerialDigits);
    m_editSerialNo->SetValue(m_wSerialNo, true);
    connect(m_editSerialNo, &CEditReplace::enChange, this, &CSerialNoDlg::OnEnChangeSerialNo);

    m_cbProductType = new QComboBox(this);
    m_cbProductType->setProperty("id", 2089);
    // Product names: the same in every edition.
    m_cbProductType->addItems({QStringLiteral("Nerix"), QStringLiteral("Calvo"), QStringLiteral("Drumsel")});
    m_cbProductType->setCurrentIndex(m_wProductType < m_cbProductType->count() ? m_wProductType : -1);
    connect(m_cbProductType, &QComboBox::currentIndexChanged, this, &CSerialNoDlg::OnSelchangeProductType);

    auto* pForm = new QFormLayout;
    pForm->addRow(tr("Serial number:"), m_editSerialNo);
    pForm->addRow(tr("Product Type:"), m_cbProductType);
    auto* pButtons = new QDialogButtonBox(this);
    m_pWrite = pButtons->addButton(tr("Write"), QDialogButtonBox::AcceptRole);
    m_pWrite->setDefault(true);
    pButtons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pForm);
    pLayout->addWidget(pButtons);
    setFixedSize(std::max({winport::dluX(kDialogWidthDlu), TitleWidth(), sizeHint().width()}),
                 sizeHint().height());
}

// The width the caption needs in a bold font like a title bar's, with the buttons beside it.
int CSerialNoDlg::TitleWidth() const {
    QFont titleFont = font();
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    return metrics.horizontalAdvance(windowTitle()) + kTitleButtons * metrics.height() * 2;
}

WORD CSerialNoDlg::ProductionWord() const {
    return CFrameEepromCommands::ComposeProductionWord(m_wProductType, m_wSerialNo);
}

void CSerialNoDlg::OnSelchangeProductType() {
    const int nSelection = m_cbProductType->currentIndex();
    if (nSelection >= 0 && nSelection < kTypeCount) {
        m_wProductType = static_cast<WORD>(nSelection);
    }
}

void CSerialNoDlg::OnEnChangeSerialNo() {
    m_wSerialNo = static_cast<WORD>(
        std::min<std::uint32_t>(m_editSerialNo->GetValue(), CFrameEepromCommands::kSerialMax));
}
