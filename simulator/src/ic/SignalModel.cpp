/*
 * Computes the chip's sample registers from a simulated sine and cosine scale signal. sampleAt()
 * moves the scale to the given time, derives the two clipped voltages, lets the offset and gain
 * controllers settle, turns the result into an angle and a count, and packs everything into one
 * IcSample. The setters change state without advancing time, and most of them repack the sample at
 * once when the model has already started. Positions are kept in signal periods, and the count,
 * the position word and the revolution angle share one origin that resetCount() moves. There is no
 * locking in here, so callers must serialise their calls.
 */
#include "sim/ic/SignalModel.h"

#include "sim/ic/IcRegisters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kMvPerAdcCode = 0.99 * 1000.0 / 4096.0;
constexpr double kMvPerOffsetCode = 0.99 * 1000.0 / 2048.0;
constexpr double kGainMin = 0.5;
// The largest 12-bit code gives 0.5 + 4095 / 2048, about 2.4995. Keeping the gains in this range
// is what lets compose() pack each of them into 12 bits.
constexpr double kGainMax = 0.5 + 4095.0 / 2048.0;
// A long gap between two reads is split into steps of this length so that ripple and reversals are
// followed. A gap of one second costs 100 steps.
constexpr double kStepS = 0.01; // integration step of the motion
constexpr double kInputGain[4] = {1.0, 2.0, 4.0, 40.0 / 3.0};
constexpr double kControllerTauS[4] = {2.0, 0.5, 0.1, 0.02};
constexpr uint16_t kErrorBits = icreg::EVLOW | icreg::ECADC | icreg::ESADC | icreg::EFAST | icreg::EABZ |
                                icreg::ECGAIN | icreg::ESGAIN | icreg::ECOFF | icreg::ESOFF | icreg::EKOVL;
constexpr uint16_t kTriggerBits = icreg::TRGPIN | icreg::TRGTIM | icreg::TRGZ | icreg::TRGOVL;

int32_t roundToInt(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// Saturates and returns two's complement in the low 16 bits with the upper half zero, so two
// results can be joined with a shift and an OR. -1 gives 0xFFFF and 40000 gives 0x7FFF.
uint32_t signed16(double v) {
    return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(roundToInt(v), -32768, 32767)));
}

// Bit 15 is the sign and bits 0 to 13 the magnitude: -5 gives 0x8005. A negative value that rounds
// to zero gets no sign bit.
uint32_t signMagnitude14(double code) {
    const int32_t magnitude = std::min(std::abs(roundToInt(code)), 0x3FFF);
    return static_cast<uint32_t>(magnitude | (code < 0 && magnitude != 0 ? 0x8000 : 0));
}

// The result lies from -0.5 up to but not including 0.5: 0.75 becomes -0.25, and 0.5 becomes -0.5.
double wrapPeriod(double periods) {
    return periods - std::floor(periods + 0.5);
}

// A full period spans 65536 codes, so a quarter period is 0x4000 and minus half a period is
// 0x8000.
uint32_t phase16(double periods) {
    return signed16(wrapPeriod(periods) * 65536.0);
}

uint32_t gray(uint32_t v) {
    return v ^ (v >> 1);
}

// A shift by 32 is undefined for a 32-bit value, so the full mask is a separate case. n = 0 gives
// 0.
uint32_t lowBits(int n) {
    return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1;
}

// This is the exact exponential solution, so the result does not depend on how often the model is
// read. After one tau about 37 % of the distance is left.
double settle(double value, double target, double dtS, double tau) {
    return target + (value - target) * std::exp(-dtS / tau);
}

// The eight terms of the correction polynomial that the EEPROM stores.
std::array<double, 8> terms(double s, double c) {
    return {s * s * s, s * s * c, s * c * c, c * c * c, s * s, s * c, s, c};
}

} // namespace

SignalModel::SignalModel(SignalParams params) : m_params(params), m_rng(params.seed) {}

// Reseeding restarts the noise sequence, so equal parameters give repeatable noise. The start
// phase is used only before the first sample; later the scale stays where it is.
void SignalModel::setParams(const SignalParams& params) {
    m_params = params;
    m_rng.seed(params.seed);
    if (!m_started) {
        m_periods = params.phase0;
    }
    // The next evaluation recomputes the signals with the new parameters, even at the same time.
    m_stale = true;
}

void SignalModel::configure(const ModelConfig& config) {
    m_config = config;
    if (m_started) {
        compose();
    }
}

