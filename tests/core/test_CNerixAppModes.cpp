/*
 * Exercises the debug logging and the adjust mode of the global theApp, along with small helpers
 * that log their results. Most tests set maker mode and debug level, call a method and read the
 * text that reached pane 1 of a local output window. Settings go to a temporary folder. Because
 * theApp, the level and the store outlast a test, the fixture sets them before each one and puts
 * them back afterwards.
 */
#include "CNerixApp.h"
#include "winport/SettingsStore.h"

#include "platform/Clock.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

const QString kDashes(58, '-');
const QString kCode = "AB12CD-EF34GH-IJ56KL-MN78OP";

// theApp with its log going into a store of our own, maker mode and level as each test sets them.
class Modes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store.useFolder(dir.path());
        log.AttachWindow({});
        theApp.m_pOutputWin = &log;
        theApp.m_bHovikMode = 0;
        theApp.m_bAdjustMode = 0;
        g_iDebugLevel = 6;
    }
    // theApp must let go of log, and the store of the folder, because both are destroyed with the
    // fixture right afterwards.
    void TearDown() override {
        theApp.m_pOutputWin = nullptr;
        theApp.m_bHovikMode = 0;
        theApp.m_bAdjustMode = 0;
        g_iDebugLevel = 6;
        store.useDefaultLocation();
    }
    QString Pane1() const { return log.PaneText(COutputWin::PANE1); }
    QString AdjustFile() const { return dir.filePath("AdjustModeCalvo.ini"); }
    // The file is opened without text mode, so CR and LF reach the disk as given, and leaving the
    // function closes it before IsAdjustMode reads it.
    void WriteAdjustFile(const QByteArray& content) const {
        QFile file(AdjustFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir dir;
    winport::SettingsStore& store = winport::SettingsStore::instance();
    COutputWin log;
};

TEST_F(Modes, LogItemsAreWrittenOnlyInMakerModeAtAMatchingLevel) {
    struct Case {
        int hovik;
        int level;
        int kind;
        int otherKind;
        bool logged;
    };
    // The level selects kinds and is no rising threshold: level 2 accepts a note paired with a
    // return value yet rejects an error, and level 4 accepts a measurement that level 5 rejects.
    const Case cases[] = {
        {0, 0, DEBUG_KIND_ERROR, 0, false},  {1, 6, DEBUG_KIND_ERROR, 0, false},
        {1, 0, DEBUG_KIND_WARNING, 0, true}, {1, 2, DEBUG_KIND_NOTE, DEBUG_KIND_RETURN, true},
        {1, 2, DEBUG_KIND_ERROR, 0, false},  {1, 3, DEBUG_KIND_NOTE, DEBUG_KIND_RETURN, true},
        {1, 4, DEBUG_KIND_MEASURE, 0, true}, {1, 5, DEBUG_KIND_MEASURE, 0, false},
    };
    for (const Case& c : cases) {
        theApp.m_bHovikMode = c.hovik;
        g_iDebugLevel = c.level;
        EXPECT_EQ(c.logged, theApp.IsDebugLogged(c.kind, c.otherKind) != 0)
            << "maker " << c.hovik << " level " << c.level << " kind " << c.kind;
    }
}

// The time text carries its own line feed and pads the day to two places, hence the two spaces
// after Jan and the lone LF before the next CR LF. 1583020799 is one second before 1 March 2020,
// so the leap day is covered.
TEST_F(Modes, BlockHeadIsDashesAndAscTimeInUtc) {
    const QString expected =
        "\r\n" + kDashes + "\r\nTime: Thu Jan  1 00:00:00 1970\n\r\nCNerixModell::Open returns: 0\r\n";
    EXPECT_EQ(expected, CNerixApp::FormatBlock(0, "CNerixModell::Open returns: 0\r\n"));
    EXPECT_EQ("Sat Feb 29 23:59:59 2020\n", CNerixApp::AscTimeUtc(1583020799));
}

TEST_F(Modes, LevelCommandsLogInMakerModeAndAlwaysSetTheLevel) {
    theApp.OnDebugLevel3();
    EXPECT_EQ(3, g_iDebugLevel);
    EXPECT_TRUE(Pane1().isEmpty());

    theApp.m_bHovikMode = 1;
    // Level 6 stands for no debug output, yet the command's own line is logged: it depends on
    // maker mode, not on the level.
    theApp.OnDebugLevel6();
    EXPECT_EQ(6, g_iDebugLevel);
    EXPECT_TRUE(Pane1().endsWith("\nDebug Level 6 [keine Debugausgaben] execute\n"));
    theApp.OnDebugLevel(3);
    EXPECT_TRUE(Pane1().endsWith(QString::fromUtf8("\nDebug Level 3 [Rückgabewerte] execute\n")));
    // 7 is out of range and changes nothing, so the level stays 3.
    theApp.OnDebugLevel(7);
    EXPECT_EQ(3, g_iDebugLevel);
}

TEST_F(Modes, LevelCommandsAreDisabledWithoutAnOpenAdapter) {
    EXPECT_FALSE(theApp.OnUpdateDebugLevel());
}

TEST_F(Modes, AdjustModeNeedsExactlyTheConfiguredCodeAndCrLf) {
    struct Case {
        const char* what;
        QString code;
        std::optional<QByteArray> file;
        int expected;
    };
    const QByteArray code = kCode.toLatin1();
    // The file must hold the whole code followed by CR LF. In the last case file and code agree,
    // but lower-case letters make the code itself unacceptable.
    const Case cases[] = {
        {"code and CR LF", kCode, code + "\r\n", 1},
        {"one character missing", kCode, code.chopped(1) + "\r\n", 0},
        {"first group only", kCode, code.left(6) + "\r\n", 0},
        {"no line end", kCode, code, 0},
        {"LF only", kCode, code + "\n", 0},
        {"missing file", kCode, std::nullopt, 0},
        {"unset code, file with a line end only", "", QByteArray("\r\n"), 0},
        {"malformed code", "ab12cd-ef34gh-ij56kl-mn78op", QByteArray("ab12cd-ef34gh-ij56kl-mn78op\r\n"), 0},
    };
    for (const Case& c : cases) {
        // Each case starts without the previous file and with the mode off; once on, the mode
        // stays on and would hide a later refusal.
        QFile::remove(AdjustFile());
        if (c.file) {
            WriteAdjustFile(*c.file);
        }
        store.setString("AdjustMode", "EnablingFile", AdjustFile());
        store.setString("AdjustMode", "AccessCode", c.code);
        theApp.m_bAdjustMode = 0;
        EXPECT_EQ(c.expected, theApp.IsAdjustMode()) << c.what;
    }
}

TEST_F(Modes, AdjustModeStaysOnAndLogsTheFileAtReturnLevel) {
    WriteAdjustFile(kCode.toLatin1() + "\r\n");
    store.setString("AdjustMode", "EnablingFile", AdjustFile());
    store.setString("AdjustMode", "AccessCode", kCode);
    theApp.m_bHovikMode = 1;
    g_iDebugLevel = 3;
    EXPECT_EQ(1, theApp.IsAdjustMode());
    EXPECT_TRUE(Pane1().endsWith("IsAdjustMode returns: [" + AdjustFile() + "] \n"));
    // With the file gone, the second 1 can only come from the mode kept since the first call.
    QFile::remove(AdjustFile());
    EXPECT_EQ(1, theApp.IsAdjustMode());
}

TEST_F(Modes, AdjustFileDefaultsBelowTheUsersConfiguration) {
    EXPECT_TRUE(theApp.AdjustModeFilePath().endsWith("/Nerix-Monitor/AdjustModeCalvo.ini"));
    EXPECT_TRUE(theApp.AdjustModeAccessCode().isEmpty());
    EXPECT_EQ(0, theApp.IsAdjustMode());
}

TEST_F(Modes, SerialNumberLosesItsChannelLetter) {
    CString strResult;
    // Only the last character goes, so FT4ZQ8XA becomes FT4ZQ8X. Empty and null input both give an
    // empty string.
    EXPECT_EQ("FT4ZQ8X", GetSerialNumberString(strResult, "FT4ZQ8XA"));
    EXPECT_EQ("", GetSerialNumberString(strResult, ""));
    EXPECT_EQ("", GetSerialNumberString(strResult, nullptr));
    EXPECT_TRUE(Pane1().isEmpty());

    theApp.m_bHovikMode = 1;
    g_iDebugLevel = 2;
    GetSerialNumberString(strResult, "FT4ZQ8XB");
    EXPECT_TRUE(Pane1().endsWith("\nGetSerialNumberString returns: FT4ZQ8X\n"));
}

TEST_F(Modes, WaitForMultipleEventsReturnsAndLogsTheWaitResult) {
    platform::VirtualTimeScope time;
    winport::Event a;
    winport::Event b;
    const std::array<winport::Event*, 2> events = {&a, &b};
    theApp.m_bHovikMode = 1;
    g_iDebugLevel = 3;
    b.set();
    // The result is WAIT_OBJECT_0 plus the index of the signalled event, here 1. That wait uses up
    // the signal, so the next one runs into the timeout, logged in decimal as 258.
    EXPECT_EQ(winport::WAIT_OBJECT_0 + 1, WaitForMultipleEvents(100, events));
    EXPECT_TRUE(Pane1().endsWith("\nWaitForMultipleEvents returns: 1\n"));
    EXPECT_EQ(winport::WAIT_TIMEOUT, WaitForMultipleEvents(100, events));
    EXPECT_TRUE(Pane1().endsWith("\nWaitForMultipleEvents returns: 258\n"));
}

TEST_F(Modes, IcDetectionSwitchIsStoredAndLoggedInMakerMode) {
    EXPECT_EQ(0, CNerixApp::SetICDetection(0));
    EXPECT_TRUE(Pane1().isEmpty());
    theApp.m_bHovikMode = 1;
    // The level is still 6 from SetUp, so this line too depends on maker mode alone.
    EXPECT_EQ(1, CNerixApp::SetICDetection(1));
    EXPECT_TRUE(Pane1().endsWith("\nIC-Erkennung aktiv\n"));
}

TEST_F(Modes, TextWithoutADebugWindowIsDropped) {
    // There are two ways to be without a window: theApp has no output object at all, or it has one
    // whose window is detached.
    theApp.m_pOutputWin = nullptr;
    theApp.PrintOut1("%s", "lost");
    theApp.m_pOutputWin = &log;
    log.DetachWindow();
    theApp.PrintOut1("%s", "lost too");
    EXPECT_TRUE(Pane1().isEmpty());
}

} // namespace
