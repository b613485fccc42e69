// The stored settings of section "Options": whatever the store holds, the values read are inside
// their ranges, and writing them back and reading again changes nothing.
#include "CNerixApp.h"
#include "FuzzSupport.h"
#include "winport/SettingsStore.h"

#include <QStringList>

#include <cmath>
#include <utility>
#include <vector>

namespace {

const QString kOptions = QStringLiteral("Options");

winport::SettingsStore& Store() {
    return winport::SettingsStore::instance();
}

// Every value the program writes, as (section, name).
std::vector<std::pair<QString, QString>>& Names() {
    static std::vector<std::pair<QString, QString>> names;
    return names;
}

void WriteAll() {
    theApp.WriteSettings();
}

void ReadAll() {
    theApp.ReadSettings();
}

QStringList Snapshot() {
    QStringList values;
    for (const auto& [strSection, strName] : Names()) {
        values << Store().getString(strSection, strName, QStringLiteral("<absent>"));
    }
    return values;
}

void CheckRanges() {
    fuzz::Check(theApp.m_wSpiClockDivisor >= 1 && theApp.m_wSpiClockDivisor <= 299, "SPI_ClockDivisor");
    fuzz::Check(theApp.m_bySpiHWA <= 15, "SPI_HWA");
    fuzz::Check(theApp.m_iTimerMeasurement >= 10 && theApp.m_iTimerMeasurement <= 1000, "TimerMeasurement");
    fuzz::Check(theApp.m_iMaxSampleCount >= 1000 && theApp.m_iMaxSampleCount <= 1000000, "MaxSampleCount");
    fuzz::Check(theApp.m_iDisplayResolution >= 0 && theApp.m_iDisplayResolution <= 8, "DisplayResolution");
    fuzz::Check(std::isfinite(theApp.m_dDisplayScale) && theApp.m_dDisplayScale > 0.0, "DisplayScale");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartApplication();
    Store().useFolder(fuzz::Folder().path());
    WriteAll();
    for (const QString& strName : Store().valueNames(kOptions)) {
        Names().emplace_back(kOptions, strName);
    }
    fuzz::Check(!Names().empty(), "no settings were written");
    return 0;
}

// Each line sets one value: its first byte chooses the name, the rest is the stored text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Store().removeSection(kOptions);
    for (const QByteArray& line : fuzz::Bytes(data, size).split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const auto& [strSection, strName] = Names()[static_cast<uint8_t>(line[0]) % Names().size()];
        Store().setString(strSection, strName, QString::fromUtf8(line.mid(1)));
    }
    ReadAll();
    CheckRanges();
    WriteAll();
    const QStringList written = Snapshot();
    ReadAll();
    WriteAll();
    fuzz::Check(Snapshot() == written, "the settings written did not read back the same");
    return 0;
}
