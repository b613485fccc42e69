// The option pages' settings: their defaults, and that they are kept for the program's run only.
#include "CNerixApp.h"

#include "winport/SettingsStore.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>

namespace {

class CalibSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store.useFolder(dir.path());
    }
    void TearDown() override {
        theApp.m_CalibSettings = CCalibSettings();
        store.useDefaultLocation();
    }

    QTemporaryDir dir;
    winport::SettingsStore& store = winport::SettingsStore::instance();
};

TEST_F(CalibSettings, DefaultsOfTheOptionPages) {
    const CCalibSettings s;
    EXPECT_EQ(1, s.m_bKoeffAverage);
    EXPECT_EQ(1, s.m_bNegativePhiDiff);
    EXPECT_EQ(1, s.m_bPosErrMinusAverage);
    EXPECT_EQ(2.0, s.m_dPeriodTolerance);
    EXPECT_EQ(1.0, s.m_dSignalABN);
    EXPECT_EQ(0.0, s.m_dSignalPBN);
    EXPECT_EQ(0.28, s.m_dSignalAMPL);
    EXPECT_EQ(2.220446049250313e-16, s.m_dFtolConst);
    EXPECT_EQ(5.0, s.m_dEpsilon);
    EXPECT_EQ(1000.0, s.m_dStepbound);
    EXPECT_EQ(1000, s.m_iMaxcall);
    EXPECT_EQ(1, s.m_iScaleDiag);
    EXPECT_EQ(3, s.m_iPrintflags);
    EXPECT_EQ(0, s.m_iInfo);
}

// The options live for the run alone: changed ones (the fit's status included) never reach the
// settings file, and a section an older version left there is not read.
TEST_F(CalibSettings, OptionsAreNeitherWrittenNorRead) {
    theApp.m_CalibSettings.m_dPeriodTolerance = 1.5;
    theApp.m_CalibSettings.m_dFtolConst = FLT_EPSILON;
    theApp.m_CalibSettings.m_iMaxcall = 12;
    theApp.m_CalibSettings.m_iNfev = 9;
    theApp.m_CalibSettings.m_iInfo = 4;
    theApp.WriteSettings();
    ASSERT_TRUE(store.sync());
    const QSettings file(store.filePath(), QSettings::IniFormat);
    EXPECT_TRUE(file.childGroups().contains("Options"));
    EXPECT_FALSE(file.childGroups().contains("Calibration"));

    const QString section = "Calibration";
    store.setString(section, "PeriodTolerance", "4.5");
    store.setInt(section, "Maxcall", 7);
    store.setInt(section, "Info", 3);
    theApp.m_CalibSettings = CCalibSettings();
    theApp.ReadSettings();
    const CCalibSettings defaults;
    EXPECT_EQ(defaults.m_dPeriodTolerance, theApp.m_CalibSettings.m_dPeriodTolerance);
    EXPECT_EQ(defaults.m_iMaxcall, theApp.m_CalibSettings.m_iMaxcall);
    EXPECT_EQ(defaults.m_iInfo, theApp.m_CalibSettings.m_iInfo);
}

} // namespace
