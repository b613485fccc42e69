/*
 * Decides which faults strike a given write or open. Faults armed for certain write numbers and an
 * optional random fault are merged into one verdict per write, which the caller has to carry out.
 * Write numbers come from the caller and must count on the same scale in inject and onWrite.
 * Refused opens are counted separately.
 */
#include "sim/FaultPlan.h"

namespace sim {

void FaultPlan::inject(const TransferFault& fault, uint64_t writesSoFar) {
    // Positions are relative to the writes already made: after 10 writes, atWrite 0 or 1 means
    // write 11, and 3 means write 13.
    m_armed.push_back(Armed{fault, writesSoFar + (fault.atWrite == 0 ? 1 : fault.atWrite)});
}

void FaultPlan::setRandom(const RandomFaults& faults) {
    m_random = faults;
    // Reseeding restarts the sequence, so equal settings repeat the same hits.
    m_generator.seed(faults.seed);
}

// Zero refuses opens until clear() is called.
void FaultPlan::refuseOpens(uint32_t times) {
    m_refuseOpens = true;
    m_refusalsLeft = times;
}

void FaultPlan::clear() {
    m_armed.clear();
    m_random.reset();
    m_refuseOpens = false;
    m_refusalsLeft = 0;
}

bool FaultPlan::takeOpenRefusal() {
    if (!m_refuseOpens) {
        return false;
    }
    // A count of 2 gives true, true, false. A count of 0 skips the decrement and so does not run
    // out.
    if (m_refusalsLeft > 0 && --m_refusalsLeft == 0) {
        m_refuseOpens = false;
    }
    return true;
}

WriteVerdict FaultPlan::onWrite(uint64_t writeNumber) {
    WriteVerdict verdict;
    for (const Armed& a : m_armed) {
        bool started = writeNumber >= a.first;
        // Times 0 has no end; a fault starting at write 11 with times 2 hits writes 11 and 12.
        bool within = a.fault.times == 0 || writeNumber < a.first + a.fault.times;
        if (started && within) {
            apply(a.fault, verdict);
        }
    }
    if (m_random) {
        // One draw per write whatever the outcome, so the sequence depends on the seed alone.
        std::bernoulli_distribution hit(m_random->probability);
        if (hit(m_generator)) {
            TransferFault fault;
            fault.kind = m_random->kind;
            fault.status = m_random->status;
            fault.keepBytes = m_random->keepBytes;
            apply(fault, verdict);
        }
    }
    return verdict;
}

// Faults on the same write add up: flags stay set and delays are summed, 100 and 200 giving 300
// us, while a later fault overwrites keepBytes and status.
void FaultPlan::apply(const TransferFault& fault, WriteVerdict& verdict) {
    switch (fault.kind) {
    case TransferFaultKind::ShortReply:
        verdict.trimReply = true;
        verdict.keepBytes = fault.keepBytes;
        break;
    case TransferFaultKind::NoReply:
        verdict.trimReply = true;
        verdict.keepBytes = 0;
        break;
    case TransferFaultKind::FailStatus:
        verdict.fail = true;
        verdict.status = fault.status;
        break;
    case TransferFaultKind::VanishBefore:
        verdict.vanishBefore = true;
        break;
    case TransferFaultKind::VanishDuring:
        verdict.vanishAfter = true;
        break;
    case TransferFaultKind::LateReply:
        verdict.delayUs += fault.delayUs;
        break;
    }
}

} // namespace sim
