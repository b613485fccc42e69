// The adapter selection against the simulated adapters: automatic connection, the user's pick,
// removal, hot-plug and the list texts.
#include "CDeviceSelectDlg.h"

#include "CEepromWriteLock.h"
#include "CMessageTargets.h"
#include "CNerixApp.h"
#include "CNerixModell.h"
#include "NerixMessages.h"
#include "NerixRegisterMap.h"
#include "NerixStringTable.h"

#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"
#include "winport/RegisteredMessageEvent.h"
#include "winport/ScriptedPrompter.h"
#include "winport/StringTable.h"
#include "winport/TranslationSet.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

// Lets a failed comparison print readable text. It has to stand in the global namespace, beside
// QString, because GoogleTest finds it by argument-dependent lookup, which would not look into the
// unnamed namespace below.
inline void PrintTo(const QString& str, std::ostream* pStream) {
    *pStream << '"' << str.toStdString() << '"';
}

namespace {

// Stands in for the main frame and the document's hidden window: records what reaches them.
class Receiver : public QObject {
public:
    struct Message {
        unsigned uMessage;
        winport::WPARAM wParam;
        QString strText; // WM_USER_SHOW_STATUS: the text, copied during the send
    };

    std::vector<Message> m_messages;

    int Count(unsigned uMessage) const {
        int n = 0;
        for (const Message& m : m_messages) {
            n += m.uMessage == uMessage ? 1 : 0;
        }
        return n;
    }
    // Searches from the newest message backwards, so earlier status texts do not matter; an empty
    // string means that no status was sent since the list was last cleared.
    QString LastStatus() const {
        for (auto it = m_messages.rbegin(); it != m_messages.rend(); ++it) {
            if (it->uMessage == WM_USER_SHOW_STATUS) {
                return it->strText;
            }
        }
        return {};
    }

protected:
    bool event(QEvent* pEvent) override {
        const auto* pMessage = winport::RegisteredMessageEvent::from(pEvent);
        // Ordinary Qt events go on to the base class; only registered messages are recorded and
        // reported as handled.
        if (pMessage == nullptr) {
            return QObject::event(pEvent);
        }
        QString strText;
        // For this message wParam carries a pointer to UTF-8 text. Zero leaves the recorded text
        // empty instead of being dereferenced.
        if (pMessage->message() == WM_USER_SHOW_STATUS && pMessage->wParam() != 0) {
            strText = QString::fromUtf8(reinterpret_cast<const char*>(pMessage->wParam()));
        }
        m_messages.push_back({pMessage->message(), pMessage->wParam(), strText});
        return true;
    }
};

constexpr const char* kStatusPortlet = "USB: Hovik - Portlet  IC: Unknown";

// Drives the dialog together with the global model and application objects, while the adapters,
// message boxes and clock are simulated. A test plugs adapters into m_world, calls Scan and then
// checks the model, the list rows and the messages in m_receiver. Because g_Modell and theApp
// outlive a single test, SetUp and TearDown both reset what they hold.
class DeviceSelectTest : public ::testing::Test {
protected:
    void SetUp() override {
        winport::StringTable::install(NerixStringTable());
        // The simulated driver shares m_world with the test, so plugging and unplugging there
        // shows up in the next scan.
        d2xx::setBackend(std::make_shared<sim::SimBackend>(m_world));
        g_Modell.m_pSpiChannelA = CVelcor_CreateInstance();
        g_Modell.m_pSpiChannelB = CVelcor_CreateInstance();
        theApp.m_iInterface = 0;
        theApp.m_wSpiClockDivisor = 2;
        theApp.m_bySpiWaitAfterRD0 = 6;
        // An empty serial number means no remembered adapter; one left by an earlier test would
        // change which adapter is connected.
        theApp.m_SelectedDevice = FT_DEVICE_LIST_INFO_NODE{};
        for (unsigned uMessage : {WM_USER_SHOW_STATUS, WM_USER_SHOW_INDICATOR, WM_USER_DEVICE_STATUS_CHANGED,
                                  WM_USER_CLOSE_ABOUT_DLG}) {
            CMessageTargets::Register(uMessage, &m_receiver);
        }
        // Gives the owner a definite size, since one test compares the centre of the dialog with
        // the owner's centre.
        m_owner.resize(600, 400);
        m_pDlg = std::make_unique<CDeviceSelectDlg>(&m_owner);
    }

