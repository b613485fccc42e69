/*
 * Turns raw count words into signed values and passes progress, status lines and failures from the
 * calibration steps to the host.
 */
#include "CCalibrationRun.h"

#include "CUserLocale.h"

#include "winport/StringTable.h"

#include <algorithm>

CCalibrationRun::CCalibrationRun(ICalibrationHost& host) : m_host(host) {}

int CCalibrationRun::CountValue(DWORD dwCnt) {
    // Casting before the shift carries the sign down: 0xFFFFFFFF becomes -4, then -1.
    return static_cast<int>(dwCnt & ~DWORD{3}) >> 2;
}

QString CCalibrationRun::FormatPeriods(double dPeriods) {
    QString strText = QString::asprintf("%.4f", dPeriods);
    // asprintf writes a point whatever the locale.
    strText.replace(QLatin1Char('.'), CUserLocale::DecimalSeparator());
    return strText;
}

// Both corrections share the progress bar: each reports half of its percentage then.
void CCalibrationRun::ReportProgress(int iPercent) {
    m_byProgress = static_cast<BYTE>(m_bBothCorrections ? iPercent / 2 : iPercent);
    m_host.ReportProgress(m_byProgress);
}

void CCalibrationRun::Fail(unsigned nErrorId, const QString& strDetail) {
    // Text and state are set before the report, so they already hold the failure when the host is
    // called.
    m_strCalError = winport::StringTable::load(nErrorId) + strDetail;
    m_iCalState = CAL_STATE_ERROR;
    ReportProgress(100);
}

void CCalibrationRun::Status(const QString& strFirst, const QString& strSecond, const QString& strThird) {
    m_host.AddStatusLine(strFirst, strSecond, strThird, 2);
}
