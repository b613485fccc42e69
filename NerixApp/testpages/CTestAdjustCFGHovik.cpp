/*
 * Selects the HOVIK table; layout and handling come from the base class.
 */
#include "CTestAdjustCFGHovik.h"

CTestAdjustCFGHovik::CTestAdjustCFGHovik(QWidget* pParent)
    : CRegWordPageDlg(CRegWordPageMap::HOVIK, pParent) {}
