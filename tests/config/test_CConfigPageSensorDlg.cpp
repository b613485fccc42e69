// The sensor parameter page driven as a user would: its lists against the document, its buttons
// against the simulated IC, and its texts in the German edition.
#include "../controls/GuiTestMain.h"
#include "CConfigPageSensorDlg.h"
#include "CEepromWriteLock.h"
#include "ConfigSimFixture.h"

#include "winport/Prompter.h"
#include "winport/TranslationSet.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Answers OK and records, at the moment of each message, what the IC and the board are in.
class RecordingPrompter : public winport::Prompter {
public:
    // Registers itself as the prompter for as long as it lives. The callback may refer to locals
    // of the test, so those have to be declared before this object.
    explicit RecordingPrompter(std::function<void()> atQuestion) : m_atQuestion(std::move(atQuestion)) {
        install(this);
    }
    ~RecordingPrompter() override { install(nullptr); }
    // The text is stored before the callback runs, and the callback runs before the answer is
    // returned. It therefore sees the IC exactly as it is while the user would be reading the
    // message.
    int messageBox(const QString& text, const QString& caption, unsigned uFlags) override {
        texts << text;
        captions << caption;
        flags.push_back(uFlags);
        // A test may pass nullptr; calling an empty std::function would throw.
        if (m_atQuestion) {
            m_atQuestion();
        }
        return winport::IDOK;
    }
    QStringList texts;
    QStringList captions;
    std::vector<unsigned> flags;

private:
    std::function<void()> m_atQuestion;
};

class SensorPageTest : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        m_doc.SetDefaults();
        // The defaults are no user edit, so the flag starts clear for the IsModified() checks.
        m_doc.SetModifiedFlag(0);
    }

    // Chooses an item with the keyboard, as a user on the closed list would.
    static void Choose(QComboBox* pCombo, int iIndex) {
        pCombo->setFocus();
        // Home goes to item 0 whatever was chosen before, then each Down moves one item on. The
        // items in between are really selected on the way, so the document is worth checking only
        // after the last key.
        QTest::keyClick(pCombo, Qt::Key_Home);
        for (int i = 0; i < iIndex; ++i) {
            QTest::keyClick(pCombo, Qt::Key_Down);
        }
        ASSERT_EQ(pCombo->currentIndex(), iIndex);
    }
    static void ChooseText(QComboBox* pCombo, const QString& strText) {
        const int iIndex = pCombo->findText(strText);
        // findText() gives -1 for a text that is not in the list; the assertion stops here before
        // Choose() is called with it.
        ASSERT_GE(iIndex, 0) << strText.toStdString();
        Choose(pCombo, iIndex);
    }

    CNerixDoc m_doc;
    CConfigPageSensorDlg m_page;
};

