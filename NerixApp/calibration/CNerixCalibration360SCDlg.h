#pragma once

#include "CDialogEx.h"

// The modeless calibration dialog (dialog 107 "Calibration 360°/SC correction"): a dialog view of
// the document. It starts hidden; its controls come with the calibration subsystem.
class CNerixCalibration360SCDlg : public CDialogEx {
    Q_OBJECT
public:
    enum { IDD = 107 };

    explicit CNerixCalibration360SCDlg(QWidget* pParent = nullptr);
    ~CNerixCalibration360SCDlg() override;

    // Every hint refreshes the controls from the stored options; the arguments are not read.
    void OnUpdate(CView* pSender, winport::LPARAM lHint, CObject* pHint) override;
};
