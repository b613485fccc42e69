/*
 * Integer types and constants that let Win32-style message, wait and message-box code compile
 * without a Windows header.
 */
#pragma once

// The few Win32 numbers the program's code is written against, with their published values.
#include <cstdint>

namespace winport {

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

inline constexpr std::uint32_t INFINITE_WAIT = 0xFFFFFFFFu;
inline constexpr std::uint32_t WAIT_OBJECT_0 = 0x00000000u;
inline constexpr std::uint32_t WAIT_TIMEOUT = 0x00000102u;
// The same bits as INFINITE_WAIT: this one is a result, the other a time-out, so the two must not
// be mixed up.
inline constexpr std::uint32_t WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr std::uint32_t MAXIMUM_WAIT_OBJECTS = 64;

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MAX = 11;

// Message box buttons, icons and answers.
inline constexpr unsigned MB_OK = 0x0u;
inline constexpr unsigned MB_OKCANCEL = 0x1u;
inline constexpr unsigned MB_YESNOCANCEL = 0x3u;
inline constexpr unsigned MB_YESNO = 0x4u;
inline constexpr unsigned MB_ICONERROR = 0x10u;
inline constexpr unsigned MB_ICONQUESTION = 0x20u;
inline constexpr unsigned MB_ICONWARNING = 0x30u;
inline constexpr unsigned MB_ICONINFORMATION = 0x40u;
// Button and icon values are numbers within a field, not single bits, so mask before comparing:
// MB_ICONWARNING (0x30) contains the bits of both MB_ICONERROR (0x10) and MB_ICONQUESTION (0x20).
inline constexpr unsigned MB_TYPEMASK = 0xFu;
inline constexpr unsigned MB_ICONMASK = 0xF0u;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100u;
inline constexpr unsigned MB_DEFMASK = 0xF00u;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

} // namespace winport
