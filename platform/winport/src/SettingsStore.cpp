#include "winport/SettingsStore.h"

#include "winport/FileLock.h"
#include "winport/SafeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace winport {

namespace {
const QString kOrganisation = QStringLiteral("Nerix-Monitor");
const QString kApplication = QStringLiteral("Nerix");
// Far above any settings file the program writes; a larger one is not its settings.
constexpr qint64 kMaxFileBytes = 1024 * 1024;
// A save takes milliseconds: an instance that holds the lock longer is stuck, and the save goes on
// without it rather than hold up the end of this one.
constexpr uint32_t kLockWaitMs = 3000;
// The private folders of the copies, one per instance, in the temporary location: those of instances
// that were killed are taken away by the next one.
const QString kWorkFolderName = QStringLiteral("NerixApp");

} // namespace

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

SettingsStore::SettingsStore() : m_work(QDir::tempPath(), kWorkFolderName) {
    useDefaultLocation();
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::useFolder(const QString& folder) {
    const std::lock_guard lock(m_mutex);
    leaveLocked();
    m_folder = folder;
    openLocked(QDir(folder).filePath(kOrganisation + QLatin1Char('/') + kApplication + ".conf"));
}

void SettingsStore::useDefaultLocation() {
    const std::lock_guard lock(m_mutex);
    leaveLocked();
    m_folder.clear();
    // Where QSettings keeps the user's settings of the organisation and application, named here:
    // asking a QSettings made for them would read the file before it was checked.
    openLocked(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
               kOrganisation + QLatin1Char('/') + kApplication + QStringLiteral(".ini"));
}

// What is pending goes to the place left, unless that was a folder given that has gone meanwhile
// (a test's temporary folder): the save would make it again, and nothing would take it away.
void SettingsStore::leaveLocked() {
    if (m_settings && (m_folder.isEmpty() || QFileInfo(m_folder).isDir())) {
        syncLocked();
    }
}

// QSettings reads its file whole, without a bound, whenever it changed; it is therefore given only a
// private copy. The settings file itself is read by readRegular alone (a regular file of a bounded
// size, never a FIFO or device) and written whole and atomically.
//
// A FIFO, device or huge file at the path is refused here, before the settings are read from it: the
// run then keeps its settings in memory only and leaves that file alone.
void SettingsStore::openLocked(const QString& path) {
    m_settings.reset();
    m_path = path;
    m_refusal.clear();
    m_known.clear();
    m_changes.clear();
    m_defaults.clear();
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        std::optional<QByteArray> bytes = SafeFile::readRegular(path, kMaxFileBytes, &m_refusal);
        if (!bytes) {
            if (m_refusal.isEmpty()) {
                m_refusal = QStringLiteral("unreadable");
            }
        } else {
            m_known = std::move(*bytes);
        }
    }
    QString copy;
    if (m_refusal.isEmpty() && m_work.isValid()) {
        // A new name each time: QSettings keeps what it read of a file name for the whole process.
        copy = m_work.filePath(QStringLiteral("settings%1.ini").arg(++m_copies));
        if (!SafeFile::writeAtomically(copy, m_known)) {
            copy.clear();
        }
    }
    m_copyPath = copy;
    m_settings = std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

QString SettingsStore::filePath() const {
    const std::lock_guard lock(m_mutex);
    return m_path;
}

QString SettingsStore::lockFilePath() const {
    const std::lock_guard lock(m_mutex);
    return m_path + QStringLiteral(".lock");
}

QString SettingsStore::refusal() const {
    const std::lock_guard lock(m_mutex);
    return m_refusal;
}

QString SettingsStore::key(const QString& section, const QString& name) {
    return section + QLatin1Char('/') + name;
}

QVariant SettingsStore::heldLocked(const QString& key) const {
    return m_settings->contains(key) ? m_settings->value(key) : m_defaults.value(key);
}

qint64 SettingsStore::getInt(const QString& section, const QString& name, qint64 defaultValue) const {
    const std::lock_guard lock(m_mutex);
    const QVariant value = heldLocked(key(section, name));
    if (!value.isValid()) {
        return defaultValue;
    }
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? number : defaultValue;
}

void SettingsStore::setInt(const QString& section, const QString& name, qint64 value, Origin origin) {
    const std::lock_guard lock(m_mutex);
    setLocked(key(section, name), value, origin);
}

QString SettingsStore::getString(const QString& section, const QString& name,
                                 const QString& defaultValue) const {
    const std::lock_guard lock(m_mutex);
    const QVariant value = heldLocked(key(section, name));
    return value.isValid() ? value.toString() : defaultValue;
}

void SettingsStore::setString(const QString& section, const QString& name, const QString& value,
                              Origin origin) {
    const std::lock_guard lock(m_mutex);
    setLocked(key(section, name), value, origin);
}

// The program writes every option at its end, changed or not: one it left as it found it must not
// write over another instance's change of it, while a choice made in this instance always counts.
// A value read from the file is text.
void SettingsStore::setLocked(const QString& key, const QVariant& value, Origin origin) {
    const QVariant held = heldLocked(key);
    const bool bSame =
        held.isValid() && (held.metaType() == value.metaType() ? held == value
                                                               : held.metaType().id() == QMetaType::QString &&
                                                                     held.toString() == value.toString());
    if (bSame && origin == Origin::WriteBack) {
        return;
    }
    m_settings->setValue(key, value);
    noteChangeLocked(key, value);
}

void SettingsStore::setDefault(const QString& section, const QString& name, const QVariant& value) {
    const std::lock_guard lock(m_mutex);
    m_defaults.insert(key(section, name), value);
}

void SettingsStore::removeLocked(const QString& key) {
    m_settings->remove(key);
    noteChangeLocked(key, std::nullopt);
}

// A later change of a value, or the removal of its section, replaces what was noted of it before:
// the list stays as long as the values changed, however often they change.
void SettingsStore::noteChangeLocked(const QString& key, std::optional<QVariant> value) {
    const QString prefix = key + QLatin1Char('/');
    std::erase_if(m_changes, [&key, &prefix](const auto& change) {
        return change.first == key || change.first.startsWith(prefix);
    });
    m_changes.emplace_back(key, std::move(value));
}

bool SettingsStore::contains(const QString& section, const QString& name) const {
    const std::lock_guard lock(m_mutex);
    return m_settings->contains(key(section, name));
}

QStringList SettingsStore::valueNames(const QString& section) const {
    const std::lock_guard lock(m_mutex);
    m_settings->beginGroup(section);
    QStringList names = m_settings->childKeys();
    m_settings->endGroup();
    return names;
}

void SettingsStore::removeValue(const QString& section, const QString& name) {
    const std::lock_guard lock(m_mutex);
    removeLocked(key(section, name));
}

void SettingsStore::removeSection(const QString& section) {
    const std::lock_guard lock(m_mutex);
    removeLocked(section);
}

bool SettingsStore::sync() {
    const std::lock_guard lock(m_mutex);
    return syncLocked();
}

// Changes made meanwhile by another instance are handed to QSettings through the copy, and this
// instance's own changes are laid over them; the merged whole then replaces the file, which keeps
// its old content when that fails (a full disk). The read, the merge and the write run under the
// lock the other instances' saves take too, so none writes over changes it has not read. A file
// that turned into something that must not be read (a FIFO, a huge file) is from then on refused
// like one found at the start.
bool SettingsStore::syncLocked() {
    if (!m_refusal.isEmpty() || m_copyPath.isEmpty()) {
        return false;
    }
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        return false;
    }
    // Without the lock (another instance stuck in its save, no lock file to be had) the save
    // still goes on: the lock only keeps the saves apart.
    const FileLock saving(m_path + QStringLiteral(".lock"), kLockWaitMs);
    QByteArray current;
    const bool exists = QFileInfo::exists(m_path) || QFileInfo(m_path).isSymLink();
    if (exists) {
        std::optional<QByteArray> bytes = SafeFile::readRegular(m_path, kMaxFileBytes, &m_refusal);
        if (!bytes) {
            if (m_refusal.isEmpty()) {
                m_refusal = QStringLiteral("unreadable");
            }
            return false;
        }
        current = std::move(*bytes);
    }
    if (!mergeLocked(current)) {
        return false;
    }
    const std::optional<QByteArray> merged = SafeFile::readRegular(m_copyPath, kMaxFileBytes);
    if (!merged) {
        return false;
    }
    if (*merged != current || (!exists && !merged->isEmpty())) {
        if (!SafeFile::writeAtomically(m_path, *merged)) {
            return false;
        }
    }
    m_known = *merged;
    m_changes.clear();
    return true;
}

