// Computation of one sample and its trace points: at most 100 ns per sample.
#include "CNerixCalc.h"
#include "CNerixDoc.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Only the first three registers follow the index, the rest are constant: sample 2 starts with 8,
// 8 and 1954. The same input in every run keeps timings comparable.
std::vector<_STRUCT_FPGAVALUES> MakeSamples(size_t n) {
    std::vector<_STRUCT_FPGAVALUES> samples(n);
    for (size_t i = 0; i < n; ++i) {
        std::array<DWORD, 10> regs{static_cast<DWORD>(i << 2),
                                   static_cast<DWORD>(i << 2),
                                   static_cast<DWORD>(i * 977),
                                   0x08000800,
                                   0x00100FF0,
                                   0x03E8FC18,
                                   0x03A003B0,
                                   0x0010A000,
                                   0x12345678,
                                   0x30301E00};
        samples[i] = FpgaValuesFromRegisters(regs);
    }
    return samples;
}

// One screen of 4800 samples: every record computed, then all eight traces filled.
void BM_CalcFPGAValuesAndTraces(benchmark::State& state) {
    constexpr int kScreen = 4800;
    CNerixDoc doc;
    for (size_t j = 0; j < CNerixDoc::kTracks; ++j) {
        _STRUCT_DATENSPUR& track = doc.m_TrackSettings[0][j];
        track.bShow = 1;
        track.iValue1 = track.iListPos1 = static_cast<int>(j * 2);
        doc.m_Spuren[j].dScaleX = 0.2;
        doc.m_Spuren[j].dScaleY = -0.1;
        doc.m_Spuren[j].dOffsetY = 200.0;
    }
    const std::vector<_STRUCT_FPGAVALUES> samples = MakeSamples(kScreen);
    std::vector<_STRUCT_FPGAVALUES_CALC> values(kScreen);
    for (auto _ : state) {
        // Taken inside the loop and held over both stages, so its cost is part of the measured
        // time.
        std::lock_guard lock(doc.m_pCalc->m_csCalc);
        for (size_t i = 0; i < samples.size(); ++i) {
            // Each record is computed with its predecessor at hand, so the index must rise:
            // values[i - 1] then comes from this pass and not from the one before. The first
            // record has none and gets null.
            CalcFPGAValues(&samples[i], &values[i], i == 0 ? nullptr : &values[i - 1]);
        }
        doc.m_pCalc->CalcSpuren(values.data(), kScreen);
        benchmark::DoNotOptimize(doc.m_Spuren[7].Points[kScreen - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kScreen);
    // The inverted rate is the elapsed time divided by the samples: 100 passes in 48 ms are
    // 480,000 samples, so 100 ns each. The counter holds seconds, which the report shortens with a
    // prefix such as n.
    state.counters["ns_per_sample"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kScreen,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_CalcFPGAValuesAndTraces)->Unit(benchmark::kMicrosecond);

} // namespace
