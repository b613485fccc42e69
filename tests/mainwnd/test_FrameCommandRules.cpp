// The update rules of the frame's commands as a table, without a display.
#include "CFrameCommandRules.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using State = CFrameCommandRules::SState;

// The state in which the IC commands are enabled. The rows below change one field of it at a time,
// so a failing row names the condition that broke.
State Ready() {
    State state;
    state.bChannelAOpen = true;
    state.bIcDetected = true;
    return state;
}

// One line of the table: the case name goes into the failure message, and the state is passed to
// the rules as it stands.
struct Row {
    const char* pszCase;
    State state;
    bool bIcCommands; // 32882-32884, 32933, coefficient commands, 32887
};

TEST(FrameCommandRules, IcCommandsNeedAnOnlineAdapterAndAnIc) {
    State offline = Ready();
    offline.bOffline = true;
    State noChannelA = Ready();
    noChannelA.bChannelAOpen = false;
    State noIc = Ready();
    noIc.bIcDetected = false;
    // An open configuration window must not disable the IC commands.
    State measuring = Ready();
    measuring.bConfigVisible = true;
    const Row rows[] = {
        {"ready", Ready(), true}, {"offline", offline, false},    {"no channel A", noChannelA, false},
        {"no IC", noIc, false},   {"measuring", measuring, true},
    };
    for (const Row& row : rows) {
        for (const int nId : {32882, 32883, 32884, 32933, 32935, 32930, 32929, 32931, 32887}) {
            EXPECT_EQ(CFrameCommandRules::Update(nId, row.state).bEnabled, row.bIcCommands)
                << row.pszCase << " " << nId;
            // The check mark is an optional. This passes only if it is empty; one that holds false
            // would count as true here.
            EXPECT_FALSE(CFrameCommandRules::Update(nId, row.state).checked) << nId;
        }
        // Always enabled, whatever the device.
        for (const int nId : {57664, 32837, 32791, 32854, 32868, 32840, 32867, 32839, 32865, 32838, 32923}) {
            EXPECT_TRUE(CFrameCommandRules::Update(nId, row.state).bEnabled) << row.pszCase << " " << nId;
        }
    }
}

TEST(FrameCommandRules, WindowCommandsAreCheckedWhileTheirWindowShows) {
    // The default state has no adapter and no IC, so the marks are shown to depend on the windows
    // alone.
    State state;
    for (const int nId : {32867, 32839, 32865, 32838, 32923}) {
        // Compared with a filled optional, since an unticked mark differs from a command that
        // carries none.
        EXPECT_EQ(CFrameCommandRules::Update(nId, state).checked, std::optional<bool>(false)) << nId;
    }
    // Three flags serve five commands, because a toolbar button and its menu command follow the
    // same window.
    state.bOscilloscopeVisible = true;
    state.bConfigVisible = true;
    state.bCalibrationVisible = true;
    for (const int nId : {32867, 32839, 32865, 32838, 32923}) {
        EXPECT_EQ(CFrameCommandRules::Update(nId, state).checked, std::optional<bool>(true)) << nId;
    }
    EXPECT_FALSE(CFrameCommandRules::Update(32868, state).checked) << "export carries no check mark";
}

TEST(FrameCommandRules, InterfaceRulesAndTheCommandThatDoesNothing) {
    // The default interface is the one for which 32885 is checked and 32805 enabled.
    State spi;
    State other;
    other.iInterface = 1;
    EXPECT_EQ(CFrameCommandRules::Update(32885, spi).checked, std::optional<bool>(true));
    EXPECT_EQ(CFrameCommandRules::Update(32885, other).checked, std::optional<bool>(false));
    EXPECT_TRUE(CFrameCommandRules::Update(32885, other).bEnabled);
    EXPECT_TRUE(CFrameCommandRules::Update(32805, spi).bEnabled);
    EXPECT_FALSE(CFrameCommandRules::Update(32805, other).bEnabled);
    // "Configuration bar": no bar has its id.
    EXPECT_FALSE(CFrameCommandRules::Update(32873, Ready()).bEnabled);
    EXPECT_EQ(CFrameCommandRules::Update(32873, Ready()).checked, std::optional<bool>(false));
}

TEST(FrameCommandRules, ToolbarButtonsStandForTheirMenuCommands) {
    // Toolbar and menu ids differ for the same function. An id without a counterpart, as in the
    // last line, comes back unchanged.
    EXPECT_EQ(CFrameCommandRules::MenuCommandOf(32839), 32867);
    EXPECT_EQ(CFrameCommandRules::MenuCommandOf(32840), 32868);
    EXPECT_EQ(CFrameCommandRules::MenuCommandOf(32838), 32865);
    EXPECT_EQ(CFrameCommandRules::MenuCommandOf(32837), 57664);
    EXPECT_EQ(CFrameCommandRules::MenuCommandOf(32834), 57600);
    EXPECT_EQ(CFrameCommandRules::MenuCommandOf(32882), 32882);
}

} // namespace
