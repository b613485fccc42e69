// The program's files under a full disk, folders and links in the way, FIFOs, devices and huge
// files: every writer leaves the old content or the complete new one and says when it failed;
// every reader of a chosen path refuses what is no regular file of a sensible size at once.
#include "CCoefficientGroup.h"
#include "CEepromImageFile.h"
#include "CExportWriter.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixStream.h"
#include "CStreamImport.h"
#include "FileFaults.h"
#include "NerixAppTables.h"
#include "NerixStringTable.h"
#include "winport/SafeFile.h"
#include "winport/ScriptedPrompter.h"
#include "winport/SettingsStore.h"
#include "winport/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class EWriter { Document, Settings, EepromImage, CoefficientFile, Export, WholeFile };
enum class EWriteFault { DiskFull, TargetIsAFolder, TargetIsALink, TargetIsAFifo };

const char* Name(EWriter e) {
    switch (e) {
    case EWriter::Document:
        return "Document";
    case EWriter::Settings:
        return "Settings";
    case EWriter::EepromImage:
        return "EepromImage";
    case EWriter::CoefficientFile:
        return "CoefficientFile";
    case EWriter::Export:
        return "Export";
    case EWriter::WholeFile:
        return "WholeFile";
    }
    return "?";
}

const char* Name(EWriteFault e) {
    switch (e) {
    case EWriteFault::DiskFull:
        return "DiskFull";
    case EWriteFault::TargetIsAFolder:
        return "TargetIsAFolder";
    case EWriteFault::TargetIsALink:
        return "TargetIsALink";
    case EWriteFault::TargetIsAFifo:
        return "TargetIsAFifo";
    }
    return "?";
}

// Longer than kFullAfter, so it has to be in place before the size limit is set.
const QByteArray kOldContent = "old content that must survive a failed write\r\n";
// Smaller than anything a writer writes, larger than nothing: the write is cut off inside.
constexpr rlim_t kFullAfter = 8;

// The counter and the ADC value both depend on u, so a record can be told from its neighbours:
// Sample(7) has ADC value 107 and ulCNT 28.
_STRUCT_FPGAVALUES Sample(uint32_t u) {
    _STRUCT_FPGAVALUES s{};
    s.ssSIN_ADCValue = static_cast<int16_t>(100 + u);
    s.ulCNT = u << 2;
    s.ulCFGSSI = 0x30301E00;
    return s;
}

