// The calibration dialog driven as a user would, against the simulated IC in virtual time: its
// layout by mode, the rate list, runs from the IC and from a file with their progress and the
// Lmmin page's status, cancel, the option pages' settings and what they take, and the German edition.
#include "../controls/GuiTestMain.h"
#include "CConfigPageKoeffAverageDlg.h"
#include "CConfigPageKoeffLmminDlg.h"
#include "CConfigPageKoeffSignalDlg.h"
#include "CEditReplace.h"
#include "CGroupLine.h"
#include "CNerixApp.h"
#include "CNerixCalibration360SCDlg.h"
#include "CTerminationSignals.h"
#include "CTextProgressCtrl.h"
#include "CUserLocale.h"
#include "FakeHost.h"
#include "NerixRegisterMap.h"
#include "SimulatedIcFixture.h"

#include "winport/Prompter.h"
#include "winport/QtPrompter.h"
#include "winport/ScriptedFileChooser.h"
#include "winport/SettingsStore.h"
#include "winport/TranslationSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <array>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <csignal>
#include <functional>
#include <thread>

namespace {

// Answers every question with Yes after doing what the test asks at that moment.
class ActingPrompter : public winport::Prompter {
public:
    // Registers itself for its own lifetime, so an instance has to exist before the run starts and
    // live until the run has ended.
    explicit ActingPrompter(std::function<void()> act) : m_act(std::move(act)) { install(this); }
    ~ActingPrompter() override { install(nullptr); }
    // The text is noted before m_act runs, and Yes goes back only afterwards: whatever m_act does
    // happens while the caller still waits for its answer.
    int messageBox(const QString& text, const QString& /*caption*/, unsigned /*flags*/) override {
        texts << text;
        if (m_act) {
            m_act();
        }
        return winport::IDYES;
    }
    QStringList texts;

private:
    std::function<void()> m_act;
};

// The dialog reads and writes the global theApp, which outlives each test. SetUp therefore sets
// the connection state, rate, modes and options afresh, and TearDown takes the modes and the
// connection state back before the base class closes the adapter.
class CalibrationDlg : public SimulatedIc {
protected:
    void SetUp() override {
        SimulatedIc::SetUp();
        ASSERT_TRUE(folder.isValid());
        // A file written under a relative name lands in the temporary folder, which goes with the
        // fixture.
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
        theApp.m_iICState = 1;
        theApp.m_wIRate = 4096;
        theApp.m_iIRateBase = 2560;
        theApp.m_bMeasuring = 0;
        theApp.m_bHovikMode = 0;
        theApp.m_bAdjustMode = 0;
        theApp.m_CalibSettings = CCalibSettings();
        // Overwrites the valid marker of the SC set, so that EEP_VALID_MARKER found there after a
        // run can only come from that run. The cancel test relies on the same value staying in
        // place.
        ic->eeprom().setWord(EEP_WORD_VALID_SC, 0xFFFF);
        platform::Clock::sleepMs(3000);
    }
    void TearDown() override {
        theApp.m_bHovikMode = 0;
        theApp.m_bAdjustMode = 0;
        theApp.m_iICState = 0;
        SimulatedIc::TearDown();
    }

    // Shown as the frame shows it.
    std::unique_ptr<CNerixCalibration360SCDlg> Open() {
        auto pDlg = std::make_unique<CNerixCalibration360SCDlg>();
        pDlg->ShowWindow(winport::SW_SHOW);
        return pDlg;
    }

    // The run computes on its worker; the user-interface thread goes on handling events meanwhile.
    static void WaitForRun(CNerixCalibration360SCDlg& dlg) {
        // The sleep is real time, not the virtual clock, because the worker needs real time to
        // compute. 6000 rounds of 2 ms give a run at least 12 seconds before the wait gives up.
        // The extra processEvents after the loop handles what the worker posted just before it
        // ended.
        for (int i = 0; i < 6000 && dlg.IsRunning(); ++i) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(dlg.IsRunning());
    }

