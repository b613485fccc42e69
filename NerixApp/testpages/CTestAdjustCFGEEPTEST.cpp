/*
 * Passes the EEPTEST table to the base class, which builds the controls.
 */
#include "CTestAdjustCFGEEPTEST.h"

CTestAdjustCFGEEPTEST::CTestAdjustCFGEEPTEST(QWidget* pParent)
    : CRegWordPageDlg(CRegWordPageMap::EEPTEST, pParent) {}
