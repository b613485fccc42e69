// A termination signal (logout, Ctrl+C) that comes while a dialog runs its own loop: the dialog is
// closed as Cancel would close it, its caller goes on, and only then does the frame end the program
// from the application's loop, as main() wires it.
#include "MainWndFixture.h"

#include "CConfigPageEEPROMDlg.h"
#include "CConfigPageExpertDlg.h"
#include "CConfigPageSensorDlg.h"
#include "CConfigPageTestAdjustDlg.h"
#include "CConfigProgrammer.h"
#include "CDNAAMessageBox.h"
#include "CDocumentEx.h"
#include "CEditReplace.h"
#include "CEepromWriteSession.h"
#include "CNerixDialogBar.h"
#include "CNerixDoc.h"
#include "CSerialNoDlg.h"
#include "CTerminationSignals.h"
#include "ConfigWindow.h"
#include "EepromDefaultImage.h"
#include "NerixHints.h"
#include "NerixRegisterMap.h"
#include "sim/Faults.h"
#include "winport/FileChooser.h"
#include "winport/Prompter.h"
#include "winport/QtFileChooser.h"
#include "winport/QtPrompter.h"
#include "winport/ScriptedFileChooser.h"
#include "winport/ScriptedPrompter.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include "../controls/GuiTestMain.h"

#include <QAction>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <csignal>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A guard against a hang, not a timing: the simulated IC runs in virtual time, but each of its waits
// gives up the processor, and a whole-image write under a sanitizer on a loaded machine takes many
// seconds of real time.
constexpr auto kGuard = std::chrono::seconds(120);

class TerminationSignals : public MainWndFixture {
protected:
    void SetUp() override {
        MainWndFixture::SetUp();
        winport::Prompter::install(&m_prompter);
        winport::FileChooser::install(&m_fileChooser);
        MakeFrame().show();
    }
    void TearDown() override {
        winport::Prompter::install(nullptr);
        winport::FileChooser::install(nullptr);
        MainWndFixture::TearDown();
    }

    // One round of a test that ends the program: a frame (the round before ended its own), an IC that
    // takes EEPROM writes only when enabled, and an EEPROM that holds none of the words to come.
    void BeginEndingRound() {
        if (!m_pFrame) {
            MakeFrame().show();
        }
        m_log.clear();
        Connect(m_ic);
        m_ic->setStrictWriteEnable(true);
        m_ic->eeprom().fill(0x5A5A);
    }

    // The way a round's program ends: a termination signal, or the user closing the frame.
    std::function<void()> EndBy(bool bSignal) {
        return [this, bSignal] {
            if (bSignal) {
                std::raise(SIGTERM);
            } else {
                Document()->SetModifiedFlag(0);
                m_pFrame->close();
            }
        };
    }

    // After a round that wrote the EEPROM through the page: the next round starts with a new frame
    // and a fresh connection.
    void EndEepromRound() {
        m_ic->setEepromKeeper({});
        m_pFrame.reset();
        Document()->SetModifiedFlag(0);
        m_world->unplug(m_adapter);
    }

    // Runs the application's loop with open() as its first step; the signal comes once a dialog
    // shows. What happened is logged in order: "returned" when open() came back, "end" when the
    // frame was asked to end the program.
    void RunAndSignal(const std::function<void()>& open) {
        RunAndStrike(
            open, [] { return QApplication::activeModalWidget() != nullptr; }, [] { std::raise(SIGTERM); });
    }

    // The same with the moment and the way of the end chosen by the test (a signal, or the user
    // closing the frame).
    void RunAndStrike(const std::function<void()>& open, const std::function<bool()>& when,
                      const std::function<void()>& strike) {
        CTerminationSignals termination;
        QObject::connect(&termination, &CTerminationSignals::terminationRequested, m_pFrame.get(), [this] {
            m_log.emplace_back("end");
            m_pFrame->EndProgram();
        });
        QTimer signaller;
        QObject::connect(&signaller, &QTimer::timeout, &signaller, [&signaller, when, strike] {
            if (when()) {
                signaller.stop();
                strike();
            }
        });
        signaller.start(5);
        QTimer::singleShot(0, m_pFrame.get(), [this, open] {
            open();
            m_log.emplace_back("returned");
        });
        bool bTimedOut = false;
        QTimer::singleShot(kGuard, qApp, [&bTimedOut] {
            bTimedOut = true;
            QApplication::closeAllWindows();
            QCoreApplication::exit(1);
        });
        QApplication::exec();
        EXPECT_FALSE(bTimedOut) << "the program did not end";
        EXPECT_FALSE(m_pFrame->isVisible());
    }

    winport::QtPrompter m_prompter;
    winport::QtFileChooser m_fileChooser;
    std::vector<std::string> m_log;
};

using Log = std::vector<std::string>;

