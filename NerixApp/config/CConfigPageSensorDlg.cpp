/*
 * Edits the sensor settings held in the document's register image and moves that image to and from
 * the IC. UpdateFromDocument hands the page its document, rebuilds the rate list for the current
 * rate base and decodes the image into the combo boxes. In the other direction a user's choice
 * goes through a CSensorParams::Apply function into the image, and DocumentEdited then tells the
 * views. Programming runs as a job on a copy of the image, while read, verify and the register
 * commands work directly on the document from their button handlers. The handlers do nothing to
 * the image until a document was handed over. The lists are filled so that a combo index can serve
 * directly as the value or list position.
 */
#include "CConfigPageSensorDlg.h"

#include "CConfigProgrammer.h"
#include "CConnectionState.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CWaitScope.h"
#include "NerixHints.h"
#include "NerixRegisterMap.h"
#include "ui_CConfigPageSensorDlg.h"
#include "winport/Prompter.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include <ctime>

namespace {

constexpr std::array<unsigned, 2> kRefWidthStrings = {334, 335};
// In MODE order: Standard, Sensor adjust. 1, 2, Z, Controller / DSP.
constexpr std::array<unsigned, 5> kOutputStrings = {329, 331, 332, 333, 330};
constexpr unsigned kStringHysteresisOff = 336;
// With the "off" entry in front, the hysteresis list has eight entries, indices 0 to 7.
constexpr int kHysteresisSteps = 7;
// The same text in every edition.
constexpr const char* kWaitText = "  EEPROM-Operation in Bearbeitung, bitte warten...  ";

// A value without an entry in the list clears the field instead of showing a wrong one. With the
// five output entries, for example, index 4 is selected, while 5 or -1 both end as -1, which is no
// selection.
void Select(QComboBox* pCombo, int iIndex) {
    pCombo->setCurrentIndex(iIndex >= 0 && iIndex < pCombo->count() ? iIndex : -1);
}

} // namespace

// setupUi has to come first because it creates the widgets that OnInitDialog fills and the
// connections use. The combos are connected through activated, which Qt emits for a user's choice
// but not for setCurrentIndex. SelectFields can therefore set the fields without writing back into
// the document or marking it modified.
CConfigPageSensorDlg::CConfigPageSensorDlg(QWidget* pParent)
    : QWidget(pParent), m_ui(std::make_unique<Ui::CConfigPageSensorDlg>()) {
    m_ui->setupUi(this);
    OnInitDialog();
    connect(m_ui->m_cmbRate, &QComboBox::activated, this, &CConfigPageSensorDlg::OnSelchangeRate);
    connect(m_ui->m_cmbRefWidth, &QComboBox::activated, this, &CConfigPageSensorDlg::OnSelchangeRefWidth);
    connect(m_ui->m_cmbOutputs, &QComboBox::activated, this, &CConfigPageSensorDlg::OnSelchangeOutputs);
    connect(m_ui->m_cmbHysteresis, &QComboBox::activated, this, &CConfigPageSensorDlg::OnSelchangeHysteresis);
    connect(m_ui->m_cmbAmplitude, &QComboBox::activated, this, &CConfigPageSensorDlg::OnSelchangeAmplitude);
    connect(m_ui->m_btnProgram, &QPushButton::clicked, this, &CConfigPageSensorDlg::OnBnClickedProgram);
    connect(m_ui->m_btnVerify, &QPushButton::clicked, this, &CConfigPageSensorDlg::OnBnClickedVerify);
    connect(m_ui->m_btnRead, &QPushButton::clicked, this, &CConfigPageSensorDlg::OnBnClickedRead);
    connect(m_ui->m_btnWriteReg, &QPushButton::clicked, this, &CConfigPageSensorDlg::OnBnClickedWriteReg);
    connect(m_ui->m_btnReadReg, &QPushButton::clicked, this, &CConfigPageSensorDlg::OnBnClickedReadReg);
}

// Defined here, where the generated form header is included, because m_ui can only delete a
// complete form class.
CConfigPageSensorDlg::~CConfigPageSensorDlg() = default;

