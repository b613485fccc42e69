#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the display page without its window: the texts of the resolution list and of the
// conversion factor in the user's decimal notation, what counts as a complete factor, and the
// remembered answers of the questions that offer "Do not ask again.".
class CDisplayPageRules {
public:
    // Resolutions 0 to 8 decimal places, one list entry each.
    static constexpr int kResolutionCount = 9;

    // "1.0", "0.1" ... "0.00000001" with chDecimal as the decimal mark.
    static QStringList ResolutionTexts(QChar chDecimal);
    // A stored resolution that no list entry stands for becomes the nearest one.
    static int ClampResolution(int iResolution);
    // The factor as "%lf" writes it (six decimals), with chDecimal as the decimal mark.
    static QString ScaleText(double dScale, QChar chDecimal);
    // The factor a field's text stands for, with "," or "." as the decimal mark and blanks
    // ignored; nothing while the text is no complete number yet (empty, a lone or trailing
    // decimal mark, anything after the number, not finite).
    static std::optional<double> ParseScale(const QString& strText);

    // True when at least one question is remembered.
    static bool HasRememberedAnswers();
    // Forgets every remembered question, so each one is asked again.
    static void ForgetRememberedAnswers();
};