    void TearDown() override {
        // The dialog goes first because it works on the model and sends messages to the receiver;
        // both must still be usable while it shuts down.
        m_pDlg.reset();
        CMessageTargets::Unregister(&m_receiver);
        g_Modell.Teardown();
        theApp.m_SelectedDevice = FT_DEVICE_LIST_INFO_NODE{};
    }

    // One tick of the view's scan timer, with the scan's result handled.
    void Scan() {
        m_pDlg->OnDeviceConnected(QStringLiteral("Device-Scan"));
        // The scan runs in the background, and OnDestroy waits for it to end. Its result is then
        // in the dialog's event queue, so the dialog's posted events are delivered first. Handling
        // them may in turn post messages to the receiver, which is why that queue comes last. In
        // another order a test would look at the state before the scan took effect.
        m_pDlg->OnDestroy();
        QCoreApplication::sendPostedEvents(m_pDlg.get());
        QCoreApplication::sendPostedEvents(&m_receiver);
    }

    // The channels get the serial base plus a letter, so "NX01" is opened as "NX01A" but appears
    // in the list as one row "NX01". Without an IC the adapter has nothing attached to it. The
    // returned ID is what unplug and refuseOpens need.
    sim::World::AdapterId Plug(const char* pszSerialBase, std::shared_ptr<sim::SpiDevice> ic = nullptr) {
        return m_world->plug(sim::catalogue::portlet(pszSerialBase, FT_DEVICE_2232H,
                                                     sim::catalogue::Maker::Hovik, std::move(ic)));
    }

    static void Remember(const char* pszSerial) {
        // Copies at most one byte less than the field holds. The last byte stays zero because the
        // structure was cleared beforehand, so the serial number is terminated.
        std::strncpy(theApp.m_SelectedDevice.SerialNumber, pszSerial,
                     sizeof theApp.m_SelectedDevice.SerialNumber - 1);
    }

    static QString Selected() { return QString::fromLatin1(theApp.m_SelectedDevice.SerialNumber); }

    QStringList Rows() const {
        QStringList rows;
        const QTreeWidget& list = m_pDlg->DeviceList();
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            rows << list.topLevelItem(i)->text(0);
        }
        return rows;
    }

    void ClickRow(int iRow) {
        QTreeWidget& list = m_pDlg->DeviceList();
        const QRect rect = list.visualItemRect(list.topLevelItem(iRow));
        // The click goes to the viewport, since that is the widget of an item view that receives
        // mouse input, and visualItemRect gives its coordinates. The tests call this with the
        // dialog shown, so that the row has a place on the screen.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Comes first among the members so that the virtual clock exists before the others are built
    // and is removed after them.
    platform::VirtualTimeScope m_time;
    std::shared_ptr<sim::World> m_world = std::make_shared<sim::World>();
    // Answers message boxes by itself and records them, so an error box does not block the test
    // and can be checked afterwards.
    winport::ScriptedPrompter m_prompter;
    Receiver m_receiver;
    QWidget m_owner;
    std::unique_ptr<CDeviceSelectDlg> m_pDlg;
};

TEST_F(DeviceSelectTest, DialogHasItsControls) {
    EXPECT_EQ(m_pDlg->windowTitle(), QStringLiteral("Connected SPI adapter"));
    EXPECT_EQ(m_pDlg->property("id").toInt(), 147);
    EXPECT_EQ(m_pDlg->Label().text(), QStringLiteral("Choose a SPI adapter"));
    EXPECT_TRUE(m_pDlg->Label().font().bold());
    EXPECT_EQ(m_pDlg->DeviceList().property("id").toInt(), 1154);
    EXPECT_EQ(m_pDlg->DeviceList().headerItem()->text(0), QStringLiteral("Serien number"));
    EXPECT_EQ(m_pDlg->DeviceList().columnCount(), 1);
    auto* pClose = m_pDlg->findChild<QPushButton*>();
    ASSERT_NE(pClose, nullptr);
    EXPECT_EQ(pClose->text(), QStringLiteral("Close"));
    m_pDlg->show();
    QTest::mouseClick(pClose, Qt::LeftButton);
    EXPECT_FALSE(m_pDlg->isVisible());
}

TEST_F(DeviceSelectTest, OneAdapterIsConnectedWithoutTheDialog) {
    Plug("NX01");
    Scan();
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(Selected(), QStringLiteral("NX01A"));
    EXPECT_STREQ(theApp.m_SelectedDevice.Description, "Hovik - Portlet");
    EXPECT_EQ(m_receiver.LastStatus(), QString::fromLatin1(kStatusPortlet));
    EXPECT_EQ(m_receiver.Count(WM_USER_DEVICE_STATUS_CHANGED), 1);
    EXPECT_FALSE(m_pDlg->isVisible());
    // Both channels of the adapter share one row, and the mark behind the serial shows that this
    // program has it open.
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("NX01  (Device in use)")});

    // Nothing changed: the next scan does nothing.
    m_receiver.m_messages.clear();
    Scan();
    EXPECT_TRUE(m_receiver.m_messages.empty());
}

