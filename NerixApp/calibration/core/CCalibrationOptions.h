#pragma once

#include "Velcor.h"

// What a calibration run reads while it computes, filled at the start of the run.
struct CCalibrationOptions {
    int m_iIRate = 0;      // counts per signal period
    int m_iZZahl = 0;      // ZZahl k (1 for a run from a file)
    BYTE m_byOrder360 = 0; // order of the 360 correction
    BYTE m_byOrderSC = 0;  // order of the SC correction: the surface model's degree
    BOOL m_bExecuteSC = 0;
    BOOL m_bExecute360 = 0;
};
