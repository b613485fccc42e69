/*
 * Builds a page for direct work on a chip: reading and writing registers, a second SPI channel,
 * single commands, columns of configuration presets and a test mode. The handlers take their input
 * from the widgets and leave the bus work to CHovikOperations. The combo boxes store table
 * indices, which SelectedRow and SelectedChannelBRow turn back into descriptors; UpdateControls
 * feeds these to CHovikPageRules to decide which buttons are enabled. UpdateFromDocument attaches
 * the document whose presets the page edits in place. A channel B write takes two steps, a click
 * that lowers the chip select and a timer that sends the byte.
 */
#include "CConfigPageHovikDlg.h"

#include "CEditReplace.h"
#include "CHovikOperations.h"
#include "CHovikPageRules.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CSepComboBox.h"
#include "winport/StringTable.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kItemHeight = 15;
constexpr int kAddressColumnWidth = 35;
constexpr int kNameColumnWidth = 50;
// Allows 29 bits, so the top three bits of CFG4 stay zero, unlike the full 32 bits of CFG1 to
// CFG3.
constexpr DWORD kCfg4Maximum = 0x1FFFFFFF;
// Eight digits of four bits each cover a 32-bit value.
constexpr int kHexDigits = 8;

// The text serves twice, as button caption and as the name passed along with the command code.
struct CommandButton {
    const char* pszText;
    BYTE byCode;
};
// The order sets the place on the page, three buttons to a row: CLRZ at index 3 lands in row 1,
// column 0.
constexpr std::array<CommandButton, 6> kCommands = {{
    {"TRGCAL", CHovikOperations::CMD_TRGCAL},
    {"SETHWA", CHovikOperations::CMD_SETHWA},
    {"RESIC", CHovikOperations::CMD_RESIC},
    {"CLRZ", CHovikOperations::CMD_CLRZ},
    {"RESCTL", CHovikOperations::CMD_RESCTL},
    {"RESCNT", CHovikOperations::CMD_RESCNT},
}};

// The digit limit alone is not enough for a narrower range: 20000000 has eight digits but is above
// the CFG4 maximum, hence the separate value limit. The parent widget owns the field.
CEditReplace* HexEdit(QWidget* pParent, DWORD dwMaximum) {
    auto* pEdit = new CEditReplace(pParent);
    pEdit->SetMode(1, false);
    pEdit->SetMaxValue(dwMaximum);
    pEdit->SetLimitText(kHexDigits);
    return pEdit;
}

QLabel* HexPrefix(QWidget* pParent) {
    return new QLabel(QStringLiteral("0x"), pParent);
}

} // namespace

// The timer is single-shot, so one click on the channel B write button leads to one transfer.
// UpdateControls touches widgets from all the groups and must therefore come after the last Build
// call. The empty row 3 and column 2 take the spare space, which keeps the groups packed at the
// top left.
CConfigPageHovikDlg::CConfigPageHovikDlg(QWidget* pParent) : QWidget(pParent) {
    setProperty("id", int{IDD});
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    m_pTimer->setInterval(kChannelBDelayMs);
    connect(m_pTimer, &QTimer::timeout, this, &CConfigPageHovikDlg::OnTimer);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(BuildRegisterGroup(), 0, 0);
    pLayout->addWidget(BuildChannelBGroup(), 1, 0);
    pLayout->addWidget(BuildCommandGroup(), 2, 0);
    pLayout->addWidget(BuildConfigurationGroup(), 0, 1, 2, 1);
    pLayout->addWidget(BuildTestModeGroup(), 2, 1);
    pLayout->setRowStretch(3, 1);
    pLayout->setColumnStretch(2, 1);
    UpdateControls();
}

// The test mode member leaves the mode on its own when the page goes.
CConfigPageHovikDlg::~CConfigPageHovikDlg() = default;

