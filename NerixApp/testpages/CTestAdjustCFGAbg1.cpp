/*
 * Hands the ABG1 table to the base class, which does all the work.
 */
#include "CTestAdjustCFGAbg1.h"

CTestAdjustCFGAbg1::CTestAdjustCFGAbg1(QWidget* pParent) : CRegWordPageDlg(CRegWordPageMap::ABG1, pParent) {}
