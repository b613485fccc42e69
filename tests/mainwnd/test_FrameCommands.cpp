// The frame's commands offscreen: their update rules on the real actions, the export dialog from
// the stream to the file, the about box following plug and unplug, the serial-number dialog.
#include "MainWndFixture.h"

#include "CAboutDlg.h"
#include "CDeviceSelectDlg.h"
#include "CEditReplace.h"
#include "CEepromWriteLock.h"
#include "CExportDlg.h"
#include "CExtToolControlBarEx.h"
#include "CSerialNoDlg.h"
#include "CTextProgressCtrl.h"
#include "ConfigWindow.h"
#include "NerixRegisterMap.h"

#include "sim/Faults.h"
#include "winport/ScriptedFileChooser.h"
#include "winport/ScriptedPrompter.h"
#include "winport/TranslationSet.h"
#include "winport/WinDefs.h"

#include "../controls/GuiTestMain.h"
#include "../controls/HeldKey.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <future>
#include <initializer_list>
#include <thread>

namespace {

// Gives the tests an open, empty sample stream and a fresh export folder. Modal dialogs are driven
// by timers started before the command, because trigger() does not return until the dialog has
// closed.
class FrameCommandsTest : public MainWndFixture {
protected:
    void SetUp() override {
        MainWndFixture::SetUp();
        theApp.BuildValueLists();
        theApp.m_strExportDirectory = m_exportDir.path();
        theApp.m_iExportType = 0;
        theApp.m_iExportFormat = 0;
        // With overwriting allowed an existing file raises no question. Tests about the question
        // turn this off.
        theApp.m_bExportOverwrite = 1;
        ASSERT_TRUE(theApp.m_Stream.Open((m_dir.path() + "/stream.dat").toLocal8Bit().constData(), 1000));
    }
    void TearDown() override {
        // The stream's file lies in the base fixture's folder, so it is closed before the base
        // tears down.
        theApp.m_Stream.Close();
        MainWndFixture::TearDown();
    }

    // Runs the export until the dialog stops its timer.
    static void RunExport(CExportDlg& dlg) {
        // The click starts the export and the steps are then called directly, without waiting for
        // the dialog's timer. The limit of 1000 turns an export that does not end into a failed
        // check instead of a hanging test.
        QTest::mouseClick(dlg.ExportButton(), Qt::LeftButton);
        for (int i = 0; i < 1000 && dlg.IsExporting(); ++i) {
            dlg.OnExportStep();
        }
    }

    QByteArray ExportFile(const char* pszName = "Nerix_Export.csv") const {
        QFile file(QDir(m_exportDir.path()).filePath(QString::fromLatin1(pszName)));
        // A file that cannot be opened reads as empty, so a missing export shows up in the
        // comparison that follows.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_exportDir;
};

TEST_F(FrameCommandsTest, UpdateRulesFollowTheDeviceAndTheWindows) {
    CMainFrame& frame = MakeFrame();
    // The actions take over the state when this is called, so it is repeated after each change
    // below.
    frame.UpdateCommandUi();
    for (const int nId : {32882, 32883, 32884, 32933, 32935, 32887}) {
        EXPECT_FALSE(frame.CommandAction(nId)->isEnabled()) << "no adapter " << nId;
    }
    Connect(m_ic);
    frame.UpdateCommandUi();
    EXPECT_FALSE(frame.CommandAction(32882)->isEnabled()) << "an adapter but no IC";
    // An open adapter alone is not enough; the commands need this state as well.
    theApp.m_iICState = 1;
    frame.UpdateCommandUi();
    EXPECT_TRUE(frame.CommandAction(32882)->isEnabled());
    EXPECT_FALSE(frame.CommandAction(32873)->isEnabled());
    EXPECT_FALSE(frame.CommandAction(32873)->isChecked());

    // The toolbar button is watched while the menu command opens the window, which shows that both
    // follow the window and not the click.
    QAction* pConfigButton = frame.CommandAction(32838);
    EXPECT_FALSE(pConfigButton->isChecked());
    frame.CommandAction(32865)->trigger();
    frame.UpdateCommandUi();
    EXPECT_TRUE(pConfigButton->isChecked()) << "the toolbar button shows the open configuration window";
    EXPECT_TRUE(frame.CommandAction(32865)->isChecked());
    ConfigDlgOf(frame)->hide();
    frame.UpdateCommandUi();
    EXPECT_FALSE(pConfigButton->isChecked());

    theApp.m_iInterface = 1;
    frame.UpdateCommandUi();
    EXPECT_FALSE(frame.CommandAction(32805)->isEnabled());
    EXPECT_FALSE(frame.CommandAction(32885)->isChecked());
}

// "SPI" releases the adapter; the next scan finds it again and reconnects.
TEST_F(FrameCommandsTest, SpiReconnectsTheAdapterAtTheNextScan) {
    CMainFrame& frame = MakeFrame();
    m_world->plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, m_ic));
    // One complete scan without waiting: the timer tick starts it, OnDestroy() waits for the
    // worker, and the messages posted meanwhile are then delivered on this thread. Without the
    // last step the connection would not be seen yet.
    const auto scan = [&frame] {
        frame.GetView()->OnTimer(CNerixView::IDT_TIMER1);
        frame.EnsureDeviceSelectDlg()->OnDestroy(); // the scan's worker has finished
        DeliverPosted();
    };
    scan();
    ASSERT_TRUE(g_Modell.IsChannelAOpen()) << "the only adapter is connected by itself";
    frame.CommandAction(32885)->trigger();
    EXPECT_FALSE(g_Modell.IsChannelAOpen());
    // The timer has to keep running, or no later scan would find the released adapter.
    EXPECT_TRUE(frame.GetView()->IsScanTimerRunning());
    scan();
    EXPECT_TRUE(g_Modell.IsChannelAOpen()) << "reconnected";
    // The board was plugged in as NX01; the selected device is its channel A, which carries the
    // letter in its serial number.
    EXPECT_EQ(QString::fromLatin1(theApp.m_SelectedDevice.SerialNumber), QStringLiteral("NX01A"));
}