TEST_F(DeviceSelectTest, RememberedAdapterAmongSeveralIsConnected) {
    Plug("NX01");
    Plug("NX02");
    Remember("NX02A");
    Scan();
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(Selected(), QStringLiteral("NX02A"));
    EXPECT_FALSE(m_pDlg->isVisible());
    // The about box is asked to close only when the selection has to appear; a connection made
    // without the dialog leaves it alone.
    EXPECT_EQ(m_receiver.Count(WM_USER_CLOSE_ABOUT_DLG), 0);
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("NX01"), QStringLiteral("NX02  (Device in use)")}));
}

TEST_F(DeviceSelectTest, WithoutTheRememberedOneTheUserPicks) {
    Plug("NX01");
    Plug("NX02");
    // This serial is not plugged in, and with two adapters there is no single candidate, so the
    // choice falls to the user.
    Remember("ZZ99A");
    Scan();
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
    EXPECT_TRUE(m_pDlg->isVisible());
    EXPECT_EQ(m_receiver.Count(WM_USER_CLOSE_ABOUT_DLG), 1);
    // Allows a few pixels for rounding when the dialog is centred over its owner.
    EXPECT_LE((m_pDlg->geometry().center() - m_owner.geometry().center()).manhattanLength(), 4);

    ClickRow(1);
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(Selected(), QStringLiteral("NX02A"));
    EXPECT_EQ(m_receiver.LastStatus(), QString::fromLatin1(kStatusPortlet));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("NX01"), QStringLiteral("NX02  (Device in use)")}));
    EXPECT_TRUE(m_prompter.questions().empty());
}

TEST_F(DeviceSelectTest, UnpluggingTheConnectedAdapterClosesIt) {
    const auto first = Plug("NX01");
    Plug("NX02");
    Remember("NX01A");
    Scan();
    ASSERT_EQ(Selected(), QStringLiteral("NX01A"));
    m_receiver.m_messages.clear();

    // The lost adapter is noticed at the next scan. One adapter is left then, yet it is not
    // connected automatically, unlike a single adapter found at the start.
    m_world->unplug(first);
    Scan();
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
    EXPECT_FALSE(g_Modell.m_pSpiChannelB->IsDeviceOpen());
    EXPECT_EQ(g_Modell.m_iAdapterType, ADAPTER_TYPE_NONE);
    EXPECT_EQ(Selected(), QString());
    EXPECT_EQ(m_receiver.LastStatus(), QStringLiteral("No device found"));
    EXPECT_EQ(m_receiver.Count(WM_USER_SHOW_INDICATOR), 1);
    EXPECT_EQ(m_receiver.Count(WM_USER_DEVICE_STATUS_CHANGED), 1);

    // The remaining adapter waits for a change or the user.
    Scan();
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
    m_pDlg->show(); // "Choose a SPI adapter..."
    ClickRow(0);
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(Selected(), QStringLiteral("NX02A"));
}

// Counted by the notice callback below, which captures nothing and therefore needs them outside
// the test. They are atomic because the lock is used from two threads.
std::atomic<int> g_nPermitRefusals{0};
std::atomic<int> g_nPermitWaits{0};