// One Write() serves all six writers and gives each the same data on every call. The test relies
// on this: it writes once into an untroubled folder for the reference and once into the troubled
// one, and may compare the two byte for byte.
class FileWriterTest : public ::testing::TestWithParam<std::tuple<EWriter, EWriteFault>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The string table supplies the message text that the test looks for after a failed save,
        // and the value lists supply the columns of the export, so both must be there before
        // Write().
        winport::StringTable::install(NerixStringTable());
        theApp.BuildValueLists();
        // The export reads its samples from this stream, which therefore has to be filled before
        // any Write() and stay open until TearDown().
        ASSERT_TRUE(m_stream.Open(QFile::encodeName(m_dir.filePath("stream.dat")).constData(), 100));
        std::vector<_STRUCT_FPGAVALUES> samples;
        for (uint32_t u = 0; u < 50; ++u) {
            samples.push_back(Sample(u));
        }
        ASSERT_TRUE(m_stream.Write(samples));
        for (std::size_t i = 0; i < m_image.size(); ++i) {
            m_image[i] = static_cast<WORD>(0x1234 + i);
        }
    }
    // The settings store is shared by the whole process. Left as it is, it would still point into
    // a temporary folder of this test when the next one runs.
    void TearDown() override {
        m_stream.Close();
        winport::SettingsStore::instance().useDefaultLocation();
    }

    // The target each writer writes; the settings' is fixed by their folder.
    QString Target(EWriter eWriter, const QString& strFolder) const {
        if (eWriter == EWriter::Settings) {
            return QDir(strFolder).filePath(QStringLiteral("Nerix-Monitor/Nerix.conf"));
        }
        return QDir(strFolder).filePath(QStringLiteral("target.file"));
    }

    // The result is the writer's own verdict, reduced to a bool. The test compares it with what is
    // on the disk, so a failure must not be swallowed here.
    bool Write(EWriter eWriter, const QString& strFolder) {
        const QString strPath = Target(eWriter, strFolder);
        switch (eWriter) {
        case EWriter::Document:
            return m_doc.OnSaveDocument(strPath) != 0;
        case EWriter::Settings: {
            winport::SettingsStore& store = winport::SettingsStore::instance();
            // The folder is chosen before the value is set, so that the value belongs to the file
            // in strFolder, and sync() gives the verdict on the saving.
            store.useFolder(strFolder);
            store.setString(QStringLiteral("Options"), QStringLiteral("ExportDirectory"),
                            QStringLiteral("/x/y"));
            return store.sync();
        }
        case EWriter::EepromImage:
            return CEepromImageFile::Export(strPath, m_image);
        case EWriter::CoefficientFile:
            return CCoefficientGroup::WriteFile(strPath, {1, -2, 3, -4, 5, -6, 7, -8, 9, -10});
        case EWriter::Export: {
            CExportWriter writer(CExportWriter::TYPE_RAW, CExportWriter::FORMAT_CSV,
                                 CExportWriter::ColumnsOf(theApp.m_listWerteXY));
            int nDone = 0;
            // Step() runs only if Open() succeeded. After a failure of either the export is
            // discarded, and otherwise Close() has the last word, because finishing the file can
            // still fail.
            bool bOk =
                writer.Open(strPath) == CExportWriter::EResult::Ok &&
                writer.Step(m_stream, 50, m_stream.GetSampleCount(), 50, nDone) == CExportWriter::EResult::Ok;
            if (!bOk) {
                writer.Discard();
                return false;
            }
            return writer.Close() == CExportWriter::EResult::Ok;
        }
        case EWriter::WholeFile:
            return winport::SafeFile::writeAtomically(strPath, QByteArray(1000, 'x'));
        }
        return false;
    }

    // What the writer puts into an untroubled file.
    QByteArray Reference(EWriter eWriter) {
        // The folder is removed on return, after the bytes have been read. For the settings writer
        // the store still points there until the next Write() chooses its folder.
        QTemporaryDir folder;
        EXPECT_TRUE(Write(eWriter, folder.path()));
        return FileBytes(Target(eWriter, folder.path()));
    }

    QTemporaryDir m_dir;
    CNerixStream m_stream;
    CNerixDoc m_doc;
    EepromImage m_image{};
    winport::ScriptedPrompter m_prompter;
};

