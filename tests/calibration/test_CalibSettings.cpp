// The option pages' settings: their defaults, and a round trip through the settings store that
// checks every value it reads.
#include "CNerixApp.h"

#include "winport/SettingsStore.h"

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
    void TearDown() override { store.useDefaultLocation(); }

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

TEST_F(CalibSettings, RoundTripThroughTheStoreWithTheApplicationsSettings) {
    theApp.m_CalibSettings.m_bKoeffAverage = 0;
    theApp.m_CalibSettings.m_dPeriodTolerance = 1.5;
    theApp.m_CalibSettings.m_dSignalAMPL = -0.1;
    theApp.m_CalibSettings.m_dFtolConst = FLT_EPSILON;
    theApp.m_CalibSettings.m_dXtolConst = DBL_TRUE_MIN;
    theApp.m_CalibSettings.m_iMaxcall = 12;
    theApp.m_CalibSettings.m_dFnorm = 2.75;
    theApp.m_CalibSettings.m_iInfo = 4;
    theApp.WriteSettings();
    theApp.m_CalibSettings = CCalibSettings();
    theApp.ReadSettings();
    const CCalibSettings& s = theApp.m_CalibSettings;
    EXPECT_EQ(0, s.m_bKoeffAverage);
    EXPECT_EQ(1.5, s.m_dPeriodTolerance);
    EXPECT_EQ(-0.1, s.m_dSignalAMPL);
    EXPECT_EQ(FLT_EPSILON, s.m_dFtolConst);
    EXPECT_EQ(DBL_TRUE_MIN, s.m_dXtolConst);
    EXPECT_EQ(12, s.m_iMaxcall);
    EXPECT_EQ(2.75, s.m_dFnorm);
    EXPECT_EQ(4, s.m_iInfo);
    theApp.m_CalibSettings = CCalibSettings();
}

TEST_F(CalibSettings, ValuesOutOfRangeOrUnreadableKeepTheirDefaults) {
    const QString section = "Calibration";
    store.setInt(section, "KoeffAverage", 7);
    store.setInt(section, "Info", 11);
    store.setString(section, "PeriodTolerance", "6");
    store.setString(section, "SignalAMPL", "0.3x");
    store.setString(section, "Stepbound", "nan");
    store.setString(section, "FtolConst", "");
    store.setString(section, "Epsilon", "4.5");
    CCalibSettings s;
    s.Load();
    const CCalibSettings defaults;
    EXPECT_EQ(defaults.m_bKoeffAverage, s.m_bKoeffAverage);
    EXPECT_EQ(defaults.m_iInfo, s.m_iInfo);
    EXPECT_EQ(defaults.m_dPeriodTolerance, s.m_dPeriodTolerance);
    EXPECT_EQ(defaults.m_dSignalAMPL, s.m_dSignalAMPL);
    EXPECT_EQ(defaults.m_dStepbound, s.m_dStepbound);
    EXPECT_EQ(defaults.m_dFtolConst, s.m_dFtolConst);
    EXPECT_EQ(4.5, s.m_dEpsilon);
}

} // namespace
