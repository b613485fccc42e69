#include "CSurfaceFitProblem.h"

#include <cminpack.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

namespace {

// A pivot of the factorisation this far below the first counts as zero: its term is collinear with
// the terms before it on the points, up to rounding.
constexpr double kRankTolerance = 1e-10;
// Points per block of the factorisation: a block of terms stays in the cache while qrfac works on
// it.
constexpr std::size_t kBlockRows = 2048;

std::string FormatIteration(int nfev, double fnorm, const std::vector<double>& parameters) {
    std::string line = "lmmin nfev " + std::to_string(nfev);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, " fnorm %.10g par", fnorm);
    line += buffer;
    for (double d : parameters) {
        std::snprintf(buffer, sizeof buffer, " %.10g", d);
        line += buffer;
    }
    return line;
}

bool ImproperInput(std::size_t nPoints, std::size_t nParameters, const FitRecord& r) {
    return nPoints < nParameters || !(r.ftol >= 0.0) || !(r.xtol >= 0.0) || !(r.gtol >= 0.0) ||
           r.maxcall <= 0 || !(r.stepbound > 0.0) || !std::isfinite(r.stepbound) || std::isnan(r.epsilon);
}

// A point that is no number would make every residual none.
bool FinitePoints(const SurfaceFitData& data) {
    const auto finite = [](const std::vector<double>& values) {
        return std::all_of(values.begin(), values.end(), [](double d) { return std::isfinite(d); });
    };
    return finite(data.X) && finite(data.Y) && finite(data.Z);
}

} // namespace

CSurfaceFitProblem::CSurfaceFitProblem(const SurfaceFitData& data)
    : m_Data(data), m_nPoints(data.Z.size()),
      m_nParameters(static_cast<std::size_t>(SurfaceParameterCount(data.iDegree))) {}

// The points go through the factorisation in blocks: each block of terms with its z column is
// reduced to its triangle by an unpivoted qrfac while it sits in the cache, and the stacked
// triangles (an orthogonal image of the terms and of z, with the same sum of squares for every p)
// get the pivoted qrfac that decides the rank. No array of the points' size is made.
void CSurfaceFitProblem::Factorise() {
    const std::size_t m = m_nPoints;
    const std::size_t n = m_nParameters;
    const std::size_t nColumns = n + 1;
    const std::size_t nBlocks = std::max<std::size_t>(1, m / kBlockRows);
    std::vector<double> block((kBlockRows + kBlockRows) * nColumns);
    std::vector<double> stacked(nBlocks * n * n);
    std::vector<double> stackedZ(nBlocks * n);
    std::vector<int> ipvt(nColumns);
    std::vector<double> rdiag(nColumns), norms(nColumns), wa(nColumns);
    std::array<double, 21> terms{};
    double dRest = 0.0;
    const std::size_t nStacked = nBlocks * n;
    for (std::size_t k = 0; k < nBlocks; ++k) {
        // The last block takes the points that do not fill a block of their own.
        const std::size_t first = k * kBlockRows;
        const std::size_t rows = k + 1 < nBlocks ? kBlockRows : m - first;
        for (std::size_t i = 0; i < rows; ++i) {
            const std::size_t point = first + i;
            SurfaceTerms(m_Data.iDegree, m_Data.X[point], m_Data.Y[point],
                         std::span<double>(terms.data(), n));
            for (std::size_t j = 0; j < n; ++j) {
                block[j * rows + i] = terms[j];
            }
            block[n * rows + i] = m_Data.Z[point];
        }
        qrfac(static_cast<int>(rows), static_cast<int>(nColumns), block.data(), static_cast<int>(rows), 0,
              ipvt.data(), static_cast<int>(nColumns), rdiag.data(), norms.data(), wa.data());
        // Rows 0 ... n - 1 of the block's triangle: R (diagonal in rdiag) and Q^T z; row n holds
        // only the part of z no term reaches.
        for (std::size_t i = 0; i < std::min(rows, n); ++i) {
            for (std::size_t j = i; j < n; ++j) {
                stacked[j * nStacked + k * n + i] = j == i ? rdiag[j] : block[j * rows + i];
            }
            stackedZ[k * n + i] = block[n * rows + i];
        }
        if (rows > n) {
            dRest += rdiag[n] * rdiag[n];
        }
    }

    m_aiPivot.resize(n);
    m_adRdiag.resize(n);
    m_adColumnNorm.resize(n);
    qrfac(static_cast<int>(nStacked), static_cast<int>(n), stacked.data(), static_cast<int>(nStacked), 1,
          m_aiPivot.data(), static_cast<int>(n), m_adRdiag.data(), m_adColumnNorm.data(), wa.data());
    for (int& iPivot : m_aiPivot) {
        --iPivot; // cminpack counts columns from 1
    }
    // Q^T z from the Householder vectors qrfac leaves below the diagonal (as lmdif forms Q^T f).
    m_adQtz = std::move(stackedZ);
    for (std::size_t j = 0; j < n; ++j) {
        const double* u = stacked.data() + j * nStacked;
        if (u[j] != 0.0) {
            double sum = 0.0;
            for (std::size_t i = j; i < nStacked; ++i) {
                sum += u[i] * m_adQtz[i];
            }
            const double t = -sum / u[j];
            for (std::size_t i = j; i < nStacked; ++i) {
                m_adQtz[i] += u[i] * t;
            }
        }
    }

    m_nRank = 0;
    const double dLimit = kRankTolerance * std::abs(m_adRdiag[0]);
    while (m_nRank < n && std::abs(m_adRdiag[m_nRank]) > dLimit) {
        ++m_nRank;
    }
    m_adR.assign(n * n, 0.0);
    for (std::size_t j = 0; j < n; ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            m_adR[j * n + i] = stacked[j * nStacked + i];
        }
        m_adR[j * n + j] = m_adRdiag[j];
    }
    for (std::size_t i = m_nRank; i < nStacked; ++i) {
        dRest += m_adQtz[i] * m_adQtz[i];
    }
    m_dRho = std::sqrt(dRest);
}

