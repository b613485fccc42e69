/*
 * Starts and ends the program and carries out the document commands in between. InitInstance loads
 * the adapter channels, reads the settings and then builds the windows; ExitInstance takes these
 * down and writes the settings. The commands that open a file first need SaveModified to agree,
 * then pass the path to OpenAsDocument. m_pUi is set by InitInstance and cleared by ExitInstance,
 * and the commands do nothing while it is null. m_bSettingsRead records that the settings were
 * read, so a start that fails earlier writes none back.
 */
#include "CNerixApp.h"

#include "CDocumentEx.h"
#include "CNerixModell.h"
#include "CSingleDocTemplateEx.h"
#include "INerixAppUi.h"
#include "NerixStringTable.h"
#include "winport/FileChooser.h"
#include "winport/Prompter.h"
#include "winport/SettingsStore.h"
#include "winport/StringTable.h"
#include "winport/VersionRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CNerixApp theApp;
std::atomic<int> g_iDebugLevel{6};
std::atomic<int> g_bICDetection{0};

namespace {

const QString kRecentSection = QStringLiteral("Recent File List");
constexpr unsigned kStringDocument = 128;
constexpr unsigned kStringFileFilter = 229;
constexpr unsigned kStringAppTitle = 57344;
constexpr unsigned kStringSettingsRefused = 17043;
constexpr unsigned kStringSettingsNotSaved = 17045;

void Complain(const QString& strText) {
    std::fprintf(stderr, "NerixApp: %s\n", qPrintable(strText));
}

// A link at the folder's place is never followed (its target would become this user's private
// folder and receive the stream file): it is removed and a real folder made. A folder that already
// stood there gets its mode set on the folder itself.
void MakePrivateFolder(const QByteArray& path) {
    struct stat named {};
    // lstat looks at the link itself, where stat would describe its target.
    if (::lstat(path.constData(), &named) == 0 && S_ISLNK(named.st_mode)) {
        Complain(QStringLiteral("removed the link at the stream folder %1").arg(QFile::decodeName(path)));
        ::unlink(path.constData());
    }
    ::mkdir(path.constData(), S_IRWXU);
    // mkdir's result is not needed, since a folder that already exists is a normal case: this open
    // decides. O_NOFOLLOW makes it fail on a link that appeared after the check above, and owner
    // and mode are then handled through the descriptor, without resolving the path again.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    // A folder that belongs to another user keeps its mode.
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid()) {
        ::fchmod(fd, S_IRWXU);
    }
    ::close(fd);
}

using CreateInstanceFn = CVelcor* (*)();

} // namespace

CNerixApp::CNerixApp() : m_outputWinStore(std::make_unique<COutputWin>()) {
    // The document's worker threads wait on events until the document goes with theApp: the
    // events' shared state is made now, so it is destroyed only after theApp.
    (void)winport::Event().isSet();
    // theApp is a global object, so the strings are installed before main begins.
    winport::StringTable::install(NerixStringTable());
    g_bICDetection = 1;
}

CNerixApp::~CNerixApp() = default;

QString CNerixApp::VelcorLibraryPath() {
    // A non-empty variable is used unchanged. Otherwise a program in /opt/x/bin gives
    // /opt/x/lib/libvelcorlib.so, since cleanPath folds the ".." in the text alone.
    const QString strOverride = qEnvironmentVariable("NERIX_VELCORLIB_PATH");
    if (!strOverride.isEmpty()) {
        return strOverride;
    }
    const QString strProgramDir = QFileInfo(winport::VersionRecord::programFilePath()).absolutePath();
    return QDir::cleanPath(strProgramDir + QStringLiteral("/../lib/libvelcorlib.so"));
}

QString CNerixApp::ThemeSection() const {
    const QString strProfile = winport::StringTable::english(57344);
    const QString strVersion = m_pVersionInfo ? m_pVersionInfo->m_strProductVersion : QString();
    // The version is part of the name, so each product version has a theme section of its own.
    // Without version information the name ends in "_v".
    return strProfile + QStringLiteral("_v") + strVersion;
}

