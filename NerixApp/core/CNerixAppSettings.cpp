// Section "Options": read once at start-up, written back once at shutdown. Every value read is
// checked: one outside its range (or too long for its field) takes the default instead. What the
// run changed is saved as this instance's choice, the rest as written back unchanged.
#include "CNerixApp.h"

#include "winport/SettingsStore.h"
#include "winport/StringTable.h"

#include <QByteArray>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const QString kOptions = QStringLiteral("Options");
constexpr unsigned kStringInk = 287;
constexpr qint64 kIntMax = std::numeric_limits<int>::max();
constexpr qsizetype kSerialMax = sizeof(FT_DEVICE_LIST_INFO_NODE::SerialNumber) - 1;

bool IsUsableScale(double dScale) {
    return std::isfinite(dScale) && dScale > 0.0;
}

winport::SettingsStore& Store() {
    return winport::SettingsStore::instance();
}

// The range is checked on the value as stored; only a value inside it is narrowed to the member's
// width, so a huge number can never wrap into the range. Each option read gives the store its
// default: written back unchanged, it is no change of this instance's.
template <typename T>
T ReadInt(const char* pszName, T defaultValue, qint64 min, qint64 max) {
    Store().setDefault(kOptions, QString::fromLatin1(pszName), qint64{defaultValue});
    const qint64 stored = Store().getInt(kOptions, QString::fromLatin1(pszName), defaultValue);
    return (stored >= min && stored <= max) ? static_cast<T>(stored) : defaultValue;
}

int ReadBool(const char* pszName, int defaultValue) {
    return ReadInt<int>(pszName, defaultValue, 0, 1);
}

QString ReadString(const char* pszName, const QString& strDefault) {
    Store().setDefault(kOptions, QString::fromLatin1(pszName), strDefault);
    return Store().getString(kOptions, QString::fromLatin1(pszName), strDefault);
}

// An option changed in this run is the user's choice, saved even where it equals what the store
// holds; the others are written back as found.
winport::SettingsStore::Origin OriginOf(bool bChanged) {
    return bChanged ? winport::SettingsStore::Origin::Choice : winport::SettingsStore::Origin::WriteBack;
}

template <typename T>
void WriteInt(const char* pszName, const COption<T>& option) {
    Store().setInt(kOptions, QString::fromLatin1(pszName), qint64{option.Get()},
                   OriginOf(option.IsChanged()));
}

void WriteString(const char* pszName, const COption<CString>& option) {
    Store().setString(kOptions, QString::fromLatin1(pszName), option, OriginOf(option.IsChanged()));
}

// Six decimals as before where they keep the value; otherwise the shortest text that reads back
// as the same number (a tiny scale would come back as 0 from six decimals).
QString ScaleText(double dScale) {
    const QString strFixed = QString::asprintf("%lf", dScale);
    if (strFixed.toDouble() == dScale) {
        return strFixed;
    }
    std::array<char, 32> buffer{};
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), dScale);
    return ec == std::errc() ? QString::fromLatin1(buffer.data(), ptr - buffer.data()) : strFixed;
}

// "%lf" on the stored text: leading blanks skipped, trailing text ignored; no number, or one the
// display cannot scale by (not finite, zero or negative), leaves the previous value, or 1.0 when
// that is no usable scale either (the first start-up).
double ReadScale(double dPrevious) {
    const double dFallback = IsUsableScale(dPrevious) ? dPrevious : 1.0;
    // The default as the scale is written back, so that an unchanged scale is no change.
    const QByteArray text = ReadString("DisplayScale", ScaleText(1.0)).trimmed().toLatin1();
    double dValue = 0.0;
    const char* pBegin = text.constData();
    if (!text.isEmpty() && *pBegin == '+') {
        ++pBegin;
    }
    const auto [ptr, ec] = std::from_chars(pBegin, text.constData() + text.size(), dValue);
    if (ec != std::errc() || ptr == pBegin || !IsUsableScale(dValue)) {
        return dFallback;
    }
    return dValue;
}

} // namespace

