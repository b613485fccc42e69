/*
 * Selects the ABG0 table; the base class builds and runs the page.
 */
#include "CTestAdjustCFGAbg0.h"

CTestAdjustCFGAbg0::CTestAdjustCFGAbg0(QWidget* pParent) : CRegWordPageDlg(CRegWordPageMap::ABG0, pParent) {}
