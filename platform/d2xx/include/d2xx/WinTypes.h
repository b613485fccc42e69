#pragma once

// The integer types the driver API and velcorlib's interface are written in. On Linux the
// driver's ULONG and DWORD are both 32 bits wide.
#include <cstdint>

using BYTE = uint8_t;
using UCHAR = uint8_t;
using WORD = uint16_t;
using USHORT = uint16_t;
using DWORD = uint32_t;
using ULONG = uint32_t;
using BOOL = int32_t;
using LONG = int32_t;
using HRESULT = int32_t;
using LPVOID = void*;
using LPDWORD = DWORD*;
