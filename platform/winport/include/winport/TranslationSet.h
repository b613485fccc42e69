#pragma once

#include <QString>
#include <QTranslator>

#include <memory>
#include <vector>

namespace winport {

// Every translation file (*.qm) of one folder, installed into the application together and removed
// with the set. An edition's texts are spread over several files, one per area of the program.
class TranslationSet {
public:
    TranslationSet() = default;
    TranslationSet(const TranslationSet&) = delete;
    TranslationSet& operator=(const TranslationSet&) = delete;
    ~TranslationSet();

    // Loads and installs each *.qm in the folder (a resource folder such as ":/i18n" too); the number
    // of files installed.
    int installFolder(const QString& folder);
    // Loads and installs one file by name from a folder (Qt's own texts); false when it is missing.
    bool installFile(const QString& name, const QString& folder);
    bool empty() const { return m_translators.empty(); }

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};

} // namespace winport
