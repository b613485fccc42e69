/*
 * Turns samples into lines of text and writes them through a save file that replaces the target
 * only on commit. The constructor fixes the separator and reads the column formats once; Open then
 * writes the header, Step reads samples in batches and adds their rows, and Close or Discard ends
 * the export. Rows must be appended in sample order, because each computed record is kept as the
 * predecessor of the next. A failed read or a short write cancels the file, so that an incomplete
 * export does not replace an older one.
 */
#include "CExportWriter.h"

#include "CNerixCalc.h"
#include "CNerixStream.h"
#include "winport/SafeFile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kMaxPrecision = 17;
// The most samples one read fetches, and the size of the sample buffer in Step.
constexpr int kBatch = 100;

// "%.Nlf" (also "%.Nf") gives N; anything else -1.
int PrecisionOf(const std::string& strFormat) {
    if (strFormat.size() < 4 || strFormat[0] != '%' || strFormat[1] != '.') {
        return -1;
    }
    std::size_t nPos = 2;
    int nPrecision = 0;
    while (nPos < strFormat.size() && strFormat[nPos] >= '0' && strFormat[nPos] <= '9') {
        nPrecision = nPrecision * 10 + (strFormat[nPos] - '0');
        ++nPos;
    }
    // "%.3lf" gives 3. "%.lf" has no digits and "%.20f" too many, so both give -1 and are printed
    // by snprintf in AppendComputed.
    if (nPos == 2 || nPrecision > kMaxPrecision) {
        return -1;
    }
    const std::string strRest = strFormat.substr(nPos);
    return strRest == "lf" || strRest == "f" ? nPrecision : -1;
}

// "0x" and the value in upper-case hexadecimal with at least nDigits digits, as "0x%0*X" prints it.
void AppendHex(std::string& out, unsigned long long ullValue, int nDigits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<char, 16> digits{};
    int nCount = 0;
    // Digits come out lowest first and are appended in reverse below. The do loop gives 0 its one
    // digit; 16 places hold any 64-bit value.
    do {
        digits[static_cast<std::size_t>(nCount++)] = kDigits[ullValue & 0xF];
        ullValue >>= 4;
    } while (ullValue != 0);
    out += "0x";
    // 0x1A with four digits becomes 0x001A. nDigits only pads: a longer value is printed in full.
    out.append(static_cast<std::size_t>(std::max(0, nDigits - nCount)), '0');
    while (nCount > 0) {
        out += digits[static_cast<std::size_t>(--nCount)];
    }
}

// "%.Nf" of a double, byte for byte as printf writes it. Scaled to an integer where the product is
// far from a rounding tie (its error is then too small to change the digit); near a tie, or for
// large or odd values, std::to_chars rounds the exact binary value as printf does.
void AppendFixedImpl(std::string& out, double dValue, int nPrecision) {
    static constexpr std::array<double, 10> kPow10 = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    constexpr double kMaxScaled = 1099511627776.0; // 2^40: the product's error stays below 2^-12
    constexpr double kTieMargin = 1e-3;
    // The longest result is -DBL_MAX with 17 decimals: a sign, 309 digits, the point and the
    // decimals make 328 characters. A precision above 17 is outside what this size is meant for.
    std::array<char, 352> buffer; // written before it is read
    const double dMagnitude = std::fabs(dValue);
    // 3.14159 with precision 2 scales to 314.159, rounds to 314 and is written as 3.14. A NaN or
    // an infinity fails the comparison and goes to std::to_chars.
    if (nPrecision < static_cast<int>(kPow10.size()) &&
        dMagnitude * kPow10[static_cast<std::size_t>(nPrecision)] < kMaxScaled) {
        const double dScaled = dMagnitude * kPow10[static_cast<std::size_t>(nPrecision)];
        const double dFloor = std::floor(dScaled);
        const double dFraction = dScaled - dFloor;
        // 0.125 with precision 2 scales to 12.5, a tie, and is left to std::to_chars. The product
        // alone cannot tell a true tie from a value just beside it.
        if (std::fabs(dFraction - 0.5) > kTieMargin) {
            const auto llScaled = static_cast<int64_t>(dFloor) + (dFraction > 0.5 ? 1 : 0);
            // signbit also sees negative zero, and the sign stays when the digits round to zero:
            // -0.001 with two decimals gives -0.00, as printf does.
            if (std::signbit(dValue)) {
                out += '-';
            }
            // The digits of the scaled value, the point put in before the last nPrecision of them.
            const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), llScaled);
            const auto nDigits = static_cast<std::size_t>(result.ptr - buffer.data());
            const auto nDecimals = static_cast<std::size_t>(nPrecision);
            if (nDecimals == 0) {
                out.append(buffer.data(), nDigits);
            } else if (nDigits <= nDecimals) {
                // 0.05 with precision 3 scales to 50: two digits for three decimals, so one zero
                // is filled in and 0.050 results.
                out += "0.";
                out.append(nDecimals - nDigits, '0');
                out.append(buffer.data(), nDigits);
            } else {
                out.append(buffer.data(), nDigits - nDecimals);
                out += '.';
                out.append(buffer.data() + (nDigits - nDecimals), nDecimals);
            }
            return;
        }
    }
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), dValue,
                                      std::chars_format::fixed, nPrecision);
    out.append(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
}

