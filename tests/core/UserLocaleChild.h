#pragma once

// Qt reads the user's locale from the environment once, when the program first asks for it, so a
// test of what a user of another locale sees runs in a child process of the test program started
// with that locale:
//
//     TEST(Panel, ShowsTheUsersDecimalSeparator) {
//         if (!InUserLocale("de_DE.UTF-8")) {
//             return; // the child ran the test; its result is checked here
//         }
//         ... the test, with the German user's locale ...
//     }
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

// True in the child that runs the current test in pszLocale (LC_ALL). In the test process itself it
// runs that child, expects it to pass and returns false.
inline bool InUserLocale(const char* pszLocale) {
    static constexpr const char* kChildMark = "NERIX_TEST_USER_LOCALE";
    if (qgetenv(kChildMark) == QByteArray(pszLocale)) {
        return true;
    }
    const ::testing::TestInfo* pTest = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(pszLocale));
    env.insert(QString::fromLatin1(kChildMark), QString::fromLatin1(pszLocale));
    env.remove(QStringLiteral("GTEST_OUTPUT")); // the child's report must not replace the test's own
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("/proc/self/exe"),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromUtf8(pTest->test_suite_name()), QString::fromUtf8(pTest->name()))});
    const bool bFinished = child.waitForFinished(-1);
    const QByteArray output = child.readAll();
    EXPECT_TRUE(bFinished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "in " << pszLocale << ":\n"
        << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << "the child ran no test:\n" << output.toStdString();
    return false;
}
