/*
 * Saves and loads documents in a temporary folder and checks the bytes on disk as well as the
 * members that come back. Most load tests take the bytes of a saved default document, patch them
 * at fixed offsets, write them under a new name and open the result. Message boxes and file
 * dialogs are answered from scripts that also record what was asked, so a test can count the
 * questions. The settings store and theApp are shared by the tests; the fixture points the store
 * at the temporary folder and back again.
 */
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CSingleDocTemplateEx.h"
#include "EepromDefaultImage.h"
#include "NerixHints.h"
#include "winport/ScriptedFileChooser.h"
#include "winport/ScriptedPrompter.h"
#include "winport/SettingsStore.h"
#include "winport/WinDefs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The body starts after these 15 bytes, and the offsets used in the tests are counted from there.
constexpr int kHeaderSize = 6 + 9; // tag, schema, name length, "CNerixDoc"
// The track records are 64 bytes long and interleave the two modes: track t of mode m is record 2
// * t + m. Eight tracks in two modes take 1024 bytes and end at body offset 1690.
constexpr int kTrackBase = kHeaderSize + 666;

// Overwrites four bytes in place and does not lengthen the array, so the offset must lie inside
// the data. The non-const data() detaches a shared array, so other copies keep their bytes.
void Put32(QByteArray& data, int iOffset, uint32_t dwValue) {
    qToLittleEndian(dwValue, data.data() + iOffset);
}

// The bit pattern is copied as it is, which lets a test store NaN or infinity.
void PutDouble(QByteArray& data, int iOffset, double dValue) {
    uint64_t bits = 0;
    std::memcpy(&bits, &dValue, sizeof bits);
    qToLittleEndian(bits, data.data() + iOffset);
}

