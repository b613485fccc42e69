#pragma once

#include <QString>

namespace winport {

// The MessageBox seam: the program asks through the installed prompter (Qt message boxes in the
// program, scripted answers in tests). Only the user-interface thread asks.
class Prompter {
public:
    virtual ~Prompter() = default;

    // `flags` combines the MB_ buttons and icon; the answer is IDOK, IDCANCEL, IDYES or IDNO.
    virtual int messageBox(const QString& text, const QString& caption, unsigned flags) = 0;

    // The installed prompter, or one that answers with the safe choice (Cancel, No, OK) and
    // writes the question to stderr when none is installed.
    static Prompter& current();
    // Not owned; nullptr goes back to the fallback.
    static void install(Prompter* prompter);
    // While `withheld` answers true, current() is the fallback whatever is installed, so no box
    // opens (the program's end, when nobody may be left to answer); nullptr: never withheld.
    static void withholdWhile(bool (*withheld)());
    static bool isWithheld();
    // Runs on the asking thread before each box is chosen: input given while the thread was busy
    // and still queued would reach only windows the box blocks, and be lost; the hook may deliver
    // it first. nullptr: nothing runs.
    static void beforeAsking(void (*hook)());

    // The answer that leaves everything as it is, for the buttons in `flags`.
    static int safeAnswer(unsigned flags);
};

} // namespace winport
