/*
 * Gives the base class the ABG2 table to build its controls from.
 */
#include "CTestAdjustCFGAbg2.h"

CTestAdjustCFGAbg2::CTestAdjustCFGAbg2(QWidget* pParent) : CRegWordPageDlg(CRegWordPageMap::ABG2, pParent) {}
