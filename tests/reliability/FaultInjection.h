#pragma once

// The faults of the simulated adapter and IC that the reliability tests inject, and the table of
// (fault, activity) cases they run. Each test file has its own activities and says which faults
// make sense for them.
#include "NerixRegisterMap.h"

#include "sim/BoardLogic.h"
#include "sim/Faults.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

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
    EepromBusyBriefly,
    EepromSlow,
};

inline const char* Name(EFault e) {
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
    case EFault::EepromBusyBriefly:
        return "EepromBusyBriefly";
    case EFault::EepromSlow:
        return "EepromSlow";
    }
    return "?";
}

inline bool TouchesTheEeprom(EFault e) {
    return e == EFault::EepromBusy || e == EFault::EepromBusyBriefly || e == EFault::EepromSlow;
}

// Faults that strike one channel-A write, at a chosen place in the activity.
inline bool StrikesAWrite(EFault e) {
    return e == EFault::ShortReply || e == EFault::NoReply || e == EFault::LateReply ||
           e == EFault::UnplugBefore || e == EFault::UnplugDuring;
}

// Generous: an activity takes seconds of simulated time, each of its time-outs a few more.
inline constexpr uint64_t kActivityBoundUs = 120'000'000;
// A real-time bound on a worker: the workers run in virtual time, so a wait this long is a hang.
inline constexpr auto kHangBound = std::chrono::seconds(60);

// How late a late reply comes: well past the library's pauses, well inside any time-out.
inline constexpr uint64_t kLateReplyUs = 2'000'000;
// How long an EEPROM held busy stays busy: through a whole transfer, or through a few words only.
inline constexpr uint64_t kEepromBusyUs = 5'000'000;
inline constexpr uint64_t kEepromBusyBrieflyUs = 100'000;
// A slow EEPROM's write cycle: longer than the program's pause after each operation.
inline constexpr uint64_t kEepromSlowCycleUs = 15'000;

// Arms the fault on the adapter. The transfer faults strike channel A's write uAtWrite, counted from
// now; the others hold from now on (EEPROM busy for kEepromBusyUs of simulated time).
inline void ArmFault(sim::World& world, sim::World::AdapterId adapter, sim::NerixIc& ic, EFault eFault,
                     uint32_t uAtWrite) {
    auto transfer = [&](sim::TransferFaultKind kind) {
        sim::TransferFault fault;
        fault.kind = kind;
        fault.atWrite = uAtWrite;
        fault.keepBytes = 1;
        fault.delayUs = kLateReplyUs;
        world.injectFault(adapter, 0, fault);
    };
    switch (eFault) {
    case EFault::None:
    case EFault::UnplugAfter:
        break;
    case EFault::OpenRefused:
        world.refuseOpens(adapter, 0);
        world.refuseOpens(adapter, 1);
        break;
    case EFault::NoSync:
        world.setSyncAnswer(adapter, 0, false);
        break;
    case EFault::ShortReply:
        transfer(sim::TransferFaultKind::ShortReply);
        break;
    case EFault::NoReply:
        transfer(sim::TransferFaultKind::NoReply);
        break;
    case EFault::LateReply:
        transfer(sim::TransferFaultKind::LateReply);
        break;
    case EFault::UnplugBefore:
        transfer(sim::TransferFaultKind::VanishBefore);
        break;
    case EFault::UnplugDuring:
        transfer(sim::TransferFaultKind::VanishDuring);
        break;
    case EFault::ChannelBSilence: {
        sim::TransferFault fault;
        fault.kind = sim::TransferFaultKind::NoReply;
        fault.times = 0;
        world.injectFault(adapter, 1, fault);
        break;
    }
    case EFault::EepromBusy:
        ic.eeprom().holdBusyUntil(platform::Clock::nowUs() + kEepromBusyUs);
        break;
    case EFault::EepromBusyBriefly:
        ic.eeprom().holdBusyUntil(platform::Clock::nowUs() + kEepromBusyBrieflyUs);
        break;
    case EFault::EepromSlow:
        ic.eeprom().setBusyTimeUs(kEepromSlowCycleUs);
        break;
    }
}

// The EEPROM turns busy for kEepromBusyBrieflyUs at the first write the IC is asked for: the spell
// strikes the first words of a write, whatever pauses come before them, and has passed before the
// last ones, so only a read-back of the whole set shows the loss.
inline void HoldEepromBusyAtFirstWrite(sim::World& world, sim::World::AdapterId adapter, sim::NerixIc& ic) {
    std::shared_ptr<sim::BoardLogic> board = world.board(adapter);
    ic.setFramingSource([board, pIc = &ic, bStruck = false]() mutable {
        if (!bStruck) {
            bStruck = true;
            pIc->eeprom().holdBusyUntil(platform::Clock::nowUs() + kEepromBusyBrieflyUs);
        }
        return !board || board->framingOpen();
    });
}

// For a table of EEPROM faults in one test: the last row's slow cycle is undone and any busy
// spell has passed before eFault is armed.
inline void RearmEepromFault(sim::World& world, sim::World::AdapterId adapter, sim::NerixIc& ic,
                             EFault eFault) {
    ic.eeprom().setBusyTimeUs(sim::IcEeprom::kDefaultBusyUs);
    platform::Clock::sleepMs(static_cast<uint32_t>(kEepromBusyBrieflyUs / 1000));
    ArmFault(world, adapter, ic, eFault, 0);
}