QString CNerixApp::FirstRecentFile() {
    return winport::SettingsStore::instance().getString(kRecentSection, QStringLiteral("File1"), {});
}

void CNerixApp::AddToRecentFileList(const QString& strPath) {
    winport::SettingsStore& store = winport::SettingsStore::instance();
    // The new path goes first and its older entry is skipped: with A, B, C stored, opening B gives
    // B, A, C. Everything is read before anything is written, because the second loop overwrites
    // the same slots.
    QStringList files{strPath};
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString strFile = store.getString(kRecentSection, QStringLiteral("File%1").arg(i), {});
        if (!strFile.isEmpty() && strFile != strPath) {
            files << strFile;
        }
    }
    // A new path on a full list makes one entry more than there are slots, and the last one drops
    // off. Slots beyond a shorter list are removed, so no old entry remains there.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        if (i <= files.size()) {
            store.setString(kRecentSection, QStringLiteral("File%1").arg(i), files[i - 1]);
        } else {
            store.removeValue(kRecentSection, QStringLiteral("File%1").arg(i));
        }
    }
}

bool CNerixApp::SaveModified() {
    const CSingleDocTemplateEx* pTemplate = m_pDocTemplate.get();
    CDocumentEx* pDoc = pTemplate != nullptr ? pTemplate->GetDocument() : nullptr;
    // True means the caller may replace the document: either none exists or the document itself
    // agreed.
    return pDoc == nullptr || pDoc->SaveModified();
}

void CNerixApp::OnFileNew() {
    if (m_pUi != nullptr && SaveModified()) {
        m_pUi->NewDocument();
    }
}

// Opening the file that is already open reads it again: a new document comes first.
void CNerixApp::OpenAsDocument(const QString& strPath) {
    // Callers have already checked m_pUi and asked SaveModified.
    if (strPath == m_pUi->DocumentPath()) {
        m_pUi->NewDocument();
    }
    m_pUi->OpenDocumentFile(strPath);
}

void CNerixApp::OnFileOpen() {
    // Taken before the chooser opens, so PrintBlock1 gets the time the command began, not the time
    // the user finished choosing.
    const std::time_t tStart = std::time(nullptr);
    if (m_pUi == nullptr) {
        return;
    }
    const std::optional<QString> strPath = winport::FileChooser::current().openFile(
        {{}, m_strDocumentDirectory, {}, winport::StringTable::load(kStringFileFilter), m_strFilterExt});
    // After a cancelled choice SaveModified is not called. The start folder for the next choice
    // changes only when a path was chosen and SaveModified agreed.
    if (strPath && SaveModified()) {
        OpenAsDocument(*strPath);
        m_strDocumentDirectory = QFileInfo(*strPath).absolutePath();
    }
    if (IsDebugLogged(DEBUG_KIND_NOTE, DEBUG_KIND_RETURN)) {
        PrintBlock1(tStart, QStringLiteral("CNerixApp::OnFileOpen: %1\r\n").arg(strPath.value_or(QString())));
    }
}

void CNerixApp::OnFileLastFile() {
    const QString strRecent = FirstRecentFile();
    // SaveModified is asked last, so it is not called when there is nothing to open.
    if (m_pUi == nullptr || strRecent.isEmpty() || !SaveModified()) {
        return;
    }
    OpenAsDocument(strRecent);
}

void CNerixApp::OnDropFiles(const QStringList& paths) {
    if (m_pUi == nullptr || paths.isEmpty() || !SaveModified()) {
        return;
    }
    // Further dropped files are ignored.
    OpenAsDocument(paths.first());
}

