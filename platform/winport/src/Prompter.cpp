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

} // namespace

Prompter& Prompter::current() {
    static StderrPrompter fallback;
    Prompter* prompter = installed().load();
    return prompter != nullptr ? *prompter : fallback;
}

void Prompter::install(Prompter* prompter) {
    installed().store(prompter);
}

int Prompter::safeAnswer(unsigned flags) {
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
