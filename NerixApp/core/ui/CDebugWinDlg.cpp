/*
 * Keeps two log panes in step with the text held by COutputWin. The store reports news through a
 * callback that queues FetchChanges, which takes the pending changes and has Apply edit each pane.
 * Registered messages arrive in event() and show, hide, clear or detach the window. While
 * m_bSyncing is set the dialog is moving the panes itself, and OnScrollUpdate ignores the
 * resulting scroll reports. The callback captures this, so the constructor attaches last and the
 * destructor detaches.
 */
#include "CDebugWinDlg.h"

#include "CEditDebug.h"
#include "CNerixApp.h"
#include "NerixMessages.h"
#include "ui_CDebugWinDlg.h"
#include "winport/RegisteredMessageEvent.h"
#include "winport/WinDefs.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>

#include <array>

namespace {

struct LevelItem {
    unsigned nCommand;
    const char* pszText;
};

// The position in this array is the level handed to OnDebugLevel, so the order matters. The level
// can't be computed from the command number, because 32791 is skipped: level 6 has command 32792.
constexpr std::array<LevelItem, CNerixApp::kDebugLevelCount> kLevelItems = {{
    {32785, QT_TRANSLATE_NOOP("Menu", "All debug expenses [0]")},
    {32786, QT_TRANSLATE_NOOP("Menu", "Error [1]")},
    {32787, QT_TRANSLATE_NOOP("Menu", "Note [2]")},
    {32788, QT_TRANSLATE_NOOP("Menu", "Return values [3]")},
    {32789, QT_TRANSLATE_NOOP("Menu", "Measurement value [4]")},
    {32790, QT_TRANSLATE_NOOP("Menu", "Warnings [5]")},
    {32792, QT_TRANSLATE_NOOP("Menu", "No expenses [6]")},
}};
constexpr LevelItem kProgramFlow = {32916, QT_TRANSLATE_NOOP("Menu", "Program flow [7]")};

// The context has to match the one in QT_TRANSLATE_NOOP, which merely marks a text for extraction;
// the lookup happens here, at run time. With another context the untranslated text would come
// back.
QString MenuText(const char* pszText) {
    return QCoreApplication::translate("Menu", pszText);
}

} // namespace

CDebugWinDlg::CDebugWinDlg(COutputWin& outputWin, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CDebugWinDlg>()), m_outputWin(outputWin) {
    m_ui->setupUi(this);
    // An open debug window must not keep the application running once the other windows are
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Showing the window leaves the keyboard focus where it was.
    setAttribute(Qt::WA_ShowWithoutActivating, true);

    QFont font(QStringLiteral("Courier"), 10);
    font.setStyleHint(QFont::TypeWriter);
    Pane1().setFont(font);
    Pane2().setFont(font);

    m_pMenuBar = new QMenuBar(this);
    m_pMenuBar->setProperty("id", 135);
    m_pMenuBar->addMenu(CreateDebugLevelMenu(m_pMenuBar));
    layout()->setMenuBar(m_pMenuBar);

    const bool bShowDebugOut = theApp.m_bShowDebugOut != 0;
    // setChecked() emits no clicked(), so the handlers connected below do not run for these
    // initial states. The pane and the store are therefore set by hand.
    CheckPane1().setChecked(true);
    CheckPane2().setChecked(bShowDebugOut);
    Pane2().setEnabled(bShowDebugOut);
    m_outputWin.SetPaneChecked(COutputWin::PANE1, true);
    m_outputWin.SetPaneChecked(COutputWin::PANE2, bShowDebugOut);
    connect(&CheckPane1(), &QCheckBox::clicked, this, &CDebugWinDlg::OnBnClickedPane1);
    connect(&CheckPane2(), &QCheckBox::clicked, this, &CDebugWinDlg::OnBnClickedPane2);

    PlaceAtBottom();
    // The queued call runs FetchChanges later from the dialog's event loop, so the store's caller
    // never edits the panes from inside the notification.
    m_outputWin.AttachWindow(
        [this] { QMetaObject::invokeMethod(this, &CDebugWinDlg::FetchChanges, Qt::QueuedConnection); });
}

CDebugWinDlg::~CDebugWinDlg() {
    m_outputWin.DetachWindow();
}

