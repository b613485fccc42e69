#include "winport/SettingsStore.h"

#include "platform/Clock.h"
#include "winport/FileLock.h"
#include "winport/SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include <sys/stat.h>

namespace {

using winport::SettingsStore;

class Store : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store.useFolder(dir.path());
    }
    void TearDown() override { store.useDefaultLocation(); }

    QTemporaryDir dir;
    SettingsStore& store = SettingsStore::instance();
};

TEST_F(Store, ValuesRoundTripThroughTheFileUnderTheOrganisation) {
    store.setInt("Options", "MaxSampleCount", 5000);
    store.setString("Options", "DisplayScale", "2.500000");
    store.setString("Dialogs", QString::fromUtf8("Koeffizientenbestimmung 360°"), "placed");
    ASSERT_TRUE(store.sync());
    EXPECT_TRUE(store.filePath().startsWith(dir.path() + "/Nerix-Monitor/"));

    QSettings file(store.filePath(), QSettings::IniFormat);
    EXPECT_EQ(5000, file.value("Options/MaxSampleCount").toInt());
    EXPECT_EQ(5000, store.getInt("Options", "MaxSampleCount", 0));
    EXPECT_EQ("2.500000", store.getString("Options", "DisplayScale", {}));
    EXPECT_EQ("placed", store.getString("Dialogs", QString::fromUtf8("Koeffizientenbestimmung 360°"), {}));
}

TEST_F(Store, AbsentOrNonNumericValuesReadAsTheDefault) {
    store.setString("Options", "TimerMeasurement", "fast");
    EXPECT_EQ(10, store.getInt("Options", "TimerMeasurement", 10));
    EXPECT_EQ(7, store.getInt("Options", "Missing", 7));
    EXPECT_EQ("d", store.getString("Options", "Missing", "d"));
    EXPECT_FALSE(store.contains("Options", "Missing"));
}

TEST_F(Store, RemovingASectionLeavesTheOthers) {
    store.setInt("DoNotAskAgainMessageBox", "DNAAMessageBoxReadConfigData", 1);
    store.setInt("DoNotAskAgainMessageBox", "Other", 1);
    store.setInt("Options", "Interface", 0);
    EXPECT_EQ(2, store.valueNames("DoNotAskAgainMessageBox").size());
    store.removeSection("DoNotAskAgainMessageBox");
    EXPECT_TRUE(store.valueNames("DoNotAskAgainMessageBox").isEmpty());
    EXPECT_TRUE(store.contains("Options", "Interface"));
}

// Another instance saves while this one runs; then this one ends, writing every option as the
// program does. Both changes stay: an option this instance left as it found it is no change of
// its own, and its change that QSettings had already written to its copy is laid over the other's.
TEST_F(Store, AnotherInstancesSaveMeanwhileKeepsBothInstancesChanges) {
    store.setString("Options", "DisplayUnit", "Ink");
    store.setInt("Options", "Interface", 0);
    ASSERT_TRUE(store.sync());
    int argc = 1;
    std::array<char, 5> name = {"test"};
    std::array<char*, 1> argv = {name.data()};
    const QCoreApplication app(argc, argv.data());
    store.setInt("Options", "Interface", 2);
    QCoreApplication::processEvents();

    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray other = file.readAll();
    file.close();
    ASSERT_TRUE(other.contains("DisplayUnit=Ink"));
    other.replace("DisplayUnit=Ink", "DisplayUnit=mm");
    ASSERT_TRUE(winport::SafeFile::writeAtomically(store.filePath(), other));

    store.setString("Options", "DisplayUnit", "Ink");
    store.setInt("Options", "Interface", 2);
    ASSERT_TRUE(store.sync());
    const QSettings saved(store.filePath(), QSettings::IniFormat);
    EXPECT_EQ("mm", saved.value("Options/DisplayUnit").toString());
    EXPECT_EQ(2, saved.value("Options/Interface").toInt());
}

