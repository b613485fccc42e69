/*
 * Asks the user for a file or folder through Qt's modal dialogs, parented to the active window,
 * and turns a cancelled dialog into an empty optional.
 */
#include "winport/QtFileChooser.h"

#include "winport/HeldKeyGuard.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace winport {

namespace {

std::optional<QString> run(const FileRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.directory,
                       FileChooser::toQtFilter(request.filter));
    dialog.setAcceptMode(mode);
    // Opening takes only a file that exists; saving must also accept a name not yet on disk.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QString suffix = request.defaultSuffix;
    // One leading dot is dropped, so ".txt" and "txt" both give the suffix "txt".
    dialog.setDefaultSuffix(suffix.startsWith(QLatin1Char('.')) ? suffix.mid(1) : suffix);
    if (!request.fileName.isEmpty()) {
        dialog.selectFile(request.fileName);
    }
    // Declared after the dialog, so it lasts through exec() and is destroyed first.
    const HeldKeyGuard guard(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

} // namespace

std::optional<QString> QtFileChooser::openFile(const FileRequest& request) {
    return run(request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtFileChooser::saveFile(const FileRequest& request) {
    return run(request, QFileDialog::AcceptSave);
}

std::optional<QString> QtFileChooser::chooseFolder(const QString& title, const QString& startFolder) {
    const QString folder =
        QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, startFolder);
    // Qt reports a cancelled folder dialog as an empty string.
    if (folder.isEmpty()) {
        return std::nullopt;
    }
    return folder;
}

} // namespace winport
