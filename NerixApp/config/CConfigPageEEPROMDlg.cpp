/*
 * Keeps a working copy of the EEPROM words in m_wImage between the IC and the document: dump
 * edits, file imports and transfers change the copy, and CommitImage carries it into the document.
 * Long jobs go through StartJob to m_transfer, whose result is posted back to OnJobFinished; short
 * writes go through StartWrite to m_writer, split into a function that works on the session and
 * one that takes the result to the page. Both ways lock the dump while they run, and handlers that
 * would start another transfer first ask IsBusy. The coefficient values live apart from the image,
 * in m_groups.
 */
#include "CConfigPageEEPROMDlg.h"

#include "CConfigProgrammer.h"
#include "CConnectionState.h"
#include "CEEPROMProgressDlg.h"
#include "CEditReplace.h"
#include "CEepromImageFile.h"
#include "CEepromWriteLock.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CPPDumpCtrl.h"
#include "CPPNumEdit.h"
#include "NerixHints.h"
#include "NerixRegisterMap.h"
#include "ui_CConfigPageEEPROMDlg.h"
#include "winport/FileChooser.h"
#include "winport/Prompter.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr unsigned kStringBinFilter = 234;
constexpr unsigned kStringCorFilter = 453;
constexpr unsigned kStringCoeffColumns = 526; // 526..529: name, form, EEP, value
constexpr unsigned kStringZyColumns = 530;    // 530, 531: factor, value
constexpr unsigned kStringActivateSC = 541;   // 541..544: (de)activate SC, (de)activate 360
constexpr unsigned kStringNotDivisible = 545;
constexpr unsigned kStringZyCaption = 546;
constexpr unsigned kStringRatesHead = 547;
constexpr unsigned kStringRatesNotInteger = 548;
constexpr unsigned kStringCreateAnyway = 549;
constexpr unsigned kStringZyWarning = 550;
constexpr unsigned kStringNextBase = 551;
constexpr unsigned kStringBaseRange = 557;
constexpr unsigned kStringAdjustFFFF = 517;
constexpr unsigned kStringAppTitle = 57344;

constexpr std::uint32_t kDumpStyle = 0x230003;
constexpr DWORD kReadFramePauseMs = 1000;
// Serves both ends of a framed write and also the end of a framed read, so a change here affects
// reads too; only the beginning of a read has its own pause.
constexpr DWORD kWriteFramePauseMs = 300;
constexpr DWORD kReadStartPauseMs = 200;
constexpr int kProgressPeriodMs = 100;
constexpr int kZyBaseDigits = 4;
constexpr std::array<int, 4> kCoeffColumnWidths = {40, 35, 30, 80};
constexpr std::array<int, 2> kZyColumnWidths = {50, 68};
constexpr std::array<const char*, CZyTable::kDividers> kZyFactors = {"1",    "1/2",  "1/4",  "1/8",
                                                                     "1/16", "1/32", "1/64", "1/128"};
// The import areas' log lines, in menu order.
constexpr std::array<const char*, 9> kImportLog = {"0x00", "0x00", "0x20", "0x40", "0x60",
                                                   "0x80", "0xA0", "0xC0", "0xE0"};

// The button and menu command ids of one coefficient group, which let SetUpCoefficientGroup build
// both groups with the same code. The table below fills the members by position, so a member that
// moves here has to move in both rows.
struct GroupIds {
    int nRead, nWrite, nValidate, nInvalidate, nImport, nExport, nActivate;
    int nReadEeprom, nReadRegister, nWriteEeprom, nWriteRegister;
};
// Indexed by the group number: the rows must stand in the order of GROUP_SC and GROUP_360.
constexpr std::array<GroupIds, 2> kGroupIds = {{
    {CConfigPageEEPROMDlg::IDC_SC_READ, CConfigPageEEPROMDlg::IDC_SC_WRITE,
     CConfigPageEEPROMDlg::IDC_SC_VALIDATE, CConfigPageEEPROMDlg::IDC_SC_INVALIDATE,
     CConfigPageEEPROMDlg::IDC_SC_IMPORT, CConfigPageEEPROMDlg::IDC_SC_EXPORT,
     CConfigPageEEPROMDlg::IDC_ACTIVATE_SC, CConfigPageEEPROMDlg::ID_SC_READ_EEPROM,
     CConfigPageEEPROMDlg::ID_SC_READ_REGISTER, CConfigPageEEPROMDlg::ID_SC_WRITE_EEPROM,
     CConfigPageEEPROMDlg::ID_SC_WRITE_REGISTER},
    {CConfigPageEEPROMDlg::IDC_360_READ, CConfigPageEEPROMDlg::IDC_360_WRITE,
     CConfigPageEEPROMDlg::IDC_360_VALIDATE, CConfigPageEEPROMDlg::IDC_360_INVALIDATE,
     CConfigPageEEPROMDlg::IDC_360_IMPORT, CConfigPageEEPROMDlg::IDC_360_EXPORT,
     CConfigPageEEPROMDlg::IDC_ACTIVATE_360, CConfigPageEEPROMDlg::ID_360_READ_EEPROM,
     CConfigPageEEPROMDlg::ID_360_READ_REGISTER, CConfigPageEEPROMDlg::ID_360_WRITE_EEPROM,
     CConfigPageEEPROMDlg::ID_360_WRITE_REGISTER},
}};

bool IsChannelBOpen() {
    // The object can exist without an open handle, so both are tested, the pointer first.
    return g_Modell.m_pSpiChannelB != nullptr && g_Modell.m_pSpiChannelB->m_ftHandle != nullptr;
}

QString Tr(const char* pszText) {
    return QCoreApplication::translate("CConfigPageEEPROMDlg", pszText);
}

// Views the words as bytes without copying them. The pointer is good only as long as the image
// lives, and the two bytes of a word lie in the machine's own order.
const std::uint8_t* Bytes(const EepromImage& image) {
    return reinterpret_cast<const std::uint8_t*>(image.data());
}

DWORD Cfg2Of(const CNerixDoc& doc) {
    // The switch state shown and toggled on this page is the one in the document.
    return doc.GetRegister32(CNerixDoc::RI_CFG2);
}

// The column heads come from the string table, which the form cannot reach.
void SetUpColumns(QTreeWidget* pList, unsigned nFirstColumn, std::span<const int> widths) {
    pList->setColumnCount(static_cast<int>(widths.size()));
    QStringList headers;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // The heads are consecutive string ids, one per width: a first id of 526 with four widths
        // loads 526 to 529.
        headers << winport::StringTable::load(nFirstColumn + static_cast<unsigned>(i));
    }
    pList->setHeaderLabels(headers);
    for (std::size_t i = 0; i < widths.size(); ++i) {
        pList->setColumnWidth(static_cast<int>(i), widths[i]);
    }
}

// A menu item carries its command id, by which the page's rules enable it.
QAction* AddMenuItem(QMenu* pMenu, const QString& strText, int nId) {
    QAction* pAction = pMenu->addAction(strText);
    pAction->setData(nId);
    return pAction;
}

using ImageCopy = std::optional<CConfigProgrammer::SImageCopy>;

