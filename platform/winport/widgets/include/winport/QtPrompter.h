#pragma once

#include "winport/Prompter.h"

class QWidget;

namespace winport {

// The program's prompter: a Qt message box over the active window.
class QtPrompter final : public Prompter {
public:
    int messageBox(const QString& text, const QString& caption, unsigned flags) override;
};

} // namespace winport
