/*
 * Runs the program object's start-up, file commands and shutdown without real windows: a fake user
 * interface writes down the calls it gets, while g_Modell loads actual adapter libraries.
 * InitInstance takes its settings from the store and ExitInstance writes them back after a
 * successful start, so the tests fill the store first and look into it afterwards. The store,
 * theApp and g_Modell are shared by the whole process, which is why the fixture resets them around
 * each test.
 */
#include "../reliability/FileFaults.h"
#include "CNerixApp.h"
#include "CNerixModell.h"
#include "INerixAppUi.h"
#include "NerixStringTable.h"
#include "winport/ScriptedFileChooser.h"
#include "winport/ScriptedPrompter.h"
#include "winport/SettingsStore.h"
#include "winport/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Records what start-up and shutdown ask of the windows, in order.
class FakeUi : public INerixAppUi {
public:
    void LoadTheme(const QString&) override { calls.push_back("LoadTheme"); }
    void SaveTheme(const QString&) override { calls.push_back("SaveTheme"); }
    // On success the log gets an empty attachment in place of a real window. The scripted failure
    // returns before that, so the log is then left unattached.
    bool CreateDebugWindow(COutputWin& outputWin) override {
        calls.push_back("CreateDebugWindow");
        if (bDebugWindowFails) {
            return false;
        }
        outputWin.AttachWindow({});
        return true;
    }
    void DestroyDebugWindow() override { calls.push_back("DestroyDebugWindow"); }
    bool CreateMainWindow(const QString& strDocumentPath) override {
        calls.push_back("CreateMainWindow");
        strDocument = strDocumentPath;
        bMainWindow = true;
        return true;
    }
    bool HasMainWindow() const override { return bMainWindow; }
    void ShowMainWindow() override { calls.push_back("ShowMainWindow"); }
    // Besides noting the call it flips the flag in theApp, because the program leaves that change
    // to the user interface; the key tests read the flag afterwards.
    void ToggleHovikMode() override {
        calls.push_back("ToggleHovikMode");
        theApp.m_bHovikMode = theApp.m_bHovikMode ? 0 : 1;
    }

    QString DocumentPath() const override { return strDocument; }
    void NewDocument() override {
        calls.push_back("NewDocument");
        strDocument.clear();
    }
    // Opening also puts the path at the head of the recent file list, where a later start-up or
    // the last-file command looks for it.
    bool OpenDocumentFile(const QString& strPath) override {
        calls.push_back("OpenDocumentFile");
        strDocument = strPath;
        CNerixApp::AddToRecentFileList(strPath);
        return true;
    }

    std::vector<std::string> calls;
    QString strDocument;
    bool bMainWindow = false;
    bool bDebugWindowFails = false;
};

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store.useFolder(dir.path());
        theApp.m_bHovikMode = 0;
        theApp.m_bAdjustMode = 0;
    }
    // The library path is an environment variable of the whole process, so it is removed here;
    // otherwise the next test would try to load this one's library.
    void TearDown() override {
        qunsetenv("NERIX_VELCORLIB_PATH");
        g_Modell.Teardown();
        theApp.m_bHovikMode = 0;
        theApp.m_bAdjustMode = 0;
        store.useDefaultLocation();
    }
    // Start-up that is expected to fail for the library at `path`; returns what it wrote to stderr.
    std::string FailingStart(const char* path) {
        // ExitInstance runs even though the start failed, so shutdown after a half-done start is
        // covered too. EXPECT_FALSE is used because a fatal ASSERT cannot stand in a function that
        // returns a value.
        qputenv("NERIX_VELCORLIB_PATH", path);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(theApp.InitInstance(&ui, {"NerixApp"}));
        const std::string err = testing::internal::GetCapturedStderr();
        theApp.ExitInstance();
        return err;
    }

    QTemporaryDir dir;
    winport::SettingsStore& store = winport::SettingsStore::instance();
    FakeUi ui;
};