CEditDebug& CDebugWinDlg::Pane1() const {
    return *m_ui->m_editPane1;
}
CEditDebug& CDebugWinDlg::Pane2() const {
    return *m_ui->m_editPane2;
}
QCheckBox& CDebugWinDlg::CheckPane1() const {
    return *m_ui->m_chkPane1;
}
QCheckBox& CDebugWinDlg::CheckPane2() const {
    return *m_ui->m_chkPane2;
}

// Everything is connected with the menu as context and nothing refers to a dialog, so the menu can
// hang under any parent, which then owns it.
QMenu* CDebugWinDlg::CreateDebugLevelMenu(QWidget* parent) {
    auto* pMenu = new QMenu(MenuText(QT_TRANSLATE_NOOP("Menu", "Debug Level")), parent);
    std::array<QAction*, CNerixApp::kDebugLevelCount> actions{};
    for (std::size_t i = 0; i < kLevelItems.size(); ++i) {
        actions[i] = pMenu->addAction(MenuText(kLevelItems[i].pszText));
        actions[i]->setData(kLevelItems[i].nCommand);
        const int iLevel = static_cast<int>(i);
        QObject::connect(actions[i], &QAction::triggered, pMenu, [iLevel] { theApp.OnDebugLevel(iLevel); });
    }
    // Listed like the others but without a handler, so it stays disabled.
    QAction* pFlow = pMenu->addAction(MenuText(kProgramFlow.pszText));
    pFlow->setData(kProgramFlow.nCommand);
    pFlow->setEnabled(false);
    // The levels are enabled or disabled each time the menu is about to open. The actions belong
    // to the menu, so the copied pointers stay valid as long as this connection does.
    QObject::connect(pMenu, &QMenu::aboutToShow, pMenu, [actions] {
        const bool bEnabled = theApp.OnUpdateDebugLevel() != 0;
        for (QAction* pAction : actions) {
            pAction->setEnabled(bEnabled);
        }
    });
    return pMenu;
}

// Inserting and removing text moves the scroll bars, which m_bSyncing hides from OnScrollUpdate.
// Afterwards pane 1's position becomes the new reference, so the next scroll is measured from
// where the text left it.
void CDebugWinDlg::FetchChanges() {
    const std::array<COutputWin::PaneChange, 2> changes = m_outputWin.TakeChanges();
    m_bSyncing = true;
    Apply(Pane1(), changes[COutputWin::PANE1]);
    Apply(Pane2(), changes[COutputWin::PANE2]);
    m_bSyncing = false;
    m_nLastScrollPos = Pane1().ScrollPos();
    m_bHaveScrollPos = true;
}

