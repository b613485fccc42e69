// The streaming page driven as a user would: a typed size, a chosen folder and the reset reopen the
// stream (also while the simulated IC is being measured), the import fills it from a recording,
// and the texts follow the German notation and edition.
#include "../controls/GuiTestMain.h"
#include "../core/UserLocaleChild.h"
#include "../reliability/FileFaults.h"
#include "CConfigPageStreamingDlg.h"
#include "CEditReplace.h"
#include "CFilenameEdit.h"
#include "CNerixStream.h"
#include "CTextProgressCtrl.h"
#include "ConfigSimFixture.h"
#include "HintRecorder.h"
#include "NerixHints.h"
#include "NerixMessages.h"

#include "winport/RegisteredMessageEvent.h"
#include "winport/ScriptedFileChooser.h"
#include "winport/ScriptedPrompter.h"
#include "winport/TranslationSet.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <vector>

namespace {

constexpr uint32_t kSimCfgssi = 0x30301E00u; // what the simulated IC's CFGSSI holds in every sample

_STRUCT_FPGAVALUES Record(uint32_t uNumber) {
    // The braces set the other fields to zero; a record is told apart by its number alone.
    _STRUCT_FPGAVALUES record{};
    record.ulCNT = uNumber;
    record.ulCFGSSI = kSimCfgssi;
    return record;
}

class StreamingPageTest : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        // The settings go into theApp before OpenStream(), which works with this folder and size,
        // and the page is built last so that it shows the stream already open. The values are set
        // for each test because theApp outlives them.
        ASSERT_TRUE(m_streamDir.isValid());
        theApp.BuildValueLists();
        theApp.m_strStreamDirectory = m_streamDir.path();
        theApp.m_strImportDirectory = QString();
        theApp.m_iMaxSampleCount = 100000;
        theApp.m_iTimerMeasurement = 10;
        theApp.m_bMeasuring = 0;
        // One recorder stands for a visible view and one for a hidden view, so a test can check
        // that a hint reaches both.
        m_doc.AddDialog(&m_shown);
        m_doc.AddDialog(&m_hidden);
        m_doc.OpenStream();
        m_pPage = std::make_unique<CConfigPageStreamingDlg>();
        m_pPage->UpdateFromDocument(&m_doc);
        m_pPage->show();
    }
    void TearDown() override {
        // The page goes first, while document and stream still exist. The stream is closed before
        // the members are destroyed, because the temporary folder holding its file is removed with
        // them.
        m_pPage.reset();
        theApp.m_bMeasuring = 0;
        theApp.m_Stream.Close();
        ConfigSimFixture::TearDown();
    }

    // Numbers its samples from 0 on each call and writes them in a single block.
    void Append(int n) {
        std::vector<_STRUCT_FPGAVALUES> records;
        for (int i = 0; i < n; ++i) {
            records.push_back(Record(static_cast<uint32_t>(i)));
        }
        ASSERT_TRUE(theApp.m_Stream.Write(records));
    }

    // Overwrites the size's leading digit and, with bEnter, finishes the entry.
    void TypeSizeDigit(char chDigit, bool bEnter) {
        // The other digits stay: a 2 typed over 100000 gives 200000. Without Return the entry
        // remains unfinished, which one of the tests relies on.
        CEditReplace* pSize = m_pPage->SizeEdit();
        pSize->setFocus();
        QTest::keyClick(pSize, Qt::Key_Home);
        QTest::keyClicks(pSize, QString(QLatin1Char(chDigit)));
        if (bEnter) {
            QTest::keyClick(pSize, Qt::Key_Return);
        }
    }

    void Click(int nId) { QTest::mouseClick(m_pPage->Button(nId), Qt::LeftButton); }

    QString StreamFile() const { return QString::fromStdString(theApp.m_Stream.GetPath()); }

    QTemporaryDir m_streamDir;
    // The recorders outlive the document: its destructor still tells the dialogs it knows.
    HintRecorder m_shown{true};
    HintRecorder m_hidden{false};
    CNerixDoc m_doc;
    std::unique_ptr<CConfigPageStreamingDlg> m_pPage;
};

