/*
 * Selects the ABG3 table, for which the base class also colours the edits.
 */
#include "CTestAdjustCFGAbg3.h"

CTestAdjustCFGAbg3::CTestAdjustCFGAbg3(QWidget* pParent) : CRegWordPageDlg(CRegWordPageMap::ABG3, pParent) {}
