/*
 * Installs the .qm files of a folder as application translators, owns them, and removes them again
 * when it is destroyed.
 */
#include "winport/TranslationSet.h"

#include <QCoreApplication>
#include <QDir>

namespace winport {

TranslationSet::~TranslationSet() {
    for (const auto& translator : m_translators) {
        QCoreApplication::removeTranslator(translator.get());
    }
}

int TranslationSet::installFolder(const QString& folder) {
    int iInstalled = 0;
    // Qt asks the translator installed last first, so for a text found in two files the later name
    // wins.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        iInstalled += installFile(file, folder) ? 1 : 0;
    }
    return iInstalled;
}

bool TranslationSet::installFile(const QString& name, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder)) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    // Qt keeps only the raw pointer; moving the owner leaves the translator's address unchanged.
    m_translators.push_back(std::move(translator));
    return true;
}

} // namespace winport