// Instances that save at the same moments, a change of their own at every save: at the end the
// file holds every change of every instance.
TEST_F(Store, InstancesSavingAtTheSameMomentsKeepEveryChange) {
    constexpr int kInstances = 4;
    constexpr int kRounds = 25;
    std::vector<std::unique_ptr<QProcess>> instances;
    for (int n = 0; n < kInstances; ++n) {
        auto& instance = instances.emplace_back(std::make_unique<QProcess>());
        instance->start(SETTINGS_INSTANCE,
                        {dir.path(), "save", QString("Instance%1").arg(n), QString::number(kRounds)});
    }
    for (const auto& instance : instances) {
        ASSERT_TRUE(instance->waitForFinished(60000)) << "an instance did not end";
        EXPECT_EQ(QProcess::NormalExit, instance->exitStatus());
        EXPECT_EQ(0, instance->exitCode()) << "saves that failed";
    }
    const QSettings saved(store.filePath(), QSettings::IniFormat);
    for (int n = 0; n < kInstances; ++n) {
        for (int i = 0; i < kRounds; ++i) {
            const QString key = QString("Instance%1/Round%2").arg(n).arg(i);
            EXPECT_EQ(i, saved.value(key, -1).toInt()) << key.toStdString();
        }
    }
}

// What can stand at the place of the saves' lock: the lock of an instance that died holds no save
// up, one that is never let go holds it up only for a bounded wait, and a link is not followed.
// The waits are on the program's clock, here virtual: a save that waits moves it on.
TEST_F(Store, TheSaveLockHoldsNoSaveUpForLong) {
    enum class EPlanted { LeftByADeadInstance, HeldForEver, DanglingLink };
    struct Row {
        const char* pszName;
        EPlanted ePlanted;
        bool bWaits;
    };
    const std::vector<Row> rows = {
        {"left by an instance that died", EPlanted::LeftByADeadInstance, false},
        {"held by an instance that never lets go", EPlanted::HeldForEver, true},
        {"a link to a file not yet made", EPlanted::DanglingLink, false},
    };
    const QString target = dir.filePath("target");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store.lockFilePath()).absolutePath()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszName);
        QFile::remove(store.lockFilePath());
        std::unique_ptr<winport::FileLock> pHeld;
        switch (row.ePlanted) {
        case EPlanted::LeftByADeadInstance: {
            QProcess holder;
            holder.start(SETTINGS_INSTANCE, {dir.path(), "hold"});
            ASSERT_TRUE(holder.waitForReadyRead(60000));
            ASSERT_EQ("held\n", holder.readAllStandardOutput());
            holder.kill();
            ASSERT_TRUE(holder.waitForFinished(60000));
            break;
        }
        case EPlanted::HeldForEver:
            pHeld = std::make_unique<winport::FileLock>(store.lockFilePath(), 0);
            ASSERT_TRUE(pHeld->isHeld());
            break;
        case EPlanted::DanglingLink:
            ASSERT_TRUE(QFile::link(target, store.lockFilePath()));
            break;
        }
        const platform::VirtualTimeScope time;
        const uint64_t tStartUs = platform::Clock::nowUs();
        store.setString("Options", "Planted", row.pszName);
        EXPECT_TRUE(store.sync());
        EXPECT_EQ(row.bWaits, platform::Clock::nowUs() != tStartUs);
        EXPECT_EQ(row.pszName, QSettings(store.filePath(), QSettings::IniFormat).value("Options/Planted"));
        EXPECT_FALSE(QFileInfo::exists(target)) << "the link was followed";
    }
}

// A test's temporary folder that went while the store still used it: switching to the next one
// leaves it gone, though a change was pending there.
TEST_F(Store, AFolderThatWentIsNotMadeAgainByTheSwitch) {
    QString gone;
    {
        const QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        gone = temp.path();
        store.useFolder(gone);
        store.setInt("Options", "Interface", 1);
    }
    store.useFolder(dir.path());
    EXPECT_FALSE(QFileInfo::exists(gone));
}

