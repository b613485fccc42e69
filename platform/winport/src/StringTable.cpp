/*
 * Looks up texts by number in one process-wide table, either translated or as written. The table
 * is swapped and searched under a mutex.
 */
#include "winport/StringTable.h"

#include <QCoreApplication>

#include <algorithm>
#include <mutex>

namespace winport {

namespace {

struct Installed {
    std::mutex mutex;
    std::span<const StringTable::Entry> table;
};

Installed& installed() {
    static Installed i;
    return i;
}

// The first entry with the id wins. The pointer is used after the lock is gone, so texts must
// outlive a table's replacement.
const char* find(unsigned id) {
    Installed& i = installed();
    const std::lock_guard lock(i.mutex);
    const auto it = std::find_if(i.table.begin(), i.table.end(),
                                 [id](const StringTable::Entry& e) { return e.id == id; });
    return it != i.table.end() ? it->text : nullptr;
}

} // namespace

// The span only refers to the entries; the caller keeps them alive while installed.
void StringTable::install(std::span<const Entry> table) {
    Installed& i = installed();
    const std::lock_guard lock(i.mutex);
    i.table = table;
}

QString StringTable::load(unsigned id) {
    const char* text = find(id);
    // Without a translation Qt returns the source text; an unknown id gives a null string.
    return text != nullptr ? QCoreApplication::translate(kContext, text) : QString();
}

QString StringTable::english(unsigned id) {
    const char* text = find(id);
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

} // namespace winport