ImageCopy CopyOf(const CNerixDoc* pDoc) {
    // Taken before the write starts, so that the work has its own data and need not touch the
    // document. An empty result means there is no document, and then nothing is taken back at the
    // end either.
    return pDoc != nullptr ? ImageCopy(std::in_place, *pDoc) : std::nullopt;
}

// Without a document the IC's CFGTM base is taken as 0, as the transfer jobs do.
CEepromWriteSession OpenWriteSession(ImageCopy& copy) {
    if (!copy) {
        return CEepromWriteSession(0);
    }
    // The session is opened on the copy's image; StartWrite brings the copy back to the document
    // once the work is over.
    return CConfigProgrammer::OpenSession(copy->image);
}

} // namespace

// What the short writers found: the status, and the validity words read back.
struct CConfigPageEEPROMDlg::SWritten {
    DWORD dwStatus = 0;
    // Both arrays are indexed by EEPROM word address, hence the size of the last address plus one.
    // A word may hold a value put there before the write, so read tells where a checked read
    // succeeded. Group validation goes by dwStatus instead and leaves read alone.
    std::array<WORD, EEP_WORD_VALID_360 + 1> words{};
    std::array<bool, EEP_WORD_VALID_360 + 1> read{};
};

CConfigPageEEPROMDlg::CConfigPageEEPROMDlg(QWidget* pParent)
    : QWidget(pParent), m_ui(std::make_unique<Ui::CConfigPageEEPROMDlg>()) {
    m_ui->setupUi(this);
    OnInitDialog();
}

CConfigPageEEPROMDlg::~CConfigPageEEPROMDlg() {
    // A read stops after its word in hand; a write runs to its end, since one stopped between two
    // words would leave an area part old, part new. The frame waits for the writers before the
    // windows go, so this wait is seldom more than a join.
    if (m_eRunning == ERunning::Read) {
        m_transfer.Cancel();
    }
    // Has to happen while the page still exists, because the worker's last step posts its result
    // through this.
    m_transfer.Wait();
}

// Looks a button up by the "id" property that the form gives it. An unknown id yields null, and
// the set-up functions use the result at once, so each id they ask for must be present in the
// form.
QPushButton* CConfigPageEEPROMDlg::Button(int nId) const {
    for (QPushButton* pButton : findChildren<QPushButton*>()) {
        if (pButton->property("id").toInt() == nId) {
            return pButton;
        }
    }
    return nullptr;
}

// The form holds the controls with their ids, texts and layout; what it cannot hold is added here:
// the string table's texts, the buttons' menus, the Zy list's rows and the connections.
void CConfigPageEEPROMDlg::OnInitDialog() {
    // The set-up calls come first: they assign the list pointers and create the Zy rows that
    // FillCoefficientList and ShowZyTable write to at the end.
    SetUpImageGroup();
    SetUpCoefficientGroup(CCoefficientGroup::GROUP_SC);
    SetUpCoefficientGroup(CCoefficientGroup::GROUP_360);
    SetUpZyGroup();
    m_pProgressDlg = new CEEPROMProgressDlg(this);
    m_pProgressTimer = new QTimer(this);
    m_pProgressTimer->setInterval(kProgressPeriodMs);
    // The progress is polled from the page's side every 100 ms, so the transfer itself never has
    // to touch a widget.
    connect(m_pProgressTimer, &QTimer::timeout, this,
            [this] { m_pProgressDlg->SetDone(m_transfer.Progress()); });
    for (int nGroup = 0; nGroup < 2; ++nGroup) {
        FillCoefficientList(nGroup);
    }
    ShowZyTable();
    EnableControls();
}

void CConfigPageEEPROMDlg::SetUpImageGroup() {
    m_pDump = m_ui->m_dump;
    m_pDump->SetDisplayStyle(kDumpStyle, true);
    connect(m_pDump, &CPPDumpCtrl::notify, this, [this](int nCode, int nFirst, int nSecond) {
        // Only edits are passed on, the first number as the word index and the second as the new
        // value.
        if (nCode == DUMP_NOTIFY_EDIT) {
            OnDumpChange(nFirst, static_cast<std::uint32_t>(nSecond));
        }
    });
    auto* pImportMenu = new QMenu(this);
    for (std::size_t i = 0; i < g_NerixEepromAreas.size(); ++i) {
        // The command id is the area's index plus ID_IMPORT_FIRST, and OnImportArea subtracts it
        // again. The index also selects the line in kImportLog, so the two tables need the same
        // order and kImportLog needs an entry for each area.
        const int nId = ID_IMPORT_FIRST + static_cast<int>(i);
        QAction* pAction =
            AddMenuItem(pImportMenu, winport::StringTable::load(g_NerixEepromAreas[i].nStringId), nId);
        connect(pAction, &QAction::triggered, this, [this, nId] { OnImportArea(nId); });
    }
    Button(IDC_IMPORT)->setMenu(pImportMenu);
    connect(Button(IDC_READ), &QPushButton::clicked, this, &CConfigPageEEPROMDlg::OnReadEEPROM);
    connect(Button(IDC_WRITE), &QPushButton::clicked, this, &CConfigPageEEPROMDlg::OnWriteEEPROM);
    connect(Button(IDC_VALIDATE), &QPushButton::clicked, this, &CConfigPageEEPROMDlg::OnValidateEEPROM);
    connect(Button(IDC_INVALIDATE), &QPushButton::clicked, this, &CConfigPageEEPROMDlg::OnInvalidateEEPROM);
    connect(Button(IDC_EXPORT), &QPushButton::clicked, this, &CConfigPageEEPROMDlg::OnExportImage);
}

void CConfigPageEEPROMDlg::SetUpZyGroup() {
    m_pZyBase = m_ui->m_editZyBase;
    m_pZyBase->SetMode(ER_MODE_DEC, true);
    // Four digits always fit a WORD. Whether the number is a usable base is decided later, in
    // OnZyTableDetermine.
    m_pZyBase->SetLimitText(kZyBaseDigits);
    m_pZyList = m_ui->m_listZy;
    SetUpColumns(m_pZyList, kStringZyColumns, kZyColumnWidths);
    for (const char* pszFactor : kZyFactors) {
        // The list owns the item through the parent argument. The value column starts empty;
        // ShowZyTable fills it and counts on one row per divider.
        new QTreeWidgetItem(m_pZyList, QStringList{QString::fromLatin1(pszFactor), QString()});
    }
    connect(Button(IDC_ZY_DETERMINE), &QPushButton::clicked, this, &CConfigPageEEPROMDlg::OnZyTableDetermine);
    connect(Button(IDC_ZY_WRITE), &QPushButton::clicked, this, &CConfigPageEEPROMDlg::OnZyTableWrite);
}

