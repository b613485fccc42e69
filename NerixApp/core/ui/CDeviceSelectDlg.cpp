/*
 * Lists the USB adapters found by a background scan and opens the chosen one. OnDeviceConnected
 * starts the scan; its finish message leads to OnDeviceScanFinished, which copies the usable
 * devices from g_Modell.m_DevList into m_listAdapters and then opens a device, closes a lost one
 * or shows the dialog. A picked row goes through OnLvnItemchangedDeviceList, by signal or by
 * direct call. theApp.m_SelectedDevice names the adapter in use and is matched by serial number.
 * m_DevList is used under theApp.m_csAdapter, and m_nHandlerDepth holds scans off while a handler
 * is at work.
 */
#include "CDeviceSelectDlg.h"

#include "ui_CDeviceSelectDlg.h"

#include "CEepromWriteLock.h"
#include "CMessageTargets.h"
#include "CNerixApp.h"
#include "CNerixModell.h"
#include "NerixMessages.h"
#include "NerixRegisterMap.h"
#include "winport/Prompter.h"
#include "winport/RegisteredMessageEvent.h"
#include "winport/StringTable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include <array>
#include <cstring>
#include <ctime>
#include <mutex>

namespace {

constexpr unsigned kStringUnknown = 204;
constexpr unsigned kStringNoDevice = 206;
constexpr unsigned kStringOpenFailed = 207;
constexpr unsigned kStringInUse = 223;
constexpr unsigned kStringSerialColumn = 263;
constexpr unsigned kStringAppTitle = 57344;
// How often a close held back by another thread's EEPROM writer looks again whether it is done.
constexpr int kCloseRetryMs = 20;
// The literal is split because a hex escape takes in every hex digit that follows: joined up, the
// "Ca" of the name would become part of \xA0.
constexpr const char* kCalvoDescription = "Hovik\xA0-\xA0"
                                          "Calvo A";

// strnlen() stops at the end of the field, so a serial that fills it without a terminating zero is
// still read correctly.
std::string SerialOf(const FT_DEVICE_LIST_INFO_NODE& node) {
    return {node.SerialNumber, strnlen(node.SerialNumber, sizeof node.SerialNumber)};
}

std::string DescriptionOf(const FT_DEVICE_LIST_INFO_NODE& node) {
    return {node.Description, strnlen(node.Description, sizeof node.Description)};
}

// An empty serial (a device another program holds) never names the selected adapter.
bool SameSerial(const FT_DEVICE_LIST_INFO_NODE& a, const FT_DEVICE_LIST_INFO_NODE& b) {
    const std::string strA = SerialOf(a);
    return !strA.empty() && strA == SerialOf(b);
}

QString SerialText(const FT_DEVICE_LIST_INFO_NODE& node) {
    CString strSerial;
    return GetSerialNumberString(strSerial, SerialOf(node).c_str());
}

// The message carries a pointer into the local buffer, which is gone when this function returns.
// That is why it is sent and not posted; a receiver that wants to keep the text has to copy it.
void SendStatus(const QString& strText) {
    const QByteArray text = strText.toUtf8();
    CMessageTargets::Send(WM_USER_SHOW_STATUS, reinterpret_cast<winport::WPARAM>(text.constData()));
}

void SendNoDevice() {
    SendStatus(winport::StringTable::load(kStringNoDevice));
    CMessageTargets::Send(WM_USER_SHOW_INDICATOR, 0);
}

QString NoteText(const char* pszWhat, const CString& strReason) {
    return QString::fromLatin1(pszWhat) + strReason + QStringLiteral("\r\n\r\n");
}

// Counts a handler at work for as long as it runs.
class HandlerScope {
public:
    // A counter and not a flag, because handlers nest: OnDeviceScanFinished raises it to 1 and its
    // call of OnLvnItemchangedDeviceList to 2, and the inner return must not report the outer
    // handler as done. The destructor covers the early returns too.
    explicit HandlerScope(int& nDepth) : m_nDepth(nDepth) { ++m_nDepth; }
    ~HandlerScope() { --m_nDepth; }
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

private:
    int& m_nDepth;
};

} // namespace

