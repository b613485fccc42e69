// Another instance of the program as far as its settings go, for the tests that need several
// processes on one settings file (the folder given is the one the store keeps its file in):
//   settings_instance <folder> save <section> <rounds>
//       each round changes a value of its own section, lets the event loop run (QSettings writes
//       its copy then) and saves; the exit code counts the saves that failed
//   settings_instance <folder> hold
//       takes the lock of the saves, says "held" and waits to be killed
//   settings_instance <folder> live
//       says "live" once its store is made and waits to be killed
//   settings_instance <folder> set <section> <name> <value>
//       sets one value and saves, as an instance that changed one option and ended; the exit code
//       is 1 when the save failed
#include "winport/FileLock.h"
#include "winport/SettingsStore.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        return 100;
    }
    winport::SettingsStore& store = winport::SettingsStore::instance();
    store.useFolder(args[1]);
    if (args[2] == QStringLiteral("live") && args.size() == 3) {
        std::printf("live\n");
        std::fflush(stdout);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    if (args[2] == QStringLiteral("hold") && args.size() == 3) {
        const winport::FileLock lock(store.lockFilePath(), 0);
        std::printf(lock.isHeld() ? "held\n" : "not held\n");
        std::fflush(stdout);
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    if (args[2] == QStringLiteral("set") && args.size() == 6) {
        store.setString(args[3], args[4], args[5]);
        return store.sync() ? 0 : 1;
    }
    if (args[2] != QStringLiteral("save") || args.size() != 5) {
        return 100;
    }
    const QString section = args[3];
    const int nRounds = args[4].toInt();
    int nFailed = 0;
    for (int i = 0; i < nRounds; ++i) {
        store.setInt(section, QStringLiteral("Round%1").arg(i), i);
        QCoreApplication::processEvents();
        nFailed += store.sync() ? 0 : 1;
    }
    return nFailed;
}
