/*
 * Minimises a sum of squared residuals with a trust-region iteration built on a QR and a singular
 * value decomposition. Each outer pass evaluates the Jacobian, appends the residuals as one more
 * column and reduces the pair to R and Q^T f, so the step is then found from n x n data however
 * many rows there are. The step solver decomposes the scaled R once; the inner loop can ask it for
 * several steps with a changing delta before a new Jacobian is needed. A trial point replaces x
 * only when the sum of squares has dropped enough, and the ratio of actual to predicted reduction
 * steers delta.
 */
#include "CLmmin.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

// Relative spacing of doubles, about 2.2e-16: below it a Jacobi rotation changes nothing, and the
// last stopping tests use it where the caller's tolerances are too strict to be met.
constexpr double kEpsMach = DBL_EPSILON;
// Smallest normal double. A residual norm at or below it ends the fit, which also keeps the
// divisions by fnorm away from zero.
constexpr double kDwarf = DBL_MIN;
// Singular values below this fraction of the largest count as zero: the terms behind them are
// collinear on the data and get no share of the step.
constexpr double kRankCutoff = 1e-11;

double Norm(std::span<const double> v) {
    double sum = 0.0;
    for (double d : v) {
        sum += d * d;
    }
    return std::sqrt(sum);
}

// Length of D v with D = diag(diag). The loop runs over v, so diag needs at least as many entries.
// For diag (2, 1) and v (3, 8) the scaled parts are 6 and 8, the result 10.
double ScaledNorm(std::span<const double> diag, std::span<const double> v) {
    double sum = 0.0;
    for (std::size_t j = 0; j < v.size(); ++j) {
        sum += (diag[j] * v[j]) * (diag[j] * v[j]);
    }
    return std::sqrt(sum);
}

// Householder QR of the m x nc column-major matrix [J f]: on return the upper triangle of the
// first nc rows holds R of [J f]; its last column's first nc - 1 entries are Q^T f. Each
// reflection takes all its dot products in one pass over the rows and updates in a second, so
// a tall matrix is read twice per column, not twice per pair of columns.
void HouseholderQr(int m, int nc, std::vector<double>& a) {
    const auto um = static_cast<std::size_t>(m);
    std::vector<double> dots(static_cast<std::size_t>(nc));
    // With m = n the matrix [J f] has more columns than rows, so the last column gets no
    // reflection of its own; its first n entries are Q^T f all the same.
    for (int k = 0; k < std::min(m, nc); ++k) {
        double* col = a.data() + static_cast<std::size_t>(k) * um;
        double alpha = 0.0;
        for (int i = k; i < m; ++i) {
            alpha += col[i] * col[i];
        }
        alpha = std::sqrt(alpha);
        // Nothing to eliminate from row k down. Going on would divide by vnorm2 = 0; R keeps a
        // zero on its diagonal, which the step solver copes with.
        if (alpha == 0.0) {
            continue;
        }
        // alpha takes the sign opposite to col[k], so the subtraction below adds magnitudes and
        // loses no digits. For x = (3, 4) alpha becomes -5, v = (8, 4) and vnorm2 = 2 (25 + 15) =
        // 80 = 64 + 16.
        if (col[k] > 0.0) {
            alpha = -alpha;
        }
        // v = x - alpha e1 in place; H = I - 2 v v^T / (v^T v), v^T v = 2 (alpha^2 - alpha x_k).
        const double vnorm2 = 2.0 * (alpha * alpha - alpha * col[k]);
        col[k] -= alpha;
        const int nRest = nc - k - 1;
        // For the last column this points one past the end of a; nRest is 0 then, so it is not
        // read.
        double* rest = a.data() + static_cast<std::size_t>(k + 1) * um;
        std::fill(dots.begin(), dots.end(), 0.0);
        for (int i = k; i < m; ++i) {
            const double v = col[i];
            for (int j = 0; j < nRest; ++j) {
                dots[static_cast<std::size_t>(j)] +=
                    v * rest[static_cast<std::size_t>(j) * um + static_cast<std::size_t>(i)];
            }
        }
        for (int j = 0; j < nRest; ++j) {
            dots[static_cast<std::size_t>(j)] *= 2.0 / vnorm2;
        }
        for (int i = k; i < m; ++i) {
            const double v = col[i];
            for (int j = 0; j < nRest; ++j) {
                rest[static_cast<std::size_t>(j) * um + static_cast<std::size_t>(i)] -=
                    dots[static_cast<std::size_t>(j)] * v;
            }
        }
        // Both passes read v from col, so the diagonal of R can go in only now, and the rest of v
        // is cleared to leave a true upper triangle.
        col[k] = alpha;
        std::fill(col + k + 1, col + m, 0.0);
    }
}

