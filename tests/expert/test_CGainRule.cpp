// The validity check of the controller gain.
#include "CGainRule.h"

#include <gtest/gtest.h>

// 0x05 has two factor bits set and is no valid gain. Two changes pass silently, the third reports
// and resets the counter, so the fourth counts as a first one again.
TEST(GainRule, AnUndefinedGainIsReportedOnTheThirdChange) {
    CGainRule rule;
    EXPECT_FALSE(rule.OnChange(0x05, false).bReport);
    EXPECT_FALSE(rule.OnChange(0x05, false).bReport);
    const CGainRule::SAction third = rule.OnChange(0x05, false);
    EXPECT_TRUE(third.bReport);
    EXPECT_TRUE(third.strLog.contains(QStringLiteral("Gainwert darf nicht 5 [dez] sein.")));
    EXPECT_FALSE(rule.OnChange(0x05, false).bReport); // the counter started again
}

TEST(GainRule, ValidGainsAndSsiOutputAreNotReported) {
    CGainRule rule;
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(rule.OnChange(0x81, false).bReport);
    }
    // Three changes under SSI output would be enough for a report. Had they left the counter
    // standing, one of the next two calls would report too early.
    CGainRule ssi;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(ssi.OnChange(0x05, true).bReport);
    }
    // The counter returned to 0 in SSI mode as well.
    EXPECT_FALSE(ssi.OnChange(0x05, false).bReport);
    EXPECT_FALSE(ssi.OnChange(0x05, false).bReport);
    EXPECT_TRUE(ssi.OnChange(0x05, false).bReport);
}

TEST(GainRule, AChangedMsbRefillsTheFactorList) {
    CGainRule rule;
    // The rule starts from MSB 0, so 0x00 is no change. 0x81 sets bit 7 and needs the other list;
    // 0x82 changes just the factor within it.
    EXPECT_FALSE(rule.OnChange(0x00, false).bRefillFactor);
    const CGainRule::SAction attenuation = rule.OnChange(0x81, false);
    EXPECT_TRUE(attenuation.bRefillFactor);
    EXPECT_EQ(attenuation.iMsb, 1);
    EXPECT_FALSE(rule.OnChange(0x82, false).bRefillFactor);
}