void CNerixApp::ReadSettings() {
    // Left to the frame to write: no default of it is given to the store.
    const QByteArray serial = Store().getString(kOptions, QStringLiteral("DeviceSerialNo"), {}).toLatin1();
    std::memset(m_SelectedDevice.SerialNumber, 0, sizeof(m_SelectedDevice.SerialNumber));
    if (serial.size() <= kSerialMax) {
        std::memcpy(m_SelectedDevice.SerialNumber, serial.constData(),
                    static_cast<std::size_t>(serial.size()));
    }
    m_iInterface.Read(ReadInt<int>("Interface", 0, 0, kIntMax));
    m_bSpiClockDivisorAuto.Read(ReadBool("SPI_ClockDivisor_Auto", 1));
    m_wSpiClockDivisor.Read(ReadInt<WORD>("SPI_ClockDivisor", 1, 1, 299));
    m_bSpiMultiSlave.Read(ReadBool("SPI_MultiSlave", 0));
    const BYTE byHWA = ReadInt<BYTE>("SPI_HWA", 0, 0, 255);
    m_bySpiHWA.Read((byHWA == 255 || byHWA > 15) ? BYTE{0} : byHWA);
    m_bSpiBroadcast.Read(ReadBool("SPI_Broadcast", 0));
    m_bySpiWaitAfterRD0.Read(ReadInt<BYTE>("SPI_WaitAfterRD0", 22, 0, 255));
    m_iHWOutput.Read(ReadInt<int>("HWOutput", 0, 0, 2));
    m_bSensorReadAuto.Read(ReadBool("SensorReadAuto", 0));
    m_iTimerMeasurement.Read(ReadInt<int>("TimerMeasurement", 10, 10, 1000));
    m_iMeasureType.Read(ReadInt<int>("MeasureType", 0, 0, 2));
    m_bShowDebugOut.Read(ReadBool("ShowDebugOut", 1));
    m_iOnlineMessungDlgShowCmd.Read(ReadInt<int>("OnlineMessungDlgShowCmd", 0, 0, 11));
    m_iConfigDlgShowCmd.Read(ReadInt<int>("ConfigDlgShowCmd", 0, 0, 11));
    m_strDocumentDirectory.Read(ReadString("DocumentDirectory", {}));
    m_iExportType.Read(ReadInt<int>("ExportType", 0, 0, 1));
    m_strExportDirectory.Read(ReadString("ExportDirectory", {}));
    m_iExportFormat.Read(ReadInt<int>("ExportFormat", 0, 0, 1));
    m_bExportOverwrite.Read(ReadBool("ExportOverwrite", 0));
    m_strStreamDirectory.Read(ReadString("StreamDirectory", m_strStreamDirectory));
    m_iMaxSampleCount.Read(ReadInt<int>("MaxSampleCount", 100000, 1000, 1000000));
    m_strImportDirectory.Read(ReadString("ImportDirectory", {}));
    m_strDisplayUnit.Read(ReadString("DisplayUnit", winport::StringTable::load(kStringInk)));
    m_dDisplayScale.Read(ReadScale(m_dDisplayScale));
    m_iDisplayResolution.Read(ReadInt<int>("DisplayResolution", 0, 0, 8));
    m_bPortletv2_5V.Read(ReadBool("Portletv2_5V", 0));
    m_bPortletv2_VOut.Read(ReadBool("Portletv2_VOut", 0));
}

// DeviceSerialNo is not written here: the main frame writes it when its window goes.
void CNerixApp::WriteSettings() {
    WriteInt("Interface", m_iInterface);
    WriteInt("SPI_ClockDivisor_Auto", m_bSpiClockDivisorAuto);
    WriteInt("SPI_ClockDivisor", m_wSpiClockDivisor);
    WriteInt("SPI_MultiSlave", m_bSpiMultiSlave);
    WriteInt("SPI_HWA", m_bySpiHWA);
    WriteInt("SPI_Broadcast", m_bSpiBroadcast);
    WriteInt("SPI_WaitAfterRD0", m_bySpiWaitAfterRD0);
    WriteInt("HWOutput", m_iHWOutput);
    WriteInt("SensorReadAuto", m_bSensorReadAuto);
    WriteInt("TimerMeasurement", m_iTimerMeasurement);
    WriteInt("MeasureType", m_iMeasureType);
    WriteInt("ShowDebugOut", m_bShowDebugOut);
    WriteInt("OnlineMessungDlgShowCmd", m_iOnlineMessungDlgShowCmd);
    WriteInt("ConfigDlgShowCmd", m_iConfigDlgShowCmd);
    WriteString("DocumentDirectory", m_strDocumentDirectory);
    WriteInt("ExportType", m_iExportType);
    WriteString("ExportDirectory", m_strExportDirectory);
    WriteInt("ExportFormat", m_iExportFormat);
    WriteInt("ExportOverwrite", m_bExportOverwrite);
    WriteString("StreamDirectory", m_strStreamDirectory);
    WriteInt("MaxSampleCount", m_iMaxSampleCount);
    WriteString("ImportDirectory", m_strImportDirectory);
    WriteString("DisplayUnit", m_strDisplayUnit);
    Store().setString(kOptions, QStringLiteral("DisplayScale"), ScaleText(m_dDisplayScale),
                      OriginOf(m_dDisplayScale.IsChanged()));
    WriteInt("DisplayResolution", m_iDisplayResolution);
    WriteInt("Portletv2_5V", m_bPortletv2_5V);
    WriteInt("Portletv2_VOut", m_bPortletv2_VOut);
}
