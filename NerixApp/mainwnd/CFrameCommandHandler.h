#pragma once

#include "CEepromJob.h"
#include "CFrameEepromCommands.h"

class CMainFrame;
class CNerixDoc;

// The bodies of the main frame's commands that run a dialog or talk to the IC; the frame only
// dispatches to them. Their EEPROM writes run as one job at a time. User-interface thread.
class CFrameCommandHandler {
public:
    explicit CFrameCommandHandler(CMainFrame& frame);

    // Runs the command nId; false when it is none of these.
    bool Run(int nId);

    void OnAbout();
    void OnExport();
    void OnResetEeprom();
    void OnChangeSerialNumber();
    void OnImportCoefficients(const CFrameEepromCommands::SArea& area);
    void OnExportCoefficients(const CFrameEepromCommands::SArea& area);

    // Waits for the running EEPROM job and takes its end now (the program's end).
    void FinishJob() { m_job.Finish(); }

private:
    static CNerixDoc* Document();

    CMainFrame& m_frame;
    CEepromJob m_job;
};
