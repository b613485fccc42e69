#pragma once

#include "CRegWordPageDlg.h"

// The EEPDURA register-word page of the production test page.
class CTestAdjustCFGEEPDURA : public CRegWordPageDlg {
    Q_OBJECT

public:
    explicit CTestAdjustCFGEEPDURA(QWidget* pParent = nullptr);
};
