// Measuring end to end: the document's timer ticks, the acquisition thread reads the simulated IC
// into the stream, the computation thread announces new values to the visible dialog views.
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CNerixStream.h"
#include "NerixHints.h"
#include "NerixMessages.h"
#include "NerixStringTable.h"

#include "../config/HintRecorder.h"
#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"
#include "winport/RegisteredMessageEvent.h"
#include "winport/ScriptedPrompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <thread>
#include <vector>

namespace {

class Acquisition : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        winport::StringTable::install(NerixStringTable());
        adapter =
            world->plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, ic));
        d2xx::setBackend(std::make_shared<sim::SimBackend>(world));
        g_Modell.m_pSpiChannelA = CVelcor_CreateInstance();
        g_Modell.m_pSpiChannelB = CVelcor_CreateInstance();
        ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList));
        g_Modell.SetSerial("NX01A");
        g_Modell.m_wClockDivisor = 2;
        ASSERT_EQ(0u, OpenAdapter());
        theApp.BuildValueLists();
        theApp.m_strStreamDirectory = dir.path();
        theApp.m_iMaxSampleCount = 100000;
        theApp.m_iTimerMeasurement = 10;
        theApp.m_iICState = 1;
        theApp.m_bMeasuring = 1;
        doc = std::make_unique<CNerixDoc>();
        ASSERT_TRUE(doc->CreateDocWindow());
        doc->AddDialog(&shown);
        doc->AddDialog(&hidden);
    }

    void TearDown() override {
        doc.reset();
        theApp.m_Stream.Close();
        theApp.m_bMeasuring = 0;
        theApp.m_iICState = 0;
        g_Modell.Teardown();
        g_Modell.m_bOffline = 0;
    }

    void StatusChanged() { winport::sendMessage(doc->DocWindow(), WM_USER_DEVICE_STATUS_CHANGED); }

    // One timer tick, waiting for its acquisition to be written.
    void Tick() {
        doc->OnMeasureTimer();
        doc->m_evAcquired.wait();
    }

    // Until the computation has announced a run to the document window. The measurement timer runs
    // in real time: its own ticks are kept out, so only the test's ticks acquire.
    void AwaitNewValues() {
        const int nBefore = shown.Count(HINT_NEW_VALUES);
        while (shown.Count(HINT_NEW_VALUES) == nBefore) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::X11ExcludeTimers);
        }
    }

    platform::VirtualTimeScope time;
    std::shared_ptr<sim::World> world = std::make_shared<sim::World>();
    std::shared_ptr<sim::NerixIc> ic = std::make_shared<sim::NerixIc>();
    sim::World::AdapterId adapter = 0;
    QTemporaryDir dir;
    HintRecorder shown{true};
    HintRecorder hidden{false};
    std::unique_ptr<CNerixDoc> doc;
};

// A stream file that cannot be made (a folder stands in its place) stops the start with a
// message: nothing is measured into nowhere.
TEST_F(Acquisition, StreamFileThatCannotBeCreatedStopsTheStart) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("Nerix_stream.dat"));
    winport::ScriptedPrompter prompter;
    StatusChanged();
    ASSERT_EQ(1u, prompter.questions().size());
    EXPECT_TRUE(prompter.questions()[0].text.contains("Nerix_stream.dat"));
    EXPECT_EQ(winport::MB_ICONERROR, prompter.questions()[0].flags & winport::MB_ICONMASK);
    EXPECT_EQ(0, theApp.m_bMeasuring);
    EXPECT_FALSE(doc->IsMeasureTimerRunning());
    EXPECT_EQ("", theApp.m_Stream.GetPath());
    EXPECT_EQ(1, shown.Count(HINT_DEVICE_STATUS)) << "the views learn that measuring stopped";
}

// Documents loaded while the computation runs: the computation reads the scope mode and the
// track settings under its lock, which every load holds (the ThreadSanitizer build checks this).
TEST_F(Acquisition, DocumentsLoadedWhileMeasuringChangeTheTracksInOneStep) {
    std::array<QString, 2> files;
    for (int i = 0; i < 2; ++i) {
        CNerixDoc saved;
        saved.m_iScopeMode = i;
        for (auto& mode : saved.m_TrackSettings) {
            for (_STRUCT_DATENSPUR& track : mode) {
                track.bShow = 1;
                track.iValue1 = track.iListPos1 = 3 + 5 * i;
                track.iValue2 = track.iListPos2 = 4 + 5 * i;
            }
        }
        files[static_cast<size_t>(i)] = dir.filePath(QStringLiteral("doc%1.Nerix").arg(i));
        ASSERT_TRUE(saved.OnSaveDocument(files[static_cast<size_t>(i)]));
    }
    StatusChanged();
    Tick();
    Tick();
    const int nRunsBefore = doc->m_pCalc->m_nRuns;
    for (int i = 0; i < 60; ++i) {
        // As a tick hands its samples over, a document arrives: the computation and the load
        // run at the same time.
        doc->m_pCalc->m_evData.set();
        ASSERT_TRUE(doc->OnOpenDocument(files[static_cast<size_t>(i % 2)]));
        if (i % 3 == 0) {
            doc->OnNewDocument();
        }
    }
    // The computation ran on what the loads left (its runs may have been folded into one).
    while (doc->m_pCalc->m_nRuns == nRunsBefore) {
        std::this_thread::yield();
    }
    EXPECT_GT(doc->m_pCalc->m_nRuns, nRunsBefore);
}

