#pragma once

#include "winport/Semaphore.h"

// Once per connection, the offer to read a newly detected IC's parameters: the first device-status
// report that finds an IC takes the offer; it comes back only after a report without a usable IC
// (no channel, offline, or no IC).
class CReadOfferGate {
public:
    // True when the offer is to be made now.
    bool OnDeviceStatus(bool bIcReachable);
    // Whether an offer may be made at the next report with an IC.
    bool IsOpen() const { return m_hSemaphore.count() > 0; }

private:
    // Count 1: the offer may be made; 0: made on this connection.
    winport::Semaphore m_hSemaphore{1, 1};
};
