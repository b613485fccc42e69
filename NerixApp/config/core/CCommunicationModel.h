#pragma once

#include "CCommunicationRules.h"

#include <QBasicTimer>
#include <QObject>

#include <functional>

// What the page "Hardware - Communication" and the adapter options page do, without a window: the
// SPI access parameters (clock divisor and its automatic search, hardware address, multi-slave and
// broadcast, wait after RD0), the board's output switch over channel B and the output pins of the
// second-generation adapter. Every value is an application setting of section "Options".
//
// The configuration window owns one for its whole life and hands it the document updates also
// while the page itself is not built yet, so the search runs and the adapter's pins follow the
// settings from start-up on. The page, once built, is its window.
//
// User-interface thread. The adapter-list lock is held while channels close or access parameters
// change; the channel objects serialise their transfers themselves.
class CCommunicationModel : public QObject {
public:
    static constexpr int kSearchPeriodMs = 2000;
    static constexpr int kOutputDelayMs = 1000;

    explicit CCommunicationModel(QObject* pParent = nullptr);
    ~CCommunicationModel() override;

    // Makes the adapter selection forget its adapter entries, so that the next scan opens the
    // adapter again (with the settings' divisor). Installed by the window layer.
    void SetAdapterForgetter(std::function<void()> forget) { m_forgetAdapters = std::move(forget); }
    // Told whenever the model changed what the page shows (the divisor by the search, the controls
    // after an output switch).
    void SetChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }

    // The document update (hints 0 and 1, the tab shown, "Automatic"): the search timer by the
    // connection and detection state, and the adapter's output pins from the settings.
    void UpdateFromDocument();

    // Not offline and channel A open.
    static bool IsConnected();
    // The type of the adapter whose channel A is open, detected again for its own device-list
    // entry (a scan may have detected other entries since); the model's type when none is open.
    static int ConnectedAdapterType();
    // The chip type of the open channel A's device-list entry; 0 when unknown.
    static ULONG ConnectedChipType();
    // The clock text for the divisor setting on the open adapter; empty while none is open.
    static QString ClockLabel(QChar cDecimal);
    // The board in use and so what the output group shows.
    static CCommunicationRules::SOutputLayout OutputLayout();

    void SetAutomatic(bool bAutomatic);
    // Stores the divisor setting (the edit's value, typed or not yet complete).
    void SetClockDivisor(WORD wDivisor);
    // A complete divisor: when it differs from the one the open adapter uses, the channels are
    // closed and the adapter selection forgets its entries, so that the next scan opens the adapter
    // with it. True when the channels were closed.
    bool ApplyClockDivisor();

    void SetMultiSlave(bool bOn);
    void SetHardwareAddress(int iAddress);
    void SetBroadcast(bool bOn);
    // The wait after RD0 in ns: the setting in 250 ns units, and the read delay of the open adapter.
    void SetWaitAfterRD0(unsigned uNs);
    void SetOutput(int iOutput);

    // "Set": channel B's chip select lowered, the switch itself one second later.
    void StartOutputSwitch();
    // The adapter options: 5 V or 3.3 V SPI level, the supply output.
    void SetPortlet5V(bool b5V);
    void SetPortletVOut(bool bVOut);

    // The timers' ticks; tests call them in virtual time.
    void OnSearchTick();
    void OnOutputTick();
    bool IsSearchRunning() const { return m_searchTimer.isActive(); }
    bool IsSearchDone() const { return m_bSearchDone; }
    bool IsOutputArmed() const { return m_outputTimer.isActive(); }

protected:
    void timerEvent(QTimerEvent* pEvent) override;

private:
    void UpdateSearchTimer();
    void ApplyAdapterPins();
    void SendSetHwa();
    void ReportOutput(BYTE byCode, DWORD dwStatus);
    void Changed();

    // Each timer has an id of its own: starting or stopping one never touches the other.
    QBasicTimer m_searchTimer;
    QBasicTimer m_outputTimer;
    int m_iLastICState = 0;
    bool m_bSearchDone = false;
    std::function<void()> m_forgetAdapters;
    std::function<void()> m_changed;
};
