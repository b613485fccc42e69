/*
 * Checks how theApp's options travel between its members and a settings store in a temporary
 * folder. ReadSettings gives a default for a missing or out-of-range number, apart from the scale,
 * which can keep its earlier value; WriteSettings puts the members back into the store. The last
 * tests let another instance change the same file between the two calls: options this instance
 * changed win, while the others keep what the file holds by then. Members and store are
 * process-wide, so the fixture redirects the store before each test.
 */
#include "CNerixApp.h"
#include "winport/SafeFile.h"
#include "winport/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

const QString kOptions = "Options";

class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store.useFolder(dir.path());
        // ReadSettings can fall back on what these two members already hold: the stream directory
        // stays when nothing is stored, and a scale of zero makes way for the default 1.0, where a
        // positive one left by an earlier test might stay.
        theApp.m_strStreamDirectory = "/tmp/stream-default";
        theApp.m_dDisplayScale = 0.0;
    }
    void TearDown() override { store.useDefaultLocation(); }

    QTemporaryDir dir;
    winport::SettingsStore& store = winport::SettingsStore::instance();
};

TEST_F(Settings, EmptyStoreGivesEveryDefault) {
    theApp.ReadSettings();
    EXPECT_STREQ("", theApp.m_SelectedDevice.SerialNumber);
    EXPECT_EQ(0, theApp.m_iInterface);
    EXPECT_EQ(1, theApp.m_bSpiClockDivisorAuto);
    EXPECT_EQ(1, theApp.m_wSpiClockDivisor);
    EXPECT_EQ(0, theApp.m_bSpiMultiSlave);
    EXPECT_EQ(0, theApp.m_bySpiHWA);
    EXPECT_EQ(0, theApp.m_bSpiBroadcast);
    EXPECT_EQ(22, theApp.m_bySpiWaitAfterRD0);
    EXPECT_EQ(0, theApp.m_iHWOutput);
    EXPECT_EQ(0, theApp.m_bSensorReadAuto);
    EXPECT_EQ(10, theApp.m_iTimerMeasurement);
    EXPECT_EQ(0, theApp.m_iMeasureType);
    EXPECT_EQ(1, theApp.m_bShowDebugOut);
    EXPECT_EQ(0, theApp.m_iOnlineMessungDlgShowCmd);
    EXPECT_EQ(0, theApp.m_iConfigDlgShowCmd);
    EXPECT_EQ("", theApp.m_strDocumentDirectory);
    EXPECT_EQ(0, theApp.m_iExportType);
    EXPECT_EQ("", theApp.m_strExportDirectory);
    EXPECT_EQ(0, theApp.m_iExportFormat);
    EXPECT_EQ(0, theApp.m_bExportOverwrite);
    EXPECT_EQ("/tmp/stream-default", theApp.m_strStreamDirectory);
    EXPECT_EQ(100000, theApp.m_iMaxSampleCount);
    EXPECT_EQ("", theApp.m_strImportDirectory);
    EXPECT_EQ("Ink", theApp.m_strDisplayUnit);
    EXPECT_EQ(1.0, theApp.m_dDisplayScale);
    EXPECT_EQ(0, theApp.m_iDisplayResolution);
    EXPECT_EQ(0, theApp.m_bPortletv2_5V);
    EXPECT_EQ(0, theApp.m_bPortletv2_VOut);
}

