// Acquisition against the simulated adapter in real time at the 10 ms interval: the samples per
// second reached, next to the bound that the pause of 2 ms per transfer allows.
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CNerixStream.h"

#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

constexpr double kPauseMsPerTransfer = 2.0;
constexpr int kIntervalMs = 10;

void BM_AcquisitionRealTime(benchmark::State& state) {
    auto world = std::make_shared<sim::World>();
    auto ic = std::make_shared<sim::NerixIc>();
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
    theApp.m_iMaxSampleCount = 100000;
    theApp.m_iICState = 1;
    theApp.m_bMeasuring = 1;
    theApp.m_iTimerMeasurement = kIntervalMs;
    theApp.m_strStreamDirectory = QString::fromStdString(std::filesystem::temp_directory_path().string());
    double dSamplesPerSecond = 0.0;
    double dTransfersPerSample = 0.0;
    {
        CNerixDoc doc;
        for (auto _ : state) {
            doc.OpenStream();
            const uint64_t ulWritesBefore = world->writeCount(adapter, 0);
            const auto tStart = std::chrono::steady_clock::now();
            auto tNext = tStart;
            for (int i = 0; i < 100; ++i) { // one second of ticks
                tNext += std::chrono::milliseconds(kIntervalMs);
                doc.OnMeasureTimer();
                std::this_thread::sleep_until(tNext);
            }
            doc.m_evAcquired.wait();
            const double dSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
            const int nSamples = theApp.m_Stream.GetStoredSamples();
            dSamplesPerSecond = nSamples / dSeconds;
            dTransfersPerSample =
                nSamples > 0 ? static_cast<double>(world->writeCount(adapter, 0) - ulWritesBefore) / nSamples
                             : 0.0;
        }
    }
    state.counters["samples_per_s"] = dSamplesPerSecond;
    state.counters["transfers_per_sample"] = dTransfersPerSample;
    state.counters["bound_samples_per_s"] =
        dTransfersPerSample > 0
            ? std::min(1000.0 * 10 / kIntervalMs, 1000.0 / (kPauseMsPerTransfer * dTransfersPerSample))
            : 0.0;
    theApp.m_Stream.Close();
    theApp.m_bMeasuring = 0;
    g_Modell.Teardown();
}
BENCHMARK(BM_AcquisitionRealTime)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
