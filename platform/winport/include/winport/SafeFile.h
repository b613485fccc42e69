#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class QFile;
class QSaveFile;

namespace winport {

// Whole-file writes that replace their target only once every byte has reached the disk, and reads
// of user-chosen paths that neither block on a FIFO or device nor take more than a bound.
class SafeFile {
public:
    // Writes bytes to path as one step: afterwards path holds either all of them or what it held
    // before. False on any failure; reason (when given) then says why, for logs.
    static bool writeAtomically(const QString& path, QByteArrayView bytes, QString* reason = nullptr);
    // Opens a save file for chunks written one after another. Writes go straight to the file, so a
    // failing write shows at once instead of only when the buffer is flushed at the commit. An
    // existing target that is no regular file (a device, a FIFO, a folder) is refused.
    static bool openForChunks(QSaveFile& file);
    // Puts the written chunks in place; false (and the target untouched) when a write failed. A
    // short write sets no error: the caller that sees one calls cancelWriting() first.
    static bool commit(QSaveFile& file, QString* reason = nullptr);

    // Opens path for reading when it names a regular file (a link to one counts); a FIFO, device or
    // folder is refused without opening it for long enough to block.
    static bool openRegular(QFile& file, const QString& path, QString* reason = nullptr);
    // The whole content of the regular file at path when it holds at most maxBytes bytes.
    static std::optional<QByteArray> readRegular(const QString& path, qint64 maxBytes,
                                                 QString* reason = nullptr);
};

} // namespace winport
