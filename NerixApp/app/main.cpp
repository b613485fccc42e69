// NerixApp: both editions start here. The edition is whatever translation its resources carry.
#include "CConfigDlg.h"
#include "CDebugWinDlg.h"
#include "CGdiPlusBitmapResource.h"
#include "CMainFrame.h"
#include "CNerixApp.h"
#include "CNerixFrameUi.h"
#include "CNerixModell.h"
#include "CTerminationSignals.h"
#include "MainWndPictures.h"
#include "NerixVersion.h"
#include "winport/QtFileChooser.h"
#include "winport/QtPrompter.h"
#include "winport/TranslationSet.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImageReader>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <thread>

namespace {

const QString kEditionTranslations = QStringLiteral(":/i18n");

// Loads the edition's translations (and Qt's own texts in that language); false for the English edition.
bool LoadEditionTranslation(winport::TranslationSet& translations) {
    if (translations.installFolder(kEditionTranslations) == 0) {
        return false;
    }
    translations.installFile(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    return true;
}

// NERIX_QUIT_AFTER_START=1: end once the main window has been painted, telling which windows stood
// (the start-up checks and the start-up benchmark use it).
// NERIX_QUIT_AFTER_START=0 only tells, and the program runs on (tests that end it by a signal).
void QuitAfterFirstPaint(CNerixFrameUi& ui, bool bQuit) {
    QObject::connect(&ui, &CNerixAppUi::MainWindowPainted, &ui, [&ui, bQuit] {
        // The first line marks the first paint (the start-up benchmark times it); the debug
        // window is made only after it, as in any run that opens it.
        std::printf("started: %s\n", qPrintable(ui.Frame()->windowTitle()));
        std::fflush(stdout);
        std::printf("debug window: %s\n",
                    ui.DebugWindow() != nullptr ? qPrintable(ui.DebugWindow()->windowTitle()) : "");
        std::fflush(stdout);
        if (bQuit) {
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    });
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // printf-style formatting and scanning use "." whatever the user's locale says.
    std::setlocale(LC_NUMERIC, "C");

    // Qt's image plug-in list and the font database are first needed while the frame is built;
    // filling them meanwhile on a second thread shortens the way to the first paint (both are
    // thread-safe). The thread is joined before the application goes.
    const std::jthread warmUp([] {
        (void)QImageReader::supportedImageFormats();
        (void)QFontDatabase::families();
    });
    // The frame's pictures (toolbar, logo, lamps, icons) are decoded meanwhile as well.
    InitMainWndPictures();
    const std::jthread pictures([] {
        CGdiPlusBitmapResource::Preload(
            {QStringLiteral("PNG"), QStringLiteral("TOOLBAR"), QStringLiteral("ICON")});
    });

    winport::TranslationSet translations;
    const bool bGerman = LoadEditionTranslation(translations);
    winport::VersionRecord::setProgramRecord(
        NerixProgramVersionRecord(bGerman ? kNerixTranslationGerman : kNerixTranslationEnglish));

    winport::QtPrompter prompter;
    winport::QtFileChooser fileChooser;
    winport::Prompter::install(&prompter);
    winport::FileChooser::install(&fileChooser);

    int iResult = 1;
    {
        CNerixFrameUi ui;
        ui.SetConfigDlgFactory([] { return std::make_unique<CConfigDlg>(); });
        if (qEnvironmentVariableIsSet("NERIX_QUIT_AFTER_START")) {
            QuitAfterFirstPaint(ui, qEnvironmentVariableIntValue("NERIX_QUIT_AFTER_START") != 0);
        }
        // A termination signal ends the program the way closing the frame does.
        CTerminationSignals termination;
        bool bSignalled = false;
        QObject::connect(&termination, &CTerminationSignals::terminationRequested, &ui, [&ui, &bSignalled] {
            bSignalled = true;
            if (CMainFrame* pFrame = ui.Frame()) {
                pFrame->EndProgram();
            } else {
                QCoreApplication::quit();
            }
        });
        if (theApp.InitInstance(&ui, QApplication::arguments())) {
            iResult = QApplication::exec();
        }
        if (bSignalled) {
            // Whatever still asks on the way out is answered safely and written to stderr.
            winport::Prompter::install(nullptr);
        }
        theApp.ExitInstance(bSignalled);
    }
    // The channels go while the driver back-end they talk to still exists.
    g_Modell.Teardown();
    winport::Prompter::install(nullptr);
    winport::FileChooser::install(nullptr);
    return iResult;
}
