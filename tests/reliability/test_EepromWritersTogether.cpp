// Two EEPROM writers at once against an IC that takes EEPROM writes only inside the board's framing
// with the CFGTM write enable. Two workers take turns: neither closes the framing or removes the
// write enable under the other's words, both succeed with their words in place, and the IC is left
// safe. A writer of the user-interface thread does not wait for a worker: it is refused at once.
#include "EepromWriterTable.h"

#include "CEepromWriteLock.h"

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A guard against a hang, not a timing: the simulated IC runs in virtual time.
constexpr auto kWorkerBound = std::chrono::seconds(60);

std::string WriterName(const ::testing::TestParamInfo<EWriter>& info) {
    return Name(info.param);
}

class EepromWritersTogether : public EepromWriterBench, public ::testing::WithParamInterface<EWriter> {
protected:
    // The whole-image write of the EEPROM page in its worker, returned once its first word is in;
    // with pHold, the worker stays at that word until *pHold is false (or a guard runs out).
    void StartPageWrite(std::shared_ptr<std::atomic<bool>> pHold = {}) {
        auto pBegun = std::make_shared<std::promise<void>>();
        std::future<void> begun = pBegun->get_future();
        auto pTold = std::make_shared<std::atomic<bool>>(false);
        m_ic->setEepromKeeper([pBegun, pTold, pHold](std::span<const uint16_t, sim::IcEeprom::kWords>) {
            if (pTold->exchange(true)) {
                return;
            }
            pBegun->set_value();
            const auto tGuard = std::chrono::steady_clock::now() + kWorkerBound;
            while (pHold && *pHold && std::chrono::steady_clock::now() < tGuard) {
                std::this_thread::yield();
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

std::mutex g_noticeMutex;
std::vector<CEepromWriteLock::ENotice> g_notices;

// Every writer the user interface starts while the EEPROM page's worker writes the whole image: the
// user-interface thread does not wait for the worker (its windows would stand still for the seconds
// of the image), so the writer is refused at once with the refusal as its one message, and sends
// nothing. The page's image goes in whole.
TEST_P(EepromWritersTogether, AWriterOfTheWindowsIsRefusedAtOnceDuringThePageWrite) {
    const EWriter eSecond = GetParam();
    Connect();
    g_notices.clear();
    CEepromWriteLock::SetNotice([](CEepromWriteLock::ENotice eNotice) {
        const std::lock_guard lock(g_noticeMutex);
        g_notices.push_back(eNotice);
    });
    CEepromWriteLock::SetUserInterfaceThread(std::this_thread::get_id());
    auto pHold = std::make_shared<std::atomic<bool>>(true);
    StartPageWrite(pHold);
    const std::size_t nWritesBefore = m_world->log().ofKind("eeprom-write").size();
    const SWriterOutcome second = Run(eSecond, [] {});
    const std::size_t nWritesAfter = m_world->log().ofKind("eeprom-write").size();
    *pHold = false;
    m_page.FinishWorker();
    CEepromWriteLock::SetUserInterfaceThread({});
    CEepromWriteLock::SetNotice(nullptr);
    EXPECT_EQ(g_notices, (std::vector<CEepromWriteLock::ENotice>{CEepromWriteLock::ENotice::Refused}))
        << Name(eSecond) << ": not refused at once";
    EXPECT_EQ(nWritesAfter, nWritesBefore) << Name(eSecond) << ": the refused writer wrote";
    EXPECT_NE(second.eeprom.dwStatus, 0u) << Name(eSecond);
    EXPECT_FALSE(AnyErrorShown()) << Name(eSecond) << ": a message beside the refusal";
    for (std::size_t i = 0; i < m_doc.m_EEPROMImage.size(); ++i) {
        ASSERT_EQ(m_ic->eeprom().word(static_cast<uint8_t>(i)), m_doc.m_EEPROMImage[i])
            << Name(eSecond) << ": word " << i << " of the page's image";
    }
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM] & 0xFC00u, 0u) << Name(eSecond);
    ::ExpectIcLeftSafe(*m_world, m_adapter, *m_ic, Name(eSecond));
    ExpectTurns(Name(eSecond));
}

INSTANTIATE_TEST_SUITE_P(Writers, EepromWritersTogether,
                         ::testing::Values(EWriter::ConfigProgram, EWriter::ExpertProgram,
                                           EWriter::ProductionTest, EWriter::ProductionWord,
                                           EWriter::FactoryReset, EWriter::CoefficientImport),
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