TEST_F(Startup, RunsItsStepsInOrderWithTwoChannelObjectsAndWritesTheSettingsBack) {
    store.setInt("Options", "TimerMeasurement", 250);
    ASSERT_TRUE(theApp.InitInstance(&ui, {"NerixApp"}));
    EXPECT_EQ(
        (std::vector<std::string>{"LoadTheme", "CreateDebugWindow", "CreateMainWindow", "ShowMainWindow"}),
        ui.calls);
    ASSERT_NE(nullptr, g_Modell.m_pSpiChannelA);
    ASSERT_NE(nullptr, g_Modell.m_pSpiChannelB);
    EXPECT_NE(g_Modell.m_pSpiChannelA, g_Modell.m_pSpiChannelB);
    EXPECT_TRUE(g_Modell.m_hModuleA && g_Modell.m_hModuleA->isLoaded());
    EXPECT_TRUE(g_Modell.m_hModuleB && g_Modell.m_hModuleB->isLoaded());
    EXPECT_EQ(250, theApp.m_iTimerMeasurement);
    EXPECT_NE(nullptr, theApp.m_pOutputWin.load());
    EXPECT_EQ(".Nerix", theApp.m_strFilterExt);

    // Changed in memory only, so the 500 found in the store afterwards can only come from
    // ExitInstance replacing the 250.
    theApp.m_iTimerMeasurement = 500;
    theApp.ExitInstance();
    EXPECT_EQ("DestroyDebugWindow", ui.calls.back());
    EXPECT_EQ(nullptr, theApp.m_pOutputWin.load());
    EXPECT_EQ(500, store.getInt("Options", "TimerMeasurement", 0));
    // Shutdown also writes options this test never set, such as this one, while DeviceSerialNo
    // stays out of the store here.
    EXPECT_TRUE(store.contains("Options", "Portletv2_VOut"));
    EXPECT_FALSE(store.contains("Options", "DeviceSerialNo"));
}

TEST_F(Startup, EndsWithoutWindowsAndKeepsTheStoredSettingsWhenTheLibraryIsBroken) {
    struct Case {
        const char* path;
        const char* message;
    };
    // Each path fails one stage later: the library does not load, it loads without the factory, or
    // the factory returns null.
    const Case cases[] = {
        {"/nonexistent/libvelcorlib.so", "cannot load the adapter library"},
        {FAKE_VELCOR_NOEXPORT, "does not export CVelcor_CreateInstance"},
        {FAKE_VELCOR_NULL, "made no object for channel A"},
    };
    store.setInt("Options", "TimerMeasurement", 250);
    for (const Case& c : cases) {
        ui.calls.clear();
        // Sets the value in memory apart from the stored 250, so that an exit which saved it
        // unread would show up as 10.
        theApp.m_iTimerMeasurement = 10;
        const std::string err = FailingStart(c.path);
        EXPECT_NE(std::string::npos, err.find(c.message)) << err;
        // The list is read after ExitInstance, so it shows two things: the library is checked
        // before any window is made, and the exit of a failed start asks nothing of the windows.
        EXPECT_EQ(std::vector<std::string>{"LoadTheme"}, ui.calls) << c.path;
        EXPECT_FALSE(ui.bMainWindow);
        EXPECT_EQ(250, store.getInt("Options", "TimerMeasurement", 0)) << c.path;
        EXPECT_EQ(nullptr, g_Modell.m_pSpiChannelA);
    }
}

TEST_F(Startup, DebugWindowThatCannotBeMadeEndsStartUp) {
    ui.bDebugWindowFails = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(theApp.InitInstance(&ui, {"NerixApp"}));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("debug window"));
    theApp.ExitInstance();
    EXPECT_FALSE(ui.bMainWindow);
}

