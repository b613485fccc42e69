/*
 * Decides who answers a message box: the installed prompter, or a fallback that prints the
 * question to stderr and answers by itself. The installed pointer and two optional callbacks are
 * process-wide atomics, read afresh on each request for the current prompter.
 */
#include "winport/Prompter.h"

#include "winport/WinDefs.h"

#include <atomic>
#include <cstdio>

namespace winport {

namespace {

class StderrPrompter final : public Prompter {
public:
    int messageBox(const QString& text, const QString& caption, unsigned flags) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        return safeAnswer(flags);
    }
};

std::atomic<Prompter*>& installed() {
    static std::atomic<Prompter*> prompter{nullptr};
    return prompter;
}

std::atomic<bool (*)()>& withholding() {
    static std::atomic<bool (*)()> withheld{nullptr};
    return withheld;
}

std::atomic<void (*)()>& askingHook() {
    static std::atomic<void (*)()> hook{nullptr};
    return hook;
}

} // namespace

Prompter& Prompter::current() {
    static StderrPrompter fallback;
    // The hook runs before the pointer is read, so a prompter it installs already serves this
    // request.
    if (void (*hook)() = askingHook().load(); hook != nullptr) {
        hook();
    }
    Prompter* prompter = installed().load();
    return prompter != nullptr && !isWithheld() ? *prompter : fallback;
}

// Only the pointer is kept: the caller still owns the prompter, and null brings the fallback back.
void Prompter::install(Prompter* prompter) {
    installed().store(prompter);
}

void Prompter::withholdWhile(bool (*withheld)()) {
    withholding().store(withheld);
}

void Prompter::beforeAsking(void (*hook)()) {
    askingHook().store(hook);
}

bool Prompter::isWithheld() {
    bool (*withheld)() = withholding().load();
    return withheld != nullptr && withheld();
}

int Prompter::safeAnswer(unsigned flags) {
    // Other flag bits are masked off, so MB_YESNO gives IDNO whatever is combined with it.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

} // namespace winport
