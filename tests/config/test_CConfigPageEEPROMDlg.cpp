// The EEPROM page driven as a user would against the simulated IC: whole-image write and read in
// the worker, a hand-over during a read, edits in the dump, area imports, the Zy table, the
// correction switch, and its texts in the German edition.
#include "../controls/GuiTestMain.h"
#include "CConfigPageEEPROMDlg.h"
#include "CConfigProgrammer.h"
#include "CEEPROMProgressDlg.h"
#include "CEditReplace.h"
#include "CEepromImageFile.h"
#include "CPPDumpCtrl.h"
#include "CPPNumEdit.h"
#include "ConfigSimFixture.h"

#include "winport/ScriptedFileChooser.h"
#include "winport/ScriptedPrompter.h"
#include "winport/TranslationSet.h"

#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using Page = CConfigPageEEPROMDlg;

// The page is built without a document; a test hands one over itself, so it can also look at the
// page before that. Click() leaves the job running, while ClickWriter() and Pick() run it to its
// end.
class EepromPageTest : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        m_doc.SetDefaults();
        // Word i holds 0x2000 + i, so 0x35 holds 0x2035. A value outside that pattern must have
        // come from the IC, a file or an edit, and a word in the wrong place shows at once.
        for (std::size_t i = 0; i < m_doc.m_EEPROMImage.size(); ++i) {
            m_doc.m_EEPROMImage[i] = static_cast<WORD>(0x2000 + i);
        }
        // Cleared last, after the defaults and the fill, so that IsModified() in a test speaks
        // only of what the page did.
        m_doc.SetModifiedFlag(0);
        // theApp outlives the single test, and tests here leave other bases behind, such as 16383
        // or 4096.
        theApp.m_iIRateBase = 2560;
    }

    // Returns with the job possibly still running; a test that needs the result calls
    // FinishWorker() next. The ASSERTs end only this helper, not the calling test, so the test
    // goes on after a failure here.
    void Click(int nId) {
        QPushButton* pButton = m_page.Button(nId);
        ASSERT_NE(pButton, nullptr) << nId;
        ASSERT_TRUE(pButton->isEnabled()) << nId;
        QTest::mouseClick(pButton, Qt::LeftButton);
    }
    // A click on a short writer, its job run to its end.
    void ClickWriter(int nId) {
        Click(nId);
        // Checked between the click and FinishWorker(): the click itself must grey the button, or
        // a second press could start a second job.
        EXPECT_FALSE(Enabled(nId)) << nId << ": pressed again while its job runs";
        m_page.FinishWorker();
    }

    // A menu command of a button, as the user picks it (a write's job run to its end).
    void Pick(int nButton, int nItem) {
        // The action is triggered directly, without opening the menu. That would work even with
        // the button greyed, so the button's state is asserted separately. nItem counts the menu's
        // actions from 0.
        QMenu* pMenu = m_page.Button(nButton)->menu();
        ASSERT_NE(pMenu, nullptr);
        ASSERT_TRUE(m_page.Button(nButton)->isEnabled());
        pMenu->actions().at(nItem)->trigger();
        m_page.FinishWorker();
    }

    bool Enabled(int nId) const { return m_page.Button(nId)->isEnabled(); }

    // The page holds on to the document it is handed, so the document is declared first and
    // destroyed after the page.
    CNerixDoc m_doc;
    Page m_page;
    winport::ScriptedPrompter m_prompter;
};

