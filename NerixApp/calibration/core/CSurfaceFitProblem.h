#pragma once

#include "SurfaceFit.h"

#include <cstddef>
#include <vector>

// One surface fit as cminpack sees it: the adapter from the Lmmin page's settings to lmdif.
//
// The surface is linear in its parameters, so for every parameter vector p the sum of squares over
// the points equals that of a small system: with the pivoted QR factorisation T P = Q R of the
// matrix T of the terms at the points (cminpack's qrfac), |T p - z|^2 = |R P^T p - c|^2 + rho^2,
// c the leading entries of Q^T z and rho the norm of the rest. lmdif minimises that system by
// forward differences; each evaluation costs a triangle of the parameter count instead of a pass
// over all points, which are read once, by the factorisation (block by block, see Factorise).
//
// Terms that are collinear on the points leave R with diagonal entries at rounding level: on the
// unit circle x^2 + y^2 = 1 ties x^2, y^2 and the constant, x^3 + x y^2 and x, x^2 y + y^3 and y
// (and their multiples at higher degrees). Those terms stay out of the minimisation, so the
// problem lmdif sees has full rank. Every member of the family of least-squares solutions has the
// same values on the points; the result is the member of minimum norm in the fit's scaled
// variables (each parameter times its term's norm over the points when scale_diag is 1, the
// parameters themselves otherwise): the one without share along the directions the points cannot
// tell apart, and so without large cancelling coefficients.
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
    static int Residuals(void* pSelf, int m, int n, const double* q, double* fvec, int iflag);

    void Factorise();
    std::vector<double> ModelParameters(const double* q) const;
    void ToMinimumNorm(std::vector<double>& parameters, bool bScaled) const;
    double ResidualNorm(const std::vector<double>& parameters) const;

    const SurfaceFitData& m_Data;
    std::size_t m_nPoints = 0;
    std::size_t m_nParameters = 0;
    // Q^T z; the first m_nRank entries are the right-hand side of the small system.
    std::vector<double> m_adQtz;
    std::vector<int> m_aiPivot;
    std::vector<double> m_adRdiag;
    std::vector<double> m_adColumnNorm;
    std::vector<double> m_adR;
    std::size_t m_nRank = 0;
    double m_dRho = 0.0;
    int m_nCalls = 0;
    const SurfaceFitTrace* m_pTrace = nullptr;
};