// While the adapter can still reach them, the IC is not left write-enabled (CFGTM bits 10-15) and
// the board's EEPROM framing is closed.
inline void ExpectIcLeftSafe(sim::World& world, sim::World::AdapterId adapter, sim::NerixIc& ic,
                             const char* what) {
    if (world.adapters().empty()) {
        return;
    }
    EXPECT_EQ(ic.peek32(REG_CFGTM) & 0xFC00u, 0u) << what << ": the IC is left write-enabled";
    if (const auto board = world.board(adapter)) {
        EXPECT_FALSE(board->framingOpen()) << what << ": the EEPROM framing is left open";
    }
}

// What an activity that writes the EEPROM reports and what it meant to leave there.
struct SEepromOutcome {
    DWORD dwStatus = 0;
    std::vector<std::pair<uint8_t, WORD>> intended;
    // Besides the EEPROM words: what differs from the intended end although success is reported.
    std::string strNotAsIntended;
};

// The state every EEPROM-writing activity must leave, whatever struck it: the IC safe, a failure
// reported when the adapter went, and on success the intended words in place.
inline void ExpectClearState(sim::World& world, sim::World::AdapterId adapter, sim::NerixIc& ic,
                             const SEepromOutcome& outcome, const char* what) {
    ExpectIcLeftSafe(world, adapter, ic, what);
    if (world.adapters().empty()) {
        EXPECT_NE(outcome.dwStatus, 0u) << what << ": the adapter went, yet success is reported";
    }
    if (outcome.dwStatus == 0) {
        int nWrong = 0;
        for (const auto& [byWord, wValue] : outcome.intended) {
            nWrong += ic.eeprom().word(byWord) != wValue ? 1 : 0;
        }
        EXPECT_EQ(nWrong, 0) << what << ": EEPROM words not as intended, yet success is reported";
    }
    EXPECT_EQ(outcome.strNotAsIntended, "") << what;
}

// A coefficient area's words before a write, so that its validity word can be judged afterwards.
struct SAreaBefore {
    uint8_t byValidWord = 0;
    uint8_t byFirst = 0;
    std::vector<WORD> words;

    static SAreaBefore Of(sim::NerixIc& ic, uint8_t byValidWord, uint8_t byFirst, std::size_t uCount) {
        SAreaBefore area{byValidWord, byFirst, {}};
        for (std::size_t i = 0; i < uCount; ++i) {
            area.words.push_back(ic.eeprom().word(static_cast<uint8_t>(byFirst + i)));
        }
        return area;
    }
};

// The IC loads an area while its validity word holds the marker: that may be over the old words
// or over the whole new set, never over a mix of the two.
inline void ExpectNoValidMix(sim::NerixIc& ic, const SAreaBefore& before, std::span<const WORD> newWords,
                             const char* what) {
    if (ic.eeprom().word(before.byValidWord) != EEP_VALID_MARKER) {
        return;
    }
    bool bOld = true;
    bool bNew = newWords.size() == before.words.size();
    for (std::size_t i = 0; i < before.words.size(); ++i) {
        const WORD wNow = ic.eeprom().word(static_cast<uint8_t>(before.byFirst + i));
        bOld = bOld && wNow == before.words[i];
        bNew = bNew && wNow == newWords[i];
    }
    EXPECT_TRUE(bOld || bNew) << what << ": the area is valid over a mixed set";
}

template <typename Activity>
struct SFaultCase {
    EFault eFault;
    Activity eActivity;
    // The channel-A write a transfer fault strikes, counted from the activity's start.
    uint32_t uAtWrite;
};

template <typename Activity>
void PrintTo(const SFaultCase<Activity>& c, std::ostream* os) {
    *os << Name(c.eFault) << "/" << Name(c.eActivity) << "@" << c.uAtWrite;
}

template <typename Activity>
std::string FaultCaseName(const ::testing::TestParamInfo<SFaultCase<Activity>>& tested) {
    return std::string(Name(tested.param.eFault)) + "_" + Name(tested.param.eActivity) + "_at" +
           std::to_string(tested.param.uAtWrite);
}

// Every fault for every activity that `applies` keeps; the transfer faults once at each of
// strikeAt's writes.
template <typename Activity>
std::vector<SFaultCase<Activity>> FaultCases(std::initializer_list<Activity> activities,
                                             std::initializer_list<uint32_t> strikeAt,
                                             const std::function<bool(EFault, Activity)>& applies) {
    std::vector<SFaultCase<Activity>> cases;
    for (const Activity a : activities) {
        for (const EFault f :
             {EFault::None, EFault::OpenRefused, EFault::NoSync, EFault::ShortReply, EFault::NoReply,
              EFault::LateReply, EFault::UnplugBefore, EFault::UnplugDuring, EFault::UnplugAfter,
              EFault::ChannelBSilence, EFault::EepromBusy, EFault::EepromBusyBriefly, EFault::EepromSlow}) {
            if (!applies(f, a)) {
                continue;
            }
            if (!StrikesAWrite(f)) {
                cases.push_back({f, a, 1});
                continue;
            }
            for (const uint32_t uAt : strikeAt) {
                cases.push_back({f, a, uAt});
            }
        }
    }
    return cases;
}
