#pragma once

#include "sim/Faults.h"

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace sim {

// The faults armed on one interface. Not thread-safe: used under the world's lock.
class FaultPlan {
public:
    // writesSoFar is the interface's write count when the fault is injected.
    void inject(const TransferFault& fault, uint64_t writesSoFar);
    void setRandom(const RandomFaults& faults);
    // Refuses the next `times` opens (0 = every open until cleared).
    void refuseOpens(uint32_t times);
    void clear();

    // Called for every open; true when this one is refused.
    bool takeOpenRefusal();
    // Called for every write with its 1-based number on the interface.
    WriteVerdict onWrite(uint64_t writeNumber);

private:
    struct Armed {
        TransferFault fault;
        uint64_t first;
    };

    static void apply(const TransferFault& fault, WriteVerdict& verdict);

    std::vector<Armed> m_armed;
    std::optional<RandomFaults> m_random;
    std::mt19937 m_generator;
    bool m_refuseOpens = false;
    uint32_t m_refusalsLeft = 0;
};

} // namespace sim
