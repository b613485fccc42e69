// Every EEPROM writer x the IC's write policy x a fault while it writes: under either policy a
// writer that nothing struck succeeds with its words in place; an EEPROM busy through the write or
// an adapter pulled mid-write ends in a failure shown to the user; and whatever happened the IC is
// left without the write enable, the framing closed, and no coefficient area valid over a mix.
// Every writer, cut at each of its channel-A writes (a long one at every k-th and at each of its last
// ones), and held up by a busy EEPROM whose spell ends at each of its EEPROM operations (likewise):
// no validity word holds the marker over an area that is neither wholly old nor wholly new, and a
// write that did not put every word in place was reported.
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
    uint32_t uSteps; // channel-A writes for the cuts, EEPROM operations for the busy spells
};
constexpr std::array<SWriterSpan, 14> kSpans = {{{EWriter::ConfigProgram, 100},
                                                 {EWriter::PageImage, 1041},
                                                 {EWriter::PageGroup, 42},
                                                 {EWriter::PageValidate, 14},
                                                 {EWriter::PageScInvalidate, 5},
                                                 {EWriter::PageCfg2Mirror, 37},
                                                 {EWriter::PageZyTable, 130},
                                                 {EWriter::CalibrationStore, 42},
                                                 {EWriter::ExpertProgram, 103},
                                                 {EWriter::ProductionTest, 47},
                                                 {EWriter::ProductionWord, 6},
                                                 {EWriter::FactoryReset, 918},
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
        const uint32_t uStep = span.uSteps <= kCutEveryWriteUpTo ? 1 : kCutStep;
        for (uint32_t u = 1; u <= span.uSteps; u += uStep) {
            positions.push_back(u);
        }
        for (uint32_t u = span.uSteps > kCutTail ? span.uSteps - kCutTail : 1; u <= span.uSteps; ++u) {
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
    EXPECT_LE(uWrites, span.uSteps);
    EXPECT_GT(uWrites + kCutTail, span.uSteps) << "the last cuts fall short of the end";
}

std::string SpanName(const ::testing::TestParamInfo<SWriterSpan>& info) {
    return Name(info.param.eWriter);
}

INSTANTIATE_TEST_SUITE_P(Writers, EepromWriterSpanTest, ::testing::ValuesIn(kSpans), SpanName);

// Every writer under a busy spell from its start that ends at one of its EEPROM operations: the
// operations before it are not carried out (a write is dropped, a read leaves EEPDAT as it was),
// those from it on are. EEPDAT holds 0 when the spell begins, as after reading a word that holds 0:
// a dropped read-back of a cleared validity word then returns the very word expected.
struct SSpellCase {
    EWriter eWriter;
    uint32_t uOperations;
};

// How many EEPROM operations each writer starts on a clean run, at most (pinned below).
constexpr std::array<SWriterSpan, 14> kOperationSpans = {{{EWriter::ConfigProgram, 59},
                                                          {EWriter::PageImage, 777},
                                                          {EWriter::PageGroup, 29},
                                                          {EWriter::PageValidate, 9},
                                                          {EWriter::PageScInvalidate, 2},
                                                          {EWriter::PageCfg2Mirror, 12},
                                                          {EWriter::PageZyTable, 91},
                                                          {EWriter::CalibrationStore, 29},
                                                          {EWriter::ExpertProgram, 59},
                                                          {EWriter::ProductionTest, 33},
                                                          {EWriter::ProductionWord, 3},
                                                          {EWriter::FactoryReset, 596},
                                                          {EWriter::CoefficientImport, 29},
                                                          {EWriter::CoefficientImportActivating, 41}}};
constexpr bool HasAnOperationSpan(EWriter eWriter) {
    return std::any_of(kOperationSpans.begin(), kOperationSpans.end(),
                       [eWriter](const SWriterSpan& span) { return span.eWriter == eWriter; });
}
static_assert(std::all_of(kEveryWriter.begin(), kEveryWriter.end(), HasAnOperationSpan),
              "a writer that no busy spell holds up");

// A long writer's spells end at each of its first operations (where the validity words are
// cleared and read back), at every k-th and at each of its last ones (where the markers go in).
constexpr uint32_t kSpellHead = 40;

std::vector<SSpellCase> SpellCases() {
    std::vector<SSpellCase> cases;
    for (const SWriterSpan& span : kOperationSpans) {
        const uint32_t uStep = span.uSteps <= kCutEveryWriteUpTo ? 1 : kCutStep;
        for (uint32_t u = 1; u <= span.uSteps; ++u) {
            const bool bHead = u <= kSpellHead;
            const bool bTail = u + kCutTail > span.uSteps;
            if (bHead || bTail || (u - 1) % uStep == 0) {
                cases.push_back({span.eWriter, u});
            }
        }
    }
    return cases;
}

std::string SpellCaseName(const ::testing::TestParamInfo<SSpellCase>& info) {
    return std::string(Name(info.param.eWriter)) + "_BusyFor" + std::to_string(info.param.uOperations);
}

class SpellBench : public EepromWriterBench {
protected:
    // The spell begins just before the writer's first IC access.
    SWriterOutcome RunHeldUp(EWriter eWriter, const std::function<void(sim::IcEeprom&)>& hold) {
        Connect();
        m_before = TakeSnapshot();
        return Run(eWriter, [&] {
            m_ic->poke32(REG_EEPROM, 0);
            hold(m_ic->eeprom());
        });
    }

    void ExpectNoTornAreaAfter(const SWriterOutcome& outcome, const std::string& what) {
        ExpectIcLeftSafe(*m_world, m_adapter, *m_ic, what.c_str());
        ExpectNoTornArea(m_before, outcome, what);
        EXPECT_EQ(outcome.eeprom.strNotAsIntended, "") << what;
    }

    Snapshot m_before{};
};

class EepromWriterSpellTest : public SpellBench, public ::testing::WithParamInterface<SSpellCase> {};

TEST_P(EepromWriterSpellTest, LeavesNoAreaValidOverAMix) {
    const SSpellCase c = GetParam();
    const SWriterOutcome outcome =
        RunHeldUp(c.eWriter, [&](sim::IcEeprom& eeprom) { eeprom.holdBusyForOperations(c.uOperations); });
    ExpectNoTornAreaAfter(outcome, SpellCaseName({c, 0}));
}

INSTANTIATE_TEST_SUITE_P(Writers, EepromWriterSpellTest, ::testing::ValuesIn(SpellCases()), SpellCaseName);

// The spells as they were seen in the program: 4.0 to 4.4 s from the first write of a whole image,
// which end inside one of its coefficient areas.
struct SSeenSpell {
    EWriter eWriter;
    uint64_t uLengthUs;
};

std::string SeenSpellName(const ::testing::TestParamInfo<SSeenSpell>& info) {
    return std::string(Name(info.param.eWriter)) + "_" + std::to_string(info.param.uLengthUs / 1000) + "ms";
}

class EepromWriterSeenSpellTest : public SpellBench, public ::testing::WithParamInterface<SSeenSpell> {};

TEST_P(EepromWriterSeenSpellTest, LeavesNoAreaValidOverAMixAndIsShown) {
    const SSeenSpell c = GetParam();
    const SWriterOutcome outcome =
        RunHeldUp(c.eWriter, [&](sim::IcEeprom& eeprom) { eeprom.armBusySpell(c.uLengthUs); });
    const std::string what = SeenSpellName({c, 0});
    ExpectNoTornAreaAfter(outcome, what);
    EXPECT_TRUE(outcome.bFailureShown) << what;
}

INSTANTIATE_TEST_SUITE_P(Writers, EepromWriterSeenSpellTest,
                         ::testing::Values(SSeenSpell{EWriter::PageImage, 4'000'000},
                                           SSeenSpell{EWriter::PageImage, 4'200'000},
                                           SSeenSpell{EWriter::PageImage, 4'400'000},
                                           SSeenSpell{EWriter::FactoryReset, 4'000'000},
                                           SSeenSpell{EWriter::FactoryReset, 4'200'000},
                                           SSeenSpell{EWriter::FactoryReset, 4'400'000}),
                         SeenSpellName);

// The spells above reach each writer's end only while it starts no more operations than its span.
class EepromWriterOperationSpanTest : public EepromWriterBench,
                                      public ::testing::WithParamInterface<SWriterSpan> {};

TEST_P(EepromWriterOperationSpanTest, SpellsReachTheLastOperation) {
    const SWriterSpan span = GetParam();
    Connect();
    uint32_t uStart = 0;
    const SWriterOutcome outcome = Run(span.eWriter, [&] { uStart = m_ic->eeprom().operations(); });
    ASSERT_EQ(outcome.eeprom.dwStatus, 0u);
    const uint32_t uOperations = m_ic->eeprom().operations() - uStart;
    EXPECT_LE(uOperations, span.uSteps);
    EXPECT_GT(uOperations + kCutTail, span.uSteps) << "the last spells fall short of the end";
}

INSTANTIATE_TEST_SUITE_P(Writers, EepromWriterOperationSpanTest, ::testing::ValuesIn(kOperationSpans),
                         SpanName);

} // namespace
