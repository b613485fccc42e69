#pragma once

#include <atomic>
#include <thread>

// The permit to write the IC's EEPROM, held by one owner at a time in the whole process. A write
// session keeps the IC write-enabled with the board's framing open; a second session closing under
// it would take the write enable and the framing away from the first one's words, so sessions,
// the maker page's test mode and whatever closes or swaps the adapter take this permit first.
//
// A second owner waits for the first, bounded; a thread that holds the permit itself is never made
// to wait for it (it would wait for itself). The user-interface thread never waits at all: a permit
// another thread holds is refused there at once, so its windows go on painting and taking input
// while a worker writes, and no second command can start in the middle of a waiting one. Once the
// program has begun to end no write permit is given any more, and writers already waiting give up
// at once, so the adapter can be released as soon as the running owners are done.
//
// Any thread. The notice, when installed, is called on the asking thread outside every lock.
class CEepromWriteLock {
public:
    enum class EUse {
        // EEPROM writes, the framing, the write enable: the permit alone.
        Write,
        // Reads and the adapter's close or swap: they only must not cut into another thread's
        // writes, so they also run under a permit their own thread holds, and while the program ends.
        Access,
    };
    // Who holds the permit, as a refused writer is told: the maker page's test mode holds it for as
    // long as the user keeps the mode on, which no waiting outlasts.
    enum class EHolder { Task, TestMode };
    enum class ENotice { WaitBegins, WaitEnds, Refused, RefusedForTestMode };
    using Notice = void (*)(ENotice);
    // Whether a refusal reaches the notice: a caller that tries again later by itself keeps quiet.
    enum class ERefusal { Told, Quiet };

    // How long a second owner waits for the first (a whole image takes seconds).
    static constexpr int kWaitMs = 10000;

    explicit CEepromWriteLock(EUse eUse = EUse::Write, EHolder eHolder = EHolder::Task,
                              ERefusal eRefusal = ERefusal::Told);
    ~CEepromWriteLock();
    CEepromWriteLock(const CEepromWriteLock&) = delete;
    CEepromWriteLock& operator=(const CEepromWriteLock&) = delete;

    // False when the permit was refused: the owner must not touch the IC.
    bool IsHeld() const { return m_eHold != EHold::None; }
    // Gives the permit back now; later calls and the destructor do nothing. Any thread, once the
    // permit was handed to it.
    void Release();
    // The permit held here passes to the thread idThread, which runs a job under it: the write
    // sessions it opens are lent the permit, while every other thread is refused or waits as
    // before. The caller hands it before that thread touches the IC, and nothing of the IC is done
    // here after it. Nothing happens when the permit is not held.
    void HandTo(std::thread::id idThread);

    // Another thread holds the permit.
    static bool IsHeldElsewhere();
    // True when a permit for eUse asked on this thread now would be refused at once; that refusal
    // is told then, as the constructor tells it (the end refuses a write without a word). A command
    // that asks the user something before it writes looks first, so nobody answers for nothing;
    // one of the windows that reads the EEPROM looks too, so it reads nothing between the words of
    // another thread's writer.
    static bool IsRefusedNow(EUse eUse = EUse::Write);
    // From true on, write permits are refused, those waited for included; the end of the program
    // sets it before it waits for the running owners, and resets it once they are gone.
    static void SetProgramEnding(bool bEnding);
    static bool IsProgramEnding() { return s_bEnding; }
    // What the user is told while a permit is waited for or when it is refused.
    static void SetNotice(Notice notice) { s_notice = notice; }
    // The thread that never waits for the permit (the user-interface thread); an id of no thread:
    // every thread waits.
    static void SetUserInterfaceThread(std::thread::id idThread);
    // True once after that thread gave back a write permit it held: input the user gave while it
    // wrote may still wait to be delivered. The next call is false.
    static bool TakeUserInterfaceWriteEnded();

private:
    enum class EHold { None, Own, Borrowed };

    static void Tell(ENotice eNotice);

    static inline std::atomic<bool> s_bEnding{false};
    static inline std::atomic<Notice> s_notice{nullptr};
    EHold m_eHold = EHold::None;
    EUse m_eUse;
};
