// The German edition: every text of the calibration's arithmetic is translated.
#include "CCalibrationRun.h"
#include "FakeHost.h"
#include "NerixStringTable.h"

#include "winport/StringTable.h"
#include "winport/TranslationSet.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Loads the German translations over the installed string table, then checks them in two ways:
// entry by entry against the English texts, and through a period search made to fail, whose
// question and error text must come out in German. Without the folder macro the test is skipped.
TEST(CalibrationGerman, EveryTextOfTheAreaIsTranslated) {
#ifndef NERIX_DE_QM_DIR
    GTEST_SKIP() << "a headless build has no German edition";
#else
    // QCoreApplication keeps a reference to argc, so the variable must outlive app.
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    winport::StringTable::install(NerixStringTable());
    winport::TranslationSet translations;
    ASSERT_GT(translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR)), 0);
    for (const winport::StringTable::Entry& entry : NerixStringsCalibration()) {
        const QString strEnglish = winport::StringTable::english(entry.id);
        // A file filter, and tab names that are names in both editions.
        const bool bSameInGerman = entry.id == 129 || entry.id == 515 || entry.id == 516;
        // A blank text would equal its translation and fail the comparison below.
        if (strEnglish.trimmed().isEmpty() || bSameInGerman) {
            continue;
        }
        EXPECT_NE(strEnglish, winport::StringTable::load(entry.id)) << entry.id;
    }

    FakeHost host;
    CCalibrationRun run(host);
    run.CalibrationOptions.m_iIRate = 4096;
    // A hundred equal values contain no period, which provokes error 601.
    run.FindPeriods(std::vector<int>(100, 5), 1, 1);
    ASSERT_EQ(1, host.questions.size());
    EXPECT_TRUE(host.questions[0].startsWith("Anzahl der Perioden|")) << host.questions[0].toStdString();
    EXPECT_EQ("Fehler Anzahl der Perioden [Fehlercode 601]", run.m_strCalError);
#endif
}

} // namespace
