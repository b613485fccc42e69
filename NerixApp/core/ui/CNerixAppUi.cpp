/*
 * Creates the debug window and the main window, routes menu commands to the application object or
 * the current document, and keeps the window title in step with both. The document is not stored
 * here: it is fetched from the application's template at each use, and the locally kept path
 * counts only while there is no document. CreateDebugWindow merely remembers the output store,
 * from which DebugWindow builds the real window on first demand. An event filter on the
 * application and the main window catches the mode key and the first paint; whatever it sees is
 * passed on.
 */
#include "CNerixAppUi.h"

#include "CDebugWinDlg.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CSingleDocTemplateEx.h"
#include "NerixMessages.h"
#include "winport/RegisteredMessageEvent.h"
#include "winport/SettingsStore.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>

namespace {

constexpr unsigned kStringDocument = 128;
const QString kThemeValue = QStringLiteral("Style");

// The literals are only marked by QT_TRANSLATE_NOOP and are looked up here at run time, so the
// context name "Menu" has to be the same in both places.
QString MenuText(const char* pszText) {
    return QCoreApplication::translate("Menu", pszText);
}

// The first field of the document string is the frame's title.
QString FrameTitle() {
    return winport::StringTable::load(kStringDocument).section(QLatin1Char('\n'), 0, 0);
}

} // namespace

CNerixAppUi::CNerixAppUi() : m_fontBold(QStringLiteral("Tahoma")) {
    m_fontBold.setPixelSize(13);
    m_fontBold.setWeight(QFont::Bold);
    if (qApp != nullptr) {
        // Filtering on the application object lets the key be noticed whichever widget or window
        // has the focus.
        qApp->installEventFilter(this);
    }
}

CNerixAppUi::~CNerixAppUi() {
    if (CDocumentEx* pDoc = Document()) {
        // The handler captures this object, so it is taken out before the object goes; the
        // document belongs to the template and may live on.
        pDoc->SetTitleChangedHandler({});
    }
    if (qApp != nullptr) {
        qApp->removeEventFilter(this);
    }
}

// Themes are Qt styles; with none kept, Qt's own choice for the platform stands.
void CNerixAppUi::LoadTheme(const QString& strSection) {
    const QString strStyle = winport::SettingsStore::instance().getString(strSection, kThemeValue, {});
    // A kept name that no installed style factory knows is ignored, and the current style stays in
    // force. Case does not matter in the comparison.
    if (!strStyle.isEmpty() && QStyleFactory::keys().contains(strStyle, Qt::CaseInsensitive)) {
        QApplication::setStyle(strStyle);
    }
}

void CNerixAppUi::SaveTheme(const QString& strSection) {
    if (QApplication::style() != nullptr) {
        winport::SettingsStore::instance().setString(strSection, kThemeValue, QApplication::style()->name());
    }
}

// The window itself waits for its first use (it starts hidden); until then the store keeps the
// log with the panes' check boxes as the window will show them, and the window shows all of it.
bool CNerixAppUi::CreateDebugWindow(COutputWin& outputWin) {
    // Only the address is kept, so the store must stay alive until DestroyDebugWindow has run.
    m_pOutputWin = &outputWin;
    outputWin.SetPaneChecked(COutputWin::PANE1, true);
    outputWin.SetPaneChecked(COutputWin::PANE2, theApp.m_bShowDebugOut != 0);
    outputWin.AttachWindow({});
    return true;
}

CDebugWinDlg* CNerixAppUi::DebugWindow() const {
    // Once DestroyDebugWindow has cleared the store pointer, this returns nullptr instead of
    // building a window again during shutdown. The window pointer is mutable so that const callers
    // can trigger the creation.
    if (!m_pDebugWin && m_pOutputWin != nullptr) {
        m_pDebugWin = std::make_unique<CDebugWinDlg>(*m_pOutputWin);
        m_pDebugWin->FetchChanges();
    }
    return m_pDebugWin.get();
}

void CNerixAppUi::DestroyDebugWindow() {
    if (m_pDebugWin) {
        // The window is told first, while it still exists, and deleted afterwards. If no window
        // was ever made, the store is detached directly in the other branch.
        winport::sendMessage(m_pDebugWin.get(), WM_USER_DESTROY_OUTPUT_WIN);
        m_pDebugWin.reset();
    } else if (m_pOutputWin != nullptr) {
        m_pOutputWin->DetachWindow();
    }
    m_pOutputWin = nullptr;
}

