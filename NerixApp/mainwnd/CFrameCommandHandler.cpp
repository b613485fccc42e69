/*
 * Carries out the frame's dialog and IC commands: Run() turns a menu id into one call, and each
 * handler gathers what it needs, such as a file name or a production word, before it touches the
 * IC. The handlers that write the EEPROM first need a document and a write lock that does not
 * refuse. They then build a short-lived CFrameEepromCommands on the document and pass it m_job,
 * which they share. The coefficient export only produces a file, so it takes neither the lock nor
 * the job.
 */
#include "CFrameCommandHandler.h"

#include "CAboutDlg.h"
#include "CEepromWriteLock.h"
#include "CExportDlg.h"
#include "CMainFrame.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CSerialNoDlg.h"
#include "NerixRegisterMap.h"
#include "winport/FileChooser.h"
#include "winport/HeldKeyGuard.h"
#include "winport/Prompter.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <QApplication>

namespace {

enum : unsigned {
    IDS_CAPTION = 237,
    IDS_PRODUCTION_UNREADABLE = 17009,
};

// The acquisition skips its ticks while the export reads the stream; the measurement goes on.
class AcquisitionPause {
public:
    // exchange() sets the flag and returns its old value in one step. If it was already 1, the
    // destructor puts 1 back and the outer pause stays in force.
    AcquisitionPause() : m_iBefore(theApp.m_bAcquisitionPaused.exchange(1)) {}
    ~AcquisitionPause() { theApp.m_bAcquisitionPaused = m_iBefore; }
    AcquisitionPause(const AcquisitionPause&) = delete;
    AcquisitionPause& operator=(const AcquisitionPause&) = delete;

private:
    int m_iBefore;
};

// The windows go on taking input while the IC is written: the cursor says so.
void ShowWaitCursor(bool bOn) {
    // Qt keeps override cursors on a stack, so each call with true needs exactly one later call
    // with false.
    if (bOn) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

winport::FileRequest CoefficientRequest() {
    winport::FileRequest request;
    request.filter = winport::StringTable::load(CFrameEepromCommands::IDS_CORRECTION_FILTER);
    return request;
}

} // namespace

CFrameCommandHandler::CFrameCommandHandler(CMainFrame& frame) : m_frame(frame), m_job(&frame) {}

CNerixDoc* CFrameCommandHandler::Document() {
    // The cast gives null both when there is no active document and when it is of another class,
    // so callers test one pointer for both cases.
    return dynamic_cast<CNerixDoc*>(CMainFrame::GetActiveDocument());
}

bool CFrameCommandHandler::Run(int nId) {
    switch (nId) {
    case 57664:
        OnAbout();
        return true;
    case 32868:
        OnExport();
        return true;
    case 32882:
        // SendIcCommand() is static, so these three commands run without an open document.
        CFrameEepromCommands::SendIcCommand(CMD_RESCNT);
        return true;
    case 32883:
        CFrameEepromCommands::SendIcCommand(CMD_RESCTL);
        return true;
    case 32884:
        CFrameEepromCommands::SendIcCommand(CMD_CLRZ);
        return true;
    case 32933:
        OnResetEeprom();
        return true;
    case 32887:
        OnChangeSerialNumber();
        return true;
    // The coefficient ids are not in order: 32935 imports and 32929 exports kAreaSC, 32930 imports
    // and 32931 exports kArea360.
    case 32935:
        OnImportCoefficients(CFrameEepromCommands::kAreaSC);
        return true;
    case 32930:
        OnImportCoefficients(CFrameEepromCommands::kArea360);
        return true;
    case 32929:
        OnExportCoefficients(CFrameEepromCommands::kAreaSC);
        return true;
    case 32931:
        OnExportCoefficients(CFrameEepromCommands::kArea360);
        return true;
    default:
        return false;
    }
}

void CFrameCommandHandler::OnAbout() {
    CAboutDlg dlg;
    // The frame closes this dialog through the pointer when WM_USER_CLOSE_ABOUT_DLG arrives during
    // exec(). The dialog lives on the stack, so the pointer must be cleared before this function
    // returns.
    m_frame.SetAboutDlg(&dlg);
    const winport::HeldKeyGuard guard(dlg);
    dlg.exec();
    m_frame.SetAboutDlg(nullptr);
}

void CFrameCommandHandler::OnExport() {
    // Declared before the dialog and therefore destroyed after it: the acquisition resumes only
    // when the dialog and its writer are gone.
    AcquisitionPause pause;
    CExportDlg dlg;
    const winport::HeldKeyGuard guard(dlg);
    dlg.exec();
}

void CFrameCommandHandler::OnResetEeprom() {
    if (CEepromWriteLock::IsRefusedNow()) {
        return;
    }
    if (CNerixDoc* pDoc = Document()) {
        // This object ends with the block, while m_job belongs to the handler and lives on, so
        // FinishJob() can still take the end of the write.
        CFrameEepromCommands commands(*pDoc);
        commands.SetWaitHandler(ShowWaitCursor);
        commands.ResetEeprom(m_job);
    }
}

void CFrameCommandHandler::OnChangeSerialNumber() {
    CNerixDoc* pDoc = Document();
    // Asked before the dialog opens, so the user does not enter a number that could not be
    // written.
    if (pDoc == nullptr || CEepromWriteLock::IsRefusedNow()) {
        return;
    }
    // Without the word, "Write" could only destroy the production data.
    const std::optional<WORD> word = CFrameEepromCommands::ReadProductionWord();
    if (!word) {
        winport::Prompter::current().messageBox(winport::StringTable::load(IDS_PRODUCTION_UNREADABLE),
                                                winport::StringTable::load(IDS_CAPTION),
                                                winport::MB_OK | winport::MB_ICONERROR);
        return;
    }
    CSerialNoDlg dlg(*word);
    // The Enter that chose the command from the menu, held on, would write the word unseen.
    const winport::HeldKeyGuard guard(dlg);
    if (dlg.exec() == QDialog::Accepted) {
        CFrameEepromCommands(*pDoc).WriteProductionWord(m_job, dlg.ProductionWord());
    }
}

void CFrameCommandHandler::OnImportCoefficients(const CFrameEepromCommands::SArea& area) {
    CNerixDoc* pDoc = Document();
    if (pDoc == nullptr || CEepromWriteLock::IsRefusedNow()) {
        return;
    }
    const std::optional<QString> path = winport::FileChooser::current().openFile(CoefficientRequest());
    if (path) {
        // Without a chosen path nothing is started, and the EEPROM keeps its contents.
        CFrameEepromCommands(*pDoc).ImportCoefficients(m_job, area, *path);
    }
}

void CFrameCommandHandler::OnExportCoefficients(const CFrameEepromCommands::SArea& area) {
    CNerixDoc* pDoc = Document();
    if (pDoc == nullptr) {
        return;
    }
    winport::FileRequest request = CoefficientRequest();
    request.defaultSuffix = QStringLiteral("cor");
    const std::optional<QString> path = winport::FileChooser::current().saveFile(request);
    if (path) {
        CFrameEepromCommands(*pDoc).ExportCoefficients(area, *path);
    }
}