TEST_P(FileWriterTest, LeavesTheOldContentOrTheWholeNewOne) {
    const auto [eWriter, eFault] = GetParam();
    // Taken before any fault is set up, since the size limit would hit this write as well.
    const QByteArray reference = Reference(eWriter);
    ASSERT_FALSE(reference.isEmpty());
    // The target gets a folder of its own and the linked file stays outside it, so the search for
    // leftovers below sees the writer's files alone.
    const QString strFolder = m_dir.filePath(QStringLiteral("work"));
    const QString strTarget = Target(eWriter, strFolder);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(strTarget).absolutePath()));
    const QString strLinked = m_dir.filePath(QStringLiteral("linked.file"));
    switch (eFault) {
    case EWriteFault::DiskFull:
        ASSERT_TRUE(winport::SafeFile::writeAtomically(strTarget, kOldContent));
        break;
    case EWriteFault::TargetIsAFolder:
        ASSERT_TRUE(QDir().mkpath(strTarget));
        break;
    case EWriteFault::TargetIsALink:
        ASSERT_TRUE(winport::SafeFile::writeAtomically(strLinked, kOldContent));
        ASSERT_TRUE(QFile::link(strLinked, strTarget));
        break;
    case EWriteFault::TargetIsAFifo:
        ASSERT_TRUE(MakeFifo(strTarget));
        break;
    }
    // Counted after the reference write, so that only messages of the troubled write are held
    // against it.
    const std::size_t nQuestions = m_prompter.questions().size();

    bool bWritten = false;
    {
        // The limit lives in an optional so that it is set for one fault only, and in a block of
        // its own so that it is gone before the checks and their output run.
        std::optional<FileSizeLimit> diskFull;
        if (eFault == EWriteFault::DiskFull) {
            diskFull.emplace(kFullAfter);
        }
        bWritten = Write(eWriter, strFolder);
    }

    const QFileInfo target(strTarget);
    switch (eFault) {
    case EWriteFault::DiskFull:
        EXPECT_FALSE(bWritten);
        EXPECT_EQ(kOldContent, FileBytes(strTarget));
        break;
    case EWriteFault::TargetIsAFolder:
        EXPECT_FALSE(bWritten);
        EXPECT_TRUE(target.isDir());
        break;
    // The one case that must succeed: the write goes through the link, so the new bytes are in the
    // linked file and the link itself is still a link.
    case EWriteFault::TargetIsALink:
        EXPECT_TRUE(bWritten);
        EXPECT_TRUE(target.isSymLink()) << "the link was replaced instead of its file written";
        EXPECT_EQ(reference, FileBytes(strLinked));
        break;
    // Both checks are needed: a FIFO replaced by a regular file would still exist, and a removed
    // one would also not be a regular file.
    case EWriteFault::TargetIsAFifo:
        EXPECT_FALSE(bWritten);
        EXPECT_EQ(QFileInfo(strTarget).isFile(), false);
        EXPECT_TRUE(target.exists()) << "the FIFO was replaced";
        break;
    }
    // System makes the list include a FIFO, and Hidden includes names that start with a dot. The
    // one entry allowed below is the target itself.
    QStringList leftovers =
        QDir(QFileInfo(strTarget).absolutePath()).entryList(QDir::Files | QDir::System | QDir::Hidden);
    if (eWriter == EWriter::Settings) {
        // The lock the instances' saves take turns on stays: it is no temporary file.
        leftovers.removeOne(QFileInfo(winport::SettingsStore::instance().lockFilePath()).fileName());
    }
    EXPECT_LE(leftovers.size(), 1) << "a temporary file was left: " << leftovers.join(' ').toStdString();
    // The count is asserted first because back() needs at least one question. The other writers
    // only return their failure, so no message is asked of them here.
    if (eWriter == EWriter::Document && !bWritten) {
        ASSERT_EQ(nQuestions + 1, m_prompter.questions().size()) << "the failure was not reported";
        EXPECT_TRUE(m_prompter.questions().back().text.contains(QStringLiteral("Failed to save")));
    }
}

// Six writers by four faults give 24 tests with names such as Document_DiskFull.
INSTANTIATE_TEST_SUITE_P(
    WriterByFault, FileWriterTest,
    ::testing::Combine(::testing::Values(EWriter::Document, EWriter::Settings, EWriter::EepromImage,
                                         EWriter::CoefficientFile, EWriter::Export, EWriter::WholeFile),
                       ::testing::Values(EWriteFault::DiskFull, EWriteFault::TargetIsAFolder,
                                         EWriteFault::TargetIsALink, EWriteFault::TargetIsAFifo)),
    [](const ::testing::TestParamInfo<std::tuple<EWriter, EWriteFault>>& tested) {
        return std::string(Name(std::get<0>(tested.param))) + "_" + Name(std::get<1>(tested.param));
    });

enum class EReader { Document, CoefficientFile, StreamImport, EepromImage, Settings, AdjustModeFile };
enum class EOddFile { Fifo, DevZero, Sparse2G };

const char* Name(EReader e) {
    switch (e) {
    case EReader::Document:
        return "Document";
    case EReader::CoefficientFile:
        return "CoefficientFile";
    case EReader::StreamImport:
        return "StreamImport";
    case EReader::EepromImage:
        return "EepromImage";
    case EReader::Settings:
        return "Settings";
    case EReader::AdjustModeFile:
        return "AdjustModeFile";
    }
    return "?";
}

const char* Name(EOddFile e) {
    switch (e) {
    case EOddFile::Fifo:
        return "Fifo";
    case EOddFile::DevZero:
        return "DevZero";
    case EOddFile::Sparse2G:
        return "Sparse2G";
    }
    return "?";
}

