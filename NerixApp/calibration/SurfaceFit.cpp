/*
 * Fits a polynomial surface z(x, y) of degree 1 to 5 to samples by least squares and evaluates
 * such surfaces. SurfaceTerms fixes the order of the terms, highest total degree first and falling
 * powers of x within a degree; evaluation, the Jacobian and TermIndex all depend on that order.
 * SetupSurfaceFit copies the samples, lets CLmmin::Minimize work on the residuals and returns the
 * caller's record with the outcome filled in.
 */
#include "SurfaceFit.h"

#include <algorithm>
#include <cstddef>

namespace {

// Degree 5 has 6 * 7 / 2 = 21 terms, the fixed size of the term buffers below; a higher limit
// needs larger ones.
constexpr int kMaxDegree = 5;

// Slot of x^a y^b in the parameter order of the model of degree iDegree.
int TermIndex(int iDegree, int a, int b) {
    const int k = a + b;
    // Passes over the groups of higher total degree, d + 1 terms each: in degree 3, x*y has k = 2,
    // so 4 cubic terms are skipped and k - a = 1 leads to slot 5.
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

CLmmin::Control ControlOf(const FitRecord& record) {
    CLmmin::Control control;
    control.ftol = record.ftol;
    control.xtol = record.xtol;
    control.gtol = record.gtol;
    control.epsilon = record.epsilon;
    control.stepbound = record.stepbound;
    control.maxcall = record.maxcall;
    control.scale_diag = record.scale_diag;
    control.printflags = record.printflags;
    return control;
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

// An order outside 1 to 5 falls back to a plane, not to the nearest limit: 6 gives 1.
int SurfaceDegree(int iOrder) {
    return iOrder >= 1 && iOrder <= kMaxDegree ? iOrder : 1;
}

int SurfaceParameterCount(int iDegree) {
    return (iDegree + 1) * (iDegree + 2) / 2;
}

void SurfaceTerms(int iDegree, double x, double y, std::span<double> terms) {
    // Power 0 is preset to 1, which also yields the constant term. Degree 2 at x = 2, y = 3 gives
    // 4, 6, 9, 2, 3, 1.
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
                          const FitRecord& record, const CLmmin::Trace& trace,
                          std::vector<double>* pAllParameters) {
    SurfaceFitData data;
    const auto m = static_cast<std::size_t>(std::max(count, 0));
    data.X.assign(x, x + m);
    data.Y.assign(y, y + m);
    data.Z.assign(z, z + m);
    data.iDegree = SurfaceDegree(order);
    const auto n = static_cast<std::size_t>(SurfaceParameterCount(data.iDegree));

    // The model is linear in its parameters: the Jacobian is the matrix of the terms, the same at
    // every point of the parameter space, so it is built once.
    std::vector<double> jacobian(m * n);
    std::array<double, 21> terms{};
    for (std::size_t i = 0; i < m; ++i) {
        SurfaceTerms(data.iDegree, data.X[i], data.Y[i], std::span<double>(terms.data(), n));
        for (std::size_t j = 0; j < n; ++j) {
            // Stored column by column: with 100 samples, term 2 of sample 5 lies at 205.
            jacobian[j * m + i] = terms[j];
        }
    }
    const auto evaluate = [&](std::span<const double> p, std::span<double> fvec, std::span<double> fjac) {
        // An empty span marks an output not wanted in this call. The residual is model minus
        // measured value, so the sum starts at -Z.
        if (!fvec.empty()) {
            for (std::size_t i = 0; i < m; ++i) {
                fvec[i] = -data.Z[i];
            }
            for (std::size_t j = 0; j < n; ++j) {
                const double* column = jacobian.data() + j * m;
                for (std::size_t i = 0; i < m; ++i) {
                    fvec[i] += p[j] * column[i];
                }
            }
        }
        if (!fjac.empty()) {
            std::copy(jacobian.begin(), jacobian.end(), fjac.begin());
        }
    };

    std::vector<double> parameters(n, 0.0);
    const CLmmin::Status status =
        CLmmin::Minimize(static_cast<int>(m), parameters, evaluate, ControlOf(record), trace);

    FitRecord result = record;
    result.fnorm = status.fnorm;
    result.nfev = status.nfev;
    result.info = status.info;
    result.p.fill(0.0);
    // The record keeps its parameters in the cubic layout whatever the degree: the constant of a
    // degree 2 fit moves from slot 5 to slot 9, and absent terms stay 0. Terms of degree 4 and 5
    // have no slot there and reach the caller only through pAllParameters.
    for (int k = data.iDegree; k >= 0; --k) {
        for (int a = k; a >= 0 && k <= 3; --a) {
            result.p[static_cast<std::size_t>(TermIndex(3, a, k - a))] =
                parameters[static_cast<std::size_t>(TermIndex(data.iDegree, a, k - a))];
        }
    }
    if (pAllParameters != nullptr) {
        *pAllParameters = parameters;
    }
    return result;
}