void CConfigPageSensorDlg::OnInitDialog() {
    QPalette palette = m_ui->m_lblWait->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_ui->m_lblWait->setPalette(palette);
    m_ui->m_lblWait->hide();
    for (const unsigned nString : kRefWidthStrings) {
        m_ui->m_cmbRefWidth->addItem(winport::StringTable::load(nString));
    }
    for (const unsigned nString : kOutputStrings) {
        m_ui->m_cmbOutputs->addItem(winport::StringTable::load(nString));
    }
    // "Off" must stay the first entry: it gives index 0, and the loop below then puts each number
    // at the index equal to it, so step 3 is index 3.
    m_ui->m_cmbHysteresis->addItem(winport::StringTable::load(kStringHysteresisOff));
    for (int i = 1; i <= kHysteresisSteps; ++i) {
        m_ui->m_cmbHysteresis->addItem(QString::number(i));
    }
    FillRateList();
    for (const char* pszText : CSensorParams::kAmplitudeTexts) {
        m_ui->m_cmbAmplitude->addItem(QString::fromLatin1(pszText));
    }
    m_ui->m_btnWriteReg->setVisible(theApp.m_bHovikMode != 0);
    m_ui->m_btnReadReg->setVisible(theApp.m_bHovikMode != 0);
}

// Entries follow m_awRateList one to one, since OnSelchangeRate uses the combo index to look up
// the rate in that list. Whoever changes the list has to call this afterwards. Clearing also drops
// the selection, which SelectFields sets again.
void CConfigPageSensorDlg::FillRateList() {
    m_ui->m_cmbRate->clear();
    for (const WORD wRate : m_awRateList) {
        m_ui->m_cmbRate->addItem(QString::number(wRate));
    }
}

void CConfigPageSensorDlg::UpdateFromDocument(CNerixDoc* pDoc) {
    // Must precede the uses of theApp.m_iIRateBase below: the base rates, the rate list and the
    // decoding in SelectFields all depend on it.
    theApp.ReadIRateBase();
    m_pDoc = pDoc;
    m_awBaseRates = CSensorParams::FamilyOf(theApp.m_iIRateBase);
    m_awRateList = CSensorParams::RateListFor(theApp.m_iIRateBase);
    FillRateList();
    // Without a document the rate list is still rebuilt, but the other fields keep what they show.
    if (m_pDoc != nullptr) {
        SelectFields();
    }
    const bool bMaker = theApp.m_bHovikMode != 0;
    m_ui->m_btnWriteReg->setVisible(bMaker);
    m_ui->m_btnReadReg->setVisible(bMaker);
    // Connection state is sampled only here, so the buttons follow a connect or disconnect at the
    // next call of this method.
    const bool bGuard = CConnectionState::IsConnected();
    for (QPushButton* pButton :
         {m_ui->m_btnProgram, m_ui->m_btnVerify, m_ui->m_btnRead, m_ui->m_btnWriteReg, m_ui->m_btnReadReg}) {
        pButton->setEnabled(bGuard);
    }
}

void CConfigPageSensorDlg::SelectFields() {
    const ConstRegisterImage image(m_pDoc->m_RegisterImage);
    const WORD wRate = CSensorParams::RateOfCode(image[CNerixDoc::RI_CFG1], theApp.m_iIRateBase);
    // An image that yields no divider leaves the previous m_iIRDiv2 in place, and the selection
    // below is then made with that kept value.
    if (const std::optional<int> iIRDiv2 = CSensorParams::IRDiv2Of(image, theApp.m_iICVariant)) {
        m_iIRDiv2 = *iIRDiv2;
    }
    // The list position is found from the rate together with the divider. When no entry fits, the
    // rate field is cleared.
    const std::optional<std::size_t> selection = CSensorParams::SelectionFor(m_awRateList, wRate, m_iIRDiv2);
    Select(m_ui->m_cmbRate, selection ? static_cast<int>(*selection) : -1);
    Select(m_ui->m_cmbOutputs, CSensorParams::ModeOf(image));
    Select(m_ui->m_cmbHysteresis, CSensorParams::HysteresisOf(image));
    Select(m_ui->m_cmbAmplitude, CSensorParams::GainOf(image));
    Select(m_ui->m_cmbRefWidth, CSensorParams::RefWidthOf(image));
}

