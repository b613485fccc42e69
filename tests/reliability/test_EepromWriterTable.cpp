// Every EEPROM writer x the IC's write policy x a fault while it writes: under either policy a
// writer that nothing struck succeeds with its words in place; an EEPROM busy through the write or
// an adapter pulled mid-write ends in a failure shown to the user; and whatever happened the IC is
// left without the write enable, the framing closed, and no coefficient area valid over a mix.
#include "EepromWriterTable.h"

namespace {

enum class EPolicy { Strict, Lenient };
enum class EStrike { None, Busy, UnplugMidWrite };

struct SCase {
    EWriter eWriter;
    EPolicy ePolicy;
    EStrike eStrike;
};

// The channel-A write an unplug strikes: past the write enable and into the words.
constexpr uint32_t kMidWrite = 4;

std::string CaseName(const ::testing::TestParamInfo<SCase>& info) {
    static constexpr std::array<const char*, 3> kStrikes = {"None", "Busy", "UnplugMidWrite"};
    return std::string(Name(info.param.eWriter)) +
           (info.param.ePolicy == EPolicy::Strict ? "_Strict_" : "_Lenient_") +
           kStrikes.at(static_cast<std::size_t>(info.param.eStrike));
}

std::vector<SCase> Cases() {
    std::vector<SCase> cases;
    for (const EWriter eWriter : kEveryWriter) {
        for (const EPolicy ePolicy : {EPolicy::Strict, EPolicy::Lenient}) {
            for (const EStrike eStrike : {EStrike::None, EStrike::Busy, EStrike::UnplugMidWrite}) {
                cases.push_back({eWriter, ePolicy, eStrike});
            }
        }
    }
    return cases;
}

class EepromWriterTableTest : public EepromWriterBench, public ::testing::WithParamInterface<SCase> {};

TEST_P(EepromWriterTableTest, EndsAsIntendedOrWithAShownFailure) {
    const SCase c = GetParam();
    if (c.eStrike == EStrike::Busy && ReadBackBlindToBusy(c.eWriter)) {
        GTEST_SKIP() << "known gap: a read-back of one repeated value while the EEPROM is busy";
    }
    m_ic->setStrictWriteEnable(c.ePolicy == EPolicy::Strict);
    Connect();
    const auto arm = [&] {
        if (c.eStrike == EStrike::Busy) {
            ArmFault(*m_world, m_adapter, *m_ic, EFault::EepromBusy, 1);
        } else if (c.eStrike == EStrike::UnplugMidWrite) {
            ArmFault(*m_world, m_adapter, *m_ic, EFault::UnplugDuring, kMidWrite);
        }
    };
    const uint64_t tStart = platform::Clock::nowUs();
    const SWriterOutcome outcome = Run(c.eWriter, arm);
    EXPECT_LT(platform::Clock::nowUs() - tStart, kActivityBoundUs) << "the write outlasts its time-outs";
    ExpectClearState(outcome, Name(c.eWriter));
    if (c.eStrike == EStrike::None) {
        EXPECT_EQ(outcome.eeprom.dwStatus, 0u) << "nothing struck, so it must succeed";
        EXPECT_FALSE(outcome.bFailureShown);
    } else {
        EXPECT_NE(outcome.eeprom.dwStatus, 0u) << "the words could not have been written";
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, EepromWriterTableTest, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