    // Root mean square about the mean, so a constant offset between count and scale does not
    // count: 1 and 3 give a mean of 2 and a result of 1. An empty vector gives NaN, with which the
    // greater and less checks below fail instead of passing by chance.
    static double Rms(const std::vector<double>& values) {
        double dMean = 0.0;
        for (const double d : values) {
            dMean += d;
        }
        dMean /= static_cast<double>(values.size());
        double dSum = 0.0;
        for (const double d : values) {
            dSum += (d - dMean) * (d - dMean);
        }
        return std::sqrt(dSum / static_cast<double>(values.size()));
    }

    // Empties an edit with End and Backspace, as a user would.
    static void Clear(CEditReplace* pEdit) {
        // End comes first because Backspace deletes to the left of the cursor. Twelve strokes
        // cover the longest text met here, such as the 8 characters of "2.000000"; those left over
        // find an empty edit.
        QTest::keyClick(pEdit, Qt::Key_End);
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(pEdit, Qt::Key_Backspace);
        }
    }

    static QString Log(const CNerixCalibration360SCDlg& dlg) { return dlg.m_editStatus->toPlainText(); }

    QTemporaryDir folder;
};

TEST_F(CalibrationDlg, BuiltOnFirstShowAndLaidOutByMode) {
    CNerixCalibration360SCDlg dlg;
    EXPECT_FALSE(dlg.IsBuilt()) << "construction stays cheap";
    dlg.ShowWindow(winport::SW_SHOW);
    ASSERT_TRUE(dlg.IsBuilt());
    // Heights in the dialog are checked relative to this line, so only the distances between the
    // controls matter and not where the whole group starts.
    const int yTop = dlg.m_lineConfiguration->y();

    EXPECT_EQ(384, dlg.width());
    EXPECT_FALSE(dlg.m_editOrder360->isVisible());
    EXPECT_FALSE(dlg.m_btnExecuteStream->isVisible());
    EXPECT_FALSE(dlg.m_ctrlTab->isVisible());
    EXPECT_EQ(290, dlg.m_editStatus->height());
    EXPECT_EQ(yTop + 150, dlg.m_editStatus->y());

    theApp.m_bHovikMode = 1;
    // The mode flags are plain globals; OnUpdate is what makes a dialog already on show lay itself
    // out again.
    dlg.OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(384, dlg.width());
    EXPECT_TRUE(dlg.m_editOrder360->isVisible());
    EXPECT_EQ(210, dlg.m_editStatus->height());
    // The log starts 80 lower and is 80 shorter than before, so its lower edge stays where it was:
    // 150 + 290 and 230 + 210 both give 440.
    EXPECT_EQ(yTop + 230, dlg.m_editStatus->y());

    // Set on top of the Hovik mode, which stays on: the dialog widens from 384 to 900 to make room
    // for the tabs.
    theApp.m_bAdjustMode = 1;
    dlg.OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(900, dlg.width());
    EXPECT_TRUE(dlg.m_ctrlTab->isVisible());
    ASSERT_EQ(3, dlg.m_ctrlTab->count());
    // Each tab carries its page's IDD as data. This pins the Lmmin page to index 2, the index by
    // which the tests further down select it.
    EXPECT_EQ(CConfigPageKoeffLmminDlg::IDD, dlg.m_ctrlTab->tabBar()->tabData(2).toInt());
}

