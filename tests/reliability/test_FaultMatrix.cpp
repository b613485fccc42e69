// Every injected fault of the simulated adapter and IC during every activity that writes to or
// reads from the IC: the activity ends within its time-outs, a failure is reported as one, the IC's
// EEPROM holds what was intended whenever success is reported, and the IC is never left
// write-enabled nor the board's EEPROM framing open while the adapter can still reach them.
#include "CConfigProgrammer.h"
#include "CEepromTransfer.h"
#include "ConfigSimFixture.h"

#include <chrono>
#include <future>
#include <ostream>
#include <string>

namespace {

constexpr WORD kCfgtmBase = 0x0123;
// Generous: the longest activity here takes a few seconds of simulated time, each time-out a few more.
constexpr uint64_t kActivityBoundUs = 120'000'000;
// A verify that read but found differences: its warning is shown.
constexpr DWORD kInconsistent = 0xFFFF'FFFF;

enum class EFault {
    None,
    OpenRefused,
    NoSync,
    ShortReply,
    NoReply,
    LateReply,
    UnplugBefore,
    UnplugDuring,
    UnplugAfter,
    ChannelBSilence,
    EepromBusy,
};

enum class EActivity { EepromImageWrite, ConfigProgramVerify };

const char* Name(EFault e) {
    switch (e) {
    case EFault::None:
        return "None";
    case EFault::OpenRefused:
        return "OpenRefused";
    case EFault::NoSync:
        return "NoSync";
    case EFault::ShortReply:
        return "ShortReply";
    case EFault::NoReply:
        return "NoReply";
    case EFault::LateReply:
        return "LateReply";
    case EFault::UnplugBefore:
        return "UnplugBefore";
    case EFault::UnplugDuring:
        return "UnplugDuring";
    case EFault::UnplugAfter:
        return "UnplugAfter";
    case EFault::ChannelBSilence:
        return "ChannelBSilence";
    case EFault::EepromBusy:
        return "EepromBusy";
    }
    return "?";
}

const char* Name(EActivity e) {
    return e == EActivity::EepromImageWrite ? "EepromImageWrite" : "ConfigProgramVerify";
}

struct SCase {
    EFault eFault;
    EActivity eActivity;
    // The channel-A write the transfer faults strike, counted from the activity's start: early
    // (inside the write enable) or in the middle of the EEPROM words.
    uint32_t uAtWrite;
};

void PrintTo(const SCase& c, std::ostream* os) {
    *os << Name(c.eFault) << "/" << Name(c.eActivity) << "@" << c.uAtWrite;
}

// What an activity reports and what it meant to leave in the EEPROM.
struct SOutcome {
    DWORD dwStatus = 0;
    std::vector<std::pair<uint8_t, WORD>> intended;
};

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

    void Arm(const SCase& c) {
        auto transfer = [&](sim::TransferFaultKind kind, std::size_t uChannel, uint32_t uTimes = 1) {
            sim::TransferFault fault;
            fault.kind = kind;
            fault.atWrite = c.uAtWrite;
            fault.times = uTimes;
            fault.keepBytes = 1;
            fault.delayUs = 2'000'000;
            m_world->injectFault(m_adapter, uChannel, fault);
        };
        switch (c.eFault) {
        case EFault::None:
        case EFault::UnplugAfter:
            break;
        case EFault::OpenRefused:
            m_world->refuseOpens(m_adapter, 0);
            m_world->refuseOpens(m_adapter, 1);
            break;
        case EFault::NoSync:
            m_world->setSyncAnswer(m_adapter, 0, false);
            break;
        case EFault::ShortReply:
            transfer(sim::TransferFaultKind::ShortReply, 0);
            break;
        case EFault::NoReply:
            transfer(sim::TransferFaultKind::NoReply, 0);
            break;
        case EFault::LateReply:
            transfer(sim::TransferFaultKind::LateReply, 0);
            break;
        case EFault::UnplugBefore:
            transfer(sim::TransferFaultKind::VanishBefore, 0);
            break;
        case EFault::UnplugDuring:
            transfer(sim::TransferFaultKind::VanishDuring, 0);
            break;
        case EFault::ChannelBSilence: {
            sim::TransferFault fault;
            fault.kind = sim::TransferFaultKind::NoReply;
            fault.times = 0;
            m_world->injectFault(m_adapter, 1, fault);
            break;
        }
        case EFault::EepromBusy:
            m_ic->eeprom().holdBusyUntil(platform::Clock::nowUs() + 5'000'000);
            break;
        }
    }