QString CNerixApp::DocumentFromCommandLine(const QStringList& arguments) {
    // Entry 0 is the program itself. The first argument without a leading '-' is taken as the
    // document, whether or not it exists; the recent file serves only as a fallback and must still
    // be there.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1Char('-'))) {
            return arguments[i];
        }
    }
    const QString strRecent = FirstRecentFile();
    if (!strRecent.isEmpty() && QFileInfo::exists(strRecent)) {
        return strRecent;
    }
    return {};
}

// Two loads of the library by name, one channel object from each.
BOOL CNerixApp::LoadChannels() {
    // Objects made by the library run code inside it, so the channels of an earlier load have to
    // go before the loop replaces their modules.
    g_Modell.ReleaseChannels();
    const QString strPath = VelcorLibraryPath();
    // The references make the loop fill g_Modell directly. A failure at B therefore leaves A's
    // module and channel in place there.
    struct Slot {
        std::unique_ptr<winport::Module>& module;
        CVelcor*& pChannel;
        char cName;
    };
    for (Slot slot : {Slot{g_Modell.m_hModuleA, g_Modell.m_pSpiChannelA, 'A'},
                      Slot{g_Modell.m_hModuleB, g_Modell.m_pSpiChannelB, 'B'}}) {
        slot.module = std::make_unique<winport::Module>(strPath);
        if (!slot.module->isLoaded()) {
            Complain(QStringLiteral("cannot load the adapter library %1: %2")
                         .arg(strPath, slot.module->errorString()));
            return 0;
        }
        // The cast checks nothing: the exported function must take no arguments and return a
        // CVelcor pointer.
        const auto create =
            reinterpret_cast<CreateInstanceFn>(slot.module->resolve("CVelcor_CreateInstance"));
        if (create == nullptr) {
            Complain(
                QStringLiteral("the adapter library %1 does not export CVelcor_CreateInstance").arg(strPath));
            return 0;
        }
        slot.pChannel = create();
        if (slot.pChannel == nullptr) {
            Complain(QStringLiteral("the adapter library %1 made no object for channel %2")
                         .arg(strPath)
                         .arg(slot.cName));
            return 0;
        }
    }
    return 1;
}

BOOL CNerixApp::InitInstance(INerixAppUi* pUi, const QStringList& arguments) {
    m_pUi = pUi;
    if (m_pUi == nullptr) {
        Complain(QStringLiteral("no user interface to start"));
        return 0;
    }
    m_pVersionInfo = std::make_unique<CVersionInfo>(winport::VersionRecord::programFilePath());
    m_pUi->LoadTheme(ThemeSection());
    // Comes before the settings are read, so a missing adapter library ends the start without
    // ExitInstance writing them.
    if (!LoadChannels()) {
        return 0;
    }

    // No stored folder reads as none chosen: the private one is made only when it is used.
    m_strStreamDirectory = CString();
    ReadSettings();
    m_strStreamDirectory = StreamFolder(m_strStreamDirectory);
    // From here on ExitInstance writes the settings, even if a later step of the start fails.
    m_bSettingsRead = true;
    ReportSettingsRefusal();

    if (!m_pUi->CreateDebugWindow(*m_outputWinStore)) {
        Complain(QStringLiteral("cannot create the debug window"));
        return 0;
    }
    // Set only once the window exists: ExitInstance takes a non-null pointer as the sign that
    // there is a debug window to destroy.
    m_pOutputWin = m_outputWinStore.get();

    BuildValueLists();
    ReadIRateBase();
    CreateDocTemplate();

    // The document string's fifth field is the document type's extension.
    m_strFilterExt = winport::StringTable::english(kStringDocument).section(QLatin1Char('\n'), 4, 4);
    if (!m_pUi->CreateMainWindow(DocumentFromCommandLine(arguments))) {
        Complain(QStringLiteral("cannot create the main window"));
        return 0;
    }
    if (!CreateDocWindow()) {
        Complain(QStringLiteral("cannot create the document window"));
        return 0;
    }
    // Toggled before the main window is shown, so it does not first appear in the other mode.
    if (IsAdjustMode()) {
        m_pUi->ToggleHovikMode();
    }
    m_pUi->ShowMainWindow();
    return 1;
}