// While a worker writes the EEPROM, the menu's commands that write it or swap the adapter are
// refused before they ask anything: no question, dialog or file chooser opens, nothing is sent, the
// adapter stays, and the refusal is the one message. Once the worker is done, they work again.
TEST_F(FrameCommandsTest, WhileAWorkerWritesTheMenusWritersAreRefusedBeforeTheyAsk) {
    CMainFrame& frame = MakeFrame();
    Connect(m_ic);
    theApp.m_iICState = 1;
    frame.UpdateCommandUi();
    frame.EnsureDeviceSelectDlg(); // as the scans have made it
    // Two signals make the order certain: held tells that the worker has the lock, release lets it
    // go. No sleeping is involved.
    std::promise<void> held;
    std::promise<void> release;
    std::thread worker([&held, &release] {
        // The permit lives until the thread function returns, so the lock is held as long as the
        // worker waits below.
        const CEepromWriteLock permit;
        held.set_value();
        release.get_future().wait();
    });
    // Without this wait the commands could run before the lock is taken and would then be carried
    // out.
    held.get_future().wait();
    int nDialogs = 0;
    // A dialog opened by mistake would block trigger() for good. The timer closes it and counts
    // it, so the mistake ends in a failed check.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &closer, [&nDialogs] {
        if (auto* pDlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++nDialogs;
            pDlg->reject();
        }
    });
    closer.start(5);
    winport::ScriptedFileChooser chooser;
    winport::ScriptedPrompter prompter;
    for (const int nCommand : {32933, 32887, 32935, 32930, 32885}) {
        frame.CommandAction(nCommand)->trigger();
    }
    // The worker is released and joined before the first ASSERT. An early return with the thread
    // still joinable would end the whole test program.
    release.set_value();
    worker.join();
    EXPECT_EQ(nDialogs, 0);
    EXPECT_TRUE(chooser.requests().empty());
    // One message for each of the five commands, so none was refused silently or asked twice.
    ASSERT_EQ(prompter.questions().size(), 5u);
    for (const auto& question : prompter.questions()) {
        EXPECT_TRUE(question.text.startsWith(QStringLiteral("Another task is writing the EEPROM")))
            << question.text.toStdString();
    }
    EXPECT_TRUE(m_world->log().ofKind("eeprom-write").empty());
    EXPECT_TRUE(g_Modell.IsChannelAOpen()) << "the adapter went under the worker";
    // The same command as before, now without the lock, shows that it was the lock that refused
    // it.
    frame.CommandAction(32885)->trigger();
    EXPECT_FALSE(g_Modell.IsChannelAOpen()) << "SPI released nothing after the worker had ended";
}