QWidget* CConfigPageHovikDlg::BuildRegisterGroup() {
    auto* pGroup = new QGroupBox(tr("Register"), this);
    auto* pGrid = new QGridLayout(pGroup);
    m_pRegister = new CSepComboBox(pGroup);
    // SelectedRow looks rows up through m_bFilledForAdjust, so that flag has to agree with the
    // table chosen here until FillRegisterCombo sets both together.
    FillCombo(*m_pRegister, CHovikRegisterTable::Registers(true));
    m_pData = HexEdit(pGroup, 0xFFFFFFFF);
    m_pRead = new QPushButton(tr("Read"), pGroup);
    m_pWrite = new QPushButton(tr("Write"), pGroup);
    m_pSpi = new QPushButton(tr("SPI Read/Write 16"), pGroup);
    pGrid->addWidget(new QLabel(tr("Register:"), pGroup), 0, 0);
    pGrid->addWidget(m_pRegister, 0, 1, 1, 2);
    pGrid->addWidget(new QLabel(tr("Data:"), pGroup), 1, 0);
    pGrid->addWidget(HexPrefix(pGroup), 1, 1);
    pGrid->addWidget(m_pData, 1, 2);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pRead);
    pButtons->addWidget(m_pWrite);
    pButtons->addWidget(m_pSpi);
    pGrid->addLayout(pButtons, 2, 0, 1, 3);
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex. Refilling the
    // list in code therefore does not clear the data field, while picking the same register again
    // does.
    connect(m_pRegister, &QComboBox::activated, this, &CConfigPageHovikDlg::OnCbnSelchangeComboRegister);
    connect(m_pRead, &QPushButton::clicked, this, &CConfigPageHovikDlg::OnBnClickedButtonRegisterRead);
    connect(m_pWrite, &QPushButton::clicked, this, &CConfigPageHovikDlg::OnBnClickedButtonRegisterWrite);
    connect(m_pSpi, &QPushButton::clicked, this, &CConfigPageHovikDlg::OnBnClickedButtonSpi);
    return pGroup;
}

QWidget* CConfigPageHovikDlg::BuildChannelBGroup() {
    auto* pGroup = new QGroupBox(tr("Register SPI Chanal B"), this);
    auto* pGrid = new QGridLayout(pGroup);
    m_pChannelB = new CSepComboBox(pGroup);
    FillCombo(*m_pChannelB, CHovikRegisterTable::ChannelB());
    // The limits of this field are not set here; UpdateControls applies 0xFF and two digits once a
    // row is selected.
    m_pChannelBData = new CEditReplace(pGroup);
    m_pChannelBRead = new QPushButton(tr("Read"), pGroup);
    m_pChannelBWrite = new QPushButton(tr("Write"), pGroup);
    m_pToggle = new QPushButton(tr("Toggle"), pGroup);
    pGrid->addWidget(new QLabel(tr("Register:"), pGroup), 0, 0);
    pGrid->addWidget(m_pChannelB, 0, 1, 1, 2);
    pGrid->addWidget(new QLabel(tr("Data:"), pGroup), 1, 0);
    pGrid->addWidget(HexPrefix(pGroup), 1, 1);
    pGrid->addWidget(m_pChannelBData, 1, 2);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pChannelBRead);
    pButtons->addWidget(m_pChannelBWrite);
    pButtons->addWidget(m_pToggle);
    pGrid->addLayout(pButtons, 2, 0, 1, 3);
    connect(m_pChannelB, &QComboBox::activated, this,
            &CConfigPageHovikDlg::OnCbnSelchangeComboRegisterSPIChB);
    connect(m_pChannelBRead, &QPushButton::clicked, this,
            &CConfigPageHovikDlg::OnBnClickedButtonRegisterSPIChBRead);
    connect(m_pChannelBWrite, &QPushButton::clicked, this,
            &CConfigPageHovikDlg::OnBnClickedButtonRegisterSPIChBWrite);
    connect(m_pToggle, &QPushButton::clicked, this,
            &CConfigPageHovikDlg::OnBnClickedButtonRegisterSPIChBToggle);
    return pGroup;
}

