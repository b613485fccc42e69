#include "CReadOfferGate.h"

bool CReadOfferGate::OnDeviceStatus(bool bIcReachable) {
    if (!bIcReachable) {
        // Refused when already at its maximum, which leaves it open.
        m_hSemaphore.release(1);
        return false;
    }
    return m_hSemaphore.wait(0) == winport::WAIT_OBJECT_0;
}