void CConfigPageEEPROMDlg::SetUpCoefficientGroup(int nGroup) {
    const GroupIds& ids = kGroupIds.at(static_cast<std::size_t>(nGroup));
    SGroupUi& ui = m_groups.at(static_cast<std::size_t>(nGroup));
    const bool bSC = nGroup == CCoefficientGroup::GROUP_SC;
    ui.pFormat = bSC ? m_ui->m_cmbSCFormat : m_ui->m_cmb360Format;
    // The format value is used as the combo box index here and the index as the format in
    // FillCoefficientList, so the form's entries must follow the order of the format constants.
    ui.pFormat->setCurrentIndex(CCoefficientGroup::FORMAT_DEC);
    ui.pList = bSC ? m_ui->m_listSC : m_ui->m_list360;
    SetUpColumns(ui.pList, kStringCoeffColumns, kCoeffColumnWidths);
    ui.pActivate = bSC ? m_ui->m_btnSCActivate : m_ui->m_btn360Activate;
    // Until a document arrives, the button offers activation; UpdateFromDocument then sets the
    // caption from CFG2.
    ui.pActivate->setText(ActivationText(nGroup, true));

    auto* pReadMenu = new QMenu(this);
    connect(AddMenuItem(pReadMenu, Tr("EEPROM"), ids.nReadEeprom), &QAction::triggered, this,
            [this, nId = ids.nReadEeprom] { OnCoefficientRead(nId); });
    connect(AddMenuItem(pReadMenu, Tr("Register"), ids.nReadRegister), &QAction::triggered, this,
            [this, nId = ids.nReadRegister] { OnCoefficientRead(nId); });
    Button(ids.nRead)->setMenu(pReadMenu);
    auto* pWriteMenu = new QMenu(this);
    connect(AddMenuItem(pWriteMenu, Tr("EEPROM"), ids.nWriteEeprom), &QAction::triggered, this,
            [this, nId = ids.nWriteEeprom] { OnCoefficientWrite(nId); });
    // The coefficient registers take no writes: the item is there beside its read counterpart,
    // greyed by its rule, and nothing is connected to it.
    AddMenuItem(pWriteMenu, Tr("Register"), ids.nWriteRegister);
    Button(ids.nWrite)->setMenu(pWriteMenu);
    connect(Button(ids.nValidate), &QPushButton::clicked, this,
            [this, nGroup] { OnGroupValidate(nGroup, true); });
    connect(Button(ids.nInvalidate), &QPushButton::clicked, this,
            [this, nGroup] { OnGroupValidate(nGroup, false); });
    connect(Button(ids.nImport), &QPushButton::clicked, this, [this, nGroup] { OnGroupImport(nGroup); });
    connect(Button(ids.nExport), &QPushButton::clicked, this, [this, nGroup] { OnGroupExport(nGroup); });
    connect(ui.pActivate, &QPushButton::clicked, this, [this, nGroup] { OnActivate(nGroup); });
    connect(ui.pFormat, &QComboBox::activated, this, [this, nGroup] { OnFormatChange(nGroup); });
}

// Picks the caption for the action on offer, not for the present state. The strings lie in pairs:
// 541 and 542 activate and deactivate SC, and for the 360 group the base moves by 2, giving 543
// and 544.
QString CConfigPageEEPROMDlg::ActivationText(int nGroup, bool bActivate) const {
    const unsigned nBase = kStringActivateSC + (nGroup == CCoefficientGroup::GROUP_SC ? 0U : 2U);
    return winport::StringTable::load(bActivate ? nBase : nBase + 1);
}

CEepromPageRules::SState CConfigPageEEPROMDlg::RuleState() const {
    // Filled by position, so the order must match SState: connected, image present, transfer
    // running, Zy table computed.
    return {CConnectionState::IsConnected(), m_nImageLength > 0, IsBusy(), m_bZyComputed};
}

// Applies the page's rules to the buttons by their id property and to their menu entries by the
// command id from AddMenuItem. The rules are not watched by anything, so code that changes a part
// of RuleState has to call this afterwards. A button and its entries are judged separately, which
// allows an enabled button with a greyed entry.
void CConfigPageEEPROMDlg::EnableControls() {
    const CEepromPageRules::SState state = RuleState();
    for (QPushButton* pButton : findChildren<QPushButton*>()) {
        const int nId = pButton->property("id").toInt();
        pButton->setEnabled(CEepromPageRules::IsEnabled(nId, state));
        if (const QMenu* pMenu = pButton->menu()) {
            for (QAction* pAction : pMenu->actions()) {
                pAction->setEnabled(CEepromPageRules::IsEnabled(pAction->data().toInt(), state));
            }
        }
    }
}

void CConfigPageEEPROMDlg::ShowImage() {
    // The length is in bytes, and 0 stands for no image.
    m_pDump->SetDataPointer(m_nImageLength, Bytes(m_wImage));
}

void CConfigPageEEPROMDlg::CommitImage() {
    // Equal images end here, so reading an IC that holds what the document already has does not
    // mark the document as modified. Callers may therefore commit after any step without comparing
    // first. The dump is not refreshed on this way out.
    if (m_pDoc == nullptr || m_nImageLength == 0 || m_wImage == m_pDoc->m_EEPROMImage) {
        return;
    }
    m_pDoc->m_EEPROMImage = m_wImage;
    m_pDoc->SetModifiedFlag(1);
    ShowImage();
}

// Makes the document's image the working copy, replacing whatever the page held, such as the part
// of a failed read that was only shown. With a null document the image and its length stay as they
// are and only the display is refreshed.
void CConfigPageEEPROMDlg::UpdateFromDocument(CNerixDoc* pDoc) {
    m_pDoc = pDoc;
    if (m_pDoc != nullptr) {
        const DWORD dwCfg2 = Cfg2Of(*m_pDoc);
        for (int nGroup = 0; nGroup < 2; ++nGroup) {
            // The shift binds tighter than the mask, so this isolates one bit. A set bit means the
            // correction is off, and the button then offers activation. If the switch bit were 3,
            // a CFG2 of 0x08 would give 0x08 >> 3 & 1 = 1, that is, off.
            const bool bOff = (dwCfg2 >> CCoefficientGroup::Info(nGroup).iSwitchBit & 1) != 0;
            m_groups[static_cast<std::size_t>(nGroup)].pActivate->setText(ActivationText(nGroup, bOff));
        }
        m_nImageLength = CEepromImageFile::kBytes;
        m_wImage = m_pDoc->m_EEPROMImage;
    }
    for (int nGroup = 0; nGroup < 2; ++nGroup) {
        FillCoefficientList(nGroup);
    }
    ShowImage();
    ShowZyTable();
    EnableControls();
}

void CConfigPageEEPROMDlg::OnDumpChange(int nUnit, std::uint32_t nValue) {
    // An edit that arrives during a transfer is dropped, because the image may be replaced when
    // the transfer ends. The index check covers both ends of the array.
    if (IsBusy() || nUnit < 0 || nUnit >= static_cast<int>(m_wImage.size())) {
        return;
    }
    // Cut to 16 bits: 0x12345 is stored as 0x2345.
    m_wImage[static_cast<std::size_t>(nUnit)] = static_cast<WORD>(nValue & 0xFFFF);
    CommitImage();
    // Needed besides CommitImage, which returns before its own refresh when there is no document
    // or nothing differs.
    ShowImage();
    update();
}

// --- whole-image read and write --------------------------------------------------------------

void CConfigPageEEPROMDlg::LockDump(bool bLocked) {
    // Scrolling and editing are blocked together while words are on their way. The read-only flag
    // is only added on top of kDumpStyle, so unlocking means setting the plain style again.
    m_pDump->m_bScrollEnabled = !bLocked;
    const std::uint32_t dwStyle = bLocked ? (kDumpStyle | DUMP_READONLY) : kDumpStyle;
    m_pDump->SetDisplayStyle(dwStyle, true);
    ShowImage();
    m_pDump->update();
}