    SOutcome Run(EActivity eActivity) {
        return eActivity == EActivity::EepromImageWrite ? WriteImage() : ProgramAndVerify();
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
        if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
            ADD_FAILURE() << "the EEPROM transfer hangs";
            transfer.Cancel();
        }
        transfer.Wait();
        const CEepromTransfer::SResult result = future.get();
        outcome.dwStatus = result.dwStatus;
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

    // The state every activity must leave, whatever struck it.
    void ExpectClearState(const SOutcome& outcome, const char* what) {
        const bool bPlugged = !m_world->adapters().empty();
        if (bPlugged) {
            EXPECT_EQ(m_ic->peek32(REG_CFGTM) & 0xFC00u, 0u) << what << ": the IC is left write-enabled";
            EXPECT_FALSE(m_world->board(m_adapter)->framingOpen())
                << what << ": the EEPROM framing is left open";
        } else {
            EXPECT_NE(outcome.dwStatus, 0u) << what << ": the adapter went, yet success is reported";
        }
        if (outcome.dwStatus == 0) {
            int nWrong = 0;
            for (const auto& [byWord, wValue] : outcome.intended) {
                nWrong += EepromWord(byWord) != wValue ? 1 : 0;
            }
            EXPECT_EQ(nWrong, 0) << what << ": EEPROM words not as intended, yet success is reported";
        }
    }

    CNerixDoc m_doc;
};

TEST_P(FaultMatrixTest, EndsInAClearState) {
    const SCase c = GetParam();
    Connect();
    Arm(c);
    const uint64_t tStart = platform::Clock::nowUs();
    const SOutcome outcome = Run(c.eActivity);
    EXPECT_LT(platform::Clock::nowUs() - tStart, kActivityBoundUs) << "the activity outlasts its time-outs";
    ExpectClearState(outcome, "first run");

    if (c.eFault == EFault::None || c.eFault == EFault::LateReply) {
        EXPECT_EQ(outcome.dwStatus, 0u) << "nothing (or only slowness) struck, so it must succeed";
    }
    if (c.eFault == EFault::UnplugAfter) {
        // The adapter goes once the activity is done; the next attempt must fail and say so.
        ASSERT_EQ(outcome.dwStatus, 0u);
        m_world->unplug(m_adapter);
        const SOutcome again = Run(c.eActivity);
        EXPECT_NE(again.dwStatus, 0u) << "an activity without an adapter reports success";
    }
}

std::vector<SCase> AllCases() {
    std::vector<SCase> cases;
    for (const EActivity a : {EActivity::EepromImageWrite, EActivity::ConfigProgramVerify}) {
        for (const EFault f : {EFault::None, EFault::OpenRefused, EFault::NoSync, EFault::UnplugAfter,
                               EFault::ChannelBSilence, EFault::EepromBusy}) {
            cases.push_back({f, a, 1});
        }
        for (const EFault f : {EFault::ShortReply, EFault::NoReply, EFault::LateReply, EFault::UnplugBefore,
                               EFault::UnplugDuring}) {
            for (const uint32_t uAt : {1u, 2u, 3u, 4u, 20u}) {
                cases.push_back({f, a, uAt});
            }
        }
    }
    return cases;
}

std::string CaseName(const ::testing::TestParamInfo<SCase>& tested) {
    return std::string(Name(tested.param.eFault)) + "_" + Name(tested.param.eActivity) + "_at" +
           std::to_string(tested.param.uAtWrite);
}

INSTANTIATE_TEST_SUITE_P(Pairs, FaultMatrixTest, ::testing::ValuesIn(AllCases()), CaseName);

} // namespace