TEST_F(CalibrationDlg, ChecksOrdersAndTheConnectionEnableTheControls) {
    theApp.m_bHovikMode = 1;
    auto pDlg = Open();
    EXPECT_TRUE(pDlg->m_checkExecute360->isChecked() && pDlg->m_checkExecuteSC->isChecked());
    EXPECT_EQ(3, pDlg->m_iCalOrderSC) << "the first showing copies the orders";
    // Without the 360 correction the ZZahl edit goes grey, but the rate list stays, as the SC
    // correction is still chosen. Only when both are off do the rate list and the stream button go
    // grey too, while Execute stays enabled.
    QTest::mouseClick(pDlg->m_checkExecute360, Qt::LeftButton);
    EXPECT_FALSE(pDlg->m_editZZahl->isEnabled());
    EXPECT_TRUE(pDlg->m_listIRate->isEnabled());
    QTest::mouseClick(pDlg->m_checkExecuteSC, Qt::LeftButton);
    EXPECT_EQ(0, pDlg->m_bCalExecuteSC);
    EXPECT_FALSE(pDlg->m_listIRate->isEnabled());
    EXPECT_FALSE(pDlg->m_btnExecuteStream->isEnabled());
    EXPECT_TRUE(pDlg->m_btnExecute->isEnabled());

    // Stands for a lost connection: Execute is disabled by this state, not by the two checks,
    // which did not disable it above.
    theApp.m_iICState = 0;
    pDlg->OnUpdate(nullptr, 1, nullptr);
    EXPECT_FALSE(pDlg->m_btnExecute->isEnabled());

    QTest::mouseClick(pDlg->m_checkExecuteSC, Qt::LeftButton);
    // Home puts the cursor before the 3. The value expected is 5 and not 53, so a typed digit
    // takes the place of the one after the cursor.
    QTest::keyClick(pDlg->m_editOrderSC, Qt::Key_Home);
    QTest::keyClicks(pDlg->m_editOrderSC, "5");
    EXPECT_EQ(5, pDlg->m_iCalOrderSC);
}

TEST_F(CalibrationDlg, RateListFollowsTheBaseRate) {
    theApp.m_wIRate = 125;
    auto pDlg = Open();
    ASSERT_EQ(33, pDlg->m_listIRate->count());
    EXPECT_EQ("2560", pDlg->m_listIRate->itemText(3));
    EXPECT_EQ(21, pDlg->m_listIRate->currentIndex());

    theApp.m_wIRate = 0; // not a rate of the table: the selection stays
    // The entries are labelled from the base rate: entry 3 shows the base itself and entry 7 half
    // of it, so 3000 gives "3000" and "1500". The labels change while the number of the selected
    // entry stays.
    theApp.m_iIRateBase = 3000;
    pDlg->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(21, pDlg->m_listIRate->currentIndex());
    EXPECT_EQ("3000", pDlg->m_listIRate->itemText(3));
    EXPECT_EQ("1500", pDlg->m_listIRate->itemText(7));
    // Home selects entry 0 and three times Down entry 3. That entry now reads "3000", yet m_iIRate
    // becomes 2560: the label follows the base rate, the stored rate does not.
    pDlg->m_listIRate->setFocus();
    QTest::keyClick(pDlg->m_listIRate, Qt::Key_Home);
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(pDlg->m_listIRate, Qt::Key_Down);
    }
    EXPECT_EQ(2560, pDlg->m_iIRate) << "the index stands for the table's rate";
}

// Edits that show what is set elsewhere take no input and say why; the others act.
TEST_F(CalibrationDlg, EditsThatDoNotActAreReadOnlyAndSayWhy) {
    theApp.m_bAdjustMode = 1;
    theApp.m_wZZahl = 64;
    theApp.m_iIRateBase = 3000;
    auto pDlg = Open();
    EXPECT_EQ("3000", pDlg->m_editBaseRate->text()) << "the IC's base rate, not a constant";
    for (CEditReplace* pEdit : {pDlg->m_editZZahl, pDlg->m_editBaseRate}) {
        EXPECT_TRUE(pEdit->isReadOnly());
        EXPECT_FALSE(pEdit->toolTip().isEmpty());
        pEdit->setFocus();
        // Typed over from the start, 64 would turn into 12 and 3000 into 1200. Both the shown text
        // and the value in theApp are checked afterwards, so neither may take the input.
        QTest::keyClick(pEdit, Qt::Key_Home);
        QTest::keyClicks(pEdit, "12");
    }
    EXPECT_EQ("64", pDlg->m_editZZahl->text());
    EXPECT_EQ("3000", pDlg->m_editBaseRate->text());
    EXPECT_EQ(64, theApp.m_wZZahl);
    EXPECT_EQ(3000, theApp.m_iIRateBase);
}

