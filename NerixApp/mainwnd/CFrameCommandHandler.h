#pragma once

#include "CFrameEepromCommands.h"

class CMainFrame;
class CNerixDoc;

// The bodies of the main frame's commands that run a dialog or talk to the IC; the frame only
// dispatches to them. User-interface thread.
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

private:
    static CNerixDoc* Document();

    CMainFrame& m_frame;
};
