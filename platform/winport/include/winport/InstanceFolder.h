#pragma once

#include <QString>
#include <QTemporaryDir>

#include <thread>

namespace winport {

// A private folder (0700) in a temporary location for the files of one process, taken away with
// the object. A process that is killed cannot take its folder away; so its owner holds a lock on the
// folder for the process's whole life (the kernel lets go of it however the process ends), and each
// new folder of a name takes away the folders of that name whose lock nobody holds (on a thread of
// its own, done before the object goes).
class InstanceFolder {
public:
    // Makes "<location>/<name>-XXXXXX".
    InstanceFolder(const QString& location, const QString& name);
    ~InstanceFolder();
    InstanceFolder(const InstanceFolder&) = delete;
    InstanceFolder& operator=(const InstanceFolder&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString filePath(const QString& fileName) const { return m_dir.filePath(fileName); }

    // Takes away the folders "<location>/<name>-XXXXXX" left by processes that have ended and
    // returns how many went. A folder goes only when it is this user's, private, marked as locked
    // by its owner and its lock is free; a folder still being made, a living process's one and
    // anything else of the name stay as they are.
    static int removeLeftOver(const QString& location, const QString& name);

private:
    void lock();

    QTemporaryDir m_dir;
    int m_fd = -1;
    std::jthread m_sweeper;
};

} // namespace winport
