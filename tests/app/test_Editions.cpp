// Both editions start offscreen on the simulated adapter and show their language; a missing adapter
// library ends start-up without a window.
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int exitCode;
    QString out;
    QString err;
};

ProgramRun Start(const QString& program, const QString& libraryOverride = {}) {
    QTemporaryDir config;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("NERIX_ADAPTER", "sim");
    env.insert("NERIX_QUIT_AFTER_START", "1");
    env.insert("XDG_CONFIG_HOME", config.path());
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

} // namespace
