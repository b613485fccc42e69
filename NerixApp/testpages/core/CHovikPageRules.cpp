/*
 * Separates gathering from deciding: Current copies the connection state out of the globals, and
 * Evaluate works from that copy alone. Nothing here watches for changes, so both must run again
 * when the connection, the IC detection, the interface or a selected row changes.
 */
#include "CHovikPageRules.h"

#include "CNerixApp.h"
#include "CNerixModell.h"

CHovikPageRules::State CHovikPageRules::Current(const RegisterDescriptor* pRow,
                                                const RegisterDescriptor* pChannelBRow) {
    State state;
    state.bOffline = g_Modell.m_bOffline != 0;
    state.bChannelAOpen = g_Modell.IsChannelAOpen();
    // The pointer is tested before the handle is read through it.
    state.bChannelBOpen =
        g_Modell.m_pSpiChannelB != nullptr && g_Modell.m_pSpiChannelB->m_ftHandle != nullptr;
    state.bIcDetected = theApp.m_iICState != 0;
    state.iInterface = theApp.m_iInterface;
    state.pRow = pRow;
    state.pChannelBRow = pChannelBRow;
    return state;
}

CHovikPageRules::Enabled CHovikPageRules::Evaluate(const State& state) {
    Enabled enabled;
    const bool bGuard = !state.bOffline && state.bChannelAOpen && state.bIcDetected;
    enabled.bCommands = bGuard;
    enabled.bRead = bGuard && state.pRow != nullptr && state.pRow->bReadable;
    enabled.bWrite = bGuard && state.pRow != nullptr && state.pRow->bWritable;
    // Leaves out bIcDetected, unlike bGuard: raw frames can be sent before an IC is detected.
    enabled.bSpi16 = !state.bOffline && state.bChannelAOpen && state.iInterface == 0 &&
                     state.pRow != nullptr && state.pRow->bSPI16;
    enabled.bToggle = !state.bOffline && state.bChannelBOpen && state.iInterface == 0;
    const bool bChannelB = enabled.bToggle && state.bIcDetected && state.pChannelBRow != nullptr;
    // bChannelB already includes the null test of the row, so the short circuit protects this
    // access.
    enabled.bChannelBWrite = bChannelB && state.pChannelBRow->bWritable;
    // Read only asks: without the board, its channel or a row it logs why it read nothing, so the
    // maker can always try it.
    enabled.bChannelBRead = true;
    return enabled;
}