TEST_F(EepromPageTest, ButtonsFollowTheImageAndTheConnection) {
    // Before the first hand-over there is no image to import into or write, but the Zy table can
    // already be computed.
    EXPECT_FALSE(Enabled(Page::IDC_IMPORT));
    EXPECT_FALSE(Enabled(Page::IDC_WRITE));
    EXPECT_FALSE(Enabled(Page::IDC_READ));
    EXPECT_TRUE(Enabled(Page::IDC_ZY_DETERMINE));
    m_page.UpdateFromDocument(&m_doc);
    EXPECT_TRUE(Enabled(Page::IDC_IMPORT));
    EXPECT_FALSE(Enabled(Page::IDC_WRITE)) << "no IC";
    Connect();
    // After connecting, the document is handed over once more, and only then are the buttons
    // expected to follow the connection.
    m_page.UpdateFromDocument(&m_doc);
    EXPECT_TRUE(Enabled(Page::IDC_WRITE));
    EXPECT_TRUE(Enabled(Page::IDC_SC_READ));
    EXPECT_FALSE(Enabled(Page::IDC_ZY_WRITE)) << "no table computed yet";
    // Both groups offer the registers beside the EEPROM; only the register write is greyed.
    for (const int nButton :
         {Page::IDC_SC_READ, Page::IDC_SC_WRITE, Page::IDC_360_READ, Page::IDC_360_WRITE}) {
        const QList<QAction*> items = m_page.Button(nButton)->menu()->actions();
        ASSERT_EQ(items.size(), 2) << nButton;
        EXPECT_EQ(items.at(0)->text(), QStringLiteral("EEPROM"));
        EXPECT_EQ(items.at(1)->text(), QStringLiteral("Register"));
        EXPECT_TRUE(items.at(0)->isEnabled()) << nButton;
        // In each two-item menu entry 0 is the EEPROM and entry 1 the registers, the same
        // positions that Pick() is given in later tests.
        const bool bWrite = nButton == Page::IDC_SC_WRITE || nButton == Page::IDC_360_WRITE;
        EXPECT_EQ(items.at(1)->isEnabled(), !bWrite) << nButton;
    }
}

TEST_F(EepromPageTest, WholeImageWriteAsksBeforeTheWorkerAndReadBringsItBack) {
    Connect();
    // A word of 0xFFFF in the image is what makes the write ask. The IC's word gets a third value,
    // 0x0777, so that the check after the answer No can tell "left alone" from both 0xFFFF and the
    // fill value 0x2035.
    m_doc.m_EEPROMImage[0x35] = 0xFFFF;
    m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM] = 0x0123;
    m_ic->eeprom().setWord(0x35, 0x0777);
    m_page.UpdateFromDocument(&m_doc);
    // The answer has to be queued before the click, because the question comes up inside it.
    m_prompter.addAnswer(winport::IDNO);
    Click(Page::IDC_WRITE);
    ASSERT_EQ(m_prompter.questions().size(), 1u) << "asked on this thread, before the worker";
    // These checks must stand before FinishWorker(): they cover the state while the job runs, with
    // the progress box open and the buttons of the other groups locked as well.
    EXPECT_TRUE(m_page.IsBusy());
    EXPECT_FALSE(m_page.ProgressBox()->isHidden());
    for (const int nId : {Page::IDC_READ, Page::IDC_WRITE, Page::IDC_IMPORT, Page::IDC_EXPORT,
                          Page::IDC_SC_READ, Page::IDC_360_IMPORT, Page::IDC_ACTIVATE_SC}) {
        EXPECT_FALSE(Enabled(nId)) << nId;
    }
    m_page.FinishWorker();
    EXPECT_FALSE(m_page.IsBusy());
    EXPECT_TRUE(m_page.ProgressBox()->isHidden());
    EXPECT_EQ(m_prompter.questions().size(), 1u) << "no error message";
    EXPECT_EQ(EepromWord(0x00), 0x2000);
    EXPECT_EQ(EepromWord(0x34), 0x2034);
    EXPECT_EQ(EepromWord(0x35), 0x0777) << "declined";
    EXPECT_EQ(EepromWord(0xFF), 0x20FF);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));
    // The first write carries the enable in the top six bits over the document's low ten: 0xB400 |
    // 0x0123 = 0xB523. The second puts the document's 0x0123 back, which takes the enable away
    // again.
    EXPECT_EQ(CfgtmWrites(), (std::vector<int>{0xB523, 0x0123}));
    EXPECT_TRUE(m_doc.IsModified());

    m_doc.SetModifiedFlag(0);
    // The base rate is spread over two words: the top four bits of 0xF3 and the top ten of 0xEF.
    // Here 15 << 10 = 15360 and 0xFFC0 >> 6 = 1023, together 16383, the largest base these fields
    // can hold.
    m_ic->eeprom().setWord(0xEF, 0xFFC0);
    m_ic->eeprom().setWord(0xF3, 0xF000);
    Click(Page::IDC_READ);
    m_page.FinishWorker();
    EXPECT_EQ(m_doc.m_EEPROMImage[0x35], 0x0777);
    EXPECT_EQ(m_page.Image()[0xEF], 0xFFC0);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(theApp.m_iIRateBase, 16383);
    // Row 0 of the table shows the base itself; the rows below it halve it step by step.
    EXPECT_EQ(m_page.ZyList()->topLevelItem(0)->text(1), QStringLiteral("16383"));
}

