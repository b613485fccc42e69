// Every run, from the IC or from a recording made through the program's acquisition and ".csv"
// export, stores the best set its recording allows: what the set leaves of the IC's error, measured
// against the simulator's own motion, is within the bound of the best set of eight words (least
// squares against that motion, rounded to words), whatever the count's phase after a restart, where
// in the period the reads paused, and on a busy machine whose pauses come at any moment and last
// as long as they like.
#include "AcquisitionRecording.h"
#include "CCalibrationSequence.h"
#include "CExportWriter.h"
#include "CNerixApp.h"
#include "FakeHost.h"
#include "IcRestart.h"
#include "PositionError.h"
#include "SimulatedIcFixture.h"

#include "winport/StringTable.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <random>
#include <utility>

namespace {

constexpr int kRate = 4096;
// What a set may leave over the best one (periods): the peak-to-peak of the error's course over a
// period, and each of its first three harmonics.
constexpr double kPeakToPeakOverBest = 0.1e-3;
constexpr double kHarmonicBound = 0.05e-3;
constexpr double kOncePerTurnBound = 0.2e-3;
// The uncorrected IC's error is some 14 thousandths peak-to-peak; whole turns of the measurement.
constexpr int kTurns = 6;

enum class EPace {
    Steady,        // back to back throughout
    PausesAtAngle, // held 100 ms whenever the IC's angle passes dPauseAngle, every 2 s at most
    BusyMachine,   // held 20-150 ms at random moments (about every 1.7 s), and a jitter of 20 us
};

struct SCase {
    const char* pszName;
    sim::IcScenario eIc;
    double dCountPhase; // periods, where the IC's count starts after its restart
    EPace ePace;
    double dPauseAngle = 0.0;
};

void PrintTo(const SCase& c, std::ostream* os) {
    *os << c.pszName;
}

class RunsAgainstTheBestSet : public SimulatedIc, public ::testing::WithParamInterface<SCase> {
protected:
    void SetUp() override {
        ic = sim::makeIc(GetParam().eIc, world->sharedLog());
        SimulatedIc::SetUp();
        ASSERT_TRUE(folder.isValid());
        theApp.BuildValueLists();
        theApp.m_bMeasuring = 0;
        host.file = folder.filePath("coefficients.cor");
        platform::Clock::sleepMs(3000);
    }

    bool OnceAround() const { return GetParam().eIc == sim::IcScenario::RevolutionError; }
    // The 360 correction's periods to a turn (the nominal IC's scale has none: whole turns of 8
    // periods serve its measurement all the same).
    static constexpr double kPeriodsPerTurn = 8.0;

    // The machine as the case has it, from now on until it is let go.
    void HoldTheReader() {
        const SCase c = GetParam();
        if (c.ePace == EPace::Steady) {
            return;
        }
        struct SState {
            uint64_t tLastUs = platform::Clock::nowUs();
            double dAngle = 0.0;
            std::mt19937_64 random{11};
        };
        auto state = std::make_shared<SState>();
        world->setWriterHold([this, c, state]() -> uint64_t {
            const double dPosition = ic->model().positionPeriods();
            const double dAngle = dPosition - std::floor(dPosition);
            const double dBefore = std::exchange(state->dAngle, dAngle);
            if (c.ePace == EPace::BusyMachine) {
                std::uniform_real_distribution<double> uniform(0.0, 1.0);
                uint64_t tHoldUs = static_cast<uint64_t>(20.0 * uniform(state->random));
                if (uniform(state->random) < 2105.0 / 1.7e6) {
                    tHoldUs += static_cast<uint64_t>(20000.0 + 130000.0 * uniform(state->random));
                }
                return tHoldUs;
            }
            const double a = c.dPauseAngle;
            const bool bPassed = dBefore <= dAngle ? dBefore < a && a <= dAngle : a > dBefore || a <= dAngle;
            const uint64_t tNowUs = platform::Clock::nowUs();
            if (!bPassed || tNowUs - state->tLastUs < 2'000'000) {
                return 0;
            }
            state->tLastUs = tNowUs;
            return 100'000;
        });
    }
    void LetTheReaderGo() { world->setWriterHold({}); }

    // About 40 s of the acquisition's list reads, ten to a tick, through the program's export.
    void RecordAndExport(const QString& strPath) {
        CExportWriter writer(CExportWriter::TYPE_COMPUTED, CExportWriter::FORMAT_CSV,
                             CExportWriter::ColumnsOf(theApp.m_listWerteXY));
        std::string text;
        writer.AppendHeader(text);
        for (int iTick = 0; iTick < 2000 && !HasFatalFailure(); ++iTick) {
            AppendAcquisitionRows(writer, 10, text);
        }
        WriteRecording(strPath, text);
    }

    CCalibrationInputs Inputs(bool bWith360) const {
        CCalibrationInputs inputs = ScRunInputs(CCalibrationSequence::INPUT_COUNT_VALUE, kRate,
                                                static_cast<WORD>(kPeriodsPerTurn), folder.path());
        inputs.m_bCheck360 = bWith360 ? 1 : 0;
        inputs.m_iCalOrder360 = 3;
        return inputs;
    }

    SErrorSpectrum Effect(const std::array<WORD, 8>& words) {
        SErrorSpectrum effect = EffectOfScWords(*ic, words, kRate, kPeriodsPerTurn, OnceAround(), kTurns);
        SwitchIcCorrections(false, false);
        return effect;
    }

