#include "winport/SettingsStore.h"

#include "winport/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace winport {

namespace {
const QString kOrganisation = QStringLiteral("Nerix-Monitor");
const QString kApplication = QStringLiteral("Nerix");
// Far above any settings file the program writes; a larger one is not its settings.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

} // namespace

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

SettingsStore::SettingsStore() {
    useDefaultLocation();
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::useFolder(const QString& folder) {
    const std::lock_guard lock(m_mutex);
    if (m_settings) {
        syncLocked();
    }
    openLocked(QDir(folder).filePath(kOrganisation + QLatin1Char('/') + kApplication + ".conf"));
}

void SettingsStore::useDefaultLocation() {
    const std::lock_guard lock(m_mutex);
    if (m_settings) {
        syncLocked();
    }
    // Where QSettings keeps the user's settings of the organisation and application, named here:
    // asking a QSettings made for them would read the file before it was checked.
    openLocked(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
               kOrganisation + QLatin1Char('/') + kApplication + QStringLiteral(".ini"));
}

// A FIFO, device or huge file at the path is refused here, before the settings read from it: the
// run then keeps its settings in memory only and leaves that file alone.
void SettingsStore::openLocked(const QString& path) {
    m_settings.reset();
    m_path = path;
    m_refusal.clear();
    if (QFileInfo::exists(path) && !SafeFile::readRegular(path, kMaxFileBytes, &m_refusal)) {
        if (m_refusal.isEmpty()) {
            m_refusal = QStringLiteral("unreadable");
        }
    }
    m_settings = std::make_unique<QSettings>(m_refusal.isEmpty() ? path : QString(), QSettings::IniFormat);
}

QString SettingsStore::filePath() const {
    const std::lock_guard lock(m_mutex);
    return m_path;
}

QString SettingsStore::refusal() const {
    const std::lock_guard lock(m_mutex);
    return m_refusal;
}

QString SettingsStore::key(const QString& section, const QString& name) {
    return section + QLatin1Char('/') + name;
}

qint64 SettingsStore::getInt(const QString& section, const QString& name, qint64 defaultValue) const {
    const std::lock_guard lock(m_mutex);
    const QVariant value = m_settings->value(key(section, name));
    if (!value.isValid()) {
        return defaultValue;
    }
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok ? number : defaultValue;
}

void SettingsStore::setInt(const QString& section, const QString& name, qint64 value) {
    const std::lock_guard lock(m_mutex);
    m_settings->setValue(key(section, name), value);
}

QString SettingsStore::getString(const QString& section, const QString& name,
                                 const QString& defaultValue) const {
    const std::lock_guard lock(m_mutex);
    const QVariant value = m_settings->value(key(section, name));
    return value.isValid() ? value.toString() : defaultValue;
}

void SettingsStore::setString(const QString& section, const QString& name, const QString& value) {
    const std::lock_guard lock(m_mutex);
    m_settings->setValue(key(section, name), value);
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
    m_settings->remove(key(section, name));
}

void SettingsStore::removeSection(const QString& section) {
    const std::lock_guard lock(m_mutex);
    m_settings->remove(section);
}

bool SettingsStore::sync() {
    const std::lock_guard lock(m_mutex);
    return syncLocked();
}

// QSettings writes through a save file and reports a failed write (a full disk) as an access error,
// the file keeping its old content.
bool SettingsStore::syncLocked() {
    // The sync reads the file again when it changed: one turned into a FIFO meanwhile would block.
    const QFileInfo file(m_path);
    if (!m_refusal.isEmpty() || (file.exists() && !file.isFile())) {
        return false;
    }
    m_settings->sync();
    // A format error only says that lines of the file read were not understood.
    return m_settings->status() != QSettings::AccessError;
}

} // namespace winport