// An EEPROM whose write cycle outlasts the pause after each operation drops the words without a
// word of reply: the read-back after the write shows it, and the user is told.
TEST_F(EepromPageTest, WordsTheEepromDroppedMakeTheWriteFail) {
    Connect();
    m_page.UpdateFromDocument(&m_doc);
    // 15'000 µs are 15 ms. The time is set before the click, so it already applies to the first
    // word written.
    m_ic->eeprom().setBusyTimeUs(15'000);
    Click(Page::IDC_WRITE);
    m_page.FinishWorker();
    // The image holds no 0xFFFF, so nothing is asked beforehand and the single box must be the
    // failure message.
    ASSERT_EQ(m_prompter.questions().size(), 1u);
    EXPECT_EQ(m_prompter.questions()[0].text,
              winport::StringTable::load(CConfigProgrammer::IDS_WRITE_FAILED));
    EXPECT_EQ(ChannelBBytes().back(), 0xCF) << "the framing is closed after the read-back";
}

// The document still holds the 0x2000 pattern when it is handed over in the middle of the read. A
// page that reloaded its image from it would lose the 0x5000 words; the first and last word and
// the comparison of both images would show that.
TEST_F(EepromPageTest, AHandOverDuringAReadDoesNotSpoilTheWordsRead) {
    Connect();
    for (int w = 0; w < 256; ++w) {
        m_ic->eeprom().setWord(static_cast<uint8_t>(w), static_cast<uint16_t>(0x5000 + w));
    }
    m_page.UpdateFromDocument(&m_doc);
    Click(Page::IDC_READ);
    m_page.UpdateFromDocument(&m_doc); // the window hands the document over meanwhile
    m_page.FinishWorker();
    EXPECT_EQ(m_doc.m_EEPROMImage[0x00], 0x5000);
    EXPECT_EQ(m_doc.m_EEPROMImage[0xFF], 0x50FF);
    EXPECT_EQ(m_page.Image(), m_doc.m_EEPROMImage);
}

TEST_F(EepromPageTest, AFailedReadIsShownAndLeavesTheDocument) {
    Connect();
    m_page.UpdateFromDocument(&m_doc);
    // A full copy, so that the comparison covers each word: a read that breaks off must not leave
    // the words it already got in the document.
    const EepromImage before = m_doc.m_EEPROMImage;
    FailChannelAWrite(10);
    Click(Page::IDC_READ);
    m_page.FinishWorker();
    ASSERT_FALSE(m_prompter.questions().empty());
    EXPECT_EQ(m_prompter.questions().back().text, winport::StringTable::load(235));
    EXPECT_EQ(m_doc.m_EEPROMImage, before);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(EepromPageTest, DumpEditsReachTheDocumentOnlyWhenTheyChangeIt) {
    m_page.UpdateFromDocument(&m_doc);
    // The dump's signal is emitted directly in place of typing. Word 5 already holds 0x2000 + 5 =
    // 0x2005, so this edit changes nothing and must not mark the document as modified.
    emit m_page.Dump()->notify(DUMP_NOTIFY_EDIT, 5, 0x2005);
    EXPECT_FALSE(m_doc.IsModified());
    emit m_page.Dump()->notify(DUMP_NOTIFY_EDIT, 5, 0x1234);
    EXPECT_EQ(m_doc.m_EEPROMImage[5], 0x1234);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(EepromPageTest, AreaImportAndRefusedFiles) {
    m_page.UpdateFromDocument(&m_doc);
    EepromImage fileImage{};
    // Both bytes of the word are equal, so the checks do not depend on the byte order in the file,
    // and 0x0B0B does not occur in the document's pattern.
    fileImage.fill(0x0B0B);
    const QString strFile = m_dir.filePath(QStringLiteral("img.bin"));
    ASSERT_TRUE(CEepromImageFile::Export(strFile, fileImage));
    const QString strShort = m_dir.filePath(QStringLiteral("short.bin"));
    {
        // The inner block closes the file, so its 100 bytes are on disk before the page opens it.
        QFile file(strShort);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(100, '\x01'));
    }
    // The answers are used up in order: the first import gets the full image, the second the short
    // file.
    winport::ScriptedFileChooser chooser({strFile, strShort});
    Pick(Page::IDC_IMPORT, 7); // coefficients SC
    EXPECT_EQ(m_doc.m_EEPROMImage[0xB0], 0x0B0B);
    EXPECT_EQ(m_doc.m_EEPROMImage[0xBF], 0x0B0B);
    // The words on both sides of the area, 0xAF and 0xC0, keep their pattern: the import takes
    // 0xB0 to 0xBF out of a file that holds 0x0B0B everywhere.
    EXPECT_EQ(m_doc.m_EEPROMImage[0xAF], 0x20AF);
    EXPECT_EQ(m_doc.m_EEPROMImage[0xC0], 0x20C0);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(theApp.m_strExportDirectory, m_dir.path() + QLatin1Char('/'));

    m_doc.SetModifiedFlag(0);
    // 100 bytes are words 0 to 49, and this area begins at word 0x34 = 52. The import is refused
    // with one message, and the document stays unmodified.
    Pick(Page::IDC_IMPORT, 4); // adjust: the file ends before byte 104
    EXPECT_EQ(m_prompter.questions().size(), 1u);
    EXPECT_EQ(m_doc.m_EEPROMImage[0x34], 0x2034);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(EepromPageTest, ZyTableComputedThenWritten) {
    Connect();
    m_page.UpdateFromDocument(&m_doc);
    // 2568 can be halved three times without a remainder: 1284, 642, 321. Then come 160.5, 80.25,
    // 40.125 and 20.0625, so the question lists the cut values 160, 80, 40 and 20. Answered No, it
    // leaves the table unwritable.
    m_page.ZyBaseEdit()->SetValue(2568, false);
    m_prompter.addAnswer(winport::IDNO);
    Click(Page::IDC_ZY_DETERMINE);
    ASSERT_EQ(m_prompter.questions().size(), 1u);
    EXPECT_TRUE(m_prompter.questions()[0].text.contains(QStringLiteral("160; 80; 40; 20 ")));
    EXPECT_FALSE(Enabled(Page::IDC_ZY_WRITE));

    // 4096 is a power of two, and its seventh halving is still whole: 4096 / 128 = 32, the text of
    // row 7. So no question comes up this time.
    m_page.ZyBaseEdit()->SetValue(4096, false);
    Click(Page::IDC_ZY_DETERMINE);
    EXPECT_EQ(theApp.m_iIRateBase, 4096);
    EXPECT_EQ(m_page.ZyList()->topLevelItem(7)->text(1), QStringLiteral("32"));
    Click(Page::IDC_ZY_WRITE);
    m_page.FinishWorker();
    EXPECT_EQ(m_prompter.questions().size(), 1u) << "no error message";
    // 4096 = 4 << 10 with its low ten bits zero, so the 4 lands in the top four bits of word 0xF3.
    // CustomBaseRate() below puts the base together again from the words actually in the EEPROM.
    EXPECT_EQ(EepromWord(0xF3), 0x4000);
    EXPECT_EQ(EepromWord(0xF6), 0x3410);
    EXPECT_EQ(m_doc.m_EEPROMImage[0xF7], 0x3212);
    EXPECT_EQ(CustomBaseRate(EepromWord(0xEF), EepromWord(0xF3)), 4096);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF}));

    m_page.ZyBaseEdit()->SetValue(500, false);
    Click(Page::IDC_ZY_DETERMINE);
    // back() picks the newest box, since the question about 2568 is still first in the list.
    EXPECT_EQ(m_prompter.questions().back().text, winport::StringTable::load(557));
}