bool CConfigPageSensorDlg::ReadConfigData() {
    if (m_pDoc == nullptr) {
        return false;
    }
    // A copy by value, taken before the read overwrites the image, so that the comparison
    // afterwards can tell whether the fields need refreshing. A failed read returns false without
    // a refresh.
    const std::array<WORD, kRegisterImageWords> before = m_pDoc->m_RegisterImage;
    const bool bOk = CConfigProgrammer::ReadConfigData(*m_pDoc);
    if (bOk && before != m_pDoc->m_RegisterImage) {
        UpdateFromDocument(m_pDoc);
    }
    return bOk;
}

// The views are notified in both cases; bChanged only decides whether the document is marked
// modified. Handlers pass false when the combo had no selection. Without a document the call does
// nothing, which is why the handlers may call it unchecked.
void CConfigPageSensorDlg::DocumentEdited(bool bChanged) {
    if (m_pDoc == nullptr) {
        return;
    }
    if (bChanged) {
        m_pDoc->SetModifiedFlag(1);
    }
    m_pDoc->UpdateAllViewsEx(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
}

void CConfigPageSensorDlg::OnSelchangeRate() {
    const int iSel = m_ui->m_cmbRate->currentIndex();
    if (iSel < 0 || m_pDoc == nullptr) {
        DocumentEdited(false);
        return;
    }
    const auto wRate = static_cast<WORD>(m_awRateList[static_cast<std::size_t>(iSel)]);
    // The image is changed by ApplyRate itself. The returned code serves to keep the application's
    // m_wIRate in step with it, and that value stays as it was when no code comes back.
    if (const auto code =
            CSensorParams::ApplyRate(m_pDoc->m_RegisterImage, wRate, m_awBaseRates, theApp.m_iICVariant)) {
        theApp.m_wIRate = code->wIRate;
    }
    DocumentEdited(true);
}

void CConfigPageSensorDlg::OnSelchangeRefWidth() {
    const int iSel = m_ui->m_cmbRefWidth->currentIndex();
    if (iSel >= 0 && m_pDoc != nullptr) {
        CSensorParams::ApplyRefWidth(m_pDoc->m_RegisterImage, iSel);
    }
    DocumentEdited(iSel >= 0);
}

void CConfigPageSensorDlg::OnSelchangeHysteresis() {
    const int iSel = m_ui->m_cmbHysteresis->currentIndex();
    if (iSel >= 0 && m_pDoc != nullptr) {
        CSensorParams::ApplyHysteresis(m_pDoc->m_RegisterImage, iSel);
    }
    DocumentEdited(iSel >= 0);
}

void CConfigPageSensorDlg::OnSelchangeAmplitude() {
    const int iSel = m_ui->m_cmbAmplitude->currentIndex();
    if (iSel >= 0 && m_pDoc != nullptr) {
        CSensorParams::ApplyAmplitude(m_pDoc->m_RegisterImage, iSel);
        // The mask keeps the index within 0 to 3: 2 stays 2, while 5 would become 1. The
        // application-wide amplitude is set along with the image so that both describe the same
        // choice.
        theApp.m_dSignalAmplitude = CSensorParams::kAmplitudes.at(static_cast<std::size_t>(iSel & 3));
    }
    DocumentEdited(iSel >= 0);
}

void CConfigPageSensorDlg::OnSelchangeOutputs() {
    const int iSel = m_ui->m_cmbOutputs->currentIndex();
    if (iSel >= 0 && m_pDoc != nullptr) {
        CSensorParams::ApplyOutputs(m_pDoc->m_RegisterImage, iSel);
        // The list's indices 0 to 4 pass the mask unchanged. Only the standard and controller
        // modes write a debug note; the other three change the image silently.
        const int iMode = iSel & 7;
        if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
            if (iMode == CSensorParams::kModeStandard) {
                theApp.PrintBlock1(std::time(nullptr), QStringLiteral("EABZ aktiv\r\n"));
            } else if (iMode == CSensorParams::kModeController) {
                theApp.PrintBlock1(std::time(nullptr), QStringLiteral("EABZ deaktiv\r\n"));
            }
        }
    }
    DocumentEdited(iSel >= 0);
}

void CConfigPageSensorDlg::ShowMessage(unsigned nText, unsigned nIcon) {
    ShowMessageText(winport::StringTable::load(nText), nIcon);
}

