#pragma once

#include "CEepromWriteLock.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

// The IC work of an EEPROM writer the windows start, run on a worker thread: the windows go on
// painting and taking input through the second it takes (the seconds of a whole image), and an
// Exit or a termination signal given meanwhile is carried out once the work is done.
//
// The job takes the EEPROM write permit on the starting thread, where a refusal is told at once as
// every writer's is, and hands it to its worker for the whole work: the write sessions the work
// opens are lent it, every other writer is refused meanwhile, and the program's end waits for it.
// The questions are asked before the start (or at the end of one job, before the next); the work
// touches no window and no document: it works on copies and returns what it found, and the end
// (document, log lines, boxes) follows on the starting thread with that result, once the worker
// has given the permit back.
//
// Start, IsRunning, Finish and the destructor: the starting thread only.
class CEepromJob {
public:
    // The end is a posted event to a child of pOwner (none: a free object), so whoever delivers the
    // posted events of the owner's children at the program's end delivers it too.
    explicit CEepromJob(QObject* pOwner = nullptr);
    // Waits for a running work; an end not delivered by then is dropped.
    ~CEepromJob();
    CEepromJob(const CEepromJob&) = delete;
    CEepromJob& operator=(const CEepromJob&) = delete;

    // From the start until the end has run.
    bool IsRunning() const { return m_bRunning; }

    // Runs work() on the worker and then end(result) here. False when nothing was started: the
    // permit was refused, also to a second start while the work runs (and the refusal told).
    template <class Work, class End>
    bool Start(Work work, End end) {
        using Result = std::invoke_result_t<Work&>;
        auto pResult = std::make_shared<std::optional<Result>>();
        return Launch([work = std::move(work), pResult]() mutable { pResult->emplace(work()); },
                      [end = std::move(end), pResult]() mutable { end(std::move(**pResult)); });
    }

    // Waits for the running work and runs its end now, and so on for a job that end started: for
    // tests, and for a window that must take the end before it goes.
    void Finish();

private:
    bool Launch(std::function<void()> work, std::function<void()> end);
    // Runs the end of a work that is done, when there is one (also called by a stale event).
    void Deliver();
    void Join();

    // Deleted with the job, or with its owner when that goes first.
    QPointer<QObject> m_pReceiver;
    std::optional<CEepromWriteLock> m_permit;
    std::thread m_thread;
    bool m_bRunning = false;
    // The end of the work done, from the worker until it runs here.
    std::mutex m_endMutex;
    std::function<void()> m_end;
};