// One-sided Jacobi SVD of the n x n column-major matrix a: on return the columns of a are
// U_i sigma_i and v holds V (column-major).
void JacobiSvd(int n, std::vector<double>& a, std::vector<double>& v) {
    const auto un = static_cast<std::size_t>(n);
    // V starts as the identity and receives the same rotations as a, so the original matrix times
    // V equals the current a after each of them.
    v.assign(un * un, 0.0);
    for (std::size_t j = 0; j < un; ++j) {
        v[j * un + j] = 1.0;
    }
    // Ends as soon as a whole sweep finds each pair of columns orthogonal to rounding; 60 is only
    // the upper limit.
    for (int sweep = 0; sweep < 60; ++sweep) {
        bool rotated = false;
        for (std::size_t p = 0; p + 1 < un; ++p) {
            for (std::size_t q = p + 1; q < un; ++q) {
                double alpha = 0.0, beta = 0.0, gamma = 0.0;
                for (std::size_t i = 0; i < un; ++i) {
                    const double ap = a[p * un + i], aq = a[q * un + i];
                    alpha += ap * ap;
                    beta += aq * aq;
                    gamma += ap * aq;
                }
                // The dot product is judged relative to the two column lengths. A zero column has
                // gamma = 0 and is skipped here, before zeta would divide by it.
                if (gamma == 0.0 || std::abs(gamma) <= kEpsMach * std::sqrt(alpha * beta)) {
                    continue;
                }
                rotated = true;
                // t is the tangent of the rotation that makes columns p and q orthogonal, the
                // smaller root of t^2 + 2 zeta t - 1 = 0, so the angle stays within 45 degrees.
                // Columns of equal length give zeta = 0; copysign still returns 1 there, so t = 1
                // and c = s = 0.707.
                const double zeta = (beta - alpha) / (2.0 * gamma);
                const double t = std::copysign(1.0, zeta) / (std::abs(zeta) + std::sqrt(1.0 + zeta * zeta));
                const double c = 1.0 / std::sqrt(1.0 + t * t);
                const double s = c * t;
                for (std::size_t i = 0; i < un; ++i) {
                    const double ap = a[p * un + i], aq = a[q * un + i];
                    a[p * un + i] = c * ap - s * aq;
                    a[q * un + i] = s * ap + c * aq;
                    const double vp = v[p * un + i], vq = v[q * un + i];
                    v[p * un + i] = c * vp - s * vq;
                    v[q * un + i] = s * vp + c * vq;
                }
            }
        }
        if (!rotated) {
            break;
        }
    }
}

// The Levenberg-Marquardt step for the trust region delta (MINPACK's lmpar, solved through the
// singular values of R D^-1): par = 0 when the Gauss-Newton step fits, otherwise the par whose
// scaled step length lies within 10 % of delta.
class StepSolver {
public:
    StepSolver(int n, std::span<const double> r, std::span<const double> diag, std::span<const double> qtf)
        : m_n(static_cast<std::size_t>(n)), m_a(m_n * m_n), m_sigma(m_n), m_g(m_n) {
        // Forms R D^-1 by dividing column j by diag[j]. No entry of diag may be zero; Minimize
        // puts 1 in place of a zero column norm.
        for (std::size_t j = 0; j < m_n; ++j) {
            for (std::size_t i = 0; i < m_n; ++i) {
                m_a[j * m_n + i] = r[j * m_n + i] / diag[j];
            }
        }
        JacobiSvd(n, m_a, m_v);
        double sigmaMax = 0.0;
        for (std::size_t i = 0; i < m_n; ++i) {
            // After the SVD the columns are u_i sigma_i, so their lengths are the singular values.
            // They come in no particular order, hence the search for the largest.
            m_sigma[i] = Norm({m_a.data() + i * m_n, m_n});
            sigmaMax = std::max(sigmaMax, m_sigma[i]);
        }
        for (std::size_t i = 0; i < m_n; ++i) {
            // g_i = sigma_i (u_i . qtf): the gradient's component along v_i.
            m_g[i] = 0.0;
            // A direction that fails the test gets sigma = 0, the mark by which Phi, FindPar and
            // Step leave it out; otherwise they would divide by almost nothing at par = 0. With a
            // largest value of 1000 the limit is 1e-8. If all are zero, none passes and the step
            // is zero.
            if (m_sigma[i] > kRankCutoff * sigmaMax) {
                for (std::size_t k = 0; k < m_n; ++k) {
                    m_g[i] += m_a[i * m_n + k] * qtf[k];
                }
            } else {
                m_sigma[i] = 0.0;
            }
        }
    }