// The copy takes the file's current content and QSettings this instance's changes over it.
bool SettingsStore::mergeLocked(const QByteArray& current) {
    if (current != m_known) {
        if (!replaceCopyLocked(current)) {
            return false;
        }
        m_known = current;
        for (const auto& [strKey, value] : m_changes) {
            if (value) {
                m_settings->setValue(strKey, *value);
            } else {
                m_settings->remove(strKey);
            }
        }
    }
    m_settings->sync();
    // The defaults go only where neither the file nor this instance's changes put a value.
    bool bDefaulted = false;
    for (auto it = m_defaults.cbegin(); it != m_defaults.cend(); ++it) {
        if (!m_settings->contains(it.key())) {
            m_settings->setValue(it.key(), it.value());
            bDefaulted = true;
        }
    }
    if (bDefaulted) {
        m_settings->sync();
    }
    // A format error only says that lines of the file read were not understood.
    return m_settings->status() != QSettings::AccessError;
}

// QSettings reads its file again only when its size or time changed: the time is moved on, so even
// content of the same size written within the same tick is seen.
bool SettingsStore::replaceCopyLocked(const QByteArray& bytes) {
    const QDateTime before = QFileInfo(m_copyPath).lastModified();
    QFile copy(m_copyPath);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(bytes) != bytes.size()) {
        return false;
    }
    return copy.setFileTime(std::max(before.addSecs(2), QDateTime::currentDateTimeUtc()),
                            QFileDevice::FileModificationTime);
}

} // namespace winport
