// The pace of a recording that holds no read times, as a file does: when each of its samples was
// read, told by how far the count moved from one to the next.
#include "CCalibrationRun.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// The harmonics of the count's error over a period that the pace is told apart from.
constexpr int kHarmonics = 4;
// A step this much longer than the usual one is taken as a late read before the count's error is
// known: the error moves the count's own steps by less than a tenth.
constexpr double kLateFactor = 1.25;
// Once it is known, a step more than this many counts longer than the count's course gives it
// (the count's rounding moves a step by less than one) is a late read.
constexpr double kLateCounts = 2.0;
constexpr int kRounds = 3;

// The count's error over a period (periods, as a Fourier series of the period's angle) and the
// usual step it is read at (counts).
struct ErrorCourse {
    double dStep = 0.0;
    Eigen::VectorXd harmonics = Eigen::VectorXd::Zero(2 * kHarmonics);

    double ErrorAt(double dAngle) const {
        double dError = 0.0;
        for (int k = 1; k <= kHarmonics; ++k) {
            dError += harmonics(2 * k - 2) * std::cos(kTwoPi * k * dAngle) +
                      harmonics(2 * k - 1) * std::sin(kTwoPi * k * dAngle);
        }
        return dError;
    }
};

// From the steps read on time: each moves the count by the usual step and by what the error
// changes over it, so least squares over them give both.
ErrorCourse FitCourse(std::span<const double> angles, std::span<const double> steps,
                      const std::vector<bool>& onTime, int iRate) {
    const auto nOnTime = std::count(onTime.begin(), onTime.end(), true);
    ErrorCourse course;
    if (nOnTime <= 2 * kHarmonics + 1) {
        return course;
    }
    Eigen::MatrixXd terms(nOnTime, 2 * kHarmonics + 1);
    Eigen::VectorXd moved(nOnTime);
    Eigen::Index row = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (!onTime[i]) {
            continue;
        }
        terms(row, 0) = 1.0;
        for (int k = 1; k <= kHarmonics; ++k) {
            terms(row, 2 * k - 1) =
                iRate * (std::cos(kTwoPi * k * angles[i + 1]) - std::cos(kTwoPi * k * angles[i]));
            terms(row, 2 * k) =
                iRate * (std::sin(kTwoPi * k * angles[i + 1]) - std::sin(kTwoPi * k * angles[i]));
        }
        moved(row) = steps[i];
        ++row;
    }
    const Eigen::VectorXd solution = terms.colPivHouseholderQr().solve(moved);
    course.dStep = solution(0);
    course.harmonics = solution.tail(2 * kHarmonics);
    return course;
}

} // namespace

// A reader that is late (the system held it, the adapter served another) leaves the count a longer
// step. Taking every sample as read at the usual pace would put the samples after a late read too
// early in their period, as a random walk over the period that the average would only slowly
// smooth out; taking a late read's time from its step alone would mix into it what the count's
// error changes over the step, and so scale the error the calibration finds. So the count's error
// over the period is first told apart from the pace by the steps read on time, and a late read's
// time is its step less that change. The rest of the steps, read on time, take one usual step.
std::vector<double> CCalibrationRun::TimesOfRecording(std::span<const int> values, int iRate,
                                                      std::vector<BYTE>* pMadeUp) {
    const std::size_t n = values.size();
    std::vector<double> times(n);
    for (std::size_t i = 0; i < n; ++i) {
        times[i] = static_cast<double>(i);
    }
    if (pMadeUp != nullptr) {
        pMadeUp->assign(n, 0);
    }
    if (n < 4 * kHarmonics || iRate <= 0) {
        return times;
    }
    // Steps in the direction the scale moves, angles in periods.
    std::vector<double> steps(n - 1);
    std::vector<double> angles(n);
    for (std::size_t i = 0; i < n; ++i) {
        angles[i] = static_cast<double>(values[i]) / iRate;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        long long llStep = static_cast<long long>(values[i + 1]) - values[i];
        llStep -= static_cast<long long>(std::llround(static_cast<double>(llStep) / iRate)) * iRate;
        steps[i] = static_cast<double>(llStep);
    }
    std::vector<double> sorted = steps;
    const auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), mid, sorted.end());
    const double dDirection = *mid < 0.0 ? -1.0 : 1.0;
    const double dTypical = std::abs(*mid);
    if (dTypical <= 0.0) {
        return times;
    }
    for (double& dStep : steps) {
        dStep *= dDirection;
    }
    // Before the error is known, the steps near the usual one; after, those the count's course
    // explains to within its rounding.
    std::vector<bool> onTime(steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        onTime[i] = steps[i] >= (2.0 - kLateFactor) * dTypical && steps[i] <= kLateFactor * dTypical;
    }
    ErrorCourse course;
    std::vector<double> excess(steps.size(), 0.0);
    for (int iRound = 0; iRound < kRounds; ++iRound) {
        course = FitCourse(angles, steps, onTime, iRate);
        if (course.dStep <= 0.0) {
            return times;
        }
        for (std::size_t i = 0; i < steps.size(); ++i) {
            excess[i] =
                steps[i] - course.dStep - iRate * (course.ErrorAt(angles[i + 1]) - course.ErrorAt(angles[i]));
            onTime[i] = std::abs(excess[i]) <= kLateCounts;
        }
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double dDuration = excess[i] > kLateCounts ? 1.0 + excess[i] / course.dStep : 1.0;
        times[i + 1] = times[i] + dDuration;
        if (pMadeUp != nullptr && dDuration > kLongPauseSteps) {
            (*pMadeUp)[i] = 1;
            (*pMadeUp)[i + 1] = 1;
        }
    }
    return times;
}