// Runs one short write. Work receives the session and returns a result; End receives that result
// with the dump already unlocked. Work should hold its data by value and leave the page's members
// alone, while End is the place to change the image and show messages. If the writer does not
// start, the page is not locked.
template <class Work, class End>
void CConfigPageEEPROMDlg::StartWrite(Work work, End end) {
    CNerixDoc* pDoc = m_pDoc;
    const bool bStarted = m_writer.Start(
        [copy = CopyOf(pDoc), work = std::move(work)]() mutable {
            // The inner function ends the session's lifetime before the copy is moved out. Without
            // it the session, opened on the copy's image, would still be alive when that copy is
            // moved into the pair.
            auto result = [&] {
                CEepromWriteSession session = OpenWriteSession(copy);
                return work(session);
            }();
            return std::pair{std::move(result), std::move(copy)};
        },
        [this, pDoc, end = std::move(end)](const auto& written) {
            // The copy goes back whatever the result says, and before end runs, so that changes
            // made by end come on top of it and are not overwritten.
            if (written.second && pDoc != nullptr) {
                written.second->TakeInto(*pDoc);
            }
            // Unlocked before end is called, since end may put up a message box that stays until
            // it is answered.
            LockDump(false);
            EnableControls();
            end(written.first);
        });
    if (bStarted) {
        LockDump(true);
        EnableControls();
    }
}

// Switches the page between a long job and rest. The word count is the progress dialog's total and
// plays no part for ERunning::None.
void CConfigPageEEPROMDlg::SetRunning(ERunning eRunning, int nWords) {
    m_eRunning = eRunning;
    const bool bBusy = eRunning != ERunning::None;
    LockDump(bBusy);
    if (bBusy) {
        m_pProgressDlg->Start(nWords);
        m_pProgressTimer->start();
    } else {
        m_pProgressTimer->stop();
        m_pProgressDlg->hide();
    }
    EnableControls();
}

void CConfigPageEEPROMDlg::StartJob(ERunning eRunning, CEepromTransfer::SJob job) {
    // The job itself is moved into the transfer below. This copy is what OnJobFinished and
    // RestoreDocumentCfgtm look at later for the framing and the CFGTM base.
    m_job = job;
    m_tJobStart = std::time(nullptr);
    // Comes before the start, so that the kind of job is recorded by the time a result arrives,
    // and before the move, which would leave no word count to read.
    SetRunning(eRunning, static_cast<int>(job.words.size()));
    m_transfer.Start(std::move(job), [this](CEepromTransfer::SResult result) {
        // Worker thread: only the hand-over. A page that is going drops the posted call.
        QMetaObject::invokeMethod(
            this, [this, result = std::move(result)]() mutable { OnJobFinished(std::move(result)); },
            Qt::QueuedConnection);
    });
}

// Blocks until the running work is over and its result has been dealt with. Waiting for the
// transfer is not enough: its result then still sits in the event queue as a posted call. Sending
// the posted calls here runs OnJobFinished before this function returns.
void CConfigPageEEPROMDlg::FinishWorker() {
    m_transfer.Wait();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_writer.Finish();
}

void CConfigPageEEPROMDlg::OnJobFinished(CEepromTransfer::SResult result) {
    // Kept aside because SetRunning resets the member, and the switch below needs to know which
    // job has ended.
    const ERunning eRunning = m_eRunning;
    SetRunning(ERunning::None, 0);
    // Asked of the job and not of its result, so the document's CFGTM is put right after a failed
    // or cancelled framed job as well.
    if (m_job.bFramed) {
        RestoreDocumentCfgtm();
    }
    switch (eRunning) {
    case ERunning::Read:
        OnEEPROMReadFinished(result);
        break;
    case ERunning::Write:
        OnEEPROMWriteFinished(result);
        break;
    case ERunning::ZyWrite:
        OnZyWriteFinished(result);
        break;
    case ERunning::None:
        break;
    }
    EnableControls();
}

// The framing's E1 left the IC's CFGTM at the base without the write enable; so does the document.
void CConfigPageEEPROMDlg::RestoreDocumentCfgtm() {
    if (m_pDoc != nullptr) {
        m_pDoc->m_RegisterImage[CNerixDoc::RI_CFGTM] = CfgtmWithoutWriteEnable(m_job.wCfgtmBase);
    }
}

void CConfigPageEEPROMDlg::OnReadEEPROM() {
    if (IsBusy()) {
        return;
    }
    CEepromTransfer::SJob job;
    job.eKind = CEepromTransfer::EKind::Read;
    job.byFirst = 0;
    // The size of the vector sets how many words are read; the zeros are only places to fill.
    job.words.assign(EEP_WORDS, 0);
    job.dwStartPauseMs = kReadStartPauseMs;
    // Only the two-channel board frames a read; whatever changes meanwhile, a begun framing ends.
    job.bFramed = g_Modell.m_bOffline == 0 && g_Modell.IsChannelAOpen() && IsChannelBOpen() &&
                  g_Modell.m_iAdapterType == ADAPTER_TYPE_CALVO;
    job.dwBeginPauseMs = kReadFramePauseMs;
    job.dwEndPauseMs = kWriteFramePauseMs;
    job.wCfgtmBase = m_pDoc != nullptr ? m_pDoc->m_RegisterImage[CNerixDoc::RI_CFGTM] : WORD{0};
    StartJob(ERunning::Read, std::move(job));
}

void CConfigPageEEPROMDlg::OnEEPROMReadFinished(const CEepromTransfer::SResult& result) {
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
        theApp.PrintBlock1(m_tJobStart, QStringLiteral("Read EEPROM from 0x00 to 0xff\r\n"));
    }
    if (result.dwStatus != 0 || result.bCancelled) {
        // The words read before the failure show in the dump; the document keeps its image.
        for (int i = 0; i < result.nDone; ++i) {
            // Only the first nDone words are replaced: with nDone at 3, words 0 to 2 are new and
            // the others keep their earlier values.
            m_wImage[static_cast<std::size_t>(i)] = result.words[static_cast<std::size_t>(i)];
        }
        ShowImage();
        ShowMessage(CConfigProgrammer::IDS_READ_FAILED, winport::MB_ICONERROR);
    } else {
        // The copy has no bounds check of its own: it relies on the job having been made with
        // EEP_WORDS words, as many as the image holds.
        std::copy(result.words.begin(), result.words.end(), m_wImage.begin());
        CommitImage();
        // Also needed when the words equal the document's, since CommitImage then leaves the dump
        // as it is.
        ShowImage();
    }
    // Runs after success and failure alike, and before ShowZyTable, which takes its rates from
    // theApp.m_iIRateBase.
    theApp.ReadIRateBase();
    ShowZyTable();
}

