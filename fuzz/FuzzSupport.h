#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// A broken promise of a reader is reported like a crash, so libFuzzer keeps the input.
inline void Check(bool bHolds, const char* pszWhat) {
    if (!bHolds) {
        std::fprintf(stderr, "broken: %s\n", pszWhat);
        std::abort();
    }
}

// The readers take paths: every input goes through a file in one private folder.
inline const QTemporaryDir& Folder() {
    static const QTemporaryDir dir;
    return dir;
}

inline QString PathOf(const char* pszName) {
    return Folder().filePath(QString::fromLatin1(pszName));
}

inline QString WriteFile(const char* pszName, const QByteArray& data) {
    const QString strPath = PathOf(pszName);
    QFile file(strPath);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size(),
          "the input could not be written to a file");
    return strPath;
}

inline QByteArray ReadFile(const QString& strPath) {
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Some readers log or load texts through the application object.
inline void StartApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

} // namespace fuzz
