/*
 * Keeps the text of two log panes together with the changes a window has not yet collected.
 * PrintOut and Clear update both under m_mutex, then NotifyIfFirst calls the window's callback if
 * nothing was pending before; TakeChanges hands the changes over and starts a new set. A pane's
 * stored text always ends with its pending strAppend, which trimming relies on. Where both locks
 * are needed, m_notifyMutex comes before m_mutex.
 */
#include "COutputWin.h"

namespace {

int Other(int iPane) {
    return iPane == COutputWin::PANE1 ? COutputWin::PANE2 : COutputWin::PANE1;
}

bool ValidPane(int iPane) {
    return iPane == COutputWin::PANE1 || iPane == COutputWin::PANE2;
}

// Position just after the nLines-th line feed, or the whole text when it has fewer.
qsizetype AfterLines(const QString& strText, qsizetype nLines) {
    // In "a\nb\nc" the feeds lie at 1 and 3, so nLines 2 gives 4, the start of "c"; nLines 0 gives
    // 0 and nothing is cut.
    qsizetype nPos = 0;
    for (qsizetype i = 0; i < nLines; ++i) {
        const qsizetype nFeed = strText.indexOf(QLatin1Char('\n'), nPos);
        if (nFeed < 0) {
            return strText.size();
        }
        nPos = nFeed + 1;
    }
    return nPos;
}

} // namespace

COutputWin::COutputWin() = default;

// Attaching calls nothing itself and leaves earlier pending changes in place; until TakeChanges
// collects those, new text raises no notice.
void COutputWin::AttachWindow(std::function<void()> notify) {
    const std::lock_guard lock(m_mutex);
    m_notify = std::move(notify);
    m_bWindow = true;
}

void COutputWin::DetachWindow() {
    // Waits for a callback that is still running, so the old one is not called again after this
    // returns. Called from inside the callback, this would deadlock.
    const std::lock_guard notifyLock(m_notifyMutex);
    const std::lock_guard lock(m_mutex);
    m_bWindow = false;
    m_notify = nullptr;
}

bool COutputWin::HasWindow() const {
    const std::lock_guard lock(m_mutex);
    return m_bWindow;
}

void COutputWin::SetPaneChecked(int iPane, bool bChecked) {
    if (!ValidPane(iPane)) {
        return;
    }
    const std::lock_guard lock(m_mutex);
    m_bChecked[static_cast<std::size_t>(iPane)] = bChecked;
}

bool COutputWin::IsPaneChecked(int iPane) const {
    const std::lock_guard lock(m_mutex);
    return ValidPane(iPane) && m_bChecked[static_cast<std::size_t>(iPane)];
}

void COutputWin::PrintOut(int iPane, const QString& strText) {
    if (!ValidPane(iPane) || strText.isEmpty()) {
        return;
    }
    QString strNormal = strText;
    strNormal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    bool bHadPending = false;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_bWindow || !m_bChecked[static_cast<std::size_t>(iPane)]) {
            return;
        }
        // Must be read before the appends below, which always leave something pending.
        bHadPending = HasPendingLocked();
        AppendLocked(iPane, strNormal);
        // The other pane gets its empty lines even when its own box is unchecked: "a\r\nb" adds
        // "a\nb" here and "\n" there.
        const qsizetype nFeeds = strNormal.count(QLatin1Char('\n'));
        if (nFeeds > 0) {
            AppendLocked(Other(iPane), QString(nFeeds, QLatin1Char('\n')));
        }
    }
    NotifyIfFirst(bHadPending);
}

void COutputWin::Clear() {
    bool bHadPending = false;
    {
        const std::lock_guard lock(m_mutex);
        bHadPending = HasPendingLocked();
        for (Pane& pane : m_panes) {
            pane.strText.clear();
            // The reset covers all earlier removals and appends, so they are dropped; later text
            // collects behind it.
            pane.pending = PaneChange{true, 0, {}};
        }
    }
    NotifyIfFirst(bHadPending);
}