// The maker's test mode must not outlive the program: ending it with the mode on leaves the mode
// while the adapter can still reach the IC.
TEST_F(FrameCommandsTest, ProgramEndLeavesTheMakersTestMode) {
    CMainFrame& frame = MakeFrame();
    Connect(m_ic);
    theApp.m_iICState = 1;
    // Toggled before the configuration window opens, because the page selected below belongs to
    // the maker mode.
    frame.ToggleHovikMode();
    winport::ScriptedPrompter prompter;
    frame.CommandAction(32865)->trigger();
    ASSERT_TRUE(ConfigDlgOf(frame)->SelectTab(CConfigDlg::PAGE_HOVIK));
    QWidget* pPage = ConfigDlgOf(frame)->Page(CConfigDlg::PAGE_HOVIK);
    ASSERT_NE(pPage, nullptr);
    QPushButton* pActivate = nullptr;
    for (QPushButton* pButton : pPage->findChildren<QPushButton*>()) {
        // The button is found by its English text, so this works as long as no translation is
        // installed. It has no break; with several matches the last would be taken.
        pActivate = pButton->text() == QStringLiteral("activate") ? pButton : pActivate;
    }
    ASSERT_NE(pActivate, nullptr);
    QTest::mouseClick(pActivate, Qt::LeftButton);
    // Makes sure that the mode was really on; otherwise the check after the end would prove
    // nothing.
    ASSERT_TRUE(m_world->board(m_adapter)->testMode());
    // The adapter selection releases the adapter at the end once it exists.
    ASSERT_NE(frame.EnsureDeviceSelectDlg(), nullptr);

    frame.DestroyWindow();
    EXPECT_FALSE(m_world->board(m_adapter)->testMode());
    // The mask picks bits 10 to 15 of the register, which must all be clear. The IC model is read
    // directly, without a transfer through the adapter.
    EXPECT_EQ(m_ic->peek32(REG_CFGTM) & 0xFC00u, 0u) << "the IC is left write-enabled";
}

TEST_F(FrameCommandsTest, IcCommandItemsSendTheirCodes) {
    CMainFrame& frame = MakeFrame();
    Connect(m_ic);
    theApp.m_iICState = 1;
    // A disabled action ignores trigger(), so the commands must be enabled first.
    frame.UpdateCommandUi();
    for (const int nId : {32882, 32883, 32884}) {
        frame.CommandAction(nId)->trigger();
    }
    std::vector<int> codes;
    for (const sim::Event& e : m_world->log().ofKind("cmd")) {
        // Other commands can be in the log too. The second byte is taken from those that start
        // with 0x50, and the length test protects the access to it.
        if (e.bytes.size() >= 2 && e.bytes[0] == 0x50) {
            codes.push_back(e.bytes[1]);
        }
    }
    // The order counts as well: 32882 sends 1, 32883 sends 2 and 32884 sends 4.
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 4}));
}

TEST_F(FrameCommandsTest, ExportCommandPausesTheAcquisitionWithoutStoppingTheMeasurement) {
    CMainFrame& frame = MakeFrame();
    theApp.m_bMeasuring = 1;
    // Neither value can come from the flags, so -1 in a failure tells that the timer did not run
    // inside the dialog.
    int nPausedInside = -1;
    int nMeasuringInside = -1;
    // The timer fires in the dialog's own event loop. The flags are read there, while the command
    // is still waiting, and the dialog is then closed so that the command can return.
    QTimer::singleShot(0, [&] {
        nPausedInside = theApp.m_bAcquisitionPaused;
        nMeasuringInside = theApp.m_bMeasuring;
        if (auto* pDlg = qobject_cast<CExportDlg*>(QApplication::activeModalWidget())) {
            pDlg->OnCancel();
        }
    });
    frame.CommandAction(32840)->trigger();
    EXPECT_EQ(nPausedInside, 1);
    EXPECT_EQ(nMeasuringInside, 1) << "the scan must not take the export for a stopped measurement";
    EXPECT_EQ(theApp.m_bAcquisitionPaused, 0);
    EXPECT_EQ(theApp.m_bMeasuring, 1);
}