class Document : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Keeps recent files and other settings of the tests out of the user's own store.
        winport::SettingsStore::instance().useFolder(dir.path());
        theApp.BuildValueLists();
    }
    // Runs before the member dir is destroyed, so the store is off the folder before it is
    // deleted.
    void TearDown() override { winport::SettingsStore::instance().useDefaultLocation(); }

    QString Path(const char* pszName) const { return dir.filePath(QString::fromLatin1(pszName)); }

    // Leaves default.Nerix behind in the folder. Several tests open that file later and so depend
    // on having called this first.
    QByteArray SavedDefaultFile() {
        CNerixDoc doc;
        const QString strPath = Path("default.Nerix");
        EXPECT_TRUE(doc.OnSaveDocument(strPath));
        return ReadAll(strPath);
    }

    // A file that cannot be opened gives an empty array, which a following size or content check
    // then reports.
    static QByteArray ReadAll(const QString& strPath) {
        QFile file(strPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The file object closes when the function returns, so the bytes are on disk before the caller
    // opens the path.
    QString Write(const char* pszName, const QByteArray& data) {
        const QString strPath = Path(pszName);
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return strPath;
    }

    QTemporaryDir dir;
};

// Compares with a newly built document, so the image defaults are not repeated here; the scope
// mode and time bases are also checked as plain numbers.
void ExpectDefaults(const CNerixDoc& doc) {
    CNerixDoc fresh;
    EXPECT_EQ(fresh.m_RegisterImage, doc.m_RegisterImage);
    EXPECT_EQ(fresh.m_EEPROMImage, doc.m_EEPROMImage);
    EXPECT_EQ(fresh.m_CfgPresets, doc.m_CfgPresets);
    EXPECT_EQ(0, doc.m_iScopeMode);
    EXPECT_EQ(60, doc.m_iTimeBase[0]);
    EXPECT_EQ(60, doc.m_iTimeBase[1]);
    EXPECT_EQ(-1, doc.m_TrackSettings[1][7].iValue2);
}

TEST_F(Document, NewDocumentHasTheDefaults) {
    CNerixDoc doc;
    // Word 3 is the upper half of CFG2, so a value left over from before would show there as
    // 0x1234 instead of 0x0600.
    doc.m_RegisterImage[3] = 0x1234;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(*LoadEepromImageResource(IDR_EEPROM_DEFAULT_DOC), doc.m_EEPROMImage);
    EXPECT_EQ(0x00FF0910u, doc.GetRegister32(CNerixDoc::RI_CFG1));
    EXPECT_EQ(0x0600000Au, doc.GetRegister32(CNerixDoc::RI_CFG2));
    EXPECT_EQ(0x000A, doc.m_RegisterImage[2]);
    // EEPROM word 8 mirrors register word 2, but the two defaults differ: 0x000B here and 0x000A
    // there. One image must not be filled from the other.
    EXPECT_EQ(0x000B, doc.m_EEPROMImage[8]);
    EXPECT_EQ(0x04000400u, doc.GetRegister32(CNerixDoc::RI_CNTRLG));
    EXPECT_EQ(0u, doc.GetRegister32(CNerixDoc::RI_CNTRLO));
    EXPECT_EQ(0x30301E00u, doc.GetRegister32(CNerixDoc::RI_CFGSSI));
    EXPECT_EQ(0u, doc.GetRegister32(CNerixDoc::RI_MANUFAC));
    EXPECT_EQ(0x1FFFFFFFu, doc.m_CfgPresets[2][3]);
    EXPECT_EQ((std::array<WORD, 4>{0x0200, 0x0002, 0x0200, 0x0002}), doc.m_wReserved);
    EXPECT_EQ(1, doc.m_bLegend);
    EXPECT_EQ(60, doc.m_iTimeBase[1]);
    // The default style depends on the mode: 0 in mode 0 and 1 in mode 1 for the same track.
    EXPECT_EQ(0, doc.m_TrackSettings[0][3].iStyle);
    EXPECT_EQ(1, doc.m_TrackSettings[1][3].iStyle);
    EXPECT_EQ(RGB(255, 128, 0), doc.m_TrackSettings[1][7].crColor);
    // Colours hold red in the lowest byte, so 0x000000FF is pure red.
    EXPECT_EQ(0x000000FFu, doc.m_TrackSettings[0][0].crColor);
    EXPECT_EQ(-1000.0, doc.m_TrackSettings[0][0].dMin1);
}

// Every saved member comes back; the words the file does not hold come back as defaults.
TEST_F(Document, StoreAndLoadGiveBackEverySavedMember) {
    CNerixDoc saved;
    for (int i = 0; i < CNerixDoc::kRegisterWords; ++i) {
        // Each word gets its own number, so a word stored in the wrong place is noticed.
        saved.m_RegisterImage[static_cast<size_t>(i)] = static_cast<WORD>(0x1100 + i);
    }
    for (size_t i = 0; i < saved.m_EEPROMImage.size(); ++i) {
        // 257 is 0x0101, so word i holds i in both bytes; the last one, 255 * 257 = 0xFFFF, still
        // fits.
        saved.m_EEPROMImage[i] = static_cast<WORD>(i * 257);
    }
    saved.m_CfgPresets[1][2] = 0xDEADBEEF;
    saved.m_dwReserved = {7, 8};
    saved.m_wReserved = {1, 2, 3, 4};
    saved.m_iScopeMode = 1;
    saved.m_iTimeBase = {480, 15};
    saved.m_bAccumulate = saved.m_bRefCircles = saved.m_bAntialias = 1;
    saved.m_bLegend = 0;
    // Set on purpose, although it is not stored: the loaded document must show 0.
    saved.m_bAccuReset = 1;
    _STRUCT_DATENSPUR& track = saved.m_TrackSettings[1][5];
    track = {1, 0, 4, 4, -12.5, 99.25, 17, 17, -3.0, 3.0, -42, RGB(1, 2, 3)};
    const QString strPath = Path("all.Nerix");
    ASSERT_TRUE(saved.OnSaveDocument(strPath));
    const QByteArray file = ReadAll(strPath);
    // Stops the test on a wrong size, because the reads below use fixed offsets without a check of
    // their own.
    ASSERT_EQ(kHeaderSize + CNerixDoc::kBodySize, file.size());
    // The literal is split because in one piece the C of the name would be read as another digit
    // of the hex escape. The explicit length is needed as the header contains zero bytes.
    EXPECT_EQ(QByteArray("\xFF\xFF\x02\x00\x09\x00"
                         "CNerixDoc",
                         kHeaderSize),
              file.left(kHeaderSize));
    // Words are not stored in index order: word 8 sits at byte 8, where plain order would have
    // word 4.
    EXPECT_EQ(0x1108, qFromLittleEndian<uint16_t>(file.constData() + kHeaderSize + 8)); // word 8 4th
    // Words 16 and 17 go out as one 32-bit value with the lower word first: 0x1110 and 0x1111.
    EXPECT_EQ(0x11111110u, qFromLittleEndian<uint32_t>(file.constData() + kHeaderSize + 28));
    // Word 14 follows the track records, in the last four bytes, which the older format lacks.
    EXPECT_EQ(0x110E, qFromLittleEndian<uint16_t>(file.constData() + kHeaderSize + 1690));
    // Track 5 of mode 1 is record 11: dMax1 before dMin1.
    double dMax1 = 0;
    // Record 11 is 2 * 5 + 1, and the maximum of the first value starts 20 bytes into it.
    const uint64_t bits = qFromLittleEndian<uint64_t>(file.constData() + kTrackBase + 11 * 64 + 20);
    std::memcpy(&dMax1, &bits, sizeof dMax1);
    EXPECT_EQ(99.25, dMax1);

    CNerixDoc loaded;
    ASSERT_TRUE(loaded.OnOpenDocument(strPath));
    std::array<WORD, CNerixDoc::kRegisterWords> expected = saved.m_RegisterImage;
    // These two words are not in the file. They held 0x1100 plus their index when saved and must
    // load as 0.
    expected[CNerixDoc::RI_EEPTEST] = expected[CNerixDoc::RI_EEPDURA] = 0;
    EXPECT_EQ(expected, loaded.m_RegisterImage);
    EXPECT_EQ(saved.m_EEPROMImage, loaded.m_EEPROMImage);
    EXPECT_EQ(saved.m_CfgPresets, loaded.m_CfgPresets);
    EXPECT_EQ(saved.m_dwReserved, loaded.m_dwReserved);
    EXPECT_EQ(saved.m_wReserved, loaded.m_wReserved);
    EXPECT_EQ(1, loaded.m_iScopeMode);
    EXPECT_EQ(saved.m_iTimeBase, loaded.m_iTimeBase);
    EXPECT_EQ(1, loaded.m_bAccumulate);
    EXPECT_EQ(0, loaded.m_bLegend);
    EXPECT_EQ(0, loaded.m_bAccuReset);
    const _STRUCT_DATENSPUR& back = loaded.m_TrackSettings[1][5];
    EXPECT_EQ(track.crColor, back.crColor);
    EXPECT_EQ(track.dMin1, back.dMin1);
    EXPECT_EQ(track.dMax2, back.dMax2);
    EXPECT_EQ(track.iValue2, back.iValue2);
    EXPECT_EQ(track.iOffset, back.iOffset);
    EXPECT_EQ(0, loaded.m_bOldVersion);
}

TEST_F(Document, OldFileLoadsWithoutPreStAndAsksBeforeTheNextSave) {
    QByteArray data = SavedDefaultFile();
    // Byte 2 is the low byte of the schema number. Schema 1 ends before the last four bytes, so
    // both the number and the length are changed.
    data[2] = 1;
    data.chop(4);
    // Little-endian, so word 0 becomes 0xABCD and word 1 becomes 0.
    Put32(data, kHeaderSize + 126, 0x0000ABCD); // EEPROM words 0 and 1
    const QString strPath = Write("old.Nerix", data);
    CNerixDoc doc;
    // An old file has nothing to put here, so the load itself must clear the value that was there
    // before.
    doc.m_RegisterImage[CNerixDoc::RI_PRE_ST] = 0x5555;
    ASSERT_TRUE(doc.OnOpenDocument(strPath));
    EXPECT_EQ(0, doc.m_RegisterImage[CNerixDoc::RI_PRE_ST]);
    EXPECT_EQ(0xABCD, doc.m_EEPROMImage[0]);
    EXPECT_EQ(1, doc.m_bOldVersion);

    // The first save is declined and the second accepted. After the No the file must be byte for
    // byte the old one and the mark must stay, or the second save would overwrite it without
    // asking.
    winport::ScriptedPrompter prompter({winport::IDNO, winport::IDYES});
    EXPECT_FALSE(doc.OnSaveDocument(strPath));
    ASSERT_EQ(1u, prompter.questions().size());
    EXPECT_EQ("Note", prompter.questions()[0].caption);
    EXPECT_TRUE(
        prompter.questions()[0].text.startsWith("The current document was created with an earlier\n"));
    EXPECT_EQ(winport::MB_YESNO | winport::MB_ICONWARNING, prompter.questions()[0].flags);
    EXPECT_EQ(data, ReadAll(strPath));
    EXPECT_EQ(1, doc.m_bOldVersion);

    EXPECT_TRUE(doc.OnSaveDocument(strPath));
    // The accepted save writes the current format, so the four missing bytes are back and the mark
    // is gone.
    EXPECT_EQ(kHeaderSize + CNerixDoc::kBodySize, ReadAll(strPath).size());
    EXPECT_EQ(0, doc.m_bOldVersion);
}

// An old file leaves no question behind once a current file or a new document replaces it.
TEST_F(Document, OldVersionMarkGoesWithTheOldDocument) {
    QByteArray data = SavedDefaultFile();
    // Schema 0 counts as an old file just like schema 1.
    data[2] = 0;
    data.chop(4);
    CNerixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Write("old.Nerix", data)));
    ASSERT_EQ(1, doc.m_bOldVersion);
    // Written by SavedDefaultFile in the current format; loading it has to reset the mark that the
    // previous load set.
    ASSERT_TRUE(doc.OnOpenDocument(Path("default.Nerix")));
    EXPECT_EQ(0, doc.m_bOldVersion);
}

