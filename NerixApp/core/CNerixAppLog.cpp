// The operating modes and the debug log.
#include "CNerixApp.h"

#include "CNerixModell.h"
#include "winport/SafeFile.h"
#include "winport/SettingsStore.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <array>
#include <cstdarg>

namespace {

// Section of the settings store that holds both the enabling file's path and the access code.
const QString kAdjustSection = QStringLiteral("AdjustMode");
// A well-formed code is 27 characters (4 x 6 plus 3 dashes) and CR LF makes 29 bytes, so 64 leave
// room to notice extra content without reading a large file whole.
constexpr qint64 kAdjustReadLimit = 64;
const QString kDashes = QString(58, QLatin1Char('-'));

// Indexed by the level itself, so the order must follow the level numbers. The texts contain an
// umlaut and are decoded as UTF-8 where they are used.
constexpr std::array<const char*, CNerixApp::kDebugLevelCount> kLevelTexts = {
    "Debug Level 0 [Alle Debugausgaben] execute\r\n", "Debug Level 1 [Fehlerausgaben] execute\r\n",
    "Debug Level 2 [Hinweisausgaben] execute\r\n",    "Debug Level 3 [Rückgabewerte] execute\r\n",
    "Debug Level 4 [Messwerte] execute\r\n",          "Debug Level 5 [Warnungen] execute\r\n",
    "Debug Level 6 [keine Debugausgaben] execute\r\n"};

// Four groups of six upper-case letters or digits, separated by "-".
bool IsWellFormedAccessCode(const QString& strCode) {
    // Static, so the pattern is built once, on the first call.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z0-9]{6}(-[A-Z0-9]{6}){3}$"));
    return pattern.match(strCode).hasMatch();
}

} // namespace

void CNerixApp::PrintOut(int iPane, const QString& strText) {
    // The pointer is loaded once, so the test and the call see the same value even if another
    // thread clears it in between. Without a debug window the text is dropped.
    if (COutputWin* pOutputWin = m_pOutputWin.load()) {
        pOutputWin->PrintOut(iPane, strText);
    }
}

void CNerixApp::PrintOut1(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    // PrintOutV only consumes the argument list; va_end stays with the function that called
    // va_start.
    PrintOutV(COutputWin::PANE1, pszFormat, args);
    va_end(args);
}

void CNerixApp::PrintOut2(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    PrintOutV(COutputWin::PANE2, pszFormat, args);
    va_end(args);
}

void CNerixApp::PrintOutV(int iPane, const char* pszFormat, va_list args) {
    // A null format writes nothing, for both panes.
    if (pszFormat != nullptr) {
        PrintOut(iPane, QString::vasprintf(pszFormat, args));
    }
}

BOOL CNerixApp::IsDebugLogged(int iKind, int iOtherKind) const {
    if (!m_bHovikMode) {
        return 0;
    }
    // Read once, so that all comparisons use the same level although another thread may change it.
    // With level 3, a call with NOTE and RETURN gives true; level 6 equals no kind, so nothing
    // passes. A kind of 0 means "not given".
    const int iLevel = g_iDebugLevel;
    return iLevel == 0 || (iKind != 0 && iLevel == iKind) || (iOtherKind != 0 && iLevel == iOtherKind);
}

// The C library's asctime form, built here because asctime shares one buffer between threads and
// the weekday and month names must not follow the user's locale.
QString CNerixApp::AscTimeUtc(std::time_t tTime) {
    static constexpr std::array<const char*, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm tmUtc{};
    // A time whose year does not fit has no calendar form; the bare line feed still ends the
    // "Time: " line.
    if (gmtime_r(&tTime, &tmUtc) == nullptr) {
        return QStringLiteral("\n");
    }
    // The day is padded to three places, which also supplies the blank after the month: time 0
    // gives "Thu Jan  1 00:00:00 1970" and a line feed.
    return QString::asprintf("%.3s %.3s%3d %.2d:%.2d:%.2d %d\n",
                             kDays[static_cast<std::size_t>(tmUtc.tm_wday)],
                             kMonths[static_cast<std::size_t>(tmUtc.tm_mon)], tmUtc.tm_mday, tmUtc.tm_hour,
                             tmUtc.tm_min, tmUtc.tm_sec, 1900 + tmUtc.tm_year);
}

QString CNerixApp::FormatBlock(std::time_t tStart, const QString& strText) {
    // AscTimeUtc already ends with a line feed, so the CR LF after it leaves a blank line before
    // the text.
    return QStringLiteral("\r\n") + kDashes + QStringLiteral("\r\nTime: ") + AscTimeUtc(tStart) +
           QStringLiteral("\r\n") + strText;
}

void CNerixApp::PrintBlock(int iPane, std::time_t tStart, const QString& strText) {
    // The block is joined first and handed over in a single PrintOut call; splitting it would let
    // other output in between.
    PrintOut(iPane, FormatBlock(tStart, strText));
}

void CNerixApp::PrintBlock1(std::time_t tStart, const QString& strText) {
    PrintBlock(COutputWin::PANE1, tStart, strText);
}