TEST_F(FrameCommandsTest, EmptyStreamExportsTheHeaderAndFillsTheProgress) {
    CExportDlg dlg;
    EXPECT_EQ(dlg.CloseButton()->text(), QStringLiteral("Close"));
    RunExport(dlg);
    const QByteArray file = ExportFile();
    EXPECT_TRUE(file.startsWith("\"TimeStamp\";\"Sine ADC\";"));
    EXPECT_TRUE(file.endsWith("\"Difference Phase (DPHI)\";\r\n"));
    // One line end means the header alone, without a row of data.
    EXPECT_EQ(file.count("\r\n"), 1);
    // The progress counts the samples plus one closing step, so even an empty stream ends at 1.
    EXPECT_EQ(dlg.Progress()->GetPos(), 1);
    EXPECT_EQ(dlg.StateText()->text(), QStringLiteral("Export successfully completed."));
    EXPECT_TRUE(dlg.ExportButton()->isEnabled());
}

TEST_F(FrameCommandsTest, RowsInSlicesWithTheProgressOneStepPerSample) {
    std::vector<_STRUCT_FPGAVALUES> samples(250);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i].ulCNT = static_cast<uint32_t>(i * 8);
        // A negative value shows how the hexadecimal format widens it: the 16-bit -2 becomes
        // 0xFFFFFFFE.
        samples[i].ssSIN_ADCValue = -2;
    }
    ASSERT_TRUE(theApp.m_Stream.Write(samples));
    theApp.m_iExportType = 1;
    theApp.m_iExportFormat = 1;
    CExportDlg dlg;
    // The steps are called by hand here instead of through RunExport(), so that the position can
    // be noted after each one.
    QTest::mouseClick(dlg.ExportButton(), Qt::LeftButton);
    EXPECT_FALSE(dlg.TypeList()->isEnabled());
    EXPECT_EQ(dlg.CloseButton()->text(), QStringLiteral("Cancel"));
    std::vector<int> positions;
    while (dlg.IsExporting()) {
        dlg.OnExportStep();
        positions.push_back(dlg.Progress()->GetPos());
    }
    // Two steps pass before the first samples. Then 250 samples go out as 100, 100 and 50, and the
    // closing step moves the position to 251.
    EXPECT_EQ(positions, (std::vector<int>{0, 0, 100, 200, 250, 251}));
    const QByteArray file = ExportFile("Nerix_Export.dat2");
    // 250 rows and the header.
    EXPECT_EQ(file.count("\r\n"), 251);
    EXPECT_TRUE(file.contains("\r\n0 0xFFFFFFFE 0x00000000 "));
}

