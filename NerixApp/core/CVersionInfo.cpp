/*
 * Copies a file's version record into the string members by walking two parallel lists with one
 * index.
 */
#include "CVersionInfo.h"

#include "winport/VersionRecord.h"

#include <array>

CVersionInfo::CVersionInfo(const CString& strPath) {
    const std::optional<winport::VersionRecord> record = winport::VersionRecord::ofFile(strPath);
    if (!record) {
        return;
    }
    m_dwTranslation = record->translation;
    // The order must match kNames, because entry i receives the value named kNames[i]; moving a
    // member here alone would give it another field's text.
    const std::array<CString*, 12> members = {
        &m_strComments,     &m_strCompanyName,    &m_strFileDescription, &m_strFileVersion,
        &m_strInternalName, &m_strLegalCopyright, &m_strLegalTrademarks, &m_strOriginalFilename,
        &m_strPrivateBuild, &m_strProductName,    &m_strProductVersion,  &m_strSpecialBuild};
    for (std::size_t i = 0; i < members.size(); ++i) {
        *members[i] = record->value(winport::VersionRecord::kNames[i]);
    }
}

CVersionInfo::~CVersionInfo() = default;
