// A whole 256-word EEPROM write through the EEPROM page's worker in virtual time: the virtual
// time it takes next to the pauses the write must make (framing, and the EEPROM delay twice per
// word), the channel-A transfers per word (two is the least a word needs: prepare, program), and
// what remains per transfer, which is the adapter library's own pause after each transfer.
#include "CEepromTransfer.h"
#include "CNerixApp.h"
#include "CNerixModell.h"

#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"

#include <benchmark/benchmark.h>

#include <future>

namespace {

constexpr DWORD kFramePauseMs = 300;
constexpr int kWords = 256;

void BM_EepromWholeWriteVirtual(benchmark::State& state) {
    platform::VirtualTimeScope time;
    auto world = std::make_shared<sim::World>();
    auto ic = std::make_shared<sim::NerixIc>();
    ic->setStrictWriteEnable(true);
    const sim::World::AdapterId adapter =
        world->plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, ic));
    d2xx::setBackend(std::make_shared<sim::SimBackend>(world));
    g_Modell.m_pSpiChannelA = CVelcor_CreateInstance();
    g_Modell.m_pSpiChannelB = CVelcor_CreateInstance();
    g_Modell.m_pSpiChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList);
    g_Modell.SetSerial("NX01A");
    g_Modell.m_wClockDivisor = 2;
    if (OpenAdapter() != 0) {
        state.SkipWithError("the simulated adapter did not open");
        return;
    }
    CEepromTransfer::SJob job;
    job.eKind = CEepromTransfer::EKind::Write;
    job.words.assign(kWords, 0x1234);
    job.bFramed = true;
    job.dwBeginPauseMs = kFramePauseMs;
    job.dwEndPauseMs = kFramePauseMs;
    double dVirtualMs = 0.0;
    double dTransfersPerWord = 0.0;
    double dTransfers = 0.0;
    for (auto _ : state) {
        const uint64_t ulStartUs = platform::Clock::nowUs();
        const uint64_t ulWritesBefore = world->writeCount(adapter, 0);
        const uint64_t ulWritesBeforeB = world->writeCount(adapter, 1);
        CEepromTransfer transfer;
        std::promise<DWORD> done;
        transfer.Start(job, [&done](CEepromTransfer::SResult r) { done.set_value(r.dwStatus); });
        if (done.get_future().get() != 0) {
            state.SkipWithError("the write failed");
            break;
        }
        transfer.Wait();
        dVirtualMs = static_cast<double>(platform::Clock::nowUs() - ulStartUs) / 1000.0;
        dTransfersPerWord = static_cast<double>(world->writeCount(adapter, 0) - ulWritesBefore) / kWords;
        dTransfers = static_cast<double>(world->writeCount(adapter, 0) - ulWritesBefore +
                                         world->writeCount(adapter, 1) - ulWritesBeforeB);
    }
    state.counters["virtual_ms"] = dVirtualMs;
    const double dPausesMs = 3.0 * kFramePauseMs + 2.0 * kWords * g_Modell.m_dwEEPWriteDelay;
    state.counters["pauses_ms"] = dPausesMs;
    state.counters["rest_ms_per_transfer"] = dTransfers > 0 ? (dVirtualMs - dPausesMs) / dTransfers : 0.0;
    state.counters["transfers_per_word"] = dTransfersPerWord;
    g_Modell.Teardown();
}
BENCHMARK(BM_EepromWholeWriteVirtual)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
