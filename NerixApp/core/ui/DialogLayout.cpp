/*
 * Keeps a dialog's controls, minimum size, size grip and saved placement in order by watching the
 * dialog's events. addAnchor stores the distance of a control's edges from percentage points of
 * the dialog's size, and arrange later turns these back into a geometry for the new size. The
 * first recorded size is the floor for the minimum, so it should be taken before a restored
 * placement alters the dialog. Anchors measure the size at registration, so controls must already
 * be in their designed places by then.
 */
#include "DialogLayout.h"

#include "winport/SettingsStore.h"

#include <QEvent>
#include <QLayout>
#include <QRect>
#include <QSizeGrip>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// percent x size / 100, rounded half away from zero as MulDiv rounds.
int PercentOf(int iPercent, int iSize) {
    // The product is formed in double, so large sizes cannot overflow an int.
    return static_cast<int>(std::lround(static_cast<double>(iPercent) * iSize / 100.0));
}

} // namespace

DialogLayout::DialogLayout(QWidget* dialog) : m_pDialog(dialog) {
    m_pGrip = new QSizeGrip(m_pDialog); // owned by the dialog
    m_pGrip->setObjectName(QStringLiteral("sizeGripper"));
    m_pGrip->setProperty("id", 32766);
    m_pGrip->hide();
    m_pDialog->installEventFilter(this);
}

DialogLayout::~DialogLayout() {
    // As a member of the dialog this object is destroyed while the dialog's QWidget part still
    // exists, so its geometry can still be read.
    savePlacement();
    m_pDialog->removeEventFilter(this);
}

bool DialogLayout::addAnchor(QWidget* control, int iLeft, int iTop, int iRight, int iBottom) {
    if ((iLeft == -1 && iTop == -1) || control == nullptr || control == m_pDialog ||
        !m_pDialog->isAncestorOf(control)) {
        return false;
    }
    if (iRight == -1 && iBottom == -1) {
        iRight = iLeft;
        iBottom = iTop;
    }
    const QRect rect(control->mapTo(m_pDialog, QPoint(0, 0)), control->size());
    const int iWidth = m_pDialog->width();
    const int iHeight = m_pDialog->height();
    // Edges are left plus width, since QRect::right() is one less. For example, in a dialog 200
    // wide, a control at 150 with width 40 and 100 percent on both sides gets offsets -50 and -10.
    // At width 300 its edges become 250 and 290, so it moves and keeps its width.
    Anchor anchor{control,
                  {iLeft, iTop, iRight, iBottom},
                  {rect.left() - PercentOf(iLeft, iWidth), rect.top() - PercentOf(iTop, iHeight),
                   rect.left() + rect.width() - PercentOf(iRight, iWidth),
                   rect.top() + rect.height() - PercentOf(iBottom, iHeight)}};
    const auto found = std::find_if(m_anchors.begin(), m_anchors.end(),
                                    [control](const Anchor& entry) { return entry.control == control; });
    if (found != m_anchors.end()) {
        *found = anchor;
    } else {
        m_anchors.push_back(anchor);
    }
    return true;
}

void DialogLayout::arrange(int iWidth, int iHeight) {
    if (iWidth == -1 && iHeight == -1) {
        iWidth = m_pDialog->width();
        iHeight = m_pDialog->height();
    }
    // The pointers become null when their controls are deleted; those entries must go before the
    // loop dereferences them.
    std::erase_if(m_anchors, [](const Anchor& entry) { return entry.control.isNull(); });
    for (const Anchor& entry : m_anchors) {
        const int iLeft = PercentOf(entry.percent[0], iWidth) + entry.offset[0];
        const int iTop = PercentOf(entry.percent[1], iHeight) + entry.offset[1];
        const int iRight = PercentOf(entry.percent[2], iWidth) + entry.offset[2];
        const int iBottom = PercentOf(entry.percent[3], iHeight) + entry.offset[3];
        QWidget* pParent = entry.control->parentWidget();
        // Offsets are relative to the dialog but setGeometry expects the parent's coordinates. The
        // parent's position is read now, so an anchored container must be registered before the
        // anchored controls inside it.
        const QPoint origin = pParent == m_pDialog ? QPoint(0, 0) : pParent->mapTo(m_pDialog, QPoint(0, 0));
        // In a dialog too small for the offsets the right edge can fall left of the left one; the
        // size then stops at zero.
        const QRect target(QPoint(iLeft, iTop) - origin,
                           QSize(std::max(0, iRight - iLeft), std::max(0, iBottom - iTop)));
        if (entry.control->geometry() != target) {
            entry.control->setGeometry(target);
        }
    }
}

