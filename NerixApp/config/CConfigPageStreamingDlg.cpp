/*
 * Edits the stream's folder and capacity in theApp, shows how full the stream is, and imports
 * recordings into it. Folder, size and reset share one pattern: the setting in theApp is changed
 * first, then the document reopens the stream, then the controls are set again from theApp. A
 * timer polls the stored sample count and the measuring flag, so bar and import button follow the
 * acquisition without being told. The import runs in the GUI thread and borrows the same bar for
 * its progress. Until UpdateFromDocument has supplied a document, changed settings are kept but no
 * stream is reopened.
 */
#include "CConfigPageStreamingDlg.h"

#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixStream.h"
#include "CStreamImport.h"
#include "CStreamingPageRules.h"
#include "CUserLocale.h"
#include "NerixHints.h"
#include "ui_CConfigPageStreamingDlg.h"
#include "winport/FileChooser.h"
#include "winport/Prompter.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimerEvent>

namespace {

constexpr unsigned kStringImportFilter = 296;
constexpr unsigned kStringFolderTitle = 297;
constexpr unsigned kStringImportNotWritten = 17046;
constexpr unsigned kStringAppTitle = 57344;
constexpr int kSizeDigits = 7;

// The wait cursor while the import blocks the window.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Not copyable: Qt stacks override cursors, so a copy's destructor would pop one entry too
    // many and could remove a cursor set elsewhere.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// OnInitDialog needs the widgets that setupUi creates, so it comes after it. The handlers are
// connected last, once the fields hold their starting values.
CConfigPageStreamingDlg::CConfigPageStreamingDlg(QWidget* pParent)
    : QWidget(pParent), m_ui(std::make_unique<Ui::CConfigPageStreamingDlg>()) {
    m_ui->setupUi(this);
    OnInitDialog();
    connect(m_ui->m_btnBrowse, &QPushButton::clicked, this, &CConfigPageStreamingDlg::OnBnClickedBrowse);
    connect(m_ui->m_editSize, &QLineEdit::editingFinished, this, &CConfigPageStreamingDlg::OnSizeEntered);
    connect(m_ui->m_btnReset, &QPushButton::clicked, this, &CConfigPageStreamingDlg::OnBnClickedReset);
    connect(m_ui->m_btnImport, &QPushButton::clicked, this, &CConfigPageStreamingDlg::OnBnClickedImport);
}

CConfigPageStreamingDlg::~CConfigPageStreamingDlg() {
    if (m_nTimerID != 0) {
        killTimer(m_nTimerID);
        m_nTimerID = 0;
    }
}

// Fills the controls from theApp and starts the polling. The folder field is filled only when the
// stored directory exists; the setting itself is left alone.
void CConfigPageStreamingDlg::OnInitDialog() {
    if (QFileInfo(theApp.m_strStreamDirectory).isDir()) {
        m_ui->m_editFolder->SetPath(theApp.m_strStreamDirectory);
    }
    CEditReplace* pSize = m_ui->m_editSize;
    pSize->SetMode(ER_MODE_DEC, true);
    pSize->SetMinValue(CStreamingPageRules::kMinSamples);
    pSize->SetMaxValue(CStreamingPageRules::kMaxSamples);
    // Seven digits cap the typed text at 9999999; whether a number is accepted is decided later,
    // in OnSizeEntered.
    pSize->SetLimitText(kSizeDigits);
    pSize->SetValue(static_cast<std::uint32_t>(theApp.m_iMaxSampleCount.Get()), false);
    m_ui->m_lblSizeMByte->setText(
        CStreamingPageRules::SizeText(theApp.m_iMaxSampleCount, CUserLocale::DecimalSeparator()));
    m_ui->m_barFill->SetShowText(false);
    ResetFillBar();
    m_nTimerID = startTimer(kFillTimerMs);
    // One pass at once, so the import button is right from the start and not only after the first
    // 100 ms.
    OnTimer();
}

void CConfigPageStreamingDlg::UpdateFromDocument(CNerixDoc* pDoc) {
    m_pDoc = pDoc;
    ResetFillBar();
}

// The range is the capacity in theApp, so this has to run after each change of m_iMaxSampleCount.
// Position 0 is only a start: on a visible page the next timer pass sets the real fill level.
void CConfigPageStreamingDlg::ResetFillBar() {
    m_ui->m_barFill->SetRange32(0, theApp.m_iMaxSampleCount);
    m_ui->m_barFill->SetPos(0);
}

// Timer events of other ids go to the base class, which would otherwise never see them.
void CConfigPageStreamingDlg::timerEvent(QTimerEvent* pEvent) {
    if (pEvent->timerId() == m_nTimerID) {
        OnTimer();
        return;
    }
    QWidget::timerEvent(pEvent);
}

// The bar is touched only while the page is visible. The import button is set in either case, so
// it is already right when the page is shown again.
void CConfigPageStreamingDlg::OnTimer() {
    if (isVisible()) {
        const int nSamples = theApp.m_Stream.GetStoredSamples();
        m_ui->m_barFill->SetPos(nSamples);
        m_ui->m_barFill->SetWindowText(
            CStreamingPageRules::FillText(nSamples, CUserLocale::DecimalSeparator()));
    }
    m_ui->m_btnImport->setEnabled(theApp.m_bMeasuring == 0);
}

void CConfigPageStreamingDlg::OnBnClickedBrowse() {
    const std::optional<QString> folder = winport::FileChooser::current().chooseFolder(
        winport::StringTable::load(kStringFolderTitle), theApp.m_strStreamDirectory);
    // A cancelled chooser, an empty path or the present folder ends here: reopening would empty
    // the stream for nothing.
    if (!folder || folder->isEmpty() ||
        CStreamingPageRules::IsSameFolder(*folder, theApp.m_strStreamDirectory)) {
        return;
    }
    const QString strPrevious = theApp.m_strStreamDirectory;
    theApp.m_strStreamDirectory = *folder;
    // The stream restarts empty in the new folder; a folder it cannot be created in is not taken,
    // so a measurement never goes on into a closed stream.
    if (m_pDoc != nullptr && !m_pDoc->OpenStream()) {
        theApp.m_strStreamDirectory = strPrevious;
        m_pDoc->OpenStream();
    }
    // Shows the folder that is really in use: the new one, or the previous one after a failed
    // open.
    m_ui->m_editFolder->SetPath(theApp.m_strStreamDirectory);
}

// The entry is taken as long long and narrowed to int only after IsNewSize has accepted it. An
// unchanged size returns early, so leaving the field without an edit does not empty the stream.
void CConfigPageStreamingDlg::OnSizeEntered() {
    const long long llValue = m_ui->m_editSize->GetValue();
    if (!CStreamingPageRules::IsNewSize(llValue, theApp.m_iMaxSampleCount)) {
        return;
    }
    // The capacity is stored before the reopen and before label and bar are refreshed, since both
    // of these read it from theApp.
    theApp.m_iMaxSampleCount = static_cast<int>(llValue);
    if (m_pDoc != nullptr) {
        m_pDoc->OpenStream(); // the stream restarts empty with the new capacity
    }
    m_ui->m_lblSizeMByte->setText(
        CStreamingPageRules::SizeText(theApp.m_iMaxSampleCount, CUserLocale::DecimalSeparator()));
    ResetFillBar();
}

void CConfigPageStreamingDlg::OnBnClickedReset() {
    if (m_pDoc != nullptr) {
        m_pDoc->OpenStream();
        // The views are told after the reopen, so that they redraw from the emptied stream.
        m_pDoc->UpdateAllDialogs(nullptr, HINT_STREAM_RESET, nullptr, 0);
    }
    ResetFillBar();
}

void CConfigPageStreamingDlg::OnBnClickedImport() {
    // The acquisition thread appends to the same stream while a measurement runs.
    if (theApp.m_bMeasuring != 0) {
        return;
    }
    winport::FileRequest request;
    request.directory = theApp.m_strImportDirectory;
    request.filter = winport::StringTable::load(kStringImportFilter);
    const std::optional<QString> file = winport::FileChooser::current().openFile(request);
    if (!file) {
        return;
    }
    // Two separate results: imported is empty when nothing was taken over, while bNotWritten
    // reports trouble with the stream's file. Each is handled on its own below.
    std::optional<int> imported;
    bool bNotWritten = false;
    const QString strStreamPath = CStreamingPageRules::StreamFilePath(theApp.m_strStreamDirectory);
    {
        const WaitCursor wait;
        imported = CStreamImport::Import(
            *file, theApp.m_Stream, strStreamPath,
            [this](std::int64_t llDone, std::int64_t llTotal) { ShowImportProgress(llDone, llTotal); },
            &bNotWritten);
    }
    // The progress left the bar scaled to the import's total. The range goes back to the capacity
    // first, then OnTimer shows the new fill level.
    ResetFillBar();
    OnTimer();
    if (bNotWritten) {
        winport::Prompter::current().messageBox(
            winport::StringTable::load(kStringImportNotWritten).arg(QDir::toNativeSeparators(strStreamPath)),
            winport::StringTable::load(kStringAppTitle), winport::MB_OK | winport::MB_ICONERROR);
    }
    // The document's count and position are brought in line with the stream before the views are
    // told to start afresh from them.
    if (imported && m_pDoc != nullptr) {
        m_pDoc->m_nStreamCount = theApp.m_Stream.GetStoredSamples();
        m_pDoc->m_nStreamPos = theApp.m_Stream.GetSampleCount();
        m_pDoc->UpdateAllDialogs(nullptr, HINT_STREAM_RESET, nullptr, 0);
    }
    // Remembered for the next chooser even when the import failed; a cancelled chooser returned
    // earlier and leaves the old folder.
    theApp.m_strImportDirectory = CStreamingPageRules::FolderOf(*file);
}

// The import blocks the window: the bar is painted at once.
void CConfigPageStreamingDlg::ShowImportProgress(long long llDone, long long llTotal) {
    CTextProgressCtrl* pBar = m_ui->m_barFill;
    pBar->SetRange32(0, static_cast<int>(llTotal));
    pBar->SetPos(static_cast<int>(llDone));
    pBar->SetWindowText(
        CStreamingPageRules::FillText(static_cast<int>(llDone), CUserLocale::DecimalSeparator()));
    // repaint draws immediately; update would only queue a paint event, which waits until the
    // import gives control back to the event loop.
    pBar->repaint();
}

CFilenameEdit* CConfigPageStreamingDlg::FolderEdit() const {
    return m_ui->m_editFolder;
}

CEditReplace* CConfigPageStreamingDlg::SizeEdit() const {
    return m_ui->m_editSize;
}

QLabel* CConfigPageStreamingDlg::SizeLabel() const {
    return m_ui->m_lblSizeMByte;
}

CTextProgressCtrl* CConfigPageStreamingDlg::FillBar() const {
    return m_ui->m_barFill;
}

// Finds the button by its dynamic property "id", as set on the widget; nullptr when none of the
// three carries nId.
QPushButton* CConfigPageStreamingDlg::Button(int nId) const {
    for (QPushButton* pButton : {m_ui->m_btnBrowse, m_ui->m_btnReset, m_ui->m_btnImport}) {
        if (pButton->property("id").toInt() == nId) {
            return pButton;
        }
    }
    return nullptr;
}
