// The oscilloscope plot: one full picture of eight traces of 4800 points (at most 4 ms on one
// core), and an hour of measuring at the 10 ms interval in which the plot's memory must not grow.
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CNerixStream.h"
#include "COnlineMessungGrafik.h"
#include "NerixStringTable.h"
#include "winport/StringTable.h"

#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// The program's world for the plot: fonts, the string table, an adapter with an IC (traces are
// drawn only then) and the one document.
struct ScopeWorld {
    ScopeWorld() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char arg0[] = "bench_ScopePaint";
        static char* argv[] = {arg0, nullptr};
        static QApplication app(argc, argv);
        winport::StringTable::install(NerixStringTable());
        theApp.BuildValueLists();
        d2xx::setBackend(std::make_shared<sim::SimBackend>(world));
        world->plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik,
                                            std::make_shared<sim::NerixIc>()));
        g_Modell.m_pSpiChannelA = CVelcor_CreateInstance();
        g_Modell.m_pSpiChannelB = CVelcor_CreateInstance();
        g_Modell.m_pSpiChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList);
        g_Modell.SetSerial("NX01A");
        g_Modell.m_wClockDivisor = 2;
        OpenAdapter();
        theApp.m_iICState = 1;
        doc = std::make_unique<CNerixDoc>();
        doc->SetDefaults();
        doc->m_iTimeBase = {480, 480};
        for (size_t j = 0; j < CNerixDoc::kTracks; ++j) {
            _STRUCT_DATENSPUR& track = doc->m_TrackSettings[0][j];
            track.bShow = 1;
            track.iValue1 = track.iListPos1 = static_cast<int>(j);
        }
    }
    ~ScopeWorld() {
        doc.reset();
        g_Modell.Teardown();
    }

    platform::VirtualTimeScope time;
    std::shared_ptr<sim::World> world = std::make_shared<sim::World>();
    std::unique_ptr<CNerixDoc> doc;
};

long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long lPages = 0;
    long lResident = 0;
    statm >> lPages >> lResident;
    return lResident * 4;
}

// Every trace full: 4800 points each, sines of different phase over the plot.
void FillTraces(CNerixDoc& doc) {
    for (size_t j = 0; j < CNerixDoc::kTracks; ++j) {
        _STRUCT_SPUR& spur = doc.m_Spuren[j];
        spur.nCount = _STRUCT_SPUR::kMaxPoints;
        for (int k = 0; k < spur.nCount; ++k) {
            spur.Points[k] = {
                static_cast<float>(k * 556.0 / 4800.0),
                static_cast<float>(255.0 + 200.0 * std::sin(k / 300.0 + static_cast<double>(j)))};
        }
    }
}

void BM_ScopeFullRepaint(benchmark::State& state) {
    ScopeWorld scope;
    const QRect rc(0, 0, 556, 531);
    FillTraces(*scope.doc);
    scope.doc->m_bAntialias = state.range(0) != 0 ? 1 : 0;
    COnlineMessungGrafik grafik;
    grafik.Update(scope.doc.get(), rc, false, false);
    QImage image(rc.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        grafik.Draw(painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(state.range(0) != 0 ? "antialiased" : "1-px pens");
}
BENCHMARK(BM_ScopeFullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One hour at the 10 ms interval: ten samples and a plot preparation per tick, a picture every
// hundredth tick. The resident size after the first minute is the baseline.
void BM_ScopeHourOfMeasuring(benchmark::State& state) {
    ScopeWorld scope;
    const QString strPath = QDir::temp().filePath(QStringLiteral("nerix_bench_scope.dat"));
    theApp.m_iMaxSampleCount = 100000;
    theApp.m_Stream.Open(strPath.toLocal8Bit().constData(), theApp.m_iMaxSampleCount);
    theApp.m_bMeasuring = 1;
    const QRect rc(0, 0, 556, 531);
    FillTraces(*scope.doc); // what the computation leaves for the plot to copy at every tick
    COnlineMessungGrafik grafik;
    QImage image(rc.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<_STRUCT_FPGAVALUES> samples(CNerixDoc::kSamplesPerTick);
    constexpr int kTicks = 360000;
    constexpr int kBaselineTick = 6000;
    long lBaseline = 0;
    for (auto _ : state) {
        for (int nTick = 0; nTick < kTicks; ++nTick) {
            for (size_t i = 0; i < samples.size(); ++i) {
                samples[i].ulCNT = static_cast<uint32_t>(nTick * 10 + static_cast<int>(i)) << 2;
            }
            theApp.m_Stream.Write(samples);
            scope.doc->m_nStreamCount = theApp.m_Stream.GetStoredSamples();
            scope.doc->m_nStreamPos = theApp.m_Stream.GetSampleCount();
            grafik.Update(scope.doc.get(), rc, false, false);
            if (nTick % 100 == 0) {
                QPainter painter(&image);
                grafik.Draw(painter);
            }
            if (nTick == kBaselineTick) {
                lBaseline = ResidentKilobytes();
            }
        }
    }
    state.counters["rss_growth_kb"] = static_cast<double>(ResidentKilobytes() - lBaseline);
    theApp.m_bMeasuring = 0;
    theApp.m_Stream.Close();
}
BENCHMARK(BM_ScopeHourOfMeasuring)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
