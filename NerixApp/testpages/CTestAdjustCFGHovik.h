#pragma once

#include "CRegWordPageDlg.h"

// The Hovik register-word page of the production test page.
class CTestAdjustCFGHovik : public CRegWordPageDlg {
    Q_OBJECT

public:
    explicit CTestAdjustCFGHovik(QWidget* pParent = nullptr);
};
