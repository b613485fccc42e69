#pragma once

#include <QObject>

#include <array>

class QSocketNotifier;

// SIGTERM and SIGINT (logout, Ctrl+C in a terminal) become a Qt signal on the user-interface
// thread, so the program ends through its ordinary shutdown instead of dying where it stands.
// The handler only writes one byte to a socket pair; everything else runs in the event loop.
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

    QSocketNotifier* m_pNotifier = nullptr;
};