// bLoads tells the two outcomes apart: true when the file opens with bad values replaced, false
// when it is refused. apply changes the bytes in place.
struct Damage {
    const char* pszName;
    std::function<void(QByteArray&)> apply;
    bool bLoads;
};

// Takes the parameter interface alone, because TestWithParam would bring in a second copy of the
// test base class.
class DamagedFile : public Document, public ::testing::WithParamInterface<Damage> {};

// A damaged file never crashes the program: it is refused with the defaults in place, or its
// unusable values are replaced by their defaults.
TEST_P(DamagedFile, LoadsSafely) {
    QByteArray data = SavedDefaultFile();
    GetParam().apply(data);
    winport::ScriptedPrompter prompter;
    CNerixDoc doc;
    // Must be gone in both outcomes, overwritten by the file or by the defaults.
    doc.m_RegisterImage[0] = 0x7777;
    EXPECT_EQ(GetParam().bLoads ? 1 : 0, doc.OnOpenDocument(Write("damaged.Nerix", data)));
    // A refusal shows one message, while a repaired file opens without a word.
    EXPECT_EQ(GetParam().bLoads ? 0u : 1u, prompter.questions().size());
    ExpectDefaults(doc);
    const std::array<int, 6> bases{15, 30, 60, 120, 240, 480};
    for (const auto& mode : doc.m_TrackSettings) {
        for (const _STRUCT_DATENSPUR& track : mode) {
            // -1 is a legal index, the default of the second value, and 18 is the first one past
            // the list.
            EXPECT_GE(track.iValue1, -1);
            EXPECT_LT(track.iListPos1, 18);
            EXPECT_LT(track.iValue2, 18);
            // Every comparison with NaN is false, so the test for min below max fails for a NaN on
            // either side.
            EXPECT_TRUE(std::isfinite(track.dMin1) && track.dMin1 < track.dMax1);
            EXPECT_TRUE(std::isfinite(track.dMax2) && track.dMin2 < track.dMax2);
            EXPECT_EQ(0u, track.crColor >> 24);
            EXPECT_LE(std::abs(track.iOffset), 16384);
        }
    }
    // Only these six time bases count as usable; another number in the file has to become one of
    // them.
    EXPECT_NE(bases.end(), std::find(bases.begin(), bases.end(), doc.m_iTimeBase[0]));
}

