#pragma once

#include "d2xx/WinTypes.h"

#include <atomic>
#include <thread>

class QObject;

// Rebuilds the driver's device list under the adapter-list lock; posts
// WM_USER_DEVICE_SCAN_FINISHED to pDialog when the list was rebuilt. Returns 1.
DWORD DeviceScanThreadProc(QObject* pDialog);

// The device selection's scan: at most one at a time, owned by its dialog and joined before the
// dialog goes, so the thread never outlives the object it reports to.
class CDeviceScanTask {
public:
    CDeviceScanTask() = default;
    CDeviceScanTask(const CDeviceScanTask&) = delete;
    CDeviceScanTask& operator=(const CDeviceScanTask&) = delete;
    ~CDeviceScanTask();

    // Starts a scan reporting to pDialog; false while the previous one still runs.
    bool Start(QObject* pDialog);
    bool IsRunning() const { return m_bRunning; }
    // Waits for a running scan to end (no time limit).
    void Wait();

private:
    std::thread m_thread;
    std::atomic<bool> m_bRunning{false};
};
