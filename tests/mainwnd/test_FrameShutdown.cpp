// What a user meets first: the save-changes question at every way a document is replaced or the
// program ends, files dropped on the frame, closing with the modeless windows open, the interval
// Start runs at, and the menu pictures.
#include "CDebugWinDlg.h"
#include "CEditDebug.h"
#include "CEditReplace.h"
#include "CMainFrame.h"
#include "CNerixApp.h"
#include "CNerixCalibration360SCDlg.h"
#include "CNerixDialogBar.h"
#include "CNerixDoc.h"
#include "CNerixFrameUi.h"
#include "CNerixModell.h"
#include "COnlineMessungDlg.h"
#include "CSingleDocTemplateEx.h"
#include "ConfigWindow.h"
#include "winport/ScriptedFileChooser.h"
#include "winport/ScriptedPrompter.h"
#include "winport/SettingsStore.h"

#include "../controls/GuiTestMain.h"

#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace {

class FrameShutdown : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_store.useFolder(m_dir.path());
        m_ui.SetConfigDlgFactory(MakeConfigDlg);
        ASSERT_TRUE(theApp.InitInstance(&m_ui, {"NerixApp"}));
        ASSERT_NE(m_ui.Frame(), nullptr);
        m_strSaved = Path("saved.Nerix");
        m_strOther = Path("other.Nerix");
        ASSERT_TRUE(Doc()->OnSaveDocument(m_strSaved));
        ASSERT_TRUE(Doc()->OnSaveDocument(m_strOther));
    }
    void TearDown() override {
        theApp.ExitInstance();
        g_Modell.Teardown();
        m_store.useDefaultLocation();
    }

    CNerixDoc* Doc() const { return dynamic_cast<CNerixDoc*>(theApp.GetDocTemplate()->GetDocument()); }
    CMainFrame& Frame() const { return *m_ui.Frame(); }
    QString Path(const char* pszName) const { return m_dir.filePath(QString::fromLatin1(pszName)); }

    // The document shows m_strSaved and has unsaved changes.
    void ModifiedDocument() {
        ASSERT_NE(theApp.GetDocTemplate()->OpenDocumentFile(m_strSaved), nullptr);
        Doc()->m_iScopeMode = 1;
        Doc()->SetModifiedFlag(1);
    }

    void Drop(const QStringList& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& strPath : paths) {
            urls << QUrl::fromLocalFile(strPath);
        }
        mime.setUrls(urls);
        // A drop reaches the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Frame(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&Frame(), &drop);
    }

    QTemporaryDir m_dir;
    winport::SettingsStore& m_store = winport::SettingsStore::instance();
    CNerixFrameUi m_ui;
    QString m_strSaved;
    QString m_strOther;
};

struct EntryPoint {
    const char* pszName;
    // Runs the step; the file chooser answers with m_strOther where the step asks for a file.
    std::function<void(FrameShutdown&)> run;
    // What the document is after the step went through (empty: a new one).
    bool bOpensOther;
};