// The order counts: reset, cut at the front, then append. With "abcdef" shown, nRemoveFront 2 and
// strAppend "gh", the pane ends up as "cdefgh". Without new text the pane is not scrolled to its
// end.
void CDebugWinDlg::Apply(CEditDebug& pane, const COutputWin::PaneChange& change) {
    if (change.bReset) {
        pane.clear();
    }
    if (change.nRemoveFront > 0) {
        QTextCursor cursor(pane.document());
        cursor.setPosition(0);
        cursor.setPosition(static_cast<int>(change.nRemoveFront), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (!change.strAppend.isEmpty()) {
        QTextCursor cursor(pane.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(change.strAppend);
        pane.ScrollToEnd();
    }
}

bool CDebugWinDlg::event(QEvent* pEvent) {
    const auto* pMessage = winport::RegisteredMessageEvent::from(pEvent);
    if (pMessage == nullptr) {
        // The base class goes first; the placement check then sees the state after the event. Once
        // m_bPlacedInFrame is set, later moves and resizes by the user are left alone.
        const bool bResult = QDialog::event(pEvent);
        const bool bPlacement = pEvent->type() == QEvent::Move || pEvent->type() == QEvent::Resize;
        if (bPlacement && !m_bPlacedInFrame && isVisible() && !FrameMargins().isNull()) {
            PlaceAtBottom();
        }
        return bResult;
    }
    const unsigned nMessage = pMessage->message();
    if (nMessage == WM_USER_SCROLL_UPDATE) {
        OnScrollUpdate(reinterpret_cast<const CEditDebug*>(pMessage->wParam()),
                       static_cast<int>(pMessage->lParam()));
    } else if (nMessage == WM_USER_SHOW_OUTPUT_WIN) {
        OnShowOutputWin(static_cast<int>(pMessage->wParam()));
    } else if (nMessage == WM_USER_CLEAR_OUTPUT_WIN) {
        // Fetching directly empties the panes at once, without waiting for a queued notification.
        m_outputWin.Clear();
        FetchChanges();
    } else if (nMessage == WM_USER_DESTROY_OUTPUT_WIN) {
        OnDestroyOutputWin();
    }
    return true;
}

// QDialog::reject() is not called, so no finished() or rejected() signal is emitted and the dialog
// stays ready to be shown again.
void CDebugWinDlg::reject() {
    hide();
}

void CDebugWinDlg::OnBnClickedPane1() {
    const bool bChecked = CheckPane1().isChecked();
    Pane1().setEnabled(bChecked);
    m_outputWin.SetPaneChecked(COutputWin::PANE1, bChecked);
}

void CDebugWinDlg::OnBnClickedPane2() {
    const bool bChecked = CheckPane2().isChecked();
    // Unlike pane 1's state, this one is also kept in theApp, where the constructor reads it for
    // the next dialog.
    theApp.m_bShowDebugOut = bChecked ? 1 : 0;
    Pane2().setEnabled(bChecked);
    m_outputWin.SetPaneChecked(COutputWin::PANE2, bChecked);
}

void CDebugWinDlg::OnShowOutputWin(int iShowCmd) {
    switch (iShowCmd) {
    case winport::SW_HIDE:
        hide();
        return;
    case winport::SW_SHOWNORMAL:
        // Pending text is fetched before the window appears, and both panes then jump to the
        // newest lines.
        FetchChanges();
        showNormal();
        Pane1().ScrollToEnd();
        Pane2().ScrollToEnd();
        return;
    case winport::SW_SHOWMINIMIZED:
        showMinimized();
        return;
    case winport::SW_SHOWMAXIMIZED:
        showMaximized();
        return;
    default:
        show();
        return;
    }
}

// The window goes, and with it the log: text written from now on is dropped.
void CDebugWinDlg::OnDestroyOutputWin() {
    m_outputWin.DetachWindow();
    hide();
}

// Moves the other pane by the same distance, not to the same position, so an offset between the
// panes survives: if the last position was 10 and nPos is 13, a pane at 40 goes to 43. The first
// report merely sets the reference. The pointer is compared, not dereferenced, so reports from
// other panes drop out here.
void CDebugWinDlg::OnScrollUpdate(const CEditDebug* pPane, int nPos) {
    if (m_bSyncing || (pPane != &Pane1() && pPane != &Pane2())) {
        return;
    }
    if (!m_bHaveScrollPos) {
        m_nLastScrollPos = nPos;
        m_bHaveScrollPos = true;
    }
    if (nPos != m_nLastScrollPos) {
        CEditDebug& other = pPane == &Pane1() ? Pane2() : Pane1();
        // setValue() can make the other pane report its own scrolling, which would otherwise
        // bounce back to the first one.
        m_bSyncing = true;
        other.verticalScrollBar()->setValue(other.ScrollPos() + (nPos - m_nLastScrollPos));
        m_bSyncing = false;
    }
    m_nLastScrollPos = nPos;
}

// Full width of the work area, standing on its bottom edge; with several screens, on the screen
// to the right of the primary one where there is one. The frame is what must fit: its borders are
// known only once the window manager has framed the window, so the first move or resize after that
// places the window again (event()).
void CDebugWinDlg::PlaceAtBottom() {
    QScreen* pScreen = QGuiApplication::primaryScreen();
    if (pScreen == nullptr) {
        return;
    }
    if (QGuiApplication::screens().size() > 1) {
        const QRect moved = frameGeometry().translated(pScreen->geometry().width(), 0);
        if (QScreen* pRight = QGuiApplication::screenAt(moved.center())) {
            pScreen = pRight;
        }
    }
    const QMargins frame = FrameMargins();
    const QRect area = pScreen->availableGeometry().marginsRemoved(frame);
    const int nHeight = std::min(height(), area.height());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a work area 1040
    // high from 0 and borders of 31 above and 8 below, area.bottom() is 1031; a client height of
    // 300 then starts at 732, and the frame ends at 1040.
    setGeometry(area.left(), area.bottom() + 1 - nHeight, area.width(), nHeight);
    m_bPlacedInFrame = !frame.isNull();
}

// The margins are all 0 while frame and client area coincide; callers take that as "not framed
// yet".
QMargins CDebugWinDlg::FrameMargins() const {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}
