#include "CStringEx.h"

#include <cstdarg>

CStringEx::CStringEx(BOOL bFormat, const char* pszText, ...) {
    if (pszText == nullptr) {
        return;
    }
    if (!bFormat) {
        CString::operator=(QString::fromUtf8(pszText));
        return;
    }
    va_list args;
    va_start(args, pszText);
    CString::operator=(QString::vasprintf(pszText, args));
    va_end(args);
}

// The wide copy belongs to the object it was made for; a copy makes its own when asked.
CStringEx::CStringEx(const CStringEx& other) : CString(other) {}

CStringEx& CStringEx::operator=(const CStringEx& other) {
    CString::operator=(other);
    m_bstrCache.clear();
    return *this;
}

CStringEx::~CStringEx() = default;

const char16_t* CStringEx::GetBSTR() {
    m_bstrCache.assign(reinterpret_cast<const char16_t*>(utf16()), static_cast<std::size_t>(size()));
    return m_bstrCache.c_str();
}
