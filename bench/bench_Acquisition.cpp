// Acquisition in real time at the fastest interval (10 ms), through the program's own path: the
// measurement tick and the document's acquisition thread, against the simulated adapter that
// NERIX_ADAPTER=sim gives the program (the same world, event log capped as there). Reports the samples
// per second reached, the bound that the pause of 2 ms per transfer sets, their ratio (the target is
// 97%) and the process's CPU time as a share of one core. The figures are taken between two ends of an
// acquisition tick, so no half-done tick is counted.
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CNerixStream.h"

#include "sim/DefaultBackend.h"
#include "sim/World.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr double kPauseMsPerTransfer = 2.0;
constexpr int kIntervalMs = 10;
constexpr double kTargetRatio = 0.97;
constexpr auto kWarmUp = std::chrono::milliseconds(300);
constexpr auto kMeasured = std::chrono::seconds(5);

double ProcessCpuSeconds() {
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9;
}

struct Mark {
    SteadyClock::time_point time;
    int nSamples = 0;
    uint64_t ulTransfers = 0;
    double dCpuSeconds = 0.0;
};

// Drives the measurement tick like the program's timer does, and marks the moments at which the
// acquisition thread has just written a tick's samples.
class TickDriver {
public:
    TickDriver(CNerixDoc& doc, sim::World& world, sim::World::AdapterId adapter)
        : m_doc(doc), m_world(world), m_adapter(adapter), m_tNext(SteadyClock::now()) {}

    // Ticks on until `until`, then until the end of the tick being acquired.
    Mark TickUntil(SteadyClock::time_point until) {
        while (SteadyClock::now() < until) {
            Tick();
            std::this_thread::sleep_until(m_tNext);
        }
        m_doc.m_evAcquired.reset();
        for (;;) {
            const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(m_tNext - SteadyClock::now());
            const auto ms = static_cast<uint32_t>(std::max<int64_t>(remaining.count(), 0));
            if (m_doc.m_evAcquired.wait(ms) == winport::WAIT_OBJECT_0) {
                return Mark{SteadyClock::now(), theApp.m_Stream.GetStoredSamples(),
                            m_world.writeCount(m_adapter, 0), ProcessCpuSeconds()};
            }
            Tick();
        }
    }

private:
    void Tick() {
        m_tNext += std::chrono::milliseconds(kIntervalMs);
        m_doc.OnMeasureTimer();
    }

    CNerixDoc& m_doc;
    sim::World& m_world;
    sim::World::AdapterId m_adapter;
    SteadyClock::time_point m_tNext;
};

bool OpenDefaultAdapter() {
    g_Modell.m_pSpiChannelA = CVelcor_CreateInstance();
    g_Modell.m_pSpiChannelB = CVelcor_CreateInstance();
    g_Modell.m_pSpiChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList);
    const std::string strSerial = std::string(sim::kDefaultSerialBase) + "A";
    g_Modell.SetSerial(strSerial.c_str());
    g_Modell.m_wClockDivisor = 2;
    return OpenAdapter() == 0;
}

void BM_AcquisitionRealTime(benchmark::State& state) {
    const auto backend = sim::createDefaultBackend();
    d2xx::setBackend(backend);
    const std::shared_ptr<sim::World> world = sim::defaultWorld();
    if (!OpenDefaultAdapter()) {
        state.SkipWithError("the simulated adapter did not open");
        return;
    }
    theApp.m_iMaxSampleCount = 100000;
    theApp.m_iICState = 1;
    theApp.m_bMeasuring = 1;
    theApp.m_iTimerMeasurement = kIntervalMs;
    theApp.m_strStreamDirectory = QString::fromStdString(std::filesystem::temp_directory_path().string());
    Mark first;
    Mark last;
    {
        CNerixDoc doc;
        for (auto _ : state) {
            doc.OpenStream();
            TickDriver driver(doc, *world, world->adapters().front());
            first = driver.TickUntil(SteadyClock::now() + kWarmUp);
            last = driver.TickUntil(first.time + kMeasured);
        }
    }
    const double dSeconds = std::chrono::duration<double>(last.time - first.time).count();
    const int nSamples = last.nSamples - first.nSamples;
    const double dSamplesPerSecond = nSamples / dSeconds;
    const double dTransfersPerSample =
        nSamples > 0 ? static_cast<double>(last.ulTransfers - first.ulTransfers) / nSamples : 0.0;
    const double dBound = dTransfersPerSample > 0
                              ? std::min(1000.0 * CNerixDoc::kSamplesPerTick / kIntervalMs,
                                         1000.0 / (kPauseMsPerTransfer * dTransfersPerSample))
                              : 0.0;
    const double dRatio = dBound > 0 ? dSamplesPerSecond / dBound : 0.0;
    state.counters["samples_per_s"] = dSamplesPerSecond;
    state.counters["bound_samples_per_s"] = dBound;
    state.counters["ratio"] = dRatio;
    state.counters["transfers_per_sample"] = dTransfersPerSample;
    state.counters["cpu_pct_of_core"] = 100.0 * (last.dCpuSeconds - first.dCpuSeconds) / dSeconds;
    if (dRatio < kTargetRatio) {
        state.SetLabel("below the 97% target");
    }
    theApp.m_Stream.Close();
    theApp.m_bMeasuring = 0;
    g_Modell.Teardown();
}
BENCHMARK(BM_AcquisitionRealTime)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