    // Scaled step length at par.
    double Phi(double par) const {
        double sum = 0.0;
        for (std::size_t i = 0; i < m_n; ++i) {
            if (m_sigma[i] > 0.0) {
                // Each term shrinks as par grows, so the length falls steadily with par; the
                // bracket in FindPar rests on that.
                const double c = m_g[i] / (m_sigma[i] * m_sigma[i] + par);
                sum += c * c;
            }
        }
        return std::sqrt(sum);
    }

    // delta must be positive. One direction with sigma 1, g 4 and delta 1: the length at par 0 is
    // 4, too long; hi = 4 gives 0.8, outside the 10 % band; dsum = 16 / 125 = 0.128 and the Newton
    // step leads to 4 - 0.25 * 0.512 / 0.128 = 3, where the length is exactly 1.
    double FindPar(double delta) const {
        const double phi0 = Phi(0.0);
        if (phi0 <= 1.1 * delta) {
            return 0.0;
        }
        double lo = 0.0;
        // Leaving sigma^2 out of the denominators can only lengthen the step, so at |g| / delta
        // the true length cannot exceed delta.
        double hi = Norm(m_g) / delta; // Phi(hi) <= delta
        double par = hi;
        for (int iter = 0; iter < 60; ++iter) {
            const double phi = Phi(par);
            if (std::abs(phi - delta) <= 0.1 * delta) {
                break;
            }
            (phi > delta ? lo : hi) = par;
            // Newton step on 1/phi - 1/delta, kept inside the bracket.
            double dsum = 0.0;
            for (std::size_t i = 0; i < m_n; ++i) {
                if (m_sigma[i] > 0.0) {
                    const double d = m_sigma[i] * m_sigma[i] + par;
                    dsum += m_g[i] * m_g[i] / (d * d * d);
                }
            }
            const double next = par - (1.0 / phi - 1.0 / delta) * phi * phi * phi / dsum;
            // A Newton value outside the bracket, or not a number, is replaced by the midpoint, so
            // the bracket keeps shrinking.
            par = (next > lo && next < hi) ? next : 0.5 * (lo + hi);
        }
        return par;
    }

    // The step in the unscaled variables at par (pointing downhill).
    void Step(double par, std::span<const double> diag, std::span<double> p) const {
        std::fill(p.begin(), p.end(), 0.0);
        for (std::size_t i = 0; i < m_n; ++i) {
            if (m_sigma[i] > 0.0) {
                const double c = -m_g[i] / (m_sigma[i] * m_sigma[i] + par);
                for (std::size_t j = 0; j < m_n; ++j) {
                    p[j] += c * m_v[i * m_n + j];
                }
            }
        }
        // The sum over V is the step in the scaled variables D p; dividing by diag takes it back
        // to those of x.
        for (std::size_t j = 0; j < m_n; ++j) {
            p[j] /= diag[j];
        }
    }

private:
    // Has to stay the first member: the constructor sizes the other vectors from it, and members
    // are initialised in order of declaration.
    std::size_t m_n;
    std::vector<double> m_a;
    std::vector<double> m_v;
    std::vector<double> m_sigma;
    std::vector<double> m_g;
};

// The tolerances are tested as !(v >= 0) because this also refuses NaN, which v < 0 would let
// through. m >= n is needed so that the QR can fill all n rows of R.
bool ImproperInput(int m, int n, const CLmmin::Control& c) {
    return n <= 0 || m < n || !(c.ftol >= 0.0) || !(c.xtol >= 0.0) || !(c.gtol >= 0.0) || c.maxcall <= 0 ||
           !(c.stepbound > 0.0) || !std::isfinite(c.stepbound);
}

std::string FormatIteration(int nfev, double fnorm, std::span<const double> x) {
    std::string line = "lmmin nfev " + std::to_string(nfev);
    // Room for the longest case: " fnorm ", up to 17 characters for a %.10g number, and " par"
    // make 28 and the terminator.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, " fnorm %.10g par", fnorm);
    line += buffer;
    for (double d : x) {
        std::snprintf(buffer, sizeof buffer, " %.10g", d);
        line += buffer;
    }
    return line;
}

} // namespace