QWidget* CConfigPageHovikDlg::BuildCommandGroup() {
    auto* pGroup = new QGroupBox(tr("Commands"), this);
    auto* pGrid = new QGridLayout(pGroup);
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
        const CommandButton& command = kCommands[i];
        m_commands[i] = new QPushButton(QString::fromLatin1(command.pszText), pGroup);
        pGrid->addWidget(m_commands[i], static_cast<int>(i / 3), static_cast<int>(i % 3));
        // The lambda copies the small struct; its text pointer refers to a literal and stays
        // valid. The command goes straight out, without a handler of this class in between.
        connect(m_commands[i], &QPushButton::clicked, this,
                [command] { CHovikOperations::Command(command.byCode, command.pszText); });
    }
    return pGroup;
}

QWidget* CConfigPageHovikDlg::BuildConfigurationGroup() {
    auto* pGroup = new QGroupBox(tr("Configuration"), this);
    auto* pGrid = new QGridLayout(pGroup);
    for (int iRow = 0; iRow < 4; ++iRow) {
        pGrid->addWidget(new QLabel(QStringLiteral("CFG%1:").arg(iRow + 1), pGroup), iRow, 0);
    }
    for (int iColumn = 0; iColumn < 3; ++iColumn) {
        for (int iRow = 0; iRow < 4; ++iRow) {
            CEditReplace* pEdit = HexEdit(pGroup, iRow == 3 ? kCfg4Maximum : 0xFFFFFFFF);
            // Indexed column first, then row, the same order as m_CfgPresets in the document,
            // which lets the other methods use one index pair for both.
            m_presets[static_cast<std::size_t>(iColumn)][static_cast<std::size_t>(iRow)] = pEdit;
            auto* pCell = new QHBoxLayout;
            pCell->addWidget(HexPrefix(pGroup));
            pCell->addWidget(pEdit);
            pGrid->addLayout(pCell, iRow, iColumn + 1);
            // Both indices are captured by value because the loop variables are gone when the
            // signal arrives.
            connect(pEdit, &CEditReplace::enChange, this,
                    [this, iColumn, iRow] { OnPresetChanged(iColumn, iRow); });
        }
        auto* pWrite = new QPushButton(tr("Write"), pGroup);
        m_columnWrites[static_cast<std::size_t>(iColumn)] = pWrite;
        pGrid->addWidget(pWrite, 4, iColumn + 1);
        connect(pWrite, &QPushButton::clicked, this,
                [this, iColumn] { OnBnClickedButtonConfigWrite(iColumn); });
    }
    return pGroup;
}

QWidget* CConfigPageHovikDlg::BuildTestModeGroup() {
    auto* pGroup = new QGroupBox(tr("Test mode"), this);
    auto* pLayout = new QHBoxLayout(pGroup);
    m_pTestMode = new QPushButton(winport::StringTable::load(IDS_ACTIVATE), pGroup);
    pLayout->addWidget(m_pTestMode);
    pLayout->addStretch(1);
    connect(m_pTestMode, &QPushButton::clicked, this, &CConfigPageHovikDlg::OnBnClickedButtonTestMode);
    return pGroup;
}

// Stores the table index as item data rather than a pointer, so the reader must use the same table
// that was passed here. The list is cleared first, which also drops the selection.
void CConfigPageHovikDlg::FillCombo(CSepComboBox& combo, std::span<const RegisterDescriptor> rows) {
    combo.clear();
    combo.SetColumnCount(2);
    combo.SetColumnWidth(0, kAddressColumnWidth);
    combo.SetColumnWidth(1, kNameColumnWidth);
    combo.SetItemHeight(0, kItemHeight);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RegisterDescriptor& row = rows[i];
        // Rows without an address of their own show dashes; others get at least two hex digits, so
        // address 10 reads 0x0A.
        const QString strAddress = row.ucAddress == CHovikRegisterTable::kNoAddress
                                       ? QStringLiteral("  ---")
                                       : QString::asprintf("0x%02X", row.ucAddress);
        combo.addItem(strAddress);
        const int nItem = combo.count() - 1;
        combo.SetItemText(nItem, 1, QString::fromLatin1(row.szName));
        combo.GetItemInfo(nItem)->m_dwData = static_cast<std::uint32_t>(i);
    }
}