TEST_F(StreamingPageTest, ShowsTheSettingsInGermanNotation) {
    // The checks need the German notation. Where InUserLocale() returns false the body ends here
    // without checking anything itself.
    if (!InUserLocale("de_DE.UTF-8")) {
        return;
    }
    EXPECT_EQ(m_pPage->FolderEdit()->GetPath(), m_streamDir.path());
    EXPECT_EQ(m_pPage->SizeEdit()->GetValue(), 100000u);
    // A sample takes 72 bytes and a MByte is 1048576 bytes: 100000 * 72 / 1048576 = 6.87. The 1000
    // samples below come to 0.07.
    EXPECT_EQ(m_pPage->SizeLabel()->text(), "Samples (= 6,87 MByte)");
    Append(1000);
    // Called directly, so the test does not have to wait for the page's timer.
    m_pPage->OnTimer();
    EXPECT_EQ(m_pPage->FillBar()->GetPos(), 1000);
    EXPECT_EQ(m_pPage->FillBar()->GetWindowText(), "1000 Samples (= 0,07 MByte)");
    EXPECT_EQ(m_pPage->FillBar()->ShownText(), "1000 Samples (= 0,07 MByte)");
}

// Typing passes through sizes the user does not mean: only the finished entry reopens the stream.
TEST_F(StreamingPageTest, TypedSizeTakesEffectWhenFinished) {
    if (!InUserLocale("de_DE.UTF-8")) {
        return;
    }
    // Samples in the stream make a reopening visible: the count falls to 0 only when the stream
    // really was reopened.
    Append(50);
    TypeSizeDigit('2', false);
    EXPECT_EQ(m_pPage->SizeEdit()->GetValue(), 200000u);
    EXPECT_EQ(theApp.m_iMaxSampleCount, 100000);
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), 50);
    QTest::keyClick(m_pPage->SizeEdit(), Qt::Key_Return);
    EXPECT_EQ(theApp.m_iMaxSampleCount, 200000);
    EXPECT_EQ(theApp.m_Stream.GetCapacity(), 200000);
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), 0);
    EXPECT_EQ(m_pPage->SizeLabel()->text(), "Samples (= 13,73 MByte)");
    Append(5);
    TypeSizeDigit('2', true); // the same size again: the stream keeps its samples
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), 5);
}

TEST_F(StreamingPageTest, ChosenFolderMovesTheStream) {
    QTemporaryDir other;
    // One answer per click: cancelled, another folder, and that same folder with a slash at its
    // end. The last must be recognised as the folder already set, or the stream would be reopened
    // and lose its three samples.
    winport::ScriptedFileChooser chooser({std::nullopt, other.path(), other.path() + "/"});
    Append(5);
    Click(1774); // cancelled
    EXPECT_EQ(theApp.m_strStreamDirectory, m_streamDir.path());
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), 5);
    Click(1774);
    EXPECT_EQ(theApp.m_strStreamDirectory, other.path());
    EXPECT_EQ(StreamFile(), other.filePath("Nerix_stream.dat"));
    EXPECT_EQ(m_pPage->FolderEdit()->GetPath(), other.path());
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), 0);
    Append(3);
    Click(1774); // the folder already set
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), 3);
    // Three requests for three clicks: the dialog also opened when the folder stayed the same.
    ASSERT_EQ(chooser.requests().size(), 3u);
    EXPECT_EQ(chooser.requests()[0].title, winport::StringTable::load(297));
}

TEST_F(StreamingPageTest, ResetEmptiesTheStreamAndTellsEveryView) {
    Append(40);
    Click(1788);
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), 0);
    EXPECT_EQ(m_shown.Count(HINT_STREAM_RESET), 1);
    EXPECT_EQ(m_hidden.Count(HINT_STREAM_RESET), 1);
    EXPECT_EQ(m_pPage->FillBar()->GetPos(), 0);
}

