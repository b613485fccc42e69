/*
 * Passes the EEPDURA table to the base class and adds no behaviour.
 */
#include "CTestAdjustCFGEEPDURA.h"

CTestAdjustCFGEEPDURA::CTestAdjustCFGEEPDURA(QWidget* pParent)
    : CRegWordPageDlg(CRegWordPageMap::EEPDURA, pParent) {}
