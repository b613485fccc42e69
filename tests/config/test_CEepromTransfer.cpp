// Whole-image EEPROM transfers in a worker thread against the simulated IC (strict write enable) in
// virtual time: write then read back, the framing always closed, skipped words, a cancel.
#include "CEepromTransfer.h"
#include "ConfigSimFixture.h"

#include "winport/ScriptedPrompter.h"

#include <future>
#include <string>
#include <vector>

namespace {

// Runs EEPROM jobs through CEepromTransfer and judges them by the result, the simulated chip's
// words and the logged traffic. A framed job sends 0xCE, 0xD0 and finally 0xCF on channel B, and a
// framed write also switches CFGTM to its enabled value and back to the base. The tests break jobs
// off by a failed write, an offline connection or a cancel, and expect the framing to be closed
// each time. Connect must come before a job is started.
constexpr WORD kCfgtmBase = 0x0123;
// Gives 0xB523. The base shares no bits with 0xB400, so the enabled and the restored value are
// distinct in the log.
constexpr WORD kCfgtmEnabled = 0xB400 | kCfgtmBase;

class TransferTest : public ConfigSimFixture {
protected:
    // Runs a job to its end and gives its result.
    CEepromTransfer::SResult Run(CEepromTransfer::SJob job) {
        std::promise<CEepromTransfer::SResult> promise;
        auto future = promise.get_future();
        EXPECT_TRUE(m_transfer.Start(
            std::move(job), [&promise](CEepromTransfer::SResult r) { promise.set_value(std::move(r)); }));
        CEepromTransfer::SResult result = future.get();
        // The callback refers to the local promise, and get() can return while set_value is still
        // finishing in the worker. Waiting here keeps the promise alive until the worker is done
        // and leaves m_transfer free for the next job.
        m_transfer.Wait();
        return result;
    }

    static CEepromTransfer::SJob WriteJob(const std::vector<WORD>& words) {
        CEepromTransfer::SJob job;
        job.eKind = CEepromTransfer::EKind::Write;
        job.words = words;
        job.bFramed = true;
        job.dwBeginPauseMs = 300;
        job.dwEndPauseMs = 300;
        job.wCfgtmBase = kCfgtmBase;
        return job;
    }

    static CEepromTransfer::SJob ReadJob() {
        CEepromTransfer::SJob job;
        job.eKind = CEepromTransfer::EKind::Read;
        job.words.assign(256, 0);
        job.dwStartPauseMs = 200;
        return job;
    }

    static std::vector<WORD> Numbered() {
        std::vector<WORD> words(256);
        for (std::size_t i = 0; i < words.size(); ++i) {
            // Values run from 0x4000 to 0x42FD without repeats, so none equals the 0, 0x1234,
            // 0x5A5A or 0xFFFF that the tests use for special words.
            words[i] = static_cast<WORD>(0x4000 + i * 3);
        }
        return words;
    }

