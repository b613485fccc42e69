#include "CConnectionState.h"

#include "CNerixApp.h"
#include "CNerixModell.h"

bool CConnectionState::IsConnected() {
    return g_Modell.m_bOffline == 0 && g_Modell.IsChannelAOpen() && theApp.m_iICState != 0;
}
