// The surface models and the least-squares fit: the models' terms, known coefficients recovered,
// agreement with the closed-form solution, the minimum-norm choice among collinear terms, and the
// solver's status codes.
#include "SurfaceFit.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// Each call returns a fresh record, so a test can change one field without touching the other
// cases. The tolerances of five machine epsilons let a fit run on until rounding stops it, which
// the tight comparisons below depend on.
FitRecord DefaultControl() {
    FitRecord record;
    record.ftol = record.xtol = record.gtol = 5.0 * DBL_EPSILON;
    record.epsilon = 5.0;
    record.stepbound = 1000.0;
    record.maxcall = 1000;
    record.scale_diag = 1;
    record.printflags = 0;
    return record;
}

// Parallel arrays: index i in all three is one measurement. RandomPoints leaves z empty, so a test
// must push one z per point before it hands the raw pointers and a separate count to the fit.
struct Points {
    std::vector<double> x, y, z;
};

// The fixed seed makes a run repeatable. x and y are drawn in turn from one generator, so changing
// the draw order changes every data set. With coordinates within 1.2, even a fifth power stays
// below 2.5.
Points RandomPoints(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.2, 1.2);
    Points pts;
    for (int i = 0; i < n; ++i) {
        pts.x.push_back(u(rng));
        pts.y.push_back(u(rng));
    }
    return pts;
}

// The closed-form least-squares solution through the normal equations in extended precision.
std::vector<double> ClosedForm(const Points& pts, int degree) {
    const auto n = static_cast<std::size_t>(SurfaceParameterCount(degree));
    // Augmented matrix: columns 0 to n-1 collect the sums of term products, column n the
    // right-hand side.
    std::vector<std::vector<long double>> a(n, std::vector<long double>(n + 1, 0.0L));
    std::vector<double> t(n);
    for (std::size_t i = 0; i < pts.x.size(); ++i) {
        SurfaceTerms(degree, pts.x[i], pts.y[i], t);
        for (std::size_t r = 0; r < n; ++r) {
            for (std::size_t c = 0; c < n; ++c) {
                // The cast comes before the multiplication so that the product itself is formed in
                // long double, not just the sum. Normal equations square the condition number, so
                // digits lost here would show in the comparison.
                a[r][c] += static_cast<long double>(t[r]) * t[c];
            }
            a[r][n] += static_cast<long double>(t[r]) * pts.z[i];
        }
    }
    // Gauss-Jordan elimination with partial pivoting: each column is cleared above and below its
    // pivot, so no back substitution is needed. There is no guard for a zero pivot, hence the
    // terms must be independent on the given points, as on the random sets but not on the unit
    // circle.
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < n; ++r) {
            pivot = std::fabs(a[r][col]) > std::fabs(a[pivot][col]) ? r : pivot;
        }
        std::swap(a[col], a[pivot]);
        for (std::size_t r = 0; r < n; ++r) {
            if (r != col) {
                // The factor is taken before the inner loop, because that loop's first pass
                // overwrites a[r][col].
                const long double f = a[r][col] / a[col][col];
                for (std::size_t c = col; c <= n; ++c) {
                    a[r][c] -= f * a[col][c];
                }
            }
        }
    }
    std::vector<double> p(n);
    for (std::size_t r = 0; r < n; ++r) {
        // Only the diagonal is left beside the right-hand side, so each coefficient is a single
        // division.
        p[r] = static_cast<double>(a[r][n] / a[r][r]);
    }
    return p;
}

// Evaluates the fitted surface independently of the fit's own residual. Any degree outside 1 to 4
// takes the degree-5 branch, so p must then hold 21 values.
double Model(int degree, double x, double y, const std::vector<double>& p) {
    switch (degree) {
    case 1:
        return SurfaceModel1(x, y, p.data());
    case 2:
        return SurfaceModel2(x, y, p.data());
    case 3:
        return SurfaceModel3(x, y, p.data());
    case 4:
        return SurfaceModel4(x, y, p.data());
    default:
        return SurfaceModel5(x, y, p.data());
    }
}

