#pragma once

#include <QLibrary>
#include <QString>

namespace winport {

// A loaded shared library (LoadLibrary/FreeLibrary): loading the same file twice gives two modules,
// each keeping the library loaded until it is destroyed.
class Module {
public:
    explicit Module(const QString& path);
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool isLoaded() const { return m_library.isLoaded(); }
    QString errorString() const { return m_library.errorString(); }
    // nullptr when the module is not loaded or does not export `name`.
    QFunctionPointer resolve(const char* name);

private:
    QLibrary m_library;
};

} // namespace winport
