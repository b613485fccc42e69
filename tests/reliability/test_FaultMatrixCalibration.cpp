// The calibration run from the IC's registers under every fault of the simulated adapter and IC,
// struck while it records or while it stores the coefficients: the run ends with a reported
// failure or with success, success means the whole set is in the EEPROM, and the IC is never left
// write-enabled.
#include "CalibrationRunFixture.h"
#include "FakeHost.h"
#include "FaultInjection.h"

#include <functional>

namespace {

// The recording reads for some seconds of simulated time more than the other activities.
constexpr uint64_t kRunBoundUs = 5 * kActivityBoundUs;
// The run's status line colours.
constexpr int kColourError = 0;
constexpr int kColourSuccess = 1;
// The run's progress once the coefficients are scaled, just before they are stored.
constexpr int kProgressBeforeStore = 70;

enum class EActivity { CalibrationRecording, CalibrationStore };

const char* Name(EActivity e) {
    return e == EActivity::CalibrationRecording ? "CalibrationRecording" : "CalibrationStore";
}

using SCase = SFaultCase<EActivity>;

// A host that calls back once the run's progress first reaches a mark.
class ProgressHost : public FakeHost {
public:
    void ReportProgress(int iPercent) override {
        FakeHost::ReportProgress(iPercent);
        if (onReached && iPercent >= iMark) {
            std::exchange(onReached, nullptr)();
        }
    }
    int iMark = 0;
    std::function<void()> onReached;
};

class CalibrationMatrixTest : public CalibrationRunFixture<ProgressHost>,
                              public ::testing::WithParamInterface<SCase> {};

TEST_P(CalibrationMatrixTest, EndsWithAReportedFailureOrTheWholeSetStored) {
    const SCase c = GetParam();
    const sim::World::AdapterId adapter = world->adapters().front();
    const auto arm = [&] { ArmFault(*world, adapter, *ic, c.eFault, c.uAtWrite); };
    if (c.eActivity == EActivity::CalibrationRecording) {
        arm();
    } else {
        host.iMark = kProgressBeforeStore;
        host.onReached = arm;
    }
    // The SC area valid over its old words: a store that fails midway must not leave it valid
    // over a mix of old and new ones.
    ic->eeprom().setWord(EEP_WORD_VALID_SC, EEP_VALID_MARKER);
    const SAreaBefore before = SAreaBefore::Of(*ic, EEP_WORD_VALID_SC, EEP_WORD_COEFF_SC, 8);
    // The SC calibration from the registers, as the calibration window starts it.
    CCalibrationSequence sequence(host, Inputs(0, 1));
    const uint64_t tStart = platform::Clock::nowUs();
    sequence.OnOK();
    EXPECT_LT(platform::Clock::nowUs() - tStart, kRunBoundUs) << "the run outlasts its time-outs";
    EXPECT_EQ(host.onReached, nullptr) << "the run never came to storing";
    ASSERT_FALSE(host.colours.empty());

    if (sequence.Succeeded()) {
        EXPECT_EQ(host.colours.back(), kColourSuccess);
        const std::array<WORD, 8> words = sequence.m_run.CoefficientWords();
        int nWrong = 0;
        for (std::size_t k = 0; k < words.size(); ++k) {
            nWrong += ic->eeprom().word(static_cast<uint8_t>(EEP_WORD_COEFF_SC + k)) != words[k] ? 1 : 0;
        }
        EXPECT_EQ(nWrong, 0) << "coefficients not in the EEPROM, yet success is reported";
        EXPECT_EQ(ic->eeprom().word(EEP_WORD_VALID_SC), EEP_VALID_MARKER);
    } else {
        EXPECT_EQ(host.colours.back(), kColourError) << "the run failed without saying so";
        ExpectNoValidMix(*ic, before, sequence.m_run.CoefficientWords(), "calibration");
    }
    if (world->adapters().empty()) {
        EXPECT_FALSE(sequence.Succeeded()) << "the adapter went, yet success is reported";
    }
    if (c.eFault == EFault::None || c.eFault == EFault::LateReply) {
        EXPECT_TRUE(sequence.Succeeded()) << "nothing (or only slowness) struck, so it must succeed";
    }
    EXPECT_EQ(theApp.m_bMeasuring.load(), 0) << "the measuring flag is not as it was";
    ExpectIcLeftSafe(*world, adapter, *ic, "calibration");
}

bool CalibrationApplies(EFault eFault, EActivity eActivity) {
    switch (eFault) {
    case EFault::OpenRefused:
    case EFault::NoSync:
    case EFault::ChannelBSilence:
        // The run starts on an open adapter and uses channel A only.
        return false;
    case EFault::UnplugAfter:
        // Nothing of a finished run reaches the adapter again.
        return false;
    default:
        // The recording never touches the EEPROM.
        return eActivity == EActivity::CalibrationStore || !TouchesTheEeprom(eFault);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, CalibrationMatrixTest,
    ::testing::ValuesIn(FaultCases<EActivity>({EActivity::CalibrationRecording, EActivity::CalibrationStore},
                                              {1u, 2u, 3u, 4u, 20u}, CalibrationApplies)),
    FaultCaseName<EActivity>);

} // namespace