TEST_F(Acquisition, TicksFillTheStreamAndAnnounceValuesToVisiblePanels) {
    StatusChanged();
    EXPECT_TRUE(doc->IsMeasureTimerRunning());
    EXPECT_EQ(1, shown.Count(HINT_DEVICE_STATUS));
    EXPECT_EQ(1, hidden.Count(HINT_DEVICE_STATUS));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Nerix_stream.dat")));

    Tick();
    EXPECT_EQ(10, theApp.m_Stream.GetStoredSamples());
    Tick();
    EXPECT_EQ(20, theApp.m_Stream.GetStoredSamples());
    AwaitNewValues();
    EXPECT_EQ(0, hidden.Count(HINT_NEW_VALUES));
    {
        std::lock_guard lock(doc->m_pCalc->m_csCalc);
        const CNerixCalc& calc = *doc->m_pCalc;
        EXPECT_EQ(0x30301E00u, calc.m_NewestSample.ulCFGSSI);
        const std::array<double, 19>& v = calc.m_NewestValues.dSlot;
        EXPECT_LE(std::abs(v[1]), 1300.0);
        EXPECT_LE(std::abs(v[5]), 1300.0);
        EXPECT_GT(v[9], 900.0);
        EXPECT_LE(v[9], 1500.0);
    }

    theApp.m_bMeasuring = 0;
    StatusChanged();
    EXPECT_FALSE(doc->IsMeasureTimerRunning());
    EXPECT_EQ(20, theApp.m_Stream.GetStoredSamples());
    theApp.m_bMeasuring = 1;
    StatusChanged();
    EXPECT_TRUE(doc->IsMeasureTimerRunning());
    EXPECT_EQ(0, theApp.m_Stream.GetStoredSamples());
}

TEST_F(Acquisition, FailedListReadKeepsTheSamplesBeforeIt) {
    StatusChanged();
    const uint64_t ulBefore = world->writeCount(adapter, 0);
    Tick();
    const uint64_t ulPerSample = (world->writeCount(adapter, 0) - ulBefore) / 10;
    ASSERT_GT(ulPerSample, 0u);
    world->injectFault(adapter, 0,
                       {sim::TransferFaultKind::FailStatus, static_cast<uint32_t>(3 * ulPerSample + 1), 1});
    Tick();
    EXPECT_EQ(13, theApp.m_Stream.GetStoredSamples());
    Tick();
    EXPECT_EQ(23, theApp.m_Stream.GetStoredSamples());
}

TEST_F(Acquisition, NoIcOrNoAdapterStopsMeasuring) {
    StatusChanged();
    theApp.m_iICState = 0;
    doc->OnMeasureTimer(); // a tick without an IC does nothing
    EXPECT_EQ(0, theApp.m_Stream.GetStoredSamples());
    theApp.m_iICState = 1;
    g_Modell.m_pSpiChannelA->CloseDevice();
    StatusChanged();
    EXPECT_FALSE(doc->IsMeasureTimerRunning());
    EXPECT_EQ(2, shown.Count(HINT_DEVICE_STATUS));
}

TEST_F(Acquisition, OfflineModelWritesNothing) {
    StatusChanged();
    g_Modell.m_bOffline = 1;
    Tick();
    EXPECT_EQ(0, theApp.m_Stream.GetStoredSamples());
}

// While the plot holds its own view, ticks keep the newest values current but leave the traces;
// the first record of a run follows on from the newest record of the run before.
TEST_F(Acquisition, HoldKeepsTracesAndRunsFollowOnEachOther) {
    _STRUCT_DATENSPUR& track = doc->m_TrackSettings[0][0];
    track.bShow = 1;
    track.iValue1 = track.iListPos1 = 12;
    StatusChanged();
    Tick();
    Tick();
    AwaitNewValues();
    double dPreviousCount = 0.0;
    {
        std::lock_guard lock(doc->m_pCalc->m_csCalc);
        EXPECT_EQ(10, doc->m_Spuren[0].nCount);
        doc->m_pCalc->m_bHold = 1;
        doc->m_Spuren[0].nCount = 3;
        dPreviousCount = doc->m_pCalc->m_NewestValues.dSlot[13];
    }
    Tick();
    AwaitNewValues();
    std::lock_guard lock(doc->m_pCalc->m_csCalc);
    const CNerixCalc& calc = *doc->m_pCalc;
    EXPECT_EQ(3, doc->m_Spuren[0].nCount);
    EXPECT_EQ(20, calc.m_nCount); // the screen holds every sample stored so far
    EXPECT_EQ(calc.m_pValues[19].dSlot[13], calc.m_NewestValues.dSlot[13]);
    EXPECT_EQ(calc.m_pValues[0].dSlot[13] - dPreviousCount, calc.m_pValues[0].dSlot[16]);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