// Each test gets a fresh folder with one odd file in it. The string table is installed because the
// refusal of a document is shown as a message.
class FileReaderTest : public ::testing::TestWithParam<std::tuple<EReader, EOddFile>> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        winport::StringTable::install(NerixStringTable());
    }
    // Both the settings store and theApp are shared with the tests that follow, so the folder and
    // the adjust mode are put back.
    void TearDown() override {
        winport::SettingsStore::instance().useDefaultLocation();
        theApp.m_bAdjustMode = 0;
    }

    // The odd file at strPath (a link to it where it cannot be made there).
    static void Make(EOddFile eOdd, const QString& strPath) {
        // ASSERT_TRUE returns from the function it stands in and so needs one returning void. That
        // is why Make() reports nothing to its caller.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(strPath).absolutePath()));
        switch (eOdd) {
        case EOddFile::Fifo:
            ASSERT_TRUE(MakeFifo(strPath));
            break;
        case EOddFile::DevZero:
            // The device gives zeros without end and reports no useful size, so a reader that goes
            // on to the end of the file would never finish. Making a device node needs root, a
            // link does not.
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), strPath));
            break;
        case EOddFile::Sparse2G:
            // The first factor is a qint64 because 2147483648 is one more than a 32-bit int can
            // hold. The file is almost all hole, so it needs hardly any disk space.
            ASSERT_TRUE(MakeSparse(strPath, qint64{2} * 1024 * 1024 * 1024));
            break;
        }
    }

    QTemporaryDir m_dir;
    winport::ScriptedPrompter m_prompter;
};

