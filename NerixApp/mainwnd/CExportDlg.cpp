/*
 * Runs the export of the stored samples from a dialog, in small steps on a timer, so that the
 * event loop can still handle a click on Cancel between two steps. OnOK starts a run, and each
 * tick then does the work of one state: create the writer, open the file, write a block of rows,
 * report the end. Type, format, folder and the overwrite choice live in theApp; the controls only
 * show and change them. A run ends in StepDone, Fail or OnCancel, or with the dialog closing from
 * the overwrite question, and each of these ways leaves the timer stopped.
 */
#include "CExportDlg.h"

#include "CFilenameEdit.h"
#include "CNerixApp.h"
#include "CTextProgressCtrl.h"
#include "winport/FileChooser.h"
#include "winport/Prompter.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

// String table ids. IDS_CANCEL and IDS_CLOSE alternate on the same button, depending on whether a
// run is active. IDS_OVERWRITE takes the file name at %s, while IDS_KEPT, IDS_NOT_CREATED and
// IDS_NOT_WRITTEN get theirs through QString::arg.
enum : unsigned {
    IDS_MEASURE_DATA = 231,
    IDS_RAW_DATA = 232,
    IDS_SELECT_FOLDER = 288,
    IDS_CANCEL = 289,
    IDS_CLOSE = 290,
    IDS_FILE_NAME = 291,
    IDS_EXPORTING = 292,
    IDS_OVERWRITE = 293,
    IDS_COMPLETED = 294,
    IDS_CANCELLED = 295,
    IDS_NOT_CREATED = 17001,
    IDS_NOT_WRITTEN = 17002,
    IDS_KEPT = 17003,
};
constexpr int kTimerPeriodMs = 1;

// An empty setting and a path that names a plain file both count as no folder.
bool FolderExists(const QString& strFolder) {
    return !strFolder.isEmpty() && QFileInfo(strFolder).isDir();
}

} // namespace

CExportDlg::CExportDlg(QWidget* pParent) : QDialog(pParent) {
    setObjectName(QStringLiteral("CExportDlg"));
    setWindowTitle(tr("Export"));
    BuildControls();
    // The lists are filled and the stored choices restored before the signals are connected.
    // Adding the first item to an empty combo box already selects index 0, which would otherwise
    // overwrite the stored type.
    m_cbType->addItem(winport::StringTable::load(IDS_MEASURE_DATA));
    m_cbType->addItem(winport::StringTable::load(IDS_RAW_DATA));
    m_cbType->setCurrentIndex(theApp.m_iExportType);
    // A stored folder that is gone is not shown, but the setting keeps it; UpdateControls leaves
    // Export disabled until an existing one is chosen.
    if (FolderExists(theApp.m_strExportDirectory)) {
        m_editPath->SetPath(theApp.m_strExportDirectory);
    }
    m_cbFormat->setCurrentIndex(theApp.m_iExportFormat);
    m_chkOverwrite->setChecked(theApp.m_bExportOverwrite != 0);
    m_stState->clear();
    m_btnClose->setText(winport::StringTable::load(IDS_CLOSE));
    connect(m_cbType, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
        theApp.m_iExportType = nIndex;
        UpdateControls();
    });
    connect(m_cbFormat, &QComboBox::currentIndexChanged, this,
            [](int nIndex) { theApp.m_iExportFormat = nIndex; });
    connect(m_chkOverwrite, &QCheckBox::toggled, this,
            [](bool bChecked) { theApp.m_bExportOverwrite = bChecked ? 1 : 0; });
    connect(m_btnBrowse, &QPushButton::clicked, this, &CExportDlg::OnBrowse);
    connect(m_btnExport, &QPushButton::clicked, this, &CExportDlg::OnOK);
    connect(m_btnClose, &QPushButton::clicked, this, &CExportDlg::OnCancel);
    UpdateControls();
    m_layout.enableMinimumSize(true);
}

CExportDlg::~CExportDlg() {
    StopTimer();
}

