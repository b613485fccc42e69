// Both editions start offscreen on the simulated adapter and show their language; a missing adapter
// library ends start-up without a window.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct ProgramRun {
    int exitCode;
    QString out;
    QString err;
};

// The program offscreen on the simulated adapter, everything it keeps in home (a fresh simulated IC).
QProcessEnvironment ProgramEnvironment(const QString& home, bool bQuitAfterStart) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("NERIX_ADAPTER", "sim");
    env.insert("NERIX_QUIT_AFTER_START", bQuitAfterStart ? "1" : "0");
    env.insert("XDG_CONFIG_HOME", home);
    env.insert("XDG_DATA_HOME", home);
    env.insert("XDG_CACHE_HOME", home);
    return env;
}

// Starts the English edition and returns what it printed once its windows were shown.
QByteArray StartUntilShown(QProcess& process, const QString& home) {
    process.setProcessEnvironment(ProgramEnvironment(home, false));
    process.start(NERIX_APP_EN, {});
    QByteArray out;
    while (!out.contains("debug window:") && process.waitForReadyRead(60000)) {
        out += process.readAllStandardOutput();
    }
    return out;
}

ProgramRun Start(const QString& program, const QString& libraryOverride = {}) {
    QTemporaryDir config;
    QProcess process;
    QProcessEnvironment env = ProgramEnvironment(config.path(), true);
    if (!libraryOverride.isEmpty()) {
        env.insert("NERIX_VELCORLIB_PATH", libraryOverride);
    }
    process.setProcessEnvironment(env);
    process.start(program, {});
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}, "did not end"};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(Editions, EnglishEditionStartsInEnglish) {
    const ProgramRun run = Start(NERIX_APP_EN);
    EXPECT_EQ(0, run.exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("started: Untitled - Nerix Monitor\ndebug window: Nerix - Debug window"))
        << run.out.toStdString();
}

TEST(Editions, GermanEditionStartsInGerman) {
    const ProgramRun run = Start(NERIX_APP_DE);
    EXPECT_EQ(0, run.exitCode) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("started: Unbenannt - Nerix Monitor\ndebug window: Nerix - Debugfenster"))
        << run.out.toStdString();
}

TEST(Editions, MissingLibraryEndsWithoutAWindowAndSaysWhy) {
    const ProgramRun run = Start(NERIX_APP_EN, "/nonexistent/libvelcorlib.so");
    EXPECT_NE(0, run.exitCode);
    EXPECT_FALSE(run.out.contains("started:"));
    EXPECT_TRUE(run.err.contains("NerixApp: cannot load the adapter library /nonexistent/libvelcorlib.so"))
        << run.err.toStdString();
}

// A termination signal (logout, Ctrl+C) ends the program the way closing the frame does: the
// settings and the bar layout are written and the exit is a normal one.
TEST(Editions, TerminationSignalsEndThroughTheFramesShutdown) {
    for (const int iSignal : {SIGTERM, SIGINT}) {
        QTemporaryDir config;
        QProcess process;
        const QByteArray out = StartUntilShown(process, config.path());
        ASSERT_TRUE(out.contains("started:")) << out.toStdString();
        ::kill(static_cast<pid_t>(process.processId()), iSignal);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(QProcess::NormalExit, process.exitStatus()) << iSignal;
        EXPECT_EQ(0, process.exitCode()) << iSignal;
        QFile settings(config.filePath("Nerix-Monitor/Nerix.ini"));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << settings.fileName().toStdString();
        const QByteArray text = settings.readAll();
        EXPECT_TRUE(text.contains("TimerMeasurement=10")) << text.toStdString();
        EXPECT_TRUE(text.contains("BarState=")) << text.toStdString();
        EXPECT_TRUE(text.contains("DeviceSerialNo=")) << text.toStdString();
    }
}

// A signal with the settings unsaveable (a folder stands at the settings file's place): the failure
// goes to stderr instead of a box nobody answers, and the program ends.
TEST(Editions, TerminationSignalWithUnsaveableSettingsStillEnds) {
    QTemporaryDir config;
    QProcess process;
    const QByteArray out = StartUntilShown(process, config.path());
    ASSERT_TRUE(out.contains("started:")) << out.toStdString();
    ASSERT_TRUE(QDir().mkpath(config.filePath("Nerix-Monitor/Nerix.ini")));
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    const bool bEnded = process.waitForFinished(60000);
    if (!bEnded) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(bEnded) << "the program waited on a box after the signal";
    EXPECT_EQ(QProcess::NormalExit, process.exitStatus());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(err.contains("The settings could not be saved to")) << err.toStdString();
}

} // namespace