// With the SC correction off: record, store, activate, record again.
TEST_F(CalibrationDlg, RegisterRunStoresCoefficientsThatCutThePositionErrorWhenActivated) {
    theApp.m_bAdjustMode = 1;
    auto pDlg = Open();
    // A path far longer than the log is wide.
    const QString strFirst = folder.filePath(QString(120, QLatin1Char('c')) + ".cor");
    // The answers are given in order: the first names the coefficient file, and nullopt stands for
    // a file dialog the user cancels. The run has to complete all the same.
    winport::ScriptedFileChooser chooser({strFirst, std::nullopt});
    QTest::mouseClick(pDlg->m_btnExecute, Qt::LeftButton);
    EXPECT_TRUE(pDlg->IsRunning());
    EXPECT_EQ(pDlg->m_btnExecute->text(), "Cancel") << "the button stops the run while it goes";
    EXPECT_FALSE(pDlg->m_checkExecuteSC->isEnabled());
    // Enter meant for the run's file dialog, landing here, does not stop the run.
    pDlg->m_btnExecute->setFocus();
    QTest::keyClick(pDlg->m_btnExecute, Qt::Key_Return);
    EXPECT_FALSE(pDlg->LastRun()->IsCancelled());
    WaitForRun(*pDlg);

    const QString strLog = Log(*pDlg);
    EXPECT_TRUE(strLog.contains("Calibration completed successfully.")) << strLog.toStdString();
    EXPECT_TRUE(strLog.contains("p7: "));
    EXPECT_EQ(100, pDlg->m_ctrlProgress->GetPos());
    EXPECT_EQ("Execute", pDlg->m_btnExecute->text());
    EXPECT_EQ(0, theApp.m_bMeasuring.load());
    EXPECT_EQ(EEP_VALID_MARKER, ic->eeprom().word(EEP_WORD_VALID_SC));
    EXPECT_TRUE(QFile::exists(strFirst));
    EXPECT_TRUE(strLog.contains(strFirst.right(40)));
    EXPECT_EQ(0, pDlg->m_editStatus->horizontalScrollBar()->maximum()) << "long lines wrap";
    // The fit's status is on the Lmmin page and in the settings.
    EXPECT_GT(theApp.m_CalibSettings.m_iNfev, 0);
    EXPECT_EQ(QString::number(theApp.m_CalibSettings.m_iNfev),
              pDlg->m_pPageLmmin->m_edits[CConfigPageKoeffLmminDlg::EDIT_NFEV]->text());
    // The list holds the codes 0 to 10 in order, so the index of an entry is the info code itself.
    EXPECT_EQ(theApp.m_CalibSettings.m_iInfo, pDlg->m_pPageLmmin->m_listInfo->currentIndex());
    // Taken now because LastRun() gives the newer run once Execute has been clicked again below.
    const double dBefore = Rms(pDlg->LastRun()->m_run.m_pdPosErrFinal);

    // Activate: DISKSC (CFG2 bit 26) off.
    const DWORD dwCfg2 = Read32(REG_CFG2);
    ASSERT_NE(0u, dwCfg2 & (DWORD{1} << 26)) << "the run left the correction off";
    // The bit disables the correction: set means off, cleared means on. The value just read is
    // written back with only this bit changed, so the other switches in CFG2 stay as the run left
    // them.
    ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->WriteRegister32(REG_CFG2, dwCfg2 & ~(DWORD{1} << 26), 0));
    platform::Clock::sleepMs(500);
    // The count the IC gives now, recorded as a run records it.
    FakeHost host;
    // A run object used directly on the test's thread, without the dialog, its worker or a file
    // dialog. The steps go in the order of a run, from the recorded counts over the periods and
    // the SC fit to CreateSignals, and m_pdPosErrFinal is read after the last one. The rate is the
    // 4096 that SetUp gave theApp.
    CCalibrationRun corrected(host);
    corrected.CalibrationOptions.m_iIRate = 4096;
    corrected.m_bRegisterSource = 1;
    corrected.RecordCountValues(4000);
    corrected.FindPeriods(corrected.m_pnCountValues, 1, 1);
    corrected.DetermineCoefficientsSC();
    corrected.CreateSignals();
    const double dAfter = Rms(corrected.m_pdPosErrFinal);
    // The floor makes the ratio below mean something: there has to be an error to cut. With 0.010
    // periods before, the error after must be under 0.002.
    EXPECT_GT(dBefore, 0.002) << "periods";
    EXPECT_LT(dAfter * 5.0, dBefore) << dBefore << " -> " << dAfter;

    // A run made now records with the correction off: it sees the scale's own error again, and
    // the correction is on once more when it ends.
    QTest::mouseClick(pDlg->m_btnExecute, Qt::LeftButton);
    WaitForRun(*pDlg);
    // Half of dBefore separates the two cases: with the correction on, the error was just shown to
    // be under a fifth of it, so a recording made with the correction still active would fail
    // here.
    EXPECT_GT(Rms(pDlg->LastRun()->m_run.m_pdPosErrFinal), 0.5 * dBefore);
    EXPECT_EQ(0u, Read32(REG_CFG2) & (DWORD{1} << 26));
}