// Each call returns (a hang would stop the test) and refuses the file. The two exceptions read a
// bounded share of a large regular file, as their file formats allow: the stream import takes at
// most its record limit, the image import the 512 bytes of an image.
TEST_P(FileReaderTest, RefusesAtOnce) {
    const auto [eReader, eOdd] = GetParam();
    const bool bSparse = eOdd == EOddFile::Sparse2G;
    const QString strPath = m_dir.filePath(QStringLiteral("odd"));
    switch (eReader) {
    case EReader::Document: {
        Make(eOdd, strPath);
        CNerixDoc doc;
        EXPECT_FALSE(doc.OnOpenDocument(strPath));
        EXPECT_FALSE(m_prompter.questions().empty()) << "the refusal was not reported";
        break;
    }
    // Here the sparse file is refused too, although it is a regular file: its size alone rules it
    // out.
    case EReader::CoefficientFile: {
        Make(eOdd, strPath);
        std::array<WORD, 10> words{};
        EXPECT_FALSE(ReadCoefficientFile(strPath, words));
        break;
    }
    case EReader::StreamImport: {
        Make(eOdd, strPath);
        CNerixStream stream;
        const std::optional<int> imported =
            CStreamImport::Import(strPath, stream, m_dir.filePath(QStringLiteral("Nerix_stream.dat")));
        // The hole reads as zeros, which count as records, so the import ends exactly at its
        // limit. A refused file must leave the stream unopened.
        if (bSparse) {
            ASSERT_TRUE(imported.has_value());
            EXPECT_EQ(CStreamImport::kMaxRecords, *imported);
        } else {
            EXPECT_FALSE(imported.has_value());
            EXPECT_FALSE(stream.IsOpen());
        }
        break;
    }
    case EReader::EepromImage: {
        Make(eOdd, strPath);
        EepromImage image{};
        // The filling tells the two results apart: an accepted sparse file puts zeros into the
        // image, while a refused file must leave 0xABCD untouched.
        image.fill(0xABCD);
        const CEepromImageFile::EResult result = CEepromImageFile::ImportArea(strPath, 0, image);
        EXPECT_EQ(bSparse ? CEepromImageFile::EResult::Ok : CEepromImageFile::EResult::CannotOpen, result);
        EXPECT_EQ(bSparse ? WORD{0} : WORD{0xABCD}, image[0]);
        break;
    }
    case EReader::Settings: {
        // The store fixes the path below its folder, so the odd file has to stand there and not at
        // strPath. It is made before useFolder(), so that the store meets it when it turns to the
        // folder.
        const QString strFile = m_dir.filePath(QStringLiteral("Nerix-Monitor/Nerix.conf"));
        Make(eOdd, strFile);
        winport::SettingsStore& store = winport::SettingsStore::instance();
        store.useFolder(m_dir.path());
        EXPECT_FALSE(store.refusal().isEmpty());
        // Nothing was read from the refused file, so the caller's default of 7 comes back. The
        // value set next gives sync() something to save, which it must still refuse.
        EXPECT_EQ(7, store.getInt(QStringLiteral("Options"), QStringLiteral("Interface"), 7));
        store.setInt(QStringLiteral("Options"), QStringLiteral("Interface"), 1);
        EXPECT_FALSE(store.sync()) << "the refused file was overwritten";
        store.useDefaultLocation();
        const QFileInfo after(strFile);
        // The odd file must still be what it was. isFile() follows links, so it is true for the
        // sparse file alone; a FIFO or a link replaced by a saved file would turn it true as well.
        EXPECT_EQ(bSparse, after.isFile());
        EXPECT_EQ(eOdd == EOddFile::DevZero, after.isSymLink());
        break;
    }
    // Here the settings file itself is sound and only names the odd file, so it is the check of
    // the enabling file that must refuse. The mode is set to 0 first, so an earlier result cannot
    // decide the answer.
    case EReader::AdjustModeFile: {
        Make(eOdd, strPath);
        winport::SettingsStore& store = winport::SettingsStore::instance();
        store.useFolder(m_dir.path());
        store.setString(QStringLiteral("AdjustMode"), QStringLiteral("EnablingFile"), strPath);
        store.setString(QStringLiteral("AdjustMode"), QStringLiteral("AccessCode"),
                        QStringLiteral("ABCDEF-123456-ABCDEF-123456"));
        theApp.m_bAdjustMode = 0;
        EXPECT_EQ(0, theApp.IsAdjustMode());
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ReaderByOddFile, FileReaderTest,
    ::testing::Combine(::testing::Values(EReader::Document, EReader::CoefficientFile, EReader::StreamImport,
                                         EReader::EepromImage, EReader::Settings, EReader::AdjustModeFile),
                       ::testing::Values(EOddFile::Fifo, EOddFile::DevZero, EOddFile::Sparse2G)),
    [](const ::testing::TestParamInfo<std::tuple<EReader, EOddFile>>& tested) {
        return std::string(Name(std::get<0>(tested.param))) + "_" + Name(std::get<1>(tested.param));
    });

// Without a chosen folder, and with the temporary folder every user shares, the stream file goes
// to a folder only this user may enter; a chosen folder stays.
TEST(StreamFolder, IsPrivateUnlessChosen) {
    // The private folder lies below the user's cache folder, so pointing XDG_CACHE_HOME at a
    // temporary folder keeps the test out of the real one.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    const QString strOwn = CNerixApp::StreamFolder({});
    EXPECT_TRUE(strOwn.startsWith(home.path()));
    const QFileInfo own(strOwn);
    ASSERT_TRUE(own.isDir());
    // This is mode 0700. On Unix, Qt reports the rights of the owner and those of the current user
    // separately, so both sets appear, and comparing for equality rules out any right for the
    // group or others.
    EXPECT_EQ(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                  QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser,
              own.permissions());
    // The shared temporary folder counts as not chosen, also when it is written with a slash at
    // the end, and so does a folder that does not exist. An existing folder of another kind is
    // returned as given.
    EXPECT_EQ(strOwn, CNerixApp::StreamFolder(QDir::tempPath()));
    EXPECT_EQ(strOwn, CNerixApp::StreamFolder(QDir::tempPath() + QLatin1Char('/')));
    EXPECT_EQ(strOwn, CNerixApp::StreamFolder(home.filePath(QStringLiteral("missing"))));
    EXPECT_EQ(home.path(), CNerixApp::StreamFolder(home.path()));
    qunsetenv("XDG_CACHE_HOME");
}

// The private folder's place taken by a link to a folder of someone else: the link is not
// followed, the folder it points to keeps its mode, and the stream file goes to a real folder.
TEST(StreamFolder, ALinkAtThePrivateFolderIsNotFollowed) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    // The first call only tells where the private folder is. The folder is then removed so that
    // the link can take its name.
    const QString strOwn = CNerixApp::StreamFolder({});
    ASSERT_TRUE(QDir(strOwn).removeRecursively());
    const QString strTarget = home.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(strTarget));
    // Set explicitly, because the mode mkpath() gives depends on the umask and the check below
    // compares with exactly 0755.
    ASSERT_EQ(0, ::chmod(QFile::encodeName(strTarget).constData(), 0755));
    ASSERT_TRUE(QFile::link(strTarget, strOwn));

    // As the program finds it: in its settings, as the folder last used.
    EXPECT_EQ(strOwn, CNerixApp::StreamFolder(strOwn));
    const QFileInfo own(strOwn);
    EXPECT_FALSE(own.isSymLink());
    EXPECT_TRUE(own.isDir());
    struct stat target {};
    ASSERT_EQ(0, ::stat(QFile::encodeName(strTarget).constData(), &target));
    EXPECT_EQ(0755u, target.st_mode & 07777) << "the link's target was made private";
    qunsetenv("XDG_CACHE_HOME");
}

