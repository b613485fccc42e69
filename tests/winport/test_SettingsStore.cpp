#include "winport/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
