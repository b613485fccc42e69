#pragma once

#include "EepromDefaultImage.h"

#include <QString>

#include <cstddef>

// The EEPROM image file "*.bin": the 256 words as 512 raw bytes, low byte first, nothing else.
// An area import takes the area's bytes from the same offsets they have in the image, so a byte
// goes back to the word it came from.
class CEepromImageFile {
public:
    static constexpr int kBytes = 512;

    enum class EResult {
        Ok,
        CannotOpen,
        // The file ends before the last byte of the chosen area.
        TooShort,
    };

    // Replaces the words of area nArea (an index of g_NerixEepromAreas; 0 is the whole image) by
    // the file's. A file that cannot be read or does not reach the area's end changes nothing.
    static EResult ImportArea(const QString& strPath, std::size_t nArea, EepromImage& image);
    // Creates or replaces the file with the image; false when it could not be written whole.
    static bool Export(const QString& strPath, const EepromImage& image);
    // The folder part of a path, up to and including its last separator (empty without one).
    static QString FolderOf(const QString& strPath);
};