// lmdif's function: the residuals of the small system at q, the parameters of the independent
// terms in pivot order; its last residual is rho, which no parameter changes.
int CSurfaceFitProblem::Residuals(void* pSelf, int m, int n, const double* q, double* fvec, int iflag) {
    auto& self = *static_cast<CSurfaceFitProblem*>(pSelf);
    if (iflag == 0) {
        if (self.m_pTrace != nullptr && *self.m_pTrace) {
            (*self.m_pTrace)(FormatIteration(self.m_nCalls, enorm(m, fvec), self.ModelParameters(q)));
        }
        return 0;
    }
    ++self.m_nCalls;
    const std::size_t nn = self.m_nParameters;
    const auto r = static_cast<std::size_t>(n);
    for (std::size_t i = 0; i < r; ++i) {
        double sum = -self.m_adQtz[i];
        for (std::size_t j = i; j < r; ++j) {
            sum += self.m_adR[j * nn + i] * q[j];
        }
        fvec[i] = sum;
    }
    fvec[r] = self.m_dRho;
    return 0;
}

std::vector<double> CSurfaceFitProblem::ModelParameters(const double* q) const {
    std::vector<double> parameters(m_nParameters, 0.0);
    for (std::size_t j = 0; j < m_nRank; ++j) {
        parameters[static_cast<std::size_t>(m_aiPivot[j])] = q[j];
    }
    return parameters;
}