TEST(SurfaceModels, TermsRunByFallingDegreeAndFallingPowerOfX) {
    std::vector<double> ones(21, 1.0);
    // With unit coefficients the model is the plain sum of its terms: at (1, 1) each of the ten
    // gives 1.
    EXPECT_DOUBLE_EQ(10.0, SurfaceModel3(1.0, 1.0, ones.data()));
    // At (2, 3) the sum is 4 + 6 + 9 + 2 + 3 + 1 = 25.
    EXPECT_DOUBLE_EQ(25.0, SurfaceModel2(2.0, 3.0, ones.data()));
    std::vector<double> p6(10, 0.0);
    p6[6] = 1.0;
    EXPECT_DOUBLE_EQ(9.0, SurfaceModel3(2.0, 3.0, p6.data())) << "p6 is y^2";
    // x = 2, y = 3: the degree-5 terms x^5 ... y^5 first, the constant last.
    std::vector<double> t(21);
    SurfaceTerms(5, 2.0, 3.0, t);
    EXPECT_EQ(
        (std::vector<double>{32, 48, 72, 108, 162, 243, 16, 24, 36, 54, 81, 8, 12, 18, 27, 4, 6, 9, 2, 3, 1}),
        t);
    // These orders outside 1 to 5 fall back to the plane; the record layout test below relies on
    // this when it passes order 0.
    for (int order : {0, 6, 7, 8, 9, -1}) {
        EXPECT_EQ(1, SurfaceDegree(order)) << order;
    }
    // A full polynomial of degree d in two variables has (d + 1)(d + 2) / 2 terms, for example 4 *
    // 5 / 2 = 10 for degree 3.
    EXPECT_EQ((std::vector<int>{3, 6, 10, 15, 21}),
              (std::vector<int>{SurfaceParameterCount(1), SurfaceParameterCount(2), SurfaceParameterCount(3),
                                SurfaceParameterCount(4), SurfaceParameterCount(5)}));
}

TEST(SurfaceFit, RecoversKnownCoefficientsOfEveryDegree) {
    for (int degree = 1; degree <= 5; ++degree) {
        Points pts = RandomPoints(500, static_cast<unsigned>(degree));
        std::vector<double> truth;
        for (int j = 0; j < SurfaceParameterCount(degree); ++j) {
            // The values cycle through -0.6, -0.35, -0.1, 0.15, 0.4, 0.65 and 0.9. None is zero
            // and neighbours differ, so a dropped term or two swapped neighbours cannot go
            // unnoticed.
            truth.push_back(0.25 * (j % 7) - 0.6);
        }
        for (std::size_t i = 0; i < pts.x.size(); ++i) {
            pts.z.push_back(Model(degree, pts.x[i], pts.y[i], truth));
        }
        std::vector<double> all;
        const FitRecord r = SetupSurfaceFit(500, pts.x.data(), pts.y.data(), pts.z.data(), degree,
                                            DefaultControl(), {}, &all);
        EXPECT_GE(r.info, 0) << degree;
        EXPECT_LE(r.info, 4) << degree;
        EXPECT_LT(r.fnorm, 1e-9) << degree;
        // This one is an ASSERT because the loop below indexes the result by the size of truth.
        ASSERT_EQ(truth.size(), all.size());
        for (std::size_t j = 0; j < truth.size(); ++j) {
            EXPECT_NEAR(truth[j], all[j], 1e-9) << "degree " << degree << " p" << j;
        }
    }
}

TEST(SurfaceFit, AgreesWithTheClosedFormSolutionOnNoisyData) {
    for (int degree : {2, 3, 5}) {
        Points pts = RandomPoints(2000, 40u + static_cast<unsigned>(degree));
        std::mt19937 rng(7);
        std::normal_distribution<double> noise(0.0, 0.01);
        for (std::size_t i = 0; i < pts.x.size(); ++i) {
            // The sine is no polynomial and noise is added, so a residual remains at the optimum.
            // The test therefore compares two minimisers instead of recovering a known answer.
            pts.z.push_back(std::sin(3.0 * pts.x[i]) * pts.y[i] + noise(rng));
        }
        std::vector<double> all;
        const FitRecord r = SetupSurfaceFit(2000, pts.x.data(), pts.y.data(), pts.z.data(), degree,
                                            DefaultControl(), {}, &all);
        EXPECT_LE(r.info, 4);
        EXPECT_GE(r.nfev, 2);
        const std::vector<double> expected = ClosedForm(pts, degree);
        for (std::size_t j = 0; j < expected.size(); ++j) {
            EXPECT_NEAR(expected[j], all[j], 1e-9) << "degree " << degree << " p" << j;
        }
    }
}