enum class EPlanted { None, StaleOwn0666, Foreign0666, HardLink, SymLink, HeldByOtherInstance };

// Whatever stands at the stream file's place in a chosen folder before measuring or an import:
// only a stale stream file of this user is replaced; the stream file is always one this program
// made, 0600, with one name. Every other file keeps its content, owner and mode.
TEST(StreamFileInChosenFolder, IsNeverAFileTheProgramDidNotMake) {
    // nErrno is compared only when measuring, where Open() leaves its reason in errno. The import
    // reports the same refusal through bNotWritten.
    const struct {
        const char* pszName;
        EPlanted ePlanted;
        bool bTaken;
        int nErrno;
    } rows[] = {
        {"nothing there", EPlanted::None, true, 0},
        {"own stale file 0666", EPlanted::StaleOwn0666, true, 0},
        {"another owner's file 0666", EPlanted::Foreign0666, false, EEXIST},
        {"hard link to a user's file", EPlanted::HardLink, false, EEXIST},
        {"symbolic link", EPlanted::SymLink, false, EEXIST},
        {"held by another instance", EPlanted::HeldByOtherInstance, false, EWOULDBLOCK},
    };
    const QByteArray planted = "somebody's data, not a recording";
    for (const auto& row : rows) {
        for (const bool bImport : {false, true}) {
            SCOPED_TRACE(std::string(row.pszName) + (bImport ? " (import)" : " (measuring)"));
            if (row.ePlanted == EPlanted::Foreign0666 && ::geteuid() != 0) {
                continue; // only root can give a file away
            }
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString strPath = dir.filePath(QLatin1String(CNerixStream::kFileName));
            const QByteArray path = QFile::encodeName(strPath);
            const QString strOther = dir.filePath(QStringLiteral("users-file"));
            // Declared outside the switch so that the other instance keeps the file open until the
            // checks of this round are done.
            CNerixStream other;
            switch (row.ePlanted) {
            case EPlanted::None:
                break;
            case EPlanted::StaleOwn0666:
            case EPlanted::Foreign0666:
                ASSERT_TRUE(winport::SafeFile::writeAtomically(strPath, planted));
                // The mode is set explicitly so that it does not depend on the umask or on how the
                // file was written. Any owner but the caller serves for the foreign file, and the
                // caller is root when that row runs.
                ASSERT_EQ(0, ::chmod(path.constData(), 0666));
                if (row.ePlanted == EPlanted::Foreign0666) {
                    ASSERT_EQ(0, ::chown(path.constData(), 65534, 65534));
                }
                break;
            case EPlanted::HardLink:
            case EPlanted::SymLink:
                ASSERT_TRUE(winport::SafeFile::writeAtomically(strOther, planted));
                ASSERT_EQ(0, row.ePlanted == EPlanted::HardLink
                                 ? ::link(QFile::encodeName(strOther).constData(), path.constData())
                                 : ::symlink(QFile::encodeName(strOther).constData(), path.constData()));
                break;
            case EPlanted::HeldByOtherInstance:
                ASSERT_TRUE(other.Open(path.constData(), 10));
                ASSERT_TRUE(other.Write(std::vector<_STRUCT_FPGAVALUES>(3, Sample(7))));
                break;
            }
            // The result of the first lstat() is not checked, because with nothing planted there
            // is no file. The values are used only where the file was refused, and there one
            // exists. lstat() describes a symbolic link itself, not the file it points to.
            struct stat before {};
            ::lstat(path.constData(), &before);

            CNerixStream stream;
            // Cleared so that a value left by the preparations cannot be taken for the reason of
            // the refusal.
            errno = 0;
            bool bTaken = false;
            if (bImport) {
                const QString strRecording = dir.filePath(QStringLiteral("recording.dat"));
                const _STRUCT_FPGAVALUES sample = Sample(1);
                ASSERT_TRUE(winport::SafeFile::writeAtomically(
                    strRecording, QByteArray(reinterpret_cast<const char*>(&sample), sizeof(sample))));
                bool bNotWritten = false;
                bTaken = CStreamImport::Import(strRecording, stream, strPath, {}, &bNotWritten).has_value();
                EXPECT_EQ(!row.bTaken, bNotWritten);
            } else {
                bTaken = stream.Open(path.constData(), 10) != 0;
                // Read straight after Open(), before another call can change it. After a success
                // errno means nothing, so 0 is compared instead.
                ASSERT_EQ(row.nErrno, bTaken ? 0 : errno);
                if (bTaken) {
                    ASSERT_TRUE(stream.Write(std::vector<_STRUCT_FPGAVALUES>(2, Sample(1))));
                }
            }
            EXPECT_EQ(row.bTaken, bTaken);
            struct stat after {};
            ASSERT_EQ(0, ::lstat(path.constData(), &after));
            // The exact size shows that the planted text is gone: one record after the import, two
            // after measuring. A link count of 1 means that no second name leads to the recording.
            if (bTaken) {
                EXPECT_TRUE(S_ISREG(after.st_mode));
                EXPECT_EQ(0600u, after.st_mode & 07777);
                EXPECT_EQ(1u, after.st_nlink);
                EXPECT_EQ(::geteuid(), after.st_uid);
                EXPECT_EQ((bImport ? 1 : 2) * CNerixStream::kRecordSize, after.st_size) << "old content kept";
            } else {
                // The same inode means that the file was neither replaced nor made anew. For both
                // kinds of link the planted text is read through the user's own name for the file,
                // which is the one that must not suffer.
                EXPECT_EQ(before.st_ino, after.st_ino);
                EXPECT_EQ(before.st_mode, after.st_mode);
                EXPECT_EQ(before.st_uid, after.st_uid);
                if (row.ePlanted != EPlanted::HeldByOtherInstance) {
                    EXPECT_EQ(planted, FileBytes(row.ePlanted == EPlanted::Foreign0666 ? strPath : strOther));
                } else {
                    // The other instance's recording must be whole both in its own count and on
                    // the disk: three samples, three records.
                    EXPECT_EQ(3, other.GetStoredSamples());
                    EXPECT_EQ(3 * CNerixStream::kRecordSize, QFileInfo(strPath).size());
                }
            }
            stream.Close();
            const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden);
            for (const QString& strName : left) {
                // A name with ".new" would be an unfinished file left beside the recording,
                // whether the file was taken or refused.
                EXPECT_FALSE(strName.contains(QStringLiteral(".new"))) << "left: " << strName.toStdString();
            }
        }
    }
}