void AppendHex32(std::string& out, int64_t llValue, int nDigits) {
    // The cast keeps the low 32 bits, so -2 prints as 0xFFFFFFFE, even where only four digits were
    // asked for.
    AppendHex(out, static_cast<uint32_t>(llValue), nDigits);
}

} // namespace

void CExportWriter::AppendFixed(std::string& out, double dValue, int nPrecision) {
    AppendFixedImpl(out, dValue, nPrecision);
}

CExportWriter::CExportWriter(int iType, int iFormat, std::vector<SColumn> columns)
    : m_iType(iType), m_cSeparator(Separator(iFormat)), m_columns(std::move(columns)) {
    // Reads m_columns because the parameter has been moved from. m_precisions stays parallel to
    // m_columns, one entry per column, and AppendComputed relies on that.
    for (const SColumn& column : m_columns) {
        m_precisions.push_back(PrecisionOf(column.strFormat));
    }
}

std::vector<CExportWriter::SColumn>
CExportWriter::ColumnsOf(CDynamicArray<CNerixApp::_STRUCT_WERTE_XY>& list) {
    std::vector<SColumn> columns;
    for (int i = 0; i < list.m_nCount; ++i) {
        const CNerixApp::_STRUCT_WERTE_XY& entry = list.GetAt(i);
        // The strings are copied, so later changes to the list do not reach a running export.
        // Characters outside Latin-1 are replaced by a question mark.
        columns.push_back({entry.strName.toLatin1().toStdString(), entry.strFormat.toLatin1().toStdString()});
    }
    return columns;
}

QString CExportWriter::Extension(int iFormat) {
    // Any format other than FORMAT_CSV counts as dat2, here and in Separator, so extension and
    // separator agree.
    return iFormat == FORMAT_CSV ? QStringLiteral(".csv") : QStringLiteral(".dat2");
}

char CExportWriter::Separator(int iFormat) {
    return iFormat == FORMAT_CSV ? ';' : ' ';
}

void CExportWriter::AppendHeader(std::string& out) const {
    out += "\"TimeStamp\"";
    out += m_cSeparator;
    for (const SColumn& column : m_columns) {
        out += '"';
        out += column.strName;
        out += '"';
        // The last column gets a separator too, and the rows do the same, so header and rows end
        // alike.
        out += m_cSeparator;
    }
    out += "\r\n";
}

void CExportWriter::AppendRow(const _STRUCT_FPGAVALUES& sample, std::string& out) {
    _STRUCT_FPGAVALUES_CALC record{};
    // The record is computed before m_previous is overwritten, since the calculation needs the
    // predecessor. A raw export takes this path as well, because its time stamp comes from the
    // record.
    CalcFPGAValues(&sample, &record, m_bHavePrevious ? &m_previous : nullptr);
    m_previous = record;
    m_bHavePrevious = true;
    // No time source exists in a sample: slot 0 is the time stamp field all the same.
    const double dStamp = record.dSlot[0];
    // Passing through int64_t makes the value wrap to 32 bits: 4294967297 is written as 1 and -1
    // as 4294967295. A value that is not finite is written as 0.
    const auto uStamp = std::isfinite(dStamp) ? static_cast<uint32_t>(static_cast<int64_t>(dStamp)) : 0u;
    std::array<char, 16> buffer; // written before it is read
    const auto stamp = std::to_chars(buffer.data(), buffer.data() + buffer.size(), uStamp);
    out.append(buffer.data(), static_cast<std::size_t>(stamp.ptr - buffer.data()));
    out += m_cSeparator;
    if (m_iType == TYPE_COMPUTED) {
        AppendComputed(record, out);
    } else if (m_iType == TYPE_RAW) {
        AppendRaw(sample, out);
    }
    out += "\r\n";
}

void CExportWriter::AppendComputed(const _STRUCT_FPGAVALUES_CALC& record, std::string& out) const {
    std::array<char, 352> buffer; // written before it is read
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        // Slot 0 is the time stamp, so column i shows slot i + 1. A column beyond the last slot
        // shows 0 and keeps its place in the line.
        const double dValue = i + 1 < record.dSlot.size() ? record.dSlot[i + 1] : 0.0;
        const int nPrecision = m_precisions[i];
        if (nPrecision >= 0) {
            AppendFixedImpl(out, dValue, nPrecision);
        } else {
            // snprintf returns the length it wanted, which may exceed the buffer, or a negative
            // number on failure. The clamp appends at most the 351 characters present, and nothing
            // after an error.
            const int nLength =
                std::snprintf(buffer.data(), buffer.size(), m_columns[i].strFormat.c_str(), dValue);
            out.append(buffer.data(),
                       static_cast<std::size_t>(std::clamp(nLength, 0, int{buffer.size()} - 1)));
        }
        out += m_cSeparator;
    }
}

