#pragma once

#include <QString>

#include <cstdint>

namespace winport {

// An exclusive lock between processes on a lock file (flock). The kernel lets go of it when its
// holder ends, however it ends, so a lock left behind by an instance that crashed never blocks.
// The file is made 0600 and stays in place (taking it away would let two processes lock two
// different files); a link at its place is not followed, and nothing but a regular file is taken.
class FileLock {
public:
    // Waits at most waitMs (on the program's clock) for another holder to let go.
    FileLock(const QString& path, uint32_t waitMs);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // False when another holder kept the lock for the whole wait, or no lock file could be had at
    // the path (a link, a folder, a FIFO stands there; the folder cannot be written).
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

} // namespace winport
