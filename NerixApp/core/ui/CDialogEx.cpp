#include "CDialogEx.h"

#include "CDocumentEx.h"
#include "NerixHints.h"
#include "winport/WinDefs.h"

#include <QCloseEvent>
#include <QFont>
#include <QVariant>

namespace {

constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

} // namespace

CDialogEx::CDialogEx(QWidget* pParent) : QDialog(pParent), m_layout(this) {}

CDialogEx::~CDialogEx() {
    if (m_pDocument != nullptr) {
        m_pDocument->RemoveDialog(this);
    }
}

// Closing a dialog view only hides it, and the window system's window stays with it: a window made
// anew would be placed again by the window manager, one frame lower than where it was closed.
void CDialogEx::closeEvent(QCloseEvent* pEvent) {
    QDialog::closeEvent(pEvent);
    if (!isVisible()) {
        pEvent->ignore();
    }
}

// The dialog's own ending would close its window as well, and closing destroys the window system's
// window: the view is only hidden, with the signals the ending gives.
void CDialogEx::done(int nResult) {
    setResult(nResult);
    hide();
    if (nResult == QDialog::Accepted) {
        emit accepted();
    } else if (nResult == QDialog::Rejected) {
        emit rejected();
    }
    emit finished(nResult);
}

// A dialog never moved by the program is centred by each showing; once shown, its place is the one
// the user sees and left it at, and it opens there again.
void CDialogEx::showEvent(QShowEvent* pEvent) {
    QDialog::showEvent(pEvent);
    setAttribute(Qt::WA_Moved);
}

void CDialogEx::UseDialogFont() {
    QFont fontDialog(QStringLiteral("Tahoma"));
    fontDialog.setPixelSize(11);
    setFont(fontDialog);
}

BOOL CDialogEx::ShowWindow(int nCmdShow) {
    const BOOL bWasVisible = isVisible() ? 1 : 0;
    switch (nCmdShow) {
    case winport::SW_HIDE:
        hide();
        break;
    case winport::SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        showMinimized();
        break;
    case winport::SW_SHOWMAXIMIZED:
        showMaximized();
        break;
    case winport::SW_SHOWNORMAL:
    case SW_RESTORE:
        showNormal();
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
    default:
        show();
        break;
    }
    if (nCmdShow != winport::SW_HIDE && nCmdShow != SW_MINIMIZE) {
        OnUpdate(nullptr, HINT_DOCUMENT_CHANGED, nullptr);
    }
    return bWasVisible;
}

void CDialogEx::OnUpdate(CView* /*pSender*/, winport::LPARAM /*lHint*/, CObject* /*pHint*/) {}

void CDialogEx::UpdateAndRefresh() {
    UpdateData(0);
    OnUpdate(nullptr, HINT_DOCUMENT_CHANGED, nullptr);
}

bool CDialogEx::IsWindowVisible() const {
    return isVisible();
}

BOOL CDialogEx::UpdateData(BOOL /*bSaveAndValidate*/) {
    return 1;
}

QWidget* CDialogEx::GetDlgItem(int nId) const {
    const QList<QWidget*> children = findChildren<QWidget*>();
    for (QWidget* pChild : children) {
        const QVariant id = pChild->property("id");
        if (id.isValid() && id.toInt() == nId) {
            return pChild;
        }
    }
    return nullptr;
}

BOOL CDialogEx::AddAnchor(int nId, int iLeft, int iTop, int iRight, int iBottom) {
    return m_layout.addAnchor(GetDlgItem(nId), iLeft, iTop, iRight, iBottom) ? 1 : 0;
}