void CConfigPageEEPROMDlg::OnWriteEEPROM() {
    if (IsBusy() || m_nImageLength == 0) {
        return;
    }
    CEepromTransfer::SJob job;
    job.eKind = CEepromTransfer::EKind::Write;
    job.byFirst = 0;
    job.words.assign(m_wImage.begin(), m_wImage.end());
    // Runs parallel to words; a true entry marks a word that is to be left out of the write.
    job.skip.assign(job.words.size(), false);
    // The question about 0xFFFF in the adjust words is settled here, before the worker starts.
    for (int i = EEP_ADJUST_FIRST; i <= EEP_ADJUST_LAST; ++i) {
        if (job.words[static_cast<std::size_t>(i)] == 0xFFFF) {
            // Asked once for each adjust word that holds 0xFFFF. Any answer but Yes leaves out
            // that single word, and the rest of the image is still written.
            const int iAnswer = winport::Prompter::current().messageBox(
                winport::StringTable::load(kStringAdjustFFFF), winport::StringTable::load(kStringAppTitle),
                winport::MB_YESNO | winport::MB_ICONQUESTION);
            job.skip[static_cast<std::size_t>(i)] = iAnswer != winport::IDYES;
        }
    }
    // A question closed by the program's end is no answer: nothing is written then.
    if (CEepromWriteLock::IsProgramEnding()) {
        return;
    }
    job.bFramed = true;
    job.dwBeginPauseMs = kWriteFramePauseMs;
    job.dwEndPauseMs = kWriteFramePauseMs;
    job.wCfgtmBase = m_pDoc != nullptr ? m_pDoc->m_RegisterImage[CNerixDoc::RI_CFGTM] : WORD{0};
    job.bReadBack = true;
    StartJob(ERunning::Write, std::move(job));
}

void CConfigPageEEPROMDlg::OnEEPROMWriteFinished(const CEepromTransfer::SResult& result) {
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
        theApp.PrintBlock1(m_tJobStart, QStringLiteral("Write EEPROM from 0x00 to 0xff\r\n"));
    }
    if (result.dwStatus != 0 || result.bCancelled) {
        ShowMessage(CConfigProgrammer::IDS_WRITE_FAILED, winport::MB_ICONERROR);
    }
    // Holds for a failed write too, as some of its words may already have reached the IC.
    if (m_pDoc != nullptr) {
        m_pDoc->SetModifiedFlag(1);
    }
}

// --- validity markers ---------------------------------------------------------------------------

void CConfigPageEEPROMDlg::OnValidateEEPROM() {
    ValidateAll(EEP_VALID_MARKER);
}

// Serves both directions: the marker validates and 0 invalidates. It treats the words from
// EEP_WORD_VALID_ALL to EEP_WORD_VALID_360 in one go, whereas OnGroupValidate changes the marker
// of a single group.
void CConfigPageEEPROMDlg::ValidateAll(WORD wValue) {
    if (IsBusy()) {
        return;
    }
    const std::time_t tStart = std::time(nullptr);
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE, DEBUG_KIND_MEASURE)) {
        theApp.PrintBlock1(tStart, wValue != 0 ? QStringLiteral("EEPROM Validate execute\r\n")
                                               : QStringLiteral("EEPROM Invalidate execute\r\n"));
    }
    SWritten known;
    // Copies the words from address 0 up to the last validity word, so the work function has its
    // starting values without reaching into m_wImage.
    std::copy_n(m_wImage.begin(), known.words.size(), known.words.begin());
    StartWrite(
        [wValue, known](CEepromWriteSession& session) {
            SWritten written = known;
            // Only a refused permit ends the work here, with every read flag still false. Any
            // other status lets the work go on, and a failure then shows in the words read back.
            if ((written.dwStatus = session.EnableStatus()) == NERIX_ERR_EEPROM_BUSY) {
                return written;
            }
            // All markers are written before the first one is read back. Whether the writing
            // succeeded is judged by the second loop, not here.
            for (BYTE byWord = EEP_WORD_VALID_ALL; byWord <= EEP_WORD_VALID_360; ++byWord) {
                session.WriteUnchecked(byWord, std::span<const WORD>(&wValue, 1));
            }
            for (BYTE byWord = EEP_WORD_VALID_ALL; byWord <= EEP_WORD_VALID_360; ++byWord) {
                // A plain read the busy EEPROM dropped would return the word just sent.
                written.read.at(byWord) = ReadEEPWordChecked(byWord, written.words.at(byWord), wValue) == 0;
            }
            return written;
        },
        [this, wValue, tStart](const SWritten& written) { TakeValidation(wValue, tStart, written); });
}

void CConfigPageEEPROMDlg::TakeValidation(WORD wValue, std::time_t tStart, const SWritten& written) {
    if (written.dwStatus == NERIX_ERR_EEPROM_BUSY) {
        return; // nothing was written: the program ends
    }
    QString strWritten;
    QString strRead;
    // Stays true only if each word was read and equals the value sent, so several bad words still
    // lead to one message.
    bool bHeld = true;
    for (BYTE byWord = EEP_WORD_VALID_ALL; byWord <= EEP_WORD_VALID_360; ++byWord) {
        strWritten +=
            QString::asprintf("EEPROM write Address[0x%02X], Length[1], Data[0x%x]\r\n", byWord, wValue);
        const bool bRead = written.read.at(byWord);
        if (bRead) {
            // A word that could not be read keeps its old value in the image, so the dump shows no
            // marker that was not seen in the IC.
            m_wImage[byWord] = written.words.at(byWord);
        }
        bHeld = bHeld && bRead && written.words.at(byWord) == wValue;
        // When invalidating, the log gets a read line for each word; when validating, only for
        // EEP_WORD_VALID_ALL. The write lines are complete in both cases.
        if (wValue == 0 || byWord == EEP_WORD_VALID_ALL) {
            strRead += QString::asprintf("EEPROM read Address[0x%02X], Length[1], Data[0x%x]\r\n", byWord,
                                         m_wImage[byWord]);
        }
    }
    if (theApp.IsDebugLogged(DEBUG_KIND_MEASURE)) {
        theApp.PrintBlock2(tStart, strWritten);
        theApp.PrintBlock2(tStart, strRead);
    }
    // Committed before the verdict: even if a marker did not hold, the document should follow the
    // words that were read.
    CommitImage();
    if (!bHeld) {
        ShowMessage(CConfigProgrammer::IDS_WRITE_FAILED, winport::MB_ICONERROR);
    }
}

// --- image file -----------------------------------------------------------------------------------

void CConfigPageEEPROMDlg::OnImportArea(int nId) {
    // Turns the command id back into the area's index: ID_IMPORT_FIRST + 2 is area 2. The checks
    // that follow keep the index within the area table.
    const int nArea = nId - ID_IMPORT_FIRST;
    if (IsBusy() || m_nImageLength == 0 || nArea < 0 ||
        nArea >= static_cast<int>(g_NerixEepromAreas.size())) {
        return;
    }
    winport::FileRequest request;
    request.directory = theApp.m_strExportDirectory;
    request.filter = winport::StringTable::load(kStringBinFilter);
    request.defaultSuffix = QStringLiteral("bin");
    const std::optional<QString> path = winport::FileChooser::current().openFile(request);
    if (!path) {
        return;
    }
    // The folder is remembered even if the import then fails. The exports use the same member, so
    // they open in this folder next time.
    theApp.m_strExportDirectory = CEepromImageFile::FolderOf(*path);
    // The import works directly on m_wImage; the document follows only through the commit at the
    // end, which any result but Ok skips.
    if (CEepromImageFile::ImportArea(*path, static_cast<std::size_t>(nArea), m_wImage) !=
        CEepromImageFile::EResult::Ok) {
        ShowMessageText(Tr("The file cannot be read or ends before the chosen area: nothing was imported."),
                        winport::StringTable::load(CConfigProgrammer::IDS_CAPTION), winport::MB_ICONERROR);
        return;
    }
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
        theApp.PrintBlock1(std::time(nullptr),
                           QStringLiteral("Start Address = %1 execute\r\n")
                               .arg(QLatin1String(kImportLog.at(static_cast<std::size_t>(nArea)))));
    }
    // Refreshes the dump as well, provided the imported words changed something.
    CommitImage();
}

