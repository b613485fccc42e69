#pragma once

#include "CRegWordPageDlg.h"

// The Abg2 register-word page of the production test page.
class CTestAdjustCFGAbg2 : public CRegWordPageDlg {
    Q_OBJECT

public:
    explicit CTestAdjustCFGAbg2(QWidget* pParent = nullptr);
};