TEST_F(Settings, WrittenValuesComeBackAndTheSerialIsLeftToTheFrame) {
    // WriteSettings leaves this key alone: the member is changed to OTHER1B below, yet the store
    // still holds FT7XYZ1A after the write, and the next read brings it back.
    store.setString(kOptions, "DeviceSerialNo", "FT7XYZ1A");
    theApp.ReadSettings();
    theApp.m_bSpiClockDivisorAuto = 0;
    theApp.m_wSpiClockDivisor = 299;
    theApp.m_bySpiHWA = 15;
    theApp.m_bySpiWaitAfterRD0 = 255;
    theApp.m_iHWOutput = 2;
    theApp.m_iTimerMeasurement = 1000;
    theApp.m_iMaxSampleCount = 1000;
    theApp.m_strDocumentDirectory = QString::fromUtf8("/home/nutzer/Dokumente/Messungen ä");
    theApp.m_strDisplayUnit = "mm";
    theApp.m_dDisplayScale = 2.5;
    theApp.m_iDisplayResolution = 8;
    std::strcpy(theApp.m_SelectedDevice.SerialNumber, "OTHER1B");
    theApp.WriteSettings();
    EXPECT_EQ("FT7XYZ1A", store.getString(kOptions, "DeviceSerialNo", {}));
    EXPECT_EQ("2.500000", store.getString(kOptions, "DisplayScale", {}));

    // These members are moved off the written values, so the checks below pass only if the read
    // takes them from the store.
    theApp.m_wSpiClockDivisor = 1;
    theApp.m_dDisplayScale = 0.0;
    theApp.m_strDocumentDirectory = QString();
    theApp.ReadSettings();
    EXPECT_STREQ("FT7XYZ1A", theApp.m_SelectedDevice.SerialNumber);
    EXPECT_EQ(0, theApp.m_bSpiClockDivisorAuto);
    EXPECT_EQ(299, theApp.m_wSpiClockDivisor);
    EXPECT_EQ(15, theApp.m_bySpiHWA);
    EXPECT_EQ(255, theApp.m_bySpiWaitAfterRD0);
    EXPECT_EQ(2, theApp.m_iHWOutput);
    EXPECT_EQ(1000, theApp.m_iTimerMeasurement);
    EXPECT_EQ(1000, theApp.m_iMaxSampleCount);
    EXPECT_EQ(QString::fromUtf8("/home/nutzer/Dokumente/Messungen ä"), theApp.m_strDocumentDirectory);
    EXPECT_EQ("mm", theApp.m_strDisplayUnit);
    EXPECT_EQ(2.5, theApp.m_dDisplayScale);
    EXPECT_EQ(8, theApp.m_iDisplayResolution);
}

// One stored text and the number ReadSettings must make of it. member fetches the value when
// called, after the read, and as 64 bits, so the comparison itself narrows nothing.
struct RangeCase {
    const char* name;
    QString stored;
    std::function<qint64()> member;
    qint64 expected;
};

