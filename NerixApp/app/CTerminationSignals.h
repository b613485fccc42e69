#pragma once

#include <QObject>

#include <array>

class QSocketNotifier;
class QTimer;

// SIGTERM and SIGINT (logout, Ctrl+C in a terminal) become a Qt signal on the user-interface
// thread, so the program ends through its ordinary shutdown instead of dying where it stands.
// The handler only writes one byte to a socket pair; everything else runs in the event loop.
//
// The program ends only from its main event loop: a signal that comes while a modal dialog, a message
// box, a file dialog or a popup runs its own loop first closes them (as their Cancel or Escape
// would), and terminationRequested follows once every such loop has returned to its caller. Ending
// inside a nested loop would delete windows under a dialog still on the stack.
class CTerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit CTerminationSignals(QObject* pParent = nullptr);
    ~CTerminationSignals() override;
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

signals:
    void terminationRequested();

private:
    static void OnSignal(int iSignal);
    void OnReadable();
    void OnEndingTick();
    // Asks every modal dialog and popup to close; false when none was open.
    bool CloseNestedLoops();

    QSocketNotifier* m_pNotifier = nullptr;
    QTimer* m_pEnding = nullptr;
    int m_nEndingTicks = 0;
};
