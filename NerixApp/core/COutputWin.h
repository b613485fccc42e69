#pragma once

#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>

// The debug log's store: the text of the debug window's two panes. A log call from any thread
// returns as soon as its text is stored; it never waits for the window. The window takes the
// changes made since its last look, in order, and shows them.
//
// Both panes always hold the same number of lines (a text for one pane puts an empty line into the
// other for each of its line feeds), and trimming removes the same number of lines from both, so a
// line stands level with its partner and the scroll synchronisation can scroll by lines.
class COutputWin {
public:
    enum : int { PANE1 = 0, PANE2 = 1 };
    static constexpr qsizetype kPaneLimit = 0x80000;
    static constexpr qsizetype kTrimThreshold = kPaneLimit - 2048;
    static constexpr qsizetype kTrimChunk = 8192;

    // What a pane's window must do to catch up with the store: empty itself (bReset), drop
    // nRemoveFront characters at the front, then append strAppend.
    struct PaneChange {
        bool bReset = false;
        qsizetype nRemoveFront = 0;
        QString strAppend;
    };

    COutputWin();
    COutputWin(const COutputWin&) = delete;
    COutputWin& operator=(const COutputWin&) = delete;

    // The window exists from AttachWindow to DetachWindow; text arriving at other times is dropped.
    // `notify` is called, on the logging thread and outside the store's lock, when changes appear
    // after the window has taken all earlier ones.
    void AttachWindow(std::function<void()> notify);
    void DetachWindow();
    bool HasWindow() const;

    // The panes' check boxes: text for a pane whose box is unchecked is dropped.
    void SetPaneChecked(int iPane, bool bChecked);
    bool IsPaneChecked(int iPane) const;

    // Appends to pane iPane and an empty line to the other pane per line feed. "\r\n" is kept as one
    // line break.
    void PrintOut(int iPane, const QString& strText);
    // Empties both panes.
    void Clear();

    std::array<PaneChange, 2> TakeChanges();
    QString PaneText(int iPane) const;

private:
    struct Pane {
        QString strText;
        PaneChange pending;
    };

    void AppendLocked(int iPane, const QString& strText);
    void TrimLocked(int iTrimmed);
    void RemoveFrontLocked(int iPane, qsizetype nCount);
    bool HasPendingLocked() const;
    void NotifyIfFirst(bool bHadPending);

    // Taken before m_mutex, never after it.
    std::mutex m_notifyMutex;
    mutable std::mutex m_mutex;
    std::array<Pane, 2> m_panes;
    std::array<bool, 2> m_bChecked{true, true};
    bool m_bWindow = false;
    std::function<void()> m_notify;
};
