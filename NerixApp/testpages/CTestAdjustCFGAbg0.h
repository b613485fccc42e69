#pragma once

#include "CRegWordPageDlg.h"

// The Abg0 register-word page of the production test page.
class CTestAdjustCFGAbg0 : public CRegWordPageDlg {
    Q_OBJECT

public:
    explicit CTestAdjustCFGAbg0(QWidget* pParent = nullptr);
};