bool CNerixAppUi::CreateMainWindow(const QString& strDocumentPath) {
    m_strDocumentPath = strDocumentPath;
    m_pMainWindow = std::make_unique<QMainWindow>();
    m_pMainWindow->setAcceptDrops(true);
    m_pMainWindow->resize(900, 600);
    m_pMainWindow->setCentralWidget(new QWidget(m_pMainWindow.get()));
    // Where the application filter is installed too, an event for the main window passes
    // eventFilter twice. m_lastKey and m_bPainted keep the reactions to a single one.
    m_pMainWindow->installEventFilter(this);

    QMenu* pFile = m_pMainWindow->menuBar()->addMenu(MenuText(QT_TRANSLATE_NOOP("Menu", "&File")));
    QAction* pNewFile = pFile->addAction(MenuText(QT_TRANSLATE_NOOP("Menu", "&New")));
    pNewFile->setData(57600);
    connect(pNewFile, &QAction::triggered, this, [] { theApp.OnFileNew(); });
    QAction* pOpenFile = pFile->addAction(MenuText(QT_TRANSLATE_NOOP("Menu", "&Open...")));
    pOpenFile->setData(57601);
    connect(pOpenFile, &QAction::triggered, this, [] { theApp.OnFileOpen(); });
    QAction* pSaveFile = pFile->addAction(MenuText(QT_TRANSLATE_NOOP("Menu", "&Save")));
    pSaveFile->setData(57603);
    connect(pSaveFile, &QAction::triggered, this, [this] {
        // The document is looked up when the command is triggered, not when the menu is built, so
        // the action follows a changed document and does nothing if there is none or it is of
        // another class.
        if (CNerixDoc* pDoc = dynamic_cast<CNerixDoc*>(Document())) {
            pDoc->OnFileSave();
        }
    });
    QAction* pSaveAs = pFile->addAction(MenuText(QT_TRANSLATE_NOOP("Menu", "Save &As...")));
    pSaveAs->setData(57604);
    connect(pSaveAs, &QAction::triggered, this, [this] {
        if (CNerixDoc* pDoc = dynamic_cast<CNerixDoc*>(Document())) {
            pDoc->OnFileSaveAs();
        }
    });
    QAction* pLastFile = pFile->addAction(MenuText(QT_TRANSLATE_NOOP("Menu", "Last File")));
    pLastFile->setData(57616);
    connect(pLastFile, &QAction::triggered, this, [] { theApp.OnFileLastFile(); });
    pFile->addSeparator();
    pFile->addAction(MenuText(QT_TRANSLATE_NOOP("Menu", "E&xit")), m_pMainWindow.get(), &QMainWindow::close);

    m_pDebugMenu = m_pMainWindow->menuBar()->addMenu(MenuText(QT_TRANSLATE_NOOP("Menu", "Debug")));
    QAction* pOpen = m_pDebugMenu->addAction(MenuText(QT_TRANSLATE_NOOP("Menu", "&Open Debugging Window")));
    pOpen->setData(32791);
    connect(pOpen, &QAction::triggered, this, &CNerixAppUi::OnOpenDebugWindow);
    m_pDebugMenu->addMenu(CDebugWinDlg::CreateDebugLevelMenu(m_pDebugMenu));
    // A menu's entry in the menu bar is hidden through its action; setVisible on the QMenu itself
    // would concern the popup.
    m_pDebugMenu->menuAction()->setVisible(theApp.m_bHovikMode != 0);
    AttachDocument(strDocumentPath);
    // The title handler is installed only after the document has been opened, so the first title
    // has to be set explicitly.
    UpdateTitle();
    return true;
}

CDocumentEx* CNerixAppUi::Document() const {
    const CSingleDocTemplateEx* pTemplate = theApp.GetDocTemplate();
    return pTemplate != nullptr ? pTemplate->GetDocument() : nullptr;
}

// The document the program starts with: the given file, or a new one when there is none or it
// cannot be read.
void CNerixAppUi::AttachDocument(const QString& strDocumentPath) {
    CSingleDocTemplateEx* pTemplate = theApp.GetDocTemplate();
    if (pTemplate == nullptr) {
        return;
    }
    // An empty path short-circuits the test, so no attempt is made to open a file without a name.
    // After a failed open, the second call with an empty path supplies the new document.
    if (strDocumentPath.isEmpty() || pTemplate->OpenDocumentFile(strDocumentPath) == nullptr) {
        pTemplate->OpenDocumentFile({});
    }
    if (CDocumentEx* pDoc = pTemplate->GetDocument()) {
        pDoc->SetTitleChangedHandler([this] { UpdateTitle(); });
    }
}

bool CNerixAppUi::HasMainWindow() const {
    return m_pMainWindow != nullptr;
}

void CNerixAppUi::ShowMainWindow() {
    if (m_pMainWindow) {
        m_pMainWindow->show();
    }
}

void CNerixAppUi::ToggleHovikMode() {
    theApp.m_bHovikMode = theApp.m_bHovikMode ? 0 : 1;
    // The adjust mode decides what happens to the debug window, not the flag just flipped. With it
    // on, the window is made if needed and shown; with it off, an existing window is hidden and a
    // missing one is left unmade.
    if (QObject* pDebugWin = DebugWindowFor(theApp.m_bAdjustMode != 0)) {
        winport::sendMessage(pDebugWin, WM_USER_SHOW_OUTPUT_WIN,
                             theApp.m_bAdjustMode ? winport::SW_SHOWNORMAL : winport::SW_HIDE);
    }
    if (m_pDebugMenu != nullptr) {
        m_pDebugMenu->menuAction()->setVisible(theApp.m_bHovikMode != 0);
    }
    UpdateTitle();
}

