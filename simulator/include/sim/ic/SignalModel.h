#pragma once

#include <array>
#include <cstdint>
#include <random>

namespace sim {

// The register values of one sample as the IC presents them.
struct IcSample {
    uint32_t mval = 0;
    uint32_t cnt = 0;
    uint16_t stat = 0;
    uint32_t cntrlg = 0;
    uint32_t cntrlo = 0;
    uint32_t posit = 0;
    uint32_t adc = 0;
    uint32_t cadc = 0;
    uint32_t zy1 = 0;
    uint32_t zy2 = 0;
    uint32_t korrSc = 0;
    uint32_t korr360 = 0;
};

// What a moving scale delivers, in relative units of the nominal amplitude (amplitudeMv).
struct SignalParams {
    double frequencyHz = 2.0;    // signal periods per second; negative moves backwards
    double phase0 = 0.0;         // start phase in periods
    double reversePeriodS = 0.0; // > 0: the direction changes every so many seconds
    double speedRipple = 0.0;    // relative speed ripple
    double rippleHz = 1.0;
    double periodsPerRevolution = 64.0; // for the 360 correction and the multi-turn count
    // A once-per-turn error of the scale (an eccentric disc): the signals' phase runs ahead by
    // revolutionError x sin(revolution angle + revolutionErrorPhase) periods, the revolution angle
    // counted from the count origin as the IC's 360 correction counts it. 0: none.
    double revolutionError = 0.0;
    double revolutionErrorPhase = 0.0; // radians
    double amplitudeMv = 1220.0;
    double as = 1.00;
    double ac = 0.97;
    double os = 0.02;
    double oc = -0.015;
    double deltaDeg = 1.0;
    double h2s = 0.003, p2s = 0.4, h3s = 0.005, p3s = -0.3;
    double h2c = 0.004, p2c = 1.1, h3c = 0.005, p3c = 0.8;
    double noise = 0.0005;
    uint64_t seed = 1;
    bool accumulateCount = false; // false: the count wraps once per signal period
};

// The IC's configuration as far as the model needs it (decoded by the IC from its registers).
struct ModelConfig {
    uint32_t cfg1 = 0x00FF0910;
    uint32_t cfg2 = 0x0600000A;
    uint32_t cfg3 = 0x00000004;
    uint32_t cfgssi = 0x30301E00;
    uint32_t abg3 = 0;
    uint8_t revision = 1;
    uint16_t customBase = 2560;
    std::array<int16_t, 8> coeffSc{};
    std::array<int16_t, 8> coeff360{};
    bool scLoaded = false;
    bool c360Loaded = false;
};

// Sine/cosine signals of a moving scale with realistic errors, the IC's offset and gain controllers,
// its interpolation, counters and status bits, evaluated lazily at a simulated time.
//
// Scales and encodings (our definitions, consistent with how the program decodes the registers):
// - ADC (0x84): signed codes, mV = code x 2^-12 x 0.99 x 1000, cosine bits 0-15, sine bits 16-31.
//   The sensor signal is multiplied by the CFG1 GAIN field (x1, x2, x4, x40/3); the converter clips
//   at +-kAdcClipMv, which raises ECADC/ESADC.
// - CNTRLO (0x20): the offset each controller removes, code = mV x 2^11 / 990, signed 16 bits
//   (cosine bits 0-15, sine bits 16-31), range +-kOffsetRangeMv. CNTRLG (0x1C): the gain factor g as
//   the 12-bit code (g - 0.5) x 2^11 (0x400 = 1.0; cosine bits 0-11, sine bits 16-27). The controllers
//   settle with first-order lags (CFG2 GAINCTL/OFFSCTL: 2 s, 0.5 s, 0.1 s, 20 ms) towards the
//   signal's offsets and the gains that give corrected amplitudes of kTargetMv; CFG2 DISCTL holds
//   them at their preset values. A controller pinned at its range end raises E*OFF / E*GAIN.
// - CADC (0x88) = (ADC - offset) x gain, sign-magnitude, 14-bit magnitudes.
// - Zy2 (0x90): PHI1 = psi = atan2(sine, cosine) of the corrected signals as a signed 16-bit angle
//   (2^16 per period) in bits 0-15; BQ = (vector / kTargetMv)^2 x 2^14 (saturating) in bits 16-31.
// - Zy1 (0x8C): PHI2 = the angle after the SC and 360 corrections in bits 0-15, DPHI = PHI2 - PHI1
//   in bits 16-31. KorrSC (0x94) / Korr360 (0x98): the corrections in force, signed, 2^16 per period.
// - Interpolation rate R = CFG1 base (4000, 3200, 4096 or the custom base of EEPROM words 0xEF/0xF3)
//   >> CFG1 shift >> IRDiv2 (ABG 3 bits 0-2 on revisions 1-2, CFG2 bits 5-7 otherwise). The count
//   follows the corrected angle with a hysteresis of DH (CFG1 bits 11-13) counts, so forward motion
//   gives monotonic counts. It wraps once per period (0..R-1) or accumulates (SignalParams).
// - CNT (0x04) = count << 2 | bit 0 error active | bit 1 reference mark passed since CLRZ.
//   MVAL (0x00) = count << 2 | bit 0 error active | bit 1 a trigger bit of STAT is set.
// - POSIT (0x80) in the format of CFGSSI: single-turn (STBIT bits of the position within one
//   revolution of periodsPerRevolution periods) from bit 2 up, multi-turn (revolutions) in the top
//   8/12/16 bits by MTBIT, both Gray-coded when GRAY is set; bit 0 warning (never set), bit 1 error.
// - SC correction (CFG2 DISKSC = 0 and the SC set loaded): PHI2 = PHI1 + sum_k w_k T_k(sin psi,
//   cos psi) / 2^16 periods (2^18 with CFG3 MXSHR), T = (s^3, s^2 c, s c^2, c^3, s^2, s c, s, c) for
//   words 0xB0..0xB7. The 360 correction (DISK360 = 0) likewise with the angle of the revolution.
// - STAT: EVLOW (vector below kVectorLowMv), ECADC/ESADC (clipped), EFAST (above kFastCountsPerS),
//   ECGAIN/ESGAIN/ECOFF/ESOFF (controllers at their limits), EKOVL (a correction beyond 1/8 period),
//   each only when its CFG1 enable bit (16-22) is set and latched while its store bit (24-30) is
//   set (until RESCTL or RESIC); ZSTAT once the reference mark (phase 0) was passed; the trigger
//   bits and EABZ only by script. forceStat() overrides any bit.
class SignalModel {
public:
    static constexpr double kAdcClipMv = 1650.0;
    static constexpr double kTargetMv = 1200.0;
    static constexpr double kVectorLowMv = 400.0;
    static constexpr double kOffsetRangeMv = 500.0;
    static constexpr double kFastCountsPerS = 8.0e6;

