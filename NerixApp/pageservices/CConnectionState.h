#pragma once

// Whether a command that talks to the IC may be offered now, asked the same way by every page and
// operation (whether a read or write can be tried at all is the device model's IsOnline).
class CConnectionState {
public:
    // Not offline, channel A open and an IC detected.
    static bool IsConnected();
};
