#pragma once

#include <array>
#include <optional>

// The enable and check rules of the main frame's commands, apart from any widget, so they are
// tested as a table. The frame fills the state from the application, the device model and its
// windows, and applies the answer to every action of the command (menu entry and toolbar button).
class CFrameCommandRules {
public:
    struct SState {
        bool bOffline = false;
        bool bChannelAOpen = false;
        bool bIcDetected = false;
        int iInterface = 0;
        bool bOscilloscopeVisible = false;
        bool bConfigVisible = false;
        bool bCalibrationVisible = false;
    };

    struct SUpdate {
        bool bEnabled = true;
        // Set only for the commands that carry a check mark.
        std::optional<bool> checked;
    };

    // The commands whose state these rules set, menu commands and toolbar buttons; the frame
    // leaves every other command (the bars', the debug levels') to its own handling.
    static constexpr std::array<int, 23> kRuledCommands = {
        57664, 32837, 32791, 32854, 32885, 32882, 32883, 32884, 32933, 32805, 32867, 32839,
        32865, 32838, 32868, 32840, 32923, 32935, 32930, 32929, 32931, 32887, 32873};

    // The device model is online, channel A is open and an IC is detected.
    static bool Ready(const SState& state);
    // The rule of menu or toolbar command nId; commands without a rule of their own are enabled.
    static SUpdate Update(int nId, const SState& state);
    // The toolbar buttons that stand for menu commands act and update as those (others: nId).
    static int MenuCommandOf(int nId);
};
