#pragma once

#include "CNerixApp.h"
#include "NerixFpgaValues.h"

#include <QSaveFile>
#include <QString>

#include <string>
#include <vector>

class CNerixStream;

// The export file of the stream's samples: a header line of the value names, then one line a
// sample, either the computed values (in each descriptor's "%.Nlf" form) or the raw register fields
// in hexadecimal. Numbers always use "."; names are written as 8-bit text. Formatting goes through
// std::to_chars, so a million rows take well under a second.
class CExportWriter {
public:
    enum : int { TYPE_COMPUTED = 0, TYPE_RAW = 1 };
    enum : int { FORMAT_CSV = 0, FORMAT_DAT2 = 1 };
    static constexpr int kColumnCount = 18;

    struct SColumn {
        std::string strName;
        std::string strFormat;
    };

    enum class EResult { Ok, CreateFailed, WriteFailed };

    CExportWriter(int iType, int iFormat, std::vector<SColumn> columns);

    // The descriptor list's names and formats, in list order.
    static std::vector<SColumn> ColumnsOf(CDynamicArray<CNerixApp::_STRUCT_WERTE_XY>& list);
    static QString Extension(int iFormat);
    static char Separator(int iFormat);

    // What printf's "%.<nPrecision>f" writes for dValue (precision 0 to 17), always with ".".
    static void AppendFixed(std::string& out, double dValue, int nPrecision);

    void AppendHeader(std::string& out) const;
    // The line of one sample; its computed record is kept for the next row's count difference.
    void AppendRow(const _STRUCT_FPGAVALUES& sample, std::string& out);
    // The next row counts as the first (no count difference).
    void Restart() { m_bHavePrevious = false; }

    // Starts the file anew and writes the header. An existing file is replaced only when the
    // export is closed: until then, and after a discard, it stays as it was.
    EResult Open(const QString& strPath);
    // Exports up to nMax samples from row m_nRow on. The rows done so far (read or not) are added
    // to nDone. A sample that cannot be read fails the export (WriteFailed): the file is then never
    // put in place.
    EResult Step(CNerixStream& stream, int nStored, int nWritePos, int nMax, int& nDone);
    // Puts the rows written so far in place of the file.
    EResult Close();
    // Drops the rows written so far; the file stays as it was before the export.
    void Discard();
    bool IsOpen() const { return m_file.isOpen(); }
    int Row() const { return m_nRow; }

private:
    void AppendComputed(const _STRUCT_FPGAVALUES_CALC& record, std::string& out) const;
    void AppendRaw(const _STRUCT_FPGAVALUES& sample, std::string& out) const;
    EResult Write(const std::string& text);

    int m_iType;
    char m_cSeparator;
    std::vector<SColumn> m_columns;
    // The "%.Nlf" precision of each column, or -1 for a format printed the slow way.
    std::vector<int> m_precisions;
    _STRUCT_FPGAVALUES_CALC m_previous{};
    bool m_bHavePrevious = false;
    QSaveFile m_file;
    int m_nRow = 0;
};