std::array<COutputWin::PaneChange, 2> COutputWin::TakeChanges() {
    const std::lock_guard lock(m_mutex);
    std::array<PaneChange, 2> changes;
    for (std::size_t i = 0; i < m_panes.size(); ++i) {
        changes[i] = std::move(m_panes[i].pending);
        // Moving empties only the string; without this, bReset and nRemoveFront would be handed
        // out a second time.
        m_panes[i].pending = PaneChange{};
    }
    return changes;
}

QString COutputWin::PaneText(int iPane) const {
    const std::lock_guard lock(m_mutex);
    return ValidPane(iPane) ? m_panes[static_cast<std::size_t>(iPane)].strText : QString();
}

void COutputWin::AppendLocked(int iPane, const QString& strText) {
    Pane& pane = m_panes[static_cast<std::size_t>(iPane)];
    if (pane.strText.size() >= kTrimThreshold) {
        TrimLocked(iPane);
    }
    pane.strText += strText;
    pane.pending.strAppend += strText;
    // A single text longer than a pane holds keeps only its end, as the pane's limit would.
    while (pane.strText.size() > kPaneLimit) {
        TrimLocked(iPane);
    }
}

// Drops at least kTrimChunk characters from the front of the full pane, up to the end of a line,
// and as many whole lines from the other pane, so that both stay line for line.
void COutputWin::TrimLocked(int iTrimmed) {
    const QString& strText = m_panes[static_cast<std::size_t>(iTrimmed)].strText;
    const qsizetype nFeed = strText.indexOf(QLatin1Char('\n'), kTrimChunk - 1);
    // The search starts at index 8191: a feed at 8200 cuts 8201 characters, and with no feed from
    // there on exactly 8192 go, even in mid-line.
    const qsizetype nCut = nFeed >= 0 ? nFeed + 1 : std::min(kTrimChunk, strText.size());
    // Counted before the removal, because strText refers to the stored text that is about to
    // shrink.
    const qsizetype nLines = QStringView(strText).left(nCut).count(QLatin1Char('\n'));
    RemoveFrontLocked(iTrimmed, nCut);
    const int iOther = Other(iTrimmed);
    RemoveFrontLocked(iOther, AfterLines(m_panes[static_cast<std::size_t>(iOther)].strText, nLines));
}

void COutputWin::RemoveFrontLocked(int iPane, qsizetype nCount) {
    Pane& pane = m_panes[static_cast<std::size_t>(iPane)];
    // Characters the window has collected, or will have dropped by nRemoveFront, are no longer
    // pending text. With 12000 stored and 5000 of them pending, 7000 are shown; a cut of 10000
    // adds 7000 to nRemoveFront and takes 3000 off strAppend.
    const qsizetype nShown = pane.strText.size() - pane.pending.strAppend.size();
    const qsizetype nFromShown = std::min(nCount, nShown);
    pane.pending.nRemoveFront += nFromShown;
    pane.pending.strAppend.remove(0, nCount - nFromShown);
    pane.strText.remove(0, nCount);
}

bool COutputWin::HasPendingLocked() const {
    for (const Pane& pane : m_panes) {
        if (pane.pending.bReset || pane.pending.nRemoveFront > 0 || !pane.pending.strAppend.isEmpty()) {
            return true;
        }
    }
    return false;
}

// The window is told under its own lock, so that it cannot go away while being told.
void COutputWin::NotifyIfFirst(bool bHadPending) {
    const std::lock_guard notifyLock(m_notifyMutex);
    std::function<void()> notify;
    {
        const std::lock_guard lock(m_mutex);
        // Looks again because the window may have taken the changes since the caller released
        // m_mutex.
        if (bHadPending || !HasPendingLocked()) {
            return;
        }
        notify = m_notify;
    }
    // m_mutex is free here, so the callback may call TakeChanges; PrintOut, Clear or DetachWindow
    // from within it could block on m_notifyMutex.
    if (notify) {
        notify();
    }
}
