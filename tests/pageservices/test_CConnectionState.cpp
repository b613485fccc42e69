// The two questions every page and operation asks before it talks to the IC: whether a transfer can
// be tried at all (the device model's IsOnline) and whether a command may be offered (the connection
// guard), against the simulated adapter.
#include "CConnectionState.h"
#include "ConfigSimFixture.h"

namespace {

class ConnectionStateTest : public ConfigSimFixture {};

TEST_F(ConnectionStateTest, ConnectedNeedsOnlineAndADetectedIc) {
    Connect();
    struct SCase {
        const char* pszWhat;
        int bOffline;
        int iIcState;
        bool bOnline;
        bool bConnected;
    };
    const SCase cases[] = {
        {"adapter open, IC detected", 0, 1, true, true},
        {"adapter open, no IC", 0, 0, true, false},
        {"offline", 1, 1, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        g_Modell.m_bOffline = c.bOffline;
        theApp.m_iICState = c.iIcState;
        EXPECT_EQ(g_Modell.IsOnline(), c.bOnline);
        EXPECT_EQ(CConnectionState::IsConnected(), c.bConnected);
    }
    g_Modell.m_bOffline = 0;
}

TEST_F(ConnectionStateTest, AChannelANotOpenedIsOnlineButNotConnected) {
    theApp.m_iICState = 1;
    EXPECT_TRUE(g_Modell.IsOnline());
    EXPECT_FALSE(CConnectionState::IsConnected());
}

TEST_F(ConnectionStateTest, WithoutAChannelANothingIsOnline) {
    CVelcor* pChannelA = g_Modell.m_pSpiChannelA;
    g_Modell.m_pSpiChannelA = nullptr;
    theApp.m_iICState = 1;
    EXPECT_FALSE(g_Modell.IsOnline());
    EXPECT_FALSE(CConnectionState::IsConnected());
    g_Modell.m_pSpiChannelA = pChannelA;
}

} // namespace