// Track 3 of mode 0 is record 2 * 3 + 0 = 6.
const int kTrack3Mode0 = kTrackBase + 6 * 64;

// The truncations end in different sections of the file, from the header to the last field. The
// header cases change one byte each; for example, longName claims 127 characters instead of 9. The
// cases that load damage track 3 or the scope state, and the result must equal the defaults.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    ::testing::Values(Damage{"empty", [](QByteArray& d) { d.clear(); }, false},
                      Damage{"inHeader", [](QByteArray& d) { d.truncate(5); }, false},
                      Damage{"inRegisters", [](QByteArray& d) { d.truncate(kHeaderSize + 14); }, false},
                      Damage{"inEeprom", [](QByteArray& d) { d.truncate(kHeaderSize + 400); }, false},
                      Damage{"inTracks", [](QByteArray& d) { d.truncate(kHeaderSize + 1000); }, false},
                      Damage{"inPreSt", [](QByteArray& d) { d.truncate(kHeaderSize + 1692); }, false},
                      Damage{"wrongClass", [](QByteArray& d) { d[kHeaderSize - 1] = 'x'; }, false},
                      Damage{"wrongTag", [](QByteArray& d) { d[0] = 0x01; }, false},
                      Damage{"longName", [](QByteArray& d) { d[4] = 0x7F; }, false},
                      Damage{"schema3", [](QByteArray& d) { d[2] = 3; }, false},
                      Damage{"hugeIndexes",
                             [](QByteArray& d) {
                                 // One index is far out of range and the other, 18, is just one
                                 // past the end. Each is paired with a valid neighbour, so the two
                                 // index fields of a value disagree.
                                 Put32(d, kTrack3Mode0 + 12, 0x7FFFFFFF);
                                 Put32(d, kTrack3Mode0 + 16, 3);
                                 Put32(d, kTrack3Mode0 + 36, 18);
                                 Put32(d, kTrack3Mode0 + 40, 2);
                             },
                             true},
                      Damage{"negativeIndexes",
                             [](QByteArray& d) {
                                 // The smallest 32-bit integer and -2, the first value below the
                                 // permitted -1.
                                 Put32(d, kTrack3Mode0 + 12, 0x80000000u);
                                 Put32(d, kTrack3Mode0 + 40, static_cast<uint32_t>(-2));
                             },
                             true},
                      Damage{"nanAndEmptyRanges",
                             [](QByteArray& d) {
                                 // NaN goes into the first value's maximum. The second value gets
                                 // 5.0 for both ends, an empty range that would leave nothing to
                                 // scale by.
                                 PutDouble(d, kTrack3Mode0 + 20, std::numeric_limits<double>::quiet_NaN());
                                 PutDouble(d, kTrack3Mode0 + 44, 5.0);
                                 PutDouble(d, kTrack3Mode0 + 52, 5.0);
                             },
                             true},
                      Damage{"infiniteRange",
                             [](QByteArray& d) {
                                 // Minus infinity is below every finite maximum, so only a
                                 // finiteness check catches this one.
                                 PutDouble(d, kTrack3Mode0 + 28, -std::numeric_limits<double>::infinity());
                             },
                             true},
                      Damage{"scopeStateAndTrackLooks",
                             [](QByteArray& d) {
                                 // Scope mode 5 and the time bases 77 and 0 do not exist and must
                                 // come back as 0, 60 and 60. The track gets a colour with its top
                                 // byte set and an offset far above 16384.
                                 Put32(d, kHeaderSize + 638, 5);
                                 Put32(d, kHeaderSize + 642, 77);
                                 Put32(d, kHeaderSize + 646, 0);
                                 Put32(d, kTrack3Mode0 + 4, 9);
                                 Put32(d, kTrack3Mode0 + 8, 0xFF000000u);
                                 Put32(d, kTrack3Mode0 + 60, 1000000000);
                             },
                             true}),
    [](const ::testing::TestParamInfo<Damage>& param) { return std::string(param.param.pszName); });

