#pragma once

#include "CRegWordPageDlg.h"

// The Abg3 register-word page of the production test page.
class CTestAdjustCFGAbg3 : public CRegWordPageDlg {
    Q_OBJECT

public:
    explicit CTestAdjustCFGAbg3(QWidget* pParent = nullptr);
};