TEST_F(EepromPageTest, CorrectionSwitchFollowsOnlyASuccessfulWrite) {
    Connect();
    // Bit 26 lies in the register's high word. It is the only bit set, so switching the correction
    // off leaves the register at 0 and EEPROM word 9 at 0. The button text follows the bit: 541
    // while it is set, 542 once it is clear.
    m_doc.SetRegister32(CNerixDoc::RI_CFG2, DWORD{1} << 26);
    m_page.UpdateFromDocument(&m_doc);
    QPushButton* pButton = m_page.Button(Page::IDC_ACTIVATE_SC);
    EXPECT_EQ(pButton->text(), winport::StringTable::load(541));
    ClickWriter(Page::IDC_ACTIVATE_SC);
    EXPECT_EQ(m_doc.GetRegister32(CNerixDoc::RI_CFG2), 0u);
    // Register, EEPROM, document and button text must agree after a write that succeeded.
    EXPECT_EQ(m_ic->peek32(REG_CFG2), 0u);
    EXPECT_EQ(EepromWord(9), 0);
    EXPECT_EQ(m_doc.m_EEPROMImage[9], 0);
    EXPECT_EQ(pButton->text(), winport::StringTable::load(542));

    // Set only now, with the button still enabled, so the click goes through and the write itself
    // fails. ClickWriter() has run the job to its end before the flag is taken back, and the flag
    // must be taken back because it is global.
    g_Modell.m_bOffline = 1;
    ClickWriter(Page::IDC_ACTIVATE_SC);
    g_Modell.m_bOffline = 0;
    EXPECT_EQ(m_prompter.questions().back().text, winport::StringTable::load(236));
    EXPECT_EQ(m_doc.GetRegister32(CNerixDoc::RI_CFG2), 0u) << "unchanged after the failure";
    EXPECT_EQ(pButton->text(), winport::StringTable::load(542));
}

