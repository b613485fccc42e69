// One acquisition-sized list read (ten registers) through velcorlib and the simulated adapter with
// its Nerix IC, in virtual time: the CPU the library and the simulator spend per sample.
#include "Velcor.h"

#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

void BM_ListRead10(benchmark::State& state) {
    platform::VirtualTimeScope time;
    auto world = std::make_shared<sim::World>();
    world->log().setEnabled(false);
    world->plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik,
                                        std::make_shared<sim::NerixIc>()));
    d2xx::setBackend(std::make_shared<sim::SimBackend>(world));
    _VELCOR_DEVLIST list{0, nullptr};
    CVelcor velcor;
    velcor.CreateFTDIDeviceList(&list);
    if (velcor.OpenBySN("NX01A", &list, 2, 0x08) != 0) {
        state.SkipWithError("open failed");
        return;
    }
    const std::array<BYTE, 10> abyRegisters{0x84, 0x20, 0x1C, 0x88, 0x04, 0x80, 0x8C, 0x90, 0x00, 0x08};
    std::array<DWORD, 10> adwValues{};
    for (auto _ : state) {
        DWORD dwStatus = velcor.ReadListRegister(abyRegisters.data(), adwValues.data(), 10, 0, 0);
        benchmark::DoNotOptimize(dwStatus);
        benchmark::DoNotOptimize(adwValues);
    }
    velcor.CloseDevice();
    velcor.DeleteFTDIDevicesList(&list);
}

} // namespace

BENCHMARK(BM_ListRead10)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