TEST_F(CalibrationDlg, FileRunFromTheStreamButton) {
    theApp.m_bHovikMode = 1;
    // No page has decoded the IC's rate yet: the run takes the rate the list shows (4096).
    theApp.m_wIRate = 0;
    auto pDlg = Open();
    // A recording of the IC made the way a register run makes one.
    const QString strPath = folder.filePath("recording.csv");
    {
        // The block ends before the run opens the file. The stream is destroyed first and flushes
        // its text into the file, which then closes, so all the rows are on disk.
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&file);
        out << "header\n";
        for (int i = 0; i < 6000; ++i) {
            const DWORD dwCnt = Read32(REG_CNT);
            // The count stands in column 14 of 19; the other columns just hold their own number.
            // The two low bits are cleared and shifted out, and the cast to int keeps the sign: 11
            // is written as 2, and 0xFFFFFFFC as -1.
            out << "1,2,3,4,5,6,7,8,9,10,11,12,13," << (static_cast<int>(dwCnt & ~DWORD{3}) >> 2)
                << ",15,16,17,18,19\n";
        }
    }
    {
        // This chooser has a block of its own so that it is gone before the next one, with other
        // answers, is made.
        winport::ScriptedFileChooser chooser({std::nullopt});
        QTest::mouseClick(pDlg->m_btnExecuteStream, Qt::LeftButton);
        EXPECT_FALSE(pDlg->IsRunning()) << "cancelling the file dialog ends the run at once";
        EXPECT_TRUE(Log(*pDlg).isEmpty());
    }
    winport::ScriptedFileChooser chooser({strPath, std::nullopt});
    QTest::mouseClick(pDlg->m_btnExecuteStream, Qt::LeftButton);
    WaitForRun(*pDlg);
    EXPECT_TRUE(Log(*pDlg).contains("Read data from stream"));
    EXPECT_TRUE(Log(*pDlg).contains("Calibration completed successfully.")) << Log(*pDlg).toStdString();
    // One sample for each of the 6000 rows, so the header line is not taken as data.
    EXPECT_EQ(6000, pDlg->LastRun()->m_nSampleCount);
    EXPECT_EQ(EEP_VALID_MARKER, ic->eeprom().word(EEP_WORD_VALID_SC));
}

TEST_F(CalibrationDlg, CancelWhileTheRunAsksStopsItAndCloseEmptiesTheLog) {
    // A scale that stands still: the probe finds no period and asks.
    sim::SignalParams params = ic->model().params();
    params.frequencyHz = 0.0;
    ic->model().setParams(params);
    auto pDlg = Open();
    // While a run goes, the Execute button is the Cancel button, so this click cancels from inside
    // the question. The prompter still answers Yes afterwards, and the cancel has to win over that
    // answer.
    ActingPrompter prompter([&] { QTest::mouseClick(pDlg->m_btnExecute, Qt::LeftButton); });
    QTest::mouseClick(pDlg->m_btnExecute, Qt::LeftButton);
    WaitForRun(*pDlg);
    // Exactly one question: after the cancel the run does not go on to ask again.
    EXPECT_EQ(1, prompter.texts.size());
    EXPECT_TRUE(Log(*pDlg).contains("The calibration was cancelled.")) << Log(*pDlg).toStdString();
    EXPECT_EQ(0, theApp.m_bMeasuring.load());
    EXPECT_NE(EEP_VALID_MARKER, ic->eeprom().word(EEP_WORD_VALID_SC));

    // Close hides the dialog but does not destroy it, so its emptied log can still be read here.
    QTest::mouseClick(pDlg->m_btnClose, Qt::LeftButton);
    EXPECT_FALSE(pDlg->isVisible());
    EXPECT_TRUE(Log(*pDlg).isEmpty());
}

