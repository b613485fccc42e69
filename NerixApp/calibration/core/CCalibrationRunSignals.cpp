// From the representative period to the coefficients: the angle grid, the ideal and measured
// signals, the position error, the surface fit and the conditioning of the coefficients.
#include "CCalibrationRun.h"

#include "CNerixApp.h"
#include "SurfaceFit.h"

#include "CalibrationText.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace {

constexpr unsigned kStrBlank = 500;
constexpr unsigned kStrSC = 504;
constexpr unsigned kStrCreateSignals = 505;
constexpr unsigned kStrHigherTermsDropped = 604;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

using calibration_text::Text;

bool DebugLogged() {
    return theApp.IsDebugLogged(DEBUG_KIND_NOTE, DEBUG_KIND_MEASURE) != 0;
}

} // namespace

std::vector<double> CCalibrationRun::Linspace(double a, double b, int n) {
    std::vector<double> values(static_cast<std::size_t>(std::max(n, 0)), a);
    // A single value has no step: it is the start.
    for (int i = 1; i < n; ++i) {
        values[static_cast<std::size_t>(i)] = a + i * (b - a) / (n - 1);
    }
    return values;
}

void CCalibrationRun::DetermineCoefficientsSC() {
    Status(Text(kStrBlank), Text(kStrSC), Text(kStrBlank));
    // A period of n samples from one boundary up to the next spans n sample steps, not n - 1: the
    // angle grid steps by a whole period over the samples one period takes, so the ideal phase
    // runs at the scale's own pace and the position error carries no ramp of one sample. Only a
    // period that ends with the sample closing it (the A/B/Z decoding) spans n - 1 steps.
    const double dSteps = m_dPeriodSamples > 0.0 ? m_dPeriodSamples : m_nPeriodLength - 1.0;
    m_pdAngles = Linspace(0.0, kTwoPi * (m_nPeriodLength - 1.0) / dSteps, m_nPeriodLength);
    m_iCalState = CAL_STATE_SIGNALS;
    ReportProgress(20);
}

void CCalibrationRun::LogSignal(const char* pszHeader, std::span<const double> values) const {
    theApp.PrintOut1("%s", pszHeader);
    theApp.PrintOut1("\r\n");
    for (double d : values) {
        theApp.PrintOut1("%f", d);
        theApp.PrintOut1("\r\n");
    }
    theApp.PrintOut1("<<<----------------------------------------------------------<<<");
    theApp.PrintOut1("\r\n");
    theApp.PrintOut1("\r\n");
    theApp.PrintOut1("\r\n");
    theApp.PrintOut1("\r\n");
}

