/*
 * Keeps one process-wide table from message number to receiving object, and routes Send and Post
 * through it. Both fetch the target under the mutex and deliver after it is released, so a
 * receiver may register or send again without a deadlock.
 */
#include "CMessageTargets.h"

#include "winport/RegisteredMessageEvent.h"

#include <QPointer>

#include <map>
#include <mutex>

namespace {

struct TargetTable {
    std::mutex mutex;
    // A destroyed object leaves its entry behind with a null QPointer, which Target() returns just
    // as for an unknown message.
    std::map<unsigned, QPointer<QObject>> targets;
};

TargetTable& Table() {
    static TargetTable table;
    return table;
}

} // namespace

void CMessageTargets::Register(unsigned uMessage, QObject* pTarget) {
    TargetTable& table = Table();
    const std::lock_guard lock(table.mutex);
    if (pTarget == nullptr) {
        table.targets.erase(uMessage);
    } else {
        // A later registration replaces the earlier one.
        table.targets[uMessage] = pTarget;
    }
}

void CMessageTargets::Unregister(QObject* pTarget) {
    TargetTable& table = Table();
    const std::lock_guard lock(table.mutex);
    std::erase_if(table.targets, [pTarget](const auto& entry) { return entry.second == pTarget; });
}

QObject* CMessageTargets::Target(unsigned uMessage) {
    TargetTable& table = Table();
    const std::lock_guard lock(table.mutex);
    const auto it = table.targets.find(uMessage);
    return it == table.targets.end() ? nullptr : it->second.data();
}

bool CMessageTargets::Send(unsigned uMessage, winport::WPARAM wParam, winport::LPARAM lParam) {
    return winport::sendMessage(Target(uMessage), uMessage, wParam, lParam);
}

bool CMessageTargets::Post(unsigned uMessage, winport::WPARAM wParam, winport::LPARAM lParam) {
    return winport::postMessage(Target(uMessage), uMessage, wParam, lParam);
}