// An import that cannot write its records (a full disk) says so and keeps the recording there was.
TEST(StreamImportOnAFullDisk, KeepsTheRecordingAndSaysSo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString strPath = dir.filePath(QLatin1String(CNerixStream::kFileName));
    CNerixStream stream;
    ASSERT_TRUE(stream.Open(QFile::encodeName(strPath).constData(), 100));
    std::vector<_STRUCT_FPGAVALUES> recording;
    for (uint32_t u = 0; u < 50; ++u) {
        recording.push_back(Sample(u));
    }
    ASSERT_TRUE(stream.Write(recording));
    // The 200 records all differ from the 50 recorded ones, whose u ends at 49, so even one
    // imported record in the old recording would show.
    std::vector<_STRUCT_FPGAVALUES> imported(200, Sample(999));
    const QString strFile = dir.filePath(QStringLiteral("big.dat"));
    ASSERT_TRUE(winport::SafeFile::writeAtomically(
        strFile, QByteArray(reinterpret_cast<const char*>(imported.data()),
                            static_cast<qsizetype>(imported.size() * sizeof(_STRUCT_FPGAVALUES)))));

    bool bNotWritten = false;
    std::optional<int> result;
    {
        // Room for 10 of 200 records, so the import breaks off in the middle of writing. The file
        // to import is already complete, and the limit concerns writing only.
        const FileSizeLimit diskFull(10 * sizeof(_STRUCT_FPGAVALUES));
        result = CStreamImport::Import(strFile, stream, strPath, {}, &bNotWritten);
    }
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(bNotWritten);
    // The stream must still be usable with its old count and capacity, and not merely have its
    // file left on the disk. That is why the samples are read back through it and compared byte
    // for byte.
    EXPECT_EQ(50, stream.GetStoredSamples());
    EXPECT_EQ(100, stream.GetCapacity());
    std::vector<_STRUCT_FPGAVALUES> back(50);
    ASSERT_TRUE(stream.ReadFromStartSample1(0, back, stream.GetSampleCount(), 0));
    EXPECT_EQ(0, std::memcmp(back.data(), recording.data(), back.size() * sizeof(_STRUCT_FPGAVALUES)));
    // The two files are the recording and big.dat.
    EXPECT_EQ(2, QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size())
        << "the unfinished file was left";
}