// The record holds the degree-3 layout: lower models fill their slots, higher ones lose the
// terms of degree 4 and 5.
TEST(SurfaceFit, RecordUsesTheLayoutOfTheCoefficientSet) {
    Points pts = RandomPoints(300, 9);
    for (std::size_t i = 0; i < pts.x.size(); ++i) {
        const double x = pts.x[i], y = pts.y[i];
        // The points satisfy a degree-4 surface exactly, so the fit finds the 0.5 of x^4, but the
        // record has no slot for it. The other terms must land in slots 5 (xy), 8 (y) and 9
        // (constant).
        pts.z.push_back(0.5 * x * x * x * x + 0.3 * x * y - 0.2 * y + 0.1);
    }
    const FitRecord r4 = SetupSurfaceFit(300, pts.x.data(), pts.y.data(), pts.z.data(), 4, DefaultControl());
    const std::array<double, 10> expected = {0, 0, 0, 0, 0, 0.3, 0, 0, -0.2, 0.1};
    for (std::size_t j = 0; j < 10; ++j) {
        EXPECT_NEAR(expected[j], r4.p[j], 1e-9) << j;
    }
    // Without the clear, the new values would be appended behind the first 300 and the next fit
    // would read the old surface again.
    pts.z.clear();
    for (std::size_t i = 0; i < pts.x.size(); ++i) {
        pts.z.push_back(0.7 * pts.x[i] - 0.4 * pts.y[i] + 0.25);
    }
    const FitRecord r1 = SetupSurfaceFit(300, pts.x.data(), pts.y.data(), pts.z.data(), 0, DefaultControl());
    EXPECT_NEAR(0.7, r1.p[7], 1e-9);
    EXPECT_NEAR(-0.4, r1.p[8], 1e-9);
    EXPECT_NEAR(0.25, r1.p[9], 1e-9);
    for (std::size_t j = 0; j < 7; ++j) {
        // Compared exactly: slots above the plane's terms must be true zeros, not small fitted
        // values.
        EXPECT_EQ(0.0, r1.p[j]) << j;
    }
}

// On the unit circle x^3 + x y^2 = x, x^2 y + y^3 = y and x^2 + y^2 = 1: without scaling the fit
// takes the solution of minimum norm, which has no share along those three directions.
TEST(SurfaceFit, CollinearTermsOnTheUnitCircleGiveTheMinimumNormSolution) {
    Points pts;
    for (int i = 0; i < 400; ++i) {
        // Dividing by the point count spaces the angles evenly over one full turn without
        // repeating the first point.
        const double a = 2.0 * std::numbers::pi * i / 400.0;
        pts.x.push_back(std::sin(a));
        pts.y.push_back(std::cos(a));
        pts.z.push_back(0.01 * std::sin(a + 0.3) + 0.004 * std::cos(2.0 * a) - 0.002 * std::sin(3.0 * a) +
                        0.001);
    }
    FitRecord control = DefaultControl();
    // Scaling would weight the coefficients by their column norms and so change which of the
    // equivalent solutions counts as the shortest.
    control.scale_diag = 0;
    const FitRecord r = SetupSurfaceFit(400, pts.x.data(), pts.y.data(), pts.z.data(), 3, control);
    EXPECT_LE(r.info, 4);
    EXPECT_LT(r.fnorm, 1e-10) << "the degree-3 surface describes every harmonic up to the third";
    const auto& p = r.p;
    // x^3 + x y^2 - x is zero on the circle, so moving the coefficients along (1, 1, -1) in slots
    // 0, 2 and 7 leaves the surface there unchanged. A minimum-norm solution is orthogonal to that
    // direction, which makes this sum vanish. The next two lines do the same for y and for the
    // constant.
    EXPECT_NEAR(0.0, p[0] + p[2] - p[7], 1e-12);
    EXPECT_NEAR(0.0, p[1] + p[3] - p[8], 1e-12);
    EXPECT_NEAR(0.0, p[4] + p[6] - p[9], 1e-12);
    // With the default scaling the surface on the circle is the same.
    const FitRecord scaled =
        SetupSurfaceFit(400, pts.x.data(), pts.y.data(), pts.z.data(), 3, DefaultControl());
    // Only the residual is checked, since scaling may pick other coefficients that describe the
    // same values on the circle.
    EXPECT_LT(scaled.fnorm, 1e-10);
}

