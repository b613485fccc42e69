// The sample stream: ten samples appended per tick, a screen of 4800 samples read back, and a
// 1,000,000-sample ring filled and read back in blocks of 4800 (at least 10 million records/s).
// CNerixStream makes at most two write calls per Write and two read calls per read by
// construction (one positioned transfer per contiguous part of the ring).
#include "CNerixStream.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string StreamPath() {
    return (std::filesystem::temp_directory_path() / "nerix_bench_stream.dat").string();
}

void BM_AppendTenSamples(benchmark::State& state) {
    CNerixStream stream;
    stream.Open(StreamPath().c_str(), 100000);
    const std::vector<_STRUCT_FPGAVALUES> tick(10);
    for (auto _ : state) {
        benchmark::DoNotOptimize(stream.Write(tick));
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_AppendTenSamples);

void BM_ReadScreen(benchmark::State& state) {
    CNerixStream stream;
    stream.Open(StreamPath().c_str(), 100000);
    std::vector<_STRUCT_FPGAVALUES> data(100000);
    stream.Write(data);
    stream.Write(std::span(data).first(2000)); // the screen reaches back over the start of the file
    std::vector<_STRUCT_FPGAVALUES> screen(4800);
    for (auto _ : state) {
        benchmark::DoNotOptimize(stream.ReadLatest(screen, nullptr, stream.GetSampleCount()));
    }
    state.SetItemsProcessed(state.iterations() * 4800);
}
BENCHMARK(BM_ReadScreen);

void BM_FillAndReadMillionRing(benchmark::State& state) {
    constexpr int kCapacity = 1000000;
    constexpr int kBlock = 4800;
    const std::vector<_STRUCT_FPGAVALUES> block(kBlock);
    std::vector<_STRUCT_FPGAVALUES> back(kBlock);
    CNerixStream stream;
    for (auto _ : state) {
        stream.Open(StreamPath().c_str(), kCapacity);
        for (int i = 0; i < kCapacity / kBlock + 1; ++i) {
            stream.Write(block);
        }
        const int nPos = stream.GetSampleCount();
        for (int nFirst = 0; nFirst + kBlock <= kCapacity; nFirst += kBlock) {
            benchmark::DoNotOptimize(stream.ReadFromStartSample1(nFirst, back, nPos, 0));
        }
    }
    state.counters["records_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 2.0 * kCapacity, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FillAndReadMillionRing)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