    explicit SignalModel(SignalParams params = {});

    void setParams(const SignalParams& params);
    const SignalParams& params() const { return m_params; }
    void configure(const ModelConfig& config);
    const ModelConfig& config() const { return m_config; }

    // The sample at simulated time nowUs; repeated calls at the same time return the cached sample.
    const IcSample& sampleAt(uint64_t nowUs);

    void resetCount();
    void restartControllers();
    void clearReference();
    void presetGains(uint32_t cntrlg);
    void presetOffsets(uint32_t cntrlo);
    void triggerCalibration() { ++m_calibrationTriggers; }
    uint32_t calibrationTriggers() const { return m_calibrationTriggers; }
    // STAT bits in mask take the values of value from now on (mask 0 releases them).
    void forceStat(uint16_t mask, uint16_t value);

    // The interpolation rate in counts per period that CFG1, IRDiv2 and the custom base give.
    uint32_t interpolationRate() const;
    // Position along the scale in signal periods at the last evaluated time (for tests).
    double positionPeriods() const { return m_periods; }

private:
    void advanceTo(uint64_t nowUs);
    void move(double dtS);
    void settleControllers(double dtS);
    void interpolate();
    double scCorrection(double psiPeriods) const;
    double revolutionCorrection() const;
    // The scale's once-per-turn error at the current position, in periods.
    double revolutionError() const;
    uint16_t statusBits();
    uint32_t position() const;
    void compose();

    SignalParams m_params;
    ModelConfig m_config;
    std::mt19937_64 m_rng;
    std::normal_distribution<double> m_gauss{0.0, 1.0};

    bool m_started = false;
    bool m_stale = false;
    uint64_t m_lastUs = 0;
    double m_timeS = 0.0;
    double m_periods = 0.0; // scale position in signal periods
    double m_speed = 0.0;   // periods per second at the last step
    // Signals in mV at the converter: true offsets and amplitudes, the clipped sample.
    double m_trueOffS = 0.0, m_trueOffC = 0.0, m_ampS = 0.0, m_ampC = 0.0;
    double m_adcS = 0.0, m_adcC = 0.0;
    bool m_clipS = false, m_clipC = false;
    // Controllers: offsets in mV, gain factors.
    double m_offS = 0.0, m_offC = 0.0, m_gainS = 1.0, m_gainC = 1.0;
    bool m_offLimitS = false, m_offLimitC = false, m_gainLimitS = false, m_gainLimitC = false;
    // Interpolation.
    double m_psi = 0.0;       // periods, [-0.5, 0.5)
    double m_korrSc = 0.0;    // periods
    double m_korr360 = 0.0;   // periods
    double m_unwrapped = 0.0; // corrected position in periods
    double m_countOrigin = 0.0;
    int64_t m_count = 0;
    bool m_referenceSeen = false;
    uint16_t m_latched = 0;
    uint32_t m_calibrationTriggers = 0;
    uint16_t m_forceMask = 0;
    uint16_t m_forceValue = 0;
    IcSample m_sample;
};

} // namespace sim
