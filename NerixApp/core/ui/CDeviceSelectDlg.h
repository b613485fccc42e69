#pragma once

#include "CDeviceScanTask.h"
#include "CDynamicArray.h"
#include "CStringEx.h"
#include "DialogLayout.h"
#include "d2xx/d2xx.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QTreeWidget;

namespace Ui {
class CDeviceSelectDlg;
}

// The adapter selection (dialog 147): rescans the driver's device list on a worker, keeps the list
// of supported adapters, connects the only one or the remembered one by itself and otherwise shows
// itself for the user's pick; closes the channels when the connected adapter goes. Modeless; Close
// only hides it.
//
// Messages it sends go to whatever object is registered for them (CMessageTargets):
// WM_USER_SHOW_STATUS (wParam: zero-terminated UTF-8 text, valid during the send, or 0),
// WM_USER_SHOW_INDICATOR (wParam 0), WM_USER_DEVICE_STATUS_CHANGED (0, 0); it posts
// WM_USER_CLOSE_ABOUT_DLG (0, 0) before it shows itself for a choice.
class CDeviceSelectDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 147 };

    explicit CDeviceSelectDlg(QWidget* parent = nullptr);
    ~CDeviceSelectDlg() override;

    // Starts a scan unless one runs (or a handler of this dialog is still at work).
    void OnDeviceConnected(const CString& strReason);
    // Closes the adapter when one is open and frees the device list for the next scan; while a
    // writer of another thread holds the EEPROM permit, once it is done.
    void OnDeviceRemoved(const CString& strReason);
    // Refills the list view from the adapter entries.
    void UpdateDeviceList();
    // Forgets the adapter entries and the last scan, so that the next scan selects and opens the
    // adapter again (after its access parameters changed).
    void ForgetAdapters();
    // Waits for a running scan (no time limit).
    void OnDestroy();

    bool IsScanRunning() const { return m_scanTask.IsRunning(); }
    QTreeWidget& DeviceList() const;
    QLabel& Label() const;
    const CDynamicArray<FT_DEVICE_LIST_INFO_NODE>& Adapters() const { return m_listAdapters; }

protected:
    bool event(QEvent* pEvent) override;

private:
    void OnInitDialog();
    void OnDeviceScanFinished();
    void OnLvnItemchangedDeviceList();
    bool OpenSelectedAdapter(const FT_DEVICE_LIST_INFO_NODE& entry);
    void OnOpened(FT_DEVICE_LIST_INFO_NODE entry);
    void OnOpenFailed();
    void SelectRow(int iRow);
    void ClearSelection();
    int SelectedRow() const;
    void ShowForChoice();
    QString RowText(const FT_DEVICE_LIST_INFO_NODE& entry);
    static std::vector<std::string> ListSerials();

    std::unique_ptr<Ui::CDeviceSelectDlg> m_ui;
    // Never smaller than its form's size.
    DialogLayout m_layout{this};
    CDynamicArray<FT_DEVICE_LIST_INFO_NODE> m_listAdapters;
    CDeviceScanTask m_scanTask;
    // The serials of the last scan result handled: a swap of adapters changes them even when the
    // number of devices stays.
    std::vector<std::string> m_lastScanSerials;
    bool m_bHaveScanResult = false;
    // Handlers that are at work (one may wait in a message box): no scan starts meanwhile, so
    // the device list and the adapter entries never change under them.
    int m_nHandlerDepth = 0;
};
