/*
 * Keeps the process-wide chooser pointer, with a cancelling fallback, and converts resource
 * filters to Qt's form. The pointer is atomic, but only the address is kept, so an installed
 * chooser must outlive its use.
 */
#include "winport/FileChooser.h"

#include <QStringList>

#include <atomic>

namespace winport {

namespace {

class CancellingChooser final : public FileChooser {
public:
    std::optional<QString> openFile(const FileRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileRequest&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
};

std::atomic<FileChooser*>& installed() {
    static std::atomic<FileChooser*> chooser{nullptr};
    return chooser;
}

} // namespace

FileChooser& FileChooser::current() {
    static CancellingChooser fallback;
    FileChooser* chooser = installed().load();
    return chooser != nullptr ? *chooser : fallback;
}

void FileChooser::install(FileChooser* chooser) {
    installed().store(chooser);
}

QString FileChooser::toQtFilter(const QString& resourceFilter) {
    const QStringList parts = resourceFilter.split(QLatin1Char('|'));
    QStringList names;
    // Steps over name and pattern pairs; the empty part after a closing bar has no partner and is
    // skipped. "Text|*.txt;*.log|" has no bracket in its name, so it becomes "Text (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) {
            break;
        }
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        names << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + " (" + patterns + ")");
    }
    return names.join(QStringLiteral(";;"));
}

} // namespace winport