// A writer of another thread holds the IC write-enabled. The windows' thread does not wait for it
// (they would stand still meanwhile): the user's pick of another adapter is refused at once and
// told, and the release of the adapter (an adapter gone, the frame's end) follows once the writer
// has taken the write enable back, without a word.
TEST_F(DeviceSelectTest, ASwitchIsRefusedAndAReleaseFollowsAWriterOfAnotherThread) {
    for (const bool bSwitch : {false, true}) {
        SCOPED_TRACE(bSwitch ? "switch" : "release");
        auto ic = std::make_shared<sim::NerixIc>();
        // Each round uses its own serial numbers, so the second one cannot be mistaken for
        // adapters of the first.
        const auto first = Plug(bSwitch ? "NX11" : "NX01", ic);
        const auto second = Plug(bSwitch ? "NX12" : "NX02");
        Remember(bSwitch ? "NX11A" : "NX01A");
        Scan();
        ASSERT_EQ(Selected(), bSwitch ? QStringLiteral("NX11A") : QStringLiteral("NX01A"));
        g_nPermitRefusals = 0;
        g_nPermitWaits = 0;
        CEepromWriteLock::SetNotice([](CEepromWriteLock::ENotice eNotice) {
            g_nPermitRefusals += eNotice == CEepromWriteLock::ENotice::Refused ? 1 : 0;
            g_nPermitWaits += eNotice == CEepromWriteLock::ENotice::WaitBegins ? 1 : 0;
        });
        // Tells the lock which thread must not block. A request from this thread is refused or
        // postponed while the writer holds the permit.
        CEepromWriteLock::SetUserInterfaceThread(std::this_thread::get_id());
        // The two flags fix the order of the threads. The writer sets bEnabled once the IC is
        // write-enabled, and the test acts only after that; the test sets bAsked after its
        // request, and only then does the writer take the write enable back.
        std::atomic<bool> bEnabled{false};
        std::atomic<bool> bAsked{false};
        std::thread writer([&bEnabled, &bAsked] {
            // Held until the lambda ends, so the permit is given up after the write enable has
            // been taken back and not between the two register writes.
            const CEepromWriteLock permit;
            CVelcor* pChannel = g_Modell.m_pSpiChannelA;
            pChannel->WriteRegister16(REG_CFGTM, CfgtmWithWriteEnable(0), g_Modell.WriteSlave());
            bEnabled = true;
            // The writer's words take their time; it ends once the other side has asked.
            const auto tGuard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // Uses the real steady clock, because virtual time would not advance here. The
            // 20-second limit lets the thread end even if the other side does not get as far as
            // asking.
            while (!bAsked && std::chrono::steady_clock::now() < tGuard) {
                std::this_thread::yield();
            }
            pChannel->WriteRegister16(REG_CFGTM, CfgtmWithoutWriteEnable(0), g_Modell.WriteSlave());
        });
        while (!bEnabled) {
            std::this_thread::yield();
        }
        // Bits 10-15 hold the write enable code. Reading them from the simulated IC proves that
        // the writer's word arrived before the request is made.
        ASSERT_NE(ic->peek32(REG_CFGTM) & 0xFC00u, 0u);
        if (bSwitch) {
            m_pDlg->show();
            ClickRow(1);
        } else {
            m_pDlg->OnDeviceRemoved(QStringLiteral("test"));
        }
        EXPECT_TRUE(g_Modell.IsChannelAOpen()) << "the adapter went under the writer";
        EXPECT_EQ(g_nPermitRefusals, bSwitch ? 1 : 0);
        EXPECT_EQ(g_nPermitWaits, 0) << "the windows' thread waited";
        bAsked = true;
        writer.join();
        const auto tGuard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // A postponed release is carried out through the event loop, so events are processed until
        // the channel closes or the time limit passes. A refused switch is not made up for later,
        // so that round skips the wait.
        while (!bSwitch && g_Modell.IsChannelAOpen() && std::chrono::steady_clock::now() < tGuard) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        EXPECT_EQ(g_Modell.IsChannelAOpen(), bSwitch) << "the release did not follow the writer";
        EXPECT_EQ(Selected(), bSwitch ? QStringLiteral("NX11A") : QString());
        // Both hooks are global to the lock; left in place they would affect the next round and
        // later tests.
        CEepromWriteLock::SetUserInterfaceThread({});
        CEepromWriteLock::SetNotice(nullptr);
        EXPECT_EQ(ic->peek32(REG_CFGTM) & 0xFC00u, 0u);
        m_pDlg->hide();
        // In the switch round the first adapter is still open at this point. With the writer gone
        // it can be released at once, before it is unplugged.
        m_pDlg->OnDeviceRemoved(QStringLiteral("test"));
        m_world->unplug(first);
        m_world->unplug(second);
        theApp.m_SelectedDevice = FT_DEVICE_LIST_INFO_NODE{};
    }
}