void CExportDlg::BuildControls() {
    m_cbType = new QComboBox(this);
    m_cbType->setProperty("id", 1807);
    m_editPath = new CFilenameEdit(this);
    m_editPath->setProperty("id", 1773);
    m_btnBrowse = new QPushButton(QStringLiteral("..."), this);
    m_btnBrowse->setProperty("id", 1774);
    m_btnBrowse->setFixedWidth(m_btnBrowse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 16);
    m_chkOverwrite = new QCheckBox(tr("Overwrite files"), this);
    m_chkOverwrite->setProperty("id", 1777);
    m_cbFormat = new QComboBox(this);
    m_cbFormat->setProperty("id", 1775);
    m_cbFormat->addItem(tr("Tabellenverarbeitung (.csv)"));
    m_cbFormat->addItem(tr("MATLAB (.dat2)"));
    m_stState = new QLabel(this);
    m_stState->setProperty("id", 1778);
    m_progress = new CTextProgressCtrl(this);
    m_progress->setProperty("id", 1142);
    m_progress->setMinimumHeight(18);
    m_btnExport = new QPushButton(tr("Export"), this);
    m_btnExport->setProperty("id", 1);
    m_btnExport->setDefault(true);
    m_btnClose = new QPushButton(this);
    m_btnClose->setProperty("id", 2);

    auto* pGrid = new QGridLayout;
    pGrid->addWidget(new QLabel(tr("Data type:"), this), 0, 0);
    pGrid->addWidget(m_cbType, 0, 1, 1, 2);
    pGrid->addWidget(new QLabel(tr("Target directory:"), this), 1, 0);
    pGrid->addWidget(m_editPath, 1, 1);
    pGrid->addWidget(m_btnBrowse, 1, 2);
    pGrid->addWidget(m_chkOverwrite, 2, 1, 1, 2);
    pGrid->addWidget(new QLabel(tr("Output format:"), this), 3, 0);
    pGrid->addWidget(m_cbFormat, 3, 1, 1, 2);
    pGrid->setColumnStretch(1, 1);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(m_btnExport);
    pButtons->addWidget(m_btnClose);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    pLayout->addWidget(m_stState);
    pLayout->addWidget(m_progress);
    pLayout->addLayout(pButtons);
    setMinimumWidth(420);
}

// Joins folder, file name and extension without adding a separator, so the loaded name has to
// bring its leading one. Trailing slashes of the folder go first: "/data//" becomes "/data", and
// the root "/" becomes empty, so that the result has no doubled slash.
QString CExportDlg::ExportPath() {
    QString strName = winport::StringTable::load(IDS_FILE_NAME);
    strName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString strFolder = theApp.m_strExportDirectory;
    while (strFolder.endsWith(QLatin1Char('/')) && strFolder.size() > 1) {
        strFolder.chop(1);
    }
    if (strFolder == QStringLiteral("/")) {
        strFolder.clear();
    }
    return strFolder + strName + CExportWriter::Extension(theApp.m_iExportFormat);
}

// Locks the settings during a run, so the format the writer was created with and the extension
// from ExportPath stay in step. The close button is left out because it has to remain usable for
// cancelling.
void CExportDlg::UpdateControls() {
    const bool bIdle = !IsExporting();
    m_cbType->setEnabled(bIdle);
    m_cbFormat->setEnabled(bIdle);
    m_btnBrowse->setEnabled(bIdle);
    m_chkOverwrite->setEnabled(bIdle);
    m_btnExport->setEnabled(bIdle && FolderExists(theApp.m_strExportDirectory));
}

void CExportDlg::OnBrowse() {
    const std::optional<QString> folder = winport::FileChooser::current().chooseFolder(
        winport::StringTable::load(IDS_SELECT_FOLDER), theApp.m_strExportDirectory);
    // No value means the chooser was dismissed; the folder then stays as it was.
    if (folder) {
        theApp.m_strExportDirectory = *folder;
        m_editPath->SetPath(*folder);
        UpdateControls();
    }
}

void CExportDlg::StartTimer() {
    // Zero means no timer. Without this test a second call would overwrite the id of a running
    // timer, which could then no longer be stopped.
    if (m_nTimer == 0) {
        m_nTimer = startTimer(kTimerPeriodMs);
    }
}

void CExportDlg::StopTimer() {
    if (m_nTimer != 0) {
        killTimer(m_nTimer);
        m_nTimer = 0;
    }
}

void CExportDlg::OnOK() {
    if (IsExporting() || !m_btnExport->isEnabled()) {
        return;
    }
    const int nStored = theApp.m_Stream.GetStoredSamples();
    // One unit per stored row plus one for the final StepIt in StepDone: with 1000 samples the
    // range ends at 1001, the rows bring it to 1000 and the end message fills it.
    m_progress->SetRange32(0, nStored + 1);
    m_progress->SetStep(1);
    m_progress->SetPos(0);
    m_btnClose->setText(winport::StringTable::load(IDS_CANCEL));
    // State and timer are set before UpdateControls, which asks IsExporting and must already see
    // the new run.
    m_nState = STATE_START;
    StartTimer();
    UpdateControls();
}

// Has two meanings: when idle it closes the dialog, during a run it ends only the run and leaves
// the dialog open for another try.
void CExportDlg::OnCancel() {
    if (!IsExporting()) {
        StopTimer();
        QDialog::reject();
        return;
    }
    // The timer stops first so that no tick can step a closed writer. The writer may still be null
    // if the first run is cancelled before its first tick.
    StopTimer();
    if (m_pWriter) {
        m_pWriter->Close();
    }
    m_stState->setText(winport::StringTable::load(IDS_CANCELLED));
    m_btnClose->setText(winport::StringTable::load(IDS_CLOSE));
    UpdateControls();
}