// Switches the list to the table for the current mode. The flag is set before filling and used for
// it, so list and SelectedRow stay in step.
void CConfigPageHovikDlg::FillRegisterCombo() {
    const int nSelected = m_pRegister->currentIndex();
    m_bFilledForAdjust = theApp.m_bAdjustMode != 0;
    FillCombo(*m_pRegister, CHovikRegisterTable::Registers(m_bFilledForAdjust));
    // Keeps the position, not the register: the same index may name another one in the new table.
    // An index past the end becomes -1; position 20 in a list of 12 ends with nothing selected.
    m_pRegister->setCurrentIndex(nSelected < m_pRegister->count() ? nSelected : -1);
}

// Returns a pointer into the register table, or null when nothing is selected or the stored index
// is out of range, so callers have to check it.
const RegisterDescriptor* CConfigPageHovikDlg::SelectedRow() const {
    const int nItem = m_pRegister->currentIndex();
    if (nItem < 0) {
        return nullptr;
    }
    // Uses the mode the list was filled for, not theApp.m_bAdjustMode. The latter may change
    // before the next refill, and the stored indices would then be applied to the wrong table.
    const auto rows = CHovikRegisterTable::Registers(m_bFilledForAdjust);
    const std::uint32_t uRow = m_pRegister->GetItemInfo(nItem)->m_dwData;
    return uRow < rows.size() ? &rows[uRow] : nullptr;
}

// Works like SelectedRow, but its table does not depend on the adjust mode. Null means no usable
// selection.
const RegisterDescriptor* CConfigPageHovikDlg::SelectedChannelBRow() const {
    const int nItem = m_pChannelB->currentIndex();
    if (nItem < 0) {
        return nullptr;
    }
    const auto rows = CHovikRegisterTable::ChannelB();
    const std::uint32_t uRow = m_pChannelB->GetItemInfo(nItem)->m_dwData;
    return uRow < rows.size() ? &rows[uRow] : nullptr;
}

void CConfigPageHovikDlg::UpdateFromDocument(CNerixDoc* pDoc) {
    // Must be set before the fields are filled: if SetValue raises enChange, OnPresetChanged then
    // compares with the new document instead of writing the new values into the old one. A null
    // document leaves the fields as they are.
    m_pDoc = pDoc;
    if (m_bFilledForAdjust != (theApp.m_bAdjustMode != 0)) {
        FillRegisterCombo();
    }
    if (m_pDoc != nullptr) {
        for (std::size_t c = 0; c < m_presets.size(); ++c) {
            for (std::size_t r = 0; r < m_presets[c].size(); ++r) {
                m_presets[c][r]->SetValue(m_pDoc->m_CfgPresets[c][r], true);
            }
        }
    }
    UpdateControls();
}

// Has to run again after a change of selection, document or test mode, as the button states depend
// on these.
void CConfigPageHovikDlg::UpdateControls() {
    const RegisterDescriptor* pRow = SelectedRow();
    const RegisterDescriptor* pChannelBRow = SelectedChannelBRow();
    const CHovikPageRules::Enabled enabled =
        CHovikPageRules::Evaluate(CHovikPageRules::Current(pRow, pChannelBRow));
    for (QPushButton* pButton : m_commands) {
        pButton->setEnabled(enabled.bCommands);
    }
    for (QPushButton* pButton : m_columnWrites) {
        pButton->setEnabled(enabled.bCommands && m_pDoc != nullptr);
    }
    // Stays enabled while the test mode is active, even without a document or when commands are
    // barred, so that the mode can still be left.
    m_pTestMode->setEnabled((enabled.bCommands && m_pDoc != nullptr) || m_testMode.IsActive());
    m_pRead->setEnabled(enabled.bRead);
    m_pWrite->setEnabled(enabled.bWrite);
    m_pSpi->setEnabled(enabled.bSpi16);
    m_pChannelBRead->setEnabled(enabled.bChannelBRead);
    m_pChannelBWrite->setEnabled(enabled.bChannelBWrite);
    m_pToggle->setEnabled(enabled.bToggle);
    if (pRow != nullptr) {
        m_pData->SetMaxValue(pRow->ulMask);
        // One hex digit per four bits: a 16-bit register allows four digits, a 32-bit one eight.
        m_pData->SetLimitText(pRow->ucBitWidth / 4);
        // A value that is too large is capped, not masked: 0x1234 under a mask of 0xFF becomes
        // 0xFF, not 0x34. Without a selected row the old limits and value remain.
        m_pData->SetValue(std::min<std::uint32_t>(m_pData->GetValue(), pRow->ulMask), true);
    }
    if (pChannelBRow != nullptr) {
        m_pChannelBData->SetMaxValue(0xFF);
        m_pChannelBData->SetLimitText(2);
        m_pChannelBData->SetValue(std::min<std::uint32_t>(m_pChannelBData->GetValue(), 0xFF), true);
    }
}

