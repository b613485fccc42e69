#pragma once

#include "CRegWordPageDlg.h"

// The Abg1 register-word page of the production test page.
class CTestAdjustCFGAbg1 : public CRegWordPageDlg {
    Q_OBJECT

public:
    explicit CTestAdjustCFGAbg1(QWidget* pParent = nullptr);
};
