// Hint 3 in both measurement panels: the copy of the newest values, the formats, the judgement and
// the repaint of what changed. Bound: 1 ms per tick on one core. A second case sends the same
// values again, which must leave the displays' pictures alone.
#include "CNerixApp.h"
#include "CNerixCalc.h"
#include "CNerixDoc.h"
#include "CZyMeasurement1Dlg.h"
#include "CZyMeasurement2Dlg.h"
#include "NerixHints.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>

namespace {

struct Panels {
    Panels() {
        theApp.m_iICState = 1;
        theApp.m_bMeasuring = 1;
        theApp.m_dDisplayScale = 1.0;
        doc = std::make_unique<CNerixDoc>();
        window.resize(700, 600);
        panel1 = new CZyMeasurement1Dlg(&window);
        panel2 = new CZyMeasurement2Dlg(&window);
        panel2->move(320, 0);
        doc->AddDialog(panel1);
        doc->AddDialog(panel2);
        window.show();
        QCoreApplication::processEvents();
    }
    ~Panels() {
        theApp.m_bMeasuring = 0;
        theApp.m_iICState = 0;
    }

    void Tick(int n) {
        {
            const std::lock_guard<std::recursive_mutex> lock(doc->m_pCalc->m_csCalc);
            auto& d = doc->m_pCalc->m_NewestValues.dSlot;
            d[12] = 1000.0 + n;
            d[7] = 1.0 + (n % 50) * 0.01;
            d[3] = 1.0;
            d[5] = 1000.0 * ((n % 7) - 3) / 3.0;
            d[1] = 1000.0;
            doc->m_pCalc->m_NewestSample.ulMVAL = static_cast<uint32_t>(n);
        }
        doc->UpdateAllDialogs(nullptr, HINT_NEW_VALUES, nullptr, 1);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<CNerixDoc> doc;
    QWidget window;
    CZyMeasurement1Dlg* panel1 = nullptr;
    CZyMeasurement2Dlg* panel2 = nullptr;
};

QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_MeasurementPanels";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

void BM_HintNewValues(benchmark::State& state) {
    App();
    Panels panels;
    int n = 0;
    for (auto _ : state) {
        panels.Tick(++n);
    }
}
BENCHMARK(BM_HintNewValues)->Unit(benchmark::kMicrosecond);

void BM_HintSameValues(benchmark::State& state) {
    App();
    Panels panels;
    panels.Tick(1);
    const int nBuilds = panels.panel1->Display1().BuildCount();
    for (auto _ : state) {
        panels.Tick(1);
    }
    if (panels.panel1->Display1().BuildCount() != nBuilds) {
        state.SkipWithError("an unchanged display was drawn again");
    }
}
BENCHMARK(BM_HintSameValues)->Unit(benchmark::kMicrosecond);

// Both panels stand in bars that are visible at start-up: their construction counts toward it.
void BM_ConstructPanels(benchmark::State& state) {
    App();
    for (auto _ : state) {
        QWidget window;
        auto* pPanel1 = new CZyMeasurement1Dlg(&window);
        auto* pPanel2 = new CZyMeasurement2Dlg(&window);
        benchmark::DoNotOptimize(pPanel1);
        benchmark::DoNotOptimize(pPanel2);
    }
}
BENCHMARK(BM_ConstructPanels)->Unit(benchmark::kMicrosecond);

} // namespace