TEST_F(EepromPageTest, CoefficientGroupWriteValidatesAndShows) {
    Connect();
    m_page.UpdateFromDocument(&m_doc);
    const QString strFile = m_dir.filePath(QStringLiteral("c.cor"));
    {
        QFile file(strFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Counted from 0, value 6 is the 7 and value 7 is the 8. Value 6 has no word in the
        // EEPROM, so value 7 moves up into the seventh word, 0xB6. Reading the group back
        // therefore gives 0 for value 6 and 8 for value 7.
        file.write("26\r\n-1\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
    }
    winport::ScriptedFileChooser chooser({strFile});
    Click(Page::IDC_SC_IMPORT);
    EXPECT_EQ(m_page.CoefficientList(0)->topLevelItem(1)->text(3), QStringLiteral("-1"));
    // Emptied so that the bytes compared below come from this write alone.
    m_world->log().clear();
    Pick(Page::IDC_SC_WRITE, 0);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF})) << "one framing around the group";
    EXPECT_EQ(EepromWord(0xB0), 26);
    EXPECT_EQ(EepromWord(0xB6), 8) << "p7 in the seventh word";
    EXPECT_EQ(EepromWord(1), EEP_VALID_MARKER);
    EXPECT_EQ(m_doc.m_EEPROMImage[1], EEP_VALID_MARKER);
    ClickWriter(Page::IDC_SC_INVALIDATE);
    EXPECT_EQ(m_doc.m_EEPROMImage[1], 0);
    Pick(Page::IDC_SC_READ, 0);
    EXPECT_EQ(m_page.Values(0)[6], 0);
    EXPECT_EQ(m_page.Values(0)[7], 8);
}