void CNerixApp::PrintBlock2(std::time_t tStart, const QString& strText) {
    PrintBlock(COutputWin::PANE2, tStart, strText);
}

QString CNerixApp::DefaultAdjustModeFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Nerix-Monitor/AdjustModeCalvo.ini");
}

QString CNerixApp::AdjustModeFilePath() const {
    // The default path applies only while the store has no entry for the file.
    return winport::SettingsStore::instance().getString(kAdjustSection, QStringLiteral("EnablingFile"),
                                                        DefaultAdjustModeFilePath());
}

QString CNerixApp::AdjustModeAccessCode() const {
    // Without an entry the code is empty, which IsWellFormedAccessCode refuses, so IsAdjustMode
    // does not even open the file.
    return winport::SettingsStore::instance().getString(kAdjustSection, QStringLiteral("AccessCode"), {});
}

// Adjust mode comes on when the enabling file holds exactly the configured access code and a CR LF.
// Without a well-formed configured code nothing can enable it.
int CNerixApp::IsAdjustMode() {
    // Taken before the file is read, so the log item shows when the check began.
    const std::time_t tStart = std::time(nullptr);
    const QString strPath = AdjustModeFilePath();
    const QString strCode = AdjustModeAccessCode();
    QFile file;
    // Only a regular file: at start-up a FIFO there would block the program before its window.
    if (IsWellFormedAccessCode(strCode) && winport::SafeFile::openRegular(file, strPath)) {
        const QByteArray content = file.read(kAdjustReadLimit);
        // endsWith comes first: it guarantees the two bytes that chopped(2) removes. A lone LF, a
        // second line or a trailing blank makes the comparison fail.
        if (content.endsWith("\r\n") && content.chopped(2) == strCode.toLatin1()) {
            // The flag is set here but not cleared on a mismatch, so once on, a later call returns
            // 1 even if the file has gone.
            m_bAdjustMode = 1;
        }
    }
    if (IsDebugLogged(DEBUG_KIND_RETURN)) {
        // When the mode is on, the item names the file's path instead of the value; the access
        // code is not logged.
        PrintBlock1(tStart, m_bAdjustMode
                                ? QStringLiteral("IsAdjustMode returns: [%1] \r\n").arg(strPath)
                                : QStringLiteral("IsAdjustMode returns: %1\r\n").arg(int{m_bAdjustMode}));
    }
    return m_bAdjustMode;
}

void CNerixApp::OnDebugLevel(int iLevel) {
    // Keeps the index into kLevelTexts within 0 to 6; another level changes nothing.
    if (iLevel < 0 || iLevel >= kDebugLevelCount) {
        return;
    }
    // Tests maker mode alone, not IsDebugLogged, so the switch is recorded whatever the old or new
    // level, even to or from 6.
    if (m_bHovikMode) {
        PrintBlock1(std::time(nullptr), QString::fromUtf8(kLevelTexts[static_cast<std::size_t>(iLevel)]));
    }
    g_iDebugLevel = iLevel;
}

BOOL CNerixApp::OnUpdateDebugLevel() const {
    // The pointer test must stand before IsDeviceOpen, since there may be no channel A object.
    return !g_Modell.m_bOffline && g_Modell.m_pSpiChannelA != nullptr &&
           g_Modell.m_pSpiChannelA->IsDeviceOpen();
}

int CNerixApp::SetICDetection(BOOL bOn) {
    g_bICDetection = bOn;
    // Static, hence the way through theApp. As with the level switch, the item does not depend on
    // the debug level.
    if (theApp.m_bHovikMode) {
        theApp.PrintBlock1(std::time(nullptr),
                           QStringLiteral("IC-Erkennung ") +
                               (bOn ? QStringLiteral("aktiv\r\n") : QStringLiteral("deaktiviert\r\n")));
    }
    return g_bICDetection;
}

DWORD WaitForMultipleEvents(DWORD dwTimeoutMs, std::span<winport::Event* const> events) {
    // The logged time is the start of the wait, not its end, which may be much later.
    const std::time_t tStart = std::time(nullptr);
    const DWORD dwResult = winport::waitForAny(events, dwTimeoutMs);
    if (theApp.IsDebugLogged(DEBUG_KIND_RETURN)) {
        theApp.PrintBlock1(tStart, QStringLiteral("WaitForMultipleEvents returns: %1\r\n").arg(dwResult));
    }
    return dwResult;
}

CString& GetSerialNumberString(CString& strResult, const char* pszSerialNo) {
    const std::time_t tStart = std::time(nullptr);
    // A null pointer counts as an empty serial number and gives an empty result.
    strResult = pszSerialNo != nullptr ? QString::fromLatin1(pszSerialNo) : QString();
    if (!strResult.isEmpty()) {
        // "AB1234A" becomes "AB1234", so both channels of one adapter yield the same text; a
        // single character yields an empty one.
        strResult.chop(1);
    }
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE, DEBUG_KIND_RETURN)) {
        theApp.PrintBlock1(tStart, QStringLiteral("GetSerialNumberString returns: ") + strResult +
                                       QStringLiteral("\r\n"));
    }
    // The reference is to the caller's own string, so it lives only as long as that string.
    return strResult;
}
