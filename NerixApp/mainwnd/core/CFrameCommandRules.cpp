/*
 * Answers whether a command is enabled and checked from the state passed in, and keeps none of its
 * own. Update first maps a toolbar button to its menu command, then one switch decides, so both
 * get the same answer.
 */
#include "CFrameCommandRules.h"

#include <array>
#include <utility>

namespace {

// Button id first, menu command second.
constexpr std::array<std::pair<int, int>, 7> kToolButtons = {{
    {32834, 57600},
    {32835, 57601},
    {32836, 57603},
    {32839, 32867},
    {32840, 32868},
    {32838, 32865},
    {32837, 57664},
}};

} // namespace

bool CFrameCommandRules::Ready(const SState& state) {
    return !state.bOffline && state.bChannelAOpen && state.bIcDetected;
}

int CFrameCommandRules::MenuCommandOf(int nId) {
    for (const auto& [nButton, nCommand] : kToolButtons) {
        if (nButton == nId) {
            return nCommand;
        }
    }
    return nId;
}

CFrameCommandRules::SUpdate CFrameCommandRules::Update(int nId, const SState& state) {
    switch (MenuCommandOf(nId)) {
    case 32885:
        return {true, state.iInterface == 0};
    case 32805:
        // An empty check value means the command carries no mark, which differs from an unchecked
        // one.
        return {state.iInterface == 0, std::nullopt};
    case 32867:
        return {true, state.bOscilloscopeVisible};
    case 32865:
        return {true, state.bConfigVisible};
    case 32923:
        return {true, state.bCalibrationVisible};
    // No bar has this id: the command has nothing to show.
    case 32873:
        return {false, false};
    case 32882:
    case 32883:
    case 32884:
    case 32933:
    case 32935:
    case 32930:
    case 32929:
    case 32931:
    case 32887:
        return {Ready(state), std::nullopt};
    // Button 32837 arrives here as 57664 and is enabled.
    default:
        return {true, std::nullopt};
    }
}
