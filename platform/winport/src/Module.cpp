/*
 * Loads a library on construction, resolves its symbols by name and unloads it on destruction.
 */
#include "winport/Module.h"

namespace winport {

Module::Module(const QString& path) : m_library(path) {
    m_library.load();
}

Module::~Module() {
    if (m_library.isLoaded()) {
        m_library.unload();
    }
}

// After a failed load every name gives null.
QFunctionPointer Module::resolve(const char* name) {
    return m_library.isLoaded() ? m_library.resolve(name) : nullptr;
}

} // namespace winport
