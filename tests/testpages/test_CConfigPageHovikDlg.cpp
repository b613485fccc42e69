// The maker page driven as a user would against the simulated IC: the register list per mode, the
// test mode (also when the page goes while it is on), the deferred channel-B write and the German
// edition.
#include "../config/ConfigSimFixture.h"
#include "../controls/GuiTestMain.h"
#include "CConfigPageHovikDlg.h"
#include "CEditReplace.h"
#include "CSepComboBox.h"

#include "winport/TranslationSet.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Each test gets a page that is already connected and filled from m_doc. Widgets are found by
// caption or by their order among the page's children, so adding or moving a control can shift the
// indices used below.
class HovikPageTest : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        m_doc.SetDefaults();
        // Gives the test mode a known base value: 0x0123 has none of the bits in 0xFC00, so those
        // bits show the write enable alone.
        m_doc.m_RegisterImage[CNerixDoc::RI_CFGTM] = 0x0123;
        theApp.m_bHovikMode = 1;
        Connect();
        m_pPage = std::make_unique<CConfigPageHovikDlg>();
        // Comes after Connect and the mode flag, because the hand-over sets the list and the
        // enabled buttons from both.
        m_pPage->UpdateFromDocument(&m_doc);
        m_pPage->show();
    }

    void TearDown() override {
        // The page goes before the simulated world, since its destruction can still send bytes to
        // the board when the test mode is on.
        m_pPage.reset();
        ConfigSimFixture::TearDown();
    }

    // Counts only buttons with the wanted caption, because i++ is evaluated after a match. "Write"
    // 0 belongs to the register, 1 to channel B and 2 to 4 to the preset columns. Without a match
    // the result is null, which the test mode tests use to see the caption change.
    QPushButton* Button(const QString& strText, int iNth = 0) const {
        int i = 0;
        for (QPushButton* pButton : m_pPage->findChildren<QPushButton*>()) {
            if (pButton->text() == strText && i++ == iNth) {
                return pButton;
            }
        }
        return nullptr;
    }
    CSepComboBox* Combo(int i) const { return m_pPage->findChildren<CSepComboBox*>().at(i); }

    CNerixDoc m_doc;
    std::unique_ptr<CConfigPageHovikDlg> m_pPage;
};

TEST_F(HovikPageTest, RegisterListFollowsTheMode) {
    CSepComboBox* pRegister = Combo(0);
    EXPECT_EQ(pRegister->count(), 34) << "the document's hand-over fills the list by mode";
    pRegister->setFocus();
    QTest::keyClick(pRegister, Qt::Key_End);
    ASSERT_EQ(pRegister->currentIndex(), 33);
    EXPECT_EQ(pRegister->GetItemInfo(33)->m_arrText.value(0), QStringLiteral("2xSPI  "));
    // The raw row is neither readable nor writable as a register; it works through the 16-bit
    // exchange alone.
    EXPECT_FALSE(Button("Read")->isEnabled());
    EXPECT_FALSE(Button("Write")->isEnabled());
    EXPECT_TRUE(Button("SPI Read/Write 16")->isEnabled());
    theApp.m_bAdjustMode = 1;
    m_pPage->UpdateFromDocument(&m_doc);
    EXPECT_EQ(pRegister->count(), 39);
    // The selection is kept by index, not by register: the raw row has moved to 38 in the longer
    // list.
    EXPECT_EQ(pRegister->currentIndex(), 33);
}

TEST_F(HovikPageTest, ReadShowsTheIdentityByte) {
    m_ic->setRevision(3);
    CSepComboBox* pRegister = Combo(0);
    pRegister->setFocus();
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(pRegister, Qt::Key_Down);
    }
    ASSERT_EQ(pRegister->currentIndex(), 3);
    QTest::mouseClick(Button("Read"), Qt::LeftButton);
    auto* pData = m_pPage->findChildren<CEditReplace*>().at(0);
    // The identity byte is 0x40 plus the revision, so revision 3 reads as 0x43.
    EXPECT_EQ(pData->GetValue(), 0x43u);
    EXPECT_EQ(pData->text(), QStringLiteral("43"));
}

TEST_F(HovikPageTest, TestModeOnAndOff) {
    QTest::mouseClick(Button("activate"), Qt::LeftButton);
    ASSERT_NE(Button("deactivate"), nullptr);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xD2}));
    // The write enable is 0xB400 on top of the base 0x0123, giving 0xB523; the mask 0xFC00 leaves
    // 0xB400.
    EXPECT_EQ(m_ic->peek32(REG_CFGTM) & 0xFC00, 0xB400u);
    QTest::mouseClick(Button("deactivate"), Qt::LeftButton);
    ASSERT_NE(Button("activate"), nullptr);
    // The log is not cleared between the clicks, so the three entry bytes come first and leaving
    // adds only 0xCF.
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xD2, 0xCF}));
    EXPECT_EQ(m_ic->peek32(REG_CFGTM) & 0xFC00, 0u);
}