// Writes out the page's working image, without reading the IC first. It changes no word and starts
// no transfer, so a running job is no obstacle.
void CConfigPageEEPROMDlg::OnExportImage() {
    if (m_nImageLength == 0) {
        return;
    }
    winport::FileRequest request;
    request.directory = theApp.m_strExportDirectory;
    request.filter = winport::StringTable::load(kStringBinFilter);
    request.defaultSuffix = QStringLiteral("bin");
    const std::optional<QString> path = winport::FileChooser::current().saveFile(request);
    if (!path) {
        return;
    }
    theApp.m_strExportDirectory = CEepromImageFile::FolderOf(*path);
    if (!CEepromImageFile::Export(*path, m_wImage)) {
        ShowMessageText(Tr("The file could not be written."),
                        winport::StringTable::load(CConfigProgrammer::IDS_CAPTION), winport::MB_ICONERROR);
    }
}

// --- coefficient groups -----------------------------------------------------------------------------

void CConfigPageEEPROMDlg::FillCoefficientList(int nGroup) {
    SGroupUi& ui = m_groups.at(static_cast<std::size_t>(nGroup));
    // Rebuilds all rows from the group's values, so it is the call to make after a change of
    // values or format. Clearing deletes the old items; a row pointer kept from earlier is no
    // longer valid.
    ui.pList->clear();
    const int nFormat = ui.pFormat->currentIndex();
    for (int i = 0; i < CCoefficientGroup::kValues; ++i) {
        new QTreeWidgetItem(
            ui.pList,
            QStringList{CCoefficientGroup::NameLabel(i), CCoefficientGroup::FormLabel(i),
                        CCoefficientGroup::EepLabel(nGroup, i),
                        CCoefficientGroup::ValueText(ui.values[static_cast<std::size_t>(i)], nFormat)});
    }
    // Must follow the loop, because the logged text is read back from the rows.
    LogCorrectionFormula(nGroup);
}

void CConfigPageEEPROMDlg::LogCorrectionFormula(int nGroup) {
    if (!theApp.IsDebugLogged(DEBUG_KIND_MEASURE)) {
        return;
    }
    // Each term belongs to the coefficient at the same index: 0 to 3 are the cubic terms, 4 to 6
    // the quadratic ones, 7 and 8 the linear ones, and 9 is the constant that ends the line. The
    // escapes are UTF-8 for the raised 3 and 2, hence fromUtf8 below.
    static constexpr std::array<const char*, CCoefficientGroup::kValues> kTerms = {
        "*fs\xC2\xB3+",    "*fs\xC2\xB2*fc+",
        "*fs*fc\xC2\xB2+", "*fc\xC2\xB3 + ",
        "*fs\xC2\xB2+",    "*fs*fc+",
        "*fc\xC2\xB2 + ",  "*fs+",
        "*fc + ",          "\r\n"};
    const QTreeWidget* pList = m_groups.at(static_cast<std::size_t>(nGroup)).pList;
    QString strText =
        QStringLiteral("Korrekturformel %1: ").arg(QLatin1String(CCoefficientGroup::Info(nGroup).pszName));
    for (int i = 0; i < CCoefficientGroup::kValues; ++i) {
        // Column 3 is the value as displayed, so the log follows the format chosen in the combo
        // box.
        strText +=
            pList->topLevelItem(i)->text(3) + QString::fromUtf8(kTerms.at(static_cast<std::size_t>(i)));
    }
    theApp.PrintBlock2(std::time(nullptr), strText);
}

void CConfigPageEEPROMDlg::OnCoefficientRead(int nId) {
    if (IsBusy()) {
        return;
    }
    // One handler serves four menu entries: the id yields the group here and the source, EEPROM or
    // registers, below.
    const bool bSC = nId == ID_SC_READ_EEPROM || nId == ID_SC_READ_REGISTER;
    const int nGroup = bSC ? CCoefficientGroup::GROUP_SC : CCoefficientGroup::GROUP_360;
    SGroupUi& ui = m_groups.at(static_cast<std::size_t>(nGroup));
    if (nId == ID_SC_READ_EEPROM || nId == ID_360_READ_EEPROM) {
        // Read into a local array first, so that a failed read leaves the image, the kept words
        // and the shown values untouched.
        CCoefficientGroup::Words words{};
        if (const DWORD dwStatus = CCoefficientGroup::ReadFromEeprom(nGroup, words); dwStatus != 0) {
            ShowMessage(CConfigProgrammer::IDS_READ_FAILED, winport::MB_ICONERROR);
            return;
        }
        if (m_nImageLength > 0) {
            // The group's words go to their own place in the image, starting at the group's base
            // address.
            std::copy(words.begin(), words.end(), m_wImage.begin() + CCoefficientGroup::Info(nGroup).byBase);
            CommitImage();
        }
        std::copy(words.begin(), words.end(), ui.readWords.begin());
    } else {
        // Register contents go only to the list; neither the image nor the document changes.
        CCoefficientGroup::ReadFromRegisters(nGroup, ui.readWords);
    }
    // Unpack takes a span of fixed length, so only the first kStoredWords of the words just read
    // take part.
    ui.values = CCoefficientGroup::Unpack(std::span<const WORD, CCoefficientGroup::kStoredWords>(
        ui.readWords.data(), CCoefficientGroup::kStoredWords));
    FillCoefficientList(nGroup);
}

