#pragma once

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

// The polynomial surfaces over the plane of the measured sine x and cosine y that describe the
// position error. A model of degree d has (d + 1)(d + 2) / 2 parameters; its terms run by falling
// total degree and, within one degree, by falling power of x; the constant term is last.
double SurfaceModel1(double x, double y, const double* p);
double SurfaceModel2(double x, double y, const double* p);
double SurfaceModel3(double x, double y, const double* p);
double SurfaceModel4(double x, double y, const double* p);
double SurfaceModel5(double x, double y, const double* p);

// The degree an SC order selects: 1 to 5 as they stand, any other order the plane.
int SurfaceDegree(int iOrder);
int SurfaceParameterCount(int iDegree);
// The terms x^a y^b of the model of that degree at (x, y), in parameter order.
void SurfaceTerms(int iDegree, double x, double y, std::span<double> terms);

// The fit's settings and status, and its ten parameters. The parameters use the layout of the
// degree-3 model, the layout of the IC's coefficient set: p0 x^3, p1 x^2 y, p2 x y^2, p3 y^3,
// p4 x^2, p5 x y, p6 y^2, p7 x, p8 y, p9 the constant. A model of lower degree fills the slots
// of its terms and leaves the others 0; terms of degree 4 and 5 have no slot.
struct FitRecord {
    double ftol = 0.0;
    double xtol = 0.0;
    double gtol = 0.0;
    double epsilon = 0.0;
    double stepbound = 0.0;
    int maxcall = 0;
    int scale_diag = 0;
    int printflags = 0;
    double fnorm = 0.0;
    int nfev = 0;
    int info = 0;
    std::array<double, 10> p{};
};

// What the fit works on: copies of the points and the selected model.
struct SurfaceFitData {
    std::vector<double> X;
    std::vector<double> Y;
    std::vector<double> Z;
    int iDegree = 1;
};

// Receives the fit's trace lines (the record's printflags choose them).
using SurfaceFitTrace = std::function<void(const std::string& strLine)>;

// Fits the surface of the order's degree to z over (x, y) by least squares with cminpack's
// Levenberg-Marquardt (forward differences), from start values 0, with the record's control
// settings; returns the record with the fit's status and parameters. Info codes: 0 the residual
// vanished, 1-8 cminpack's, 10 improper input.
// pAllParameters, when given, receives every parameter of the model in its own order.
FitRecord SetupSurfaceFit(int count, const double* x, const double* y, const double* z, int order,
                          const FitRecord& record, const SurfaceFitTrace& trace = {},
                          std::vector<double>* pAllParameters = nullptr);