CDeviceSelectDlg::CDeviceSelectDlg(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CDeviceSelectDlg>()) {
    m_ui->setupUi(this);
    m_layout.enableMinimumSize(true);
    OnInitDialog();
    connect(m_ui->m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->m_listDevices, &QTreeWidget::itemSelectionChanged, this,
            &CDeviceSelectDlg::OnLvnItemchangedDeviceList);
}

CDeviceSelectDlg::~CDeviceSelectDlg() {
    // The scan task was given this dialog as its target, so it has to end before the members go.
    OnDestroy();
    m_listAdapters.RemoveAll();
}

QTreeWidget& CDeviceSelectDlg::DeviceList() const {
    return *m_ui->m_listDevices;
}

QLabel& CDeviceSelectDlg::Label() const {
    return *m_ui->m_lblChoose;
}

void CDeviceSelectDlg::OnInitDialog() {
    QFont boldFont = m_ui->m_lblChoose->font();
    boldFont.setBold(true);
    m_ui->m_lblChoose->setFont(boldFont);
    QTreeWidget& list = DeviceList();
    list.setHeaderLabels({winport::StringTable::load(kStringSerialColumn)});
    list.headerItem()->setTextAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    const int nScrollWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &list);
    list.setColumnWidth(0, list.width() - nScrollWidth);
    list.header()->setStretchLastSection(true);
}

bool CDeviceSelectDlg::event(QEvent* pEvent) {
    if (const auto* pMessage = winport::RegisteredMessageEvent::from(pEvent)) {
        if (pMessage->message() == WM_USER_DEVICE_SCAN_FINISHED) {
            OnDeviceScanFinished();
            return true;
        }
    }
    return QDialog::event(pEvent);
}

void CDeviceSelectDlg::OnDestroy() {
    m_scanTask.Wait();
}

// A request that comes while a scan runs or a handler is at work is dropped, not queued.
void CDeviceSelectDlg::OnDeviceConnected(const CString& strReason) {
    if (m_scanTask.IsRunning() || m_nHandlerDepth > 0) {
        return;
    }
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
        theApp.PrintBlock2(std::time(nullptr), QStringLiteral("OnDeviceConnected: ") +
                                                   NoteText("OnDeviceConnected : ", strReason));
    }
    m_scanTask.Start(this);
}

// The description is part of each entry, so a device whose serial stays empty but whose
// description changes still counts as a change. The newline keeps the two apart: "12" with "3x"
// differs from "123" with "x". The caller holds m_csAdapter.
std::vector<std::string> CDeviceSelectDlg::ListSerials() {
    std::vector<std::string> serials;
    const _VELCOR_DEVLIST& list = g_Modell.m_DevList;
    for (DWORD i = 0; list.pDevInfo != nullptr && i < list.dwNumDevs; ++i) {
        serials.push_back(SerialOf(list.pDevInfo[i]) + '\n' + DescriptionOf(list.pDevInfo[i]));
    }
    return serials;
}

