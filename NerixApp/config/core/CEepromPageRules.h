#pragma once

// Which of the EEPROM page's buttons and menu items are enabled, by their control or command ids.
class CEepromPageRules {
public:
    struct SState {
        bool bGuard = false;      // not offline, channel A open, an IC detected
        bool bImage = false;      // the page holds an image (it has had a document)
        bool bBusy = false;       // a worker reads or writes the EEPROM
        bool bZyComputed = false; // a Zy table was computed since the page was made
    };
    static bool IsEnabled(int nId, const SState& state);
};