// A termination signal while the run waits for the user's answer: the question closes as No, the run
// ends by itself, and the program ends from its own loop, the dialog (and its worker) going with it.
TEST_F(CalibrationDlg, TerminationWhileTheRunAsksEndsAfterTheQuestionClosed) {
    sim::SignalParams params = ic->model().params();
    params.frequencyHz = 0.0;
    ic->model().setParams(params);
    // The real prompter, unlike the one above, opens a modal window, and the test needs one for
    // the signal to arrive while it is open.
    winport::QtPrompter prompter;
    winport::Prompter::install(&prompter);
    auto pDlg = Open();
    CTerminationSignals termination;
    // Starts as true so that the check at the end also fails if the handler never ran.
    bool bQuestionOpenAtEnd = true;
    QObject::connect(&termination, &CTerminationSignals::terminationRequested, qApp, [&] {
        bQuestionOpenAtEnd = QApplication::activeModalWidget() != nullptr;
        pDlg.reset();
        QCoreApplication::quit();
    });
    QTimer signaller;
    // Looks every 5 ms for the question's window. The timer stops before the signal is raised, so
    // SIGTERM comes just once. termination has to exist by then, as the default action of SIGTERM
    // would end the whole test program.
    QObject::connect(&signaller, &QTimer::timeout, &signaller, [&signaller] {
        if (QApplication::activeModalWidget() != nullptr) {
            signaller.stop();
            std::raise(SIGTERM);
        }
    });
    signaller.start(5);
    // Posted with no delay, so the click happens inside exec() below and the run starts under the
    // program's own event loop.
    QTimer::singleShot(0, pDlg.get(), [&pDlg] { QTest::mouseClick(pDlg->m_btnExecute, Qt::LeftButton); });
    bool bTimedOut = false;
    // A way out if the question or the end never comes: after 60 seconds the windows are closed
    // and the loop is left with code 1, so the test fails instead of hanging.
    QTimer::singleShot(60000, qApp, [&bTimedOut] {
        bTimedOut = true;
        QApplication::closeAllWindows();
        QCoreApplication::exit(1);
    });
    QApplication::exec();
    winport::Prompter::install(nullptr);
    EXPECT_FALSE(bTimedOut);
    EXPECT_FALSE(signaller.isActive()) << "the run never asked";
    EXPECT_FALSE(bQuestionOpenAtEnd);
    EXPECT_EQ(pDlg, nullptr);
}

