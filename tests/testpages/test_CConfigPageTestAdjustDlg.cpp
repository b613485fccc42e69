// The production test page driven as a user would: its tabs, its idle buttons and Write EEPROM
// against the simulated IC, whose message comes once the IC no longer accepts EEPROM writes.
#include "../config/ConfigSimFixture.h"
#include "../controls/GuiTestMain.h"
#include "CConfigPageTestAdjustDlg.h"
#include "CConfigProgrammer.h"

#include "winport/Prompter.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

// Stands in for the user: it answers every message with OK at once and runs the callback first, so
// a test can record the IC's state at the very moment the message appears. It installs itself for
// its own lifetime and removes itself at the end, so no pointer to it stays behind.
class AnsweringPrompter : public winport::Prompter {
public:
    explicit AnsweringPrompter(std::function<void()> atMessage) : m_atMessage(std::move(atMessage)) {
        install(this);
    }
    ~AnsweringPrompter() override { install(nullptr); }
    int messageBox(const QString& text, const QString&, unsigned) override {
        texts << text;
        m_atMessage();
        return winport::IDOK;
    }
    QStringList texts;

private:
    std::function<void()> m_atMessage;
};

// The page is a member and so exists before SetUp connects; handing it the document afterwards
// brings its buttons in line with the connection.
class TestAdjustPageTest : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        m_doc.SetDefaults();
        m_doc.m_RegisterImage[CNerixDoc::RI_ABG1] = 0xB0B0;
        theApp.m_bAdjustMode = 1;
        Connect();
        m_page.UpdateFromDocument(&m_doc);
        m_page.show();
    }

    QPushButton* Button(const QString& strText) const {
        for (QPushButton* pButton : m_page.findChildren<QPushButton*>()) {
            if (pButton->text() == strText) {
                return pButton;
            }
        }
        return nullptr;
    }

    CNerixDoc m_doc;
    CConfigPageTestAdjustDlg m_page;
};

TEST_F(TestAdjustPageTest, TabsAndIdleButtons) {
    auto* pTabs = m_page.findChild<QTabWidget*>();
    QStringList texts;
    for (int i = 0; i < pTabs->count(); ++i) {
        texts << pTabs->tabText(i);
    }
    EXPECT_EQ(texts,
              (QStringList{"Adjust0", "Adjust1", "Adjust2", "Adjust3", "Hovik", "TM", "EEPTEST", "EEPDURA"}));
    // These three stay disabled even with an IC connected, while Write EEPROM follows the IC
    // state.
    for (const char* pszText : {"Verify", "Read register", "Write register"}) {
        EXPECT_FALSE(Button(pszText)->isEnabled()) << pszText;
    }
    EXPECT_TRUE(Button("Write EEPROM")->isEnabled());
    theApp.m_iICState = 0;
    m_page.UpdateFromDocument(&m_doc);
    EXPECT_FALSE(Button("Write EEPROM")->isEnabled());
}

TEST_F(TestAdjustPageTest, WriteEepromShowsItsResultAfterTheWriteEnable) {
    // Starts with all bits set, so the check on 0xFC00 fails if the message never comes.
    uint32_t uCfgtmAtMessage = 0xFFFFFFFF;
    std::vector<int> bytesAtMessage;
    AnsweringPrompter prompter([&] {
        uCfgtmAtMessage = m_ic->peek32(REG_CFGTM);
        bytesAtMessage = ChannelBBytes();
    });
    QTest::mouseClick(Button("Write EEPROM"), Qt::LeftButton);
    // The write runs beside the page, so it has to be finished before its message and results are
    // checked.
    m_page.FinishWorker();
    ASSERT_EQ(prompter.texts.size(), 1);
    EXPECT_EQ(prompter.texts[0], winport::StringTable::load(CConfigProgrammer::IDS_PROGRAMMED));
    EXPECT_EQ(uCfgtmAtMessage & 0xFC00, 0u);
    // The closing 0xCF is already in the list when the message appears. Unlike the test mode, this
    // write sends no 0xD2.
    EXPECT_EQ(bytesAtMessage, (std::vector<int>{0xCE, 0xD0, 0xCF}));
    // Word 0x38 is where the ABG1 value set in SetUp lands.
    EXPECT_EQ(EepromWord(0x38), 0xB0B0);
    EXPECT_TRUE(m_doc.IsModified());
}

} // namespace
