#pragma once

#include "winport/FileChooser.h"

namespace winport {

// The program's file chooser: Qt's file and folder dialogs over the active window.
class QtFileChooser final : public FileChooser {
public:
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;
};

} // namespace winport