void CConfigPageSensorDlg::ShowMessageText(const QString& strText, unsigned nIcon) {
    winport::Prompter::current().messageBox(
        strText, winport::StringTable::load(CConfigProgrammer::IDS_CAPTION), winport::MB_OK | nIcon);
}

void CConfigPageSensorDlg::OnBnClickedProgram() {
    if (m_pDoc == nullptr) {
        return;
    }
    // The job's end handler captures this pointer instead of reading m_pDoc, because
    // UpdateFromDocument may have put another document there by then. The result goes back to the
    // document whose image was programmed.
    CNerixDoc* pDoc = m_pDoc;
    // The first function works on its own copy of the image, so the document is not touched while
    // the job runs. It is mutable because a captured object is const otherwise, and std::move
    // would then only copy it.
    const bool bStarted = m_job.Start(
        [copy = CConfigProgrammer::SImageCopy(*pDoc)]() mutable {
            const DWORD dwStatus = CConfigProgrammer::Program(copy.image);
            return std::pair{dwStatus, std::move(copy)};
        },
        [this, pDoc](const std::pair<DWORD, CConfigProgrammer::SImageCopy>& result) {
            // Ends the wait display before one of the message boxes below opens and waits for the
            // user.
            m_wait.reset();
            // The copy is taken over and the document marked modified whatever the status says;
            // the status only selects the message.
            result.second.TakeInto(*pDoc);
            pDoc->SetModifiedFlag(1);
            // A refused permit was told as such when it was refused.
            if (result.first == 0) {
                ShowMessage(CConfigProgrammer::IDS_PROGRAMMED, winport::MB_ICONINFORMATION);
            } else if (result.first != NERIX_ERR_EEPROM_BUSY) {
                ShowMessage(CConfigProgrammer::IDS_WRITE_FAILED, winport::MB_ICONERROR);
            }
        });
    // The wait display is put up only for a job that started, since nothing but the job's end
    // handler takes it down.
    if (bStarted) {
        m_wait.emplace(m_ui->m_lblWait, QString::fromUtf8(kWaitText), Qt::BusyCursor);
    }
}

void CConfigPageSensorDlg::OnBnClickedRead() {
    // Between another thread's words the read would take a half-written block.
    if (m_pDoc == nullptr || CEepromWriteLock::IsRefusedNow(CEepromWriteLock::EUse::Access)) {
        return;
    }
    // Declared outside the block because the wait scope must end before the message box opens,
    // while the result is still needed to choose the text.
    bool bOk = false;
    {
        const CWaitScope wait(m_ui->m_lblWait, QString::fromUtf8(kWaitText));
        bOk = ReadConfigData();
        if (bOk) {
            // Set after any successful read, even one that brought the same words; ReadConfigData
            // compares the images only to decide on refreshing the fields.
            m_pDoc->SetModifiedFlag(1);
        }
    }
    if (bOk) {
        ShowMessage(CConfigProgrammer::IDS_READ_OK, winport::MB_ICONINFORMATION);
    } else {
        ShowMessage(CConfigProgrammer::IDS_READ_FAILED, winport::MB_ICONERROR);
    }
}

void CConfigPageSensorDlg::OnBnClickedVerify() {
    if (m_pDoc == nullptr || CEepromWriteLock::IsRefusedNow(CEepromWriteLock::EUse::Access)) {
        return;
    }
    CConfigProgrammer::SVerifyResult result;
    {
        const CWaitScope wait(m_ui->m_lblWait, QString::fromUtf8(kWaitText));
        result = CConfigProgrammer(*m_pDoc).Verify(theApp.m_iICVariant);
    }
    // Checked ahead of the general failure branch, which would otherwise add a second message for
    // the same refusal.
    if (result.dwStatus == NERIX_ERR_EEPROM_BUSY) {
        return; // the refusal of the framing was told
    }
    if (result.dwStatus != 0) {
        ShowMessage(CConfigProgrammer::IDS_READ_FAILED, winport::MB_ICONERROR);
    } else if (result.Consistent()) {
        ShowMessage(CConfigProgrammer::IDS_VERIFIED, winport::MB_ICONINFORMATION);
    } else {
        ShowMessageText(result.DifferenceText(), winport::MB_ICONWARNING);
    }
}