// Selection 3 takes the base from the EEPROM. Base 4096 with shift 2 and divider 1 gives 512
// counts per period. The lower bound of 1 matters because compose() takes a remainder by this
// rate.
uint32_t SignalModel::interpolationRate() const {
    static constexpr uint32_t kBases[3] = {4000, 3200, 4096};
    const uint32_t select = (m_config.cfg1 >> 3) & 3;
    const uint32_t shift = m_config.cfg1 & 7;
    const uint32_t base = select < 3 ? kBases[select] : m_config.customBase;
    const bool nerix = m_config.revision == 1 || m_config.revision == 2;
    const uint32_t irdiv2 = nerix ? (m_config.abg3 & 7) : ((m_config.cfg2 >> 5) & 7);
    return std::max<uint32_t>(1, (base >> shift) >> irdiv2);
}

void SignalModel::resetCount() {
    // The origin is the corrected position of the last evaluation, so the caller has to sample
    // first if the count is to start from where the scale is now.
    m_countOrigin = m_unwrapped;
    m_count = 0;
    if (m_started) {
        compose();
    }
}

// Clears the stored errors and the limit flags, while gains and offsets keep their values. The
// current sample is not repacked here; the change shows at the next compose().
void SignalModel::restartControllers() {
    m_latched = 0;
    m_offLimitS = m_offLimitC = m_gainLimitS = m_gainLimitC = false;
}

void SignalModel::clearReference() {
    m_referenceSeen = false;
    if (m_started) {
        compose();
    }
}

// The low half is the cosine gain and the high half the sine gain, each with 12 bits used. The
// controllers carry on from these values unless CFG2 bit 0 holds them.
void SignalModel::presetGains(uint32_t cntrlg) {
    m_gainC = std::clamp((cntrlg & 0xFFF) / 2048.0 + 0.5, kGainMin, kGainMax);
    m_gainS = std::clamp(((cntrlg >> 16) & 0xFFF) / 2048.0 + 0.5, kGainMin, kGainMax);
    if (m_started) {
        compose();
    }
}

void SignalModel::presetOffsets(uint32_t cntrlo) {
    // The cast keeps the sign of the 16-bit code: 0xFFFF is -1 and gives about -0.48 mV.
    m_offC = static_cast<int16_t>(cntrlo & 0xFFFF) * kMvPerOffsetCode;
    m_offS = static_cast<int16_t>(cntrlo >> 16) * kMvPerOffsetCode;
    if (m_started) {
        compose();
    }
}

void SignalModel::forceStat(uint16_t mask, uint16_t value) {
    m_forceMask = mask;
    m_forceValue = value & mask;
    if (m_started) {
        compose();
    }
}

// A second call with the same time returns the stored sample, so no new noise is drawn. The
// reference points to the member, which the next evaluation or setter overwrites.
const IcSample& SignalModel::sampleAt(uint64_t nowUs) {
    if (!m_started || nowUs != m_lastUs || m_stale) {
        m_stale = false;
        advanceTo(nowUs);
        compose();
    }
    return m_sample;
}

void SignalModel::advanceTo(uint64_t nowUs) {
    // The first call only sets the time base: the elapsed time comes out as zero and the scale
    // stands at its start phase.
    if (!m_started) {
        m_started = true;
        m_lastUs = nowUs;
        m_periods = m_params.phase0;
        m_unwrapped = m_periods;
        m_countOrigin = m_periods;
    }
    // A clock set back (the next test's virtual time) restarts the time base, not the position.
    const double dtS = nowUs > m_lastUs ? static_cast<double>(nowUs - m_lastUs) * 1e-6 : 0.0;
    m_lastUs = nowUs;
    const double before = m_periods;
    move(dtS);
    // The reference counts as seen when the position enters another whole period, in either
    // direction, for example from 2.98 to 3.01.
    if (std::floor(m_periods) != std::floor(before)) {
        m_referenceSeen = true;
    }

    const SignalParams& p = m_params;
    const double theta = kTwoPi * (m_periods + revolutionError());
    const double delta = p.deltaDeg * std::numbers::pi / 180.0;
    const double scale = kInputGain[(m_config.cfg1 >> 14) & 3] * p.amplitudeMv;
    const double s =
        p.as * (std::sin(theta) + p.h2s * std::sin(2 * theta + p.p2s) + p.h3s * std::sin(3 * theta + p.p3s)) +
        p.os + p.noise * m_gauss(m_rng);
    const double c = p.ac * (std::cos(theta + delta) + p.h2c * std::cos(2 * theta + p.p2c) +
                             p.h3c * std::cos(3 * theta + p.p3c)) +
                     p.oc + p.noise * m_gauss(m_rng);
    m_trueOffS = p.os * scale;
    m_trueOffC = p.oc * scale;
    m_ampS = p.as * scale;
    m_ampC = p.ac * scale;
    m_adcS = std::clamp(s * scale, -kAdcClipMv, kAdcClipMv);
    m_adcC = std::clamp(c * scale, -kAdcClipMv, kAdcClipMv);
    m_clipS = std::abs(s * scale) >= kAdcClipMv;
    m_clipC = std::abs(c * scale) >= kAdcClipMv;
    // The controllers settle before the angle is computed, because interpolate() applies the
    // offsets and gains they have just updated.
    settleControllers(dtS);
    interpolate();
}

