#pragma once

#include <string_view>

namespace winport {

// RegisterWindowMessage for one process: each registration string gets one number in 0xC000-0xFFFF,
// the same number every time it is registered again, a different one for every other string.
// Numbers are only stable for the life of the process, so they are never stored.
class MessageRegistry {
public:
    static constexpr unsigned kFirst = 0xC000;
    static constexpr unsigned kLast = 0xFFFF;

    // 0 when the range is exhausted, as the system reports it.
    static unsigned registerMessage(std::string_view name);
};

} // namespace winport
