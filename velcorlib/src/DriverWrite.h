#pragma once

#include "d2xx/d2xx.h"

#include <span>

// One driver write of a whole command block; the driver's status is the result.
inline FT_STATUS WriteBytes(FT_HANDLE handle, std::span<const BYTE> bytes) {
    DWORD dwWritten = 0;
    return FT_Write(handle, const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), &dwWritten);
}