    CEepromTransfer m_transfer;
};

TEST_F(TransferTest, WholeImageWriteThenReadBack) {
    Connect();
    const CEepromTransfer::SResult written = Run(WriteJob(Numbered()));
    EXPECT_EQ(written.dwStatus, 0u);
    EXPECT_EQ(written.nDone, 256);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
    EXPECT_EQ(CfgtmWrites(), (std::vector<int>{kCfgtmEnabled, kCfgtmBase}));
    for (int w : {0x00, 0x34, 0x7F, 0xFF}) {
        EXPECT_EQ(EepromWord(static_cast<uint8_t>(w)), Numbered()[static_cast<std::size_t>(w)]) << w;
    }

    // Drops the traffic of the write, so the expectations below see what the read alone sends.
    m_world->log().clear();
    const CEepromTransfer::SResult read = Run(ReadJob());
    EXPECT_EQ(read.dwStatus, 0u);
    EXPECT_EQ(read.words, Numbered());
    EXPECT_TRUE(ChannelBBytes().empty()) << "an unframed read sends nothing on channel B";
    EXPECT_TRUE(CfgtmWrites().empty());
}

TEST_F(TransferTest, SkippedWordsAreLeftAndNoQuestionIsAsked) {
    Connect();
    winport::ScriptedPrompter prompter; // would record a question from the worker
    std::vector<WORD> words = Numbered();
    words[0x35] = 0xFFFF;
    CEepromTransfer::SJob job = WriteJob(words);
    job.skip.assign(256, false);
    job.skip[0x35] = true;
    // The chip's word differs from the 0xFFFF in the job. Finding 0x1234 afterwards shows that the
    // word was not programmed, and status 0 shows that the difference was not taken for a failed
    // write.
    m_ic->eeprom().setWord(0x35, 0x1234);
    EXPECT_EQ(Run(std::move(job)).dwStatus, 0u);
    EXPECT_EQ(EepromWord(0x35), 0x1234);
    EXPECT_EQ(EepromWord(0x36), words[0x36]);
    EXPECT_TRUE(prompter.questions().empty());
}

TEST_F(TransferTest, AFailedWriteStillClosesTheFraming) {
    Connect();
    FailChannelAWrite(20);
    const CEepromTransfer::SResult result = Run(WriteJob(Numbered()));
    EXPECT_NE(result.dwStatus, 0u);
    EXPECT_LT(result.nDone, 256);
    EXPECT_EQ(ChannelBBytes().back(), 0xCF);
    EXPECT_EQ(CfgtmWrites().back(), kCfgtmBase) << "the IC is not left write-enabled";
}

// An image that validates its areas holds their markers at 0 until every word was read back, so
// a write cut anywhere leaves no area valid over a mix; a cancel stops at the same safe points.
TEST_F(TransferTest, AnImageSetsItsMarkersLast) {
    Connect();
    std::vector<WORD> words = Numbered();
    words[0] = words[1] = words[2] = EEP_VALID_MARKER;
    const CEepromTransfer::SResult written = Run(WriteJob(words));
    ASSERT_EQ(written.dwStatus, 0u);
    EXPECT_EQ(written.words, words) << "the result holds the job's words";
    std::vector<int> programmed;
    for (const sim::Event& e : m_world->log().ofKind("eeprom")) {
        // Takes completed programming steps alone: the text must begin with "program" and contain
        // " done". The four characters from position 8 are the word address in hex; "0x35" there
        // gives 53. A word programmed twice is listed twice, which is why just the last three
        // entries are compared.
        if (e.text.rfind("program", 0) == 0 && e.text.find(" done") != std::string::npos) {
            programmed.push_back(std::stoi(e.text.substr(8, 4), nullptr, 16));
        }
    }
    ASSERT_GE(programmed.size(), 3u);
    EXPECT_EQ(std::vector<int>(programmed.end() - 3, programmed.end()), (std::vector<int>{0, 1, 2}));
    for (BYTE byWord = 0; byWord <= 2; ++byWord) {
        EXPECT_EQ(EepromWord(byWord), EEP_VALID_MARKER);
    }

    // With 0x5A5A in the whole chip beforehand, zeros in words 0 to 2 after the failure can come
    // only from the job itself, not from the earlier run or an empty chip.
    m_ic->eeprom().fill(0x5A5A);
    FailChannelAWrite(600);
    EXPECT_NE(Run(WriteJob(words)).dwStatus, 0u);
    for (BYTE byWord = 0; byWord <= 2; ++byWord) {
        EXPECT_EQ(EepromWord(byWord), 0) << int{byWord};
    }
}

TEST_F(TransferTest, AFramedReadClosesItsFramingAfterTheConnectionWentOffline) {
    Connect();
    CEepromTransfer::SJob job = ReadJob();
    job.bFramed = true;
    job.dwBeginPauseMs = 1000;
    job.dwEndPauseMs = 300;
    job.wCfgtmBase = kCfgtmBase;
    g_Modell.m_bOffline = 1; // as if the connection changed after the start
    const CEepromTransfer::SResult result = Run(std::move(job));
    // g_Modell is global and outlives this test, so the flag is put back before the results are
    // judged.
    g_Modell.m_bOffline = 0;
    EXPECT_NE(result.dwStatus, 0u);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
}

TEST_F(TransferTest, CancelStopsBetweenWordsAndTheDestructorJoins) {
    Connect();
    // -1 means that the callback has not run. The variable lives outside the block because the
    // worker writes it up to the moment the destructor of transfer has joined.
    std::atomic<int> nDone{-1};
    {
        CEepromTransfer transfer;
        // The worker waits at its first word for the word lock the test holds.
        std::unique_lock lock(g_Modell.m_csEEPWord);
        ASSERT_TRUE(transfer.Start(WriteJob(Numbered()), [&nDone](CEepromTransfer::SResult r) {
            EXPECT_TRUE(r.bCancelled);
            nDone = r.nDone;
        }));
        // The cancel is set while the word lock is still held, so the worker cannot get through
        // the words first. Unlocking before the cancel would make the number of finished words
        // depend on thread timing.
        transfer.Cancel();
        lock.unlock();
    }
    EXPECT_GE(nDone, 0);
    EXPECT_LE(nDone, 1) << "at most the word in hand is finished";
    EXPECT_EQ(CfgtmWrites().back(), kCfgtmBase);
    EXPECT_EQ(ChannelBBytes().back(), 0xCF);
}

} // namespace