// Removes from the parameters their share along the directions the points cannot tell apart, in
// the scaled variables: for every left-out pivot k the vector with 1 at k and -R11^-1 R12 e_k at
// the independent pivots has values at rounding level on the points.
void CSurfaceFitProblem::ToMinimumNorm(std::vector<double>& parameters, bool bScaled) const {
    const std::size_t n = m_nParameters;
    const std::size_t r = m_nRank;
    std::vector<double> scale(n, 1.0);
    if (bScaled) {
        for (std::size_t j = 0; j < n; ++j) {
            scale[j] = m_adColumnNorm[j] != 0.0 ? m_adColumnNorm[j] : 1.0;
        }
    }
    std::vector<double> u(n);
    for (std::size_t j = 0; j < n; ++j) {
        u[j] = scale[j] * parameters[j];
    }
    std::vector<std::vector<double>> basis;
    for (std::size_t k = r; k < n; ++k) {
        std::vector<double> w(r);
        for (std::size_t i = r; i-- > 0;) {
            double sum = m_adR[k * n + i];
            for (std::size_t j = i + 1; j < r; ++j) {
                sum -= m_adR[j * n + i] * w[j];
            }
            w[i] = sum / m_adR[i * n + i];
        }
        std::vector<double> v(n, 0.0);
        for (std::size_t j = 0; j < r; ++j) {
            const auto index = static_cast<std::size_t>(m_aiPivot[j]);
            v[index] = -w[j] * scale[index];
        }
        const auto index = static_cast<std::size_t>(m_aiPivot[k]);
        v[index] = scale[index];
        // Gram-Schmidt against the directions before it, then the share of u along it goes.
        for (const auto& b : basis) {
            double dot = 0.0;
            for (std::size_t j = 0; j < n; ++j) {
                dot += b[j] * v[j];
            }
            for (std::size_t j = 0; j < n; ++j) {
                v[j] -= dot * b[j];
            }
        }
        double norm = 0.0;
        for (double d : v) {
            norm += d * d;
        }
        norm = std::sqrt(norm);
        for (double& d : v) {
            d /= norm;
        }
        double share = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            share += v[j] * u[j];
        }
        for (std::size_t j = 0; j < n; ++j) {
            u[j] -= share * v[j];
        }
        basis.push_back(std::move(v));
    }
    for (std::size_t j = 0; j < n; ++j) {
        parameters[j] = u[j] / scale[j];
    }
}

double CSurfaceFitProblem::ResidualNorm(const std::vector<double>& parameters) const {
    std::array<double, 21> terms{};
    double sum = 0.0;
    for (std::size_t i = 0; i < m_nPoints; ++i) {
        SurfaceTerms(m_Data.iDegree, m_Data.X[i], m_Data.Y[i],
                     std::span<double>(terms.data(), m_nParameters));
        double value = -m_Data.Z[i];
        for (std::size_t j = 0; j < m_nParameters; ++j) {
            value += parameters[j] * terms[j];
        }
        sum += value * value;
    }
    return std::sqrt(sum);
}

CSurfaceFitProblem::Result CSurfaceFitProblem::Solve(const FitRecord& record, const SurfaceFitTrace& trace) {
    Result result;
    if (ImproperInput(m_nPoints, m_nParameters, record) || !FinitePoints(m_Data)) {
        result.info = 10;
        return result;
    }
    Factorise();
    m_pTrace = (record.printflags & 1) != 0 ? &trace : nullptr;
    m_nCalls = 0;

    const int n = static_cast<int>(m_nRank);
    const int m = n + 1;
    const auto un = m_nRank;
    const auto um = un + 1;
    std::vector<double> q(un, 0.0), fvec(um), diag(un, 1.0), fjac(um * un), qtf(un), wa1(un), wa2(un),
        wa3(un), wa4(um);
    std::vector<int> ipvt(un);
    // scale_diag 1: cminpack scales the variables by the Jacobian's column norms (mode 1); any
    // other value leaves them unscaled (mode 2 with unit factors).
    const int mode = record.scale_diag == 1 ? 1 : 2;
    // printflags bit 0: lmdif reports every iteration (nprint 1); bit 1 traces the result below.
    const int nprint = (record.printflags & 1) != 0 ? 1 : 0;
    int nfev = 0;
    const int info =
        lmdif(&CSurfaceFitProblem::Residuals, this, m, n, q.data(), fvec.data(), record.ftol, record.xtol,
              record.gtol, record.maxcall, record.epsilon, diag.data(), mode, record.stepbound, nprint, &nfev,
              fjac.data(), m, ipvt.data(), qtf.data(), wa1.data(), wa2.data(), wa3.data(), wa4.data());

    result.parameters = ModelParameters(q.data());
    if (m_nRank < m_nParameters) {
        ToMinimumNorm(result.parameters, record.scale_diag == 1);
    }
    result.nfev = nfev;
    result.fnorm = ResidualNorm(result.parameters);
    // cminpack's 0 is improper input, the page's 10; the page's 0 is a residual that vanished.
    result.info = info == 0 ? 10 : result.fnorm <= DBL_MIN ? 0 : info;
    if (trace && (record.printflags & 2) != 0) {
        trace("lmmin info " + std::to_string(result.info) + " " +
              FormatIteration(result.nfev, result.fnorm, result.parameters));
    }
    return result;
}