TEST_F(FrameCommandsTest, OverwriteQuestionNoKeepsTheFileAndSaysSo) {
    theApp.m_bExportOverwrite = 0;
    QFile old(QDir(m_exportDir.path()).filePath("Nerix_Export.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    CExportDlg dlg;
    winport::ScriptedPrompter prompter({winport::IDNO});
    RunExport(dlg);
    EXPECT_EQ(ExportFile(), QByteArray("old"));
    ASSERT_EQ(prompter.questions().size(), 1u);
    EXPECT_EQ(prompter.questions()[0].text,
              QStringLiteral("The file Nerix_Export.csv already exists. Overwrite?"));
    // The progress reaches its end although nothing was written, so the text is what tells the
    // user that the file was kept.
    EXPECT_NE(dlg.StateText()->text(), QStringLiteral("Export successfully completed."));
    EXPECT_TRUE(dlg.StateText()->text().contains(QStringLiteral("Nerix_Export.csv")));
    EXPECT_EQ(dlg.Progress()->GetPos(), 1);

    // The same dialog runs a second time, which shows that a refusal leaves it ready for use.
    prompter.addAnswer(winport::IDYES);
    RunExport(dlg);
    EXPECT_TRUE(ExportFile().startsWith("\"TimeStamp\""));
}

// The sentence that the file was kept is the longest state text; in German it is wider than the
// dialog first shown, which grows to show it whole and keeps that room.
TEST_F(FrameCommandsTest, TheKeptFileSentenceShowsWholeInGerman) {
    // Installed before the dialog is made, so that its texts and its first size are German.
    winport::TranslationSet translations;
    ASSERT_GT(translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR)), 0);
    theApp.m_bExportOverwrite = 0;
    QFile old(QDir(m_exportDir.path()).filePath("Nerix_Export.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // An empty file is enough to raise the question.
    old.close();
    CExportDlg dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    winport::ScriptedPrompter prompter({winport::IDNO});
    RunExport(dlg);
    // The longer text asks for a new layout through posted events; without delivering them the old
    // width would be measured.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    const QLabel* pState = dlg.StateText();
    ASSERT_TRUE(pState->text().contains(QStringLiteral("beibehalten"))) << pState->text().toStdString();
    const QFontMetrics fm(pState->font());
    const int nNeed = fm.boundingRect(QRect(0, 0, 100000, 100000), 0, pState->text()).width();
    EXPECT_GE(pState->contentsRect().width(), nNeed);
    const QSize shown = dlg.size();
    // Tries to take back 40 pixels. The size has to stay, so the grown width must have become the
    // lower limit.
    dlg.resize(shown - QSize(40, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.size(), shown) << "the whole sentence keeps its room";
}

// The resizable dialogs can be made larger, but never smaller than they were first shown.
TEST_F(FrameCommandsTest, ResizableDialogsNeverGoBelowTheirFirstSize) {
    CMainFrame& frame = MakeFrame();
    CAboutDlg about;
    CExportDlg exportDlg;
    // The list names its element type because the three pointers have different classes.
    for (QWidget* pDlg : std::initializer_list<QWidget*>{&about, &exportDlg, frame.EnsureDeviceSelectDlg()}) {
        const char* pszName = pDlg->metaObject()->className();
        pDlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pDlg)) << pszName;
        const QSize first = pDlg->size();
        // Width alone, height alone and both together, so that a limit in just one direction is
        // noticed.
        for (const QSize& smaller : {first - QSize(8, 0), first - QSize(0, 8), QSize(1, 1)}) {
            pDlg->resize(smaller);
            QCoreApplication::processEvents();
            EXPECT_EQ(pDlg->size(), first) << pszName;
        }
        pDlg->resize(first + QSize(40, 30));
        QCoreApplication::processEvents();
        EXPECT_EQ(pDlg->size(), first + QSize(40, 30)) << pszName;
        pDlg->hide();
    }
}

TEST_F(FrameCommandsTest, FileThatCannotBeCreatedIsReportedNotCompleted) {
    // A folder with the export's name makes creating the file fail whatever rights the user has.
    ASSERT_TRUE(QDir(m_exportDir.path()).mkdir("Nerix_Export.csv"));
    CExportDlg dlg;
    winport::ScriptedPrompter prompter;
    RunExport(dlg);
    ASSERT_EQ(prompter.questions().size(), 1u);
    // The flags also hold the buttons, so the icon is masked out before the comparison.
    EXPECT_EQ(prompter.questions()[0].flags & winport::MB_ICONMASK, winport::MB_ICONERROR);
    EXPECT_TRUE(prompter.questions()[0].text.contains(QStringLiteral("could not be created")));
    EXPECT_NE(dlg.StateText()->text(), QStringLiteral("Export successfully completed."));
    EXPECT_FALSE(dlg.IsExporting());
}

TEST_F(FrameCommandsTest, CancelKeepsWhatWasWrittenAndAMissingFolderDisablesExport) {
    ASSERT_TRUE(theApp.m_Stream.Write(std::vector<_STRUCT_FPGAVALUES>(300)));
    CExportDlg dlg;
    QTest::mouseClick(dlg.ExportButton(), Qt::LeftButton);
    // As in the slices above, the first two steps write no samples and the third writes 100 of the
    // 300.
    for (int i = 0; i < 3; ++i) {
        dlg.OnExportStep();
    }
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.IsExporting());
    EXPECT_EQ(dlg.StateText()->text(), QStringLiteral("Cancel by user"));
    // The header and the 100 rows written before the cancel.
    EXPECT_EQ(ExportFile().count("\r\n"), 101);

    theApp.m_strExportDirectory = m_exportDir.path() + "/missing";
    CExportDlg other;
    EXPECT_FALSE(other.ExportButton()->isEnabled());
}

TEST_F(FrameCommandsTest, GermanExportDialogAndNumbersWithPoint) {
    winport::TranslationSet translations;
    translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR));
    // The type list takes its entries from these lists, so they are built again after the German
    // texts are installed.
    theApp.BuildValueLists();
    std::vector<_STRUCT_FPGAVALUES> samples(2);
    samples[0].ssSIN_ADCValue = 1234;
    samples[1].ssSIN_ADCValue = 1237;
    ASSERT_TRUE(theApp.m_Stream.Write(samples));
    CExportDlg dlg;
    EXPECT_EQ(dlg.CloseButton()->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(dlg.TypeList()->itemText(0), QStringLiteral("Messdaten"));
    EXPECT_EQ(dlg.OverwriteCheck()->text(), QStringLiteral("Dateien überschreiben"));
    RunExport(dlg);
    EXPECT_EQ(dlg.StateText()->text(), QStringLiteral("Export erfolgreich abgeschlossen."));
    const QByteArray file = ExportFile();
    // Part 0 is the header. value(1) gives an empty array if there is no row, so the checks fail
    // without an access out of range.
    const QByteArray firstRow = file.split('\n').value(1);
    EXPECT_TRUE(firstRow.startsWith("0;")) << firstRow.constData();
    // A German decimal comma must not get into the file, whatever the language of the dialog.
    EXPECT_FALSE(firstRow.contains(',')) << firstRow.constData();
    EXPECT_TRUE(firstRow.contains('.')) << firstRow.constData();
}