void CExportWriter::AppendRaw(const _STRUCT_FPGAVALUES& s, std::string& out) const {
    // -1: an empty column (no raw field stands behind it).
    const std::array<int64_t, kColumnCount> fields = {s.ssSIN_ADCValue,
                                                      s.lSIN_OffsetCorrection,
                                                      s.lSIN_GainCorrection,
                                                      s.lSIN_CorrectedADC,
                                                      s.ssCOS_ADCValue,
                                                      s.lCOS_OffsetCorrection,
                                                      s.lCOS_GainCorrection,
                                                      s.lCOS_CorrectedADC,
                                                      0,
                                                      s.ulATAN_BQ,
                                                      s.ulBetragsQuadrat,
                                                      s.ulMVAL,
                                                      s.ulCNT,
                                                      0,
                                                      0,
                                                      0,
                                                      s.ulATAN_PHI,
                                                      s.lDPHI};
    // Fields are matched to columns by position alone. Columns after the eighteenth add nothing to
    // a raw row, not even a separator.
    for (std::size_t i = 0; i < m_columns.size() && i < fields.size(); ++i) {
        switch (i) {
        case 0:
        case 4:
            AppendHex32(out, fields[i], 4);
            break;
        // These columns consist of the separator only, which keeps the later columns under their
        // names.
        case 8:
        case 14:
        case 15:
            break;
        case 13:
            // Read straight from the sample, since AppendHex32 would cut the 64-bit value to its
            // low half. Its entry in fields only holds the position.
            AppendHex(out, s.ullPOS, 16);
            break;
        default:
            AppendHex32(out, fields[i], 8);
            break;
        }
        out += m_cSeparator;
    }
}

CExportWriter::EResult CExportWriter::Open(const QString& strPath) {
    // Ends an export still open, putting its rows in place, before the save file gets a new name.
    // Row counter and predecessor are then reset, so the first row has no count difference.
    Close();
    m_nRow = 0;
    Restart();
    m_file.setFileName(strPath);
    if (!winport::SafeFile::openForChunks(m_file)) {
        return EResult::CreateFailed;
    }
    std::string header;
    AppendHeader(header);
    return Write(header);
}

CExportWriter::EResult CExportWriter::Write(const std::string& text) {
    if (text.empty()) {
        return EResult::Ok;
    }
    const auto nWritten = m_file.write(text.data(), static_cast<qint64>(text.size()));
    if (nWritten != static_cast<qint64>(text.size())) {
        // A short write (a disk that filled up) sets no error: marked here, the rows so far are
        // never put in place of the file.
        m_file.cancelWriting();
        return EResult::WriteFailed;
    }
    return EResult::Ok;
}

CExportWriter::EResult CExportWriter::Step(CNerixStream& stream, int nStored, int nWritePos, int nMax,
                                           int& nDone) {
    std::string lines;
    bool bSkipped = false;
    std::array<_STRUCT_FPGAVALUES, kBatch> samples{};
    while (nMax > 0 && m_nRow < nStored) {
        // With 300 samples stored, row 250 reached and nMax at 500, the batch is 50. The three
        // limits keep the read within the request, the stored samples and the buffer.
        const int nCount = std::min({nMax, nStored - m_nRow, kBatch});
        const std::span<_STRUCT_FPGAVALUES> batch(samples.data(), static_cast<std::size_t>(nCount));
        if (stream.ReadFromStartSample1(m_nRow, batch, nWritePos, 0)) {
            for (const _STRUCT_FPGAVALUES& sample : batch) {
                AppendRow(sample, lines);
            }
        } else {
            // Sample by sample, so only the unreadable ones lose their line.
            for (int i = 0; i < nCount; ++i) {
                _STRUCT_FPGAVALUES sample{};
                if (stream.ReadFromStartSample1(m_nRow + i, std::span<_STRUCT_FPGAVALUES>(&sample, 1),
                                                nWritePos, 0)) {
                    // After a gap the count difference refers to the last readable sample, because
                    // a skipped one leaves m_previous alone.
                    AppendRow(sample, lines);
                } else {
                    bSkipped = true;
                }
            }
        }
        // Unreadable samples count as done too; otherwise the next call would meet the same ones
        // again.
        m_nRow += nCount;
        nDone += nCount;
        nMax -= nCount;
    }
    // Without an open file the rows still count as done, but their text is dropped.
    if (!IsOpen()) {
        return EResult::Ok;
    }
    if (bSkipped) {
        // A file with holes is no export: it never takes the place of the old file.
        m_file.cancelWriting();
        return EResult::WriteFailed;
    }
    return Write(lines);
}

CExportWriter::EResult CExportWriter::Close() {
    // Nothing open counts as success, so Open can call this before the first export and a second
    // call does no harm.
    if (!m_file.isOpen()) {
        return EResult::Ok;
    }
    return winport::SafeFile::commit(m_file) ? EResult::Ok : EResult::WriteFailed;
}

void CExportWriter::Discard() {
    if (m_file.isOpen()) {
        // Cancelling must come first: a commit without it would put the partial rows in place of
        // the file.
        m_file.cancelWriting();
        m_file.commit(); // removes the unfinished file
    }
}