void SignalModel::move(double dtS) {
    const SignalParams& p = m_params;
    m_speed = p.frequencyHz;
    while (dtS > 0.0) {
        const double step = std::min(dtS, kStepS);
        // Speed is taken at the middle of each step, which follows the ripple more closely than
        // its start would. With a reverse period of 2 s, a midpoint at 3 s falls into window 1,
        // and odd windows run backwards.
        const double tMid = m_timeS + step / 2;
        double f = p.frequencyHz * (1.0 + p.speedRipple * std::sin(kTwoPi * p.rippleHz * tMid));
        if (p.reversePeriodS > 0.0 && static_cast<int64_t>(tMid / p.reversePeriodS) % 2 == 1) {
            f = -f;
        }
        m_speed = f;
        m_periods += f * step;
        m_timeS += step;
        dtS -= step;
    }
}

void SignalModel::settleControllers(double dtS) {
    // CFG2 bit 0 freezes the controllers. Gains, offsets and limit flags then keep their last
    // values.
    if ((m_config.cfg2 & 1) != 0 || dtS <= 0.0) {
        return;
    }
    const double tauGain = kControllerTauS[(m_config.cfg2 >> 1) & 3];
    const double tauOff = kControllerTauS[(m_config.cfg2 >> 3) & 3];
    auto offset = [&](double& value, double target, bool& limit) {
        value = settle(value, std::clamp(target, -kOffsetRangeMv, kOffsetRangeMv), dtS, tauOff);
        // The flag needs both a target at or beyond the range and a controller that has nearly
        // reached the end. An offset too large to correct is therefore reported only after the
        // controller has run there.
        limit = std::abs(target) >= kOffsetRangeMv && std::abs(value) >= kOffsetRangeMv * 0.99;
    };
    auto gain = [&](double& value, double amplitude, bool& limit) {
        // A signal with no amplitude would divide by zero, so it asks for the maximum gain and
        // ends in the gain limit.
        const double target = amplitude > 1e-9 ? kTargetMv / amplitude : kGainMax;
        value = settle(value, std::clamp(target, kGainMin, kGainMax), dtS, tauGain);
        limit = (target >= kGainMax && value >= kGainMax * 0.99) ||
                (target <= kGainMin && value <= kGainMin * 1.01);
    };
    offset(m_offS, m_trueOffS, m_offLimitS);
    offset(m_offC, m_trueOffC, m_offLimitC);
    gain(m_gainS, m_ampS, m_gainLimitS);
    gain(m_gainC, m_ampC, m_gainLimitC);
}

double SignalModel::scCorrection(double psiPeriods) const {
    if ((m_config.cfg2 >> 26 & 1) != 0 || !m_config.scLoaded) {
        return 0.0;
    }
    const auto t = terms(std::sin(kTwoPi * psiPeriods), std::cos(kTwoPi * psiPeriods));
    double sum = 0.0;
    for (size_t k = 0; k < t.size(); ++k) {
        sum += m_config.coeffSc[k] * t[k];
    }
    // The sum is scaled to signal periods, and CFG3 bit 15 makes it four times finer. A lone sine
    // coefficient of 655 at a quarter period gives about 0.01 period, or 0.0025 with the bit set.
    return sum / ((m_config.cfg3 >> 15 & 1) != 0 ? 262144.0 : 65536.0);
}

double SignalModel::revolutionError() const {
    if (m_params.revolutionError == 0.0 || m_params.periodsPerRevolution <= 0.0) {
        return 0.0;
    }
    const double rho = kTwoPi * (m_periods - m_countOrigin) / m_params.periodsPerRevolution;
    return m_params.revolutionError * std::sin(rho + m_params.revolutionErrorPhase);
}