TEST_F(FrameCommandsTest, AboutBoxFollowsPlugAndUnplug) {
    CAboutDlg dlg;
    EXPECT_EQ(dlg.DeviceText(), QStringLiteral("No device found"));
    EXPECT_EQ(dlg.AdapterPicture(), 0);
    EXPECT_TRUE(CAboutDlg::VersionText().contains(QStringLiteral("DLL-Version SPI:  ")));

    Connect(m_ic);
    theApp.m_iICState = 1;
    // The box polls the device on its timer. The tick is called directly, so the test does not
    // have to wait.
    dlg.OnTimer();
    EXPECT_EQ(dlg.DeviceText(), QStringLiteral("SPI adapter:\tHovik - Portlet A\nSerien number:\tNX01\n\n"
                                               "connected IC:\tPendro"));
    EXPECT_EQ(dlg.AdapterPicture(), 2);
    EXPECT_EQ(dlg.IcPicture(), 1);

    // Going offline clears the text again even though the adapter is still plugged in.
    g_Modell.m_bOffline = 1;
    dlg.OnTimer();
    EXPECT_EQ(dlg.DeviceText(), QStringLiteral("No device found"));
    EXPECT_EQ(dlg.IcPicture(), 1) << "the pictures only switch towards connected";
}

// Enter closes the box wherever the focus is (a link never opens by it), and the strip runs down
// the whole right edge of the box.
TEST_F(FrameCommandsTest, AboutBoxClosesOnEnterAndItsStripSpansTheRightEdge) {
    CAboutDlg dlg;
    dlg.resize(600, 500);
    dlg.show();
    const QWidget* pStrip = nullptr;
    for (const QWidget* pChild : dlg.findChildren<QWidget*>()) {
        // The strip has no accessor, so it is found by its id property.
        pStrip = pChild->property("id").toInt() == 2800 ? pChild : pStrip;
    }
    ASSERT_NE(pStrip, nullptr);
    EXPECT_EQ(pStrip->geometry().top(), 0);
    // bottom() and right() are the last pixels inside. For a box 500 high the strip has to end at
    // 499.
    EXPECT_EQ(pStrip->geometry().bottom(), dlg.height() - 1);
    EXPECT_EQ(pStrip->geometry().right(), dlg.width() - 1);
    // Its picture, not only its place: the bottom row is drawn.
    const QImage strip = const_cast<QWidget*>(pStrip)->grab().toImage();
    const QColor background = dlg.palette().color(QPalette::Window);
    int nDrawn = 0;
    for (int x = 0; x < strip.width(); ++x) {
        // Counts the pixels that differ from the window colour; a strip whose picture ended early
        // would give 0 here.
        nDrawn += strip.pixelColor(x, strip.height() - 1) != background ? 1 : 0;
    }
    EXPECT_GT(nDrawn, 0);
    QList<QWidget*> focusable;
    for (QWidget* pChild : dlg.findChildren<QWidget*>()) {
        // The policy is a set of bits, so the tab bit is tested instead of comparing the whole
        // value.
        if ((pChild->focusPolicy() & Qt::TabFocus) != 0 && pChild->isVisible()) {
            focusable << pChild;
        }
    }
    EXPECT_GE(focusable.size(), 3); // the links, the device text and OK
    for (QWidget* pChild : focusable) {
        // The result is reset and the box shown again for each control, so that Accepted can come
        // only from the key press of this round.
        dlg.setResult(QDialog::Rejected);
        dlg.show();
        pChild->setFocus();
        QTest::keyClick(pChild, Qt::Key_Return);
        EXPECT_FALSE(dlg.isVisible()) << pChild->metaObject()->className();
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << pChild->metaObject()->className();
    }
}