void CExportDlg::timerEvent(QTimerEvent* pEvent) {
    // Other timers of the dialog go on to the base class.
    if (pEvent->timerId() == m_nTimer && m_nTimer != 0) {
        OnExportStep();
        return;
    }
    QDialog::timerEvent(pEvent);
}

// Each tick handles one state, so even a short export takes four: create, open, rows, done.
// STATE_DONE falls to the default branch, which reports completion.
void CExportDlg::OnExportStep() {
    switch (m_nState) {
    case STATE_START:
        m_pWriter = std::make_unique<CExportWriter>(theApp.m_iExportType, theApp.m_iExportFormat,
                                                    CExportWriter::ColumnsOf(theApp.m_listWerteXY));
        m_nState = STATE_OPEN;
        break;
    case STATE_OPEN:
        StepOpen();
        break;
    case STATE_ROWS:
        StepRows();
        break;
    default:
        StepDone(winport::StringTable::load(IDS_COMPLETED));
        break;
    }
}

void CExportDlg::StepOpen() {
    const QString strPath = ExportPath();
    m_stState->setText(winport::StringTable::load(IDS_EXPORTING));
    if (QFileInfo::exists(strPath) && theApp.m_bExportOverwrite == 0) {
        // The question waits for an answer while events are still processed; a running timer would
        // enter this step again and ask a second time.
        StopTimer();
        const QString strFile = QFileInfo(strPath).fileName();
        // The text marks the name with %s, which QString::arg does not recognise, so it is
        // replaced directly.
        const int nAnswer = winport::Prompter::current().messageBox(
            winport::StringTable::load(IDS_OVERWRITE).replace(QStringLiteral("%s"), strFile), windowTitle(),
            winport::MB_YESNOCANCEL | winport::MB_ICONQUESTION);
        if (nAnswer == winport::IDCANCEL) {
            QDialog::reject();
            return;
        }
        // Any answer but Yes keeps the existing file, since the writer has not opened it. The bar
        // advances by all rows at once, and StepDone adds the last unit.
        if (nAnswer != winport::IDYES) {
            m_progress->DeltaPos(theApp.m_Stream.GetStoredSamples());
            StepDone(winport::StringTable::load(IDS_KEPT).arg(strFile));
            return;
        }
        StartTimer();
    }
    const CExportWriter::EResult result = m_pWriter->Open(strPath);
    if (result == CExportWriter::EResult::CreateFailed) {
        Fail(IDS_NOT_CREATED);
    } else if (result == CExportWriter::EResult::WriteFailed) {
        Fail(IDS_NOT_WRITTEN);
    } else {
        m_nState = STATE_ROWS;
    }
}

void CExportDlg::StepRows() {
    CNerixStream& stream = theApp.m_Stream;
    const int nStored = stream.GetStoredSamples();
    const int nWritePos = stream.GetSampleCount();
    int nDone = 0;
    const CExportWriter::EResult result = m_pWriter->Step(stream, nStored, nWritePos, kRowsPerStep, nDone);
    // The bar moves before the result is tested, so rows reported by a failing step still count.
    m_progress->DeltaPos(nDone);
    if (result != CExportWriter::EResult::Ok) {
        Fail(IDS_NOT_WRITTEN);
        return;
    }
    if (m_pWriter->Row() >= nStored) {
        // Closing can fail too, and that is reported as a write error. Completion is announced
        // only on the next tick, after a successful close.
        if (m_pWriter->Close() != CExportWriter::EResult::Ok) {
            Fail(IDS_NOT_WRITTEN);
            return;
        }
        m_nState = STATE_DONE;
    }
}

// Shared end of a completed export and of one that kept the existing file; the caller supplies the
// text.
void CExportDlg::StepDone(const QString& strText) {
    m_progress->StepIt();
    m_nState = STATE_DONE;
    m_stState->setText(strText);
    m_btnClose->setText(winport::StringTable::load(IDS_CLOSE));
    StopTimer();
    UpdateControls();
}

// The unfinished file goes (an older file of the name stays as it was) and the export ends with
// its own message, never with the completion text.
void CExportDlg::Fail(unsigned nText) {
    // Stopping comes first, because the message box below processes events and a tick would
    // otherwise go on with the discarded writer. The box comes last, so the controls behind it
    // already show the idle state.
    StopTimer();
    if (m_pWriter) {
        m_pWriter->Discard();
    }
    m_nState = STATE_DONE;
    const QString strText = winport::StringTable::load(nText).arg(QDir::toNativeSeparators(ExportPath()));
    m_stState->setText(strText);
    m_btnClose->setText(winport::StringTable::load(IDS_CLOSE));
    UpdateControls();
    winport::Prompter::current().messageBox(strText, windowTitle(), winport::MB_OK | winport::MB_ICONERROR);
}
