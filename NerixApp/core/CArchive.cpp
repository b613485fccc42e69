/*
 * Stores or loads fields through the same calls, so one sequence of Exchange calls serves both
 * directions and the order of the calls is the file format. Each overload converts to
 * little-endian and passes the bytes to Write, which appends to the buffer, or takes them from
 * Read, which advances m_nPos through it. Failures while loading leave as CArchiveException with
 * the file name.
 */
#include "CArchive.h"

#include <QtEndian>

#include <cstring>
#include <utility>

CArchiveException::CArchiveException(Cause cause, const QString& strFileName)
    : std::runtime_error("archive error"), m_cause(cause), m_strFileName(strFileName) {}

CArchive::CArchive(Mode mode, QByteArray data, QString strFileName)
    : m_mode(mode), m_data(mode == load ? std::move(data) : QByteArray()),
      m_strFileName(std::move(strFileName)) {}

void CArchive::Write(const void* pData, qsizetype nBytes) {
    m_data.append(static_cast<const char*>(pData), nBytes);
    m_nPos += nBytes;
}

void CArchive::Read(void* pData, qsizetype nBytes) {
    // Comparing with the bytes left avoids an overflowing sum; a failed read changes neither the
    // target nor the position.
    if (nBytes > m_data.size() - m_nPos) {
        throw CArchiveException(CArchiveException::endOfFile, m_strFileName);
    }
    std::memcpy(pData, m_data.constData() + m_nPos, static_cast<size_t>(nBytes));
    m_nPos += nBytes;
}

void CArchive::Exchange(WORD& w) {
    WORD wLe = qToLittleEndian(w);
    if (IsStoring()) {
        Write(&wLe, sizeof wLe);
    } else {
        Read(&wLe, sizeof wLe);
        w = qFromLittleEndian(wLe);
    }
}

void CArchive::Exchange(DWORD& dw) {
    DWORD dwLe = qToLittleEndian(dw);
    if (IsStoring()) {
        Write(&dwLe, sizeof dwLe);
    } else {
        Read(&dwLe, sizeof dwLe);
        dw = qFromLittleEndian(dwLe);
    }
}

void CArchive::Exchange(int32_t& i) {
    DWORD dw = static_cast<DWORD>(i);
    Exchange(dw);
    i = static_cast<int32_t>(dw);
}

void CArchive::Exchange(double& d) {
    // The bits travel as an integer, since byte swapping works on integers, not on a double.
    uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    uint64_t bitsLe = qToLittleEndian(bits);
    if (IsStoring()) {
        Write(&bitsLe, sizeof bitsLe);
    } else {
        Read(&bitsLe, sizeof bitsLe);
        bits = qFromLittleEndian(bitsLe);
        std::memcpy(&d, &bits, sizeof d);
    }
}

WORD CArchive::SerializeClassHeader(const char* pszClassName, WORD wSchema) {
    const auto nNameLength = static_cast<WORD>(std::strlen(pszClassName));
    WORD wTag = 0xFFFF;
    WORD wLength = nNameLength;
    Exchange(wTag);
    Exchange(wSchema);
    Exchange(wLength);
    if (IsStoring()) {
        Write(pszClassName, nNameLength);
        return wSchema;
    }
    // The length is compared first, so the buffer below gets its size from the expected name and
    // not from the file. The schema is returned unjudged; the caller compares it.
    if (wTag != 0xFFFF || wLength != nNameLength) {
        throw CArchiveException(CArchiveException::badClass, m_strFileName);
    }
    QByteArray name(nNameLength, '\0');
    Read(name.data(), nNameLength);
    if (name != QByteArray(pszClassName)) {
        throw CArchiveException(CArchiveException::badClass, m_strFileName);
    }
    return wSchema;
}
