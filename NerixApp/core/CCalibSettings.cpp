/*
 * Moves the calibration settings between CCalibSettings and the "Calibration" section of the
 * settings store, one named entry for each value. Load passes each member to a read helper that
 * overwrites it only with a stored value that parses and lies in its range, so a member without a
 * usable entry keeps what it held before. Save writes the members as they are, without a range
 * check. Both must use the same key for a member, or Load would silently miss what Save wrote.
 */
#include "CCalibSettings.h"

#include "winport/SettingsStore.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

const QString kSection = QStringLiteral("Calibration");

winport::SettingsStore& Store() {
    return winport::SettingsStore::instance();
}

// The current value doubles as the fallback for a missing entry. The range is tested on the 64-bit
// value before the cast, so a huge number can't wrap into the range. With Maxcall at 1000, a
// stored 20000 exceeds the limit 10000 and the member stays 1000.
void ReadInt(const char* pszName, int& iValue, int iMin, int iMax) {
    const qint64 stored = Store().getInt(kSection, QString::fromLatin1(pszName), iValue);
    if (stored >= iMin && stored <= iMax) {
        iValue = static_cast<int>(stored);
    }
}

// Doubles are kept as text with every digit, so a value read back is the value written.
void ReadDouble(const char* pszName, double& dValue, double dMin, double dMax) {
    // Trimmed because from_chars does not skip leading blanks, and the end test below would reject
    // trailing ones.
    const std::string text =
        Store().getString(kSection, QString::fromLatin1(pszName), {}).trimmed().toStdString();
    double dStored = 0.0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), dStored);
    // Requiring ptr at the end of the text rejects partly numeric entries: "2,5" parses as 2 and
    // stops at the comma, so dValue stays unchanged. The isfinite test is needed because
    // from_chars also accepts "inf" and "nan".
    if (!text.empty() && ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(dStored) &&
        dStored >= dMin && dStored <= dMax) {
        dValue = dStored;
    }
}

void WriteInt(const char* pszName, int iValue) {
    Store().setInt(kSection, QString::fromLatin1(pszName), iValue);
}

void WriteDouble(const char* pszName, double dValue) {
    // Seventeen significant digits are enough to restore any double exactly, which matters for
    // values such as DBL_EPSILON. QString::number writes a decimal point in every locale, as
    // from_chars expects.
    Store().setString(kSection, QString::fromLatin1(pszName), QString::number(dValue, 'g', 17));
}

} // namespace

// The ranges are those the option pages' edits allow; the float constants may be any finite value.
void CCalibSettings::Load() {
    ReadInt("KoeffAverage", m_bKoeffAverage, 0, 1);
    ReadInt("NegativePhiDiff", m_bNegativePhiDiff, 0, 1);
    ReadInt("PosErrMinusAverage", m_bPosErrMinusAverage, 0, 1);
    ReadDouble("PeriodTolerance", m_dPeriodTolerance, 0.0, 5.0);
    ReadDouble("SignalAAP", m_dSignalAAP, -9.0, 9.0);
    ReadDouble("SignalAAN", m_dSignalAAN, -9.0, 9.0);
    ReadDouble("SignalABP", m_dSignalABP, -9.0, 9.0);
    ReadDouble("SignalABN", m_dSignalABN, -9.0, 9.0);
    ReadDouble("SignalOAP", m_dSignalOAP, -9.0, 9.0);
    ReadDouble("SignalOAN", m_dSignalOAN, -9.0, 9.0);
    ReadDouble("SignalOBP", m_dSignalOBP, -9.0, 9.0);
    ReadDouble("SignalOBN", m_dSignalOBN, -9.0, 9.0);
    ReadDouble("SignalPAP", m_dSignalPAP, -9.0, 9.0);
    ReadDouble("SignalPAN", m_dSignalPAN, -9.0, 9.0);
    ReadDouble("SignalPBP", m_dSignalPBP, -9.0, 9.0);
    ReadDouble("SignalPBN", m_dSignalPBN, -9.0, 9.0);
    ReadDouble("SignalAMPL", m_dSignalAMPL, -5.0, 5.0);
    // These limits exclude no finite value; only the parse and the isfinite test can reject an
    // entry here.
    ReadDouble("FtolConst", m_dFtolConst, -DBL_MAX, DBL_MAX);
    ReadDouble("XtolConst", m_dXtolConst, -DBL_MAX, DBL_MAX);
    ReadDouble("GtolConst", m_dGtolConst, -DBL_MAX, DBL_MAX);
    ReadDouble("FtolFactor", m_dFtolFactor, -9.0, 9.0);
    ReadDouble("XtolFactor", m_dXtolFactor, -9.0, 9.0);
    ReadDouble("GtolFactor", m_dGtolFactor, -9.0, 9.0);
    ReadDouble("Epsilon", m_dEpsilon, -9.0, 9.0);
    ReadDouble("Stepbound", m_dStepbound, 0.0, 10000.0);
    ReadInt("Maxcall", m_iMaxcall, 0, 10000);
    ReadInt("ScaleDiag", m_iScaleDiag, -9, 9);
    ReadInt("Printflags", m_iPrintflags, -9, 9);
    ReadDouble("Fnorm", m_dFnorm, 0.0, DBL_MAX);
    ReadInt("Nfev", m_iNfev, 0, 1 << 30);
    ReadInt("Info", m_iInfo, 0, 10);
}

// A value outside the limits in Load is still written, but the next Load ignores it.
void CCalibSettings::Save() const {
    WriteInt("KoeffAverage", m_bKoeffAverage);
    WriteInt("NegativePhiDiff", m_bNegativePhiDiff);
    WriteInt("PosErrMinusAverage", m_bPosErrMinusAverage);
    WriteDouble("PeriodTolerance", m_dPeriodTolerance);
    WriteDouble("SignalAAP", m_dSignalAAP);
    WriteDouble("SignalAAN", m_dSignalAAN);
    WriteDouble("SignalABP", m_dSignalABP);
    WriteDouble("SignalABN", m_dSignalABN);
    WriteDouble("SignalOAP", m_dSignalOAP);
    WriteDouble("SignalOAN", m_dSignalOAN);
    WriteDouble("SignalOBP", m_dSignalOBP);
    WriteDouble("SignalOBN", m_dSignalOBN);
    WriteDouble("SignalPAP", m_dSignalPAP);
    WriteDouble("SignalPAN", m_dSignalPAN);
    WriteDouble("SignalPBP", m_dSignalPBP);
    WriteDouble("SignalPBN", m_dSignalPBN);
    WriteDouble("SignalAMPL", m_dSignalAMPL);
    WriteDouble("FtolConst", m_dFtolConst);
    WriteDouble("XtolConst", m_dXtolConst);
    WriteDouble("GtolConst", m_dGtolConst);
    WriteDouble("FtolFactor", m_dFtolFactor);
    WriteDouble("XtolFactor", m_dXtolFactor);
    WriteDouble("GtolFactor", m_dGtolFactor);
    WriteDouble("Epsilon", m_dEpsilon);
    WriteDouble("Stepbound", m_dStepbound);
    WriteInt("Maxcall", m_iMaxcall);
    WriteInt("ScaleDiag", m_iScaleDiag);
    WriteInt("Printflags", m_iPrintflags);
    WriteDouble("Fnorm", m_dFnorm);
    WriteInt("Nfev", m_iNfev);
    WriteInt("Info", m_iInfo);
}
