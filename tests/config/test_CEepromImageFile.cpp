// The "*.bin" image file: byte layout, the import of the whole image or one area at the area's own
// offsets, and the refusal of files that do not cover the chosen area.
#include "CEepromImageFile.h"
#include "NerixRegisterMap.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Carries an EEPROM image through a file and back: a numbered image is exported, or raw bytes are
// written, and ImportArea copies one area of that file into an image in memory. Area 0 stands for
// the whole image, higher indexes for the parts listed in g_NerixEepromAreas. The fixture gives
// each test its own temporary folder, so a name such as a.bin can be used again without meeting an
// earlier file.
class ImageFileTest : public ::testing::Test {
protected:
    QString Path(const char* pszName) const { return m_dir.filePath(QString::fromLatin1(pszName)); }

    void WriteBytes(const QString& strPath, const QByteArray& bytes) {
        QFile file(strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static EepromImage Numbered() {
        EepromImage image{};
        for (std::size_t i = 0; i < image.size(); ++i) {
            // The low byte is the word number and the high byte is that number plus 0x10, cut to
            // 16 bits: word 0xBF is 0xCFBF, word 0xF0 wraps to 0x00F0. No two words are equal, so
            // a word imported from a wrong offset shows.
            image[i] = static_cast<WORD>(0x1000 + i * 0x0101);
        }
        return image;
    }

    QTemporaryDir m_dir;
};

TEST_F(ImageFileTest, ExportIsRawLittleEndianAndReimportsUnchanged) {
    const EepromImage image = Numbered();
    ASSERT_TRUE(CEepromImageFile::Export(Path("a.bin"), image));
    QFile file(Path("a.bin"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 512);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0x01); // word 1 = 0x1101, low byte first
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 0x11);

    EepromImage back{};
    EXPECT_EQ(CEepromImageFile::ImportArea(Path("a.bin"), 0, back), CEepromImageFile::EResult::Ok);
    EXPECT_EQ(back, image);
}

TEST_F(ImageFileTest, AnAreaTakesItsOwnBytesAndNothingElse) {
    ASSERT_TRUE(CEepromImageFile::Export(Path("a.bin"), Numbered()));
    for (std::size_t nArea = 1; nArea < g_NerixEepromAreas.size(); ++nArea) {
        const NerixEepromArea& area = g_NerixEepromAreas[nArea];
        EepromImage image{};
        // No numbered word equals 0xAAAA (word 0xAA is 0xBAAA), so a word overwritten outside the
        // area cannot pass for an untouched one.
        image.fill(0xAAAA);
        ASSERT_EQ(CEepromImageFile::ImportArea(Path("a.bin"), nArea, image), CEepromImageFile::EResult::Ok);
        for (std::size_t w = 0; w < image.size(); ++w) {
            const bool bInside = w >= area.wFirst && w <= area.wLast;
            EXPECT_EQ(image[w], bInside ? Numbered()[w] : 0xAAAA) << area.pszText << " word " << w;
        }
    }
}

TEST_F(ImageFileTest, CoefficientAreasAreSixteenWords) {
    // The area table, not the eight coefficient words the page writes, decides what an import moves.
    EXPECT_EQ(g_NerixEepromAreas[6].wLast - g_NerixEepromAreas[6].wFirst + 1, 16);
    EXPECT_EQ(g_NerixEepromAreas[7].wLast - g_NerixEepromAreas[7].wFirst + 1, 16);
    ASSERT_TRUE(CEepromImageFile::Export(Path("a.bin"), Numbered()));
    EepromImage image{};
    ASSERT_EQ(CEepromImageFile::ImportArea(Path("a.bin"), 7, image), CEepromImageFile::EResult::Ok);
    // The area ends at word 0xBF and its 16 words make it start at 0xB0, so 0xAF and 0xC0 are its
    // direct neighbours and must keep their zero.
    EXPECT_EQ(image[0xBF], Numbered()[0xBF]);
    EXPECT_EQ(image[0xAF], 0);
    EXPECT_EQ(image[0xC0], 0);
}

TEST_F(ImageFileTest, MissingOrShortFilesChangeNothing) {
    const EepromImage before = Numbered();
    EepromImage image = before;
    EXPECT_EQ(CEepromImageFile::ImportArea(Path("none.bin"), 1, image),
              CEepromImageFile::EResult::CannotOpen);
    // 100 bytes hold words 0 to 0x31: too few for the whole image, and too few for area 4, which
    // starts at word 0x34.
    WriteBytes(Path("short.bin"), QByteArray(100, '\x11'));
    EXPECT_EQ(CEepromImageFile::ImportArea(Path("short.bin"), 0, image), CEepromImageFile::EResult::TooShort);
    EXPECT_EQ(CEepromImageFile::ImportArea(Path("short.bin"), 4, image), CEepromImageFile::EResult::TooShort)
        << "the adjust area starts at byte 104";
    EXPECT_EQ(image, before);
    // A file that covers the area is enough, and bytes after 511 are ignored.
    EXPECT_EQ(CEepromImageFile::ImportArea(Path("short.bin"), 1, image), CEepromImageFile::EResult::Ok);
    // Area 1 ends with this word, bytes 26 and 27 of the file; the next word keeps its numbered
    // value 0x1E0E.
    EXPECT_EQ(image[0x0D], 0x1111);
    EXPECT_EQ(image[0x0E], before[0x0E]);
    WriteBytes(Path("long.bin"), QByteArray(600, '\x22'));
    EXPECT_EQ(CEepromImageFile::ImportArea(Path("long.bin"), 0, image), CEepromImageFile::EResult::Ok);
    EXPECT_EQ(image[0xFF], 0x2222);
}

TEST(ImageFileFolder, FolderOfAPath) {
    EXPECT_EQ(CEepromImageFile::FolderOf(QStringLiteral("/tmp/x/a.bin")), QStringLiteral("/tmp/x/"));
    EXPECT_EQ(CEepromImageFile::FolderOf(QStringLiteral("a.bin")), QString());
}

} // namespace
