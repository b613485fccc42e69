/*
 * Converts between EEPROM words in memory and their byte form on disk. An import reads the whole
 * area into a local buffer before it assigns the first word, so both failure returns leave the
 * image as it was. An export fills a single buffer and hands it over in one atomic write.
 */
#include "CEepromImageFile.h"

#include "NerixRegisterMap.h"
#include "winport/SafeFile.h"

#include <QFile>
#include <QtEndian>

#include <array>

namespace {

constexpr qint64 kBytesPerWord = 2;

} // namespace

CEepromImageFile::EResult CEepromImageFile::ImportArea(const QString& strPath, std::size_t nArea,
                                                       EepromImage& image) {
    const NerixEepromArea& area = g_NerixEepromAreas.at(nArea);
    const qint64 nOffset = area.wFirst * kBytesPerWord;
    // Both ends of an area are inclusive, hence the + 1: words 16 to 31 start at byte 32 and take
    // (31 - 16 + 1) * 2 = 32 bytes.
    const qint64 nLength = (area.wLast - area.wFirst + 1) * kBytesPerWord;
    // Only a regular file: a FIFO would block the open and a device would answer with endless bytes.
    QFile file;
    if (!winport::SafeFile::openRegular(file, strPath) || !file.seek(nOffset)) {
        return EResult::CannotOpen;
    }
    std::array<char, kBytes> buffer{};
    if (file.read(buffer.data(), nLength) != nLength) {
        return EResult::TooShort;
    }
    for (qint64 i = 0; i < nLength / kBytesPerWord; ++i) {
        image[static_cast<std::size_t>(area.wFirst + i)] =
            qFromLittleEndian<quint16>(buffer.data() + i * kBytesPerWord);
    }
    return EResult::Ok;
}

bool CEepromImageFile::Export(const QString& strPath, const EepromImage& image) {
    std::array<char, kBytes> buffer{};
    // The buffer has a fixed 512 bytes, so the image must not hold more than 256 words.
    for (std::size_t i = 0; i < image.size(); ++i) {
        qToLittleEndian<quint16>(image[i], buffer.data() + i * kBytesPerWord);
    }
    return winport::SafeFile::writeAtomically(strPath, QByteArrayView(buffer.data(), kBytes));
}

QString CEepromImageFile::FolderOf(const QString& strPath) {
    const qsizetype nSlash = strPath.lastIndexOf(QLatin1Char('/'));
    return nSlash < 0 ? QString() : strPath.left(nSlash + 1);
}
