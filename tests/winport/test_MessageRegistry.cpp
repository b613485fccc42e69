/*
 * Checks that message strings map to shared numbers and that messages reach a window by the two
 * routes. A sent message runs the window's handler inside the call, while a posted one waits until
 * processEvents runs on the window's thread. The handler records each message with its thread,
 * which lets the tests compare order and place of delivery.
 */
#include "winport/MessageRegistry.h"
#include "winport/MessageWindow.h"
#include "winport/RegisteredMessageEvent.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using winport::MessageRegistry;

TEST(MessageRegistry, EqualStringsShareANumberInTheRegisteredRange) {
    const unsigned a = MessageRegistry::registerMessage("TEST_A-{1}");
    const unsigned b = MessageRegistry::registerMessage("TEST_B-{1}");
    EXPECT_GE(a, MessageRegistry::kFirst);
    EXPECT_LE(b, MessageRegistry::kLast);
    EXPECT_NE(a, b);
    // The string is put together at run time, so equality must go by content and not by address.
    EXPECT_EQ(a, MessageRegistry::registerMessage(std::string("TEST_A-") + "{1}"));
    EXPECT_EQ(0u, MessageRegistry::registerMessage(""));
}

TEST(MessageRegistry, ConcurrentRegistrationsAgree) {
    std::vector<unsigned> numbers(8);
    // The vector has its full size before the threads start, and each thread writes only its own
    // element.
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        threads.emplace_back(
            [&numbers, i] { numbers[i] = MessageRegistry::registerMessage("TEST_RACE-{2}"); });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (unsigned n : numbers) {
        EXPECT_EQ(numbers.front(), n);
    }
}

struct Delivery {
    unsigned message;
    winport::WPARAM wParam;
    winport::LPARAM lParam;
    Qt::HANDLE thread;
};

// The order of the members matters. QCoreApplication keeps a reference to argc and uses argv for
// its whole life, so both come before it. The window comes after the application and the list its
// handler fills, and is therefore destroyed before them.
class MessageDelivery : public ::testing::Test {
protected:
    int argc = 1;
    char name[8] = "test";
    char* argv[1] = {name};
    QCoreApplication app{argc, argv};
    std::vector<Delivery> received;
    winport::MessageWindow window{[this](unsigned m, winport::WPARAM w, winport::LPARAM l) {
        received.push_back({m, w, l, QThread::currentThreadId()});
        return true;
    }};
    const unsigned message = MessageRegistry::registerMessage("TEST_DELIVERY-{3}");
};

TEST_F(MessageDelivery, SentRunsAtOncePostedWaitsForTheLoop) {
    ASSERT_TRUE(winport::sendMessage(&window, message, 1, -2));
    ASSERT_EQ(1u, received.size());
    EXPECT_EQ(1u, received[0].wParam);
    EXPECT_EQ(-2, received[0].lParam);

    ASSERT_TRUE(winport::postMessage(&window, message, 3, 4));
    EXPECT_EQ(1u, received.size());
    QCoreApplication::processEvents();
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ(3u, received[1].wParam);
}

TEST_F(MessageDelivery, WorkerPostsArriveOnTheTargetsThreadInOrderAndSendsAreRefused) {
    // Starts as true, so that only the refused call can make it false.
    bool bSentFromWorker = true;
    std::thread worker([&] {
        for (winport::WPARAM i = 0; i < 100; ++i) {
            winport::postMessage(&window, message, i, 0);
        }
        bSentFromWorker = winport::sendMessage(&window, message, 999, 0);
    });
    // No loop runs during the join, so all 100 posts are queued until processEvents. The handler
    // then runs on this thread, and the list needs no lock.
    worker.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(bSentFromWorker);
    ASSERT_EQ(100u, received.size());
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(i, received[i].wParam);
        EXPECT_EQ(QThread::currentThreadId(), received[i].thread);
    }
}

TEST_F(MessageDelivery, NoTargetOrNoMessageDeliversNothing) {
    EXPECT_FALSE(winport::postMessage(nullptr, message));
    // 0 is also what registering an empty string gives, so such a message is never delivered.
    EXPECT_FALSE(winport::sendMessage(&window, 0));
    QObject plain;
    // The result tells that the target was reached, not that it handled the message.
    EXPECT_TRUE(winport::sendMessage(&plain, message));
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());
}

} // namespace