TEST_F(SensorPageTest, ShowsTheDocumentAndTheDividedRate) {
    theApp.m_iICVariant = IC_VARIANT_CALVO;
    // The fields sit at bits 0-4 (rate), 5-7 (MODE), 11-13 (DH) and 14-15 (GAIN). 0x6957 gives
    // 0x17, 2, 5 and 1, which are the list indexes expected below.
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG1] = 0x6957; // rate code 0x17, MODE 2, DH 5, GAIN 1
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG2] = 0x004A; // IRDiv2 2
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG3] = 0x0024;
    m_page.UpdateFromDocument(&m_doc);
    EXPECT_EQ(m_page.RateCombo()->currentText(), "8");
    EXPECT_EQ(m_page.OutputsCombo()->currentIndex(), 2);
    EXPECT_EQ(m_page.HysteresisCombo()->currentIndex(), 5);
    EXPECT_EQ(m_page.AmplitudeCombo()->currentText(), "500 mVss");
    EXPECT_EQ(m_page.RefWidthCombo()->currentIndex(), 1);
    // The rate code stays 0x17 and only the divider goes from 2 to 0. The undivided rate is 32,
    // and the divider 2 halves it twice, 32 / 4 = 8, the rate shown before.
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG2] = 0x000A;
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG1] = 0x09F7; // MODE 7 has no item
    m_page.UpdateFromDocument(&m_doc);
    EXPECT_EQ(m_page.RateCombo()->currentText(), "32");
    EXPECT_EQ(m_page.OutputsCombo()->currentIndex(), -1);
    // Filling the lists from the document must not count as a choice by the user, or merely
    // showing the page would mark the document as modified.
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(SensorPageTest, CustomBaseFamilyFromTheEeprom) {
    Connect();
    // 0xEE00 >> 6 is 952, and the 2 comes from the top four bits of word 0xF3: 2048 + 952 = 3000.
    // Both words must be in the IC before the hand-over, which picks up the base.
    m_ic->eeprom().setWord(0xEF, 0xEE00); // base 3000 = 2 << 10 | 0xEE00 >> 6
    m_ic->eeprom().setWord(0xF3, 0x2000);
    m_page.UpdateFromDocument(&m_doc);
    EXPECT_EQ(theApp.m_iIRateBase, 3000);
    // 1500 is 3000 halved once. The absence of 2560 shows that the list was replaced by the custom
    // family, not extended with it.
    EXPECT_GE(m_page.RateCombo()->findText("1500"), 0);
    EXPECT_LT(m_page.RateCombo()->findText("2560"), 0);
    ChooseText(m_page.RateCombo(), "1500");
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFG1] & 0x1F, 0x19);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(SensorPageTest, ChoosingTheAmplitudeSetsTheSignalAmplitudeOfThatItem) {
    m_page.UpdateFromDocument(&m_doc);
    const std::array<double, 4> amplitudes = {1.0, 0.5, 0.25, 0.075};
    // Counting down makes item 0 the last choice: the amplitude stands at 0.5 before it, so the
    // 1.0 must come from choosing the item and not from a value that was already there.
    for (int i = 3; i >= 0; --i) {
        Choose(m_page.AmplitudeCombo(), i);
        EXPECT_DOUBLE_EQ(theApp.m_dSignalAmplitude, amplitudes[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ((m_doc.m_RegisterImage[CNerixDoc::RI_CFG1] >> 14) & 3, i);
    }
}

TEST_F(SensorPageTest, OtherListsEditTheDocument) {
    m_page.UpdateFromDocument(&m_doc);
    Choose(m_page.OutputsCombo(), 1);
    // Put into the document behind the page's back. Bit 27 of the register is bit 11 of its high
    // word, hence 0x0800 at RI_CFG1 + 1. Choosing item 0 must clear this bit and set bit 19, as
    // the mask below checks.
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG1 + 1] = 0x0800; // EABZ store bit 27
    Choose(m_page.OutputsCombo(), 0);
    EXPECT_EQ(m_doc.GetRegister32(CNerixDoc::RI_CFG1) & 0x08080000u, 0x00080000u);
    Choose(m_page.HysteresisCombo(), 7);
    EXPECT_EQ((m_doc.m_RegisterImage[CNerixDoc::RI_CFG1] >> 11) & 7, 7);
    Choose(m_page.RefWidthCombo(), 1);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFG3] & 0x20, 0x20);
    ChooseText(m_page.RateCombo(), "4");
    // Code 0x17 alone showed as 32 in the first test. Together with a 3 in the low bits of ABG3 it
    // now stands for 4, which is 32 halved three times.
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFG1] & 0x1F, 0x17);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_ABG3] & 7, 3);
    EXPECT_EQ(theApp.m_wIRate, 4);
    EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(SensorPageTest, ButtonsFollowTheConnectionAndTheMode) {
    // isVisible() is false for a child of a window that is not shown, whatever the page decided
    // about the button.
    m_page.show();
    m_page.UpdateFromDocument(&m_doc);
    EXPECT_FALSE(m_page.Button(1914)->isEnabled());
    EXPECT_FALSE(m_page.Button(1940)->isVisible());
    Connect();
    theApp.m_bHovikMode = 1;
    m_page.UpdateFromDocument(&m_doc);
    for (const int nId : {1914, 1915, 1916, 1940, 2058}) {
        EXPECT_TRUE(m_page.Button(nId)->isEnabled()) << nId;
        EXPECT_TRUE(m_page.Button(nId)->isVisible()) << nId;
    }
    // The connection itself stays; going offline alone must grey the buttons at the next
    // hand-over.
    g_Modell.m_bOffline = 1;
    m_page.UpdateFromDocument(&m_doc);
    EXPECT_FALSE(m_page.Button(1915)->isEnabled());
}

