/*
 * Keeps one version record for the running program and returns it only for a path that leads to
 * that program's own executable.
 */
#include "winport/VersionRecord.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>
#include <mutex>

namespace winport {

namespace {

struct Program {
    std::mutex mutex;
    std::optional<VersionRecord> record;
};

Program& program() {
    static Program p;
    return p;
}

} // namespace

// Names and values are paired by index; an unknown name gives a null string.
QString VersionRecord::value(const char* name) const {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (std::strcmp(kNames[i], name) == 0) {
            return values[i];
        }
    }
    return {};
}

void VersionRecord::setProgramRecord(const VersionRecord& record) {
    Program& p = program();
    const std::lock_guard lock(p.mutex);
    p.record = record;
}

QString VersionRecord::programFilePath() {
    if (QCoreApplication::instance() != nullptr) {
        return QCoreApplication::applicationFilePath();
    }
    // Without an application object Qt cannot name the file, so the system's link to the running
    // executable is followed.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

std::optional<VersionRecord> VersionRecord::ofFile(const QString& path) {
    const QString wanted = QFileInfo(path).canonicalFilePath();
    // Both sides are canonical, so a symbolic link to the program matches; a missing file gives an
    // empty path.
    if (wanted.isEmpty() || wanted != QFileInfo(programFilePath()).canonicalFilePath()) {
        return std::nullopt;
    }
    Program& p = program();
    const std::lock_guard lock(p.mutex);
    // Copied under the lock, and empty until a record is set.
    return p.record;
}

} // namespace winport
