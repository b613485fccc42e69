// The streaming page's texts and rules without its window; the display page's likewise.
#include "CDisplayPageRules.h"
#include "CStreamingPageRules.h"

#include "winport/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks page rules as plain functions, with no window: values go in, and texts, yes-or-no answers
// or parsed numbers come out. The decimal sign is an argument, so both notations are tested
// whatever the system's locale. The last test differs in that it works on the shared
// SettingsStore, which it first points at a temporary folder.
TEST(StreamingPageRules, SizeAndFillTextsInBothNotations) {
    // A sample takes 72 bytes and a MByte is 1048576 bytes: 100000 samples are 7200000 bytes, or
    // 6.866, rounded to 6.87.
    EXPECT_EQ(CStreamingPageRules::SizeText(100000, QLatin1Char('.')), "Samples (= 6.87 MByte)");
    EXPECT_EQ(CStreamingPageRules::SizeText(1000000, QLatin1Char(',')), "Samples (= 68,66 MByte)");
    EXPECT_EQ(CStreamingPageRules::FillText(1000, QLatin1Char(',')), "1000 Samples (= 0,07 MByte)");
    EXPECT_EQ(CStreamingPageRules::FillText(0, QLatin1Char('.')), "0 Samples (= 0.00 MByte)");
}

TEST(StreamingPageRules, OnlyAValidChangedSizeTakesEffect) {
    EXPECT_TRUE(CStreamingPageRules::IsNewSize(1000, 100000));
    EXPECT_TRUE(CStreamingPageRules::IsNewSize(1000000, 100000));
    EXPECT_FALSE(CStreamingPageRules::IsNewSize(100000, 100000));
    EXPECT_FALSE(CStreamingPageRules::IsNewSize(999, 100000));
    EXPECT_FALSE(CStreamingPageRules::IsNewSize(0, 100000));
    EXPECT_FALSE(CStreamingPageRules::IsNewSize(1000001, 100000));
    // The shift binds before the OR, giving 4294972296. Its low 32 bits are 5000, a valid size, so
    // a cut to 32 bits on the way would wrongly accept it.
    EXPECT_FALSE(CStreamingPageRules::IsNewSize(1LL << 32 | 5000, 100000));
}

TEST(StreamingPageRules, Paths) {
    EXPECT_EQ(CStreamingPageRules::StreamFilePath("/tmp/rec"), "/tmp/rec/Nerix_stream.dat");
    EXPECT_EQ(CStreamingPageRules::StreamFilePath("/tmp/rec/"), "/tmp/rec/Nerix_stream.dat");
    EXPECT_TRUE(CStreamingPageRules::IsSameFolder("/tmp/rec/", "/tmp/rec"));
    EXPECT_TRUE(CStreamingPageRules::IsSameFolder("/tmp/./rec", "/tmp/rec"));
    // The shared beginning is not enough: the paths are compared as a whole, after a trailing
    // slash or a "." step has been evened out.
    EXPECT_FALSE(CStreamingPageRules::IsSameFolder("/tmp/rec2", "/tmp/rec"));
    EXPECT_FALSE(CStreamingPageRules::IsSameFolder("/tmp/rec", ""));
    // The result has no trailing slash, unlike that of CEepromImageFile::FolderOf.
    EXPECT_EQ(CStreamingPageRules::FolderOf("/data/runs/a.dat"), "/data/runs");
}

TEST(DisplayPageRules, ResolutionAndScaleTexts) {
    const QStringList texts = CDisplayPageRules::ResolutionTexts(QLatin1Char(','));
    ASSERT_EQ(texts.size(), CDisplayPageRules::kResolutionCount);
    EXPECT_EQ(texts.front(), "1,0");
    EXPECT_EQ(texts[1], "0,1");
    EXPECT_EQ(texts[3], "0,001");
    EXPECT_EQ(texts.back(), "0,00000001");
    EXPECT_EQ(CDisplayPageRules::ResolutionTexts(QLatin1Char('.'))[2], "0.01");
    EXPECT_EQ(CDisplayPageRules::ScaleText(1.0, QLatin1Char(',')), "1,000000");
    EXPECT_EQ(CDisplayPageRules::ScaleText(2.5, QLatin1Char('.')), "2.500000");
    EXPECT_EQ(CDisplayPageRules::ClampResolution(-3), 0);
    EXPECT_EQ(CDisplayPageRules::ClampResolution(4), 4);
    // Index 8 is the finest step, 0,00000001, so larger values fall back to it and negative ones
    // to index 0.
    EXPECT_EQ(CDisplayPageRules::ClampResolution(9), 8);
}

TEST(DisplayPageRules, OnlyACompleteNumberIsAScale) {
    struct Case {
        const char* pszText;
        // A negative value can serve as the mark because no row expects a negative scale; 0 could
        // not, since "0" is a complete number.
        double dValue; // < 0: no complete number
    };
    const Case cases[] = {
        {"2.5", 2.5},   {"2,5", 2.5}, {"1,000000", 1.0}, {" 12 345,5", 12345.5}, {"0", 0.0}, {"", -1},
        {",", -1},      {"2,", -1},   {"2.", -1},        {"2,5,1", -1},          {"x", -1},  {"1e3", -1},
        {"2.5abc", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        const std::optional<double> scale = CDisplayPageRules::ParseScale(QString::fromLatin1(c.pszText));
        if (c.dValue < 0) {
            EXPECT_FALSE(scale);
        } else {
            ASSERT_TRUE(scale);
            EXPECT_DOUBLE_EQ(*scale, c.dValue);
        }
    }
}

TEST(DisplayPageRules, ForgettingRememberedAnswers) {
    QTemporaryDir dir;
    winport::SettingsStore& store = winport::SettingsStore::instance();
    // The store is a single shared instance, so this must come before the first query; otherwise
    // answers kept elsewhere could make the first expectation fail.
    store.useFolder(dir.path());
    EXPECT_FALSE(CDisplayPageRules::HasRememberedAnswers());
    store.setInt("DoNotAskAgainMessageBox", "DNAAMessageBoxReadConfigData", 1);
    // A second key in the same section: forgetting has to clear the section, not just one known
    // question.
    store.setInt("DoNotAskAgainMessageBox", "Other", 1);
    store.setInt("Options", "SensorReadAuto", 1);
    EXPECT_TRUE(CDisplayPageRules::HasRememberedAnswers());
    CDisplayPageRules::ForgetRememberedAnswers();
    EXPECT_FALSE(CDisplayPageRules::HasRememberedAnswers());
    EXPECT_EQ(store.getInt("Options", "SensorReadAuto", 0), 1); // other sections stay
}

} // namespace