void CConfigPageHovikDlg::OnCbnSelchangeComboRegister() {
    // Clears the value of the previous register, so that it is not written to the newly chosen one
    // by a click on Write.
    m_pData->SetValue(0, true);
    UpdateControls();
}

// The field changes only on status 0; a failed read is logged and leaves the old value on display.
// The -1 in the log stands for a missing selection.
void CConfigPageHovikDlg::OnBnClickedButtonRegisterRead() {
    const RegisterDescriptor* pRow = SelectedRow();
    if (pRow == nullptr) {
        CHovikOperations::LogError("Error CConfigPageHovikDlg::OnBnClickedButtonRegisterRead -> iCurSel: ",
                                   -1);
        return;
    }
    DWORD dwValue = 0;
    const DWORD dwStatus = CHovikOperations::ReadRegister(*pRow, dwValue);
    if (dwStatus == 0) {
        m_pData->SetValue(dwValue, true);
    } else {
        CHovikOperations::LogError("Error CConfigPageHovikDlg::OnBnClickedButtonRegisterRead -> dwStatus: ",
                                   static_cast<int>(dwStatus));
    }
}

// Sends the field's value without reading it back, so the field shows what was sent, not what the
// register holds afterwards.
void CConfigPageHovikDlg::OnBnClickedButtonRegisterWrite() {
    const RegisterDescriptor* pRow = SelectedRow();
    if (pRow == nullptr) {
        CHovikOperations::LogError("Error CConfigPageHovikDlg::OnBnClickedButtonRegisterWrite -> iCurSel: ",
                                   -1);
        return;
    }
    const DWORD dwStatus = CHovikOperations::WriteRegister(*pRow, m_pData->GetValue());
    if (dwStatus != 0) {
        CHovikOperations::LogError("Error CConfigPageHovikDlg::OnBnClickedButtonRegisterWrite -> dwStatus: ",
                                   static_cast<int>(dwStatus));
    }
}

// Needs no selected register. The data field is both source and target: after sending 0x8012 and
// receiving 0x0034 the field holds 0x0034, and a second click sends that.
void CConfigPageHovikDlg::OnBnClickedButtonSpi() {
    DWORD dwIn = 0;
    const DWORD dwStatus = CHovikOperations::SpiReadWrite16(m_pData->GetValue(), dwIn);
    if (dwStatus == 0) {
        m_pData->SetValue(dwIn, true);
    } else {
        CHovikOperations::LogError("Error CConfigPageHovikDlg::OnBnClickedButtonSpi -> dwStatus: ",
                                   static_cast<int>(dwStatus));
    }
}

void CConfigPageHovikDlg::OnCbnSelchangeComboRegisterSPIChB() {
    const int nItem = m_pChannelB->currentIndex();
    if (nItem < 0) {
        CHovikOperations::LogError(
            "Error CConfigPageHovikDlg::OnCbnSelchangeComboRegisterSPIChB -> iCurSel: ", -1);
        return;
    }
    const CSepComboItemInfo* pInfo = m_pChannelB->GetItemInfo(nItem);
    const int iRow = pInfo != nullptr ? static_cast<int>(pInfo->m_dwData) : 0;
    // Puts the code belonging to the chosen row into the field, replacing what was typed.
    // UpdateControls then caps it at 0xFF.
    m_pChannelBData->SetValue(CHovikRegisterTable::ChannelBCode(iRow), true);
    UpdateControls();
}