void DialogLayout::setResizable(bool bResizable) {
    m_bResizable = bResizable;
    m_pGrip->setVisible(bResizable);
    PlaceGrip();
}

void DialogLayout::PlaceGrip() {
    const QSize hint = m_pGrip->sizeHint();
    m_pGrip->setGeometry(m_pDialog->width() - hint.width(), m_pDialog->height() - hint.height(), hint.width(),
                         hint.height());
    // The grip was created before the dialog's other controls, which would otherwise lie on top of
    // it.
    m_pGrip->raise();
}

void DialogLayout::recordFirstSize() {
    if (!m_firstSize.isValid()) {
        // Stored before applyMinimum, which may resize the dialog and lead back here; the valid
        // size then ends the recursion.
        m_firstSize = m_pDialog->size();
        applyMinimum();
    }
}

QSize DialogLayout::minimumSize() const {
    const QLayout* pLayout = m_pDialog->layout();
    // Width and height are raised separately: a first size of 300 x 200 and a need of 320 x 150
    // give 320 x 200.
    return pLayout != nullptr ? m_firstSize.expandedTo(pLayout->totalMinimumSize()) : m_firstSize;
}

void DialogLayout::applyMinimum() {
    const QSize least = minimumSize();
    if (!least.isValid()) {
        return;
    }
    // Equal minimum and maximum mean a fixed size, so both limits have to move together.
    if (m_pDialog->minimumSize() == m_pDialog->maximumSize()) {
        m_pDialog->setFixedSize(m_pDialog->size().expandedTo(least));
    } else {
        m_pDialog->setMinimumSize(least);
    }
}

void DialogLayout::OnResize() {
    // A minimised window's size must neither become the first size nor squeeze the anchored
    // controls.
    if (m_pDialog->isMinimized()) {
        return;
    }
    if (m_bMinimum) {
        recordFirstSize();
    }
    if (m_bAnchoring) {
        arrange();
    }
    PlaceGrip();
}

// A minimum set here outranks the layout's own, so the layout's larger need is taken over at each
// of its requests; the layout is brought up to date first, as Qt would do right after this filter.
// A window the window system holds at its size (maximised, full screen) keeps it: sizing it here
// would end that state.
void DialogLayout::OnLayoutRequest() {
    QLayout* pLayout = m_pDialog->layout();
    const Qt::WindowStates held = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;
    if (!m_bMinimum || !m_firstSize.isValid() || pLayout == nullptr || !m_pDialog->isVisible() ||
        (m_pDialog->windowState() & held) != 0) {
        return;
    }
    pLayout->activate();
    applyMinimum();
}

bool DialogLayout::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pWatched == m_pDialog) {
        switch (pEvent->type()) {
        case QEvent::Resize:
        // A move runs the same steps, so it too can record the first size.
        case QEvent::Move:
            OnResize();
            break;
        case QEvent::LayoutRequest:
            OnLayoutRequest();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(pWatched, pEvent);
}

void DialogLayout::enableSaveRestore(const QString& strSection, const QString& strEntry, bool bNeverShow) {
    m_strSection = strSection;
    m_strEntry = strEntry;
    const QString strSaved = winport::SettingsStore::instance().getString(strSection, strEntry, {});
    if (!strSaved.isEmpty()) {
        // Noted before restoring, so that a dialog already on screen is not hidden by the call
        // below.
        const bool bWasHidden = m_pDialog->isHidden();
        m_pDialog->restoreGeometry(QByteArray::fromBase64(strSaved.toLatin1()));
        if (bNeverShow && bWasHidden) {
            m_pDialog->hide();
        }
    }
}

void DialogLayout::savePlacement() {
    if (m_strSection.isEmpty() || m_strEntry.isEmpty()) {
        return;
    }
    // The geometry is binary, so it is stored as Base64 text, which enableSaveRestore decodes.
    winport::SettingsStore::instance().setString(m_strSection, m_strEntry,
                                                 QString::fromLatin1(m_pDialog->saveGeometry().toBase64()));
}
