#pragma once

#include "d2xx/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

// Why an archive could not be read: the file ended early, it names another class, or its schema is
// newer than this program's.
class CArchiveException : public std::runtime_error {
public:
    enum Cause { endOfFile, badClass, badSchema, genericException };
    CArchiveException(Cause cause, const QString& strFileName);
    Cause m_cause;
    QString m_strFileName;
};

// A little-endian binary archive over a byte buffer, in the field shapes the document file uses.
// Loading reads defensively: a read past the end throws CArchiveException(endOfFile).
class CArchive {
public:
    enum Mode { store, load };
    // Storing starts with an empty buffer; loading reads `data`.
    CArchive(Mode mode, QByteArray data = {}, QString strFileName = {});

    bool IsStoring() const { return m_mode == store; }
    bool IsLoading() const { return m_mode == load; }
    const QByteArray& Buffer() const { return m_data; }
    const QString& FileName() const { return m_strFileName; }
    qsizetype Position() const { return m_nPos; }

    // One field, stored or loaded in place depending on the mode.
    void Exchange(WORD& w);
    void Exchange(DWORD& dw);
    void Exchange(int32_t& i);
    void Exchange(double& d);

    // The class header: 0xFFFF, the schema, the name's length and the name. Loading checks the tag
    // and the name and returns the file's schema (throws badClass otherwise).
    WORD SerializeClassHeader(const char* pszClassName, WORD wSchema);

private:
    void Write(const void* pData, qsizetype nBytes);
    void Read(void* pData, qsizetype nBytes);

    Mode m_mode;
    QByteArray m_data;
    QString m_strFileName;
    qsizetype m_nPos = 0;
};
