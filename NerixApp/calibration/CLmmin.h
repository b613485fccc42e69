#pragma once

#include <functional>
#include <span>
#include <string>

// A Levenberg-Marquardt least-squares minimiser with MINPACK's control settings, trust-region
// strategy and termination tests (lmder: analytic Jacobian). Its info codes follow the Lmmin
// page's list: 0 the residual norm vanished, 1-8 MINPACK's meanings, 10 improper input.
//
// The step is computed from a singular value decomposition of the scaled triangular factor, so
// a Jacobian without full rank (terms that are collinear on the data) still gives a defined
// result: the minimum-norm step in the scaled variables. Starting from zero with a constant
// Jacobian, the iterates therefore converge to the minimum-norm least-squares solution.
class CLmmin {
public:
    struct Control {
        double ftol = 0.0;
        double xtol = 0.0;
        double gtol = 0.0;
        // The relative step of a finite-difference Jacobian; the analytic Jacobian does not use it.
        double epsilon = 0.0;
        // The initial trust-region bound as a factor of the scaled start point (MINPACK's factor).
        double stepbound = 100.0;
        int maxcall = 1000;
        // 1: the variables are scaled by the Jacobian's column norms; otherwise no scaling.
        int scale_diag = 1;
        // Bit 0: every iteration is traced; bit 1: the result is traced.
        int printflags = 0;
    };

    struct Status {
        double fnorm = 0.0;
        int nfev = 0;
        int info = 0;
    };

    // Fills fvec (m values) at x, and fjac (m x n, column-major) when it is not empty.
    using Evaluate =
        std::function<void(std::span<const double> x, std::span<double> fvec, std::span<double> fjac)>;
    using Trace = std::function<void(const std::string& strLine)>;

    // Minimises the sum of squares of m residuals over x (n values, the start point on entry, the
    // result on return).
    static Status Minimize(int m, std::span<double> x, const Evaluate& evaluate, const Control& control,
                           const Trace& trace = {});
};