TEST_F(StreamingPageTest, ImportFillsTheStreamWithWholeRecords) {
    if (!InUserLocale("de_DE.UTF-8")) {
        return;
    }
    QTemporaryDir recordings;
    const QString strFile = recordings.filePath("run.dat");
    {
        QFile file(strFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (uint32_t u = 0; u < 73; ++u) {
            const _STRUCT_FPGAVALUES record = Record(1000 + u);
            file.write(reinterpret_cast<const char*>(&record), sizeof(record));
        }
        // 40 bytes are less than one record of 72. The file has 73 * 72 + 40 = 5296 bytes, and the
        // import has to leave the remainder out.
        file.write(QByteArray(40, '\x7F')); // a torn record at the end
    }
    theApp.m_strImportDirectory = recordings.path();
    winport::ScriptedFileChooser chooser({strFile});
    Click(1789);
    ASSERT_EQ(chooser.requests().size(), 1u);
    EXPECT_EQ(chooser.requests()[0].directory, recordings.path());
    EXPECT_EQ(chooser.requests()[0].filter, "Streaming Files (*.dat)|*.dat|");
    // The capacity shrinks from 100000 to the number of records imported, so the stream counts as
    // full.
    EXPECT_EQ(theApp.m_Stream.GetCapacity(), 73);
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), 73);
    EXPECT_EQ(m_doc.m_nStreamCount, 73);
    EXPECT_EQ(m_doc.m_nStreamPos, 73);
    EXPECT_EQ(m_hidden.Count(HINT_STREAM_RESET), 1);
    EXPECT_EQ(QFile(StreamFile()).size(), 73 * 72);
    _STRUCT_FPGAVALUES last{};
    // Asks for the single sample that ends at count 73. It is the last one written, number 1000 +
    // 72 = 1072, so the order was kept as well.
    ASSERT_TRUE(theApp.m_Stream.ReadLatest(std::span(&last, 1), nullptr, 73));
    EXPECT_EQ(last.ulCNT, 1072u);
    // 73 * 72 = 5256 bytes are 0.005013 MByte, which rounds up to 0,01.
    EXPECT_EQ(m_pPage->FillBar()->GetWindowText(), "73 Samples (= 0,01 MByte)");
    EXPECT_EQ(theApp.m_strImportDirectory, recordings.path());
}

TEST_F(StreamingPageTest, ImportOfTooShortAFileKeepsTheStream) {
    QTemporaryDir recordings;
    const QString strFile = recordings.filePath("short.dat");
    {
        QFile file(strFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte short of a whole record, the largest file that still holds none.
        file.write(QByteArray(71, '\x01'));
    }
    Append(9);
    winport::ScriptedFileChooser chooser({strFile});
    Click(1789);
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), 9);
    EXPECT_EQ(m_hidden.Count(HINT_STREAM_RESET), 0);
    // The folder is remembered although the import brought nothing.
    EXPECT_EQ(theApp.m_strImportDirectory, recordings.path());
}

// A disk that fills up during the import: a box says that nothing was imported, and the stream
// keeps the recording it held.
TEST_F(StreamingPageTest, ImportOnAFullDiskSaysSoAndKeepsTheRecording) {
    QTemporaryDir recordings;
    const QString strFile = recordings.filePath("run.dat");
    {
        QFile file(strFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(500 * sizeof(_STRUCT_FPGAVALUES), '\x01'));
    }
    Append(9);
    winport::ScriptedFileChooser chooser({strFile});
    winport::ScriptedPrompter prompter;
    {
        // The recording has 500 records and the limit allows 100, so the import breaks off part
        // way. The block ends the limit right after the click, before the checks and any other
        // file work of the test.
        const FileSizeLimit diskFull(100 * sizeof(_STRUCT_FPGAVALUES));
        Click(1789);
    }
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), 9);
    // The capacity is checked too: an import that had already reopened the stream for 500 records
    // would show here.
    EXPECT_EQ(theApp.m_Stream.GetCapacity(), 100000);
    EXPECT_EQ(m_hidden.Count(HINT_STREAM_RESET), 0);
    ASSERT_EQ(prompter.questions().size(), 1u);
    EXPECT_TRUE(
        prompter.questions()[0].text.startsWith("The stream file " + QDir::toNativeSeparators(StreamFile())))
        << prompter.questions()[0].text.toStdString();
    EXPECT_TRUE(prompter.questions()[0].text.contains("the stream keeps its recording"));
}

TEST_F(StreamingPageTest, ImportIsOfferedOnlyWhileNotMeasuring) {
    m_pPage->hide(); // the timer keeps the button current while the page is hidden
    theApp.m_bMeasuring = 1;
    m_pPage->OnTimer();
    EXPECT_FALSE(m_pPage->Button(1789)->isEnabled());
    theApp.m_bMeasuring = 0;
    m_pPage->OnTimer();
    EXPECT_TRUE(m_pPage->Button(1789)->isEnabled());
}