QString CNerixAppUi::DocumentPath() const {
    const CDocumentEx* pDoc = Document();
    // A document without a path yields an empty string here; the kept path is not a substitute for
    // it, only for a missing document.
    return pDoc != nullptr ? pDoc->GetPathName() : m_strDocumentPath;
}

void CNerixAppUi::NewDocument() {
    if (CSingleDocTemplateEx* pTemplate = theApp.GetDocTemplate()) {
        pTemplate->OpenDocumentFile({});
    }
    // Without a template DocumentPath falls back on this string, so it must be emptied for the
    // title to lose the old file name.
    m_strDocumentPath.clear();
    UpdateTitle();
}

// Until the document lands, a document is its file name in the title.
bool CNerixAppUi::OpenDocumentFile(const QString& strPath) {
    if (!QFileInfo::exists(strPath)) {
        return false;
    }
    if (CSingleDocTemplateEx* pTemplate = theApp.GetDocTemplate()) {
        const bool bOpened = pTemplate->OpenDocumentFile(strPath) != nullptr;
        // The title is refreshed after a failed open as well, since the attempt may have changed
        // the current document.
        UpdateTitle();
        return bOpened;
    }
    m_strDocumentPath = strPath;
    CNerixApp::AddToRecentFileList(strPath);
    UpdateTitle();
    return true;
}

void CNerixAppUi::OnOpenDebugWindow() {
    if (QObject* pDebugWin = DebugWindow()) {
        winport::sendMessage(pDebugWin, WM_USER_SHOW_OUTPUT_WIN, winport::SW_SHOWNORMAL);
    }
}

QObject* CNerixAppUi::DebugWindowFor(bool bToShow) const {
    return bToShow ? DebugWindow() : ExistingDebugWindow();
}

// Builds "name - frame title" and adds the mode mark. With the frame title "Frame", a changed file
// "a.dat" gives "a.dat* - Frame". A changed document without a path uses its own title plus the
// star, and an unchanged one without a path leaves "Frame" alone.
void CNerixAppUi::UpdateTitle() {
    if (!m_pMainWindow) {
        return;
    }
    QString strTitle = FrameTitle();
    const CDocumentEx* pDoc = Document();
    const QString strPath = DocumentPath();
    QString strName = strPath.isEmpty() ? QString() : QFileInfo(strPath).fileName();
    if (pDoc != nullptr && pDoc->IsModified()) {
        strName = (strName.isEmpty() ? pDoc->GetTitle() : strName) + QLatin1Char('*');
    }
    if (!strName.isEmpty()) {
        strTitle = strName + QStringLiteral(" - ") + strTitle;
    }
    m_pMainWindow->setWindowTitle(WithModeMark(strTitle));
}

// The marks read as they stand in the English edition; the German one shows them in German.
QString CNerixAppUi::WithModeMark(const QString& strTitle) {
    if (theApp.m_bAdjustMode) {
        return strTitle + QCoreApplication::translate("Title", " - *** Adjust-Mode active ***");
    }
    if (theApp.m_bHovikMode) {
        return strTitle + QCoreApplication::translate("Title", " - *** Hovik-Mode active ***");
    }
    return strTitle;
}

bool CNerixAppUi::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyPress) {
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        const KeySeen seen{pEvent, pKey->key(), pKey->timestamp()};
        // The address alone would not identify an event, because a later one can be created at the
        // same place; the key and the timestamp tell them apart. The stored pointer is only
        // compared, never dereferenced, as its event may be gone.
        const bool bAgain = seen.pEvent == m_lastKey.pEvent && seen.iKey == m_lastKey.iKey &&
                            seen.ulTimestamp == m_lastKey.ulTimestamp;
        m_lastKey = seen;
        // Shift and the keypad flag are masked out, so Ctrl+Alt+Shift+A counts too, while Ctrl+A
        // or Alt+A alone does not.
        const Qt::KeyboardModifiers mods = pKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // A user's key reaches the filter first for its Qt window and then, as the same event, for the
        // focus widget and the parents that ignore it; a key sent straight to a widget comes without the
        // window. Whichever comes first counts.
        if (!bAgain && pKey->key() == Qt::Key_A && mods == (Qt::ControlModifier | Qt::AltModifier) &&
            !pKey->isAutoRepeat()) {
            // Auto-repeat is excluded above, so holding the keys down triggers the mode key once
            // and not in a rapid series.
            theApp.OnMakerModeKey();
        }
    } else if (pEvent->type() == QEvent::Paint && pWatched == m_pMainWindow.get() && !m_bPainted) {
        // The flag is set before the signal, so a repaint caused by a receiver cannot emit it
        // again. The filter runs ahead of the window's own paint handling.
        m_bPainted = true;
        emit MainWindowPainted();
    }
    return QObject::eventFilter(pWatched, pEvent);
}