// A FIFO as the settings file would block start-up before any window: it is refused at once with
// a message, the run uses the defaults, and the FIFO is still there after the run.
TEST_F(Startup, ASettingsFileThatIsNoRegularFileIsRefusedAndLeftAlone) {
    winport::StringTable::install(NerixStringTable());
    // The path depends on the folder in use, so it is taken while the store still points to dir.
    // The store is then turned elsewhere while the FIFO is made, and comes back only when the FIFO
    // already stands at that path.
    const QString strFile = store.filePath();
    QTemporaryDir elsewhere;
    store.useFolder(elsewhere.path());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(strFile).absolutePath()));
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(strFile).constData(), 0600));
    store.useFolder(dir.path());
    winport::ScriptedPrompter prompter;
    ASSERT_TRUE(theApp.InitInstance(&ui, {"NerixApp"}));
    ASSERT_EQ(1u, prompter.questions().size());
    EXPECT_EQ(winport::StringTable::load(17043).arg(QDir::toNativeSeparators(strFile)),
              prompter.questions().front().text);
    EXPECT_EQ(10, theApp.m_iTimerMeasurement);
    theApp.ExitInstance();
    EXPECT_EQ(1u, prompter.questions().size()) << "the refused file was reported again at exit";
    // isFile is false for a FIFO, so the two checks together show that it was neither replaced by
    // a regular file nor removed.
    EXPECT_FALSE(QFileInfo(strFile).isFile());
    EXPECT_TRUE(QFileInfo::exists(strFile));
}

