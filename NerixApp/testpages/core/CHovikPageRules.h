#pragma once

#include "CHovikRegisterTable.h"

// Which of the maker page's buttons may be pressed, from the state of the connection and the rows
// selected. Every button that reaches the IC needs the IC; channel B needs its own channel and the
// SPI interface setting.
class CHovikPageRules {
public:
    struct State {
        bool bOffline = false;
        bool bChannelAOpen = false;
        bool bChannelBOpen = false;
        bool bIcDetected = false;
        int iInterface = 0;
        const RegisterDescriptor* pRow = nullptr;
        const RegisterDescriptor* pChannelBRow = nullptr;
    };
    struct Enabled {
        bool bCommands = false; // the commands, the column writes and the test mode
        bool bRead = false;
        bool bWrite = false;
        bool bSpi16 = false;
        bool bChannelBRead = false;
        bool bChannelBWrite = false;
        bool bToggle = false;
    };

    static State Current(const RegisterDescriptor* pRow, const RegisterDescriptor* pChannelBRow);
    static Enabled Evaluate(const State& state);
};
