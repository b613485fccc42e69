#include "CEepromJob.h"

#include "platform/Clock.h"

#include <QMetaObject>

#include <future>
#include <utility>

CEepromJob::CEepromJob(QObject* pOwner) : m_pReceiver(new QObject(pOwner)) {}

CEepromJob::~CEepromJob() {
    Join();
    delete m_pReceiver.data();
}

void CEepromJob::Join() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool CEepromJob::Launch(std::function<void()> work, std::function<void()> end) {
    if (m_bRunning) {
        // A work that still holds the permit refuses the second one as any writer is refused, and
        // says so; one that is done only waits for its end, which comes first.
        if (CEepromWriteLock::IsRefusedNow()) {
            return false;
        }
        Finish();
    }
    Join();
    m_permit.emplace(CEepromWriteLock::EUse::Write);
    if (!m_permit->IsHeld()) {
        m_permit.reset();
        return false;
    }
    m_bRunning = true;
    std::promise<void> handed;
    // The receiver outlives the worker: the job waits for it before the receiver goes.
    QObject* pReceiver = m_pReceiver.data();
    m_thread = std::thread([this, pReceiver, work = std::move(work), end = std::move(end),
                            handedOver = handed.get_future()]() mutable {
        handedOver.wait();
        platform::Clock::tightenTimerSlack();
        work();
        {
            const std::lock_guard lock(m_endMutex);
            m_end = std::move(end);
        }
        // Posted while the permit is still held: whoever waits for the permit to come back (the
        // program's end) finds the end already queued.
        QMetaObject::invokeMethod(
            pReceiver, [this] { Deliver(); }, Qt::QueuedConnection);
        m_permit->Release();
    });
    m_permit->HandTo(m_thread.get_id());
    handed.set_value();
    return true;
}

void CEepromJob::Deliver() {
    std::function<void()> end;
    {
        const std::lock_guard lock(m_endMutex);
        end = std::exchange(m_end, nullptr);
    }
    if (!end) {
        return; // delivered by Finish before its event came
    }
    // The worker gives the permit back right after it posted the event: the end may start the
    // next job.
    Join();
    m_permit.reset();
    m_bRunning = false;
    end();
}

void CEepromJob::Finish() {
    while (m_bRunning) {
        Join();
        Deliver();
    }
}