TEST_F(Settings, StoredValuesOutsideTheirRangeFallBackToTheDefault) {
    // Text that is no number and values just past a limit give the default: 999 samples become
    // 100000, while 1000 is kept in the round-trip test above. The range check has to come before
    // the value is narrowed: 4294968296 cut to 32 bits would be 1000, 65538 cut to 16 bits would
    // be 2, and 258 cut to 8 bits would be 2 as well, and each would then pass as an ordinary
    // setting.
    const RangeCase cases[] = {
        {"TimerMeasurement", "9", [] { return theApp.m_iTimerMeasurement.Get(); }, 10},
        {"TimerMeasurement", "1001", [] { return theApp.m_iTimerMeasurement.Get(); }, 10},
        {"TimerMeasurement", "250", [] { return theApp.m_iTimerMeasurement.Get(); }, 250},
        {"MaxSampleCount", "999", [] { return theApp.m_iMaxSampleCount.Get(); }, 100000},
        {"MaxSampleCount", "1000001", [] { return theApp.m_iMaxSampleCount.Get(); }, 100000},
        {"MaxSampleCount", "-5", [] { return theApp.m_iMaxSampleCount.Get(); }, 100000},
        {"DisplayResolution", "9", [] { return qint64{theApp.m_iDisplayResolution}; }, 0},
        {"SPI_ClockDivisor", "65537", [] { return qint64{theApp.m_wSpiClockDivisor}; }, 1},
        {"SPI_ClockDivisor", "300", [] { return qint64{theApp.m_wSpiClockDivisor}; }, 1},
        {"SPI_ClockDivisor", "0", [] { return qint64{theApp.m_wSpiClockDivisor}; }, 1},
        {"SPI_HWA", "255", [] { return qint64{theApp.m_bySpiHWA}; }, 0},
        {"SPI_HWA", "16", [] { return qint64{theApp.m_bySpiHWA}; }, 0},
        {"SPI_WaitAfterRD0", "fast", [] { return qint64{theApp.m_bySpiWaitAfterRD0}; }, 22},
        {"MeasureType", "3", [] { return qint64{theApp.m_iMeasureType}; }, 0},
        {"HWOutput", "-1", [] { return qint64{theApp.m_iHWOutput}; }, 0},
        {"ShowDebugOut", "2", [] { return theApp.m_bShowDebugOut.Get(); }, 1},
        {"ExportFormat", "2", [] { return qint64{theApp.m_iExportFormat}; }, 0},
        {"ConfigDlgShowCmd", "12", [] { return qint64{theApp.m_iConfigDlgShowCmd}; }, 0},
        {"Interface", "-1", [] { return theApp.m_iInterface.Get(); }, 0},
        // Values that narrowing would have wrapped into the range.
        {"MaxSampleCount", "4294968296", [] { return theApp.m_iMaxSampleCount.Get(); }, 100000},
        {"TimerMeasurement", "4294967306", [] { return theApp.m_iTimerMeasurement.Get(); }, 10},
        {"SPI_WaitAfterRD0", "256", [] { return qint64{theApp.m_bySpiWaitAfterRD0}; }, 22},
        {"SPI_HWA", "258", [] { return qint64{theApp.m_bySpiHWA}; }, 0},
        {"SPI_ClockDivisor", "65538", [] { return qint64{theApp.m_wSpiClockDivisor}; }, 1},
    };
    for (const RangeCase& c : cases) {
        store.setString(kOptions, c.name, c.stored);
        theApp.ReadSettings();
        EXPECT_EQ(c.expected, c.member()) << c.name << " stored as " << c.stored.toStdString();
        store.removeValue(kOptions, c.name);
    }
}

TEST_F(Settings, HardwareAddress255StartsAndReturnsAsZero) {
    store.setInt(kOptions, "SPI_HWA", 255);
    theApp.ReadSettings();
    theApp.WriteSettings();
    // The write replaces the stored 255 although nothing here assigned the member. The fallback of
    // -1 tells a stored 0 from a missing key.
    EXPECT_EQ(0, store.getInt(kOptions, "SPI_HWA", -1));
}

TEST_F(Settings, UnreadableScaleKeepsThePreviousValue) {
    theApp.m_dDisplayScale = 3.0;
    store.setString(kOptions, "DisplayScale", "abc");
    theApp.ReadSettings();
    EXPECT_EQ(3.0, theApp.m_dDisplayScale);
    // The number is read from the front of the text: the leading space is skipped and mm ignored,
    // giving 0.125. The infinite value further down is refused, so 0.125 stays.
    store.setString(kOptions, "DisplayScale", " 0.125mm");
    theApp.ReadSettings();
    EXPECT_EQ(0.125, theApp.m_dDisplayScale);
    store.setString(kOptions, "DisplayScale", "inf");
    theApp.ReadSettings();
    EXPECT_EQ(0.125, theApp.m_dDisplayScale);
}