// What is typed on the pages holds for the rest of the run, and the settings file never sees it.
TEST_F(CalibrationDlg, OptionPagesKeepWhatIsTypedForTheRunOnly) {
    winport::SettingsStore& store = winport::SettingsStore::instance();
    store.useFolder(folder.path());
    theApp.m_bAdjustMode = 1;
    {
        auto pDlg = Open();
        EXPECT_EQ("DBL_EPSILON", pDlg->m_pPageLmmin->m_lists[0]->currentText());
        CEditReplace* pTolerance = pDlg->m_pPageAverage->m_editTolerance;
        pTolerance->setFocus();
        Clear(pTolerance);
        EXPECT_EQ(0.0, theApp.m_CalibSettings.m_dPeriodTolerance) << "an empty edit gives 0";
        // A comma is taken as the decimal separator here, while the amplitude further down is
        // typed with a point: both forms are accepted.
        QTest::keyClicks(pTolerance, "1,5");
        EXPECT_EQ(1.5, theApp.m_CalibSettings.m_dPeriodTolerance);
        QTest::mouseClick(pDlg->m_pPageAverage->m_checkAverage, Qt::LeftButton);
        EXPECT_EQ(0, theApp.m_CalibSettings.m_bKoeffAverage);

        pDlg->m_ctrlTab->setCurrentIndex(2);
        CEditReplace* pMaxcall = pDlg->m_pPageLmmin->m_edits[CConfigPageKoeffLmminDlg::EDIT_MAXCALL];
        pMaxcall->setFocus();
        Clear(pMaxcall);
        // A whole-number setting drops the decimals and does not round: 7.9 gives 7, not 8.
        QTest::keyClicks(pMaxcall, "7.9");
        EXPECT_EQ(7, theApp.m_CalibSettings.m_iMaxcall);
        QComboBox* pFtol = pDlg->m_pPageLmmin->m_lists[0];
        pFtol->setCurrentIndex(pFtol->findText("FLT_EPSILON"));
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the test sends the signal itself.
        emit pFtol->activated(pFtol->currentIndex());
        EXPECT_EQ(1.1920928955078125e-07, theApp.m_CalibSettings.m_dFtolConst);

        pDlg->m_ctrlTab->setCurrentIndex(1);
        CEditReplace* pAmpl = pDlg->m_pPageSignal->m_edits[12];
        pAmpl->setFocus();
        Clear(pAmpl);
        QTest::keyClicks(pAmpl, "0.3");
        EXPECT_EQ(0.3, theApp.m_CalibSettings.m_dSignalAMPL);
    }
    // A page shows what the settings hold when it is made.
    auto pDlg = Open();
    EXPECT_FALSE(pDlg->m_pPageAverage->m_checkAverage->isChecked());
    EXPECT_EQ("7", pDlg->m_pPageLmmin->m_edits[CConfigPageKoeffLmminDlg::EDIT_MAXCALL]->text());
    // Only the first character is compared, because the separator after it depends on the user's
    // locale.
    EXPECT_TRUE(pDlg->m_pPageSignal->m_edits[12]->text().startsWith("0"));

    theApp.WriteSettings();
    ASSERT_TRUE(store.sync());
    const QSettings file(store.filePath(), QSettings::IniFormat);
    // The Options section shows that the file really was written, so the missing Calibration
    // section is not just the sign of an empty file.
    EXPECT_TRUE(file.childGroups().contains("Options"));
    EXPECT_FALSE(file.childGroups().contains("Calibration"));
    // The store is shared by the whole program and must not go on pointing into this test's
    // folder, which is deleted with the fixture.
    store.useDefaultLocation();
}

