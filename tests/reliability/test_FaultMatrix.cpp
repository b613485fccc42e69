// Every injected fault of the simulated adapter and IC during the activities that find, open,
// write to or read from the IC: the activity ends within its time-outs, a failure is reported as
// one, the IC's EEPROM (or the device list, or the detected IC) is as intended whenever success is
// reported, and the IC is never left write-enabled nor the board's EEPROM framing open while the
// adapter can still reach them.
#include "CConfigProgrammer.h"
#include "CDeviceScanTask.h"
#include "CEepromTransfer.h"
#include "CFrameEepromCommands.h"
#include "ConfigSimFixture.h"
#include "EepromDefaultImage.h"
#include "FaultInjection.h"

#include "../pageservices/EepromJobRun.h"

#include "winport/ScriptedPrompter.h"

#include <QObject>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>

namespace {

constexpr WORD kCfgtmBase = 0x0123;
// A verify that read but found differences: its warning is shown.
constexpr DWORD kInconsistent = 0xFFFF'FFFF;

enum class EActivity { Scan, Detection, EepromImageWrite, EepromFactoryReset, ConfigProgramVerify };

const char* Name(EActivity e) {
    switch (e) {
    case EActivity::Scan:
        return "Scan";
    case EActivity::Detection:
        return "Detection";
    case EActivity::EepromImageWrite:
        return "EepromImageWrite";
    case EActivity::EepromFactoryReset:
        return "EepromFactoryReset";
    case EActivity::ConfigProgramVerify:
        return "ConfigProgramVerify";
    }
    return "?";
}

using SCase = SFaultCase<EActivity>;

using SOutcome = SEepromOutcome;

class FaultMatrixTest : public ConfigSimFixture, public ::testing::WithParamInterface<SCase> {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        m_doc.SetDefaults();
        m_doc.m_RegisterImage[CNerixDoc::RI_CFG1] = 0x2917;
        m_doc.m_RegisterImage[CNerixDoc::RI_CFG3] = 0x0024;
        m_doc.m_RegisterImage[CNerixDoc::RI_PRE_ST] = 0x1111;
        m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM] = kCfgtmBase;
        m_doc.SetModifiedFlag(0);
        m_ic->eeprom().fill(0x5A5A);
    }

    void Arm(const SCase& c) { ArmFault(*m_world, m_adapter, *m_ic, c.eFault, c.uAtWrite); }

    SOutcome Run(EActivity eActivity) {
        switch (eActivity) {
        case EActivity::Scan:
            return Scan();
        case EActivity::Detection:
            return Detect();
        case EActivity::EepromImageWrite:
            return WriteImage();
        case EActivity::EepromFactoryReset:
            return ResetEeprom();
        case EActivity::ConfigProgramVerify:
            return ProgramAndVerify();
        }
        return {};
    }

    // The device selection's scan thread: success is a list that holds the adapter, both channels.
    SOutcome Scan() {
        QObject target;
        CDeviceScanTask task;
        EXPECT_TRUE(task.Start(&target));
        const auto tDeadline = std::chrono::steady_clock::now() + kHangBound;
        while (task.IsRunning() && std::chrono::steady_clock::now() < tDeadline) {
            std::this_thread::yield();
        }
        EXPECT_FALSE(task.IsRunning()) << "the scan hangs";
        task.Wait();
        SOutcome outcome;
        std::vector<std::string> serials;
        for (DWORD i = 0; g_Modell.m_DevList.pDevInfo != nullptr && i < g_Modell.m_DevList.dwNumDevs; ++i) {
            const char* pszSerial = g_Modell.m_DevList.pDevInfo[i].SerialNumber;
            serials.emplace_back(pszSerial,
                                 strnlen(pszSerial, sizeof g_Modell.m_DevList.pDevInfo[i].SerialNumber));
        }
        outcome.dwStatus = serials.empty() ? DWORD{NERIX_ERR_NO_ADAPTER} : 0;
        if (!serials.empty() && serials != std::vector<std::string>{"NX01A", "NX01B"}) {
            outcome.strNotAsIntended = "the device list holds the adapter only in halves";
        }
        return outcome;
    }

    // As the device selection opens an adapter and the view then reads the IC's identity: success
    // is an open adapter of the right type and an identity read that found the IC.
    SOutcome Detect() {
        SOutcome outcome;
        g_Modell.m_pSpiChannelA->DeleteFTDIDevicesList(&g_Modell.m_DevList);
        outcome.dwStatus = g_Modell.m_pSpiChannelA->CreateFTDIDeviceList(&g_Modell.m_DevList);
        if (outcome.dwStatus != 0) {
            return outcome;
        }
        const int iIndex = g_Modell.m_pSpiChannelA->SearchFTDIDevice("NX01A", &g_Modell.m_DevList);
        if (iIndex < 0 || !DetectAdapterType(static_cast<WORD>(iIndex))) {
            outcome.dwStatus = NERIX_ERR_NO_ADAPTER;
            return outcome;
        }
        g_Modell.SetSerial("NX01A");
        g_Modell.m_wClockDivisor = 2;
        outcome.dwStatus = OpenAdapter();
        if (outcome.dwStatus != 0) {
            if (g_Modell.IsChannelAOpen()) {
                outcome.strNotAsIntended = "a failed open leaves channel A open";
            }
            return outcome;
        }
        DWORD dwIdStat = 0;
        outcome.dwStatus = g_Modell.m_pSpiChannelA->ReadRegister32(REG_STAT, &dwIdStat, g_Modell.ReadSlave(),
                                                                   g_Modell.m_byReadDelay);
        const NerixIdentity identity = DecodeIdentity(dwIdStat);
        if (outcome.dwStatus == 0 && (!identity.bPresent || identity.iVariant != IC_VARIANT_NERIX)) {
            outcome.strNotAsIntended = "the identity read succeeds but does not find the IC";
        }
        if (outcome.dwStatus == 0 && g_Modell.m_iAdapterType != ADAPTER_TYPE_DUAL) {
            outcome.strNotAsIntended = "the adapter type is not recognised";
        }
        return outcome;
    }

    SOutcome WriteImage() {
        CEepromTransfer::SJob job;
        job.eKind = CEepromTransfer::EKind::Write;
        job.words.resize(256);
        for (std::size_t i = 0; i < job.words.size(); ++i) {
            job.words[i] = static_cast<WORD>(0x4000 + i * 3);
        }
        job.bFramed = true;
        job.dwBeginPauseMs = 300;
        job.dwEndPauseMs = 300;
        job.wCfgtmBase = kCfgtmBase;
        job.bReadBack = true; // as the EEPROM page writes a whole image
        SOutcome outcome;
        for (std::size_t i = 0; i < job.words.size(); ++i) {
            outcome.intended.emplace_back(static_cast<uint8_t>(i), job.words[i]);
        }
        std::promise<CEepromTransfer::SResult> promise;
        auto future = promise.get_future();
        CEepromTransfer transfer;
        EXPECT_TRUE(transfer.Start(
            std::move(job), [&promise](CEepromTransfer::SResult r) { promise.set_value(std::move(r)); }));
        // A real-time bound: the worker runs in virtual time, so a wait this long is a hang.
        if (future.wait_for(kHangBound) != std::future_status::ready) {
            ADD_FAILURE() << "the EEPROM transfer hangs";
            transfer.Cancel();
        }
        transfer.Wait();
        const CEepromTransfer::SResult result = future.get();
        outcome.dwStatus = result.dwStatus;
        return outcome;
    }

    // The frame's command that puts the factory image into the EEPROM, keeping the production word;
    // its message is the last the user is shown.
    SOutcome ResetEeprom() {
        SOutcome outcome;
        std::optional<EepromImage> image = LoadEepromImageResource(IDR_EEPROM_DEFAULT_RESET);
        EXPECT_TRUE(image);
        for (std::size_t i = 0; image && i < image->size(); ++i) {
            const auto byWord = static_cast<uint8_t>(i);
            outcome.intended.emplace_back(byWord,
                                          byWord == EEP_WORD_PRODUCTION ? EepromWord(byWord) : (*image)[i]);
        }
        winport::ScriptedPrompter prompter({winport::IDYES});
        CFrameEepromCommands commands(m_doc);
        outcome.dwStatus = RunJobToEnd<DWORD>(
            [&](CEepromJob& job, auto done) { commands.ResetEeprom(job, done); }, DWORD{0xFFFF'FFFF});
        const auto& shown = prompter.questions();
        const bool bErrorShown =
            !shown.empty() && (shown.back().flags & winport::MB_ICONMASK) == winport::MB_ICONERROR;
        if (outcome.dwStatus != 0 && !bErrorShown) {
            outcome.strNotAsIntended = "the reset failed without an error message";
        }
        if (outcome.dwStatus == 0 && bErrorShown) {
            outcome.strNotAsIntended = "the reset succeeded with an error message";
        }
        return outcome;
    }

    SOutcome ProgramAndVerify() {
        CConfigProgrammer programmer(m_doc);
        SOutcome outcome;
        outcome.dwStatus = programmer.Program();
        outcome.intended = {{0x06, 0x2917}, {0x0A, 0x0024}, {0x12, 0x1111}};
        if (outcome.dwStatus == 0) {
            // The verify's warning is the message a failed program needs: only a verify that
            // read everything and found it consistent confirms the program.
            const CConfigProgrammer::SVerifyResult verified = programmer.Verify(IC_VARIANT_NERIX);
            if (!verified.Consistent()) {
                outcome.dwStatus = verified.dwStatus != 0 ? verified.dwStatus : kInconsistent;
            }
        }
        return outcome;
    }

    void ExpectClearState(const SOutcome& outcome, const char* what) {
        ::ExpectClearState(*m_world, m_adapter, *m_ic, outcome, what);
    }

    CNerixDoc m_doc;
};

TEST_P(FaultMatrixTest, EndsInAClearState) {
    const SCase c = GetParam();
    if (c.eActivity == EActivity::Scan || c.eActivity == EActivity::Detection) {
        // These find and open the adapter themselves.
        m_adapter = m_world->plug(
            sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, m_ic));
    } else {
        Connect();
    }
    Arm(c);
    const uint64_t tStart = platform::Clock::nowUs();
    const SOutcome outcome = Run(c.eActivity);
    EXPECT_LT(platform::Clock::nowUs() - tStart, kActivityBoundUs) << "the activity outlasts its time-outs";
    ExpectClearState(outcome, "first run");

    if (c.eFault == EFault::None || c.eFault == EFault::LateReply) {
        EXPECT_EQ(outcome.dwStatus, 0u) << "nothing (or only slowness) struck, so it must succeed";
    }
    if (c.eActivity == EActivity::Detection &&
        (c.eFault == EFault::ShortReply || c.eFault == EFault::NoReply)) {
        // The fault struck once and has passed: nothing of it may keep the next attempt from the IC.
        EXPECT_EQ(Run(c.eActivity).dwStatus, 0u) << "a passing fault leaves the adapter unusable";
    }
    if (c.eFault == EFault::UnplugAfter) {
        // The adapter goes once the activity is done; the next attempt must fail and say so.
        ASSERT_EQ(outcome.dwStatus, 0u);
        m_world->unplug(m_adapter);
        const SOutcome again = Run(c.eActivity);
        EXPECT_NE(again.dwStatus, 0u) << "an activity without an adapter reports success";
    }
}

// Which faults can strike an activity.
bool Applies(EFault eFault, EActivity eActivity) {
    switch (eActivity) {
    case EActivity::Scan:
        // A scan only lists the adapters: it opens nothing and makes no transfer.
        return eFault == EFault::None || eFault == EFault::OpenRefused || eFault == EFault::UnplugAfter;
    case EActivity::Detection:
        // Detection does not touch the EEPROM.
        return !TouchesTheEeprom(eFault);
    case EActivity::EepromImageWrite:
    case EActivity::EepromFactoryReset:
    case EActivity::ConfigProgramVerify:
        return true;
    }
    return false;
}

INSTANTIATE_TEST_SUITE_P(Pairs, FaultMatrixTest,
                         ::testing::ValuesIn(FaultCases<EActivity>(
                             {EActivity::Scan, EActivity::Detection, EActivity::EepromImageWrite,
                              EActivity::EepromFactoryReset, EActivity::ConfigProgramVerify},
                             {1u, 2u, 3u, 4u, 20u}, Applies)),
                         FaultCaseName<EActivity>);

} // namespace
