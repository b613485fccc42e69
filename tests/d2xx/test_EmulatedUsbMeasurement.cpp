// A measurement through the real adapter back-end: the program's device model opens the emulated
// adapter through libftdi1, the acquisition thread reads the simulated IC into the stream.
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CNerixStream.h"
#include "NerixMessages.h"
#include "NerixStringTable.h"
#include "UsbBus.h"

#include "d2xx/Backend.h"
#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"
#include "winport/RegisteredMessageEvent.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Each test runs against a fresh world holding one adapter with the simulated IC behind it. SetUp
// opens both channels and puts the application straight into the measuring state, so no scan or
// detection has to run first. A tick on the document then makes the acquisition append to the
// global stream, which the tests read back.
class EmulatedUsbMeasurement : public ::testing::Test {
protected:
    // A fatal assertion here skips the test body, but TearDown still runs, possibly with no
    // document created yet.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        unsetenv("NERIX_ADAPTER");
        usbfake::UsbBus::instance().attach(m_world);
        d2xx::setBackend(nullptr);
        winport::StringTable::install(NerixStringTable());
        m_adapter = m_world->plug(
            sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, m_ic));
        g_Modell.m_pSpiChannelA = CVelcor_CreateInstance();
        g_Modell.m_pSpiChannelB = CVelcor_CreateInstance();
        ASSERT_EQ(0u, g_Modell.m_pSpiChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList));
        ASSERT_TRUE(DetectAdapterType(0));
        // The adapter is plugged in as NX01; the trailing A selects its first channel.
        g_Modell.SetSerial("NX01A");
        g_Modell.m_wClockDivisor = 2;
        ASSERT_EQ(0u, OpenAdapter());
        ASSERT_TRUE(g_Modell.m_pSpiChannelB->IsDeviceOpen());
        theApp.BuildValueLists();
        theApp.m_strStreamDirectory = m_dir.path();
        theApp.m_iMaxSampleCount = 100000;
        theApp.m_iTimerMeasurement = 10;
        theApp.m_iICState = 1;
        theApp.m_bMeasuring = 1;
        m_doc = std::make_unique<CNerixDoc>();
        ASSERT_TRUE(m_doc->CreateDocWindow());
    }

    // The document goes first, while the stream and the device model it works with still exist.
    // The bus is detached last, after the model has been torn down.
    void TearDown() override {
        m_doc.reset();
        theApp.m_Stream.Close();
        theApp.m_bMeasuring = 0;
        theApp.m_iICState = 0;
        g_Modell.Teardown();
        g_Modell.m_bOffline = 0;
        d2xx::setBackend(nullptr);
        usbfake::UsbBus::instance().detach();
    }

    void StatusChanged() { winport::sendMessage(m_doc->DocWindow(), WM_USER_DEVICE_STATUS_CHANGED); }

    // One timer tick, waiting for its acquisition to be written.
    void Tick() {
        m_doc->OnMeasureTimer();
        // Without this wait a test could read the stream while the acquisition is still writing to
        // it.
        m_doc->m_evAcquired.wait();
    }

    std::vector<_STRUCT_FPGAVALUES> Latest(int nCount) {
        std::vector<_STRUCT_FPGAVALUES> samples(static_cast<size_t>(nCount));
        int nRead = 0;
        EXPECT_TRUE(theApp.m_Stream.ReadLatest(samples, &nRead, theApp.m_Stream.GetSampleCount()));
        // Shrinks the result to what was really read, so a short read shows up in the caller's
        // size check.
        samples.resize(static_cast<size_t>(nRead));
        return samples;
    }

    platform::VirtualTimeScope m_time;
    QTemporaryDir m_dir;
    std::shared_ptr<sim::World> m_world = std::make_shared<sim::World>();
    std::shared_ptr<sim::NerixIc> m_ic = std::make_shared<sim::NerixIc>();
    sim::World::AdapterId m_adapter = 0;
    std::unique_ptr<CNerixDoc> m_doc;
};

// Linear in the code and keeps its sign: 4096 gives 990 mV, -2048 gives -495 mV.
double Millivolts(int nCode) {
    return nCode * 0.99 * 1000.0 / 4096.0;
}

TEST_F(EmulatedUsbMeasurement, TicksWritePlausibleRecordsToTheStream) {
    StatusChanged();
    ASSERT_TRUE(m_doc->IsMeasureTimerRunning());
    Tick();
    Tick();
    ASSERT_EQ(theApp.m_Stream.GetStoredSamples(), 20);
    const std::vector<_STRUCT_FPGAVALUES> samples = Latest(20);
    ASSERT_EQ(samples.size(), 20u);
    for (const _STRUCT_FPGAVALUES& s : samples) {
        EXPECT_EQ(s.ulCFGSSI, 0x30301E00u);
        EXPECT_LE(std::abs(Millivolts(s.ssSIN_ADCValue)), 1300.0);
        EXPECT_LE(std::abs(Millivolts(s.ssCOS_ADCValue)), 1300.0);
        const double dVector = std::hypot(Millivolts(s.ssSIN_ADCValue), Millivolts(s.ssCOS_ADCValue));
        // The lower bound on the vector length catches readings near zero on both channels, which
        // the two limits above would let through.
        EXPECT_GT(dVector, 900.0);
        EXPECT_LE(dVector, 1500.0);
    }
    // The scale moves: the samples are not one reading repeated.
    EXPECT_NE(samples.front().ssSIN_ADCValue, samples.back().ssSIN_ADCValue);
}

// The adapter is pulled in the middle of a tick: the tick ends, keeps what it had, and later
// ticks store nothing rather than wait.
TEST_F(EmulatedUsbMeasurement, UnplugDuringAMeasurementEndsTheTicksWithoutHanging) {
    StatusChanged();
    const uint64_t ulBefore = m_world->writeCount(m_adapter, 0);
    Tick();
    // The first tick serves as calibration: it stores ten samples, so a tenth of its writes is the
    // cost of one.
    const uint64_t ulPerSample = (m_world->writeCount(m_adapter, 0) - ulBefore) / 10;
    ASSERT_GT(ulPerSample, 0u);
    // Three samples' worth of writes pass and the adapter vanishes within the fourth. With 5
    // writes per sample the argument is 16. The stream then holds 10 + 3 = 13 samples.
    m_world->injectFault(
        m_adapter, 0, {sim::TransferFaultKind::VanishDuring, static_cast<uint32_t>(3 * ulPerSample + 1), 1});
    Tick();
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), 13);
    // With the adapter gone the acquisition must still signal its event, or this call would never
    // return.
    Tick();
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), 13);
    EXPECT_TRUE(m_world->adapters().empty());
}

} // namespace

int main(int argc, char** argv) {
    // The Qt application object must exist before the tests use Qt's event handling, and it
    // outlives them all.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