TEST_F(HovikPageTest, ClosingWithTestModeOnLeavesIt) {
    QTest::mouseClick(Button("activate"), Qt::LeftButton);
    // Destroying the page must have the same effect as pressing deactivate.
    m_pPage.reset();
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xD2, 0xCF}));
    EXPECT_EQ(m_ic->peek32(REG_CFGTM) & 0xFC00, 0u);
    EXPECT_FALSE(m_world->board(m_adapter)->testMode());
}

// Two clicks within the second send one byte, a second after the last click.
TEST_F(HovikPageTest, DeferredChannelBWrite) {
    CSepComboBox* pChannelB = Combo(1);
    pChannelB->setFocus();
    QTest::keyClick(pChannelB, Qt::Key_Down);
    auto* pData = m_pPage->findChildren<CEditReplace*>().at(1);
    EXPECT_EQ(pData->GetValue(), 0x51u);
    QPushButton* pWrite = Button("Write", 1);
    ASSERT_TRUE(pWrite->isEnabled());
    QTest::mouseClick(pWrite, Qt::LeftButton);
    QTest::mouseClick(pWrite, Qt::LeftButton);
    EXPECT_TRUE(m_pPage->IsChannelBWriteArmed());
    EXPECT_TRUE(ChannelBBytes().empty());
    // The macro keeps the event loop running, which the delayed write needs to fire; 3000 ms
    // leaves room for the one-second delay.
    QTRY_VERIFY_WITH_TIMEOUT(!m_pPage->IsChannelBWriteArmed(), 3000);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0x51}));
}

TEST_F(HovikPageTest, NothingReachesTheIcWithoutIt) {
    // The adapter stays connected and only the IC is gone, so Toggle, which acts on the board's
    // pins, remains enabled.
    theApp.m_iICState = 0;
    m_pPage->UpdateFromDocument(&m_doc);
    for (const char* pszText : {"activate", "TRGCAL", "RESCNT"}) {
        EXPECT_FALSE(Button(pszText)->isEnabled()) << pszText;
    }
    EXPECT_FALSE(Button("Write", 1)->isEnabled());
    EXPECT_TRUE(Button("Toggle")->isEnabled());
    // Channel B's Read stays offered; offline it reaches nothing and leaves the field as it was.
    g_Modell.m_bOffline = 1;
    m_pPage->UpdateFromDocument(&m_doc);
    auto* pData = m_pPage->findChildren<CEditReplace*>().at(1);
    // A marker value that a read reaching the board could overwrite. The log is cleared next so
    // that only the click's traffic counts.
    pData->SetValue(0x5A, false);
    m_world->log().clear();
    QPushButton* pRead = Button("Read", 1);
    ASSERT_TRUE(pRead->isEnabled());
    QTest::mouseClick(pRead, Qt::LeftButton);
    EXPECT_EQ(pData->GetValue(), 0x5Au);
    EXPECT_TRUE(m_world->log().ofKind("B").empty());
    EXPECT_FALSE(Button("Toggle")->isEnabled());
}

TEST_F(HovikPageTest, PresetColumnsEditTheDocument) {
    m_doc.m_CfgPresets[2][3] = 0x0ABCDEF0;
    // Clears the flag after the direct change above, so that the next check sees only what showing
    // the document does.
    m_doc.SetModifiedFlag(0);
    m_pPage->UpdateFromDocument(&m_doc);
    EXPECT_FALSE(m_doc.IsModified()) << "showing the document changes nothing";
    // The first two edits are the register's and channel B's data; then come four per column.
    // Column 2, CFG4 is 2 + 8 + 3 = 13.
    auto* pCfg4 = m_pPage->findChildren<CEditReplace*>().at(2 + 2 * 4 + 3);
    EXPECT_EQ(pCfg4->GetValue(), 0x0ABCDEF0u);
    // Passing true makes the edit act like user input and reach the document. CFG4 holds 29 bits,
    // so 0xFFFFFFFF is stored as 0x1FFFFFFF.
    pCfg4->SetValue(0xFFFFFFFF, true);
    EXPECT_EQ(m_doc.m_CfgPresets[2][3], 0x1FFFFFFFu);
    EXPECT_TRUE(m_doc.IsModified());
    QTest::mouseClick(Button("Write", 4), Qt::LeftButton);
    EXPECT_EQ(m_ic->peek32(REG_CFG4), 0x1FFFFFFFu);
}

TEST_F(HovikPageTest, GermanEdition) {
    winport::TranslationSet translations;
    translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR));
    // A second page is built here because the fixture's page was created before the translations
    // were installed.
    auto pPage = std::make_unique<CConfigPageHovikDlg>();
    QStringList texts;
    for (QPushButton* pButton : pPage->findChildren<QPushButton*>()) {
        texts << pButton->text();
    }
    for (QGroupBox* pGroup : pPage->findChildren<QGroupBox*>()) {
        texts << pGroup->title();
    }
    for (QLabel* pLabel : pPage->findChildren<QLabel*>()) {
        texts << pLabel->text();
    }
    for (const char* pszEnglish : {"activate", "Read", "Write", "Toggle", "Commands", "Test mode", "Data:"}) {
        // The list compares whole strings, so a German text that merely contains an English word
        // does not fail the test.
        EXPECT_FALSE(texts.contains(QString::fromLatin1(pszEnglish))) << pszEnglish;
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("aktivieren")));
}

} // namespace
