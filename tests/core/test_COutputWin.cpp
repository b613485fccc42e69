/*
 * Exercises a two-pane log store without a real window: text goes in through PrintOut and comes
 * back out through PaneText or TakeChanges. The tests pin down the rule that the two panes stay
 * level line for line, also when old text is trimmed or a pane is switched off. They then check
 * the hand-over to a window, where one notification announces changes that a later TakeChanges
 * collects. The last test prints from several threads through the global application object, which
 * reaches the log by a pointer.
 */
#include "CNerixApp.h"
#include "COutputWin.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace {

class OutputWin : public ::testing::Test {
protected:
    // Even an empty callback counts as a window, and the log keeps text while one is attached;
    // after DetachWindow it drops what is printed.
    void SetUp() override { log.AttachWindow({}); }
    QStringList Lines(int iPane) const { return log.PaneText(iPane).split('\n'); }

    COutputWin log;
};

// CR LF is stored as a plain LF. Three line feeds in pane 1 push three empty lines into pane 2, so
// "ic" lands on the fourth line there and adds a fourth line feed to pane 1.
TEST_F(OutputWin, EachLineFeedPutsAnEmptyLineIntoTheOtherPane) {
    log.PrintOut(COutputWin::PANE1, "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ("one\ntwo\nthree\n", log.PaneText(COutputWin::PANE1));
    EXPECT_EQ("\n\n\n", log.PaneText(COutputWin::PANE2));
    log.PrintOut(COutputWin::PANE2, "ic\n");
    EXPECT_EQ("one\ntwo\nthree\n\n", log.PaneText(COutputWin::PANE1));
    EXPECT_EQ("\n\n\nic\n", log.PaneText(COutputWin::PANE2));
}

TEST_F(OutputWin, UncheckedPaneDropsItsTextAndItsLineBreaks) {
    log.SetPaneChecked(COutputWin::PANE1, false);
    log.PrintOut(COutputWin::PANE1, "dropped\n");
    EXPECT_TRUE(log.PaneText(COutputWin::PANE1).isEmpty());
    EXPECT_TRUE(log.PaneText(COutputWin::PANE2).isEmpty());
    // A pane whose own box is off still gets the partner lines, so the panes stay level.
    log.PrintOut(COutputWin::PANE2, "ic\n");
    EXPECT_EQ("\n", log.PaneText(COutputWin::PANE1));
}

// Text printed while detached is not held back for the next window either.
TEST_F(OutputWin, NothingIsKeptWhileThereIsNoWindow) {
    log.DetachWindow();
    log.PrintOut(COutputWin::PANE1, "before\n");
    log.AttachWindow({});
    EXPECT_TRUE(log.PaneText(COutputWin::PANE1).isEmpty());
}

// Alternate texts for the two panes: every line then has text in exactly one pane.
TEST_F(OutputWin, TrimmingKeepsThePanesLineForLine) {
    int n = 0;
    // Runs until pane 1 reaches the trim threshold, so that the next print has to cut. The n % 97
    // filler varies the line lengths, which keeps cuts from falling at regular places.
    while (log.PaneText(COutputWin::PANE1).size() < COutputWin::kTrimThreshold) {
        log.PrintOut(COutputWin::PANE1, QString("pc %1 ").arg(n) + QString(n % 97, 'x') + "\n");
        log.PrintOut(COutputWin::PANE2, QString("ic %1\n").arg(n));
        ++n;
    }
    const qsizetype before = log.PaneText(COutputWin::PANE1).size();
    log.PrintOut(COutputWin::PANE1, "last\n");
    // The 5 is the length of "last\n", the text added by the same call that trims at least
    // kTrimChunk characters.
    EXPECT_LE(log.PaneText(COutputWin::PANE1).size(), before - COutputWin::kTrimChunk + 5);

    const QStringList pc = Lines(COutputWin::PANE1);
    const QStringList ic = Lines(COutputWin::PANE2);
    ASSERT_EQ(pc.size(), ic.size());
    // Stops before the last element, because split leaves an empty piece after the final line feed
    // in both panes.
    for (qsizetype i = 0; i + 1 < pc.size(); ++i) {
        ASSERT_NE(pc[i].isEmpty(), ic[i].isEmpty()) << "line " << i;
    }
}

TEST_F(OutputWin, OversizedTextKeepsItsEnd) {
    // One line of kPaneLimit + 103 characters with no line feed to cut at; the front has to go,
    // not the end.
    QString text(COutputWin::kPaneLimit + 100, 'a');
    text += "END";
    log.PrintOut(COutputWin::PANE1, text);
    EXPECT_LE(log.PaneText(COutputWin::PANE1).size(), COutputWin::kPaneLimit);
    EXPECT_TRUE(log.PaneText(COutputWin::PANE1).endsWith("END"));
}

// The window replays the changes it takes; whatever the timing, it must end up with the store's text.
TEST_F(OutputWin, ReplayedChangesReproduceThePanes) {
    // The fixed seed makes a failing run repeatable.
    std::mt19937 random(7);
    std::array<QString, 2> shown;
    // The order matters: a reset empties the copy first, then the front is removed, then the new
    // text is appended. Both panes come from one TakeChanges call, so they belong to the same
    // moment.
    const auto replay = [&] {
        const auto changes = log.TakeChanges();
        for (std::size_t p = 0; p < 2; ++p) {
            if (changes[p].bReset) {
                shown[p].clear();
            }
            shown[p].remove(0, changes[p].nRemoveFront);
            shown[p] += changes[p].strAppend;
        }
    };
    for (int i = 0; i < 30000; ++i) {
        const int pane = static_cast<int>(random() % 2);
        log.PrintOut(pane, QString(static_cast<int>(random() % 60), QChar(u'a' + i % 26)) + "\n");
        if (random() % 50 == 0) {
            replay();
        }
        // A clear in the middle, usually with changes still waiting, checks that the reset reaches
        // the copy together with what was printed afterwards.
        if (i == 20000) {
            log.Clear();
        }
    }
    // Collects what was printed since the last random replay; without it the copies could lag
    // behind the store.
    replay();
    EXPECT_EQ(log.PaneText(COutputWin::PANE1), shown[0]);
    EXPECT_EQ(log.PaneText(COutputWin::PANE2), shown[1]);
}

TEST_F(OutputWin, WindowIsToldOnceUntilItHasTakenTheChanges) {
    int notified = 0;
    log.AttachWindow([&notified] { ++notified; });
    log.PrintOut(COutputWin::PANE1, "a\n");
    log.PrintOut(COutputWin::PANE1, "b\n");
    EXPECT_EQ(1, notified);
    // Taking the changes arms the notification again, and a print to the other pane then raises it
    // as well.
    log.TakeChanges();
    log.PrintOut(COutputWin::PANE2, "c\n");
    EXPECT_EQ(2, notified);
}

// Blocks from several threads at once: all arrive, each in one piece, each thread's in its order.
TEST_F(OutputWin, BlocksFromManyThreadsArriveWholeAndInOrder) {
    // PrintBlock1 finds the log through this pointer. It is cleared after the joins, since the log
    // ends with the fixture.
    theApp.m_pOutputWin = &log;
    constexpr int kThreads = 8;
    constexpr int kBlocks = 400;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int b = 0; b < kBlocks; ++b) {
                theApp.PrintBlock1(0, QString("thread %1 block %2\r\nsecond line %1/%2\r\n").arg(t).arg(b));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    theApp.m_pOutputWin = nullptr;

    // Splits at the line of 58 dashes that precedes a block. The piece before the first separator
    // gives the + 1, so 8 * 400 blocks make 3201 pieces and the loop starts at 1.
    const QStringList blocks = log.PaneText(COutputWin::PANE1).split("\n" + QString(58, '-') + "\n");
    ASSERT_EQ(kThreads * kBlocks + 1, blocks.size());
    std::array<int, kThreads> next{};
    for (qsizetype i = 1; i < blocks.size(); ++i) {
        const QStringList lines = blocks[i].split('\n');
        ASSERT_GE(lines.size(), 4);
        // The printed text starts at the third line of a piece. In "thread 3 block 17" words 1 and
        // 3 are the thread and its block number.
        const QStringList words = lines[2].split(' ');
        const int t = words.value(1).toInt();
        const int b = words.value(3).toInt();
        // next holds the block number due from that thread, so a lost, doubled or reordered block
        // fails here.
        ASSERT_EQ(next[static_cast<std::size_t>(t)]++, b);
        ASSERT_EQ(QString("second line %1/%2").arg(t).arg(b), lines[3]);
    }
    EXPECT_EQ(log.PaneText(COutputWin::PANE1).count('\n'), log.PaneText(COutputWin::PANE2).count('\n'));
}

} // namespace
