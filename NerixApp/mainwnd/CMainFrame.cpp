#include "CMainFrame.h"

#include "MainWndPictures.h"

#include "CDebugWinDlg.h"
#include "CDeviceSelectDlg.h"
#include "CDocumentEx.h"
#include "CEepromWriteLock.h"
#include "CExtControlBarEx.h"
#include "CExtPanelControlBarEx.h"
#include "CExtToolControlBarEx.h"
#include "CFrameCommandHandler.h"
#include "CFrameCommandRules.h"
#include "CMessageTargets.h"
#include "CNerixApp.h"
#include "CNerixAppUi.h"
#include "CNerixCalibration360SCDlg.h"
#include "CNerixDialogBar.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CNerixView.h"
#include "COnlineMessungDlg.h"
#include "CSingleDocTemplateEx.h"
#include "CStaticPlus.h"
#include "CThemeSwitcher.h"
#include "CZyMeasurement1Dlg.h"
#include "CZyMeasurement2Dlg.h"
#include "NerixHints.h"
#include "NerixMessages.h"
#include "winport/Prompter.h"
#include "winport/RegisteredMessageEvent.h"
#include "winport/SettingsStore.h"
#include "winport/StringTable.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <ctime>
#include <thread>

namespace {

constexpr unsigned kStringDocument = 128;
constexpr unsigned kStringMeasurement1 = 201;
constexpr unsigned kStringMeasurement2 = 202;
constexpr unsigned kStringStatusPattern = 203;
constexpr unsigned kStringNoDevice = 206;
constexpr unsigned kStringToolbar = 209;
constexpr unsigned kStringDialogBar = 299;
constexpr unsigned kLogoPicture = 180;
constexpr std::array<unsigned, 3> kStatusIconIds = {136, 137, 138};
// The width of a sizing frame, which the logo keeps clear of the frame's right edge.
constexpr int kFrameBorder = 4;
constexpr int kLogoMaxWidth = 220;
constexpr int kActivityPaneWidth = 14;
// The toolbar's check marks and enabling follow the update rules at this pace (the framework's idle update).
constexpr int kCommandUiPeriodMs = 250;
// While the program ends, how often it looks whether the EEPROM writers have finished, and an end
// asked inside a nested loop whether that loop has returned.
constexpr int kWriterPollMs = 20;
// The application's own loop; a dialog's exec() or the delivery of input before a box runs one more.
constexpr int kMainLoopLevel = 1;
// The longest the input given during a write takes to be delivered before the box that follows.
constexpr int kCatchUpMs = 200;
constexpr unsigned kStringAppTitle = 57344;
const QString kBarStateValue = QStringLiteral("BarState");
const QString kPlacementValue = QStringLiteral("WindowPlacement");

QString MenuText(const char* pszText) {
    return QCoreApplication::translate("Menu", pszText);
}

void ShowEepromPermitRefusal(const QString& strText) {
    winport::Prompter::current().messageBox(strText, winport::StringTable::load(kStringAppTitle),
                                            winport::MB_OK | winport::MB_ICONWARNING);
}

// The user-interface thread never waits for the EEPROM write permit: it shows a refusal with a
// message; a worker waits, or reports its refusal as the failure of its own job.
void ShowEepromPermitNotice(CEepromWriteLock::ENotice eNotice) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        return;
    }
    switch (eNotice) {
    case CEepromWriteLock::ENotice::WaitBegins:
    case CEepromWriteLock::ENotice::WaitEnds:
        break;
    case CEepromWriteLock::ENotice::Refused:
        ShowEepromPermitRefusal(QCoreApplication::translate(
            "CMainFrame", "Another task is writing the EEPROM of the IC. Nothing was done: try again when it "
                          "has ended."));
        break;
    case CEepromWriteLock::ENotice::RefusedForTestMode:
        ShowEepromPermitRefusal(QCoreApplication::translate(
            "CMainFrame", "The test mode on the Hovik page is active and holds the EEPROM of the IC. Nothing "
                          "was done: deactivate the test mode first."));
        break;
    }
}

// A write on the user-interface thread holds the windows still for its words. What the user typed
// or chose meanwhile (an Exit, a key in an edit) is still queued when the write's box opens, and
// would reach only windows the box blocks: it is delivered first. It runs in a loop of its own, so
// an end asked meanwhile waits until the handler under it is back in the main loop. Once the end
// has begun no box opens, and nothing is left to deliver to.
void DeliverInputGivenDuringAWrite() {
    if (!CEepromWriteLock::TakeUserInterfaceWriteEnded() || CEepromWriteLock::IsProgramEnding() ||
        QThread::currentThread() != QCoreApplication::instance()->thread()) {
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kCatchUpMs);
        loop.quit();
    });
    loop.exec();
}

QPixmap Picture(unsigned nId, const QString& strType, const QSize& size = {}) {
    CGdiPlusBitmapResource bitmap;
    if (!bitmap.Load(nId, strType) || bitmap.m_pBitmap == nullptr) {
        return {};
    }
    const QImage image = size.isValid()
                             ? bitmap.m_pBitmap->scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : *bitmap.m_pBitmap;
    return QPixmap::fromImage(image);
}

// One entry of a menu: a command id with its text, a separator (id 0), or a popup (id -1) whose
// entries follow up to the matching end (id -2).
struct MenuEntry {
    int nId;
    const char* pszText;
};

// Menu 128 below its top level; the view commands are added separately (they belong to bars).
constexpr MenuEntry kFileMenu[] = {
    {57600, QT_TRANSLATE_NOOP("Menu", "&New")},
    {57601, QT_TRANSLATE_NOOP("Menu", "&Open...")},
    {57603, QT_TRANSLATE_NOOP("Menu", "&Save")},
    {57604, QT_TRANSLATE_NOOP("Menu", "S&ave As...")},
    {0, nullptr},
    {57616, QT_TRANSLATE_NOOP("Menu", "Last File")},
    {0, nullptr},
    {57665, QT_TRANSLATE_NOOP("Menu", "&Exit")},
};

constexpr MenuEntry kRegisterBarMenu[] = {
    {32904, "CFG 1"}, {32905, "CFG 2"},  {32906, "CFG 3"},    {32907, "CFG 4"},    {32908, "CFG 5"},
    {32909, "CFG 6"}, {32911, "CFG TM"}, {32913, "CFG LDR1"}, {32914, "CFG LDR2"},
};

constexpr MenuEntry kCommandsMenu[] = {
    {32882, QT_TRANSLATE_NOOP("Menu", "Reset count value")},
    {32883, QT_TRANSLATE_NOOP("Menu", "Reset controller")},
    {32884, QT_TRANSLATE_NOOP("Menu", "Clear reference point")},
    {0, nullptr},
    {32933, QT_TRANSLATE_NOOP("Menu", "Reset EEPROM")},
};

