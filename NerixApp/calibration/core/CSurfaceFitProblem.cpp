#include "CSurfaceFitProblem.h"

#include <Eigen/Dense>
#include <cminpack.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

namespace {

// A pivot of the decomposition this far below the largest counts as zero: its direction is collinear
// with the others on the points, up to rounding.
constexpr double kRankTolerance = 1e-10;
// Points per block of the factorisation: a block of terms stays in the cache while it is reduced.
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
// stacked under the triangle of the blocks before it and reduced to a new triangle while it sits in
// the cache (an orthogonal image of the terms and of z, with the same sum of squares for every p).
// No array of the points' size is made.
void CSurfaceFitProblem::Reduce() {
    const auto n = static_cast<Eigen::Index>(m_nParameters);
    const Eigen::Index nColumns = n + 1;
    Eigen::MatrixXd triangle = Eigen::MatrixXd::Zero(nColumns, nColumns);
    std::array<double, 21> terms{};
    for (std::size_t first = 0; first < m_nPoints; first += kBlockRows) {
        const std::size_t rows = std::min(kBlockRows, m_nPoints - first);
        Eigen::MatrixXd stack(nColumns + static_cast<Eigen::Index>(rows), nColumns);
        stack.topRows(nColumns) = triangle;
        for (std::size_t i = 0; i < rows; ++i) {
            const std::size_t point = first + i;
            SurfaceTerms(m_Data.iDegree, m_Data.X[point], m_Data.Y[point],
                         std::span<double>(terms.data(), m_nParameters));
            const Eigen::Index row = nColumns + static_cast<Eigen::Index>(i);
            stack.row(row).head(n) = Eigen::Map<const Eigen::RowVectorXd>(terms.data(), n);
            stack(row, n) = m_Data.Z[point];
        }
        const Eigen::HouseholderQR<Eigen::MatrixXd> qr(stack);
        triangle = qr.matrixQR().topRows(nColumns).triangularView<Eigen::Upper>();
    }
    m_adR.assign(m_nParameters * m_nParameters, 0.0);
    Eigen::Map<Eigen::MatrixXd>(m_adR.data(), n, n) = triangle.topLeftCorner(n, n);
    m_adC.assign(m_nParameters, 0.0);
    Eigen::Map<Eigen::VectorXd>(m_adC.data(), n) = triangle.col(n).head(n);
    m_dRho = std::abs(triangle(n, n));
}

// The complete orthogonal decomposition of the reduced system in the fit's scaled variables; a
// pivot this far below the first counts as zero (kRankTolerance).
void CSurfaceFitProblem::Decompose(bool bScaled) {
    const auto n = static_cast<Eigen::Index>(m_nParameters);
    const Eigen::Map<const Eigen::MatrixXd> r(m_adR.data(), n, n);
    Eigen::VectorXd scale = Eigen::VectorXd::Ones(n);
    if (bScaled) {
        // R is an orthogonal image of the terms: its column norms are the terms' norms.
        for (Eigen::Index j = 0; j < n; ++j) {
            const double dNorm = r.col(j).norm();
            scale(j) = dNorm != 0.0 ? dNorm : 1.0;
        }
    }
    Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> cod(n, n);
    cod.setThreshold(kRankTolerance);
    cod.compute(r * scale.cwiseInverse().asDiagonal());
    const Eigen::Index rank = cod.rank();
    m_nRank = static_cast<std::size_t>(rank);

    const Eigen::VectorXd d =
        cod.householderQ().adjoint() * Eigen::Map<const Eigen::VectorXd>(m_adC.data(), n);
    m_adD.assign(d.data(), d.data() + rank);
    m_dRest = std::sqrt(m_dRho * m_dRho + d.tail(n - rank).squaredNorm());

    m_adT.assign(m_nRank * m_nRank, 0.0);
    Eigen::Map<Eigen::MatrixXd>(m_adT.data(), rank, rank) =
        cod.matrixT().topLeftCorner(rank, rank).triangularView<Eigen::Upper>();

    // At full rank there is nothing to separate and Z is the identity; Eigen's matrixZ() would apply
    // reflectors it never set up in that case.
    const Eigen::MatrixXd z = rank < n ? cod.matrixZ() : Eigen::MatrixXd::Identity(n, n);
    Eigen::MatrixXd basis = cod.colsPermutation() * z.topRows(rank).transpose();
    basis = scale.cwiseInverse().asDiagonal() * basis;
    m_adBasis.assign(m_nParameters * m_nRank, 0.0);
    Eigen::Map<Eigen::MatrixXd>(m_adBasis.data(), n, rank) = basis;
}

// lmdif's function: the residuals of the small system at w; its last residual is the part no
// parameter changes.
int CSurfaceFitProblem::Residuals(void* pSelf, int m, int n, const double* w, double* fvec, int iflag) {
    auto& self = *static_cast<CSurfaceFitProblem*>(pSelf);
    if (iflag == 0) {
        if (self.m_pTrace != nullptr && *self.m_pTrace) {
            (*self.m_pTrace)(FormatIteration(self.m_nCalls, enorm(m, fvec), self.ModelParameters(w)));
        }
        return 0;
    }
    ++self.m_nCalls;
    const auto r = static_cast<Eigen::Index>(n);
    const Eigen::Map<const Eigen::MatrixXd> t(self.m_adT.data(), r, r);
    Eigen::Map<Eigen::VectorXd> residuals(fvec, r);
    residuals = t.triangularView<Eigen::Upper>() * Eigen::Map<const Eigen::VectorXd>(w, r) -
                Eigen::Map<const Eigen::VectorXd>(self.m_adD.data(), r);
    fvec[n] = self.m_dRest;
    return 0;
}

std::vector<double> CSurfaceFitProblem::ModelParameters(const double* w) const {
    const auto n = static_cast<Eigen::Index>(m_nParameters);
    const auto r = static_cast<Eigen::Index>(m_nRank);
    std::vector<double> parameters(m_nParameters, 0.0);
    Eigen::Map<Eigen::VectorXd>(parameters.data(), n) =
        Eigen::Map<const Eigen::MatrixXd>(m_adBasis.data(), n, r) * Eigen::Map<const Eigen::VectorXd>(w, r);
    return parameters;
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
    Reduce();
    Decompose(record.scale_diag == 1);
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
