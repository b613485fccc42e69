#pragma once

#include "winport/FileChooser.h"

#include <deque>
#include <vector>

namespace winport {

// A file chooser for tests: answers from a script (nullopt = cancel), in order, and records every
// request. With the script used up it cancels. Installs itself for its lifetime.
class ScriptedFileChooser final : public FileChooser {
public:
    explicit ScriptedFileChooser(std::deque<std::optional<QString>> answers = {});
    ~ScriptedFileChooser() override;
    ScriptedFileChooser(const ScriptedFileChooser&) = delete;
    ScriptedFileChooser& operator=(const ScriptedFileChooser&) = delete;

    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;

    void addAnswer(std::optional<QString> answer) { m_answers.push_back(std::move(answer)); }
    const std::vector<FileRequest>& requests() const { return m_requests; }

private:
    std::optional<QString> next();

    std::deque<std::optional<QString>> m_answers;
    std::vector<FileRequest> m_requests;
};

} // namespace winport
