#pragma once

#include "winport/WinDefs.h"

#include <QObject>

// Where the program's registered messages go: the window that handles one registers itself for
// it (the main frame for the status texts, the document's hidden window for device changes), and a
// sender reaches it by the message alone. Tests register their own receivers.
class CMessageTargets {
public:
    // pTarget handles uMessage from now on (nullptr: nobody does). Not owned; a destroyed target
    // drops out by itself.
    static void Register(unsigned uMessage, QObject* pTarget);
    // Every registration of pTarget ends.
    static void Unregister(QObject* pTarget);
    static QObject* Target(unsigned uMessage);

    // Direct delivery on the calling thread; false when nobody handles the message here.
    static bool Send(unsigned uMessage, winport::WPARAM wParam = 0, winport::LPARAM lParam = 0);
    // Queued delivery, from any thread.
    static bool Post(unsigned uMessage, winport::WPARAM wParam = 0, winport::LPARAM lParam = 0);
};