void CConfigPageSensorDlg::OnBnClickedWriteReg() {
    if (m_pDoc != nullptr) {
        CConfigProgrammer(*m_pDoc).WriteRegisters();
    }
}

// Reads one register into one word of the image and returns the status, 0 for success. The caller
// must have checked m_pDoc. While offline or after a failed read the image stays unchanged.
DWORD CConfigPageSensorDlg::ReadRegisterWord(BYTE byAddress, int iWord) {
    if (!g_Modell.IsOnline()) {
        return NERIX_ERR_NO_ADAPTER;
    }
    DWORD dwValue = 0;
    const DWORD dwStatus = g_Modell.m_pSpiChannelA->ReadRegister32(byAddress, &dwValue, g_Modell.ReadSlave(),
                                                                   g_Modell.m_byReadDelay);
    if (dwStatus == 0) {
        WORD& wWord = m_pDoc->m_RegisterImage.at(static_cast<std::size_t>(iWord));
        // The register read delivers 32 bits and the image word keeps the lower 16, so 0x00123456
        // is stored as 0x3456. The page is refreshed only if the word really differs.
        if (wWord != static_cast<WORD>(dwValue)) {
            wWord = static_cast<WORD>(dwValue);
            UpdateFromDocument(m_pDoc);
        }
    }
    return dwStatus;
}

void CConfigPageSensorDlg::OnBnClickedReadReg() {
    if (m_pDoc == nullptr) {
        return;
    }
    const std::time_t tStart = std::time(nullptr);
    // The reads are independent: a failure of one does not keep the next from being tried, and
    // words already read stay in the image.
    const DWORD s1 = ReadRegisterWord(REG_CFG1, CNerixDoc::RI_CFG1);
    const DWORD s3 = ReadRegisterWord(REG_CFG3, CNerixDoc::RI_CFG3);
    const int iVariant = theApp.m_iICVariant;
    // For a variant that has no third register to read, the value 1 counts as failed, so the log
    // condition below rests on s1 and s3 alone. The empty name then keeps the third line out of
    // the text.
    DWORD sX = 1;
    QString strNameX;
    if (iVariant == IC_VARIANT_NERIX) {
        sX = ReadRegisterWord(REG_ABG3, CNerixDoc::RI_ABG3);
        strNameX = QStringLiteral("CFGABG3");
    } else if (iVariant == IC_VARIANT_CALVO) {
        sX = ReadRegisterWord(REG_CFG2, CNerixDoc::RI_CFG2);
        strNameX = QStringLiteral("CFG2");
    }
    if (s1 != 0 && s3 != 0 && sX != 0 && theApp.IsDebugLogged(DEBUG_KIND_ERROR)) {
        QString strText = QString::asprintf("Error read Reg. -> dwStatus CFG1: %d\r\n"
                                            "Error read Reg. -> dwStatus CFG3: %d\r\n",
                                            static_cast<int>(s1), static_cast<int>(s3));
        if (!strNameX.isEmpty()) {
            strText += QStringLiteral("Error read Reg. -> dwStatus %1: %2\r\n").arg(strNameX).arg(sX);
        }
        theApp.PrintBlock1(tStart, strText);
    }
}

QComboBox* CConfigPageSensorDlg::RateCombo() const {
    return m_ui->m_cmbRate;
}
QComboBox* CConfigPageSensorDlg::RefWidthCombo() const {
    return m_ui->m_cmbRefWidth;
}
QComboBox* CConfigPageSensorDlg::OutputsCombo() const {
    return m_ui->m_cmbOutputs;
}
QComboBox* CConfigPageSensorDlg::HysteresisCombo() const {
    return m_ui->m_cmbHysteresis;
}
QComboBox* CConfigPageSensorDlg::AmplitudeCombo() const {
    return m_ui->m_cmbAmplitude;
}
QLabel* CConfigPageSensorDlg::WaitLabel() const {
    return m_ui->m_lblWait;
}

// Finds a button by the number in its dynamic "id" property and returns nullptr if there is none.
// A button without that property reads as 0, so only non-zero ids identify one.
QPushButton* CConfigPageSensorDlg::Button(int nId) const {
    for (QPushButton* pButton : findChildren<QPushButton*>()) {
        if (pButton->property("id").toInt() == nId) {
            return pButton;
        }
    }
    return nullptr;
}