TEST_F(DeviceSelectTest, UnpluggingAnotherAdapterChangesNothing) {
    Plug("NX01");
    const auto second = Plug("NX02");
    Remember("NX01A");
    Scan();
    m_receiver.m_messages.clear();
    // The device list does change here, so silence means that the dialog checks whether its own
    // adapter is concerned before it sends anything.
    m_world->unplug(second);
    Scan();
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(Selected(), QStringLiteral("NX01A"));
    EXPECT_TRUE(m_receiver.m_messages.empty());
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("NX01  (Device in use)")});
}

TEST_F(DeviceSelectTest, PluggingBackConnectsAgain) {
    const auto id = Plug("NX01");
    Scan();
    m_world->unplug(id);
    Scan();
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
    EXPECT_TRUE(Rows().isEmpty());
    Plug("NX01");
    Scan();
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(m_receiver.LastStatus(), QString::fromLatin1(kStatusPortlet));
}

TEST_F(DeviceSelectTest, AdapterSwappedWithinOneScanIsNoticed) {
    const auto id = Plug("NX01");
    Scan();
    // One adapter before and one after: comparing the number of devices would miss the exchange,
    // so the scan has to notice the different serial number.
    m_world->unplug(id);
    Plug("NX03");
    Scan();
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(Selected(), QStringLiteral("NX03A"));
    EXPECT_STREQ(g_Modell.Serial(), "NX03A");
}

TEST_F(DeviceSelectTest, AdapterThatCannotBeOpenedIsReportedOnce) {
    const auto id = Plug("NX01");
    m_world->refuseOpens(id, 0);
    Scan();
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
    ASSERT_EQ(m_prompter.questions().size(), 1u);
    EXPECT_EQ(m_prompter.questions()[0].text, QStringLiteral("The USB adapter could not be opened."));
    EXPECT_EQ(m_prompter.questions()[0].flags, winport::MB_OK | winport::MB_ICONERROR);
    EXPECT_EQ(m_receiver.LastStatus(), QStringLiteral("No device found"));
    EXPECT_EQ(m_receiver.Count(WM_USER_SHOW_INDICATOR), 1);
    EXPECT_EQ(m_receiver.Count(WM_USER_DEVICE_STATUS_CHANGED), 1);
    EXPECT_TRUE(m_pDlg->DeviceList().selectedItems().isEmpty());
    // The list is the same as before, so the failed open is not tried again; otherwise the box
    // would return with every timer tick.
    Scan();
    EXPECT_EQ(m_prompter.questions().size(), 1u);
}

TEST_F(DeviceSelectTest, AdapterInUseIsListedAsSuchAndCannotBeOpened) {
    m_world->plug(sim::catalogue::portletInUse("U1"));
    Plug("NX01");
    Scan();
    // An adapter held elsewhere shows no serial number, only the mark. It still counts as a second
    // entry, so the free adapter is not connected automatically and the dialog appears.
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("(Device in use)"), QStringLiteral("NX01")}));
    EXPECT_TRUE(m_pDlg->isVisible());
    ClickRow(0);
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(m_prompter.questions().size(), 1u);
    ClickRow(1);
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(Rows(),
              (QStringList{QStringLiteral("(Device in use)"), QStringLiteral("NX01  (Device in use)")}));
}

TEST_F(DeviceSelectTest, CalvoRowShowsTheProductionWord) {
    auto ic = std::make_shared<sim::NerixIc>();
    // With 1234 the three type bits of the production word are zero, so the word and the serial
    // number shown in the row are the same figure.
    ic->eeprom().setWord(4, 1234);
    m_world->plug(sim::catalogue::calvoBoard("CB01", FT_DEVICE_2232H, ic));
    Scan();
    ASSERT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_EQ(g_Modell.m_iAdapterType, ADAPTER_TYPE_CALVO);
    EXPECT_EQ(m_receiver.LastStatus(), QStringLiteral("USB: Hovik\u00A0-\u00A0Calvo  IC: Unknown"));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("CB01  (Device in use)  Device SN:1234")});

    // Closes the channel behind the model's back: the adapter stays selected and keeps its mark,
    // but the EEPROM can no longer be read.
    g_Modell.m_pSpiChannelA->CloseDevice(); // the word cannot be read: the row leaves it out
    m_pDlg->UpdateDeviceList();
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("CB01  (Device in use)")});
}