// The display divides and multiplies by the scale: zero and negatives are refused, and what is
// written reads back as the same number.
TEST_F(Settings, ScaleIsPositiveAndReadsBackAsWritten) {
    // 1e-400 is too small for a double and becomes zero, so it is refused like the rest. A usable
    // 3.0 already in the member stays; with 0.0 in the member the result is the default 1.0, so a
    // zero never survives the read.
    for (const char* pszStored : {"0", "-2.5", "0.0", "-0", "1e-400"}) {
        theApp.m_dDisplayScale = 3.0;
        store.setString(kOptions, "DisplayScale", pszStored);
        theApp.ReadSettings();
        EXPECT_EQ(3.0, theApp.m_dDisplayScale) << pszStored;
        theApp.m_dDisplayScale = 0.0;
        theApp.ReadSettings();
        EXPECT_EQ(1.0, theApp.m_dDisplayScale) << pszStored;
    }
    // Six decimals are not enough for all of these: 1e-7 would be written as 0.000000 and then
    // refused, and a third would come back as 0.333333. 2.5 is exact in six decimals and keeps the
    // short form checked below. 7.0 is none of the cases, so a read that takes nothing shows up.
    for (const double dScale : {1e-7, 2.5, 1.0 / 3.0, 123456789.125}) {
        theApp.m_dDisplayScale = dScale;
        theApp.WriteSettings();
        theApp.m_dDisplayScale = 7.0;
        theApp.ReadSettings();
        EXPECT_EQ(dScale, theApp.m_dDisplayScale)
            << store.getString(kOptions, "DisplayScale", {}).toStdString();
    }
    theApp.m_dDisplayScale = 2.5;
    theApp.WriteSettings();
    EXPECT_EQ("2.500000", store.getString(kOptions, "DisplayScale", {}));
}

TEST_F(Settings, SerialNumberLongerThanItsFieldIsNotTaken) {
    // Sixteen characters leave no room for the terminating zero, and the serial is then left empty
    // instead of cut short; fifteen just fit.
    store.setString(kOptions, "DeviceSerialNo", "0123456789ABCDEF");
    theApp.ReadSettings();
    EXPECT_STREQ("", theApp.m_SelectedDevice.SerialNumber);
    store.setString(kOptions, "DeviceSerialNo", "0123456789ABCDE");
    theApp.ReadSettings();
    EXPECT_STREQ("0123456789ABCDE", theApp.m_SelectedDevice.SerialNumber);
}

// Two instances started without a settings file; each changes another option, and the other one
// ends first. This one's end keeps the other's change and adds its own: an option it did not
// change is no change of its own, though the file never held it, and is written only where the
// file holds none.
TEST_F(Settings, InstancesStartedWithoutAFileKeepEachOthersChanges) {
    // Nothing is on disk yet, so this read yields defaults, among them timer 10 and 100000
    // samples, which must not count as changes later.
    theApp.ReadSettings();
    theApp.m_iTimerMeasurement = 150;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store.filePath()).absolutePath()));
    // Plays the other instance's save, made after this one's read. The merged file must hold its
    // MeasureType 2, this instance's timer 150 in place of 10, and defaults for the keys it lacks.
    ASSERT_TRUE(winport::SafeFile::writeAtomically(store.filePath(),
                                                   "[Options]\nMeasureType=2\nTimerMeasurement=10\n"));
    theApp.WriteSettings();
    ASSERT_TRUE(store.sync());
    // A separate QSettings object reads the file, so values that stayed in the store's memory
    // would not pass.
    const QSettings saved(store.filePath(), QSettings::IniFormat);
    EXPECT_EQ(2, saved.value("Options/MeasureType").toInt());
    EXPECT_EQ(150, saved.value("Options/TimerMeasurement").toInt());
    EXPECT_EQ(100000, saved.value("Options/MaxSampleCount").toInt());
    EXPECT_EQ("1.000000", saved.value("Options/DisplayScale").toString());
}

// Another instance (a process of its own on the same file) sets a value and ends.
void OtherInstanceSets(const QString& strFolder, const QString& strName, const QString& strValue) {
    // Waiting for the process to end means its save is complete before the caller goes on. A
    // failed ASSERT leaves only this function; the calling test continues.
    QProcess other;
    other.start(SETTINGS_INSTANCE, {strFolder, "set", kOptions, strName, strValue});
    ASSERT_TRUE(other.waitForFinished(60000)) << "the other instance did not end";
    ASSERT_EQ(0, other.exitCode()) << "the other instance's save failed";
}