TEST_F(TerminationSignals, EndAfterEachKindOfModalLoopReturned) {
    struct Kind {
        const char* pszName;
        std::function<void(CMainFrame&)> open;
    };
    const std::vector<Kind> kinds = {
        {"error box",
         [](CMainFrame&) {
             EXPECT_EQ(winport::Prompter::current().messageBox(QStringLiteral("text"),
                                                               QStringLiteral("caption"), winport::MB_YESNO),
                       winport::IDNO);
         }},
        {"file dialog", [](CMainFrame&) { EXPECT_FALSE(winport::FileChooser::current().openFile({})); }},
        {"about box", [](CMainFrame& frame) { frame.CommandAction(57664)->trigger(); }},
        {"export", [](CMainFrame& frame) { frame.CommandAction(32868)->trigger(); }},
        {"save question",
         [this](CMainFrame& frame) {
             Document()->SetModifiedFlag(1);
             frame.close();
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.pszName);
        if (!m_pFrame) {
            MakeFrame().show();
        }
        m_log.clear();
        RunAndSignal([this, &kind] { kind.open(*m_pFrame); });
        EXPECT_EQ(m_log, (Log{"returned", "end"}));
        m_pFrame.reset();
        Document()->SetModifiedFlag(0);
    }
}

// The read offer's box belongs to the configuration window, which the frame's end deletes: ending
// under the box's own loop deleted the box twice.
TEST_F(TerminationSignals, EndWhileTheReadOfferIsAsked) {
    int nRead = 0;
    QObject::connect(ConfigDlgOf(*m_pFrame), &CConfigDlg::readConfigData, [&nRead] { ++nRead; });
    Connect(m_ic);
    RunAndSignal([this] { Document()->UpdateAllViewsEx(nullptr, HINT_DEVICE_STATUS, nullptr, 0); });
    EXPECT_EQ(m_log, (Log{"returned", "end"}));
    EXPECT_EQ(nRead, 0);
}

// Tells the windows that the device status changed, as the IC's detection does: with an IC
// connected the configuration window posts its read offer.
void ReportDeviceStatus(CDocumentEx& doc) {
    doc.UpdateAllViewsEx(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
    doc.UpdateAllDialogs(nullptr, HINT_DEVICE_STATUS, nullptr, 0);
}

constexpr auto kLinger = std::chrono::milliseconds(300);
constexpr auto kSlowWrite = std::chrono::milliseconds(2);

// The EEPROM page (a maker page) of the frame's configuration window, showing the document's image.
CConfigPageEEPROMDlg* ShowEepromPage(CMainFrame& frame, CNerixDoc& doc) {
    theApp.m_bHovikMode = 1;
    CConfigDlg* pConfig = ConfigDlgOf(frame);
    pConfig->show();
    EXPECT_TRUE(pConfig->SelectTab(CConfigDlg::PAGE_EEPROM));
    auto* pPage = qobject_cast<CConfigPageEEPROMDlg*>(pConfig->Page(CConfigDlg::PAGE_EEPROM));
    if (pPage != nullptr) {
        pPage->UpdateFromDocument(&doc);
    }
    return pPage;
}

// Once the end has begun, the writer is held a moment longer: a frame that does not wait for it
// closes the adapter under it meanwhile.
std::function<bool()> EndHasBegunAndLingered() {
    auto pSeen = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
    return [pSeen] {
        if (!CEepromWriteLock::IsProgramEnding()) {
            return false;
        }
        if (!*pSeen) {
            *pSeen = std::chrono::steady_clock::now();
        }
        return std::chrono::steady_clock::now() - **pSeen > kLinger;
    };
}

// Waits (with the guard against a hang) until released().
void HoldUntil(const std::function<bool()>& released) {
    const auto tGuard = std::chrono::steady_clock::now() + kGuard;
    while (!released() && std::chrono::steady_clock::now() < tGuard) {
        std::this_thread::yield();
    }
}

// Each EEPROM change of the IC takes a moment of real time, so that a whole-image write lasts long
// enough for the test to act while it runs; tells once the first word is in. The writer is never
// held for the user-interface thread (the IC's lock is held meanwhile).
std::shared_ptr<std::atomic<bool>> SlowEepromWrites(sim::NerixIc& ic) {
    auto pReached = std::make_shared<std::atomic<bool>>(false);
    ic.setEepromKeeper([pReached](std::span<const uint16_t, sim::IcEeprom::kWords>) {
        *pReached = true;
        std::this_thread::sleep_for(kSlowWrite);
    });
    return pReached;
}

// Runs the event loop until done() (or the guard against a hang runs out).
bool ProcessEventsUntil(const std::function<bool()>& done) {
    const auto tGuard = std::chrono::steady_clock::now() + kGuard;
    while (!done() && std::chrono::steady_clock::now() < tGuard) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// The IC as every writer must leave it: not write-enabled and the board's framing closed.
void ExpectIcSafe(sim::World& world, sim::World::AdapterId adapter, sim::NerixIc& ic) {
    EXPECT_EQ(ic.peek32(REG_CFGTM) & 0xFC00u, 0u) << "the IC is left write-enabled";
    EXPECT_FALSE(world.board(adapter)->framingOpen()) << "the EEPROM framing is left open";
}

// The document's EEPROM image as a pattern from wBase on, so no word of it is what the IC held.
void FillImage(CNerixDoc& doc, WORD wBase) {
    for (std::size_t i = 0; i < doc.m_EEPROMImage.size(); ++i) {
        doc.m_EEPROMImage[i] = static_cast<WORD>(wBase + i);
    }
}

// The words of the document's image that the IC does not hold.
int WordsNotWritten(const CNerixDoc& doc, sim::NerixIc& ic) {
    int nWrong = 0;
    for (std::size_t i = 0; i < doc.m_EEPROMImage.size(); ++i) {
        nWrong += ic.eeprom().word(static_cast<uint8_t>(i)) != doc.m_EEPROMImage[i] ? 1 : 0;
    }
    return nWrong;
}

// A read offer still in the queue once the end has begun asks nothing and reads nothing: after a
// signal nobody would answer its question, and a quit must not wait on it. With a quit, the offer
// was posted just before the frame was closed, and the end's wait for a writer of another thread
// delivers it; with a signal, it was posted after the question the signal closed.
TEST_F(TerminationSignals, AReadOfferLeftInTheQueueIsNotMadeDuringTheEnd) {
    for (const bool bSignal : {true, false}) {
        SCOPED_TRACE(bSignal ? "signal" : "quit");
        BeginEndingRound();
        theApp.m_iICState = 1;
        int nAsked = 0;
        int nRead = 0;
        const CDNAAMessageBox::ScriptScope script([&nAsked](QMessageBox&) {
            ++nAsked;
            return winport::IDYES;
        });
        QObject::connect(ConfigDlgOf(*m_pFrame), &CConfigDlg::readConfigData, [&nRead] { ++nRead; });
        std::thread writer;
        if (bSignal) {
            RunAndSignal([this] {
                winport::Prompter::current().messageBox(QStringLiteral("text"), QStringLiteral("caption"),
                                                        winport::MB_OK);
                ReportDeviceStatus(*Document());
            });
        } else {
            const auto close = [this, &writer] {
                writer = std::thread([] {
                    const CEepromWriteLock permit;
                    HoldUntil(EndHasBegunAndLingered());
                });
                HoldUntil([] { return CEepromWriteLock::IsHeldElsewhere(); });
                ReportDeviceStatus(*Document());
                Document()->SetModifiedFlag(0);
                m_pFrame->close();
            };
            RunAndStrike(
                close, [] { return false; }, [] {});
            writer.join();
        }
        EXPECT_EQ(nAsked, 0) << "the read offer asked";
        EXPECT_EQ(nRead, 0);
        m_pFrame.reset();
        m_world->unplug(m_adapter);
    }
}

// A write of the whole EEPROM asks about an unwritten adjust word before its worker starts: the
// signal closes the question, and a question closed so starts no write.
TEST_F(TerminationSignals, EndWhileAnEepromWriteAsksStartsNoWrite) {
    theApp.m_bHovikMode = 1;
    Connect(m_ic);
    auto* pDoc = dynamic_cast<CNerixDoc*>(Document());
    ASSERT_NE(pDoc, nullptr);
    theApp.m_iICState = 1;
    pDoc->m_EEPROMImage[0x35] = 0xFFFF;
    CConfigPageEEPROMDlg* pPage = ShowEepromPage(*m_pFrame, *pDoc);
    ASSERT_NE(pPage, nullptr);
    QPushButton* pWrite = pPage->Button(CConfigPageEEPROMDlg::IDC_WRITE);
    ASSERT_TRUE(pWrite->isEnabled());
    bool bBusyAfterQuestion = true;
    RunAndSignal([pWrite, pPage, &bBusyAfterQuestion] {
        pWrite->click();
        bBusyAfterQuestion = pPage->IsBusy();
    });
    EXPECT_EQ(m_log, (Log{"returned", "end"}));
    EXPECT_FALSE(bBusyAfterQuestion) << "the closed question started the write";
    EXPECT_TRUE(m_world->log().ofKind("eeprom-write").empty()) << "the IC's EEPROM was written";
    ExpectIcSafe(*m_world, m_adapter, *m_ic);
    theApp.m_bHovikMode = 0;
}

// The end (a signal, or the user closing the frame) comes while the page's worker writes the
// whole EEPROM: the write runs to its end with the adapter still open, and the IC holds the whole
// image, not write-enabled, the framing closed.
TEST_F(TerminationSignals, EndWhileAnEepromWriteRunsLetsItFinish) {
    for (const bool bSignal : {true, false}) {
        SCOPED_TRACE(bSignal ? "signal" : "quit");
        BeginEndingRound();
        auto* pDoc = dynamic_cast<CNerixDoc*>(Document());
        ASSERT_NE(pDoc, nullptr);
        theApp.m_iICState = 1;
        FillImage(*pDoc, bSignal ? 0x3000 : 0x4000);
        CConfigPageEEPROMDlg* pPage = ShowEepromPage(*m_pFrame, *pDoc);
        ASSERT_NE(pPage, nullptr);
        const auto pReached = SlowEepromWrites(*m_ic);
        RunAndStrike([pPage] { pPage->Button(CConfigPageEEPROMDlg::IDC_WRITE)->click(); },
                     [pReached] { return pReached->load(); }, EndBy(bSignal));
        EXPECT_EQ(m_log, bSignal ? (Log{"returned", "end"}) : (Log{"returned"}));
        ExpectIcSafe(*m_world, m_adapter, *m_ic);
        EXPECT_EQ(WordsNotWritten(*pDoc, *m_ic), 0) << "the image is not wholly written";
        EndEepromRound();
    }
}

// The IC stops answering once the program has begun to end while the page writes the whole image:
// the page's report of the failed write opens no box that nobody answers.
TEST_F(TerminationSignals, AWriteThatFailsDuringTheEndLeavesNoBoxWaiting) {
    for (const bool bSignal : {true, false}) {
        SCOPED_TRACE(bSignal ? "signal" : "quit");
        BeginEndingRound();
        auto* pDoc = dynamic_cast<CNerixDoc*>(Document());
        ASSERT_NE(pDoc, nullptr);
        theApp.m_iICState = 1;
        FillImage(*pDoc, 0x7000);
        CConfigPageEEPROMDlg* pPage = ShowEepromPage(*m_pFrame, *pDoc);
        ASSERT_NE(pPage, nullptr);
        const auto pReached = SlowEepromWrites(*m_ic);
        QTimer silencer;
        QObject::connect(&silencer, &QTimer::timeout, &silencer, [this, &silencer] {
            if (CEepromWriteLock::IsProgramEnding()) {
                silencer.stop();
                sim::TransferFault silence;
                silence.kind = sim::TransferFaultKind::NoReply;
                silence.times = 0;
                m_world->injectFault(m_adapter, 0, silence);
            }
        });
        silencer.start(5);
        RunAndStrike([pPage] { pPage->Button(CConfigPageEEPROMDlg::IDC_WRITE)->click(); },
                     [pReached] { return pReached->load(); }, EndBy(bSignal));
        EXPECT_EQ(m_log, bSignal ? (Log{"returned", "end"}) : (Log{"returned"}));
        EXPECT_NE(WordsNotWritten(*pDoc, *m_ic), 0) << "the write did not fail";
        EndEepromRound();
    }
}

// Closing the configuration window while its EEPROM page writes the whole image: the window and
// the progress stay until the write has ended, then the window closes; the IC holds the image.
TEST_F(TerminationSignals, ClosingTheConfigurationWindowWaitsForTheEepromWrite) {
    Connect(m_ic);
    m_ic->setStrictWriteEnable(true);
    m_ic->eeprom().fill(0x5A5A);
    auto* pDoc = dynamic_cast<CNerixDoc*>(Document());
    ASSERT_NE(pDoc, nullptr);
    theApp.m_iICState = 1;
    FillImage(*pDoc, 0x6000);
    CConfigPageEEPROMDlg* pPage = ShowEepromPage(*m_pFrame, *pDoc);
    ASSERT_NE(pPage, nullptr);
    CConfigDlg* pConfig = ConfigDlgOf(*m_pFrame);
    const auto pReached = SlowEepromWrites(*m_ic);
    pPage->Button(CConfigPageEEPROMDlg::IDC_WRITE)->click();
    ASSERT_TRUE(ProcessEventsUntil([pReached] { return pReached->load(); }));
    pConfig->close();
    if (pPage->IsBusy()) {
        EXPECT_TRUE(pConfig->isVisible()) << "the window closed under the write";
    }
    ASSERT_TRUE(ProcessEventsUntil([pConfig] { return !pConfig->isVisible(); }));
    EXPECT_FALSE(pPage->IsBusy());
    ExpectIcSafe(*m_world, m_adapter, *m_ic);
    EXPECT_EQ(WordsNotWritten(*pDoc, *m_ic), 0) << "the image is not wholly written";
    m_ic->setEepromKeeper({});
}

// The end comes while a worker is inside its write session, as the calibration's worker is while
// it stores its coefficients: the worker's store is finished, and only then is the adapter
// released, so the IC holds the new set, valid, not write-enabled, the framing closed.
TEST_F(TerminationSignals, EndDuringACalibrationStoreLetsItFinishFirst) {
    for (const bool bSignal : {true, false}) {
        SCOPED_TRACE(bSignal ? "signal" : "quit");
        BeginEndingRound();
        m_ic->eeprom().setWord(EEP_WORD_VALID_SC, EEP_VALID_MARKER);
        const std::array<WORD, 8> words = {12, 0xFFF9, 300, 0xFE70, 5, 6, 8, 0xFFF7};
        std::atomic<bool> bInSession{false};
        DWORD dwStored = 1;
        std::thread worker;
        RunAndStrike(
            [&] {
                worker = std::thread([&] {
                    CEepromWriteSession session(0);
                    bInSession = true;
                    HoldUntil(EndHasBegunAndLingered());
                    dwStored = session.WriteValidatedArea(EEP_WORD_VALID_SC, EEP_WORD_COEFF_SC, words);
                });
            },
            [&bInSession] { return bInSession.load(); }, EndBy(bSignal));
        worker.join();
        EXPECT_EQ(dwStored, 0u) << "the store failed";
        ExpectIcSafe(*m_world, m_adapter, *m_ic);
        for (std::size_t k = 0; k < words.size(); ++k) {
            EXPECT_EQ(m_ic->eeprom().word(static_cast<uint8_t>(EEP_WORD_COEFF_SC + k)), words[k]) << k;
        }
        EXPECT_EQ(m_ic->eeprom().word(EEP_WORD_VALID_SC), EEP_VALID_MARKER);
        m_pFrame.reset();
        m_world->unplug(m_adapter);
    }
}

// What a user does while the windows stand still for a write on the user-interface thread: types
// a digit into the frame's interval edit, then clicks the menu "File" and presses the key of its
// "Exit". It waits in the queue, as the window system's input does, until the thread is free again.
void QueueTypingAndExit(CMainFrame& frame) {
    QWindow* pWindow = frame.windowHandle();
    const auto post = [pWindow](std::unique_ptr<QEvent> pEvent) {
        QCoreApplication::postEvent(pWindow, pEvent.release());
    };
    const auto key = [&post](Qt::Key eKey, const QString& strText) {
        post(std::make_unique<QKeyEvent>(QEvent::KeyPress, eKey, Qt::NoModifier, strText));
        post(std::make_unique<QKeyEvent>(QEvent::KeyRelease, eKey, Qt::NoModifier, strText));
    };
    key(Qt::Key_7, QStringLiteral("7"));
    QMenuBar* pBar = frame.menuBar();
    QMenu* pFile = nullptr;
    for (QObject* pObject : frame.CommandAction(57665)->associatedObjects()) {
        pFile = pFile != nullptr ? pFile : qobject_cast<QMenu*>(pObject);
    }
    ASSERT_NE(pFile, nullptr);
    const QPoint local = pBar->mapTo(&frame, pBar->actionGeometry(pFile->menuAction()).center());
    const QPoint global = frame.mapToGlobal(local);
    post(std::make_unique<QMouseEvent>(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                       Qt::LeftButton, Qt::NoModifier));
    post(std::make_unique<QMouseEvent>(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                       Qt::NoButton, Qt::NoModifier));
    key(Qt::Key_E, QStringLiteral("e")); // "&Exit"
}

// Counts the keys a widget is given.
class KeyCounter : public QObject {
public:
    explicit KeyCounter(QWidget* pWidget) { pWidget->installEventFilter(this); }
    int Count() const { return m_nKeys; }

protected:
    bool eventFilter(QObject* /*pWatched*/, QEvent* pEvent) override {
        m_nKeys += pEvent->type() == QEvent::KeyPress ? 1 : 0;
        return false;
    }

private:
    int m_nKeys = 0;
};

// Answers what the commands ask as their user would: Yes to a command's question, No to the
// document's question whether to save, OK to a report, OK to the serial-number dialog.
void AnswerWhatIsAsked() {
    QWidget* pModal = QApplication::activeModalWidget();
    if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
        QAbstractButton* pButton =
            pBox->button(QMessageBox::Cancel) != nullptr ? pBox->button(QMessageBox::No)
            : pBox->button(QMessageBox::Yes) != nullptr  ? pBox->button(QMessageBox::Yes)
                                                         : pBox->button(QMessageBox::Ok);
        if (pButton != nullptr) {
            pButton->click();
        }
    } else if (auto* pDialog = qobject_cast<QDialog*>(pModal)) {
        pDialog->accept();
    }
}

// The production test's "Write EEPROM" button on its page.
QPushButton* WriteEepromButton(QWidget* pPage) {
    for (QPushButton* pButton : pPage->findChildren<QPushButton*>()) {
        if (pButton->text() == QStringLiteral("Write EEPROM")) {
            return pButton;
        }
    }
    return nullptr;
}

// A configuration page of the frame's window, shown and given the document.
template <class Page>
Page* ShowPage(CMainFrame& frame, CNerixDoc& doc, int nId) {
    CConfigDlg* pConfig = ConfigDlgOf(frame);
    pConfig->show();
    EXPECT_TRUE(pConfig->SelectTab(nId));
    auto* pPage = qobject_cast<Page*>(pConfig->Page(nId));
    if (pPage != nullptr) {
        pPage->UpdateFromDocument(&doc);
    }
    return pPage;
}

// A writer the windows start, as their user starts it: what it writes into the IC once its job is
// done, and what shows that its end was taken (a report, the document following the IC).
struct SWriter {
    const char* pszName;
    std::function<void(CMainFrame&, CNerixDoc&, sim::NerixIc&)> start;
    // What is answered to its questions (the rest: the safe answer, OK to a report).
    std::deque<int> answers;
    std::function<void(sim::NerixIc&)> expectWritten;
    std::function<bool(const CNerixDoc&, const winport::ScriptedPrompter&)> landed;
};

// The configuration window's page nId, shown in the mode it needs, and given the document.
template <class Page>
Page* ShowModePage(CMainFrame& frame, CNerixDoc& doc, int nId) {
    theApp.m_bHovikMode = 1;
    theApp.m_bAdjustMode = nId == CConfigDlg::PAGE_TEST_ADJUST ? 1 : 0;
    return ShowPage<Page>(frame, doc, nId);
}

bool Reported(const winport::ScriptedPrompter& prompter, unsigned nText) {
    const auto& shown = prompter.questions();
    return !shown.empty() && shown.back().text == winport::StringTable::load(nText);
}

void ClickPageButton(QWidget* pPage, int nId) {
    for (QPushButton* pButton : pPage->findChildren<QPushButton*>()) {
        if (pButton->property("id").toInt() == nId) {
            ASSERT_TRUE(pButton->isEnabled()) << nId;
            pButton->click();
            return;
        }
    }
    FAIL() << "no button " << nId;
}

// Every writer the windows start that runs its IC work as a job. The EEPROM holds 0x5A5A in every
// word before each.
std::vector<SWriter> Writers(const QString& strCoefficients) {
    const std::array<WORD, 8> kCoefficients = {1, 2, 3, 4, 5, 6, 8, 9};
    const auto expectMarkers = [](sim::NerixIc& ic, WORD wMarker) {
        for (uint8_t byWord = EEP_WORD_VALID_ALL; byWord <= EEP_WORD_VALID_360; ++byWord) {
            EXPECT_EQ(ic.eeprom().word(byWord), wMarker) << int{byWord};
        }
    };
    using Page = CConfigPageEEPROMDlg;
    return {
        {"Reset EEPROM",
         [](CMainFrame& frame, CNerixDoc&, sim::NerixIc&) { frame.CommandAction(32933)->trigger(); },
         {winport::IDYES},
         [](sim::NerixIc& ic) {
             const std::optional<EepromImage> image = LoadEepromImageResource(IDR_EEPROM_DEFAULT_RESET);
             ASSERT_TRUE(image.has_value());
             for (std::size_t i = 0; i < image->size(); ++i) {
                 ASSERT_EQ(ic.eeprom().word(static_cast<uint8_t>(i)),
                           i == EEP_WORD_PRODUCTION ? 0x5A5A : (*image)[i])
                     << i;
             }
         },
         [](const CNerixDoc&, const winport::ScriptedPrompter& prompter) {
             return Reported(prompter, CConfigProgrammer::IDS_PROGRAMMED);
         }},
        {"serial number",
         [](CMainFrame& frame, CNerixDoc&, sim::NerixIc&) {
             QTimer::singleShot(0, [] {
                 if (auto* pDlg = qobject_cast<CSerialNoDlg*>(QApplication::activeModalWidget())) {
                     pDlg->ProductTypeList()->setCurrentIndex(2);
                     pDlg->SerialEdit()->SetValue(100, true);
                     pDlg->WriteButton()->click();
                 }
             });
             frame.CommandAction(32887)->trigger();
         },
         {},
         [](sim::NerixIc& ic) { EXPECT_EQ(ic.eeprom().word(EEP_WORD_PRODUCTION), 0x4064); },
         [](const CNerixDoc&, const winport::ScriptedPrompter& prompter) {
             return Reported(prompter, CConfigProgrammer::IDS_PROGRAMMED);
         }},
        {"coefficient import",
         [strCoefficients](CMainFrame& frame, CNerixDoc&, sim::NerixIc&) {
             const winport::ScriptedFileChooser chooser({strCoefficients});
             frame.CommandAction(32935)->trigger();
         },
         {winport::IDYES},
         [kCoefficients](sim::NerixIc& ic) {
             for (std::size_t k = 0; k < kCoefficients.size(); ++k) {
                 EXPECT_EQ(ic.eeprom().word(static_cast<uint8_t>(EEP_WORD_COEFF_SC + k)), kCoefficients[k])
                     << k;
             }
             EXPECT_EQ(ic.eeprom().word(EEP_WORD_VALID_SC), EEP_VALID_MARKER);
         },
         // The second job, after the activation question, switched the correction on.
         [](const CNerixDoc& doc, const winport::ScriptedPrompter&) {
             return (doc.GetRegister32(CNerixDoc::RI_CFG2) & (DWORD{1} << 26)) == 0 && doc.IsModified();
         }},
        {"sensor Program",
         [](CMainFrame& frame, CNerixDoc& doc, sim::NerixIc&) {
             doc.m_RegisterImage[CNerixDoc::RI_CFG1] = 0x2917;
             auto* pPage = ShowPage<CConfigPageSensorDlg>(frame, doc, CConfigDlg::PAGE_SENSOR);
             ASSERT_NE(pPage, nullptr);
             ClickPageButton(pPage, 1914);
         },
         {},
         [expectMarkers](sim::NerixIc& ic) {
             EXPECT_EQ(ic.eeprom().word(0x06), 0x2917);
             expectMarkers(ic, EEP_VALID_MARKER);
         },
         [](const CNerixDoc& doc, const winport::ScriptedPrompter& prompter) {
             return Reported(prompter, CConfigProgrammer::IDS_PROGRAMMED) && doc.IsModified();
         }},
        {"expert Program",
         [](CMainFrame& frame, CNerixDoc& doc, sim::NerixIc&) {
             doc.m_RegisterImage[CNerixDoc::RI_CFG3] = 0x0123;
             auto* pPage = ShowModePage<CConfigPageExpertDlg>(frame, doc, CConfigDlg::PAGE_EXPERT);
             ASSERT_NE(pPage, nullptr);
             ClickPageButton(pPage, 1914);
         },
         {},
         [](sim::NerixIc& ic) { EXPECT_EQ(ic.eeprom().word(0x0A), 0x0123); },
         [](const CNerixDoc& doc, const winport::ScriptedPrompter& prompter) {
             return Reported(prompter, CConfigProgrammer::IDS_PROGRAMMED) && doc.IsModified();
         }},
        {"expert Invalidate",
         [](CMainFrame& frame, CNerixDoc& doc, sim::NerixIc& ic) {
             doc.m_EEPROMImage[EEP_WORD_VALID_ALL] = EEP_VALID_MARKER;
             ic.eeprom().setWord(EEP_WORD_VALID_ALL, EEP_VALID_MARKER);
             auto* pPage = ShowModePage<CConfigPageExpertDlg>(frame, doc, CConfigDlg::PAGE_EXPERT);
             ASSERT_NE(pPage, nullptr);
             ClickPageButton(pPage, 1853);
         },
         {winport::IDYES},
         [expectMarkers](sim::NerixIc& ic) { expectMarkers(ic, 0); },
         [](const CNerixDoc& doc, const winport::ScriptedPrompter&) {
             return doc.m_EEPROMImage[EEP_WORD_VALID_ALL] == 0;
         }},
        {"production test Write EEPROM",
         [](CMainFrame& frame, CNerixDoc& doc, sim::NerixIc&) {
             doc.m_RegisterImage[CNerixDoc::RI_ABG0] = 0xE03A;
             auto* pPage = ShowModePage<CConfigPageTestAdjustDlg>(frame, doc, CConfigDlg::PAGE_TEST_ADJUST);
             ASSERT_NE(pPage, nullptr);
             QPushButton* pWrite = WriteEepromButton(pPage);
             ASSERT_TRUE(pWrite != nullptr && pWrite->isEnabled());
             pWrite->click();
         },
         {},
         [](sim::NerixIc& ic) { EXPECT_EQ(ic.eeprom().word(0x3A), 0xE03A); },
         [](const CNerixDoc&, const winport::ScriptedPrompter& prompter) {
             return Reported(prompter, CConfigProgrammer::IDS_PROGRAMMED) && theApp.m_bTestEEPROMWritten != 0;
         }},
        {"EEPROM page Validate",
         [](CMainFrame& frame, CNerixDoc& doc, sim::NerixIc&) {
             ClickPageButton(ShowModePage<Page>(frame, doc, CConfigDlg::PAGE_EEPROM), Page::IDC_VALIDATE);
         },
         {},
         [expectMarkers](sim::NerixIc& ic) { expectMarkers(ic, EEP_VALID_MARKER); },
         [](const CNerixDoc& doc, const winport::ScriptedPrompter&) {
             return doc.m_EEPROMImage[EEP_WORD_VALID_360] == EEP_VALID_MARKER;
         }},
        {"EEPROM page SC Invalidate",
         [](CMainFrame& frame, CNerixDoc& doc, sim::NerixIc&) {
             doc.m_EEPROMImage[EEP_WORD_VALID_SC] = EEP_VALID_MARKER;
             ClickPageButton(ShowModePage<Page>(frame, doc, CConfigDlg::PAGE_EEPROM),
                             Page::IDC_SC_INVALIDATE);
         },
         {},
         [](sim::NerixIc& ic) { EXPECT_EQ(ic.eeprom().word(EEP_WORD_VALID_SC), 0); },
         [](const CNerixDoc& doc, const winport::ScriptedPrompter&) {
             return doc.m_EEPROMImage[EEP_WORD_VALID_SC] == 0;
         }},
        {"EEPROM page SC group write",
         [](CMainFrame& frame, CNerixDoc& doc, sim::NerixIc&) {
             Page* pPage = ShowModePage<Page>(frame, doc, CConfigDlg::PAGE_EEPROM);
             ASSERT_NE(pPage, nullptr);
             pPage->Button(Page::IDC_SC_WRITE)->menu()->actions().at(0)->trigger();
         },
         {},
         [](sim::NerixIc& ic) {
             EXPECT_EQ(ic.eeprom().word(EEP_WORD_COEFF_SC), 0);
             EXPECT_EQ(ic.eeprom().word(EEP_WORD_VALID_SC), EEP_VALID_MARKER);
         },
         [](const CNerixDoc& doc, const winport::ScriptedPrompter&) {
             return doc.m_EEPROMImage[EEP_WORD_VALID_SC] == EEP_VALID_MARKER;
         }},
        {"EEPROM page correction switch",
         [](CMainFrame& frame, CNerixDoc& doc, sim::NerixIc&) {
             doc.SetRegister32(CNerixDoc::RI_CFG2, DWORD{1} << 26);
             ClickPageButton(ShowModePage<Page>(frame, doc, CConfigDlg::PAGE_EEPROM), Page::IDC_ACTIVATE_SC);
         },
         {},
         [](sim::NerixIc& ic) {
             EXPECT_EQ(ic.eeprom().word(8), 0);
             EXPECT_EQ(ic.eeprom().word(9), 0);
         },
         [](const CNerixDoc& doc, const winport::ScriptedPrompter&) {
             return doc.GetRegister32(CNerixDoc::RI_CFG2) == 0;
         }},
    };
}

// Holds the IC's EEPROM at its first change (on the writer's thread, bounded) until released()
// or the guard runs out, and tells when it held and what the windows had done by its release.
class FirstChangeHold {
public:
    FirstChangeHold(sim::NerixIc& ic, std::function<bool()> released, const KeyCounter& keys) : m_ic(ic) {
        auto pState = m_pState;
        ic.setEepromKeeper([pState, released = std::move(released),
                            &keys](std::span<const uint16_t, sim::IcEeprom::kWords>) {
            if (pState->bReached.exchange(true)) {
                return;
            }
            HoldUntil(released);
            pState->nKeysAtRelease = keys.Count();
        });
    }
    ~FirstChangeHold() { m_ic.setEepromKeeper({}); }
    FirstChangeHold(const FirstChangeHold&) = delete;
    FirstChangeHold& operator=(const FirstChangeHold&) = delete;

    bool Reached() const { return m_pState->bReached; }
    int KeysAtRelease() const { return m_pState->nKeysAtRelease; }

private:
    struct SState {
        std::atomic<bool> bReached{false};
        std::atomic<int> nKeysAtRelease{-1};
    };
    sim::NerixIc& m_ic;
    std::shared_ptr<SState> m_pState = std::make_shared<SState>();
};

// Posts a key, as the window system queues one, to the focus widget of the frame's window.
void PostKey(CMainFrame& frame, Qt::Key eKey, const QString& strText) {
    QCoreApplication::postEvent(frame.windowHandle(),
                                new QKeyEvent(QEvent::KeyPress, eKey, Qt::NoModifier, strText));
    QCoreApplication::postEvent(frame.windowHandle(),
                                new QKeyEvent(QEvent::KeyRelease, eKey, Qt::NoModifier, strText));
}

// The IC work of a writer runs as a job on a worker: while the job holds the IC at its first
// EEPROM change, a timer of the windows fires and a digit typed into the frame's interval edit
// reaches it; then the job ends, and its words, its report and the document's change all land.
TEST_F(TerminationSignals, DuringEachWritersJobTheWindowsGoOnAndItsResultLands) {
    const QString strCoefficients = m_dir.filePath(QStringLiteral("sc.cor"));
    {
        QFile file(strCoefficients);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    }
    for (const SWriter& writer : Writers(strCoefficients)) {
        SCOPED_TRACE(writer.pszName);
        BeginEndingRound();
        auto* pDoc = dynamic_cast<CNerixDoc*>(Document());
        ASSERT_NE(pDoc, nullptr);
        theApp.m_iICState = 1;
        theApp.m_bTestEEPROMWritten = 0;
        pDoc->SetModifiedFlag(0);
        CEditReplace* pInterval = m_pFrame->GetDialogBar()->IntervalEdit();
        pInterval->setFocus();
        const KeyCounter keys(pInterval);
        const FirstChangeHold hold(
            *m_ic, [&keys] { return keys.Count() > 0; }, keys);
        winport::ScriptedPrompter prompter(writer.answers);
        // The serial number's end tells the windows of the device status, and the read offer asks.
        const CDNAAMessageBox::ScriptScope noReadOffer([](QMessageBox&) { return winport::IDNO; });
        QTimer typist;
        QObject::connect(&typist, &QTimer::timeout, &typist, [this, &typist, &hold] {
            if (hold.Reached()) {
                typist.stop();
                PostKey(*m_pFrame, Qt::Key_7, QStringLiteral("7"));
            }
        });
        typist.start(1);
        m_pFrame->UpdateCommandUi();
        writer.start(*m_pFrame, *pDoc, *m_ic);
        const bool bLanded = ProcessEventsUntil(
            [&] { return !CEepromWriteLock::IsHeldElsewhere() && writer.landed(*pDoc, prompter); });
        EXPECT_TRUE(hold.Reached()) << "the writer wrote nothing";
        EXPECT_EQ(hold.KeysAtRelease(), 1) << "the windows stood still during the job";
        EXPECT_TRUE(bLanded) << "the job's end did not land";
        ExpectIcSafe(*m_world, m_adapter, *m_ic);
        writer.expectWritten(*m_ic);
        EXPECT_EQ(keys.Count(), 1);
        theApp.m_bHovikMode = 0;
        theApp.m_bAdjustMode = 0;
        EndEepromRound();
    }
}

// An Exit chosen from the menu, or a termination signal, while a writer's job runs: the windows take
// the digit typed before it, and the program ends once the job's words are whole.
TEST_F(TerminationSignals, AnExitOrASignalDuringEachWritersJobEndsOnceItsWriteIsWhole) {
    const QString strCoefficients = m_dir.filePath(QStringLiteral("sc.cor"));
    {
        QFile file(strCoefficients);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    }
    for (const bool bSignal : {false, true}) {
        for (const SWriter& writer : Writers(strCoefficients)) {
            SCOPED_TRACE(std::string(writer.pszName) + (bSignal ? ", signal" : ", Exit"));
            BeginEndingRound();
            auto* pDoc = dynamic_cast<CNerixDoc*>(Document());
            ASSERT_NE(pDoc, nullptr);
            theApp.m_iICState = 1;
            CEditReplace* pInterval = m_pFrame->GetDialogBar()->IntervalEdit();
            pInterval->setFocus();
            const KeyCounter keys(pInterval);
            const FirstChangeHold hold(*m_ic, EndHasBegunAndLingered(), keys);
            CMainFrame* pFrame = m_pFrame.get();
            QTimer answerer;
            QObject::connect(&answerer, &QTimer::timeout, &answerer, &AnswerWhatIsAsked);
            answerer.start(5);
            const auto strike = [pFrame, pDoc, bSignal] {
                if (bSignal) {
                    PostKey(*pFrame, Qt::Key_7, QStringLiteral("7"));
                    std::raise(SIGTERM);
                } else {
                    pDoc->SetModifiedFlag(0);
                    QueueTypingAndExit(*pFrame);
                }
            };
            pFrame->UpdateCommandUi();
            RunAndStrike([this, &writer, pFrame, pDoc] { writer.start(*pFrame, *pDoc, *m_ic); },
                         [&hold] { return hold.Reached(); }, strike);
            EXPECT_TRUE(hold.Reached()) << "the writer wrote nothing";
            EXPECT_EQ(m_log, bSignal ? (Log{"returned", "end"}) : (Log{"returned"}));
            ExpectIcSafe(*m_world, m_adapter, *m_ic);
            writer.expectWritten(*m_ic);
            EXPECT_EQ(hold.KeysAtRelease(), 1) << "the digit was not taken during the job";
            EXPECT_EQ(keys.Count(), 1);
            theApp.m_bHovikMode = 0;
            theApp.m_bAdjustMode = 0;
            EndEepromRound();
        }
    }
}

} // namespace
