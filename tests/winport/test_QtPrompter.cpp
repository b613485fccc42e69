// The program's message box, offscreen: where its text breaks into lines.
#include "winport/QtPrompter.h"
#include "winport/WinDefs.h"

#include "../controls/GuiTestMain.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <optional>

namespace {

struct SShown {
    int nLines = 0;         // as the box lays the text out
    int nOwnLines = 0;      // the lines the text makes itself
    bool bInScreen = false; // the whole box fits the screen
};

int LineCount(const QFontMetrics& fm, int nWidth, int nFlags, const QString& strText) {
    return qRound(
        static_cast<double>(fm.boundingRect(QRect(0, 0, nWidth, 100000), nFlags, strText).height()) /
        fm.lineSpacing());
}

// Asks the question and reads how the box shows its text, measured in the label's own font.
SShown Show(const QString& strText) {
    std::optional<SShown> shown;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, &reader, [&] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (pBox == nullptr || !pBox->isVisible()) {
            return;
        }
        const auto* pLabel = pBox->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (pLabel != nullptr) {
            const QFontMetrics fm(pLabel->font());
            const int nFlags = Qt::AlignLeft | Qt::TextExpandTabs;
            shown = SShown{LineCount(fm, pLabel->contentsRect().width(), nFlags | Qt::TextWordWrap, strText),
                           LineCount(fm, 100000, nFlags, strText),
                           pBox->screen()->availableGeometry().width() >= pBox->width()};
        }
        pBox->done(QMessageBox::No);
    });
    reader.start(10);
    winport::QtPrompter().messageBox(strText, QStringLiteral("Note"),
                                     winport::MB_YESNO | winport::MB_ICONWARNING);
    return shown.value_or(SShown{});
}

// A text that breaks its own lines shows each of them as one line, however wide the language makes
// it (the German sentence of the old-document note reaches past Qt's fixed width); a text that
// breaks none is still wrapped to fit the screen.
TEST(QtPrompter, ATextThatBreaksItsLinesIsBrokenNowhereElse) {
    const QString strOwnLines =
        QStringLiteral("Das aktuelle Dokument wurde mit einer früheren\n"
                       "Version des Programms erstellt. Wenn Sie dieses Dokument jetzt speichern,\n"
                       "kann es nur noch mit der aktuellen Programmversion geöffnet werden.\n\n"
                       "Möchten Sie dieses Dokument jetzt speichern?");
    const SShown own = Show(strOwnLines);
    EXPECT_EQ(own.nOwnLines, 5);
    EXPECT_EQ(own.nLines, own.nOwnLines);
    EXPECT_TRUE(own.bInScreen);

    const QString strOneLine = strOwnLines.simplified().repeated(3);
    const SShown wrapped = Show(strOneLine);
    EXPECT_GT(wrapped.nLines, 1);
    EXPECT_TRUE(wrapped.bInScreen);
}

} // namespace
