// One acquisition sample from the simulated IC: the ten registers of a list read, frame by frame as
// the MPSSE engine clocks them, with the signal model evaluated at a new simulated time each time.
// Target: under 5 us of CPU per sample.
#include "platform/Clock.h"
#include "sim/ic/IcScenario.h"
#include "sim/ic/NerixIc.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

constexpr std::array<uint8_t, 10> kAcquisitionRegisters = {0x00, 0x04, 0x80, 0x1C, 0x20,
                                                           0x84, 0x88, 0x8C, 0x90, 0x30};

uint16_t frame(sim::SpiDevice& ic, uint8_t command, uint8_t argument) {
    ic.select();
    const uint8_t hi = ic.exchange(command);
    const uint8_t lo = ic.exchange(argument);
    ic.deselect();
    return static_cast<uint16_t>(hi << 8 | lo);
}

void readSample(sim::SpiDevice& ic, std::array<uint32_t, 10>& values) {
    uint16_t low = 0;
    for (size_t k = 0; k < kAcquisitionRegisters.size(); ++k) {
        const uint16_t high = frame(ic, 0xC0, kAcquisitionRegisters[k]);
        if (k > 0) {
            values[k - 1] = uint32_t{high} << 16 | low;
        }
        low = frame(ic, 0xE0, 0);
    }
    values[9] = uint32_t{frame(ic, 0x00, 0)} << 16 | low;
}

void BM_IcSample(benchmark::State& state) {
    platform::VirtualTimeScope time;
    auto ic = sim::makeIc(sim::IcScenario::Nominal);
    std::array<uint32_t, 10> values{};
    for (auto _ : state) {
        platform::Clock::advanceUs(2000); // a new sample time: the model is evaluated again
        readSample(*ic, values);
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_IcSample);

} // namespace