// Settings that cannot be written at exit (a full disk) are reported; the file keeps what it held.
TEST_F(Startup, SettingsThatCannotBeSavedAreReportedAndTheFileStays) {
    winport::StringTable::install(NerixStringTable());
    store.setInt("Options", "TimerMeasurement", 250);
    // Brings the 250 to disk now, so that the bytes read below are the complete file as it stood
    // before start-up.
    ASSERT_TRUE(store.sync());
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    winport::ScriptedPrompter prompter;
    ASSERT_TRUE(theApp.InitInstance(&ui, {"NerixApp"}));
    theApp.m_iTimerMeasurement = 500;
    {
        // The inner block keeps the limit to the save at exit; the checks after it run without
        // one.
        const FileSizeLimit diskFull(16);
        testing::internal::CaptureStderr();
        theApp.ExitInstance();
        testing::internal::GetCapturedStderr();
    }
    ASSERT_EQ(1u, prompter.questions().size());
    EXPECT_EQ(winport::StringTable::load(17045).arg(QDir::toNativeSeparators(store.filePath())),
              prompter.questions().front().text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Comparing all the bytes also rules out a file cut short by the failed save, not just a
    // changed value.
    EXPECT_EQ(before, file.readAll());
}

TEST_F(Startup, CommandLineWinsOverTheExistingFirstRecentFile) {
    const QString recent = dir.filePath("recent.Nerix");
    // An empty file is enough: start-up only needs it to exist, and the fake user interface does
    // not read it.
    QFile(recent).open(QIODevice::WriteOnly);
    store.setString("Recent File List", "File1", recent);

    ASSERT_TRUE(theApp.InitInstance(&ui, {"NerixApp", "/data/given.Nerix"}));
    EXPECT_EQ("/data/given.Nerix", ui.strDocument);
    theApp.ExitInstance();

    ASSERT_TRUE(theApp.InitInstance(&ui, {"NerixApp"}));
    // The fake's CreateMainWindow adds nothing to the recent list, so File1 still names this file
    // after the run with a path on the command line.
    EXPECT_EQ(recent, ui.strDocument);
    theApp.ExitInstance();

    QFile::remove(recent);
    ASSERT_TRUE(theApp.InitInstance(&ui, {"NerixApp"}));
    // The entry is still in the store but its file is gone, so start-up begins without a document.
    EXPECT_TRUE(ui.strDocument.isEmpty());
    theApp.ExitInstance();
}

TEST_F(Startup, AdjustModeFileStartsWithMakerModeAndBlocksTheKey) {
    const QString code = "AB12CD-EF34GH-IJ56KL-MN78OP";
    const QString file = dir.filePath("adjust.ini");
    QFile adjust(file);
    ASSERT_TRUE(adjust.open(QIODevice::WriteOnly));
    // The line ends in \r\n while the stored code does not, and the two must still match.
    adjust.write(code.toLatin1() + "\r\n");
    adjust.close();
    store.setString("AdjustMode", "EnablingFile", file);
    store.setString("AdjustMode", "AccessCode", code);

    ASSERT_TRUE(theApp.InitInstance(&ui, {"NerixApp"}));
    // The toggle comes between making and showing the main window, so the window first appears
    // with the mode already on.
    EXPECT_EQ((std::vector<std::string>{"LoadTheme", "CreateDebugWindow", "CreateMainWindow",
                                        "ToggleHovikMode", "ShowMainWindow"}),
              ui.calls);
    EXPECT_EQ(1, theApp.m_bHovikMode);
    theApp.OnMakerModeKey();
    EXPECT_EQ(1, theApp.m_bHovikMode);
    theApp.ExitInstance();
}

TEST_F(Startup, OpenCommandRereadsTheOpenFileAndRemembersItsFolder) {
    ASSERT_TRUE(theApp.InitInstance(&ui, {"NerixApp"}));
    // One answer for each of the three open commands below: a file, the same file again, and no
    // choice, as when the dialog is cancelled.
    winport::ScriptedFileChooser chooser({QString("/data/a.Nerix"), QString("/data/a.Nerix"), std::nullopt});
    theApp.OnFileOpen();
    EXPECT_EQ("/data/a.Nerix", ui.strDocument);
    EXPECT_EQ("/data", theApp.m_strDocumentDirectory);
    EXPECT_EQ(".Nerix", chooser.requests()[0].defaultSuffix);
    EXPECT_EQ("NerixFiles (*.Nerix)|*.Nerix|All Files (*.*)|*.*|", chooser.requests()[0].filter);
    ui.calls.clear();
    theApp.OnFileOpen();
    // Choosing the file that is already open clears the document first, so that the open which
    // follows reads it afresh.
    EXPECT_EQ((std::vector<std::string>{"NewDocument", "OpenDocumentFile"}), ui.calls);
    ui.calls.clear();
    theApp.OnFileOpen();
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_EQ("/data/a.Nerix", ui.strDocument);
    theApp.ExitInstance();
}

TEST_F(Startup, LastFileOpensTheFirstRecentEntryAndDoesNothingWithoutOne) {
    ASSERT_TRUE(theApp.InitInstance(&ui, {"NerixApp"}));
    theApp.OnFileLastFile();
    // With an empty recent list the last call is still the one from start-up, so the command asked
    // nothing of the user interface.
    EXPECT_EQ("ShowMainWindow", ui.calls.back());
    // The newest path goes first and the list holds four. After five additions it is 5, 4, 3, 2,
    // with 1 dropped; adding 3 again moves it to the front without a duplicate, giving 3, 5, 4, 2.
    for (const char* path :
         {"/d/1.Nerix", "/d/2.Nerix", "/d/3.Nerix", "/d/4.Nerix", "/d/5.Nerix", "/d/3.Nerix"}) {
        CNerixApp::AddToRecentFileList(path);
    }
    EXPECT_EQ("/d/3.Nerix", store.getString("Recent File List", "File1", {}));
    EXPECT_EQ("/d/5.Nerix", store.getString("Recent File List", "File2", {}));
    EXPECT_EQ("/d/2.Nerix", store.getString("Recent File List", "File4", {}));
    EXPECT_FALSE(store.contains("Recent File List", "File5"));
    theApp.OnFileLastFile();
    EXPECT_EQ("/d/3.Nerix", ui.strDocument);
    ui.calls.clear();
    theApp.OnFileLastFile();
    EXPECT_EQ((std::vector<std::string>{"NewDocument", "OpenDocumentFile"}), ui.calls);
    theApp.ExitInstance();
}

TEST_F(Startup, MakerModeKeyTogglesOnlyWithAMainWindow) {
    // No main window exists yet, so the key leaves the flag at 0. After start-up the two presses
    // take it to 1 and back.
    theApp.OnMakerModeKey();
    EXPECT_EQ(0, theApp.m_bHovikMode);
    ASSERT_TRUE(theApp.InitInstance(&ui, {"NerixApp"}));
    theApp.OnMakerModeKey();
    EXPECT_EQ(1, theApp.m_bHovikMode);
    theApp.OnMakerModeKey();
    EXPECT_EQ(0, theApp.m_bHovikMode);
    theApp.ExitInstance();
}

} // namespace