constexpr MenuEntry kExtrasMenu[] = {
    {32867, QT_TRANSLATE_NOOP("Menu", "Oscilloscop...")},
    {32868, QT_TRANSLATE_NOOP("Menu", "Export...")},
    {32865, QT_TRANSLATE_NOOP("Menu", "Configuration...")},
    {32923, QT_TRANSLATE_NOOP("Menu", "Calibration 360°/SC correction")},
    {0, nullptr},
    {32935, QT_TRANSLATE_NOOP("Menu", "Import SC coefficients")},
    {32929, QT_TRANSLATE_NOOP("Menu", "Export SC coefficients")},
    {32930, QT_TRANSLATE_NOOP("Menu", "Import 360° coefficients")},
    {32931, QT_TRANSLATE_NOOP("Menu", "Export 360° coefficients")},
};

// Toolbar 129: the large buttons and the menu command each stands for.
struct ToolButton {
    int nId;
    int nCommand;
    const char* pszTip;
};
constexpr ToolButton kToolBar[] = {
    {32834, 57600, QT_TRANSLATE_NOOP("Menu", "New")},
    {32835, 57601, QT_TRANSLATE_NOOP("Menu", "Open")},
    {32836, 57603, QT_TRANSLATE_NOOP("Menu", "Save")},
    {0, 0, nullptr},
    {32839, 32867, QT_TRANSLATE_NOOP("Menu", "Oscilloscope")},
    {32840, 32868, QT_TRANSLATE_NOOP("Menu", "Export")},
    {32838, 32865, QT_TRANSLATE_NOOP("Menu", "Configuration")},
    {0, 0, nullptr},
    {32837, 57664, QT_TRANSLATE_NOOP("Menu", "About")},
};

// Toolbar 128: the commands whose menu entries show a 16 x 16 picture.
constexpr std::array<int, 7> kMenuImageCommands = {57600, 57601, 57603, 32867, 32868, 32865, 57664};
constexpr int kMenuImageSize = 16;

QString FrameTitle() {
    return winport::StringTable::load(kStringDocument).section(QLatin1Char('\n'), 0, 0);
}

} // namespace

CMainFrame::CMainFrame(QWidget* pParent)
    : QMainWindow(pParent), m_pCommandHandler(std::make_unique<CFrameCommandHandler>(*this)) {
    InitMainWndPictures();
    setObjectName(QStringLiteral("MainFrame"));
    setAcceptDrops(true);
    CEepromWriteLock::SetNotice(&ShowEepromPermitNotice);
    CEepromWriteLock::SetUserInterfaceThread(std::this_thread::get_id());
    // Once the end has begun no box opens, whatever was waiting in the queue to ask: after a
    // termination signal nobody answers it, and a quit must not wait on a question from before.
    winport::Prompter::withholdWhile(&CEepromWriteLock::IsProgramEnding);
    winport::Prompter::beforeAsking(&DeliverInputGivenDuringAWrite);
    // Back in an event loop with nothing left to do, the input given during a write has been
    // delivered: a box that comes later has nothing of it to deliver first.
    if (QAbstractEventDispatcher* pDispatcher = QAbstractEventDispatcher::instance()) {
        connect(pDispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                [] { CEepromWriteLock::TakeUserInterfaceWriteEnded(); });
    }
    m_endLater.setInterval(kWriterPollMs);
    connect(&m_endLater, &QTimer::timeout, this, [this] {
        if (QThread::currentThread()->loopLevel() <= kMainLoopLevel) {
            m_endLater.stop();
            EndProgram();
        }
    });
}

CMainFrame::~CMainFrame() {
    DestroyWindow();
    OnDestroy();
    CEepromWriteLock::SetNotice(nullptr);
    CEepromWriteLock::SetUserInterfaceThread({});
    winport::Prompter::withholdWhile(nullptr);
    winport::Prompter::beforeAsking(nullptr);
    CMessageTargets::Unregister(this);
    if (CDocumentEx* pDoc = GetActiveDocument()) {
        pDoc->SetTitleChangedHandler({});
        if (m_pView != nullptr) {
            pDoc->RemoveView(m_pView);
        }
    }
}

CDocumentEx* CMainFrame::GetActiveDocument() {
    const CSingleDocTemplateEx* pTemplate = theApp.GetDocTemplate();
    return pTemplate != nullptr ? pTemplate->GetDocument() : nullptr;
}

void CMainFrame::LogCreateError(const char* pszMessage) const {
    if (theApp.IsDebugLogged(DEBUG_KIND_ERROR)) {
        theApp.PrintBlock1(std::time(nullptr), QString::fromUtf8(pszMessage));
    }
}

int CMainFrame::OnCreate() {
    setWindowTitle(FrameTitle());
    if (!CreateMenuBar()) {
        LogCreateError("Error Create -> Menüleiste konnte nicht erstellt werden.\r\n");
        return -1;
    }
    if (!CreateToolBar()) {
        LogCreateError("Error Create -> Fehler beim Erstellen der Symbolleiste.\r\n");
        return -1;
    }
    if (!CreatePanelBar()) {
        LogCreateError("Error Create -> Dialogleiste konnte nicht erstellt werden.\r\n");
        return -1;
    }
    CreateLogo();
    if (!CreateMeasurementBars()) {
        LogCreateError("Error Create -> Fenster ZyMeasurement1 konnte nicht erstellt werden.\r\n");
        return -1;
    }
    if (!CreateStatusBar()) {
        LogCreateError("Error Create -> Fehler beim Erstellen der Statusleiste.\r\n");
        return -1;
    }
    setDockNestingEnabled(true);
    CMessageTargets::Register(WM_USER_SHOW_STATUS, this);
    CMessageTargets::Register(WM_USER_SHOW_INDICATOR, this);
    CMessageTargets::Register(WM_USER_CLOSE_ABOUT_DLG, this);
    if (!LoadBarState()) {
        resize(FirstStartWidth(), kFirstStartSize + 2 * kFrameBorder);
        OnResetWindowLayout();
        if (const QScreen* pScreen = QGuiApplication::primaryScreen()) {
            move(pScreen->availableGeometry().center() - rect().center());
        }
    }
    auto* pCommandUiTimer = new QTimer(this);
    connect(pCommandUiTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUi);
    pCommandUiTimer->start(kCommandUiPeriodMs);
    UpdateCommandUi();
    return 0;
}

QAction* CMainFrame::AddCommand(QMenu* pMenu, int nId, const QString& strText) {
    QAction* pAction = pMenu->addAction(strText);
    pAction->setData(nId);
    m_commands[nId] = pAction;
    connect(pAction, &QAction::triggered, this, [this, nId] { DispatchCommand(nId); });
    return pAction;
}