void CCalibrationRun::CreateSignals() {
    Status(Text(kStrBlank), Text(kStrCreateSignals), Text(kStrBlank));
    const int iRate = CalibrationOptions.m_iIRate;
    const auto n = static_cast<std::size_t>(m_nPeriodLength);
    if (iRate <= 0 || n == 0 || m_pdAngles.size() != n) {
        Fail(CAL_ERR_PERIODS);
        return;
    }
    const CCalibSettings& s = m_Settings;
    // The SC correction works on one signal period: its ideal signal has one period too, whatever
    // the tooth count of the 360 correction says.
    constexpr double k = 1.0;
    const double dRate = iRate;
    m_pdSinIdeal.resize(n);
    m_pdCosIdeal.resize(n);
    m_pdSinMeas.resize(n);
    m_pdCosMeas.resize(n);
    m_pdPhiIdeal.resize(n);
    m_pdCountWrapped.resize(n);
    m_pdPosErr.resize(n);
    m_pdPosErrUnwrapped.resize(n);
    m_pdPosErrFinal.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        m_pdSinIdeal[i] = std::sin(k * m_pdAngles[i]) * (s.m_dSignalAAP + s.m_dSignalAAN) * s.m_dSignalAMPL;
        m_pdCosIdeal[i] = std::cos(k * m_pdAngles[i]) * (s.m_dSignalABP + s.m_dSignalABN) * s.m_dSignalAMPL;
        // The surface is one of the IC's angle, which the count follows at a distance.
        const double dAngle = (m_pnPeriodValues[i] / dRate + m_dCountPhase) * kTwoPi;
        m_pdSinMeas[i] = std::sin(dAngle);
        m_pdCosMeas[i] = std::cos(dAngle);
        double dPhi = std::atan2(m_pdSinIdeal[i], m_pdCosIdeal[i]) / kTwoPi * dRate;
        m_pdPhiIdeal[i] = dPhi < 0.0 ? dPhi + dRate : dPhi;
    }
    // A grid that ends on a whole period ends at the rate, not at the 0 that atan2 gives there.
    if (m_pdAngles[n - 1] >= kTwoPi * (1.0 - 1e-12)) {
        m_pdPhiIdeal[n - 1] = dRate;
    }
    const double dHalf = dRate * 0.5;
    double dSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // Counts wrap into one period from either side.
        const int iWrapped = ((m_pnPeriodValues[i] % iRate) + iRate) % iRate;
        m_pdCountWrapped[i] = iWrapped;
        m_pdPosErr[i] = s.m_bNegativePhiDiff ? m_pdPhiIdeal[i] - m_pdCountWrapped[i]
                                             : m_pdCountWrapped[i] - m_pdPhiIdeal[i];
        double e = m_pdPosErr[i];
        if (e <= -dHalf) {
            e += dRate;
        } else if (e >= dHalf) {
            e -= dRate;
        }
        m_pdPosErrUnwrapped[i] = e;
        dSum += e;
    }
    m_dPosErrMean = dSum / static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double e =
            s.m_bPosErrMinusAverage ? m_pdPosErrUnwrapped[i] - m_dPosErrMean : m_pdPosErrUnwrapped[i];
        m_pdPosErrFinal[i] = e / dRate;
    }
    if (DebugLogged()) {
        theApp.PrintOut1("\r\n");
        theApp.PrintOut1("\r\n");
        LogSignal(">>>Sin Sig---------------------------------------------Sin Sig>>>", m_pdSinMeas);
        LogSignal(">>>Cos Sig---------------------------------------------Cos Sig>>>", m_pdCosMeas);
        LogSignal(">>>PosErr Sig---------------------------------------PosErr Sig>>>", m_pdPosErrFinal);
    }
    m_iCalState = CAL_STATE_FIT;
    ReportProgress(40);
}

FitRecord CCalibrationRun::FitControl() const {
    const CCalibSettings& s = m_Settings;
    FitRecord record;
    record.ftol = s.m_dFtolConst * s.m_dFtolFactor;
    record.xtol = s.m_dXtolConst * s.m_dXtolFactor;
    record.gtol = s.m_dGtolConst * s.m_dGtolFactor;
    record.epsilon = s.m_dEpsilon;
    record.stepbound = s.m_dStepbound;
    record.maxcall = s.m_iMaxcall;
    record.scale_diag = s.m_iScaleDiag;
    record.printflags = s.m_iPrintflags;
    record.fnorm = s.m_dFnorm;
    record.nfev = s.m_iNfev;
    record.info = s.m_iInfo;
    return record;
}