double SignalModel::revolutionCorrection() const {
    if ((m_config.cfg2 >> 25 & 1) != 0 || !m_config.c360Loaded || m_params.periodsPerRevolution <= 0.0) {
        return 0.0;
    }
    // This is the same angle from the same origin as in revolutionError(), so error and correction
    // stay in step when the count is reset.
    const double rho = kTwoPi * (m_periods - m_countOrigin) / m_params.periodsPerRevolution;
    const auto t = terms(std::sin(rho), std::cos(rho));
    double sum = 0.0;
    for (size_t k = 0; k < t.size(); ++k) {
        sum += m_config.coeff360[k] * t[k];
    }
    return sum / 65536.0;
}

void SignalModel::interpolate() {
    const double cs = (m_adcS - m_offS) * m_gainS;
    const double cc = (m_adcC - m_offC) * m_gainC;
    m_psi = std::atan2(cs, cc) / kTwoPi;
    m_korrSc = scCorrection(m_psi);
    m_korr360 = revolutionCorrection();
    // The IC follows the signal continuously; the model samples it, so the whole periods come from the
    // motion and the fraction from the measured (corrected) angle.
    const double measured = m_psi + m_korrSc + m_korr360;
    // Picks the position nearest to the motion that has the measured fraction. With the motion at
    // 5.98 and an angle of 0.01 the result is 6.01; joining whole part and fraction directly would
    // give 5.01.
    m_unwrapped = m_periods + wrapPeriod(measured - m_periods);
    const double rate = interpolationRate();
    const double q = (m_unwrapped - m_countOrigin) * rate;
    const auto hysteresis = static_cast<double>((m_config.cfg1 >> 11) & 7);
    // Upward motion is followed at once, downward motion only after the hysteresis is used up.
    // With a count of 101 and a hysteresis of 2, the count holds until q falls below 99; at 98.9
    // it becomes 100.
    if (std::floor(q) > static_cast<double>(m_count)) {
        m_count = static_cast<int64_t>(std::floor(q));
    } else if (std::floor(q + hysteresis) < static_cast<double>(m_count)) {
        m_count = static_cast<int64_t>(std::floor(q + hysteresis));
    }
}

uint16_t SignalModel::statusBits() {
    const double vector = std::hypot(m_adcS - m_offS, m_adcC - m_offC);
    const double countsPerS = std::abs(m_speed) * interpolationRate();
    uint16_t raw = 0;
    auto set = [&raw](bool condition, uint16_t bits) {
        raw = static_cast<uint16_t>(raw | (condition ? bits : 0));
    };
    set(vector < kVectorLowMv, icreg::EVLOW);
    set(m_clipC, icreg::ECADC);
    set(m_clipS, icreg::ESADC);
    set(countsPerS > kFastCountsPerS, icreg::EFAST);
    set(m_gainLimitC, icreg::ECGAIN);
    set(m_gainLimitS, icreg::ESGAIN);
    set(m_offLimitC, icreg::ECOFF);
    set(m_offLimitS, icreg::ESOFF);
    set(std::abs(m_korrSc + m_korr360) > 0.125, icreg::EKOVL);

    // CFG1 enable bits 16-22 and store bits 24-30, in the order EVLOW, EADC, EFAST, EABZ, EGAIN,
    // EOFF, EKOVL.
    static constexpr uint16_t kFieldBits[7] = {
        icreg::EVLOW, icreg::ECADC | icreg::ESADC,   icreg::EFAST,
        icreg::EABZ,  icreg::ECGAIN | icreg::ESGAIN, icreg::ECOFF | icreg::ESOFF,
        icreg::EKOVL};
    uint16_t stat = 0;
    for (int n = 0; n < 7; ++n) {
        if ((m_config.cfg1 >> (16 + n) & 1) == 0) {
            continue;
        }
        const uint16_t bits = static_cast<uint16_t>(raw & kFieldBits[n]);
        // With its store bit set, an error stays visible after its cause has gone, until
        // restartControllers() clears it. Otherwise the bit follows the present condition.
        if ((m_config.cfg1 >> (24 + n) & 1) != 0) {
            m_latched = static_cast<uint16_t>(m_latched | bits);
            stat = static_cast<uint16_t>(stat | (m_latched & kFieldBits[n]));
        } else {
            stat = static_cast<uint16_t>(stat | bits);
        }
    }
    if (m_referenceSeen) {
        stat = static_cast<uint16_t>(stat | icreg::ZSTAT);
    }
    // Forced bits are applied last, so they override both enabling and storing.
    return static_cast<uint16_t>((stat & ~m_forceMask) | m_forceValue);
}