// Every degree from 2 up has collinear terms on the circle; the result stays finite and small, and
// its model values fit the points as closely as a full-rank fit would.
TEST(SurfaceFit, RankDeficientSurfacesStayFiniteAndFitThePoints) {
    Points pts;
    for (int i = 0; i < 1000; ++i) {
        const double a = 2.0 * std::numbers::pi * i / 1000.0;
        pts.x.push_back(std::sin(a));
        pts.y.push_back(std::cos(a));
        // The first two harmonics lie within reach of every degree tested. The ninth does not, and
        // over evenly spaced points it is orthogonal to the lower ones, so it should pass into the
        // residual whole without disturbing the fit.
        pts.z.push_back(0.003 * std::sin(2.0 * a + 0.4) + 0.002 * std::cos(a) + 1e-4 * std::sin(9.0 * a));
    }
    for (int degree = 2; degree <= 5; ++degree) {
        for (int scale : {0, 1}) {
            FitRecord control = DefaultControl();
            control.scale_diag = scale;
            std::vector<double> all;
            const FitRecord r =
                SetupSurfaceFit(1000, pts.x.data(), pts.y.data(), pts.z.data(), degree, control, {}, &all);
            EXPECT_GE(r.info, 1) << degree;
            EXPECT_LE(r.info, 4) << degree;
            double sum = 0.0;
            for (std::size_t i = 0; i < pts.x.size(); ++i) {
                // Only the ninth harmonic is beyond every degree up to 5.
                const double misfit =
                    Model(degree, pts.x[i], pts.y[i], all) - pts.z[i] +
                    1e-4 * std::sin(9.0 * 2.0 * std::numbers::pi * static_cast<double>(i) / 1000.0);
                // Adding the ninth harmonic back cancels its share of z, so misfit is the model
                // minus the reachable harmonics alone and should be pure rounding.
                sum += misfit * misfit;
            }
            EXPECT_LT(std::sqrt(sum), 1e-12) << "degree " << degree << " scale " << scale;
            // The squared sine sums to 500 over the 1000 points, so the residual norm is 1e-4 *
            // sqrt(500), about 0.00224.
            EXPECT_NEAR(1e-4 * std::sqrt(500.0), r.fnorm, 1e-12) << "degree " << degree;
            for (double d : all) {
                EXPECT_TRUE(std::isfinite(d));
                // The data stay below 0.01, yet collinear terms could hold huge coefficients of
                // opposite sign that still fit well; the small residual alone would not reveal
                // them.
                EXPECT_LT(std::fabs(d), 0.1) << "degree " << degree << ": no large cancelling coefficients";
            }
        }
    }
}

// The residual is that of the least-squares solution: the closed form's, to 1e-9 relative.
TEST(SurfaceFit, ResidualIsTheLeastSquaresMinimum) {
    for (int degree = 1; degree <= 5; ++degree) {
        Points pts = RandomPoints(3000, 60u + static_cast<unsigned>(degree));
        std::mt19937 rng(3);
        std::normal_distribution<double> noise(0.0, 0.02);
        for (std::size_t i = 0; i < pts.x.size(); ++i) {
            pts.z.push_back(std::cos(2.0 * pts.x[i] * pts.y[i]) + noise(rng));
        }
        const FitRecord r =
            SetupSurfaceFit(3000, pts.x.data(), pts.y.data(), pts.z.data(), degree, DefaultControl());
        const std::vector<double> best = ClosedForm(pts, degree);
        long double sum = 0.0L;
        for (std::size_t i = 0; i < pts.x.size(); ++i) {
            const long double e =
                static_cast<long double>(Model(degree, pts.x[i], pts.y[i], best)) - pts.z[i];
            sum += e * e;
        }
        const double expected = static_cast<double>(std::sqrt(sum));
        // fnorm is the root of the summed squares, not a mean. The noise alone contributes about
        // 0.02 * sqrt(3000), or 1.1, so the tolerance is scaled by the expected value.
        EXPECT_NEAR(expected, r.fnorm, 1e-9 * expected) << degree;
    }
}

