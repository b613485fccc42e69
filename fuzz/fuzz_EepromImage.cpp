// The EEPROM image "*.bin": an area import changes only its area's words, and only when the file
// reaches the area's end; an imported image exported and imported whole reads back the same.
#include "CEepromImageFile.h"
#include "FuzzSupport.h"
#include "NerixRegisterMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the area; the rest is the file.
    const std::size_t nArea = data[0] % g_NerixEepromAreas.size();
    const NerixEepromArea& area = g_NerixEepromAreas[nArea];
    EepromImage image{};
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<WORD>(0x5A00 + i);
    }
    const EepromImage before = image;
    const QByteArray file = fuzz::Bytes(data + 1, size - 1);
    const auto result = CEepromImageFile::ImportArea(fuzz::WriteFile("in.bin", file), nArea, image);
    const bool bReaches = file.size() >= (area.wLast + 1) * 2;
    fuzz::Check((result == CEepromImageFile::EResult::Ok) == bReaches,
                "the result does not match the length");
    for (std::size_t i = 0; i < image.size(); ++i) {
        const bool bInArea = i >= area.wFirst && i <= area.wLast;
        const WORD wExpected =
            (bReaches && bInArea)
                ? static_cast<WORD>(static_cast<uint8_t>(file[static_cast<qsizetype>(2 * i)]) |
                                    static_cast<uint8_t>(file[static_cast<qsizetype>(2 * i + 1)]) << 8)
                : before[i];
        fuzz::Check(image[i] == wExpected, "a word other than the file's changed");
    }
    const QString strOut = fuzz::PathOf("out.bin");
    fuzz::Check(CEepromImageFile::Export(strOut, image), "the image could not be exported");
    EepromImage back{};
    fuzz::Check(CEepromImageFile::ImportArea(strOut, 0, back) == CEepromImageFile::EResult::Ok &&
                    back == image,
                "the exported image did not read back");
    return 0;
}
