#pragma once

#include "d2xx/d2xx.h"

#include <cstdint>

namespace sim {

// Faults on one interface's driver writes. Writes are counted per interface; atWrite is counted
// from the moment the fault is injected (1 = the next write).
enum class TransferFaultKind {
    ShortReply,   // the write's reply loses all but keepBytes of its bytes
    NoReply,      // the write's reply is lost entirely
    FailStatus,   // the write fails with status, nothing reaches the engine
    VanishBefore, // the adapter is unplugged just before the write, which fails
    VanishDuring, // the write is taken, then the adapter is unplugged before it answers
    LateReply,    // the write's reply arrives delayUs of simulated time after it would have
};

struct TransferFault {
    TransferFaultKind kind = TransferFaultKind::NoReply;
    uint32_t atWrite = 1;
    uint32_t times = 1; // consecutive writes hit; 0 = every write from atWrite on
    FT_STATUS status = FT_IO_ERROR;
    uint32_t keepBytes = 0;
    uint64_t delayUs = 0;
};

// A fault that strikes each write with a probability, from a seeded generator: the same seed gives
// the same writes hit, run after run.
struct RandomFaults {
    TransferFaultKind kind = TransferFaultKind::NoReply;
    double probability = 0.0;
    uint32_t seed = 1;
    FT_STATUS status = FT_IO_ERROR;
    uint32_t keepBytes = 0;
};

// What a write must suffer, as decided by the fault plan.
struct WriteVerdict {
    bool fail = false;
    FT_STATUS status = FT_OK;
    bool vanishBefore = false;
    bool vanishAfter = false;
    bool trimReply = false;
    uint32_t keepBytes = 0;
    uint64_t delayUs = 0;
};

} // namespace sim