TEST_F(FrameCommandsTest, AboutBoxOpensOnlyHttpsAndMailLinks) {
    EXPECT_TRUE(CAboutDlg::IsOpenableLink(QUrl("https://www.hovik.example")));
    EXPECT_TRUE(CAboutDlg::IsOpenableLink(QUrl("mailto:info@hovik.example")));
    for (const char* pszLink :
         {"http://www.hovik.example", "file:///etc/passwd", "javascript:alert(1)", ""}) {
        // The empty link is refused as well, since it has no scheme at all.
        EXPECT_FALSE(CAboutDlg::IsOpenableLink(QUrl(QString::fromLatin1(pszLink)))) << pszLink;
    }
    CAboutDlg dlg;
    EXPECT_EQ(dlg.WebButton()->text(), QStringLiteral("https://www.hovik.example"));
}

TEST_F(FrameCommandsTest, AboutBoxIsClosedByTheFrameMessage) {
    CMainFrame& frame = MakeFrame();
    bool bClosed = false;
    // Runs inside the about box's event loop. The command below returns when the message has
    // closed the box, so reaching the check is part of the proof.
    QTimer::singleShot(0, [&] {
        frame.OnCloseAboutDlg(0, 0);
        bClosed = true;
    });
    frame.CommandAction(32837)->trigger();
    EXPECT_TRUE(bClosed);
}

TEST_F(FrameCommandsTest, SerialNumberDialogSplitsAndComposesWordFour) {
    // The upper three bits hold the type and the lower thirteen the serial number: 0x2073 is type
    // 1 and 0x73 = 115.
    CSerialNoDlg calvo(0x2073);
    EXPECT_EQ(calvo.ProductTypeList()->currentText(), QStringLiteral("Calvo"));
    EXPECT_EQ(calvo.SerialEdit()->GetValue(), 115u);
    EXPECT_EQ(calvo.ProductionWord(), 0x2073);
    calvo.ProductTypeList()->setCurrentIndex(2);
    calvo.SerialEdit()->SetValue(1, true);
    // Type 2 gives 2 << 13 = 0x4000, and the serial number 1 makes it 0x4001.
    EXPECT_EQ(calvo.ProductionWord(), 0x4001);

    CSerialNoDlg typeFive(static_cast<WORD>(5 << 13 | 7));
    // Type 5 has no entry in the list, so nothing is selected. The dialog has to remember the type
    // it was given.
    EXPECT_EQ(typeFive.ProductTypeList()->currentIndex(), -1);
    EXPECT_EQ(typeFive.ProductionWord(), 5 << 13 | 7)
        << "unless a type is chosen, the same type is written back";

    CSerialNoDlg dlg(0);
    dlg.SerialEdit()->SetValue(9999, true);
    // 8191 is the largest number in thirteen bits; 9999 would run into the type.
    EXPECT_LE(dlg.SerialEdit()->GetValue(), 8191u);
    EXPECT_EQ(dlg.ProductionWord() >> 13, 0) << "the serial never reaches the type bits";
}