uint32_t SignalModel::position() const {
    const uint32_t format = m_config.cfgssi;
    const int resolution = static_cast<int>((format >> 8) & 0x1F);
    const int mtCode = static_cast<int>((format >> 14) & 3);
    const bool grayCoded = (format >> 13 & 1) != 0;
    static constexpr int kMtWidth[4] = {0, 8, 12, 16};
    const int mtWidth = kMtWidth[mtCode];
    // Both parts share the upper 30 bits, so a wide multiturn part shortens the position within
    // the turn. For 2.25 revolutions, resolution 10 and an 8-bit multiturn part, the word is 2 <<
    // 24 | 256 << 2 = 0x02000400.
    const int stWidth = std::min(resolution, 30 - mtWidth);
    const double perRev = m_params.periodsPerRevolution > 0.0 ? m_params.periodsPerRevolution : 1.0;
    const double revolutions = (m_unwrapped - m_countOrigin) / perRev;
    // Rounding down keeps the fraction positive: -0.25 revolutions become turn -1 and fraction
    // 0.75, and the turn is masked to all ones.
    const double turns = std::floor(revolutions);
    auto st = static_cast<uint32_t>(std::ldexp(revolutions - turns, stWidth)) & lowBits(stWidth);
    auto mt = static_cast<uint32_t>(static_cast<int64_t>(turns)) & lowBits(mtWidth);
    if (grayCoded) {
        st = gray(st) & lowBits(stWidth);
        mt = gray(mt) & lowBits(mtWidth);
    }
    uint32_t value = st << 2;
    // Without a multiturn part the shift would be by 32, which is undefined.
    if (mtWidth > 0) {
        value |= mt << (32 - mtWidth);
    }
    return value;
}

void SignalModel::compose() {
    const uint16_t stat = statusBits();
    const uint32_t error = (stat & kErrorBits) != 0 ? 1u : 0u;
    const int64_t rate = interpolationRate();
    // The plain remainder of a negative count is negative, so the rate is added and the remainder
    // taken again: -1 at rate 4096 gives 4095. An accumulated count is not wrapped here, but only
    // its low 30 bits fit into the field.
    const int64_t count = m_params.accumulateCount ? m_count : ((m_count % rate) + rate) % rate;
    const auto countField = static_cast<uint32_t>(count) << 2;
    IcSample& out = m_sample;
    out.stat = stat;
    // The count starts at bit 2. Bit 0 is the error flag in both words, while bit 1 is the
    // reference here and the trigger state in mval.
    out.cnt = countField | error | (m_referenceSeen ? 2u : 0u);
    out.mval = countField | error | ((stat & kTriggerBits) != 0 ? 2u : 0u);
    out.posit = position() | (error << 1);
    out.adc = signed16(m_adcC / kMvPerAdcCode) | signed16(m_adcS / kMvPerAdcCode) << 16;
    out.cntrlo = signed16(m_offC / kMvPerOffsetCode) | signed16(m_offS / kMvPerOffsetCode) << 16;
    out.cntrlg = static_cast<uint32_t>(std::lround((m_gainC - 0.5) * 2048.0)) |
                 static_cast<uint32_t>(std::lround((m_gainS - 0.5) * 2048.0)) << 16;
    const double cs = (m_adcS - m_offS) * m_gainS;
    const double cc = (m_adcC - m_offC) * m_gainC;
    out.cadc = signMagnitude14(cc / kMvPerAdcCode) | signMagnitude14(cs / kMvPerAdcCode) << 16;
    // The squared length is 16384 when the corrected signal has its target amplitude. The cap
    // keeps it within 15 bits.
    const double bq = std::min(32767.0, (cs * cs + cc * cc) / (kTargetMv * kTargetMv) * 16384.0);
    out.zy2 = phase16(m_psi) | static_cast<uint32_t>(std::lround(bq)) << 16;
    const double phi2 = m_psi + m_korrSc + m_korr360;
    out.zy1 = phase16(phi2) | signed16((m_korrSc + m_korr360) * 65536.0) << 16;
    out.korrSc = static_cast<uint32_t>(static_cast<int32_t>(std::lround(m_korrSc * 65536.0)));
    out.korr360 = static_cast<uint32_t>(static_cast<int32_t>(std::lround(m_korr360 * 65536.0)));
}

} // namespace sim
