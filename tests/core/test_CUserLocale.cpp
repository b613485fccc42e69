/*
 * Checks that the decimal separator follows the user's locale and ignores the default locale set
 * inside the program.
 */
#include "CUserLocale.h"

#include "UserLocaleChild.h"

#include <QLocale>

#include <ostream>

namespace {

struct SLocaleCase {
    const char* pszLocale;
    char chSeparator;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; failures then show the locale name.
void PrintTo(const SLocaleCase& locale, std::ostream* pStream) {
    *pStream << locale.pszLocale;
}

class UserLocale : public ::testing::TestWithParam<SLocaleCase> {};

// The separator is the user's own, whatever default locale the program or a library sets.
TEST_P(UserLocale, DecimalSeparatorIsTheUsersOwn) {
    if (!InUserLocale(GetParam().pszLocale)) {
        return;
    }
    const QChar chExpected = QLatin1Char(GetParam().chSeparator);
    EXPECT_EQ(CUserLocale::DecimalSeparator(), chExpected);
    const QLocale before;
    // German uses a comma and US English a point, so one of the two differs from the expected
    // separator and would expose a dependence on the default.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QChar chUnderGerman = CUserLocale::DecimalSeparator();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QChar chUnderEnglish = CUserLocale::DecimalSeparator();
    QLocale::setDefault(before);
    EXPECT_EQ(chUnderGerman, chExpected);
    EXPECT_EQ(chUnderEnglish, chExpected);
}

INSTANTIATE_TEST_SUITE_P(Locales, UserLocale,
                         ::testing::Values(SLocaleCase{"de_DE.UTF-8", ','}, SLocaleCase{"en_US.UTF-8", '.'},
                                           SLocaleCase{"de_CH.UTF-8", '.'}, SLocaleCase{"fr_FR.UTF-8", ','},
                                           SLocaleCase{"C", '.'}));

} // namespace
