#pragma once

#include "winport/Prompter.h"

#include <deque>
#include <vector>

namespace winport {

// A prompter for tests: answers from a script, in order, and records every question. With the
// script used up it gives the safe answer. Installs itself for its lifetime.
class ScriptedPrompter final : public Prompter {
public:
    struct Question {
        QString text;
        QString caption;
        unsigned flags;
    };

    explicit ScriptedPrompter(std::deque<int> answers = {});
    ~ScriptedPrompter() override;
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    int messageBox(const QString& text, const QString& caption, unsigned flags) override;

    void addAnswer(int answer) { m_answers.push_back(answer); }
    const std::vector<Question>& questions() const { return m_questions; }

private:
    std::deque<int> m_answers;
    std::vector<Question> m_questions;
};

} // namespace winport
