#pragma once

#include "d2xx/WinTypes.h"

#include <QString>

// The validity check of the controller gain in CFGLDR2: every third change of the CFGLDR2 H word
// looks at the gain byte stored before that change. An undefined byte (none of the thirteen the
// Factor lists give) is reported and replaced by 0x00, except in SSI output mode. Runs only for
// changes the user makes, never for a refresh.
class CGainRule {
public:
    static constexpr int kEveryNth = 3;

    struct SAction {
        bool bReport = false;       // show the error and set the gain to 0x00 (Amplification, x1)
        bool bRefillFactor = false; // the MSB changed: the Factor list follows it
        int iMsb = 0;
        QString strLog; // the debug text without its block head
        bool bLogHead = false;
    };

    // One change notification of the CFGLDR2 H word; byStoredGain is the gain byte before it.
    SAction OnChange(BYTE byStoredGain, bool bSsiOutput);
    void Reset();

private:
    int m_iCount = 0;
    int m_iLastMsb = 0;
};