int CNerixApp::ExitInstance(bool bUnattended) {
    // The theme is saved while m_pVersionInfo still exists, because ThemeSection needs the version
    // to name the same section that was loaded.
    if (m_pUi != nullptr && m_bSettingsRead) {
        m_pUi->SaveTheme(ThemeSection());
    }
    // exchange clears the pointer before the window is destroyed, so whoever reads it from then on
    // finds none, and a second call does not destroy the window again.
    if (m_pOutputWin.exchange(nullptr) != nullptr) {
        if (m_pUi != nullptr) {
            m_pUi->DestroyDebugWindow();
        }
    }
    m_outputWinStore->DetachWindow();
    // The document's threads end before the stream they write goes.
    m_pDocTemplate.reset();
    m_Stream.Close();
    m_pVersionInfo.reset();
    if (m_bSettingsRead) {
        WriteSettings();
        winport::SettingsStore& store = winport::SettingsStore::instance();
        // A refused settings file was reported at the start, so it is neither synced nor reported
        // again here.
        if (store.refusal().isEmpty() && !store.sync()) {
            const QString strText = winport::StringTable::load(kStringSettingsNotSaved)
                                        .arg(QDir::toNativeSeparators(store.filePath()));
            Complain(strText);
            // An unattended run has nobody to close a message box, so stderr alone gets the text.
            if (!bUnattended) {
                winport::Prompter::current().messageBox(strText, winport::StringTable::load(kStringAppTitle),
                                                        winport::MB_OK | winport::MB_ICONERROR);
            }
        }
        m_bSettingsRead = false;
    }
    m_pUi = nullptr;
    return 0;
}

QString CNerixApp::StreamFolder(const QString& strChosen) {
    // Canonical paths are compared, so a link that leads to the shared temporary folder is turned
    // down like the folder itself. A folder below it, such as /tmp/run1, is accepted.
    const QString strShared = QDir(QDir::tempPath()).canonicalPath();
    const QString strCache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    const QString strOwn = strCache + QStringLiteral("/stream");
    // The private folder comes back from the settings as the folder last used: it is never taken
    // as a chosen one, so whatever stands at its place is looked at each time.
    if (!strChosen.isEmpty() && QDir::cleanPath(strChosen) != QDir::cleanPath(strOwn) &&
        QFileInfo(strChosen).isDir() && QDir(strChosen).canonicalPath() != strShared) {
        return strChosen;
    }
    // mkpath creates the missing parents, since the mkdir in MakePrivateFolder makes only the last
    // level.
    QDir().mkpath(strCache);
    MakePrivateFolder(QFile::encodeName(strOwn));
    return strOwn;
}

// A settings file that is a FIFO, a device or far too large is not read and not overwritten.
void CNerixApp::ReportSettingsRefusal() {
    const winport::SettingsStore& store = winport::SettingsStore::instance();
    if (store.refusal().isEmpty()) {
        return;
    }
    const QString strText =
        winport::StringTable::load(kStringSettingsRefused).arg(QDir::toNativeSeparators(store.filePath()));
    // The reason for the refusal goes to stderr; the message box gets the text without it.
    Complain(strText + QStringLiteral(" (") + store.refusal() + QLatin1Char(')'));
    winport::Prompter::current().messageBox(strText, winport::StringTable::load(kStringAppTitle),
                                            winport::MB_OK | winport::MB_ICONWARNING);
}

void CNerixApp::OnMakerModeKey() {
    // The call below is a toggle, so with m_bAdjustMode set the key does nothing instead of
    // switching back. HasMainWindow covers the part of InitInstance where m_pUi is set but the
    // main window is not yet made.
    if (m_bAdjustMode || m_pUi == nullptr || !m_pUi->HasMainWindow()) {
        return;
    }
    m_pUi->ToggleHovikMode();
}
