#pragma once

#include "SurfaceFit.h"

#include <cstddef>
#include <vector>

// One surface fit as cminpack sees it: the adapter from the Lmmin page's settings to lmdif.
//
// The surface is linear in its parameters, so for every parameter vector p the sum of squares over
// the points equals that of a small system: with the triangle [R c; 0 rho] of the orthogonal
// factorisation of the terms at the points beside z, |T p - z|^2 = |R p - c|^2 + rho^2. The points
// are read once, by that factorisation (block by block, see Reduce).
//
// Terms that are collinear on the points leave R rank-deficient: on the unit circle
// x^2 + y^2 = 1 ties x^2, y^2 and the constant, x^3 + x y^2 and x, x^2 y + y^3 and y (and their
// multiples at higher degrees). The complete orthogonal decomposition R D^-1 P = Q [T 0; 0 0] Z
// (D the fit's scaling: each term's norm over the points when scale_diag is 1, the identity
// otherwise) separates what the points tell apart from what they do not: lmdif minimises over the
// coordinates w of the first, |T w - d|, which has full rank, and the parameters are
// p = D^-1 P Z^T [w; 0]. Every member of the family of least-squares solutions has the same values
// on the points; this one has no share along the directions the points cannot tell apart, so it is
// the one of minimum norm in the scaled variables and has no large cancelling coefficients.
class CSurfaceFitProblem {
public:
    struct Result {
        double fnorm = 0.0;
        int nfev = 0;
        int info = 0;
        // Every parameter of the model in its own order; empty after improper input.
        std::vector<double> parameters;
    };

    explicit CSurfaceFitProblem(const SurfaceFitData& data);

    Result Solve(const FitRecord& record, const SurfaceFitTrace& trace);

private:
    static int Residuals(void* pSelf, int m, int n, const double* w, double* fvec, int iflag);

    void Reduce();
    void Decompose(bool bScaled);
    std::vector<double> ModelParameters(const double* w) const;
    double ResidualNorm(const std::vector<double>& parameters) const;

    const SurfaceFitData& m_Data;
    std::size_t m_nPoints = 0;
    std::size_t m_nParameters = 0;
    // The points reduced: R (column-major, parameters square), c and rho.
    std::vector<double> m_adR;
    std::vector<double> m_adC;
    double m_dRho = 0.0;
    // The decomposition: T (column-major, rank square, upper), the first rank entries of Q^T c, the
    // part of the residual no parameter reaches, and D^-1 P Z^T restricted to the first rank
    // columns (column-major, parameters by rank), which takes w to the parameters.
    std::size_t m_nRank = 0;
    std::vector<double> m_adT;
    std::vector<double> m_adD;
    double m_dRest = 0.0;
    std::vector<double> m_adBasis;
    int m_nCalls = 0;
    const SurfaceFitTrace* m_pTrace = nullptr;
};