// A slow EEPROM drops the group's words: the read-back shows it before the group is validated,
// and the page's image keeps the words the EEPROM held and shows the group invalid.
TEST_F(EepromPageTest, CoefficientGroupWordsTheEepromDroppedShowTheError) {
    Connect();
    m_page.UpdateFromDocument(&m_doc);
    // The document holds a non-zero pattern word here and the IC a 0. The 0 expected in the page's
    // image at the end therefore shows that the page took over the group's state from the EEPROM.
    m_ic->eeprom().setWord(EEP_WORD_VALID_SC, 0);
    const QString strFile = m_dir.filePath(QStringLiteral("c.cor"));
    {
        QFile file(strFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
    }
    winport::ScriptedFileChooser chooser({strFile});
    Click(Page::IDC_SC_IMPORT);
    m_ic->eeprom().setBusyTimeUs(15'000); // a write cycle longer than the pause after each operation
    Pick(Page::IDC_SC_WRITE, 0);
    ASSERT_EQ(m_prompter.questions().size(), 1u);
    EXPECT_EQ(m_prompter.questions()[0].text,
              winport::StringTable::load(CConfigProgrammer::IDS_WRITE_FAILED));
    EXPECT_EQ(EepromWord(EEP_WORD_VALID_SC), 0) << "the group is not validated";
    // Still the pattern word 0x2000 + 0xB0, not the 1 that the file brought for the first
    // coefficient.
    EXPECT_EQ(m_page.Image()[0xB0], 0x20B0);
    EXPECT_EQ(m_page.Image()[EEP_WORD_VALID_SC], 0);
}

// The Zy table is read back after its write: dropped words show the error, and the page's image
// does not take the table.
TEST_F(EepromPageTest, ZyTableWordsTheEepromDroppedShowTheError) {
    Connect();
    m_page.UpdateFromDocument(&m_doc);
    m_page.ZyBaseEdit()->SetValue(4096, false);
    Click(Page::IDC_ZY_DETERMINE);
    // Set after the table is computed and before it is written, so only the write meets the slow
    // EEPROM. The base 4096 raises no question, so the one box counted below is the failure.
    m_ic->eeprom().setBusyTimeUs(15'000);
    Click(Page::IDC_ZY_WRITE);
    m_page.FinishWorker();
    ASSERT_EQ(m_prompter.questions().size(), 1u);
    EXPECT_EQ(m_prompter.questions()[0].text,
              winport::StringTable::load(CConfigProgrammer::IDS_WRITE_FAILED));
    // The same base puts 0x3212 into this word when the write succeeds; here the pattern word must
    // still stand.
    EXPECT_EQ(m_doc.m_EEPROMImage[0xF7], 0x20F7);
    EXPECT_EQ(ChannelBBytes().back(), 0xCF) << "the framing is closed after the read-back";
}

// A register read that cannot reach the IC (Interface not SPI) shows the group's last words read,
// here from the EEPROM, rather than zeros.
TEST_F(EepromPageTest, RegisterReadWithoutSpiShowsTheLastWordsRead) {
    Connect();
    m_page.UpdateFromDocument(&m_doc);
    // The words 0xB0 to 0xB7 get 11 to 18. As value 6 has no word, 17 becomes value 7 and 18 value
    // 8, the row checked further down.
    for (uint8_t i = 0; i < 8; ++i) {
        m_ic->eeprom().setWord(static_cast<uint8_t>(0xB0 + i), static_cast<uint16_t>(11 + i));
    }
    Pick(Page::IDC_SC_READ, 0);
    ASSERT_EQ(m_page.Values(0)[0], 11);
    const auto values = m_page.Values(0);
    // The interface is an application-wide setting, so it is saved and put back. Pick() has
    // finished its job by then, so the restored value cannot reach the read being tested.
    const int nInterface = theApp.m_iInterface;
    theApp.m_iInterface = 1;
    Pick(Page::IDC_SC_READ, 1);
    theApp.m_iInterface = nInterface;
    EXPECT_EQ(m_page.Values(0), values);
    EXPECT_EQ(m_page.CoefficientList(0)->topLevelItem(8)->text(3), QStringLiteral("18"));
    Pick(Page::IDC_360_READ, 1);
    EXPECT_EQ(m_page.Values(0), values) << "each group keeps its own words";
}

// Adds nothing to the fixture; it only gives the German test a suite of its own.
class EepromPageGermanTest : public EepromPageTest {};

TEST_F(EepromPageGermanTest, ShowsNoEnglishText) {
    // Installed before the page is built, since the fixture's m_page was built earlier without it.
    // Declared first, the translation also outlives the local page.
    winport::TranslationSet translations;
    translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR));
    Page page;
    page.UpdateFromDocument(&m_doc);
    EXPECT_EQ(page.Button(Page::IDC_READ)->text(), QStringLiteral("Lesen"));
    EXPECT_EQ(page.Button(Page::IDC_ACTIVATE_360)->text(), QStringLiteral("360-Korrektur aktivieren"));
    EXPECT_EQ(page.Button(Page::IDC_IMPORT)->menu()->actions().at(0)->text(),
              QStringLiteral("alle Bereiche [0x00...0xFF]"));
    EXPECT_EQ(page.CoefficientList(0)->headerItem()->text(3), QStringLiteral("Wert"));
    // A button is compared with these as whole strings, so a longer label that merely contains one
    // of them passes. The group titles further down are searched for a part of the text instead.
    const QStringList english = {QStringLiteral("Read"), QStringLiteral("Write"), QStringLiteral("Validate"),
                                 QStringLiteral("Import..."), QStringLiteral("display format")};
    for (const QPushButton* pButton : page.findChildren<QPushButton*>()) {
        EXPECT_FALSE(english.contains(pButton->text())) << pButton->text().toStdString();
    }
    for (const QGroupBox* pGroup : page.findChildren<QGroupBox*>()) {
        EXPECT_FALSE(pGroup->title().contains(QStringLiteral("coefficients")))
            << pGroup->title().toStdString();
    }
}

} // namespace