// Each way of replacing the document: Cancel keeps it as it is, No discards the changes, Yes
// saves them first, and a save that fails keeps the document too.
TEST_F(FrameShutdown, EveryReplacementOfAModifiedDocumentAsksFirst) {
    const EntryPoint entries[] = {
        {"New", [](FrameShutdown& t) { t.Frame().CommandAction(57600)->trigger(); }, false},
        {"Open", [](FrameShutdown&) { theApp.OnFileOpen(); }, true},
        {"Last File",
         [](FrameShutdown& t) {
             CNerixApp::AddToRecentFileList(t.m_strOther);
             theApp.OnFileLastFile();
         },
         true},
        {"Drop",
         [](FrameShutdown& t) {
             t.Drop({t.m_strOther, t.m_strSaved});
         },
         true},
    };
    for (const EntryPoint& entry : entries) {
        SCOPED_TRACE(entry.pszName);
        {
            ModifiedDocument();
            winport::ScriptedFileChooser chooser({m_strOther});
            winport::ScriptedPrompter prompter({winport::IDCANCEL});
            entry.run(*this);
            ASSERT_EQ(prompter.questions().size(), 1u);
            EXPECT_TRUE(prompter.questions()[0].text.contains("saved.Nerix"));
            EXPECT_EQ(prompter.questions()[0].flags & winport::MB_TYPEMASK, winport::MB_YESNOCANCEL);
            EXPECT_TRUE(Doc()->IsModified());
            EXPECT_EQ(Doc()->GetPathName(), QFileInfo(m_strSaved).absoluteFilePath());
        }
        {
            ModifiedDocument();
            winport::ScriptedFileChooser chooser({m_strOther});
            winport::ScriptedPrompter prompter({winport::IDNO});
            entry.run(*this);
            EXPECT_FALSE(Doc()->IsModified());
            EXPECT_EQ(Doc()->GetPathName(),
                      entry.bOpensOther ? QFileInfo(m_strOther).absoluteFilePath() : "");
            // Discarded: the file on disk still has the old scope mode.
            ASSERT_NE(theApp.GetDocTemplate()->OpenDocumentFile(m_strSaved), nullptr);
            EXPECT_EQ(Doc()->m_iScopeMode, 0);
        }
        {
            ModifiedDocument();
            winport::ScriptedFileChooser chooser({m_strOther});
            winport::ScriptedPrompter prompter({winport::IDYES});
            entry.run(*this);
            EXPECT_EQ(Doc()->GetPathName(),
                      entry.bOpensOther ? QFileInfo(m_strOther).absoluteFilePath() : "");
            ASSERT_NE(theApp.GetDocTemplate()->OpenDocumentFile(m_strSaved), nullptr);
            EXPECT_EQ(Doc()->m_iScopeMode, 1) << "Yes saves the changes first";
            Doc()->m_iScopeMode = 0;
            ASSERT_TRUE(Doc()->OnSaveDocument(m_strSaved));
        }
        {
            // A document whose file went away and cannot be written again: the save fails.
            ModifiedDocument();
            QDir(m_dir.path()).mkdir("gone");
            const QString strGone = Path("gone/doc.Nerix");
            ASSERT_TRUE(Doc()->OnSaveDocument(strGone));
            Doc()->SetPathName(strGone, 0);
            Doc()->SetModifiedFlag(1);
            QDir(Path("gone")).removeRecursively();
            winport::ScriptedFileChooser chooser({m_strOther});
            winport::ScriptedPrompter prompter({winport::IDYES, winport::IDOK});
            entry.run(*this);
            EXPECT_TRUE(Doc()->IsModified());
            EXPECT_EQ(Doc()->GetPathName(), QFileInfo(strGone).absoluteFilePath());
        }
    }
}

TEST_F(FrameShutdown, UnmodifiedDocumentIsReplacedWithoutAQuestion) {
    ASSERT_NE(theApp.GetDocTemplate()->OpenDocumentFile(m_strSaved), nullptr);
    winport::ScriptedPrompter prompter;
    Drop({m_strOther});
    EXPECT_TRUE(prompter.questions().empty());
    EXPECT_EQ(Doc()->GetPathName(), QFileInfo(m_strOther).absoluteFilePath());
    EXPECT_TRUE(Frame().windowTitle().startsWith("other.Nerix - Nerix Monitor"));
    Frame().CommandAction(57600)->trigger();
    EXPECT_TRUE(Frame().windowTitle().startsWith("Untitled - Nerix Monitor"));
}

// Closing the frame asks too; Cancel keeps the program running.
TEST_F(FrameShutdown, CloseAsksAndCancelKeepsTheFrame) {
    ModifiedDocument();
    Frame().show();
    winport::ScriptedPrompter prompter({winport::IDCANCEL});
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(prompter.questions().size(), 1u);
}