// The acquisition thread appends while size, folder and reset reopen the stream: afterwards the
// stream holds only whole samples of the IC, within its capacity.
TEST_F(StreamingPageTest, ChangesWhileMeasuringTheSimulatedIc) {
    Connect();
    // The document window has to exist first, since the status message below is sent to it. The
    // message is what starts the measuring timer.
    ASSERT_TRUE(m_doc.CreateDocWindow());
    theApp.m_bMeasuring = 1;
    winport::sendMessage(m_doc.DocWindow(), WM_USER_DEVICE_STATUS_CHANGED);
    ASSERT_TRUE(m_doc.IsMeasureTimerRunning());
    QTemporaryDir folderA;
    QTemporaryDir folderB;
    winport::ScriptedFileChooser chooser;
    // No digit follows itself, also when the row starts again, and the size begins at 100000. So
    // each typed size is a real change and reopens the stream.
    const char digits[] = {'3', '1', '4', '2'};
    for (int i = 0; i < 24; ++i) {
        // Not waited for here: the change below is meant to fall into the running acquisition.
        m_doc.OnMeasureTimer(); // the acquisition thread starts reading the IC
        switch (i % 3) {
        case 0:
            TypeSizeDigit(digits[(i / 3) % 4], true);
            break;
        case 1:
            // The folders take turns over the eight rounds of this case. The last one is i = 22
            // with 22 / 3 = 7, an odd number, so folder B is the one expected after the loop.
            chooser.addAnswer((i / 3) % 2 == 0 ? folderA.path() : folderB.path());
            Click(1774);
            break;
        default:
            Click(1788);
            break;
        }
        // Only when the acquisition has finished is the stream at rest; before that, the count and
        // the file size could be read at different moments.
        m_doc.m_evAcquired.wait();
        const int nStored = theApp.m_Stream.GetStoredSamples();
        ASSERT_LE(nStored, theApp.m_Stream.GetCapacity());
        ASSERT_EQ(theApp.m_Stream.GetCapacity(), theApp.m_iMaxSampleCount);
        // The file must hold exactly the stored samples: a block written half before and half
        // after the reopening would leave a remainder.
        ASSERT_EQ(QFile(StreamFile()).size(), static_cast<qint64>(nStored) * 72) << i;
        std::vector<_STRUCT_FPGAVALUES> records(static_cast<size_t>(nStored));
        // A change that comes after the acquisition leaves the stream empty, and then there is
        // nothing to read back.
        if (nStored > 0) {
            ASSERT_TRUE(theApp.m_Stream.ReadLatest(records, nullptr, theApp.m_Stream.GetSampleCount()));
        }
        for (const _STRUCT_FPGAVALUES& record : records) {
            // The simulated IC gives the same word in each sample, so a record that is torn or
            // shifted within the file would show something else here.
            ASSERT_EQ(record.ulCFGSSI, kSimCfgssi) << i;
        }
    }
    EXPECT_EQ(theApp.m_strStreamDirectory, folderB.path());
    const int nBefore = theApp.m_Stream.GetStoredSamples();
    m_doc.OnMeasureTimer();
    m_doc.m_evAcquired.wait();
    // One more tick without a change in between: the stream must still take a whole block after
    // all the reopenings. The last size typed was 200000, which leaves room for it.
    EXPECT_EQ(theApp.m_Stream.GetStoredSamples(), nBefore + CNerixDoc::kSamplesPerTick);
}

TEST_F(StreamingPageTest, GermanEdition) {
    winport::TranslationSet translations;
    ASSERT_GT(translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR)), 0);
    // Built after the translation is installed, unlike the fixture's page from SetUp().
    CConfigPageStreamingDlg page;
    EXPECT_EQ(page.findChild<QLabel*>("m_lblFolder")->text(), "Zielverzeichnis:");
    EXPECT_EQ(page.findChild<QLabel*>("m_lblFill")->text(), "Füllstand:");
    EXPECT_EQ(page.Button(1788)->text(), "Stream zurücksetzen");
    EXPECT_EQ(page.Button(1789)->text(), "Stream importieren...");
    EXPECT_EQ(winport::StringTable::load(297), "Bitte wählen Sie ein Verzeichnis für die Streaming-Datei.");
}

} // namespace