CLmmin::Status CLmmin::Minimize(int m, std::span<double> x, const Evaluate& evaluate, const Control& control,
                                const Trace& trace) {
    const int n = static_cast<int>(x.size());
    Status status;
    // Refused input returns before evaluate is called: x is untouched, and fnorm and nfev stay 0.
    if (ImproperInput(m, n, control)) {
        status.info = 10;
        return status;
    }
    const auto um = static_cast<std::size_t>(m);
    const auto un = static_cast<std::size_t>(n);
    const bool bScale = control.scale_diag == 1;
    // bit is the mask value, 1 for iterations and 2 for the result, not a bit number.
    const auto traceLine = [&](int bit, const std::string& line) {
        if (trace && (control.printflags & bit) != 0) {
            trace(line);
        }
    };

    // [J f], column-major; the QR works on it in place.
    std::vector<double> fvec(um), wa(um * (un + 1)), xNew(un), fNew(um), p(un), r(un * un), qtf(un),
        acnorm(un), diag(un, 1.0);
    // evaluate is asked either for residuals or for the Jacobian, with the other span empty, so it
    // has to accept an empty fvec too. nfev counts the residual calls only.
    evaluate(x, fvec, {});
    status.nfev = 1;
    double fnorm = Norm(fvec);
    double delta = 0.0;
    double xnorm = 0.0;
    double par = 0.0;
    int iter = 1;

    while (status.info == 0) {
        if (fnorm <= kDwarf) {
            break; // info 0: nothing is left to reduce
        }
        evaluate(x, {}, std::span<double>(wa.data(), um * un));
        // The QR overwrites wa, so the residuals go into its last column anew in each pass while
        // fvec keeps the original.
        std::copy(fvec.begin(), fvec.end(), wa.begin() + static_cast<std::ptrdiff_t>(um * un));
        // The column lengths must be taken before the QR destroys the Jacobian.
        for (std::size_t j = 0; j < un; ++j) {
            acnorm[j] = Norm({wa.data() + j * um, um});
        }
        HouseholderQr(m, n + 1, wa);
        for (std::size_t j = 0; j < un; ++j) {
            for (std::size_t i = 0; i < un; ++i) {
                r[j * un + i] = i <= j ? wa[j * um + i] : 0.0;
            }
            qtf[j] = wa[un * um + j];
        }
        if (iter == 1) {
            if (bScale) {
                for (std::size_t j = 0; j < un; ++j) {
                    diag[j] = acnorm[j] == 0.0 ? 1.0 : acnorm[j];
                }
            }
            xnorm = ScaledNorm(diag, x);
            delta = control.stepbound * xnorm;
            // A start at zero has no length to scale, and a region of radius 0 would allow no
            // step, so the factor itself becomes the radius. With the default 100, a scaled start
            // length of 3 gives 300.
            if (delta == 0.0) {
                delta = control.stepbound;
            }
        }
        // The largest cosine between the residuals and a column of the Jacobian.
        double gnorm = 0.0;
        for (std::size_t j = 0; j < un; ++j) {
            if (acnorm[j] != 0.0) {
                double sum = 0.0;
                for (std::size_t i = 0; i <= j; ++i) {
                    // R^T (Q^T f) equals J^T f, so the gradient comes from the small triangle;
                    // column j of R ends at row j.
                    sum += r[j * un + i] * (qtf[i] / fnorm);
                }
                gnorm = std::max(gnorm, std::abs(sum / acnorm[j]));
            }
        }
        if (gnorm <= control.gtol) {
            status.info = 4;
            break;
        }
        if (bScale) {
            for (std::size_t j = 0; j < un; ++j) {
                // The scale only grows, so a column that gets shorter later does not loosen the
                // trust region in its variable.
                diag[j] = std::max(diag[j], acnorm[j]);
            }
        }
        // Built after diag is final for this pass. Retries in the loop below change only delta and
        // reuse this decomposition.
        const StepSolver solver(n, r, diag, qtf);
        double ratio = 0.0;
        do {
            par = solver.FindPar(delta);
            solver.Step(par, diag, p);
            const double pnorm = ScaledNorm(diag, p);
            // Until a first step is accepted, the generous initial radius is cut to the length
            // actually tried: 300 with a step of 5 becomes 5.
            if (iter == 1) {
                delta = std::min(delta, pnorm);
            }
            for (std::size_t j = 0; j < un; ++j) {
                xNew[j] = x[j] + p[j];
            }
            evaluate(xNew, fNew, {});
            ++status.nfev;
            const double fnorm1 = Norm(fNew);
            // Relative drop of the sum of squares: from norm 10 to 8 it is 1 - 0.64 = 0.36. A norm
            // ten times as large or more, infinite or NaN counts as -1, which leads to a rejected
            // step.
            const double actred = 0.1 * fnorm1 < fnorm ? 1.0 - (fnorm1 / fnorm) * (fnorm1 / fnorm) : -1.0;
            double rpNorm2 = 0.0;
            for (std::size_t i = 0; i < un; ++i) {
                double sum = 0.0;
                for (std::size_t j = i; j < un; ++j) {
                    // |R p| equals |J p|, so the linear model's prediction needs no pass over the
                    // m rows.
                    sum += r[j * un + i] * p[j];
                }
                rpNorm2 += sum * sum;
            }
            const double temp1 = std::sqrt(rpNorm2) / fnorm;
            const double temp2 = std::sqrt(par) * pnorm / fnorm;
            // The reduction the linear model promises, relative to fnorm^2. A Gauss-Newton step
            // (par 0) with |J p| = 6 and fnorm = 10 gives 0.36, so an actual drop of 0.36 makes
            // the ratio 1.
            const double prered = temp1 * temp1 + 2.0 * temp2 * temp2;
            const double dirder = -(temp1 * temp1 + temp2 * temp2);
            ratio = prered != 0.0 ? actred / prered : 0.0;
            if (ratio <= 0.25) {
                // Halves the region if the step still helped; otherwise a parabola through the
                // measured values picks a factor below 0.5, with 0.1 as the floor. dirder = -0.36
                // and actred = -0.36 give 0.18 / 0.54 = 0.33.
                double temp = actred >= 0.0 ? 0.5 : 0.5 * dirder / (dirder + 0.5 * actred);
                if (0.1 * fnorm1 >= fnorm || temp < 0.1) {
                    temp = 0.1;
                }
                delta = temp * std::min(delta, pnorm / 0.1);
            } else if (par == 0.0 || ratio >= 0.75) {
                // The model was good or the full Gauss-Newton step fitted: allow twice this step's
                // length. Ratios between 0.25 and 0.75 with par > 0 leave delta alone.
                delta = pnorm / 0.5;
            }
            // Only here do x, fvec, fnorm and xnorm change, and they change together. After a
            // rejected trial they still describe the last accepted point.
            if (ratio >= 1e-4) {
                std::copy(xNew.begin(), xNew.end(), x.begin());
                fvec.swap(fNew);
                xnorm = ScaledNorm(diag, x);
                fnorm = fnorm1;
                ++iter;
                traceLine(1, FormatIteration(status.nfev, fnorm, x));
            }
            // Actual and predicted reduction must both be small, and the actual one at most twice
            // the predicted, so a chance agreement of two norms does not count as convergence.
            const bool bF = std::abs(actred) <= control.ftol && prered <= control.ftol && 0.5 * ratio <= 1.0;
            const bool bX = delta <= control.xtol * xnorm;
            status.info = bF && bX ? 3 : bF ? 1 : bX ? 2 : 0;
            // Leaves the inner loop with info 0; the test at the top of the outer loop then ends
            // the fit.
            if (status.info == 0 && fnorm <= kDwarf) {
                break;
            }
            if (status.info == 0) {
                // Convergence has been tested first and wins over the call limit. The limit is
                // looked at only after a trial, so maxcall = 1 can still end with nfev = 2.
                if (status.nfev >= control.maxcall) {
                    status.info = 5;
                } else if (std::abs(actred) <= kEpsMach && prered <= kEpsMach && 0.5 * ratio <= 1.0) {
                    status.info = 6;
                } else if (delta <= kEpsMach * xnorm) {
                    status.info = 7;
                } else if (gnorm <= kEpsMach) {
                    status.info = 8;
                }
            }
        } while (status.info == 0 && ratio < 1e-4);
    }
    status.fnorm = fnorm;
    traceLine(2, "lmmin info " + std::to_string(status.info) + " " + FormatIteration(status.nfev, fnorm, x));
    return status;
}