TEST_F(Document, RefusedFileLeavesDefaultsAndAnUntitledDocument) {
    QByteArray data = SavedDefaultFile();
    // One above the current schema 2, so the layout is unknown and the file is refused.
    data[2] = 3;
    const QString strBad = Write("future.Nerix", data);
    winport::ScriptedPrompter prompter;
    CSingleDocTemplateEx docTemplate([] { return std::make_unique<CNerixDoc>(); });
    ASSERT_NE(nullptr, docTemplate.OpenDocumentFile(Path("default.Nerix")));
    auto* pDoc = static_cast<CNerixDoc*>(docTemplate.GetDocument());
    // pDoc is used again after the failed open, so the template has to keep the same document
    // object and reset it in place.
    pDoc->m_RegisterImage[0] = 0x4242;
    EXPECT_EQ(nullptr, docTemplate.OpenDocumentFile(strBad));
    EXPECT_EQ(1u, prompter.questions().size());
    ExpectDefaults(*pDoc);
    // The path of default.Nerix must not survive, or the next save would write the defaults over
    // that file.
    EXPECT_TRUE(pDoc->GetPathName().isEmpty());
    EXPECT_FALSE(pDoc->IsModified());
}

// What is no regular file is refused at once: a device would read without end, a FIFO would
// block the program, a file larger than any document is no document.
TEST_F(Document, OnlyRegularFilesOfADocumentsSizeAreRead) {
    const QString strFifo = Path("fifo.Nerix");
    // Opening a FIFO to read waits for a writer, and there is none here, so a loader that opened
    // it first would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(strFifo).constData(), 0600), 0);
    QByteArray huge = SavedDefaultFile();
    // The file begins with a valid document and is followed by 2 MiB of zeros, so its size is the
    // reason for the refusal and not its content.
    huge.append(QByteArray(2 << 20, '\0'));
    const QString strHuge = Write("huge.Nerix", huge);
    for (const QString& strPath :
         {QStringLiteral("/dev/zero"), QStringLiteral("/dev/urandom"), strFifo, strHuge, dir.path()}) {
        // A new prompter for each path, so the count of one question applies to that path alone.
        winport::ScriptedPrompter prompter;
        CSingleDocTemplateEx docTemplate([] { return std::make_unique<CNerixDoc>(); });
        EXPECT_EQ(nullptr, docTemplate.OpenDocumentFile(strPath)) << strPath.toStdString();
        EXPECT_EQ(1u, prompter.questions().size()) << strPath.toStdString();
    }
}

