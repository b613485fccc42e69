#pragma once

#include "CStringEx.h"

// The version block of a program file: the twelve standard string values and the translation word.
// Filled once by the constructor; a file without a block leaves everything empty.
class CVersionInfo {
public:
    explicit CVersionInfo(const CString& strPath);
    virtual ~CVersionInfo();

    CString m_strComments;
    CString m_strCompanyName;
    CString m_strFileDescription;
    CString m_strFileVersion;
    CString m_strInternalName;
    CString m_strLegalCopyright;
    CString m_strLegalTrademarks;
    CString m_strOriginalFilename;
    CString m_strPrivateBuild;
    CString m_strProductName;
    CString m_strProductVersion;
    CString m_strSpecialBuild;
    DWORD m_dwTranslation = 0;
};