// Acts on a changed list only. If it got shorter, the selected adapter is either still there and
// nothing happens, or it is treated as removed. Otherwise a single device is opened without
// asking, a device with the selected serial is picked again, and failing both the user chooses.
void CDeviceSelectDlg::OnDeviceScanFinished() {
    // A result that arrives while a handler waits in a message box is left for the next scan.
    if (theApp.m_iInterface != 0 || m_nHandlerDepth > 0) {
        return;
    }
    const HandlerScope scope(m_nHandlerDepth);
    const std::time_t tStart = std::time(nullptr);
    int nOldCount = 0;
    {
        // The lock ends with this block, since OpenSelectedAdapter and OnDeviceRemoved, both
        // reached further down, take it themselves.
        const std::lock_guard lock(theApp.m_csAdapter);
        std::vector<std::string> serials = ListSerials();
        // The flag tells "no scan yet" from "nothing found": a first scan with an empty result is
        // still processed, although both lists are empty.
        if (m_bHaveScanResult && serials == m_lastScanSerials) {
            return;
        }
        m_lastScanSerials = std::move(serials);
        m_bHaveScanResult = true;
        nOldCount = m_listAdapters.m_nCount;
        m_listAdapters.RemoveAll();
        for (DWORD i = 0; i < g_Modell.m_DevList.dwNumDevs; ++i) {
            // Only a query: the connected adapter keeps its type whatever else is listed.
            if (AdapterTypeAt(static_cast<WORD>(i)) != ADAPTER_TYPE_NONE) {
                m_listAdapters.Add(g_Modell.m_DevList.pDevInfo[i]);
            }
        }
    }
    UpdateDeviceList();
    theApp.PrintBlock1(tStart, QString::asprintf("OnDeviceConnected finished: %d device(s) found\r\n",
                                                 m_listAdapters.m_nCount));

    if (m_listAdapters.m_nCount < nOldCount) {
        for (auto* pNode = m_listAdapters.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
            if (SameSerial(pNode->element, theApp.m_SelectedDevice)) {
                return;
            }
        }
        OnDeviceRemoved(SerialText(theApp.m_SelectedDevice));
        return;
    }
    const int nRows = DeviceList().topLevelItemCount();
    if (nRows == 0) {
        return;
    }
    if (nRows == 1) {
        // SelectRow blocks the list's signals, so the selection handler has to be called by hand.
        SelectRow(0);
        OnLvnItemchangedDeviceList();
        return;
    }
    // UpdateDeviceList has just filled the rows in the order of the list nodes, so one index
    // serves both.
    int iRow = 0;
    for (auto* pNode = m_listAdapters.m_pHead; pNode != nullptr && iRow < nRows;
         pNode = pNode->pNext, ++iRow) {
        if (SameSerial(pNode->element, theApp.m_SelectedDevice)) {
            SelectRow(iRow);
            OnLvnItemchangedDeviceList();
            return;
        }
    }
    ShowForChoice();
}