// The result shows only once the write enable is gone and the framing closed.
TEST_F(SensorPageTest, ProgramShowsItsResultAfterTheSequence) {
    Connect();
    m_page.show();
    m_page.UpdateFromDocument(&m_doc);
    // Starts at a value the later check rejects, so the check cannot pass if the callback never
    // ran.
    uint32_t dwCfgtmAtMessage = 0xFFFFFFFF;
    std::vector<int> chbAtMessage;
    RecordingPrompter prompter([&] {
        // Only the top six bits matter here: they carry the write enable, and they must be 0 by
        // the time the message appears.
        dwCfgtmAtMessage = m_ic->peek32(REG_CFGTM) & 0xFC00;
        chbAtMessage = ChannelBBytes();
    });
    // Pressed twice, Program writes once: the second press is refused while the first one's job
    // holds the permit, and the refusal is told.
    static int s_nRefusals = 0;
    s_nRefusals = 0;
    CEepromWriteLock::SetUserInterfaceThread(std::this_thread::get_id());
    CEepromWriteLock::SetNotice([](CEepromWriteLock::ENotice eNotice) {
        s_nRefusals += eNotice == CEepromWriteLock::ENotice::Refused ? 1 : 0;
    });
    // Each call waits 1 ms, which stretches the job so that the second click reliably falls into
    // it.
    m_ic->setEepromKeeper([](std::span<const uint16_t, sim::IcEeprom::kWords>) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    QTest::mouseClick(m_page.Button(1914), Qt::LeftButton);
    EXPECT_TRUE(m_page.WaitLabel()->isVisible()) << "the wait text while the job runs";
    QTest::mouseClick(m_page.Button(1914), Qt::LeftButton);
    m_page.FinishWorker();
    // Taken back once the job is finished and before the first ASSERT, which could end the test
    // early and leave the hooks set for later ones.
    CEepromWriteLock::SetNotice(nullptr);
    CEepromWriteLock::SetUserInterfaceThread({});
    m_ic->setEepromKeeper({});
    EXPECT_EQ(s_nRefusals, 1);
    // Two presses but one message: the refused press is told through the notice, not through a
    // box.
    ASSERT_EQ(prompter.texts.size(), 1);
    EXPECT_EQ(prompter.texts[0], winport::StringTable::load(242));
    EXPECT_EQ(prompter.captions[0], winport::StringTable::load(237));
    EXPECT_EQ(dwCfgtmAtMessage, 0u);
    EXPECT_EQ(chbAtMessage, (std::vector<int>{0xCE, 0xD0, 0xCF}));
    EXPECT_FALSE(m_page.WaitLabel()->isVisible());
    EXPECT_EQ(EepromWord(0x06), m_doc.m_RegisterImage[CNerixDoc::RI_CFG1]);

    QTest::mouseClick(m_page.Button(1915), Qt::LeftButton);
    EXPECT_EQ(prompter.texts.back(), winport::StringTable::load(241));
    // XOR flips bit 5 whatever the word holds, so the EEPROM is certain to differ from the
    // document.
    m_ic->eeprom().setWord(0x0A, static_cast<uint16_t>(EepromWord(0x0A) ^ 0x20));
    QTest::mouseClick(m_page.Button(1915), Qt::LeftButton);
    // Only the beginning and the end are fixed texts; what stands between them is left open here.
    EXPECT_TRUE(prompter.texts.back().startsWith(winport::StringTable::load(240)));
    EXPECT_TRUE(prompter.texts.back().endsWith(winport::StringTable::load(556)));
    // The mask keeps the icon bits of the message box flags and leaves out the buttons.
    EXPECT_EQ(prompter.flags.back() & 0xF0u, static_cast<unsigned>(winport::MB_ICONWARNING));
}

TEST_F(SensorPageTest, FailedReadIsReportedAndLeavesTheDocumentUnmodified) {
    Connect();
    m_page.UpdateFromDocument(&m_doc);
    m_doc.SetModifiedFlag(0);
    // No callback is needed: the fault comes from the simulated connection, and only the text is
    // checked.
    RecordingPrompter prompter(nullptr);
    FailChannelAWrite(1);
    QTest::mouseClick(m_page.Button(1916), Qt::LeftButton);
    ASSERT_EQ(prompter.texts.size(), 1);
    EXPECT_EQ(prompter.texts[0], winport::StringTable::load(235));
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(SensorPageTest, GermanEdition) {
    winport::TranslationSet translations;
    // Fails if no translation was loaded at all, instead of letting each text comparison below
    // fail on its own.
    ASSERT_GT(translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR)), 0);
    // The fixture's page was built before the translation was installed, so the German texts need
    // a new one.
    CConfigPageSensorDlg page;
    page.UpdateFromDocument(&m_doc);
    EXPECT_EQ(page.Button(1914)->text(), "Programmieren");
    EXPECT_EQ(page.findChild<QLabel*>("m_lblRate")->text(), "Interpolationsrate:");
    EXPECT_EQ(page.findChild<QGroupBox*>("m_grpCfg1")->title(), "Parameter CFG1/2-Register");
    EXPECT_EQ(page.OutputsCombo()->itemText(1), "Sensorabgleich 1");
    EXPECT_EQ(page.HysteresisCombo()->itemText(0), "aus");
    EXPECT_EQ(winport::StringTable::load(242), "Die EEPROM-Daten wurden erfolgreich programmiert.");
}

} // namespace