void CMainFrame::AddViewCommand(QMenu* pMenu, int nId, const QString& strText) {
    auto* pAction = new QAction(strText, this);
    pAction->setData(nId);
    pAction->setCheckable(true);
    pMenu->addAction(pAction);
    m_commands[nId] = pAction;
}

// The command shows or hides the bar whose control id it carries and is checked while it shows.
void CMainFrame::BindViewCommand(int nId, QWidget* pBar) {
    QAction* pAction = CommandAction(nId);
    pAction->setChecked(true);
    m_viewBars[nId] = pBar;
    connect(pAction, &QAction::triggered, pBar, &QWidget::setVisible);
    if (auto* pDock = qobject_cast<QDockWidget*>(pBar)) {
        connect(pDock, &QDockWidget::visibilityChanged, pAction,
                [pAction, pDock] { pAction->setChecked(!pDock->isHidden()); });
    } else if (auto* pToolBar = qobject_cast<QToolBar*>(pBar)) {
        connect(pToolBar, &QToolBar::visibilityChanged, pAction, &QAction::setChecked);
    }
}

bool CMainFrame::CreateMenuBar() {
    QMenuBar* pMenuBar = menuBar();
    pMenuBar->setObjectName(QStringLiteral("bar32829"));
    m_pThemeSwitcher = new CThemeSwitcher(this);
    connect(m_pThemeSwitcher, &CThemeSwitcher::beforeChanging, this,
            [this] { winport::sendMessage(this, WM_USER_THEMESWITCH_BEFORE_CHANGING); });
    connect(m_pThemeSwitcher, &CThemeSwitcher::afterChanging, this,
            [this] { winport::postMessage(this, WM_USER_THEMESWITCH_AFTER_CHANGING); });
    BuildMenu();
    return true;
}

void CMainFrame::BuildMenu() {
    QMenuBar* pMenuBar = menuBar();
    auto addEntries = [this](QMenu* pMenu, std::span<const MenuEntry> entries) {
        for (const MenuEntry& entry : entries) {
            if (entry.nId == 0) {
                pMenu->addSeparator();
            } else {
                AddCommand(pMenu, entry.nId, MenuText(entry.pszText));
            }
        }
    };
    QMenu* pFile = pMenuBar->addMenu(MenuText(QT_TRANSLATE_NOOP("Menu", "&File")));
    addEntries(pFile, kFileMenu);
    m_commands[57600]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_commands[57601]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_commands[57603]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

    // The bar commands are bound to their bars as the bars are made.
    QMenu* pView = pMenuBar->addMenu(MenuText(QT_TRANSLATE_NOOP("Menu", "&View")));
    AddViewCommand(pView, ID_VIEW_MENUBAR, MenuText(QT_TRANSLATE_NOOP("Menu", "&Menubar")));
    m_commands[ID_VIEW_MENUBAR]->setChecked(true);
    m_commands[ID_VIEW_MENUBAR]->setEnabled(false);
    AddViewCommand(pView, ID_VIEW_TOOLBAR, MenuText(QT_TRANSLATE_NOOP("Menu", "&Toolbar")));
    AddViewCommand(pView, ID_VIEW_DIALOGBAR, MenuText(QT_TRANSLATE_NOOP("Menu", "Dialog Bar")));
    // No bar has this id: the command does nothing.
    AddViewCommand(pView, ID_VIEW_CONFIGBAR, MenuText(QT_TRANSLATE_NOOP("Menu", "Configuration bar")));
    AddViewCommand(pView, ID_VIEW_MEASUREMENT1, MenuText(QT_TRANSLATE_NOOP("Menu", "Zy Measurement 1")));
    AddViewCommand(pView, ID_VIEW_MEASUREMENT2, MenuText(QT_TRANSLATE_NOOP("Menu", "Zy Measurement 2")));
    QMenu* pRegisterBar = pView->addMenu(MenuText(QT_TRANSLATE_NOOP("Menu", "Register bar")));
    for (const MenuEntry& entry : kRegisterBarMenu) {
        QAction* pAction = pRegisterBar->addAction(QString::fromLatin1(entry.pszText));
        pAction->setData(entry.nId);
        pAction->setEnabled(false);
    }
    pRegisterBar->setEnabled(false);
    pView->addSeparator();
    AddCommand(pView, ID_VIEW_RESET_LAYOUT, MenuText(QT_TRANSLATE_NOOP("Menu", "Reset Window Layout")));
    m_pDisplayMenu = pView->addMenu(MenuText(QT_TRANSLATE_NOOP("Menu", "Display")));
    m_pThemeSwitcher->FillMenu(m_pDisplayMenu);

    QMenu* pCommunication = pMenuBar->addMenu(MenuText(QT_TRANSLATE_NOOP("Menu", "Communication")));
    QMenu* pInterface = pCommunication->addMenu(MenuText(QT_TRANSLATE_NOOP("Menu", "Interface")));
    QAction* pSpi = AddCommand(pInterface, 32885, QStringLiteral("SPI"));
    pSpi->setCheckable(true);
    pSpi->setChecked(theApp.m_iInterface == 0);
    QMenu* pCommands = pCommunication->addMenu(MenuText(QT_TRANSLATE_NOOP("Menu", "Commands")));
    addEntries(pCommands, kCommandsMenu);
    pCommunication->addSeparator();
    AddCommand(pCommunication, 32805, MenuText(QT_TRANSLATE_NOOP("Menu", "Choose a SPI adapter...")));

    QMenu* pExtras = pMenuBar->addMenu(MenuText(QT_TRANSLATE_NOOP("Menu", "Extras")));
    addEntries(pExtras, kExtrasMenu);
    m_commands[32923]->setStatusTip(
        MenuText(QT_TRANSLATE_NOOP("Menu", "Opens the calibration dialog for 360°/SC correction.")));
    connect(pExtras, &QMenu::aboutToShow, this, &CMainFrame::UpdateExtrasChecks);
    m_commands[32865]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));

    m_pDebugMenu = pMenuBar->addMenu(MenuText(QT_TRANSLATE_NOOP("Menu", "Debug")));
    m_pDebugMenu->addMenu(CDebugWinDlg::CreateDebugLevelMenu(m_pDebugMenu));
    AddCommand(m_pDebugMenu, 32791, MenuText(QT_TRANSLATE_NOOP("Menu", "&Open Debugging Window")))
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
    m_pDebugMenu->addSeparator();
    AddCommand(m_pDebugMenu, 32887, MenuText(QT_TRANSLATE_NOOP("Menu", "Change Serial Number...")));

    QMenu* pHelp = pMenuBar->addMenu(MenuText(QT_TRANSLATE_NOOP("Menu", "&Help")));
    AddCommand(pHelp, 57664, MenuText(QT_TRANSLATE_NOOP("Menu", "&Info about Nerix...")));
    for (QMenu* pMenu : {pCommunication, pInterface, pCommands, m_pDebugMenu, pView}) {
        connect(pMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
    }
    // A menu's pictures are seen only when it opens: they are drawn then, not at start-up.
    for (QMenu* pMenu : {pFile, pExtras, pHelp}) {
        connect(pMenu, &QMenu::aboutToShow, this, &CMainFrame::LoadMenuImages);
    }
    UpdateDebugMenu();
}