void CDeviceSelectDlg::ShowForChoice() {
    CMessageTargets::Post(WM_USER_CLOSE_ABOUT_DLG);
    UpdateDeviceList();
    if (QWidget* pOwner = parentWidget()) {
        // Subtracting the dialog's own centre gives its top left corner: with an owner centred at
        // (500, 400) and a dialog centre of (149, 99), it moves to (351, 301).
        move(pOwner->geometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
    setFocus();
}

// Selects a row without running the selection handler. A row number out of range leaves nothing
// selected.
void CDeviceSelectDlg::SelectRow(int iRow) {
    QTreeWidget& list = DeviceList();
    const QSignalBlocker blocker(list);
    list.clearSelection();
    if (QTreeWidgetItem* pItem = list.topLevelItem(iRow)) {
        list.setCurrentItem(pItem);
        pItem->setSelected(true);
    }
}

// The current item is dropped as well as the selection, so a later click on the same row is a
// change again.
void CDeviceSelectDlg::ClearSelection() {
    QTreeWidget& list = DeviceList();
    const QSignalBlocker blocker(list);
    list.clearSelection();
    list.setCurrentItem(nullptr);
}

int CDeviceSelectDlg::SelectedRow() const {
    const QTreeWidget& list = DeviceList();
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        if (list.topLevelItem(i)->isSelected()) {
            return i;
        }
    }
    return -1;
}

// Switches to the selected adapter. Picking the one that is already open returns before the EEPROM
// lock is asked for, so it is neither closed nor reopened.
void CDeviceSelectDlg::OnLvnItemchangedDeviceList() {
    const int iRow = SelectedRow();
    if (iRow < 0 || iRow >= m_listAdapters.m_nCount) {
        return;
    }
    const HandlerScope scope(m_nHandlerDepth);
    // A copy, so that the entry outlives m_listAdapters being emptied while the handler runs.
    const FT_DEVICE_LIST_INFO_NODE entry = m_listAdapters.GetAt(iRow);
    if (g_Modell.IsChannelAOpen() && SameSerial(entry, theApp.m_SelectedDevice)) {
        return;
    }
    // The switch closes the adapter another thread may be writing the EEPROM through.
    const CEepromWriteLock access(CEepromWriteLock::EUse::Access);
    // When access is refused the open adapter stays as it is. Clearing the selection lets the user
    // pick the same row again later.
    if (!access.IsHeld()) {
        ClearSelection();
        return;
    }
    if (OpenSelectedAdapter(entry)) {
        OnOpened(entry);
    } else {
        OnOpenFailed();
    }
    // Sent after success and failure alike. The rows are rebuilt afterwards because RowText marks
    // m_SelectedDevice, which both outcomes have just changed.
    CMessageTargets::Send(WM_USER_DEVICE_STATUS_CHANGED);
    UpdateDeviceList();
}

// Looks the device up by serial, because a row number is no index into m_DevList: unsupported
// devices are left out of the rows, so with an unsupported entry 0, row 0 is entry 1.
bool CDeviceSelectDlg::OpenSelectedAdapter(const FT_DEVICE_LIST_INFO_NODE& entry) {
    if (theApp.m_iInterface != 0) {
        return false;
    }
    const std::lock_guard lock(theApp.m_csAdapter);
    const _VELCOR_DEVLIST& list = g_Modell.m_DevList;
    const std::string strSerial = SerialOf(entry);
    for (DWORD i = 0; list.pDevInfo != nullptr && i < list.dwNumDevs; ++i) {
        // The type is detected only for a matching serial, as detection also sets the state for
        // the adapter to be opened; AdapterTypeAt is the plain query. If detection fails, the
        // search goes on.
        if (SerialOf(list.pDevInfo[i]) == strSerial && DetectAdapterType(static_cast<WORD>(i))) {
            // Serial and SPI timing go into the model ahead of OpenAdapter. Whether that worked is
            // read from channel A, not from a return value.
            g_Modell.SetSerial(strSerial.c_str());
            g_Modell.m_wClockDivisor = theApp.m_wSpiClockDivisor;
            g_Modell.m_byReadDelay = theApp.m_bySpiWaitAfterRD0;
            OpenAdapter();
            return g_Modell.IsChannelAOpen();
        }
    }
    return false;
}

// Takes the entry by value because it shortens the description: a trailing channel letter and the
// character before it are zeroed, so "Calvo A" becomes "Calvo". The entry in m_listAdapters keeps
// its full text.
void CDeviceSelectDlg::OnOpened(FT_DEVICE_LIST_INFO_NODE entry) {
    const std::size_t uLength = strnlen(entry.Description, sizeof entry.Description);
    if (uLength >= 2 && (entry.Description[uLength - 1] == 'A' || entry.Description[uLength - 1] == 'B')) {
        std::memset(entry.Description + uLength - 2, 0, 2);
    }
    theApp.m_SelectedDevice = entry;
    theApp.m_iICState = 0;
    SendStatus(QStringLiteral("USB: %1  IC: %2")
                   .arg(QString::fromLatin1(DescriptionOf(entry).c_str()),
                        winport::StringTable::load(kStringUnknown)));
}

void CDeviceSelectDlg::OnOpenFailed() {
    // Selection, selected device and status are all reset before the message box, so whatever runs
    // while it is open already finds no adapter selected.
    ClearSelection();
    theApp.m_SelectedDevice = FT_DEVICE_LIST_INFO_NODE{};
    SendNoDevice();
    winport::Prompter::current().messageBox(winport::StringTable::load(kStringOpenFailed),
                                            winport::StringTable::load(kStringAppTitle),
                                            winport::MB_OK | winport::MB_ICONERROR);
}

void CDeviceSelectDlg::OnDeviceRemoved(const CString& strReason) {
    // A writer in another thread ends its session first (an adapter that is gone fails it at
    // once), so the IC is not left write-enabled with the framing open; the windows go on
    // meanwhile, and the close follows. The adapter is closed in any case: it may be gone.
    const CEepromWriteLock access(CEepromWriteLock::EUse::Access, CEepromWriteLock::EHolder::Task,
                                  CEepromWriteLock::ERefusal::Quiet);
    if (!access.IsHeld()) {
        // The reason is copied into the lambda, since the parameter is gone by the time the timer
        // fires. With this as context, the retry lapses if the dialog is destroyed first.
        QTimer::singleShot(kCloseRetryMs, this, [this, strReason] { OnDeviceRemoved(strReason); });
        return;
    }
    // With channel A already closed nothing is announced again, but the device list below is still
    // released.
    if (g_Modell.IsChannelAOpen()) {
        g_Modell.m_pSpiChannelA->CloseDevice();
        if (g_Modell.m_pSpiChannelB != nullptr && g_Modell.m_pSpiChannelB->IsDeviceOpen()) {
            g_Modell.m_pSpiChannelB->CloseDevice();
        }
        g_Modell.m_iAdapterType = ADAPTER_TYPE_NONE;
        theApp.m_SelectedDevice = FT_DEVICE_LIST_INFO_NODE{};
        // A row left selected would name whichever adapter moves into it, and picking that one
        // would then change nothing.
        ClearSelection();
        SendNoDevice();
        CMessageTargets::Send(WM_USER_DEVICE_STATUS_CHANGED);
        if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
            theApp.PrintBlock2(std::time(nullptr), NoteText("OnDeviceRemoved : ", strReason));
        }
    }
    if (g_Modell.m_pSpiChannelA != nullptr) {
        const std::lock_guard lock(theApp.m_csAdapter);
        g_Modell.m_pSpiChannelA->DeleteFTDIDevicesList(&g_Modell.m_DevList);
    }
}