void CConfigPageHovikDlg::OnBnClickedButtonRegisterSPIChBRead() {
    const RegisterDescriptor* pRow = SelectedChannelBRow();
    if (pRow == nullptr) {
        CHovikOperations::LogError(
            "Error CConfigPageHovikDlg::OnBnClickedButtonRegisterSPIChBRead -> iCurSel: ", -1);
        return;
    }
    DWORD dwValue = 0;
    const DWORD dwStatus = CHovikOperations::ReadChannelB(*pRow, dwValue);
    if (dwStatus == 0) {
        m_pChannelBData->SetValue(dwValue, true);
    } else {
        CHovikOperations::LogError(
            "Error CConfigPageHovikDlg::OnBnClickedButtonRegisterSPIChBRead -> dwStatus: ",
            static_cast<int>(dwStatus));
    }
}

// Only prepares the write: the chip select goes low before the delay starts, and OnTimer sends the
// byte. Clicking again while waiting restarts the full delay, so two quick clicks give one
// transfer. Waiting by timer keeps the window responsive.
void CConfigPageHovikDlg::OnBnClickedButtonRegisterSPIChBWrite() {
    m_pTimer->stop();
    CHovikOperations::LowerChipSelectB();
    m_pTimer->start();
}

// True from the click on Write until the delay has run out.
bool CConfigPageHovikDlg::IsChannelBWriteArmed() const {
    return m_pTimer->isActive();
}

void CConfigPageHovikDlg::OnTimer() {
    m_pTimer->stop();
    // Row and data are taken now, not at the click, so a change made during the delay decides what
    // is sent.
    const RegisterDescriptor* pRow = SelectedChannelBRow();
    if (pRow == nullptr) {
        CHovikOperations::LogError("Error CConfigPageHovikDlg::OnTimer -> iCurSel: ", -1);
        return;
    }
    // Other widths end here without a transfer or a log entry.
    if (pRow->ucBitWidth != 8) {
        return;
    }
    // The row only gates the write; its address is not passed on. The cast keeps the low eight
    // bits.
    const DWORD dwStatus =
        CHovikOperations::WriteChannelBMode(static_cast<BYTE>(m_pChannelBData->GetValue()));
    if (dwStatus != 0) {
        CHovikOperations::LogError("Error CConfigPageHovikDlg::OnTimer -> dwStatus: ",
                                   static_cast<int>(dwStatus));
    }
}

void CConfigPageHovikDlg::OnBnClickedButtonRegisterSPIChBToggle() {
    CHovikOperations::ToggleChipSelectB();
}

// Edits go into the document at once, without a separate apply step. Before a document is attached
// they are dropped.
void CConfigPageHovikDlg::OnPresetChanged(int iColumn, int iRow) {
    if (m_pDoc == nullptr) {
        return;
    }
    DWORD& dwPreset = m_pDoc->m_CfgPresets[static_cast<std::size_t>(iColumn)][static_cast<std::size_t>(iRow)];
    const DWORD dwValue =
        m_presets[static_cast<std::size_t>(iColumn)][static_cast<std::size_t>(iRow)]->GetValue();
    // Marks the document as modified only for a real change, so filling the fields with its own
    // values does not make it look edited.
    if (dwValue != dwPreset) {
        dwPreset = dwValue;
        m_pDoc->SetModifiedFlag(1);
    }
}

void CConfigPageHovikDlg::OnBnClickedButtonConfigWrite(int iColumn) {
    if (m_pDoc != nullptr) {
        // Takes the values from the document, not from the fields; OnPresetChanged keeps the two
        // in step. Columns count from 0 to 2.
        CHovikOperations::WriteColumn(*m_pDoc, iColumn);
    }
}

void CConfigPageHovikDlg::OnBnClickedButtonTestMode() {
    // Leaving comes first and needs no document; entering does.
    if (m_testMode.IsActive()) {
        m_testMode.Deactivate();
    } else if (m_pDoc != nullptr) {
        m_testMode.Activate(*m_pDoc);
    }
    // The caption follows the state actually reached, so if Activate leaves the mode inactive the
    // button still offers to activate it.
    m_pTestMode->setText(winport::StringTable::load(m_testMode.IsActive() ? IDS_DEACTIVATE : IDS_ACTIVATE));
    UpdateControls();
}