// The event loop ends though both modeless windows stand open; the frame's shutdown runs once.
TEST_F(FrameShutdown, ClosingTheFrameEndsTheProgramWithBothModelessWindowsOpen) {
    Frame().show();
    Frame().CommandAction(32865)->trigger();
    Frame().CommandAction(32923)->trigger();
    ASSERT_TRUE(ConfigDlgOf(Frame())->isVisible());
    ASSERT_TRUE(Frame().CalibrationDlg()->isVisible());
    winport::ScriptedPrompter prompter;
    bool bTimedOut = false;
    QTimer::singleShot(0, &Frame(), [this] { Frame().close(); });
    QTimer::singleShot(5000, qApp, [&bTimedOut] {
        bTimedOut = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_FALSE(bTimedOut) << "the program did not end";
    // The configuration window goes before the adapter is released, so its pages can still reach the IC.
    EXPECT_EQ(ConfigDlgOf(Frame()), nullptr);
    EXPECT_FALSE(Frame().CalibrationDlg()->isVisible());
    EXPECT_EQ(theApp.m_iConfigDlgShowCmd, winport::SW_SHOWNORMAL) << "the next start shows it again";
    const QString strSection = theApp.ThemeSection();
    EXPECT_FALSE(m_store.getString(strSection, "BarState", {}).isEmpty());
    // The frame's shutdown steps do not run a second time.
    m_store.setString(strSection, "BarState", "kept");
    Frame().EndProgram();
    Frame().DestroyWindow();
    EXPECT_EQ(m_store.getString(strSection, "BarState", {}), "kept");
}

// The oscilloscope and the calibration dialog stand where they stood at the last exit, as the
// configuration window does: their placements reach the settings file with the rest.
TEST_F(FrameShutdown, ModelessWindowsComeBackWhereTheyStoodAfterARestart) {
    Frame().show();
    Frame().CommandAction(32867)->trigger();
    Frame().CommandAction(32923)->trigger();
    QWidget* pScope = Frame().OnlineMessungDlg();
    QWidget* pCalibration = Frame().CalibrationDlg();
    ASSERT_NE(pScope, nullptr);
    ASSERT_NE(pCalibration, nullptr);
    pScope->move(17, 23);
    pCalibration->move(101, 37);
    const QPoint scope = pScope->pos();
    const QPoint calibration = pCalibration->pos();
    {
        winport::ScriptedPrompter prompter;
        Frame().close();
    }
    theApp.ExitInstance();

    // The next start reads the file as this run left it.
    const QString strNext = Path("next");
    const QString strFile = QFileInfo(m_store.filePath()).fileName();
    ASSERT_TRUE(QDir().mkpath(strNext + "/Nerix-Monitor"));
    ASSERT_TRUE(QFile::copy(m_store.filePath(), strNext + "/Nerix-Monitor/" + strFile));
    m_store.useFolder(strNext);
    CNerixFrameUi ui;
    ui.SetConfigDlgFactory(MakeConfigDlg);
    ASSERT_TRUE(theApp.InitInstance(&ui, {"NerixApp"}));
    ui.Frame()->CommandAction(32867)->trigger();
    ui.Frame()->CommandAction(32923)->trigger();
    ASSERT_NE(ui.Frame()->OnlineMessungDlg(), nullptr);
    ASSERT_NE(ui.Frame()->CalibrationDlg(), nullptr);
    EXPECT_EQ(ui.Frame()->OnlineMessungDlg()->pos(), scope);
    EXPECT_EQ(ui.Frame()->CalibrationDlg()->pos(), calibration);
    theApp.ExitInstance();
}

// A typed interval counts at Start and at exit, Return or not.
TEST_F(FrameShutdown, TypedIntervalIsTakenByStartAndKeptAtExit) {
    CNerixDialogBar& bar = *Frame().GetDialogBar();
    bar.IntervalEdit()->setText("250");
    EXPECT_EQ(theApp.m_iTimerMeasurement, 10) << "typing alone changes nothing";
    bar.OnBnClickedStartStop();
    EXPECT_EQ(theApp.m_iTimerMeasurement, 250);
    EXPECT_EQ(theApp.m_bMeasuring, 1);
    bar.OnBnClickedStartStop();
    bar.IntervalEdit()->setText("20x");
    bar.OnBnClickedStartStop();
    EXPECT_EQ(theApp.m_iTimerMeasurement, 250) << "what is no number is not taken";
    EXPECT_EQ(bar.IntervalEdit()->text(), "250");
    bar.OnBnClickedStartStop();

    bar.IntervalEdit()->setText("40");
    winport::ScriptedPrompter prompter;
    Frame().close();
    theApp.ExitInstance();
    EXPECT_EQ(m_store.getInt("Options", "TimerMeasurement", 0), 40);
}

// Windows that start hidden are made when first needed, and the debug window then shows what
// was logged before it existed.
TEST_F(FrameShutdown, HiddenWindowsAreMadeOnFirstUse) {
    EXPECT_EQ(m_ui.ExistingDebugWindow(), nullptr);
    EXPECT_EQ(Frame().CalibrationDlg(), nullptr);
    EXPECT_EQ(Frame().DeviceSelectDlg(), nullptr);
    theApp.PrintOut1("%s", "logged before the window\r\n");
    theApp.m_bHovikMode = 1;
    Frame().CommandAction(32791)->trigger();
    ASSERT_NE(m_ui.ExistingDebugWindow(), nullptr);
    EXPECT_TRUE(m_ui.ExistingDebugWindow()->isVisible());
    EXPECT_TRUE(m_ui.ExistingDebugWindow()->Pane1().toPlainText().contains("logged before the window"));
    theApp.m_bHovikMode = 0;
    winport::ScriptedPrompter prompter;
    Frame().CommandAction(32805)->trigger();
    EXPECT_NE(Frame().DeviceSelectDlg(), nullptr);
}

// The pictures of toolbar 128 stand in the menus once a menu opens (not drawn at start-up).
TEST_F(FrameShutdown, MenuCommandsShowTheirPictures) {
    const int ids[] = {57600, 57601, 57603, 32867, 32868, 32865, 57664};
    EXPECT_TRUE(Frame().CommandAction(57600)->icon().isNull());
    emit Frame().menuBar()->actions().first()->menu()->aboutToShow();
    for (const int nId : ids) {
        const QIcon icon = Frame().CommandAction(nId)->icon();
        EXPECT_FALSE(icon.isNull()) << nId;
        EXPECT_FALSE(icon.pixmap(16, 16).isNull()) << nId;
    }
    EXPECT_TRUE(Frame().CommandAction(57604)->icon().isNull()) << "Save As has no picture";
}

} // namespace
