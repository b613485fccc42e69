// Two EEPROM writers at once, each in its own thread, against an IC that takes EEPROM writes only
// inside the board's framing with the CFGTM write enable: they take turns. Neither closes the
// framing or removes the write enable under the other's words, both succeed with their words in
// place, and the IC is left safe.
#include "EepromWriterTable.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// A guard against a hang, not a timing: the simulated IC runs in virtual time.
constexpr auto kWorkerBound = std::chrono::seconds(60);

std::string WriterName(const ::testing::TestParamInfo<EWriter>& info) {
    return Name(info.param);
}

class EepromWritersTogether : public EepromWriterBench, public ::testing::WithParamInterface<EWriter> {
protected:
    // The whole-image write of the EEPROM page in its worker, returned once its first word is in.
    void StartPageWrite() {
        auto pBegun = std::make_shared<std::promise<void>>();
        std::future<void> begun = pBegun->get_future();
        auto pTold = std::make_shared<std::atomic<bool>>(false);
        m_ic->setEepromKeeper([pBegun, pTold](std::span<const uint16_t, sim::IcEeprom::kWords>) {
            if (!pTold->exchange(true)) {
                pBegun->set_value();
            }
        });
        m_page.UpdateFromDocument(&m_doc);
        QPushButton* pWrite = m_page.Button(CConfigPageEEPROMDlg::IDC_WRITE);
        ASSERT_TRUE(pWrite != nullptr && pWrite->isEnabled());
        pWrite->click();
        ASSERT_EQ(begun.wait_for(kWorkerBound), std::future_status::ready) << "the page wrote nothing";
    }

    // The framing was opened and closed in turns, never opened over an open one, and every EEPROM
    // write came with the write enable inside the framing.
    void ExpectTurns(const char* what) const {
        bool bOpen = false;
        for (const int iByte : ChannelBBytes()) {
            if (iByte == CEepromWriteSession::kChbEepBegin1) {
                EXPECT_FALSE(bOpen) << what << ": a second framing opened over the first";
                bOpen = true;
            } else if (iByte == CEepromWriteSession::kChbEepEnd) {
                bOpen = false;
            }
        }
        for (const sim::Event& e : m_world->log().ofKind("eeprom-write")) {
            EXPECT_NE(e.text.find("we=1 framing=1"), std::string::npos) << what << ": " << e.text;
        }
    }

    bool AnyErrorShown() const {
        for (const auto& question : m_prompter.questions()) {
            if ((question.flags & winport::MB_ICONMASK) == winport::MB_ICONERROR) {
                return true;
            }
        }
        return false;
    }
};

// Every writer the user interface starts while the EEPROM page writes the whole image: it waits
// for the page's worker and then writes its own words.
TEST_P(EepromWritersTogether, AWriterStartedDuringThePageWriteRunsAfterIt) {
    const EWriter eSecond = GetParam();
    // The reset keeps the IC's production word, which the page writes first.
    m_doc.m_EEPROMImage[EEP_WORD_PRODUCTION] = kFill;
    Connect();
    StartPageWrite();
    const SWriterOutcome second = Run(eSecond, [] {});
    m_page.FinishWorker();
    EXPECT_FALSE(m_page.IsBusy());
    ExpectClearState(second, Name(eSecond));
    EXPECT_EQ(second.eeprom.dwStatus, 0u) << Name(eSecond);
    EXPECT_FALSE(AnyErrorShown()) << Name(eSecond) << ": the page's write or the second writer failed";
    ExpectTurns(Name(eSecond));
}

INSTANTIATE_TEST_SUITE_P(Writers, EepromWritersTogether,
                         ::testing::Values(EWriter::ConfigProgram, EWriter::ExpertProgram,
                                           EWriter::ProductionTest, EWriter::CalibrationStore,
                                           EWriter::ProductionWord, EWriter::FactoryReset,
                                           EWriter::CoefficientImport),
                         WriterName);

// The calibration's worker and the page's worker started at the same moment, whichever comes
// first: both end with everything they wrote read back.
TEST_F(EepromWritersTogether, TheCalibrationStoreAndThePageWriteStartedTogetherTakeTurns) {
    Connect();
    m_page.UpdateFromDocument(&m_doc);
    std::promise<void> go;
    std::shared_future<void> start = go.get_future().share();
    std::atomic<int> iCalState{CAL_STATE_STORE};
    std::thread calibration([start, &iCalState, this] {
        FakeHost host;
        CCalibrationRun run(host);
        run.m_wCfgtmBase = kCfgtmBase;
        run.m_adCoeff = {12, -7, 300, -400, 5, 6, 0, 8, -9, 0};
        run.m_iCalState = CAL_STATE_STORE;
        start.wait();
        run.WriteCoefficientsToEEPROM();
        iCalState = run.m_iCalState;
    });
    go.set_value();
    m_page.Button(CConfigPageEEPROMDlg::IDC_WRITE)->click();
    calibration.join();
    m_page.FinishWorker();
    EXPECT_EQ(iCalState, CAL_STATE_EXPORT) << "the store failed";
    EXPECT_FALSE(AnyErrorShown()) << "the page's write failed";
    ::ExpectIcLeftSafe(*m_world, m_adapter, *m_ic, "together");
    ExpectTurns("together");
}

} // namespace