    // The register run on the IC restarted at the case's phase, with the machine as the case has it.
    void RegisterRun() {
        RestartIcAt(GetParam().dCountPhase, kRate, ic->model().params().frequencyHz, host);
        host.lines.clear();
        HoldTheReader();
        CCalibrationSequence run(host, Inputs(OnceAround()));
        run.OnOK();
        LetTheReaderGo();
        ASSERT_TRUE(run.Succeeded()) << host.lines.join("|").toStdString();
        EXPECT_TRUE(host.lines.join("|").contains(QRegularExpression(
            QStringLiteral("The count's phase, measured at the IC: -?0\\.\\d{4} of a period\\."))))
            << host.lines.join("|").toStdString();
        CheckLeftOut();
    }

    // The file run from a recording made after a restart at the case's phase.
    void FileRun() {
        const double dPhase =
            RestartIcAt(GetParam().dCountPhase, kRate, ic->model().params().frequencyHz, host);
        const QString strPath = folder.filePath("recording.csv");
        HoldTheReader();
        RecordAndExport(strPath);
        LetTheReaderGo();
        host.lines.clear();
        CCalibrationSequence run(host, Inputs(false));
        run.OnExecuteStream(strPath);
        ASSERT_TRUE(run.Succeeded()) << host.lines.join("|").toStdString();
        EXPECT_LT(std::abs(std::remainder(run.m_run.m_dCountPhase - dPhase, 1.0)), 2e-4) << dPhase;
        EXPECT_LT(run.m_run.m_dCountPhaseSpread, 1e-3);
        const QString strPhase = winport::StringTable::load(613).arg(
            CCalibrationRun::FormatPeriods(run.m_run.m_dCountPhase),
            CCalibrationRun::FormatPeriods(run.m_run.m_dCountPhaseSpread));
        EXPECT_TRUE(host.lines.contains(" " + strPhase + " ")) << host.lines.join("|").toStdString();
        CheckLeftOut();
    }

    // The log tells how many periods were left out: some where the reader paused, none otherwise.
    void CheckLeftOut() {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Periods left out for a pause in the recording: (\\d+)"))
                .match(host.lines.join("|"));
        ASSERT_TRUE(match.hasMatch()) << host.lines.join("|").toStdString();
        const int nLeftOut = match.captured(1).toInt();
        if (GetParam().ePace == EPace::Steady) {
            EXPECT_EQ(0, nLeftOut);
        } else {
            EXPECT_GT(nLeftOut, 0);
        }
    }

    void ExpectWithinTheBest(const char* pszRun, const SErrorSpectrum& effect, const SErrorSpectrum& best) {
        SCOPED_TRACE(pszRun);
        EXPECT_LT(effect.dPeriodPeakToPeak, best.dPeriodPeakToPeak + kPeakToPeakOverBest)
            << "best " << best.Text() << " / " << effect.Text();
        for (std::size_t k = 1; k <= 3; ++k) {
            EXPECT_LT(effect.adHarmonic[k], kHarmonicBound) << "h" << k << ": " << effect.Text();
        }
        RecordProperty(pszRun, effect.Text());
    }

    QTemporaryDir folder;
    FakeHost host;
};

TEST_P(RunsAgainstTheBestSet, RegisterRunAndFileRunStoreASetWithinTheBoundOfTheBest) {
    host.answers.assign(4, true);
    ASSERT_NO_FATAL_FAILURE(RegisterRun());
    const std::array<WORD, 8> registerSet = StoredScWords(*ic);
    // The 360 set the register run stored stays in force for every measurement of this IC.
    const SErrorSpectrum registerEffect = Effect(registerSet);
    ASSERT_NO_FATAL_FAILURE(FileRun());
    const SErrorSpectrum fileEffect = Effect(StoredScWords(*ic));
    const SErrorSpectrum best = Effect(BestScWords(*ic, 48.0));
    RecordProperty("Best", best.Text());

    ExpectWithinTheBest("RegisterRun", registerEffect, best);
    ExpectWithinTheBest("FileRun", fileEffect, best);
    if (OnceAround()) {
        EXPECT_LT(registerEffect.dOncePerTurn, kOncePerTurnBound) << registerEffect.Text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    CountPhasesAndPauses, RunsAgainstTheBestSet,
    ::testing::Values(SCase{"Steady", sim::IcScenario::Nominal, 0.0, EPace::Steady},
                      SCase{"PausesAtZero", sim::IcScenario::Nominal, 0.25, EPace::PausesAtAngle, 0.0},
                      SCase{"PausesAtAQuarter", sim::IcScenario::Nominal, 0.5, EPace::PausesAtAngle, 0.25},
                      SCase{"PausesAtAHalf", sim::IcScenario::Nominal, 0.97, EPace::PausesAtAngle, 0.5},
                      SCase{"BusyMachine", sim::IcScenario::Nominal, 0.75, EPace::BusyMachine},
                      SCase{"OnceAroundPausesAtAQuarter", sim::IcScenario::RevolutionError, 0.97,
                            EPace::PausesAtAngle, 0.25},
                      SCase{"OnceAroundBusyMachine", sim::IcScenario::RevolutionError, 0.4,
                            EPace::BusyMachine}),
    [](const ::testing::TestParamInfo<SCase>& param) { return std::string(param.param.pszName); });

} // namespace