void CConfigPageEEPROMDlg::OnCoefficientWrite(int nId) {
    if (IsBusy()) {
        return;
    }
    // Only the two EEPROM entries are connected to this handler, so an id other than SC's means
    // the 360 group.
    const int nGroup = nId == ID_SC_WRITE_EEPROM ? CCoefficientGroup::GROUP_SC : CCoefficientGroup::GROUP_360;
    // Packed from the stored values, not from the list's text, so the display format has no
    // influence on what is written. The result is captured by value for the work function.
    const CCoefficientGroup::Words words =
        CCoefficientGroup::Pack(m_groups.at(static_cast<std::size_t>(nGroup)).values);
    StartWrite(
        [nGroup, words](CEepromWriteSession& session) {
            SWritten written;
            written.dwStatus = CCoefficientGroup::WriteToEeprom(session, nGroup, words);
            // Closed by hand, because the session would otherwise stay open until the work
            // function returns, past the restart or the check read below.
            session.Close();
            const BYTE byValid = CCoefficientGroup::Info(nGroup).byValidWord;
            // The IC is restarted only after a complete write.
            if (written.dwStatus == 0) {
                CCoefficientGroup::RestartIc();
            } else if (written.dwStatus != NERIX_ERR_EEPROM_BUSY) {
                // The group was made invalid before its first word: the dump shows what the IC holds.
                written.read.at(byValid) = ReadEEPWordChecked(byValid, written.words.at(byValid), 0) == 0;
            }
            return written;
        },
        [this, nGroup, words](const SWritten& written) {
            const CCoefficientGroup::SInfo& info = CCoefficientGroup::Info(nGroup);
            if (written.dwStatus == NERIX_ERR_EEPROM_BUSY) {
                return; // the refusal of the permit was told
            }
            if (written.dwStatus != 0) {
                if (written.read.at(info.byValidWord)) {
                    m_wImage[info.byValidWord] = written.words.at(info.byValidWord);
                    CommitImage();
                }
                ShowMessage(CConfigProgrammer::IDS_WRITE_FAILED, winport::MB_ICONERROR);
                return;
            }
            if (m_nImageLength > 0) {
                // A status of 0 is taken to mean that the group is in the IC, so the image is
                // updated from the words that were sent, without another read.
                std::copy(words.begin(), words.end(), m_wImage.begin() + info.byBase);
            }
            m_wImage[info.byValidWord] = EEP_VALID_MARKER;
            CommitImage();
        });
}

void CConfigPageEEPROMDlg::OnGroupValidate(int nGroup, bool bValid) {
    if (IsBusy()) {
        return;
    }
    const CCoefficientGroup::SInfo& info = CCoefficientGroup::Info(nGroup);
    const WORD wValue = bValid ? WORD{EEP_VALID_MARKER} : WORD{0};
    const std::time_t tStart = std::time(nullptr);
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE, DEBUG_KIND_MEASURE)) {
        theApp.PrintBlock1(tStart,
                           QStringLiteral("%1 Koeff %2 execute\r\n")
                               .arg(QLatin1String(info.pszName),
                                    bValid ? QStringLiteral("Validate") : QStringLiteral("Invalidate")));
    }
    SWritten known;
    // Only this group's validity word matters here; it starts as the image's present value.
    known.words.at(info.byValidWord) = m_wImage[info.byValidWord];
    StartWrite(
        [nGroup, wValue, known](CEepromWriteSession& session) {
            SWritten written = known;
            const BYTE byValid = CCoefficientGroup::Info(nGroup).byValidWord;
            written.dwStatus =
                CCoefficientGroup::WriteValidWord(session, nGroup, wValue, written.words.at(byValid));
            return written;
        },
        [this, nGroup, bValid, wValue, tStart](const SWritten& written) {
            const CCoefficientGroup::SInfo& groupInfo = CCoefficientGroup::Info(nGroup);
            if (written.dwStatus == NERIX_ERR_EEPROM_BUSY) {
                return; // the refusal of the permit was told
            }
            const WORD wRead = written.words.at(groupInfo.byValidWord);
            // Only a status of 0 vouches for the word. Otherwise the image keeps its old marker,
            // and that old value is what the read line in the log shows.
            if (written.dwStatus == 0) {
                m_wImage[groupInfo.byValidWord] = wRead;
            }
            if (theApp.IsDebugLogged(DEBUG_KIND_MEASURE)) {
                const QString strWhat =
                    QStringLiteral("%1%2").arg(QLatin1String(groupInfo.pszName),
                                               bValid ? QStringLiteral("valid") : QStringLiteral("invalid"));
                theApp.PrintBlock2(tStart,
                                   QString::asprintf("EEPROM write Address[0x%02X] ", groupInfo.byValidWord) +
                                       strWhat + QString::asprintf(", Length[1], Data[0x%x]\r\n", wValue));
                theApp.PrintBlock2(
                    tStart,
                    QString::asprintf("EEPROM read Address[0x%02X] ", groupInfo.byValidWord) + strWhat +
                        QString::asprintf(", Length[1], Data[0x%x]\r\n", m_wImage[groupInfo.byValidWord]));
            }
            CommitImage();
            // The status alone does not decide: a write without an error still counts as failed if
            // the word read differs from the one sent.
            if (written.dwStatus != 0 || wRead != wValue) {
                ShowMessage(CConfigProgrammer::IDS_WRITE_FAILED, winport::MB_ICONERROR);
            }
        });
}

void CConfigPageEEPROMDlg::OnGroupImport(int nGroup) {
    if (IsBusy()) {
        return;
    }
    winport::FileRequest request;
    request.filter = winport::StringTable::load(kStringCorFilter);
    const std::optional<QString> path = winport::FileChooser::current().openFile(request);
    if (!path) {
        return;
    }
    // The file changes only the group's values and the list. Neither the image nor the IC sees
    // them until the group's write command is used.
    if (!CCoefficientGroup::ReadFile(*path, m_groups.at(static_cast<std::size_t>(nGroup)).values)) {
        ShowMessageText(Tr("The coefficient file cannot be read: the values stay as they are."),
                        winport::StringTable::load(CConfigProgrammer::IDS_CAPTION), winport::MB_ICONERROR);
    }
    FillCoefficientList(nGroup);
}

void CConfigPageEEPROMDlg::OnGroupExport(int nGroup) {
    winport::FileRequest request;
    request.directory = theApp.m_strExportDirectory;
    request.filter = winport::StringTable::load(kStringCorFilter);
    request.defaultSuffix = QStringLiteral("cor");
    const std::optional<QString> path = winport::FileChooser::current().saveFile(request);
    if (!path) {
        return;
    }
    // Exports the numbers held by the page, which may come from a read or an import and need not
    // match the IC.
    const CCoefficientGroup::Values& values = m_groups.at(static_cast<std::size_t>(nGroup)).values;
    if (!CCoefficientGroup::WriteFile(*path, values)) {
        ShowMessageText(Tr("The file could not be written."),
                        winport::StringTable::load(CConfigProgrammer::IDS_CAPTION), winport::MB_ICONERROR);
        return;
    }
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE, DEBUG_KIND_MEASURE)) {
        QString strText;
        for (int i = 0; i < CCoefficientGroup::kValues; ++i) {
            // Logs the plain numbers as p0, p1 and so on, whatever format the list is showing.
            strText += QStringLiteral("\r\np%1 -> %2").arg(i).arg(values[static_cast<std::size_t>(i)]);
        }
        // Passed as an argument and not as the format, so a percent sign in the text could do no
        // harm. The temporary byte array lives until the call has returned.
        theApp.PrintOut1("%s", strText.toLatin1().constData());
    }
}

void CConfigPageEEPROMDlg::OnActivate(int nGroup) {
    if (IsBusy() || m_pDoc == nullptr) {
        return;
    }
    // The caption serves as the state: the button offers activation when its text equals the
    // activation string. The two captions of a group must therefore differ.
    const bool bOffersActivation =
        m_groups.at(static_cast<std::size_t>(nGroup)).pActivate->text() == ActivationText(nGroup, true);
    // The new CFG2 is worked out here from the document's value, and the same result goes both to
    // the IC and, after success, to the document.
    const CCoefficientGroup::SToggle toggle = CCoefficientGroup::Toggle(
        Cfg2Of(*m_pDoc), CCoefficientGroup::Info(nGroup).iSwitchBit, bOffersActivation);
    // The document, its EEPROM image and the caption follow only a switch that reached the IC.
    StartWrite([dwCfg2 = toggle.dwCfg2](
                   CEepromWriteSession& session) { return CCoefficientGroup::ApplyCfg2(session, dwCfg2); },
               [this, nGroup, toggle](DWORD dwStatus) { TakeActivation(nGroup, toggle, dwStatus); });
}

