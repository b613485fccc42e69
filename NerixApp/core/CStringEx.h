#pragma once

#include "d2xx/WinTypes.h"

#include <QString>

#include <string>

// The program's string type.
using CString = QString;

// A string that is built printf-style in one step and keeps a wide (UTF-16) copy of itself for text
// output.
class CStringEx : public CString {
public:
    CStringEx() = default;
    // With bFormat non-zero, the printf-style formatting of pszText with the further arguments;
    // with 0, pszText as it stands (percent signs included).
    CStringEx(BOOL bFormat, const char* pszText, ...);
    CStringEx(const CStringEx& other);
    CStringEx& operator=(const CStringEx& other);
    virtual ~CStringEx();

    // The wide copy of the current text, rebuilt on every call and valid until the next call or the
    // object's end. An empty text gives an empty wide string, never nullptr.
    const char16_t* GetBSTR();

private:
    std::u16string m_bstrCache;
};