// The settings file turned, while the program ran, into one that must not be read whole (a huge
// sparse file, a FIFO): the save at the end refuses it at once and leaves it as it is.
TEST(SettingsReplacedDuringTheRun, IsNotReadAgainWhole) {
    for (const EOddFile eOdd : {EOddFile::Sparse2G, EOddFile::Fifo}) {
        SCOPED_TRACE(Name(eOdd));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        winport::SettingsStore& store = winport::SettingsStore::instance();
        store.useFolder(dir.path());
        store.setInt(QStringLiteral("Options"), QStringLiteral("Interface"), 2);
        // This first save must succeed: the store has then accepted the file as good, and only the
        // later save can notice that another one stands there.
        ASSERT_TRUE(store.sync());
        const QString strFile = store.filePath();
        ASSERT_TRUE(QFile::remove(strFile));
        if (eOdd == EOddFile::Fifo) {
            ASSERT_TRUE(MakeFifo(strFile));
        } else {
            ASSERT_TRUE(MakeSparse(strFile, qint64{2} * 1024 * 1024 * 1024));
        }
        // A changed value gives the next sync() something to save, so that it has to deal with the
        // replaced file.
        store.setInt(QStringLiteral("Options"), QStringLiteral("Interface"), 3);
        EXPECT_FALSE(store.sync());
        EXPECT_FALSE(store.refusal().isEmpty());
        // The refusal costs the saving, not the value: the store still answers 3, neither the
        // saved 2 nor the default 7.
        EXPECT_EQ(3, store.getInt(QStringLiteral("Options"), QStringLiteral("Interface"), 7));
        store.useDefaultLocation();
        const QFileInfo after(strFile);
        // A FIFO that had been replaced by a saved file would be a regular file now, and a sparse
        // file that had been rewritten would no longer have its 2 GiB.
        EXPECT_EQ(eOdd == EOddFile::Sparse2G, after.isFile());
        if (eOdd == EOddFile::Sparse2G) {
            EXPECT_EQ(qint64{2} * 1024 * 1024 * 1024, after.size());
        }
    }
}

} // namespace
