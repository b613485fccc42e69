#include "winport/SettingsStore.h"

#include <QDir>
#include <QSettings>

namespace winport {

namespace {
const QString kOrganisation = QStringLiteral("Nerix-Monitor");
const QString kApplication = QStringLiteral("Nerix");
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
        m_settings->sync();
    }
    const QString path = QDir(folder).filePath(kOrganisation + QLatin1Char('/') + kApplication + ".conf");
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void SettingsStore::useDefaultLocation() {
    const std::lock_guard lock(m_mutex);
    if (m_settings) {
        m_settings->sync();
    }
    m_settings =
        std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, kOrganisation, kApplication);
}

QString SettingsStore::filePath() const {
    const std::lock_guard lock(m_mutex);
    return m_settings->fileName();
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
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

} // namespace winport
