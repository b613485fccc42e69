#pragma once

#include <QString>

#include <optional>

namespace winport {

// What a common file dialog is asked for. `filter` is in the resource form
// "Name (*.ext)|*.ext|All Files (*.*)|*.*|".
struct FileRequest {
    QString title;
    QString directory;
    QString fileName;
    QString filter;
    QString defaultSuffix;
};

// The seam for the common file dialogs and the folder browser: Qt dialogs in the program, scripted
// answers in tests. nullopt means the user cancelled.
class FileChooser {
public:
    virtual ~FileChooser() = default;

    virtual std::optional<QString> openFile(const FileRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) = 0;

    // The installed chooser, or one that always cancels when none is installed.
    static FileChooser& current();
    // Not owned; nullptr goes back to the fallback.
    static void install(FileChooser* chooser);

    // "Name (*.a)|*.a|All (*.*)|*.*|" -> "Name (*.a);;All (*.*)": the pattern halves are already
    // in the names, as the resources write them.
    static QString toQtFilter(const QString& resourceFilter);
};

} // namespace winport
