/*
 * Answers message boxes from a prepared queue, oldest answer first, and records each question. It
 * installs itself on construction.
 */
#include "winport/ScriptedPrompter.h"

namespace winport {

ScriptedPrompter::ScriptedPrompter(std::deque<int> answers) : m_answers(std::move(answers)) {
    install(this);
}

ScriptedPrompter::~ScriptedPrompter() {
    if (&current() == this) {
        install(nullptr);
    }
}

int ScriptedPrompter::messageBox(const QString& text, const QString& caption, unsigned flags) {
    m_questions.push_back({text, caption, flags});
    if (m_answers.empty()) {
        // With the queue used up the flags decide: MB_OKCANCEL gives IDCANCEL.
        return safeAnswer(flags);
    }
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace winport
