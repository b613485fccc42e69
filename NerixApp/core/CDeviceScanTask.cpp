/*
 * Rebuilds the device list on a worker thread so that the caller need not wait. The adapter lock
 * guards the list during the rebuild and is released before the dialog is notified.
 */
#include "CDeviceScanTask.h"

#include "CNerixApp.h"
#include "CNerixModell.h"
#include "NerixMessages.h"
#include "winport/RegisteredMessageEvent.h"

#include <mutex>

DWORD DeviceScanThreadProc(QObject* pDialog) {
    DWORD dwResult = NERIX_ERR_NO_ADAPTER;
    {
        const std::lock_guard lock(theApp.m_csAdapter);
        CVelcor* pChannelA = g_Modell.m_pSpiChannelA;
        if (theApp.m_iInterface == 0 && pChannelA != nullptr) {
            if (g_Modell.m_DevList.pDevInfo != nullptr) {
                pChannelA->DeleteFTDIDevicesList(&g_Modell.m_DevList);
            }
            dwResult = pChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList);
        }
    }
    if (dwResult == 0) {
        winport::postMessage(pDialog, WM_USER_DEVICE_SCAN_FINISHED);
    }
    return 1;
}

CDeviceScanTask::~CDeviceScanTask() {
    Wait();
}

bool CDeviceScanTask::Start(QObject* pDialog) {
    if (m_bRunning) {
        return false;
    }
    // A finished thread stays joinable until joined, and assigning to a joinable std::thread ends
    // the program.
    Wait();
    // Set before the thread starts; otherwise a quick scan could clear it first and leave it true.
    m_bRunning = true;
    m_thread = std::thread([this, pDialog] {
        DeviceScanThreadProc(pDialog);
        m_bRunning = false;
    });
    return true;
}

void CDeviceScanTask::Wait() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}