void CConfigPageEEPROMDlg::TakeActivation(int nGroup, const CCoefficientGroup::SToggle& toggle,
                                          DWORD dwStatus) {
    if (dwStatus != 0) {
        // A refused permit was told as such when it was refused.
        if (dwStatus != NERIX_ERR_EEPROM_BUSY) {
            ShowMessage(CConfigProgrammer::IDS_WRITE_FAILED, winport::MB_ICONERROR);
        }
        return;
    }
    // From here on the switch has reached the IC, so the caption changes even if there is no
    // document to update.
    m_groups.at(static_cast<std::size_t>(nGroup))
        .pActivate->setText(ActivationText(nGroup, toggle.bOfferActivation));
    if (m_pDoc == nullptr) {
        return;
    }
    m_pDoc->SetRegister32(CNerixDoc::RI_CFG2, toggle.dwCfg2);
    if (m_nImageLength > 0) {
        // CFG2 fills words 8 and 9 of the image, the lower half first: 0x12345678 becomes 0x5678
        // in word 8 and 0x1234 in word 9.
        m_wImage[8] = static_cast<WORD>(toggle.dwCfg2 & 0xFFFF);
        m_wImage[9] = static_cast<WORD>(toggle.dwCfg2 >> 16);
        CommitImage();
    }
    // Set in any case, since CommitImage does so only if the image differs, and the register was
    // changed as well.
    m_pDoc->SetModifiedFlag(1);
    // The register and the image are stored before views and dialogs are told, so that they find
    // the new state in the document.
    m_pDoc->UpdateAllViewsEx(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
    m_pDoc->UpdateAllDialogs(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
}

void CConfigPageEEPROMDlg::OnFormatChange(int nGroup) {
    // The values stay as they are; only their text is made anew.
    FillCoefficientList(nGroup);
}

// --- Zy table -----------------------------------------------------------------------------------------

void CConfigPageEEPROMDlg::ShowZyTable() {
    for (int i = 0; i < CZyTable::kDividers; ++i) {
        // Row i stands for the factor 1/2^i, so row 3 is 1/8. The rates come from the stored base
        // and not from the computed table.
        m_pZyList->topLevelItem(i)->setText(1, CZyTable::RateText(theApp.m_iIRateBase, i));
    }
    // Replaces whatever stands in the field, including a base that was typed but not yet
    // determined.
    m_pZyBase->SetValue(static_cast<std::uint32_t>(theApp.m_iIRateBase), false);
}

void CConfigPageEEPROMDlg::OnZyTableDetermine() {
    const auto wBase = static_cast<WORD>(m_pZyBase->GetValue() & 0xFFFF);
    const QString strCaption = winport::StringTable::load(kStringZyCaption);
    // The checks run from strict to mild: a base out of range or not divisible is refused, while
    // rates that are not whole numbers only raise a question. Until all are passed, the earlier
    // table and base stay in force.
    if (!CZyTable::InRange(wBase)) {
        ShowMessageText(winport::StringTable::load(kStringBaseRange), strCaption, winport::MB_ICONERROR);
        return;
    }
    // A result of 0 means that the base can be used; any other number is the base suggested to the
    // user.
    if (const int iNext = CZyTable::NextPossibleBase(wBase); iNext != 0) {
        ShowMessageText(winport::StringTable::load(kStringNotDivisible) + QStringLiteral("\n") +
                            winport::StringTable::load(kStringNextBase) + QString::number(iNext),
                        strCaption, winport::MB_ICONERROR);
        return;
    }
    if (const QString strRates = CZyTable::NonIntegerRates(wBase); !strRates.isEmpty()) {
        const QString strText = winport::StringTable::load(kStringRatesHead) + strRates +
                                winport::StringTable::load(kStringRatesNotInteger) + QStringLiteral("\n") +
                                winport::StringTable::load(kStringCreateAnyway);
        if (winport::Prompter::current().messageBox(strText, winport::StringTable::load(kStringZyWarning),
                                                    winport::MB_YESNO | winport::MB_ICONQUESTION) !=
            winport::IDYES) {
            return;
        }
    }
    // The table is kept until it is written. Typing another base afterwards does not alter it:
    // OnZyTableWrite sends the last table determined, not one for the number in the field.
    m_wZyTable = CZyTable::Compute(wBase);
    m_bZyComputed = true;
    theApp.m_iIRateBase = wBase;
    ShowZyTable();
    // The rules depend on m_bZyComputed, which has just been set.
    EnableControls();
}

void CConfigPageEEPROMDlg::OnZyTableWrite() {
    if (IsBusy() || !m_bZyComputed) {
        return;
    }
    CEepromTransfer::SJob job;
    job.eKind = CEepromTransfer::EKind::Write;
    // The table is written to its own stretch of the EEPROM, and OnZyWriteFinished puts the words
    // at the same address in the image.
    job.byFirst = CZyTable::kFirstWord;
    job.words.assign(m_wZyTable.begin(), m_wZyTable.end());
    job.bFramed = true;
    job.dwBeginPauseMs = kWriteFramePauseMs;
    job.dwEndPauseMs = kWriteFramePauseMs;
    job.wCfgtmBase = m_pDoc != nullptr ? m_pDoc->m_RegisterImage[CNerixDoc::RI_CFGTM] : WORD{0};
    // Differs from the whole-image write, which requests no restart.
    job.bRestartAfter = true;
    job.bReadBack = true;
    StartJob(ERunning::ZyWrite, std::move(job));
}

void CConfigPageEEPROMDlg::OnZyWriteFinished(const CEepromTransfer::SResult& result) {
    if (result.dwStatus != 0 || result.bCancelled) {
        ShowMessage(CConfigProgrammer::IDS_WRITE_FAILED, winport::MB_ICONERROR);
    } else if (m_nImageLength > 0) {
        // Only a complete write reaches the image; after a failure it keeps the old table, while
        // the document is marked as modified either way.
        std::copy(result.words.begin(), result.words.end(), m_wImage.begin() + CZyTable::kFirstWord);
        CommitImage();
    }
    if (m_pDoc != nullptr) {
        m_pDoc->SetModifiedFlag(1);
    }
}

// --- messages -------------------------------------------------------------------------------------------

void CConfigPageEEPROMDlg::ShowMessage(unsigned nText, unsigned nIcon) {
    ShowMessageText(winport::StringTable::load(nText),
                    winport::StringTable::load(CConfigProgrammer::IDS_CAPTION), nIcon);
}

void CConfigPageEEPROMDlg::ShowMessageText(const QString& strText, const QString& strCaption,
                                           unsigned nIcon) {
    // The OK button is added here, so callers pass the icon alone.
    winport::Prompter::current().messageBox(strText, strCaption, winport::MB_OK | nIcon);
}
