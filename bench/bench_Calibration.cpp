// The calibration's hot paths on one core: the fit of 100,000 points (degree 3) in at most 0.1 s
// and the period search of 1,000,000 counts in at most 0.5 s.
#include "CCalibrationRun.h"
#include "SurfaceFit.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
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

void BM_FitSurfaceDegree3(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0.0, 1e-4);
    std::vector<double> x(n), y(n), z(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        x[i] = std::sin(a);
        y[i] = std::cos(a);
        z[i] = 0.003 * std::sin(2.0 * a + 0.4) + 0.002 * std::cos(a) + noise(rng);
    }
    FitRecord control;
    control.ftol = control.xtol = control.gtol = 5.0 * DBL_EPSILON;
    control.stepbound = 1000.0;
    control.maxcall = 1000;
    control.scale_diag = 1;
    for (auto _ : state) {
        const FitRecord result = SetupSurfaceFit(static_cast<int>(n), x.data(), y.data(), z.data(), 3, control);
        benchmark::DoNotOptimize(result.p);
    }
}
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
