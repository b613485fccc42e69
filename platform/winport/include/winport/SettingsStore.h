#pragma once

#include "winport/InstanceFolder.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

class QSettings;

namespace winport {

// The program's registry key: sections and named values under the organisation "Nerix-Monitor" and
// the application "Nerix". One store per process; every access is serialised, because remembered
// answers are written from whichever thread asked.
//
// Several instances of the program share the file: a save lays this instance's changes over what
// the file holds at that moment, under a lock between the instances, so each keeps the others'
// changes. A value written back as it is held (or as its default while the file holds none) is
// no change. Each instance's private copies of the file live in a folder of its own in the
// temporary location; the folders of instances that were killed go at the next instance's start.
class SettingsStore {
public:
    static SettingsStore& instance();

    // Keeps everything in one file below `folder` (tests point this at a temporary folder). Each
    // switch saves what is pending at the place left first.
    void useFolder(const QString& folder);
    // Back to the user's own configuration.
    void useDefaultLocation();
    QString filePath() const;
    // The lock file beside the settings file that the instances' saves take turns on.
    QString lockFilePath() const;

    // Where a value set comes from. The program writes values back as it found them, and such a
    // value is no change where the store holds it already. A value chosen in this instance is its
    // change even then: it may be the value read at start, chosen again after another instance
    // saved a change of it.
    enum class Origin { WriteBack, Choice };

    // A value that is absent (without a default of the store's, below) or not a number reads as the
    // default given.
    qint64 getInt(const QString& section, const QString& name, qint64 defaultValue) const;
    void setInt(const QString& section, const QString& name, qint64 value, Origin origin = Origin::WriteBack);
    QString getString(const QString& section, const QString& name, const QString& defaultValue) const;
    void setString(const QString& section, const QString& name, const QString& value,
                   Origin origin = Origin::WriteBack);

    // The value the program takes while the file holds none. Setting it is no change then, and a
    // save writes it only where the file holds no value of its own by that time: instances that
    // start without a file do not write their defaults over each other's changes.
    void setDefault(const QString& section, const QString& name, const QVariant& value);

    bool contains(const QString& section, const QString& name) const;
    QStringList valueNames(const QString& section) const;
    void removeValue(const QString& section, const QString& name);
    void removeSection(const QString& section);
    // Writes pending changes to disk; false when the store cannot be written. The file then keeps
    // its previous content.
    bool sync();
    // Why the file was not read (not a regular file, or too large), or empty. Such a file is never
    // overwritten: the run uses the defaults and its changes are not saved.
    QString refusal() const;

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

private:
    SettingsStore();
    ~SettingsStore();

    static QString key(const QString& section, const QString& name);
    void leaveLocked();
    void openLocked(const QString& path);
    QVariant heldLocked(const QString& key) const;
    void setLocked(const QString& key, const QVariant& value, Origin origin);
    void removeLocked(const QString& key);
    void noteChangeLocked(const QString& key, std::optional<QVariant> value);
    bool syncLocked();
    bool mergeLocked(const QByteArray& current);
    bool replaceCopyLocked(const QByteArray& bytes);

    mutable std::mutex m_mutex;
    // The private folder of the copies QSettings works on (it outlives the settings, which write
    // their copy as they go), the current copy, and the file's content as last read or written.
    InstanceFolder m_work;
    QString m_copyPath;
    int m_copies = 0;
    QByteArray m_known;
    // This instance's changes since the last save, in order (no value: removed). QSettings writes
    // them to its copy as it goes, which another instance's content then replaces: the save lays
    // them over it again.
    std::vector<std::pair<QString, std::optional<QVariant>>> m_changes;
    QMap<QString, QVariant> m_defaults;
    std::unique_ptr<QSettings> m_settings;
    // The folder given to useFolder, or empty at the user's own location.
    QString m_folder;
    QString m_path;
    QString m_refusal;
};

} // namespace winport