// One story about the single option pszName: strOthers is what the other instance stores for it,
// and strSaved what the file must hold once both have ended.
struct ChoiceCase {
    const char* pszStory;
    const char* pszName;
    // The file's content at both instances' start (null: no file).
    const char* pszAtStart;
    QString strOthers;
    // What this instance's user does meanwhile.
    std::function<void()> choose;
    QString strSaved;
};

// Two instances on one file: this one starts, the other sets a value and ends, then this one's
// user changes the value (or not) and this one ends last. What its user set is saved, also when it
// is the value read at start; what it never changed keeps the other's change, and so does a value
// the program assigns as it already was (the dialog bar gives the interval it shows at start-up).
TEST_F(Settings, AValueSetBackToWhatWasReadAtStartIsSavedAndUntouchedOnesKeepTheOthers) {
    // What decides is whether an assignment altered the value, not how the final value compares
    // with the one read. 20 then 10 ends at the starting 10 yet is saved over the other's 50;
    // assigning 10 to 10 alters nothing, so 50 stays.
    const std::vector<ChoiceCase> cases = {
        {"20 then 10 again", "TimerMeasurement", "[Options]\nTimerMeasurement=10\n", "50",
         [] {
             theApp.m_iTimerMeasurement = 20;
             theApp.m_iTimerMeasurement = 10;
         },
         "10"},
        {"20 then 10 again, no file at start", "TimerMeasurement", nullptr, "50",
         [] {
             theApp.m_iTimerMeasurement = 20;
             theApp.m_iTimerMeasurement = 10;
         },
         "10"},
        {"not touched", "TimerMeasurement", "[Options]\nTimerMeasurement=10\n", "50", [] {}, "50"},
        {"assigned as it was", "TimerMeasurement", "[Options]\nTimerMeasurement=10\n", "50",
         [] { theApp.m_iTimerMeasurement = 10; }, "50"},
        {"a unit typed and typed back", "DisplayUnit", "[Options]\nDisplayUnit=Ink\n", "mm",
         [] {
             theApp.m_strDisplayUnit = "Grad";
             theApp.m_strDisplayUnit = "Ink";
         },
         "Ink"},
        {"a scale typed and typed back", "DisplayScale", "[Options]\nDisplayScale=1.000000\n", "2.500000",
         [] {
             theApp.m_dDisplayScale = 3.0;
             theApp.m_dDisplayScale = 1.0;
         },
         "1.000000"},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.pszStory);
        // Each case gets a fresh folder, so a file left by the one before cannot spoil the case
        // that starts without one.
        QTemporaryDir shared;
        ASSERT_TRUE(shared.isValid());
        const QString strFile = shared.filePath("Nerix-Monitor/Nerix.conf");
        if (c.pszAtStart != nullptr) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(strFile).absolutePath()));
            ASSERT_TRUE(winport::SafeFile::writeAtomically(strFile, c.pszAtStart));
        }
        store.useFolder(shared.path());
        ASSERT_EQ(strFile, store.filePath());
        // By now a change made in an earlier case no longer counts; otherwise the untouched case
        // would write over the other's 50.
        theApp.ReadSettings();

        // Both runs fall between this instance's read and its write, so what it read is out of
        // date when it saves. No case assigns MeasureType here, so that 2 has to survive even
        // where the tested option is overwritten.
        OtherInstanceSets(shared.path(), c.pszName, c.strOthers);
        OtherInstanceSets(shared.path(), "MeasureType", "2");
        c.choose();
        theApp.WriteSettings();
        EXPECT_TRUE(store.sync());

        const QSettings saved(strFile, QSettings::IniFormat);
        EXPECT_EQ(c.strSaved.toStdString(), saved.value(kOptions + "/" + c.pszName).toString().toStdString());
        EXPECT_EQ(2, saved.value("Options/MeasureType").toInt());
        // The store leaves the shared folder before it goes.
        store.useFolder(dir.path());
    }
}

} // namespace