// The title bar holds the caption whole: the box offers neither minimise nor maximise (at a fixed
// size), and it is as wide as the caption in a bold font with four buttons beside it.
TEST_F(FrameCommandsTest, SerialNumberDialogHasRoomForItsWholeTitle) {
    CSerialNoDlg dlg(0);
    dlg.show();
    EXPECT_FALSE(dlg.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // Equal limits fix the size, so the user cannot widen a box that is too narrow for its title.
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
    QFont bold = dlg.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // A button is taken as twice the text height. With a height of 16 the four need 128 pixels
    // beside the bold caption.
    EXPECT_GE(dlg.width(), metrics.horizontalAdvance(dlg.windowTitle()) + 4 * metrics.height() * 2);
}

TEST_F(FrameCommandsTest, ChangeSerialNumberWritesWordFourOrRefusesWithoutIt) {
    CMainFrame& frame = MakeFrame();
    Connect(m_ic);
    theApp.m_iICState = 1;
    frame.UpdateCommandUi();
    {
        // Every transfer fails for a while: word 4 cannot be read, so no dialog can destroy it.
        sim::TransferFault fault;
        fault.kind = sim::TransferFaultKind::FailStatus;
        // A count of 0 leaves the fault in force until clearFaults() removes it.
        fault.times = 0;
        m_world->injectFault(m_adapter, 0, fault);
        winport::ScriptedPrompter prompter;
        frame.CommandAction(32887)->trigger();
        ASSERT_EQ(prompter.questions().size(), 1u);
        EXPECT_EQ(prompter.questions()[0].flags & winport::MB_ICONMASK, winport::MB_ICONERROR);
        m_world->clearFaults();
    }
    m_ic->eeprom().setWord(4, 0x2073);
    // Started before the command, since the dialog it operates does not exist until trigger() is
    // under way.
    QTimer::singleShot(0, [] {
        if (auto* pDlg = qobject_cast<CSerialNoDlg*>(QApplication::activeModalWidget())) {
            pDlg->ProductTypeList()->setCurrentIndex(2);
            pDlg->SerialEdit()->SetValue(100, true);
            QTest::mouseClick(pDlg->WriteButton(), Qt::LeftButton);
        }
    });
    winport::ScriptedPrompter prompter;
    frame.CommandAction(32887)->trigger();
    // The write goes on after the command has returned. Without waiting for it the word could
    // still be the old one.
    frame.FinishEepromJob();
    // Type 2 gives 0x4000 and the serial number 100 is 0x64.
    EXPECT_EQ(m_ic->eeprom().word(4), 0x4064);
    ASSERT_EQ(prompter.questions().size(), 1u);
    EXPECT_EQ(prompter.questions()[0].text,
              QStringLiteral("The EEPROM data has been successfully programmed."));
}

// The Enter that chose a command from the menu, held on, reaches the dialog it opens: it neither
// writes word 4 nor starts the export; each dialog waits for a key pressed while it is open.
TEST_F(FrameCommandsTest, AHeldEnterNeitherWritesTheSerialNumberNorStartsTheExport) {
    CMainFrame& frame = MakeFrame();
    Connect(m_ic);
    theApp.m_iICState = 1;
    frame.UpdateCommandUi();
    winport::ScriptedPrompter prompter;
    for (const int nCommand : {32887, 32840}) {
        bool bWaited = false;
        QTimer::singleShot(0, [&bWaited] {
            QWidget* pDlg = QApplication::activeModalWidget();
            ASSERT_NE(pDlg, nullptr);
            // The key goes to the window, which passes it to the control with the focus as it
            // would a real key.
            HoldKey(pDlg->windowHandle(), Qt::Key_Return, QStringLiteral("\r"));
            const auto* pExport = qobject_cast<const CExportDlg*>(pDlg);
            // Read before the Escape below, because afterwards the dialog is closed in the good
            // case too.
            bWaited = pDlg->isVisible() && (pExport == nullptr || !pExport->IsExporting());
            QTest::keyClick(pDlg->windowHandle(), Qt::Key_Escape);
            if (pDlg->isVisible()) { // an export under way does not end by Escape
                // The qualified call goes past a done() of the dialog's own, so the test ends even
                // if the dialog would refuse.
                qobject_cast<QDialog*>(pDlg)->QDialog::done(QDialog::Rejected);
            }
        });
        frame.CommandAction(nCommand)->trigger();
        EXPECT_TRUE(bWaited) << nCommand;
    }
    EXPECT_TRUE(prompter.questions().empty()) << "word 4 was written";
}

TEST_F(FrameCommandsTest, CoefficientCommandsAskForTheirFiles) {
    CMainFrame& frame = MakeFrame();
    Connect(m_ic);
    theApp.m_iICState = 1;
    frame.UpdateCommandUi();
    const QString strIn = m_exportDir.filePath("in.cor");
    QFile file(strIn);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n");
    file.close();
    // The answers are used in order: the first path is the file to load, the second the one to
    // save.
    winport::ScriptedFileChooser chooser({strIn, m_exportDir.filePath("out")});
    winport::ScriptedPrompter prompter({winport::IDNO});
    frame.CommandAction(32930)->trigger();
    // The values must be in the EEPROM before the next command reads them back.
    frame.FinishEepromJob();
    frame.CommandAction(32931)->trigger();
    ASSERT_EQ(chooser.requests().size(), 2u);
    EXPECT_EQ(chooser.requests()[0].filter, QStringLiteral("Correction values files (*.cor)|*.cor|"));
    // The name was chosen without an extension; the command has to add ".cor" by itself.
    QFile out(m_exportDir.filePath("out.cor"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The values 7 and 10 come back as 0, and the plain line feeds of the input have become CR LF.
    EXPECT_EQ(out.readAll(), QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n0\r\n8\r\n9\r\n0\r\n"));
}

} // namespace