// The save-changes question: only for a modified document; Yes saves, No discards, Cancel stays.
TEST_F(Document, SaveModifiedAsksOnlyForAModifiedDocument) {
    CNerixDoc doc;
    // No prompter is set up yet, since an unmodified document must pass without a question.
    EXPECT_TRUE(doc.SaveModified());
    doc.SetModifiedFlag(1);
    {
        winport::ScriptedPrompter prompter({winport::IDCANCEL});
        EXPECT_FALSE(doc.SaveModified());
        ASSERT_EQ(1u, prompter.questions().size());
        EXPECT_EQ("Save changes to Untitled?", prompter.questions()[0].text);
    }
    {
        winport::ScriptedPrompter prompter({winport::IDNO});
        EXPECT_TRUE(doc.SaveModified());
        EXPECT_TRUE(doc.IsModified()) << "No leaves the changes to whatever replaces the document";
    }
    {
        // Yes on an untitled document is Save As; a cancelled Save As keeps the document.
        winport::ScriptedFileChooser chooser({std::nullopt, Path("saved.Nerix")});
        // Two Yes answers for two calls. The first chooser answer is empty, which means cancelled,
        // so SaveModified returns false and the second call has to ask again.
        winport::ScriptedPrompter prompter({winport::IDYES, winport::IDYES});
        EXPECT_FALSE(doc.SaveModified());
        EXPECT_TRUE(doc.SaveModified());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_TRUE(QFile::exists(Path("saved.Nerix")));
    }
}

TEST_F(Document, SaveAsTakesThePathOnlyWhenTheSaveSucceeded) {
    CNerixDoc doc;
    // The Save As dialog is built from these two settings, as the filter and suffix checks below
    // show.
    theApp.m_strDocumentDirectory = dir.path();
    theApp.m_strFilterExt = ".Nerix";
    winport::ScriptedPrompter prompter;
    // Three answers: cancelled, a path in a folder that does not exist, and a path that goes
    // through a subfolder and back.
    winport::ScriptedFileChooser chooser(
        {std::nullopt, Path("missing-folder/x.Nerix"), dir.filePath("sub/../saved.Nerix")});
    doc.OnFileSaveAs();
    EXPECT_TRUE(doc.GetPathName().isEmpty());
    doc.OnFileSaveAs();
    EXPECT_TRUE(doc.GetPathName().isEmpty());
    // The question comes from the failed write; cancelling the dialog asks nothing.
    EXPECT_EQ(1u, prompter.questions().size());
    // The subfolder must exist, since the file system resolves sub/.. by walking through it. The
    // document then stores the shortened path.
    QDir(dir.path()).mkdir("sub");
    doc.SetModifiedFlag(1);
    doc.OnFileSaveAs();
    EXPECT_EQ(Path("saved.Nerix"), doc.GetPathName());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(dir.path(), theApp.m_strDocumentDirectory);
    ASSERT_EQ(3u, chooser.requests().size());
    EXPECT_EQ("NerixFiles (*.Nerix)|*.Nerix|All Files (*.*)|*.*|", chooser.requests()[0].filter);
    EXPECT_EQ(".Nerix", chooser.requests()[0].defaultSuffix);
    // The successful save also enters the path in the recent files, again in its shortened form.
    EXPECT_EQ(Path("saved.Nerix"), CNerixApp::FirstRecentFile());
}

TEST_F(Document, ModifiedFlagRefreshesTheTitleAtOnce) {
    CNerixDoc doc;
    int nRefreshes = 0;
    // The count is read straight after each call, so the handler has to run inside SetModifiedFlag
    // and not later from an event queue.
    doc.SetTitleChangedHandler([&] { ++nRefreshes; });
    doc.SetModifiedFlag(1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(1, nRefreshes);
    doc.SetModifiedFlag(0);
    // Clearing the flag refreshes the title too.
    EXPECT_EQ(2, nRefreshes);
}

} // namespace
