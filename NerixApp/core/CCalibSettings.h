#pragma once

#include <cfloat>

// The settings of the calibration's option pages (Average, Signal, Lmmin), kept by the application
// object as m_CalibSettings. They live for the program's run only: every start begins with the
// pages' defaults, so a tolerance tried out in one session never steers the runs of a later one.
class CCalibSettings {
public:
    // Average page: average all plausible periods; period tolerance in percent.
    int m_bKoeffAverage = 1;
    // Signal page switches.
    int m_bNegativePhiDiff = 1;
    int m_bPosErrMinusAverage = 1;

    double m_dPeriodTolerance = 2.0;
    // Signal page: amplitudes, offsets and phases of the ideal signal, and its amplitude factor.
    double m_dSignalAAP = 1.0;
    double m_dSignalAAN = 1.0;
    double m_dSignalABP = 1.0;
    double m_dSignalABN = 1.0;
    double m_dSignalOAP = 0.0;
    double m_dSignalOAN = 0.0;
    double m_dSignalOBP = 0.0;
    double m_dSignalOBN = 0.0;
    double m_dSignalPAP = 0.0;
    double m_dSignalPAN = 0.0;
    double m_dSignalPBP = 0.0;
    double m_dSignalPBN = 0.0;
    double m_dSignalAMPL = 0.28;
    // Lmmin page: each tolerance is its factor times its float constant.
    double m_dFtolConst = DBL_EPSILON;
    double m_dXtolConst = DBL_EPSILON;
    double m_dGtolConst = DBL_EPSILON;
    double m_dFtolFactor = 5.0;
    double m_dXtolFactor = 5.0;
    double m_dGtolFactor = 5.0;
    double m_dEpsilon = 5.0;
    double m_dStepbound = 1000.0;
    int m_iMaxcall = 1000;
    int m_iScaleDiag = 1;
    int m_iPrintflags = 3;
    // Status of the last fit.
    double m_dFnorm = 0.0;
    int m_iNfev = 0;
    int m_iInfo = 0;
};
