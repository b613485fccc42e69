/*
 * Evaluates polynomial surfaces in x and y and fits them to measured points. One term order ties
 * the code together: SurfaceTerms writes the terms in it, Evaluate weights them by position, and
 * TermIndex computes a position from the two powers. SetupSurfaceFit copies the points, lets
 * CSurfaceFitProblem solve for the parameters, and moves those of degree 3 and below into the
 * record's fixed slots.
 */
#include "SurfaceFit.h"

#include "CSurfaceFitProblem.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr int kMaxDegree = 5;

// Slot of x^a y^b in the parameter order of the model of degree iDegree.
int TermIndex(int iDegree, int a, int b) {
    const int k = a + b;
    // Skips the groups of higher total degree (degree d has d + 1 terms), then counts down from
    // x^k. For x y at degree 3, k is 2: 4 cubic terms plus 2 - 1 gives slot 5.
    int index = 0;
    for (int d = iDegree; d > k; --d) {
        index += d + 1;
    }
    return index + (k - a);
}

double Evaluate(int iDegree, double x, double y, const double* p) {
    std::array<double, 21> terms{};
    const auto n = static_cast<std::size_t>(SurfaceParameterCount(iDegree));
    SurfaceTerms(iDegree, x, y, std::span<double>(terms.data(), n));
    double sum = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        sum += p[j] * terms[j];
    }
    return sum;
}

} // namespace

double SurfaceModel1(double x, double y, const double* p) {
    return Evaluate(1, x, y, p);
}
double SurfaceModel2(double x, double y, const double* p) {
    return Evaluate(2, x, y, p);
}
double SurfaceModel3(double x, double y, const double* p) {
    return Evaluate(3, x, y, p);
}
double SurfaceModel4(double x, double y, const double* p) {
    return Evaluate(4, x, y, p);
}
double SurfaceModel5(double x, double y, const double* p) {
    return Evaluate(5, x, y, p);
}

int SurfaceDegree(int iOrder) {
    return iOrder >= 1 && iOrder <= kMaxDegree ? iOrder : 1;
}

int SurfaceParameterCount(int iDegree) {
    return (iDegree + 1) * (iDegree + 2) / 2;
}

void SurfaceTerms(int iDegree, double x, double y, std::span<double> terms) {
    // Holds powers 0 to 5, so iDegree must not exceed kMaxDegree. Entry 0 is 1, which makes the
    // constant term 1 even at x = y = 0.
    std::array<double, kMaxDegree + 1> xp{1.0}, yp{1.0};
    for (int k = 1; k <= iDegree; ++k) {
        xp[static_cast<std::size_t>(k)] = xp[static_cast<std::size_t>(k - 1)] * x;
        yp[static_cast<std::size_t>(k)] = yp[static_cast<std::size_t>(k - 1)] * y;
    }
    std::size_t j = 0;
    for (int k = iDegree; k >= 0; --k) {
        for (int a = k; a >= 0; --a) {
            terms[j++] = xp[static_cast<std::size_t>(a)] * yp[static_cast<std::size_t>(k - a)];
        }
    }
}

FitRecord SetupSurfaceFit(int count, const double* x, const double* y, const double* z, int order,
                          const FitRecord& record, const SurfaceFitTrace& trace,
                          std::vector<double>* pAllParameters) {
    SurfaceFitData data;
    // A negative count becomes 0 points, which Solve rejects with info 10.
    const auto m = static_cast<std::size_t>(std::max(count, 0));
    data.X.assign(x, x + m);
    data.Y.assign(y, y + m);
    data.Z.assign(z, z + m);
    data.iDegree = SurfaceDegree(order);

    const CSurfaceFitProblem::Result fit = CSurfaceFitProblem(data).Solve(record, trace);

    FitRecord result = record;
    result.fnorm = fit.fnorm;
    result.nfev = fit.nfev;
    result.info = fit.info;
    result.p.fill(0.0);
    const auto& parameters = fit.parameters;
    // The same power sits in different slots: x^3 of a degree-5 fit moves from 6 + 5 = 11 to 0.
    // After improper input there are no parameters and p stays 0.
    for (int k = std::min(data.iDegree, 3); k >= 0 && !parameters.empty(); --k) {
        for (int a = k; a >= 0; --a) {
            result.p[static_cast<std::size_t>(TermIndex(3, a, k - a))] =
                parameters[static_cast<std::size_t>(TermIndex(data.iDegree, a, k - a))];
        }
    }
    if (pAllParameters != nullptr) {
        *pAllParameters = parameters;
    }
    return result;
}
