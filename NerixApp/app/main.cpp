// NerixApp: both editions start here. The edition is whatever translation its resources carry.
#include "CDebugWinDlg.h"
#include "CMainFrame.h"
#include "CNerixApp.h"
#include "CNerixFrameUi.h"
#include "CNerixModell.h"
#include "NerixVersion.h"
#include "winport/QtFileChooser.h"
#include "winport/QtPrompter.h"

#include <QApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QTimer>
#include <QTranslator>

#include <clocale>
#include <cstdio>

namespace {

const QString kEditionTranslation = QStringLiteral(":/i18n/nerix_de.qm");

// Loads the edition's translation (and Qt's own texts in that language); false for the English edition.
bool LoadEditionTranslation(QApplication& app, QTranslator& edition, QTranslator& qtTexts) {
    if (!QFile::exists(kEditionTranslation) || !edition.load(kEditionTranslation)) {
        return false;
    }
    app.installTranslator(&edition);
    if (qtTexts.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(&qtTexts);
    }
    return true;
}

// NERIX_QUIT_AFTER_START=1: end once the main window has been painted, telling which windows stood
// (the start-up checks and the start-up benchmark use it).
void QuitAfterFirstPaint(CNerixFrameUi& ui) {
    QObject::connect(&ui, &CNerixAppUi::MainWindowPainted, &ui, [&ui] {
        std::printf("started: %s | %s\n", qPrintable(ui.Frame()->windowTitle()),
                    ui.DebugWindow() != nullptr ? qPrintable(ui.DebugWindow()->windowTitle()) : "");
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // printf-style formatting and scanning use "." whatever the user's locale says.
    std::setlocale(LC_NUMERIC, "C");

    QTranslator edition;
    QTranslator qtTexts;
    const bool bGerman = LoadEditionTranslation(app, edition, qtTexts);
    winport::VersionRecord::setProgramRecord(
        NerixProgramVersionRecord(bGerman ? kNerixTranslationGerman : kNerixTranslationEnglish));

    winport::QtPrompter prompter;
    winport::QtFileChooser fileChooser;
    winport::Prompter::install(&prompter);
    winport::FileChooser::install(&fileChooser);

    int iResult = 1;
    {
        CNerixFrameUi ui;
        if (qEnvironmentVariableIntValue("NERIX_QUIT_AFTER_START") != 0) {
            QuitAfterFirstPaint(ui);
        }
        if (theApp.InitInstance(&ui, QApplication::arguments())) {
            iResult = QApplication::exec();
        }
        theApp.ExitInstance();
    }
    // The channels go while the driver back-end they talk to still exists.
    g_Modell.Teardown();
    winport::Prompter::install(nullptr);
    winport::FileChooser::install(nullptr);
    return iResult;
}
