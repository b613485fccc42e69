#pragma once

#include <QString>

#include <span>

namespace winport {

// The string table: texts by resource id. The program installs its English table; the German
// edition's translator (context "StringTable", the English text as source) turns them into German.
class StringTable {
public:
    struct Entry {
        unsigned id;
        const char* text;
    };

    static constexpr const char* kContext = "StringTable";

    // The table must live as long as the process (a constant array).
    static void install(std::span<const Entry> table);
    // The text in the program's language; empty for an id the table does not hold.
    static QString load(unsigned id);
    // The untranslated text, for settings that keep the English default.
    static QString english(unsigned id);
};

} // namespace winport