void CMainFrame::LoadMenuImages() {
    if (m_bMenuImages) {
        return;
    }
    m_bMenuImages = true;
    for (const int nId : kMenuImageCommands) {
        if (QAction* pAction = CommandAction(nId)) {
            pAction->setIcon(QIcon(Picture(static_cast<unsigned>(nId), QStringLiteral("MENU"),
                                           QSize(kMenuImageSize, kMenuImageSize))));
        }
    }
}

// The "Debug" menu is there exactly while the maker mode is on.
void CMainFrame::UpdateDebugMenu() {
    if (m_pDebugMenu != nullptr) {
        m_pDebugMenu->menuAction()->setVisible(theApp.m_bHovikMode != 0);
    }
}

bool CMainFrame::CreateToolBar() {
    m_pToolBar = new CExtToolControlBarEx(winport::StringTable::load(kStringToolbar), this);
    m_pToolBar->setObjectName(QStringLiteral("bar32831"));
    m_pToolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    m_pToolBar->setIconSize(QSize(32, 32));
    for (const ToolButton& button : kToolBar) {
        if (button.nId == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* pAction = m_pToolBar->addAction(
            QIcon(Picture(static_cast<unsigned>(button.nId), QStringLiteral("TOOLBAR"))),
            MenuText(button.pszTip));
        pAction->setData(button.nId);
        m_commands[button.nId] = pAction;
        const int nCommand = button.nCommand;
        connect(pAction, &QAction::triggered, this, [this, nCommand] { DispatchCommand(nCommand); });
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    m_pToolBar->installEventFilter(this);
    connect(m_pToolBar, &QToolBar::topLevelChanged, this, &CMainFrame::RecalcLayout);
    BindViewCommand(ID_VIEW_TOOLBAR, m_pToolBar);
    return true;
}

bool CMainFrame::CreatePanelBar() {
    m_pPanelBar = new CExtPanelControlBarEx(winport::StringTable::load(kStringDialogBar), this);
    m_pPanelBar->setObjectName(QStringLiteral("bar32872"));
    m_pPanelBar->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    m_pPanelBar->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
    m_pDialogBar = new CNerixDialogBar(m_pPanelBar);
    m_pPanelBar->setWidget(m_pDialogBar);
    connect(m_pDialogBar, &CNerixDialogBar::interfaceSpiRequested, this, [this] {
        OnInterfaceSpi();
        if (CDocumentEx* pDoc = GetActiveDocument()) {
            pDoc->UpdateAllDialogs(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 0);
        }
    });
    addDockWidget(Qt::TopDockWidgetArea, m_pPanelBar);
    BindViewCommand(ID_VIEW_DIALOGBAR, m_pPanelBar);
    return true;
}

// The maker's logo at the right end of the toolbar's row.
bool CMainFrame::CreateLogo() {
    if (!m_bmpLogo.Load(kLogoPicture) || m_bmpLogo.m_pBitmap == nullptr) {
        return false;
    }
    m_pLogo = new CStaticPlus(this);
    m_pLogo->setObjectName(QStringLiteral("logo"));
    m_pLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pLogo->setGeometry(0, 0, 149, 32);
    m_pLogo->SetImage(m_bmpLogo.m_pBitmap.get());
    m_nLogoWidth = static_cast<unsigned>(m_bmpLogo.m_pBitmap->width());
    m_nLogoHeight = static_cast<unsigned>(m_bmpLogo.m_pBitmap->height());
    m_pLogo->show();
    return true;
}

bool CMainFrame::CreateMeasurementBars() {
    const std::array<std::pair<int, unsigned>, 2> bars = {
        {{ID_VIEW_MEASUREMENT1, kStringMeasurement1}, {ID_VIEW_MEASUREMENT2, kStringMeasurement2}}};
    for (const auto& [nId, nCaption] : bars) {
        auto* pBar = new CExtControlBarEx(winport::StringTable::load(nCaption), this);
        pBar->setObjectName(QStringLiteral("bar%1").arg(nId));
        CDialogEx* pPanel = nId == ID_VIEW_MEASUREMENT1
                                ? static_cast<CDialogEx*>(new CZyMeasurement1Dlg(pBar))
                                : static_cast<CDialogEx*>(new CZyMeasurement2Dlg(pBar));
        pBar->setWidget(pPanel);
        if (CDocumentEx* pDocument = GetActiveDocument()) {
            pDocument->AddDialog(pPanel);
        }
        addDockWidget(Qt::LeftDockWidgetArea, pBar);
        (nId == ID_VIEW_MEASUREMENT1 ? m_pMeasurementBar1 : m_pMeasurementBar2) = pBar;
        BindViewCommand(nId, pBar);
    }
    return true;
}

bool CMainFrame::CreateStatusBar() {
    QStatusBar* pStatus = statusBar();
    pStatus->setObjectName(QStringLiteral("bar59393"));
    auto addPane = [this, pStatus](int nId, const QString& strText) {
        auto* pPane = new QLabel(strText, pStatus);
        pPane->setProperty("id", nId);
        pPane->setAlignment(Qt::AlignCenter);
        pStatus->addPermanentWidget(pPane);
        m_statusPanes[nId] = pPane;
        return pPane;
    };
    QLabel* pText = addPane(ID_INDICATOR_STATUS, winport::StringTable::load(kStringNoDevice));
    pText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pText->setMinimumWidth(
        pText->fontMetrics().horizontalAdvance(winport::StringTable::load(kStringStatusPattern)) + 8);
    QLabel* pIcon = addPane(ID_INDICATOR_ACTIVITY, QString());
    pIcon->setFixedWidth(std::max(kActivityPaneWidth, 18));
    // The lock states cannot be read portably: the panes stand there with their texts, greyed.
    for (const auto& [nId, pszText] : {std::pair{int{ID_INDICATOR_CAPS}, QT_TR_NOOP("CAP")},
                                       std::pair{int{ID_INDICATOR_NUM}, QT_TR_NOOP("NUM")},
                                       std::pair{int{ID_INDICATOR_SCRL}, QT_TR_NOOP("SCRL")}}) {
        addPane(nId, tr(pszText))->setEnabled(false);
    }
    return true;
}

QAction* CMainFrame::CommandAction(int nId) const {
    const auto it = m_commands.find(nId);
    return it != m_commands.end() ? it->second : nullptr;
}

QLabel* CMainFrame::StatusPane(int nId) const {
    const auto it = m_statusPanes.find(nId);
    return it != m_statusPanes.end() ? it->second : nullptr;
}

CExtControlBarEx* CMainFrame::MeasurementBar(int nIndex) const {
    return nIndex == 1 ? m_pMeasurementBar1 : (nIndex == 2 ? m_pMeasurementBar2 : nullptr);
}

void CMainFrame::OnCreateClient(CDocumentEx* pDocument) {
    m_pView = new CNerixView(m_pDialogBar, this);
    m_pView->setObjectName(QStringLiteral("view"));
    setCentralWidget(m_pView);
    // The adapter selection starts hidden and acts first on the first scan, after start-up.
    m_pView->SetScanHandler([this](const char* pszReason) {
        EnsureDeviceSelectDlg()->OnDeviceConnected(QString::fromLatin1(pszReason));
    });
    CreateDialogViews(pDocument);
    if (pDocument != nullptr) {
        pDocument->AddView(m_pView);
        pDocument->SetTitleChangedHandler([this] { OnUpdateFrameTitle(true); });
    }
    OnUpdateFrameTitle(true);
}

void CMainFrame::RecalcLayout() {
    if (m_pLogo == nullptr || m_pToolBar == nullptr || m_nLogoWidth == 0) {
        return;
    }
    const int nRight = width();
    QRect toolbar = m_pToolBar->geometry();
    // A toolbar stretches over its whole row; its buttons end where its size hint ends.
    if (m_pToolBar->orientation() == Qt::Horizontal) {
        toolbar.setWidth(std::min(toolbar.width(), m_pToolBar->sizeHint().width()));
    }
    const int nToolbarRight = toolbar.x() + toolbar.width();
    QRect logo;
    logo.setTop(toolbar.y() + 2);
    logo.setBottom(toolbar.y() + toolbar.height() - 2 - 1);
    const int nLogoRight = nRight - kFrameBorder - 4;
    const int nLogoLeft = kFrameBorder + nRight - std::min(nRight - nToolbarRight, kLogoMaxWidth) + 2;
    logo.setLeft(nLogoLeft);
    logo.setRight(nLogoRight - 1);
    const int nNeeded = static_cast<int>(static_cast<double>(nLogoRight - nLogoLeft) * m_nLogoHeight /
                                         static_cast<double>(m_nLogoWidth));
    const int nHeight = logo.height();
    if (nHeight >= nNeeded) {
        const int nInset = (nHeight - nNeeded) / 2;
        logo.adjust(0, nInset, 0, -nInset);
    }
    const Qt::ToolBarArea area = toolBarArea(m_pToolBar);
    const bool bDocked = m_pToolBar->isVisible() && !m_pToolBar->isFloating() &&
                         (area == Qt::TopToolBarArea || area == Qt::BottomToolBarArea);
    if (bDocked && logo.width() > 0 && logo.height() > 0) {
        m_pLogo->setGeometry(logo);
        m_pLogo->show();
        m_pLogo->raise();
        m_pLogo->Repaint();
    } else {
        m_pLogo->hide();
    }
}

void CMainFrame::resizeEvent(QResizeEvent* pEvent) {
    QMainWindow::resizeEvent(pEvent);
    RecalcLayout();
}

bool CMainFrame::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == m_pToolBar) {
        switch (pEvent->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            RecalcLayout();
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(pWatched, pEvent);
}

void CMainFrame::ActivateFrame(int nCmdShow) {
    if (m_nPlacementShowCmd != winport::SW_HIDE && m_pConfigDlg &&
        theApp.m_iConfigDlgShowCmd != winport::SW_HIDE) {
        m_pConfigDlg->ShowWindow(theApp.m_iConfigDlgShowCmd);
    }
    const int nShow = m_nPlacementShowCmd != winport::SW_HIDE ? m_nPlacementShowCmd : nCmdShow;
    // Built only now and only when it was open at the last exit, after the frame has painted.
    if (m_nPlacementShowCmd != winport::SW_HIDE && theApp.m_iOnlineMessungDlgShowCmd != winport::SW_HIDE &&
        !m_pOnlineMessungDlg) {
        m_bOnlineMessungPending = true;
        if (nShow == winport::SW_SHOWMINIMIZED) {
            QTimer::singleShot(0, this, &CMainFrame::ShowKeptOnlineMessungDlg);
        }
    }
    m_nPlacementShowCmd = winport::SW_HIDE;
    if (nShow == winport::SW_SHOWMINIMIZED) {
        showMinimized();
    } else {
        show();
    }
    RecalcLayout();
}

void CMainFrame::OnUpdateFrameTitle(bool bAddToTitle) {
    QString strTitle = FrameTitle();
    const CDocumentEx* pDoc = GetActiveDocument();
    if (bAddToTitle && pDoc != nullptr) {
        // The file's name, or the edition's name for a new document ("Untitled").
        QString strName = pDoc->GetTitle();
        if (pDoc->IsModified()) {
            strName.prepend(QLatin1Char('*'));
        }
        strTitle = strName + QStringLiteral(" - ") + strTitle;
    }
    setWindowTitle(CNerixAppUi::WithModeMark(strTitle));
}

bool CMainFrame::LoadBarState() {
    // Kept: the application may already be shut down when the frame goes.
    m_strStateSection = theApp.ThemeSection();
    const QString& strSection = m_strStateSection;
    const winport::SettingsStore& store = winport::SettingsStore::instance();
    const QByteArray state =
        QByteArray::fromBase64(store.getString(strSection, kBarStateValue, {}).toLatin1());
    const QByteArray placement =
        QByteArray::fromBase64(store.getString(strSection, kPlacementValue, {}).toLatin1());
    if (state.isEmpty() || placement.isEmpty()) {
        return false;
    }
    if (!restoreGeometry(placement) || !restoreState(state)) {
        return false;
    }
    // A bar hidden by the restore tells nobody while the frame is not shown yet.
    for (const auto& [nId, pBar] : m_viewBars) {
        CommandAction(nId)->setChecked(!pBar->isHidden());
    }
    m_nPlacementShowCmd =
        (windowState() & Qt::WindowMinimized) ? winport::SW_SHOWMINIMIZED : winport::SW_SHOWNORMAL;
    return true;
}

void CMainFrame::SaveBarState() {
    const QString& strSection = m_strStateSection;
    winport::SettingsStore& store = winport::SettingsStore::instance();
    store.setString(strSection, kBarStateValue, QString::fromLatin1(saveState().toBase64()));
    store.setString(strSection, kPlacementValue, QString::fromLatin1(saveGeometry().toBase64()));
}

// Closing the frame ends the program, whatever other window is open; a modified document asks
// first, and Cancel (or a failed save) keeps the program running. A close that comes inside a
// nested loop (input delivered before a write's box) ends the program once that loop has returned:
// the windows of the handler under it must outlive it. From the close on, as at a termination
// signal, no write starts and no box opens.
void CMainFrame::closeEvent(QCloseEvent* pEvent) {
    if (m_endLater.isActive()) {
        pEvent->ignore();
        return;
    }
    if (!m_bDestroyed && !theApp.SaveModified()) {
        pEvent->ignore();
        return;
    }
    if (QThread::currentThread()->loopLevel() > kMainLoopLevel) {
        pEvent->ignore();
        CEepromWriteLock::SetProgramEnding(true);
        m_endLater.start();
        return;
    }
    EndProgram();
    pEvent->accept();
}

// The one way out: by the frame's close, or by a termination signal (no question then).
void CMainFrame::EndProgram() {
    if (!m_bDestroyed) {
        OnClose();
        DestroyWindow();
    }
    for (QWidget* pWindow : QApplication::topLevelWidgets()) {
        if (pWindow != this && pWindow->isVisible()) {
            pWindow->hide();
        }
    }
    hide();
    QCoreApplication::quit();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* pEvent) {
    if (!LocalFiles(pEvent->mimeData()).isEmpty()) {
        pEvent->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* pEvent) {
    const QStringList paths = LocalFiles(pEvent->mimeData());
    if (paths.isEmpty()) {
        return;
    }
    pEvent->acceptProposedAction();
    theApp.OnDropFiles(paths);
}

QStringList CMainFrame::LocalFiles(const QMimeData* pMimeData) {
    QStringList paths;
    if (pMimeData == nullptr) {
        return paths;
    }
    for (const QUrl& url : pMimeData->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    return paths;
}

bool CMainFrame::DestroyWindow() {
    if (m_bDestroyed) {
        return false;
    }
    m_bDestroyed = true;
    if (m_pView != nullptr) {
        m_pView->OnDestroy();
    }
    // An interval typed but never confirmed is the one the user saw last: it is kept.
    if (m_pDialogBar != nullptr) {
        m_pDialogBar->TakeTypedInterval();
    }
    winport::SettingsStore::instance().setString(QStringLiteral("Options"), QStringLiteral("DeviceSerialNo"),
                                                 QString::fromLatin1(theApp.m_SelectedDevice.SerialNumber));
    // No EEPROM write starts from here on; the calibration run stops at its next safe point (a
    // coefficient store in hand is finished first), and a write of the EEPROM page runs to its end.
    CEepromWriteLock::SetProgramEnding(true);
    if (m_pCalibrationDlg) {
        m_pCalibrationDlg->EndRun();
    }
    WaitForEepromWriters();
    // The configuration pages end what they left running on the IC (the maker page's test mode) while the
    // adapter is still open.
    m_pConfigDlg.reset();
    // The windows that stay until the frame goes keep their placements now, as the configuration
    // window did as it went: the settings are written before the frame goes.
    for (CDialogEx* pDlg : {static_cast<CDialogEx*>(m_pOnlineMessungDlg.get()),
                            static_cast<CDialogEx*>(m_pCalibrationDlg.get())}) {
        if (pDlg != nullptr) {
            pDlg->Layout().savePlacement();
        }
    }
    ReleaseAdapter();
    CEepromWriteLock::SetProgramEnding(false);
    if (m_pToolBar != nullptr) {
        SaveBarState();
    }
    return true;
}

void CMainFrame::OnDestroy() {
    if (m_pDeviceSelectDlg) {
        m_pDeviceSelectDlg->OnDestroy();
        m_pDeviceSelectDlg.reset();
    }
    // A dialog view leaves the document's list by itself when it goes.
    m_bOnlineMessungPending = false;
    m_pOnlineMessungDlg.reset();
    m_pConfigDlg.reset();
    m_pCalibrationDlg.reset();
}

// The windows beside the frame (no parent), hidden, their placements kept in "Dialogs".
void CMainFrame::CreateDialogViews(CDocumentEx* pDocument) {
    const QString strVersion = theApp.m_pVersionInfo ? theApp.m_pVersionInfo->m_strProductVersion : QString();
    const QString strDialogs = QStringLiteral("Dialogs");
    m_pDialogDocument = pDocument;
    m_pConfigDlg = m_configDlgFactory ? m_configDlgFactory() : nullptr;
    if (!m_pConfigDlg) {
        return;
    }
    m_pConfigDlg->Layout().enableSaveRestore(
        strDialogs,
        (theApp.m_bAdjustMode ? QStringLiteral("ConfigDlg_PM_v%1") : QStringLiteral("ConfigDlg_v%1"))
            .arg(strVersion));
    if (pDocument != nullptr) {
        pDocument->AddDialog(m_pConfigDlg.get());
    }
}

// The oscilloscope is the one dialog view built on its first show: most runs never open it.
COnlineMessungDlg* CMainFrame::CreateOnlineMessungDlg() {
    if (!m_pOnlineMessungDlg) {
        const QString strVersion =
            theApp.m_pVersionInfo ? theApp.m_pVersionInfo->m_strProductVersion : QString();
        m_pOnlineMessungDlg = std::make_unique<COnlineMessungDlg>(this);
        m_pOnlineMessungDlg->Layout().enableSaveRestore(
            QStringLiteral("Dialogs"), QStringLiteral("OnlineMessungDlg_v%1").arg(strVersion));
        if (m_pDialogDocument != nullptr) {
            m_pDialogDocument->AddDialog(m_pOnlineMessungDlg.get());
            m_pOnlineMessungDlg->UpdateAndRefresh();
        }
    }
    return m_pOnlineMessungDlg.get();
}

void CMainFrame::ShowKeptOnlineMessungDlg() {
    if (!m_bOnlineMessungPending || m_bDestroyed) {
        return;
    }
    m_bOnlineMessungPending = false;
    CreateOnlineMessungDlg()->ShowWindow(theApp.m_iOnlineMessungDlgShowCmd);
}

// Nothing of the calibration acts while it is hidden: it is made when it is first shown, joins
// the document's dialog views then, and its placement is restored at that moment.
CNerixCalibration360SCDlg* CMainFrame::EnsureCalibrationDlg() {
    if (!m_pCalibrationDlg) {
        m_pCalibrationDlg = std::make_unique<CNerixCalibration360SCDlg>();
        m_pCalibrationDlg->Layout().enableSaveRestore(QStringLiteral("Dialogs"),
                                                      QStringLiteral("Koeffizientenbestimmung 360°"));
        if (CDocumentEx* pDocument = GetActiveDocument()) {
            pDocument->AddDialog(m_pCalibrationDlg.get());
        }
        if (m_pDialogBar != nullptr) {
            connect(m_pCalibrationDlg.get(), &CNerixCalibration360SCDlg::registerRunChanged, m_pDialogBar,
                    &CNerixDialogBar::SetCalibrationRecording);
        }
        if (CNerixView* pView = GetView()) {
            connect(m_pCalibrationDlg.get(), &CNerixCalibration360SCDlg::registerRunChanged, pView,
                    &CNerixView::SetCalibrationRecording);
        }
    }
    return m_pCalibrationDlg.get();
}

void CMainFrame::ShowDialogView(CDialogEx* pDlg) {
    if (pDlg == nullptr) {
        return;
    }
    pDlg->ShowWindow(pDlg->isMinimized() ? winport::SW_SHOWNORMAL : winport::SW_SHOW);
    pDlg->raise();
    pDlg->activateWindow();
}

void CMainFrame::UpdateExtrasChecks() {
    UpdateCommandUi();
}

void CMainFrame::UpdateCommandUi() {
    auto visible = [](const CDialogEx* pDlg) { return pDlg != nullptr && pDlg->IsWindowVisible(); };
    CFrameCommandRules::SState state;
    state.bOffline = g_Modell.m_bOffline != 0;
    state.bChannelAOpen = g_Modell.m_pSpiChannelA != nullptr && g_Modell.m_pSpiChannelA->IsDeviceOpen() != 0;
    state.bIcDetected = theApp.m_iICState != 0;
    state.iInterface = theApp.m_iInterface;
    state.bOscilloscopeVisible = visible(m_pOnlineMessungDlg.get());
    state.bConfigVisible = visible(m_pConfigDlg.get());
    state.bCalibrationVisible = visible(m_pCalibrationDlg.get());
    for (const int nId : CFrameCommandRules::kRuledCommands) {
        QAction* pAction = CommandAction(nId);
        if (pAction == nullptr) {
            continue;
        }
        const CFrameCommandRules::SUpdate update = CFrameCommandRules::Update(nId, state);
        pAction->setEnabled(update.bEnabled);
        if (update.checked) {
            pAction->setCheckable(true);
            pAction->setChecked(*update.checked);
        }
    }
}

// The show command of a window's current placement; SW_HIDE while it is hidden.
int CMainFrame::PlacementShowCmd(const QWidget* pWindow) {
    if (pWindow == nullptr || !pWindow->isVisible()) {
        return winport::SW_HIDE;
    }
    if (pWindow->isMinimized()) {
        return winport::SW_SHOWMINIMIZED;
    }
    return pWindow->isMaximized() ? winport::SW_SHOWMAXIMIZED : winport::SW_SHOWNORMAL;
}

void CMainFrame::OnClose() {
    int nOnlineMessungShow = PlacementShowCmd(m_pOnlineMessungDlg.get());
    // Still waiting for the first paint: it was open at the last exit and stays so.
    if (m_bOnlineMessungPending) {
        nOnlineMessungShow = theApp.m_iOnlineMessungDlgShowCmd;
    }
    theApp.m_iOnlineMessungDlgShowCmd = nOnlineMessungShow;
    if (m_pConfigDlg) {
        theApp.m_iConfigDlgShowCmd = PlacementShowCmd(m_pConfigDlg.get());
    }
}

// The progress of a running write stays on screen meanwhile; what the user clicks waits. A page,
// and the frame's own commands, take the end of their writes before they go; a report, like every
// box meanwhile, is withheld and written to stderr.
void CMainFrame::WaitForEepromWriters() {
    if (CEepromWriteLock::IsHeldElsewhere()) {
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&loop] {
            if (!CEepromWriteLock::IsHeldElsewhere()) {
                loop.quit();
            }
        });
        poll.start(kWriterPollMs);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (m_pConfigDlg) {
        for (QObject* pChild : m_pConfigDlg->findChildren<QObject*>()) {
            QCoreApplication::sendPostedEvents(pChild, QEvent::MetaCall);
        }
    }
    FinishEepromJob();
}

void CMainFrame::FinishEepromJob() {
    m_pCommandHandler->FinishJob();
}

// Closes the adapter through the selection; the serial (less its channel letters) is only logged.
void CMainFrame::ReleaseAdapter() {
    if (m_pDeviceSelectDlg) {
        QString strSerial = QString::fromLatin1(theApp.m_SelectedDevice.SerialNumber);
        strSerial.remove(QLatin1Char('A')).remove(QLatin1Char('B'));
        m_pDeviceSelectDlg->OnDeviceRemoved(strSerial);
    }
}

CDeviceSelectDlg* CMainFrame::EnsureDeviceSelectDlg() {
    if (!m_pDeviceSelectDlg) {
        m_pDeviceSelectDlg = std::make_unique<CDeviceSelectDlg>(this);
        m_pDeviceSelectDlg->hide();
    }
    return m_pDeviceSelectDlg.get();
}

void CMainFrame::OnChooseAdapter() {
    CMessageTargets::Post(WM_USER_CLOSE_ABOUT_DLG);
    if (EnsureDeviceSelectDlg() != nullptr) {
        m_pDeviceSelectDlg->UpdateDeviceList();
        m_pDeviceSelectDlg->move(geometry().center() - m_pDeviceSelectDlg->rect().center());
        m_pDeviceSelectDlg->show();
        m_pDeviceSelectDlg->raise();
        m_pDeviceSelectDlg->activateWindow();
    }
}

// The panels are laid out in this system's fonts, which can make them wider than the window the
// first-start size was drawn for: the window then grows so that neither panel side by side is cut off.
int CMainFrame::FirstStartWidth() const {
    const int nSeparator = style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, this);
    int nPanels = 2 * kFrameBorder;
    for (const CExtControlBarEx* pBar : {m_pMeasurementBar1, m_pMeasurementBar2}) {
        nPanels += pBar->sizeHint().width() + nSeparator;
    }
    return std::max(kFirstStartSize + 2 * kFrameBorder, nPanels);
}

void CMainFrame::OnResetWindowLayout() {
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    m_pToolBar->show();
    addDockWidget(Qt::TopDockWidgetArea, m_pPanelBar);
    m_pPanelBar->setFloating(false);
    m_pPanelBar->show();
    QList<QDockWidget*> docks;
    QList<int> widths;
    // Each bar docks at the left edge in a column of its own, so both panels stand side by side at full
    // height.
    for (CExtControlBarEx* pBar : {m_pMeasurementBar1, m_pMeasurementBar2}) {
        pBar->setFloating(false);
        addDockWidget(Qt::LeftDockWidgetArea, pBar, Qt::Vertical);
        pBar->show();
        docks.append(pBar);
        widths.append(pBar->widget()->sizeHint().width() + 4);
    }
    splitDockWidget(m_pMeasurementBar1, m_pMeasurementBar2, Qt::Horizontal);
    resizeDocks(docks, widths, Qt::Horizontal);
    RecalcLayout();
}

void CMainFrame::ToggleHovikMode() {
    CDocumentEx* pDoc = GetActiveDocument();
    theApp.m_bHovikMode = theApp.m_bHovikMode ? 0 : 1;
    const bool bShowDebugWin = theApp.m_bAdjustMode != 0;
    if (QObject* pDebugWin = m_debugWin ? m_debugWin(bShowDebugWin) : nullptr) {
        winport::sendMessage(pDebugWin, WM_USER_SHOW_OUTPUT_WIN,
                             bShowDebugWin ? winport::SW_SHOWNORMAL : winport::SW_HIDE);
    }
    UpdateDebugMenu();
    OnUpdateFrameTitle(true);
    if (pDoc != nullptr) {
        pDoc->UpdateAllDialogs(nullptr, HINT_MODE_CHANGED, nullptr, 0);
        pDoc->UpdateAllViewsEx(nullptr, HINT_MODE_CHANGED, nullptr, 0);
    }
    if (isVisible()) {
        activateWindow();
        raise();
    }
    update();
}

// The "SPI" command as far as the frame owns it: the interface setting and a fresh scan period.
void CMainFrame::OnInterfaceSpi() {
    if (QAction* pSpi = CommandAction(32885)) {
        pSpi->setChecked(true);
    }
    // The release would close the adapter under a worker that writes the EEPROM through it.
    const CEepromWriteLock access(CEepromWriteLock::EUse::Access);
    if (!access.IsHeld()) {
        return;
    }
    theApp.m_iInterface = 0;
    ReleaseAdapter();
    // The next scan must count as a change, or the adapter just released stays closed.
    if (m_pDeviceSelectDlg) {
        m_pDeviceSelectDlg->ForgetAdapters();
    }
    if (m_pView != nullptr) {
        m_pView->RestartScanTimer();
    }
}

void CMainFrame::DispatchCommand(int nId) {
    switch (nId) {
    case 57600:
        theApp.OnFileNew();
        OnUpdateFrameTitle(true);
        break;
    case 57601:
        theApp.OnFileOpen();
        break;
    case 57603:
    case 57604:
        if (auto* pDoc = dynamic_cast<CNerixDoc*>(GetActiveDocument())) {
            nId == 57603 ? pDoc->OnFileSave() : pDoc->OnFileSaveAs();
        }
        break;
    case 57616:
        theApp.OnFileLastFile();
        break;
    case 57665:
        close();
        break;
    case 32791:
        if (QObject* pDebugWin = m_debugWin ? m_debugWin(true) : nullptr) {
            winport::sendMessage(pDebugWin, WM_USER_SHOW_OUTPUT_WIN, winport::SW_SHOWNORMAL);
        }
        break;
    case ID_VIEW_RESET_LAYOUT:
        OnResetWindowLayout();
        break;
    case 32885:
        OnInterfaceSpi();
        break;
    case 32805:
        OnChooseAdapter();
        break;
    case 32867:
        m_bOnlineMessungPending = false;
        ShowDialogView(CreateOnlineMessungDlg());
        break;
    case 32865:
        ShowDialogView(m_pConfigDlg.get());
        break;
    case 32923:
        if (theApp.m_bMeasuring && m_pDialogBar != nullptr) {
            m_pDialogBar->OnBnClickedStartStop();
        }
        ShowDialogView(EnsureCalibrationDlg());
        break;
    default:
        m_pCommandHandler->Run(CFrameCommandRules::MenuCommandOf(nId));
        break;
    }
}

winport::LRESULT CMainFrame::OnShowStatus(winport::WPARAM wParam, winport::LPARAM /*lParam*/) {
    const char* pszText = reinterpret_cast<const char*>(wParam);
    QLabel* pPane = StatusPane(ID_INDICATOR_STATUS);
    pPane->setText(pszText != nullptr ? QString::fromUtf8(pszText)
                                      : winport::StringTable::load(kStringNoDevice));
    pPane->repaint();
    return 0;
}

// Indexes beyond the four icons come from no sender the program has; they change nothing.
winport::LRESULT CMainFrame::OnShowIndicator(winport::WPARAM wParam, winport::LPARAM /*lParam*/) {
    if (wParam >= static_cast<winport::WPARAM>(kStatusIconCount)) {
        return 0;
    }
    m_nStatusIcon = static_cast<int>(wParam);
    // No icon shows at start-up: each is drawn the first time it is shown.
    QPixmap& icon = m_statusIcons[wParam];
    if (wParam > 0 && icon.isNull()) {
        icon = Picture(kStatusIconIds[wParam - 1], QStringLiteral("ICON"), QSize(16, 16));
    }
    StatusPane(ID_INDICATOR_ACTIVITY)->setPixmap(icon);
    return 0;
}

winport::LRESULT CMainFrame::OnThemeSwitchBeforeChanging(winport::WPARAM /*wParam*/,
                                                         winport::LPARAM /*lParam*/) {
    if (m_pDeviceSelectDlg) {
        m_pDeviceSelectDlg->hide();
    }
    return 0;
}

winport::LRESULT CMainFrame::OnThemeSwitchAfterChanging(winport::WPARAM /*wParam*/,
                                                        winport::LPARAM /*lParam*/) {
    statusBar()->update();
    RecalcLayout();
    return 0;
}

winport::LRESULT CMainFrame::OnCloseAboutDlg(winport::WPARAM /*wParam*/, winport::LPARAM /*lParam*/) {
    if (m_pAboutDlg != nullptr) {
        m_pAboutDlg->close();
    }
    return 0;
}

bool CMainFrame::event(QEvent* pEvent) {
    // The frame's own paint, not the view's: the view may have no room at all beside the docked bars.
    if (pEvent->type() == QEvent::Paint && m_bOnlineMessungPending) {
        QTimer::singleShot(0, this, &CMainFrame::ShowKeptOnlineMessungDlg);
    }
    if (const winport::RegisteredMessageEvent* pMessage = winport::RegisteredMessageEvent::from(pEvent)) {
        const unsigned uMessage = pMessage->message();
        using Handler = winport::LRESULT (CMainFrame::*)(winport::WPARAM, winport::LPARAM);
        const std::array<std::pair<unsigned, Handler>, 5> handlers = {{
            {WM_USER_SHOW_STATUS, &CMainFrame::OnShowStatus},
            {WM_USER_SHOW_INDICATOR, &CMainFrame::OnShowIndicator},
            {WM_USER_THEMESWITCH_BEFORE_CHANGING, &CMainFrame::OnThemeSwitchBeforeChanging},
            {WM_USER_THEMESWITCH_AFTER_CHANGING, &CMainFrame::OnThemeSwitchAfterChanging},
            {WM_USER_CLOSE_ABOUT_DLG, &CMainFrame::OnCloseAboutDlg},
        }};
        for (const auto& [uHandled, handler] : handlers) {
            if (uHandled == uMessage) {
                (this->*handler)(pMessage->wParam(), pMessage->lParam());
                return true;
            }
        }
    }
    return QMainWindow::event(pEvent);
}
