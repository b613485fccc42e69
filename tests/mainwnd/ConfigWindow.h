#pragma once

// The configuration window as the program's start hands it to the frame, and the frame's one seen
// as what it is.
#include "CConfigDlg.h"
#include "CMainFrame.h"

#include <memory>

inline std::unique_ptr<CDialogEx> MakeConfigDlg() {
    return std::make_unique<CConfigDlg>();
}

inline CConfigDlg* ConfigDlgOf(const CMainFrame& frame) {
    return static_cast<CConfigDlg*>(frame.ConfigDlg());
}
