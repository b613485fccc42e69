/*
 * Judges the controller gain byte without touching any control: OnChange counts the notifications,
 * tests the byte on each third one and otherwise follows its top bit, and the returned SAction
 * tells the caller what to show, log or refill.
 */
#include "CGainRule.h"

#include "CExpertFieldMap.h"

namespace {

QString InvalidGainLog(BYTE byGain) {
    static constexpr const char* kValues[] = {
        "             0  |  0",  "             1  |  1",  "             2  |  2",  "             4  |  4",
        "             8  |  8",  "            16  |  10", "           129  |  81", "           130  |  82",
        "           132  |  84", "           136  |  88", "           144  |  90", "           160  |  A0",
        "           192  |  C0"};
    const QString strRule = QStringLiteral("ERR ------------------------------------ Eingabe\r\n");
    QString strText = QStringLiteral("\r\n") + strRule +
                      QStringLiteral("Gainwert darf nicht %1 [dez] sein.\r\n\r\n").arg(byGain) +
                      QStringLiteral("          Mögliche Werte:\r\n          [dez] | [hex]\r\n");
    for (const char* pszLine : kValues) {
        strText += QString::fromLatin1(pszLine) + QStringLiteral("\r\n");
    }
    return strText + QStringLiteral("\r\n") + strRule;
}

} // namespace

CGainRule::SAction CGainRule::OnChange(BYTE byStoredGain, bool bSsiOutput) {
    SAction action;
    ++m_iCount;
    if (m_iCount >= kEveryNth) {
        m_iCount = 0;
        // An undefined byte in SSI output mode matches neither branch and goes on to the MSB
        // comparison without a log entry.
        if (CExpertFieldMap::IsValidGain(byStoredGain)) {
            action.strLog = QStringLiteral("\r\nGainwert [%1] iO\r\n").arg(byStoredGain);
        } else if (!bSsiOutput) {
            action.bReport = true;
            action.strLog = InvalidGainLog(byStoredGain);
            // The reported gain is replaced by 0x00, whose MSB is 0, so the remembered bit is set
            // to match and no refill is requested here.
            m_iLastMsb = 0;
            return action;
        }
    }
    // For example 0x81 gives 1 and 0x08 gives 0, so a step between them refills the Factor list.
    const int iMsb = (byStoredGain & 0x80) != 0 ? 1 : 0;
    if (iMsb != m_iLastMsb) {
        action.bRefillFactor = true;
        action.iMsb = iMsb;
        m_iLastMsb = iMsb;
    }
    return action;
}

void CGainRule::Reset() {
    m_iCount = 0;
    m_iLastMsb = 0;
}