// Clearing m_bHaveScanResult makes the next scan count as new even if it finds the same devices.
// The rows on screen stay until UpdateDeviceList runs.
void CDeviceSelectDlg::ForgetAdapters() {
    const std::lock_guard lock(theApp.m_csAdapter);
    m_listAdapters.RemoveAll();
    m_lastScanSerials.clear();
    m_bHaveScanResult = false;
}

// A device without a serial shows just the in-use text, any other its serial. The selected one
// gets the in-use text appended and, for one description, the production word from its EEPROM:
// 1234 adds "Device SN:1234". Refreshing the list can therefore mean an EEPROM read.
QString CDeviceSelectDlg::RowText(const FT_DEVICE_LIST_INFO_NODE& entry) {
    QString strText = SerialText(entry);
    if (strText.isEmpty()) {
        strText = winport::StringTable::load(kStringInUse);
    }
    if (!SameSerial(entry, theApp.m_SelectedDevice)) {
        return strText;
    }
    strText += QStringLiteral("  ") + winport::StringTable::load(kStringInUse);
    // This compares the list entry, whose description still has its channel letter; the copy in
    // m_SelectedDevice was shortened by OnOpened and would not match.
    if (DescriptionOf(entry) == kCalvoDescription) {
        std::array<WORD, 1> production{};
        // Without the word (channel A closed, say) the row says nothing about it.
        if (ReadEEPWords(EEP_WORD_PRODUCTION, production) == 0) {
            strText += QStringLiteral("  Device SN:%1").arg(production[0]);
        }
    }
    return strText;
}

// Existing rows get new text instead of being replaced, so the selection survives a refresh.
// Signals are blocked because deleting a selected row would otherwise start the selection handler.
void CDeviceSelectDlg::UpdateDeviceList() {
    QTreeWidget& list = DeviceList();
    const QSignalBlocker blocker(list);
    list.setUpdatesEnabled(false);
    int iRow = 0;
    for (auto* pNode = m_listAdapters.m_pHead; pNode != nullptr; pNode = pNode->pNext, ++iRow) {
        const QString strText = RowText(pNode->element);
        if (QTreeWidgetItem* pItem = list.topLevelItem(iRow)) {
            pItem->setText(0, strText);
        } else {
            list.addTopLevelItem(new QTreeWidgetItem(QStringList{strText}));
        }
    }
    // After the loop iRow is the number of devices, so the surplus starts there: with 3 rows and 2
    // devices, row 2 goes. A taken item belongs to the caller, hence the delete.
    while (list.topLevelItemCount() > iRow) {
        delete list.takeTopLevelItem(iRow);
    }
    list.setUpdatesEnabled(true);
    list.viewport()->update();
}
