// Every EEPROM writer x the IC's write policy x a fault while it writes: under either policy a
// writer that nothing struck succeeds with its words in place; an EEPROM busy through the write or
// an adapter pulled mid-write ends in a failure shown to the user; and whatever happened the IC is
// left without the write enable, the framing closed, and no coefficient area valid over a mix.
// Every writer, cut at each of its channel-A writes (a long one at every k-th and at each of its last
// ones): no validity word holds the marker over an area that is neither wholly old nor wholly new,
// and a write that did not put every word in place was reported.
#include "EepromWriterTable.h"

#include <algorithm>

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

// Every writer cut at one channel-A write (a failed transfer or the adapter pulled) anywhere from the
// write enable to the framing's end.
enum class ECut { Fail, Unplug };

struct SCutCase {
    EWriter eWriter;
    EPolicy ePolicy;
    ECut eCut;
    uint32_t uAtWrite;
};

// How many channel-A writes each writer makes on a clean run, at most (pinned below): the cuts
// reach the very end, where the markers go in.
struct SWriterSpan {
    EWriter eWriter;
    uint32_t uWrites;
};
constexpr std::array<SWriterSpan, 14> kSpans = {{{EWriter::ConfigProgram, 100},
                                                 {EWriter::PageImage, 1040},
                                                 {EWriter::PageGroup, 42},
                                                 {EWriter::PageValidate, 14},
                                                 {EWriter::PageScInvalidate, 5},
                                                 {EWriter::PageCfg2Mirror, 37},
                                                 {EWriter::PageZyTable, 130},
                                                 {EWriter::CalibrationStore, 42},
                                                 {EWriter::ExpertProgram, 103},
                                                 {EWriter::ProductionTest, 47},
                                                 {EWriter::ProductionWord, 6},
                                                 {EWriter::FactoryReset, 914},
                                                 {EWriter::CoefficientImport, 46},
                                                 {EWriter::CoefficientImportActivating, 62}}};
constexpr bool HasASpan(EWriter eWriter) {
    return std::any_of(kSpans.begin(), kSpans.end(),
                       [eWriter](const SWriterSpan& span) { return span.eWriter == eWriter; });
}
static_assert(std::all_of(kEveryWriter.begin(), kEveryWriter.end(), HasASpan), "a writer that is never cut");

// A writer of a few words is cut at every write; a longer one at every k-th write and at every one
// of the last few, where the markers and the session's end are.
constexpr uint32_t kCutEveryWriteUpTo = 130;
constexpr uint32_t kCutStep = 13;
constexpr uint32_t kCutTail = 24;

std::string CutCaseName(const ::testing::TestParamInfo<SCutCase>& info) {
    return std::string(Name(info.param.eWriter)) +
           (info.param.ePolicy == EPolicy::Strict ? "_Strict_" : "_Lenient_") +
           (info.param.eCut == ECut::Fail ? "Fail" : "Unplug") + std::to_string(info.param.uAtWrite);
}

std::vector<SCutCase> CutCases() {
    std::vector<SCutCase> cases;
    for (const SWriterSpan& span : kSpans) {
        std::vector<uint32_t> positions;
        const uint32_t uStep = span.uWrites <= kCutEveryWriteUpTo ? 1 : kCutStep;
        for (uint32_t u = 1; u <= span.uWrites; u += uStep) {
            positions.push_back(u);
        }
        for (uint32_t u = span.uWrites > kCutTail ? span.uWrites - kCutTail : 1; u <= span.uWrites; ++u) {
            if (std::find(positions.begin(), positions.end(), u) == positions.end()) {
                positions.push_back(u);
            }
        }
        for (const EPolicy ePolicy : {EPolicy::Strict, EPolicy::Lenient}) {
            for (const ECut eCut : {ECut::Fail, ECut::Unplug}) {
                for (const uint32_t u : positions) {
                    cases.push_back({span.eWriter, ePolicy, eCut, u});
                }
            }
        }
    }
    return cases;
}

class EepromWriterCutTest : public EepromWriterBench, public ::testing::WithParamInterface<SCutCase> {};

TEST_P(EepromWriterCutTest, LeavesNoAreaValidOverAMix) {
    const SCutCase c = GetParam();
    m_ic->setStrictWriteEnable(c.ePolicy == EPolicy::Strict);
    Connect();
    const Snapshot before = TakeSnapshot();
    const auto arm = [&] {
        sim::TransferFault fault;
        fault.kind =
            c.eCut == ECut::Fail ? sim::TransferFaultKind::FailStatus : sim::TransferFaultKind::VanishDuring;
        fault.atWrite = c.uAtWrite;
        m_world->injectFault(m_adapter, 0, fault);
    };
    const SWriterOutcome outcome = Run(c.eWriter, arm);
    const std::string what = CutCaseName({c, 0});
    // A cut past the last word (the restart, the registers, the end of the session) may leave a
    // success: the words are all in. Whatever it struck, the IC is left safe.
    ExpectIcLeftSafe(*m_world, m_adapter, *m_ic, what.c_str());
    ExpectNoTornArea(before, outcome, what);
    EXPECT_EQ(outcome.eeprom.strNotAsIntended, "") << what;
}

INSTANTIATE_TEST_SUITE_P(Writers, EepromWriterCutTest, ::testing::ValuesIn(CutCases()), CutCaseName);

// The cuts above reach each writer's end only while it makes no more writes than its span.
class EepromWriterSpanTest : public EepromWriterBench, public ::testing::WithParamInterface<SWriterSpan> {};

TEST_P(EepromWriterSpanTest, CutsReachTheLastWrite) {
    const SWriterSpan span = GetParam();
    Connect();
    uint64_t uStart = 0;
    const SWriterOutcome outcome = Run(span.eWriter, [&] { uStart = m_world->writeCount(m_adapter, 0); });
    ASSERT_EQ(outcome.eeprom.dwStatus, 0u);
    const uint64_t uWrites = m_world->writeCount(m_adapter, 0) - uStart;
    EXPECT_LE(uWrites, span.uWrites);
    EXPECT_GT(uWrites + kCutTail, span.uWrites) << "the last cuts fall short of the end";
}

std::string SpanName(const ::testing::TestParamInfo<SWriterSpan>& info) {
    return Name(info.param.eWriter);
}

INSTANTIATE_TEST_SUITE_P(Writers, EepromWriterSpanTest, ::testing::ValuesIn(kSpans), SpanName);

} // namespace