TEST_F(DeviceSelectTest, SingleChannelAdapterOpensChannelAOnly) {
    m_world->plug(sim::catalogue::portlet2("P2"));
    Scan();
    EXPECT_TRUE(g_Modell.IsChannelAOpen());
    EXPECT_FALSE(g_Modell.m_pSpiChannelB->IsDeviceOpen());
    EXPECT_EQ(m_receiver.LastStatus(), QStringLiteral("USB: Hovik - Portlet (Ver.2)  IC: Unknown"));
}

TEST_F(DeviceSelectTest, NonZeroInterfaceScansNothing) {
    Plug("NX01");
    theApp.m_iInterface = 1;
    Scan();
    // Put back before the checks, as the setting belongs to the global application object.
    theApp.m_iInterface = 0;
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
    EXPECT_TRUE(Rows().isEmpty());
}

// A prompter that ticks the scan timer while its box is open, as a real modal loop would.
class TickingPrompter final : public winport::Prompter {
public:
    // Takes the place of the fixture's prompter while it lives; the destructor leaves none
    // installed.
    explicit TickingPrompter(CDeviceSelectDlg& dlg) : m_dlg(dlg) { install(this); }
    ~TickingPrompter() override { install(nullptr); }
    TickingPrompter(const TickingPrompter&) = delete;
    TickingPrompter& operator=(const TickingPrompter&) = delete;
    int messageBox(const QString&, const QString&, unsigned) override {
        m_dlg.OnDeviceConnected(QStringLiteral("Device-Scan"));
        // Has to be read before OnDestroy, which would end a running scan and hide that one had
        // been started.
        m_bScanStarted = m_dlg.IsScanRunning();
        m_dlg.OnDestroy();
        QCoreApplication::sendPostedEvents(&m_dlg);
        m_nRowsAfter = m_dlg.Adapters().m_nCount;
        return winport::IDOK;
    }
    CDeviceSelectDlg& m_dlg;
    // Both start values are ones the test rejects, so it also fails if the message box does not
    // open at all.
    bool m_bScanStarted = true;
    int m_nRowsAfter = -1;
};

TEST_F(DeviceSelectTest, NoScanWhileTheErrorBoxIsOpen) {
    const auto id = Plug("NX01");
    m_world->refuseOpens(id, 0);
    Plug("NX02");
    TickingPrompter prompter(*m_pDlg);
    Remember("NX01A");
    // The remembered NX01 is chosen although two adapters are present; its open is refused, and
    // that brings up the box in which the timer ticks.
    Scan();
    EXPECT_FALSE(prompter.m_bScanStarted);
    EXPECT_EQ(prompter.m_nRowsAfter, 2);
    EXPECT_EQ(Rows().size(), 2);
}

TEST_F(DeviceSelectTest, ClosingWhileAScanRunsWaitsForIt) {
    Plug("NX01");
    m_pDlg->OnDeviceConnected(QStringLiteral("Device-Scan"));
    m_pDlg.reset();
    // The result of the scan was not delivered before the dialog went, so no adapter may have been
    // opened.
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
}

#ifdef NERIX_DE_QM_DIR
TEST_F(DeviceSelectTest, GermanEditionTranslatesTheDialog) {
    winport::TranslationSet translations;
    ASSERT_GT(translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR)), 0);
    // Built after the translations are installed, because the fixture's own dialog was created
    // earlier with the untranslated texts.
    CDeviceSelectDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Verbundener SPI-Adapter"));
    EXPECT_EQ(dlg.Label().text(), QStringLiteral("SPI-Adapter auswählen"));
    EXPECT_EQ(dlg.DeviceList().headerItem()->text(0), QStringLiteral("Seriennummer"));
    EXPECT_TRUE(winport::StringTable::load(517).startsWith(QStringLiteral("EEPROM-Bereich 34-3B")));
    EXPECT_EQ(winport::StringTable::load(207),
              QStringLiteral("Der USB-Adapter konnte nicht geöffnet werden."));
}
#endif

} // namespace

int main(int argc, char** argv) {
    // Widgets need an application object, and the fixture creates some, so this program brings its
    // own main instead of GoogleTest's.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
