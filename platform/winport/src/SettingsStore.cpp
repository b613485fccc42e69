#include "winport/SettingsStore.h"

#include "winport/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace winport {

namespace {
const QString kOrganisation = QStringLiteral("Nerix-Monitor");
const QString kApplication = QStringLiteral("Nerix");
// Far above any settings file the program writes; a larger one is not its settings.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

// The same keys with the same values: a copy that lost part of its text on a full disk differs.
bool SameContent(QSettings& a, QSettings& b) {
    const QStringList keys = a.allKeys();
    if (keys != b.allKeys()) {
        return false;
    }
    for (const QString& k : keys) {
        if (a.value(k).toString() != b.value(k).toString()) {
            return false;
        }
    }
    return true;
}
} // namespace

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

SettingsStore::SettingsStore() {
    useDefaultLocation();
}

SettingsStore::~SettingsStore() {
    const std::lock_guard lock(m_mutex);
    if (m_settings && !syncLocked()) {
        std::fprintf(stderr, "cannot write the settings file %s\n", qPrintable(m_path));
    }
}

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
    openLocked(QSettings(QSettings::IniFormat, QSettings::UserScope, kOrganisation, kApplication).fileName());
}

// A FIFO, device or huge file at the path is refused here, before anything reads from it.
void SettingsStore::openLocked(const QString& path) {
    m_settings.reset();
    m_path = path;
    m_refusal.clear();
    m_onDisk.clear();
    if (QFileInfo::exists(path)) {
        if (const auto bytes = SafeFile::readRegular(path, kMaxFileBytes, &m_refusal)) {
            m_onDisk = *bytes;
        } else if (m_refusal.isEmpty()) {
            m_refusal = QStringLiteral("unreadable");
        }
    }
    m_scratch = std::make_unique<QTemporaryDir>();
    const QString copy =
        m_scratch->isValid() ? m_scratch->filePath(QStringLiteral("settings.ini")) : QString();
    if (copy.isEmpty() || !SafeFile::writeAtomically(copy, m_onDisk)) {
        m_scratch.reset();
        // Without a copy the file itself is used, as long as it is one that may be read.
        m_settings =
            std::make_unique<QSettings>(m_refusal.isEmpty() ? path : QString(), QSettings::IniFormat);
        return;
    }
    m_settings = std::make_unique<QSettings>(copy, QSettings::IniFormat);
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

bool SettingsStore::syncLocked() {
    if (!m_refusal.isEmpty()) {
        return false;
    }
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        return false;
    }
    if (!m_scratch) {
        return true;
    }
    const std::optional<QByteArray> bytes = SafeFile::readRegular(m_settings->fileName(), kMaxFileBytes);
    if (!bytes) {
        return false;
    }
    QSettings written(m_settings->fileName(), QSettings::IniFormat);
    if (!SameContent(*m_settings, written)) {
        return false;
    }
    if (*bytes == m_onDisk && (QFileInfo::exists(m_path) || bytes->isEmpty())) {
        return true;
    }
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath()) || !SafeFile::writeAtomically(m_path, *bytes)) {
        return false;
    }
    m_onDisk = *bytes;
    return true;
}

} // namespace winport