// The edits show their settings with six decimals; every Signal edit takes what is typed; a float
// constant or the info code is set by choosing an entry, never by typed text.
TEST_F(CalibrationDlg, OptionEditsShowSixDecimalsAndTheListsTakeNoTypedText) {
    theApp.m_bAdjustMode = 1;
    auto pDlg = Open();
    const QChar chDecimal = CUserLocale::DecimalSeparator();
    // Puts the locale's separator into an expected text: where that is a comma, "2.000000" becomes
    // "2,000000".
    const auto decimals = [chDecimal](const char* pszText) {
        return QString::fromLatin1(pszText).replace(QLatin1Char('.'), chDecimal);
    };
    EXPECT_EQ(decimals("2.000000"), pDlg->m_pPageAverage->m_editTolerance->text());
    const auto& edits = pDlg->m_pPageSignal->m_edits;
    EXPECT_EQ(decimals("1.000000"), edits[0]->text());  // AAP
    EXPECT_EQ(decimals("0.000000"), edits[4]->text());  // OAP
    EXPECT_EQ(decimals("0.280000"), edits[12]->text()); // AMPL

    pDlg->m_ctrlTab->setCurrentIndex(1);
    // OAP ... PBN: typed into and kept.
    const std::array<double CCalibSettings::*, 8> offsetsAndPhases = {
        &CCalibSettings::m_dSignalOAP, &CCalibSettings::m_dSignalOAN, &CCalibSettings::m_dSignalOBP,
        &CCalibSettings::m_dSignalOBN, &CCalibSettings::m_dSignalPAP, &CCalibSettings::m_dSignalPAN,
        &CCalibSettings::m_dSignalPBP, &CCalibSettings::m_dSignalPBN};
    for (std::size_t i = 0; i < offsetsAndPhases.size(); ++i) {
        // The eight offsets and phases follow the first four edits: i = 0 is edits[4], OAP, and i
        // = 7 is edits[11], PBN, just before AMPL at 12. The array of members has to keep the
        // order of the edits.
        CEditReplace* pEdit = edits[4 + i];
        pEdit->setFocus();
        Clear(pEdit);
        QTest::keyClicks(pEdit, "1,5");
        EXPECT_EQ(1.5, theApp.m_CalibSettings.*offsetsAndPhases[i]) << i;
        EXPECT_EQ(decimals("1.5"), pEdit->text()) << i;
    }

    pDlg->m_ctrlTab->setCurrentIndex(2);
    CConfigPageKoeffLmminDlg& lmmin = *pDlg->m_pPageLmmin;
    QStringList infoItems;
    for (int i = 0; i < lmmin.m_listInfo->count(); ++i) {
        infoItems << lmmin.m_listInfo->itemText(i);
    }
    // The codes are padded to two characters. This is why both "7" and " 7" are tried below: only
    // the second is spelled exactly like an entry.
    EXPECT_EQ(QStringList({" 0", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10"}), infoItems);
    struct STyped {
        QComboBox* pList;
        const char* pszText;
    };
    const STyped typed[] = {
        {lmmin.m_lists[0], "foo"}, {lmmin.m_lists[0], "DBL_MAX"}, {lmmin.m_lists[2], "NULL"},
        {lmmin.m_listInfo, "7"},   {lmmin.m_listInfo, " 7"},
    };
    for (const STyped& t : typed) {
        SCOPED_TRACE(t.pszText);
        const int nCount = t.pList->count();
        const int nIndex = t.pList->currentIndex();
        t.pList->setFocus();
        // Selects the whole text so that the typing replaces it. An editable combo box can add
        // typed text as a new entry on Return, or select one that matches; the count catches the
        // first and the index the second.
        QTest::keyClick(t.pList->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(t.pList->lineEdit(), QString::fromLatin1(t.pszText));
        QTest::keyClick(t.pList->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(nCount, t.pList->count());
        EXPECT_EQ(nIndex, t.pList->currentIndex());
    }
    EXPECT_EQ(DBL_EPSILON, theApp.m_CalibSettings.m_dFtolConst);
    EXPECT_EQ(DBL_EPSILON, theApp.m_CalibSettings.m_dGtolConst);
    EXPECT_EQ(0, theApp.m_CalibSettings.m_iInfo);
}

TEST_F(CalibrationDlg, GermanEditionShowsNoEnglish) {
#ifndef NERIX_DE_QM_DIR
    // Without the folder of translations the test is reported as skipped, not as passed.
    GTEST_SKIP() << "no German edition in this build";
#else
    winport::TranslationSet translations;
    // Installed before Open(), so the translations are in place when the dialog builds its
    // controls on first show. The samples below come from the title, buttons, checks, lists, tabs,
    // an option page and the tooltips.
    ASSERT_GT(translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR)), 0);
    theApp.m_bAdjustMode = 1;
    auto pDlg = Open();
    EXPECT_EQ("Kalibrierung 360°/SC-Korrektur", pDlg->windowTitle());
    EXPECT_EQ("Ausführen", pDlg->m_btnExecute->text());
    EXPECT_EQ("Schließen", pDlg->m_btnClose->text());
    EXPECT_EQ("360°-Korrektur ausführen", pDlg->m_checkExecute360->text());
    EXPECT_EQ("Zählerwert", pDlg->m_listInputSignal->itemText(0));
    EXPECT_EQ("Mittelwert", pDlg->m_ctrlTab->tabText(0));
    EXPECT_EQ("negative PHI-Differenz", pDlg->m_pPageSignal->m_checkNegativePhiDiff->text());
    EXPECT_TRUE(pDlg->m_editZZahl->toolTip().startsWith("Die ZZahl des ICs"));
    EXPECT_TRUE(pDlg->m_editBaseRate->toolTip().startsWith("Die Interpolationsbasisrate"));
#endif
}

} // namespace
