// The export of a full stream: 1,000,000 samples with their 18 computed values (and the raw
// fields), read in the dialog's slices of 100 and written to a file, at 1 million rows per second
// or more on one core. The formatting alone is timed too; printf-style formatting reaches about a
// quarter of the target.
#include "CExportWriter.h"
#include "CNerixApp.h"
#include "CNerixStream.h"
#include "NerixStringTable.h"

#include "winport/StringTable.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSamples = 1'000'000;
constexpr int kSlice = 100;

std::string TempPath(const char* pszName) {
    return (std::filesystem::temp_directory_path() / pszName).string();
}

// Builds each field from the index alone, so every run formats the same rows, while differing
// periods keep the values and their digit counts changing. The ADC fields stay within -6000 to
// 5999.
std::vector<_STRUCT_FPGAVALUES> Samples(int nCount) {
    std::vector<_STRUCT_FPGAVALUES> samples(static_cast<std::size_t>(nCount));
    for (int i = 0; i < nCount; ++i) {
        _STRUCT_FPGAVALUES& s = samples[static_cast<std::size_t>(i)];
        s.ssSIN_ADCValue = static_cast<int16_t>((i * 37) % 12000 - 6000);
        s.ssCOS_ADCValue = static_cast<int16_t>((i * 53) % 12000 - 6000);
        s.ulMVAL = static_cast<uint32_t>(i) << 2;
        s.ulCNT = static_cast<uint32_t>(i * 3) << 2;
        // Starts at 2^32, so the position needs more than 32 bits from the first row on.
        s.ullPOS = 0x100000000ull + static_cast<uint64_t>(i);
        s.lSIN_OffsetCorrection = i % 200 - 100;
        s.lSIN_GainCorrection = 2000 + i % 100;
        s.lCOS_OffsetCorrection = i % 150 - 75;
        s.lCOS_GainCorrection = 2048 - i % 90;
        // The largest product here: index 999,999 gives 976,999,023, which fits an int. Indexes
        // above 2,198,038 would overflow before the cast.
        s.ulATAN_BQ = static_cast<uint32_t>(i * 977) & 0xFFFF;
        s.ulBetragsQuadrat = 0x4000 + static_cast<uint32_t>(i % 4096);
        s.ulATAN_PHI = static_cast<uint32_t>(i * 55) & 0xFFFF;
        s.lDPHI = i % 256 - 128;
        s.ulCFGSSI = 0x30301E00;
    }
    return samples;
}

// ColumnsOf reads the list held in theApp, so BuildValueLists has to run before it.
std::vector<CExportWriter::SColumn> Columns() {
    winport::StringTable::install(NerixStringTable());
    theApp.BuildValueLists();
    return CExportWriter::ColumnsOf(theApp.m_listWerteXY);
}

void BM_ExportStreamToFile(benchmark::State& state) {
    const int iType = static_cast<int>(state.range(0));
    CNerixStream stream;
    stream.Open(TempPath("nerix_bench_export_stream.dat").c_str(), kSamples);
    // Filled before the timed loop, so only reading, formatting and writing the export are
    // measured.
    stream.Write(Samples(kSamples));
    const std::vector<CExportWriter::SColumn> columns = Columns();
    const QString strPath = QString::fromStdString(TempPath("nerix_bench_export.csv"));
    for (auto _ : state) {
        // A new writer for each pass, because the loop below ends on the writer's own row
        // position. Its opening and closing are timed as well.
        CExportWriter writer(iType, CExportWriter::FORMAT_CSV, columns);
        writer.Open(strPath);
        // Row() alone decides the end; nDone is not used. Full slices of 100 take 10,000 steps for
        // the million rows.
        while (writer.Row() < kSamples) {
            int nDone = 0;
            writer.Step(stream, kSamples, stream.GetSampleCount(), kSlice, nDone);
        }
        writer.Close();
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
    // The stream is closed before its file is removed.
    stream.Close();
    std::filesystem::remove(TempPath("nerix_bench_export_stream.dat"));
    std::filesystem::remove(strPath.toStdString());
}
BENCHMARK(BM_ExportStreamToFile)
    ->Arg(CExportWriter::TYPE_COMPUTED)
    ->Arg(CExportWriter::TYPE_RAW)
    ->Unit(benchmark::kMillisecond);

// Formats 10,000 rows into memory with neither stream nor output file, so the difference from the
// file benchmark shows what reading and writing cost. The writer is never opened, as AppendRow
// puts its text into the caller's string.
void BM_FormatComputedRows(benchmark::State& state) {
    const std::vector<_STRUCT_FPGAVALUES> samples = Samples(kSlice * 100);
    CExportWriter writer(CExportWriter::TYPE_COMPUTED, CExportWriter::FORMAT_CSV, Columns());
    std::string lines;
    for (auto _ : state) {
        // Clearing keeps the string's memory, so passes after the first hardly pay for its growth.
        lines.clear();
        for (const _STRUCT_FPGAVALUES& sample : samples) {
            writer.AppendRow(sample, lines);
        }
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(samples.size()));
}
BENCHMARK(BM_FormatComputedRows);

} // namespace