// Instances killed before they could take away the private folders of their copies: the next
// instance's start takes those away. A living instance's folder stays, and so does whatever else
// bears the name: a folder without the mark of its owner's lock (one an older build left, or one
// whose owner has not locked it yet), a file, a link, a folder others may read.
TEST(StoreStart, TakesAwayTheCopiesOfKilledInstancesOnly) {
    QTemporaryDir temp;
    QTemporaryDir shared;
    ASSERT_TRUE(temp.isValid() && shared.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", temp.path());
    const auto start = [&](const QStringList& args) {
        auto instance = std::make_unique<QProcess>();
        instance->setProcessEnvironment(environment);
        instance->start(SETTINGS_INSTANCE, QStringList{shared.path()} + args);
        return instance;
    };
    const auto startLiving = [&] {
        auto instance = start({"live"});
        EXPECT_TRUE(instance->waitForReadyRead(60000));
        EXPECT_EQ("live\n", instance->readAllStandardOutput());
        return instance;
    };
    const auto named = [&temp] {
        QStringList names = QDir(temp.path())
                                .entryList({"NerixApp-*"}, QDir::AllEntries | QDir::Hidden | QDir::System |
                                                               QDir::NoDotAndDotDot);
        names.sort();
        return names.join(' ').toStdString();
    };

    const auto living = startLiving();
    const QString livingFolder = QString::fromStdString(named());
    ASSERT_TRUE(livingFolder.startsWith("NerixApp-"));
    std::vector<std::unique_ptr<QProcess>> killed;
    for (int i = 0; i < 5; ++i) {
        killed.push_back(startLiving());
    }
    for (const auto& instance : killed) {
        instance->kill();
        ASSERT_TRUE(instance->waitForFinished(60000));
    }
    ASSERT_EQ(6, QString::fromStdString(named()).split(' ').size());

    const auto plantFolder = [&temp](const QString& name, bool bMarked, QFile::Permissions permissions) {
        const QString path = temp.filePath(name);
        ASSERT_TRUE(QDir().mkpath(path));
        ASSERT_TRUE(winport::SafeFile::writeAtomically(path + "/settings1.ini", "[Options]\n"));
        if (bMarked) {
            ASSERT_TRUE(winport::SafeFile::writeAtomically(path + "/locked", {}));
        }
        ASSERT_TRUE(QFile::setPermissions(path, permissions));
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    plantFolder("NerixApp-Unmark", false, owner);
    plantFolder("NerixApp-Shared", true,
                owner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    plantFolder("Target", true, owner);
    ASSERT_TRUE(QFile::link(temp.filePath("Target"), temp.filePath("NerixApp-ALink1")));
    ASSERT_TRUE(winport::SafeFile::writeAtomically(temp.filePath("NerixApp-AFile1"), "x"));
    plantFolder("Nerix-Other1", true, owner);

    const auto next = start({"set", "Options", "TimerMeasurement", "50"});
    ASSERT_TRUE(next->waitForFinished(60000));
    EXPECT_EQ(0, next->exitCode());

    QStringList expected = {livingFolder, "NerixApp-Unmark", "NerixApp-Shared", "NerixApp-ALink1",
                            "NerixApp-AFile1"};
    expected.sort();
    EXPECT_EQ(expected.join(' ').toStdString(), named());
    EXPECT_TRUE(QFileInfo::exists(temp.filePath(livingFolder + "/settings1.ini")));
    EXPECT_TRUE(QFileInfo::exists(temp.filePath("Target/settings1.ini")));
    EXPECT_TRUE(QFileInfo::exists(temp.filePath("Nerix-Other1/settings1.ini")));
    living->kill();
    living->waitForFinished(60000);
}

// The user's own settings file as a FIFO: found by its path, refused without a read (which would
// block), and never written.
TEST(StoreAtTheDefaultLocation, RefusesAFifoWithoutReadingIt) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    const QByteArray previous = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    ASSERT_TRUE(QDir(config.path()).mkpath("Nerix-Monitor"));
    const QString fifo = config.filePath("Nerix-Monitor/Nerix.ini");
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(fifo).constData(), 0600));
    SettingsStore& store = SettingsStore::instance();
    store.useDefaultLocation();
    EXPECT_EQ(fifo, store.filePath());
    EXPECT_FALSE(store.refusal().isEmpty());
    store.setInt("Options", "Interface", 1);
    EXPECT_FALSE(store.sync());
    store.useFolder(config.path());
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    if (previous.isEmpty()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", previous);
    }
    store.useDefaultLocation();
}

} // namespace
