#pragma once

#include "CRegWordPageDlg.h"

class QCheckBox;

// The TM register-word page: the test and control word, with the "Testmode" switch that no bit
// reflects and no decode touches.
class CTestAdjustCFGTM : public CRegWordPageDlg {
    Q_OBJECT

public:
    explicit CTestAdjustCFGTM(QWidget* pParent = nullptr);
    QCheckBox* TestModeBox() const { return m_pTestMode; }

private:
    void OnTestMode();

    QCheckBox* m_pTestMode;
};