TEST(SurfaceFit, StatusCodesFollowTheLmminList) {
    Points pts = RandomPoints(50, 3);
    for (std::size_t i = 0; i < pts.x.size(); ++i) {
        // The exponential is no cubic, so a nonzero residual remains and the zero-residual status
        // cannot hide the codes tested here.
        pts.z.push_back(std::exp(pts.x[i]) + pts.y[i]);
    }
    FitRecord few = DefaultControl();
    // Only the first five points are passed, against the ten parameters of degree 3.
    EXPECT_EQ(10, SetupSurfaceFit(5, pts.x.data(), pts.y.data(), pts.z.data(), 3, few).info)
        << "fewer points than parameters";
    FitRecord negative = DefaultControl();
    negative.ftol = -1.0;
    EXPECT_EQ(10, SetupSurfaceFit(50, pts.x.data(), pts.y.data(), pts.z.data(), 3, negative).info);
    // lmdif's forward differences cost one evaluation per parameter for every Jacobian: with a
    // budget of one call the start, the ten of the first Jacobian and the first trial are made.
    FitRecord once = DefaultControl();
    once.maxcall = 1;
    const FitRecord r5 = SetupSurfaceFit(50, pts.x.data(), pts.y.data(), pts.z.data(), 3, once);
    EXPECT_EQ(5, r5.info);
    EXPECT_EQ(12, r5.nfev);
    FitRecord loose = DefaultControl();
    // The gradient test already holds at the starting point, so the fit ends before a trial step:
    // one evaluation for the start and ten for the Jacobian make the 11 below.
    loose.gtol = 1.0;
    const FitRecord r4 = SetupSurfaceFit(50, pts.x.data(), pts.y.data(), pts.z.data(), 3, loose);
    EXPECT_EQ(4, r4.info) << "every cosine is at most 1";
    EXPECT_EQ(11, r4.nfev);
    FitRecord noFactor = DefaultControl();
    noFactor.stepbound = 0.0;
    EXPECT_EQ(10, SetupSurfaceFit(50, pts.x.data(), pts.y.data(), pts.z.data(), 3, noFactor).info);
    std::vector<double> withNan = pts.z;
    // The NaN goes into a copy, because the later cases still need pts.z intact.
    withNan[7] = std::nan("");
    EXPECT_EQ(10, SetupSurfaceFit(50, pts.x.data(), pts.y.data(), withNan.data(), 3, DefaultControl()).info)
        << "a value that is no number";
    FitRecord noCalls = DefaultControl();
    noCalls.maxcall = 0;
    EXPECT_EQ(10, SetupSurfaceFit(50, pts.x.data(), pts.y.data(), pts.z.data(), 3, noCalls).info);
    std::vector<double> zero(50, 0.0);
    EXPECT_EQ(0, SetupSurfaceFit(50, pts.x.data(), pts.y.data(), zero.data(), 3, DefaultControl()).info)
        << "nothing to reduce";
    const FitRecord converged =
        SetupSurfaceFit(50, pts.x.data(), pts.y.data(), pts.z.data(), 3, DefaultControl());
    // Which convergence test fires first is left open; what matters is that the fit stopped by
    // itself and not on the call budget, code 5.
    EXPECT_GE(converged.info, 1);
    EXPECT_LE(converged.info, 8);
    EXPECT_NE(5, converged.info);
}

TEST(SurfaceFit, TraceFollowsThePrintFlags) {
    Points pts = RandomPoints(40, 5);
    for (std::size_t i = 0; i < pts.x.size(); ++i) {
        pts.z.push_back(pts.x[i] * pts.y[i]);
    }
    for (int flags : {0, 1, 2, 3}) {
        FitRecord control = DefaultControl();
        control.printflags = flags;
        int nIterations = 0, nResults = 0;
        // The callback sorts lines by prefix: one starting with "lmmin info" is a result, any
        // other counts as an iteration.
        SetupSurfaceFit(
            40, pts.x.data(), pts.y.data(), pts.z.data(), 2, control,
            [&](const std::string& line) { (line.rfind("lmmin info", 0) == 0 ? nResults : nIterations)++; });
        // Bit 1 turns iteration lines on, and their number is left open. Bit 2 must give exactly
        // one result line, and the two bits act independently.
        EXPECT_EQ((flags & 1) != 0, nIterations > 0) << flags;
        EXPECT_EQ((flags & 2) != 0 ? 1 : 0, nResults) << flags;
    }
}

// Epsilon is the forward-difference step (sqrt(epsilon) relative to each parameter): on values far
// from zero a small step loses digits of the Jacobian to rounding, which costs iterations.
TEST(SurfaceFit, EpsilonSetsTheForwardDifferenceStep) {
    Points pts = RandomPoints(300, 11);
    for (std::size_t i = 0; i < pts.x.size(); ++i) {
        // Near 1e6 neighbouring doubles are about 1.2e-10 apart, so differences from a small step
        // lose many of their digits. The model is linear in its coefficients, so a large step
        // costs no truncation error.
        pts.z.push_back(1e6 + 0.5 * pts.x[i] * pts.y[i] - 0.25 * pts.x[i]);
    }
    // Runs the same fit with only epsilon changed and returns the evaluation count, the measure of
    // extra iterations. It also checks that each run converged, as a count cut short by the budget
    // would mean nothing.
    const auto nfev = [&](double epsilon) {
        FitRecord control = DefaultControl();
        control.epsilon = epsilon;
        const FitRecord r = SetupSurfaceFit(300, pts.x.data(), pts.y.data(), pts.z.data(), 3, control);
        EXPECT_LE(r.info, 4) << epsilon;
        return r.nfev;
    };
    EXPECT_LT(nfev(5.0), nfev(1e-8));
    // Zero and a negative value must lead to the same step, hence to equal counts.
    EXPECT_EQ(nfev(0.0), nfev(-3.0)) << "at most machine precision: cminpack's own step";
}

} // namespace
