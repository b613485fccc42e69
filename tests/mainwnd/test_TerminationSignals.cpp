// A termination signal (logout, Ctrl+C) that comes while a dialog runs its own loop: the dialog is
// closed as Cancel would close it, its caller goes on, and only then does the frame end the program
// from the application's loop, as main() wires it.
#include "MainWndFixture.h"

#include "CConfigPageEEPROMDlg.h"
#include "CDocumentEx.h"
#include "CNerixDoc.h"
#include "CTerminationSignals.h"
#include "ConfigWindow.h"
#include "NerixHints.h"
#include "winport/FileChooser.h"
#include "winport/Prompter.h"
#include "winport/QtFileChooser.h"
#include "winport/QtPrompter.h"
#include "winport/WinDefs.h"

#include "../controls/GuiTestMain.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

namespace {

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

    // Runs the application's loop with open() as its first step; the signal comes once a dialog
    // shows. What happened is logged in order: "returned" when open() came back, "end" when the
    // frame was asked to end the program.
    void RunAndSignal(const std::function<void()>& open) {
        CTerminationSignals termination;
        QObject::connect(&termination, &CTerminationSignals::terminationRequested, m_pFrame.get(), [this] {
            m_log.emplace_back("end");
            m_pFrame->EndProgram();
        });
        QTimer signaller;
        QObject::connect(&signaller, &QTimer::timeout, &signaller, [&signaller] {
            if (QApplication::activeModalWidget() != nullptr) {
                signaller.stop();
                std::raise(SIGTERM);
            }
        });
        signaller.start(5);
        QTimer::singleShot(0, m_pFrame.get(), [this, open] {
            open();
            m_log.emplace_back("returned");
        });
        bool bTimedOut = false;
        QTimer::singleShot(20000, qApp, [&bTimedOut] {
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

// A write of the whole EEPROM asks about an unwritten adjust word before its worker starts: the
// signal answers the question as No, the write starts, and the end cancels and joins the worker
// with the configuration window.
TEST_F(TerminationSignals, EndWhileAnEepromWriteAsksAndRuns) {
    theApp.m_bHovikMode = 1;
    Connect(m_ic);
    auto* pDoc = dynamic_cast<CNerixDoc*>(Document());
    ASSERT_NE(pDoc, nullptr);
    theApp.m_iICState = 1;
    pDoc->m_EEPROMImage[0x35] = 0xFFFF;
    CConfigDlg* pConfig = ConfigDlgOf(*m_pFrame);
    pConfig->show();
    ASSERT_TRUE(pConfig->SelectTab(CConfigDlg::PAGE_EEPROM));
    auto* pPage = qobject_cast<CConfigPageEEPROMDlg*>(pConfig->Page(CConfigDlg::PAGE_EEPROM));
    ASSERT_NE(pPage, nullptr);
    pPage->UpdateFromDocument(pDoc);
    QPushButton* pWrite = pPage->Button(CConfigPageEEPROMDlg::IDC_WRITE);
    ASSERT_TRUE(pWrite->isEnabled());
    bool bBusyAfterQuestion = false;
    RunAndSignal([pWrite, pPage, &bBusyAfterQuestion] {
        pWrite->click();
        bBusyAfterQuestion = pPage->IsBusy();
    });
    EXPECT_EQ(m_log, (Log{"returned", "end"}));
    EXPECT_TRUE(bBusyAfterQuestion) << "the write went on without the declined word";
    theApp.m_bHovikMode = 0;
}

} // namespace
