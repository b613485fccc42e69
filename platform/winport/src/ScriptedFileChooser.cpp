/*
 * Answers file and folder requests from a prepared queue instead of a dialog and records what was
 * asked. It installs itself as the current chooser while it lives.
 */
#include "winport/ScriptedFileChooser.h"

namespace winport {

ScriptedFileChooser::ScriptedFileChooser(std::deque<std::optional<QString>> answers)
    : m_answers(std::move(answers)) {
    install(this);
}

ScriptedFileChooser::~ScriptedFileChooser() {
    // A chooser installed later is left in place.
    if (&current() == this) {
        install(nullptr);
    }
}

std::optional<QString> ScriptedFileChooser::openFile(const FileRequest& request) {
    m_requests.push_back(request);
    return next();
}

std::optional<QString> ScriptedFileChooser::saveFile(const FileRequest& request) {
    m_requests.push_back(request);
    return next();
}

std::optional<QString> ScriptedFileChooser::chooseFolder(const QString& title, const QString& startFolder) {
    m_requests.push_back({title, startFolder, {}, {}, {}});
    return next();
}

// A used-up queue and a queued nullopt both read as a cancelled dialog; a queued empty string
// still counts as a choice.
std::optional<QString> ScriptedFileChooser::next() {
    if (m_answers.empty()) {
        return std::nullopt;
    }
    const bool bChosen = m_answers.front().has_value();
    const QString strPath = bChosen ? *m_answers.front() : QString();
    m_answers.pop_front();
    if (!bChosen) {
        return std::nullopt;
    }
    return strPath;
}

} // namespace winport
