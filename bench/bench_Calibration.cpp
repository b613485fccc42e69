// The calibration's hot paths on one core: the fit of 100,000 points (degree 3) in at most 0.1 s,
// also as the first fit of a fresh process (cold: nothing of the fit is mapped, bound or cached
// yet), and the period search of 1,000,000 counts in at most 0.5 s.
#include "CCalibrationRun.h"
#include "SurfaceFit.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <ctime>
#include <numbers>
#include <random>
#include <vector>

namespace {

class QuietHost : public ICalibrationHost {
public:
    void AddStatusLine(const QString&, const QString&, const QString&, int) override {}
    bool AskYesNo(const QString&, const QString&) override { return true; }
    QString ChooseCoefficientFile() override { return {}; }
    void ReportProgress(int) override {}
};

struct FitPoints {
    std::vector<double> x, y, z;
};

FitPoints CirclePoints(std::size_t n) {
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0.0, 1e-4);
    FitPoints pts{std::vector<double>(n), std::vector<double>(n), std::vector<double>(n)};
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        pts.x[i] = std::sin(a);
        pts.y[i] = std::cos(a);
        pts.z[i] = 0.003 * std::sin(2.0 * a + 0.4) + 0.002 * std::cos(a) + noise(rng);
    }
    return pts;
}

FitRecord DefaultControl() {
    FitRecord control;
    control.ftol = control.xtol = control.gtol = 5.0 * DBL_EPSILON;
    control.epsilon = 5.0;
    control.stepbound = 1000.0;
    control.maxcall = 1000;
    control.scale_diag = 1;
    return control;
}

FitRecord Fit(const FitPoints& pts) {
    return SetupSurfaceFit(static_cast<int>(pts.z.size()), pts.x.data(), pts.y.data(), pts.z.data(), 3,
                           DefaultControl());
}

void BM_FitSurfaceDegree3(benchmark::State& state) {
    const FitPoints pts = CirclePoints(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const FitRecord result = Fit(pts);
        benchmark::DoNotOptimize(result.p);
    }
}

// Wall and processor seconds of the first fit in a child that has not fitted before (fork of this
// process before any fit of its own): its library calls are not yet bound, its work memory never
// touched. The processor time tells how much of the wall time a loaded machine added.
struct ChildTimes {
    double wall = -1.0;
    double cpu = -1.0;
};

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

ChildTimes FirstFitInChild(const FitPoints& pts) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const double cpuStart = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const FitRecord result = Fit(pts);
        benchmark::DoNotOptimize(result.p);
        ChildTimes times;
        times.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        times.cpu = ProcessCpuSeconds() - cpuStart;
        const bool bWritten = write(fds[1], &times, sizeof times) == static_cast<ssize_t>(sizeof times);
        _exit(bWritten ? 0 : 1);
    }
    close(fds[1]);
    ChildTimes times;
    if (pid < 0 || read(fds[0], &times, sizeof times) != static_cast<ssize_t>(sizeof times)) {
        times = {};
    }
    close(fds[0]);
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return times;
}

void BM_FitSurfaceDegree3Cold(benchmark::State& state) {
    const FitPoints pts = CirclePoints(static_cast<std::size_t>(state.range(0)));
    double cpuSum = 0.0;
    for (auto _ : state) {
        const ChildTimes times = FirstFitInChild(pts);
        if (times.wall < 0.0) {
            state.SkipWithError("the child process failed");
            break;
        }
        state.SetIterationTime(times.wall);
        cpuSum += times.cpu;
    }
    state.counters["child_cpu_ms"] = benchmark::Counter(
        cpuSum * 1e3 / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
}
// Registered before the warm fits: the process forks before it has made any fit itself.
BENCHMARK(BM_FitSurfaceDegree3Cold)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitSurfaceDegree3)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FindPeriods(benchmark::State& state) {
    constexpr int kRate = 4096;
    const auto n = static_cast<std::size_t>(state.range(0));
    std::vector<int> counts(n);
    for (std::size_t i = 0; i < n; ++i) {
        counts[i] = static_cast<int>(static_cast<double>(i) * kRate / 237.4) % kRate;
    }
    QuietHost host;
    CCalibrationRun run(host);
    run.CalibrationOptions.m_iIRate = kRate;
    for (auto _ : state) {
        benchmark::DoNotOptimize(run.FindPeriods(counts, 1, 1));
    }
}
BENCHMARK(BM_FindPeriods)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
