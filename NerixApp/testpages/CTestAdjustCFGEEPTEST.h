#pragma once

#include "CRegWordPageDlg.h"

// The EEPTEST register-word page of the production test page.
class CTestAdjustCFGEEPTEST : public CRegWordPageDlg {
    Q_OBJECT

public:
    explicit CTestAdjustCFGEEPTEST(QWidget* pParent = nullptr);
};