void CCalibrationRun::FitSurface() {
    const FitRecord record = FitControl();
    SurfaceFitTrace trace;
    if (DebugLogged()) {
        trace = [](const std::string& strLine) { theApp.PrintOut1("%s\r\n", strLine.c_str()); };
    }
    const int iOrder = CalibrationOptions.m_byOrderSC;
    const auto n = static_cast<std::size_t>(m_nPeriodLength);
    if (m_pdSinMeas.size() < n || m_pdCosMeas.size() < n || m_pdPosErrFinal.size() < n) {
        Fail(CAL_ERR_FIT);
        return;
    }
    std::vector<double> parameters;
    const FitRecord result = SetupSurfaceFit(m_nPeriodLength, m_pdSinMeas.data(), m_pdCosMeas.data(),
                                             m_pdPosErrFinal.data(), iOrder, record, trace, &parameters);
    m_Settings.m_dFnorm = result.fnorm;
    m_Settings.m_iNfev = result.nfev;
    m_Settings.m_iInfo = result.info;
    // Improper input (fewer points than parameters) and an exhausted call budget leave no solution:
    // such a fit must not store coefficients.
    if (result.info == 10 || result.info == 5) {
        Fail(CAL_ERR_FIT);
        return;
    }
    m_adCoeff = result.p;
    const int iDegree = SurfaceDegree(iOrder);
    if (iDegree > 3) {
        // On the circle the terms of degree 4 and 5 share lower harmonics with the others; the set
        // stored is the degree-3 surface closest to the fitted one, which loses only the harmonics
        // the coefficient area cannot describe.
        std::vector<double> fitted(n);
        std::vector<double> terms(parameters.size());
        for (std::size_t i = 0; i < n; ++i) {
            SurfaceTerms(iDegree, m_pdSinMeas[i], m_pdCosMeas[i], terms);
            fitted[i] = std::inner_product(terms.begin(), terms.end(), parameters.begin(), 0.0);
        }
        m_adCoeff =
            SetupSurfaceFit(m_nPeriodLength, m_pdSinMeas.data(), m_pdCosMeas.data(), fitted.data(), 3, record)
                .p;
    }
    // The measured sine and cosine lie on the unit circle, where y^2 = 1 - x^2: the y^2 term has
    // no coefficient word, so it is folded into the x^2 term and the constant. The fit itself takes
    // the minimum-norm solution among the collinear terms (see CSurfaceFitProblem).
    m_adCoeff[4] -= m_adCoeff[6];
    m_adCoeff[9] += m_adCoeff[6];
    m_adCoeff[6] = 0.0;
    if (iDegree > 3) {
        Status(Text(kStrBlank), Text(kStrHigherTermsDropped), Text(kStrBlank));
    }
    m_iCalState = CAL_STATE_BALANCE;
    ReportProgress(50);
}

void CCalibrationRun::BalanceCoefficients() {
    const std::array<double, 10> p = m_adCoeff;
    std::array<double, 10> w = p;
    if (p[0] > 0 && p[2] > 0 && p[7] < 0) {
        const double m = std::min({std::abs(p[0]), std::abs(p[2]), std::abs(p[7])});
        w[0] = p[0] - m;
        w[2] = p[2] - m;
        w[7] = p[7] + m;
    }
    if (p[0] < 0 && p[2] < 0 && p[7] > 0) {
        const double m = std::min(std::abs(p[0]), std::abs(p[2]));
        w[0] = p[0] + m;
        w[2] = p[2] + m;
        w[7] = p[7] - m;
    }
    if (p[3] < 0 && p[1] < 0 && p[8] > 0) {
        const double m = std::min(std::abs(p[3]), std::abs(p[1]));
        w[3] = p[3] + m;
        w[1] = p[1] + m;
        w[8] = p[8] - m;
    }
    if (p[3] > 0 && p[1] > 0 && p[8] < 0) {
        const double m = std::min(std::abs(p[3]), std::abs(p[1]));
        w[3] = p[3] - m;
        w[1] = p[1] - m;
        w[8] = p[8] + m;
    }
    for (std::size_t j : {0u, 1u, 2u, 3u, 7u, 8u}) {
        m_adCoeff[j] = w[j];
    }
    m_iCalState = CAL_STATE_SCALE;
    ReportProgress(60);
}

void CCalibrationRun::ScaleCoefficients() {
    for (double& d : m_adCoeff) {
        d = std::clamp(std::round(65536.0 * d), -32767.0, 32767.0);
    }
    m_iCalState = CAL_STATE_STORE;
    ReportProgress(70);
}
