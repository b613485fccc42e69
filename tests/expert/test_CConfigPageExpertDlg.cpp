// The expert page driven as a user would: the refresh never changes the document, the controls
// and hex edits edit it, the lamps follow, and the buttons work on the simulated IC.
#include "../config/ConfigSimFixture.h"
#include "../controls/GuiTestMain.h"
#include "CBitCaption.h"
#include "CConfigPageExpertDlg.h"
#include "CDisp_H_Bits.h"
#include "CDisp_L_Bits.h"
#include "CEditReplace.h"
#include "CEditReplaceInt.h"
#include "CStatusLED.h"

#include "winport/ScriptedPrompter.h"
#include "winport/TranslationSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using Map = CExpertFieldMap;

// Pairs one document with one expert page. The tests write register words straight into the
// document, call UpdateFromDocument to make the page take them over, then act through mouse and
// keyboard and read the result back from the image, the widgets and the values published in
// theApp.
class ExpertPageTest : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        m_doc.SetDefaults();
        // Cleared last, so that a later IsModified reports only what the test itself caused.
        m_doc.SetModifiedFlag(0);
    }

    // Home selects entry 0 and each Down moves one entry on, so the entries on the way are
    // selected too and their side effects run before those of the target. An index of -1, as
    // findText gives for an unknown text, presses no Down and fails the assertion. That assertion
    // leaves only this helper, not the calling test.
    static void Choose(QComboBox* pCombo, int iIndex) {
        pCombo->setFocus();
        QTest::keyClick(pCombo, Qt::Key_Home);
        for (int i = 0; i < iIndex; ++i) {
            QTest::keyClick(pCombo, Qt::Key_Down);
        }
        ASSERT_EQ(pCombo->currentIndex(), iIndex);
    }

    // Types a whole value into an overwrite-mode edit, from its first cell.
    static void Type(QWidget* pEdit, const QString& strText) {
        // A text shorter than the edit replaces only the leading cells: typing "2" over A123
        // changes the first digit and leaves the other three as they were.
        pEdit->setFocus();
        QTest::keyClick(pEdit, Qt::Key_Home);
        QTest::keyClicks(pEdit, strText);
    }

    // Gives null when the control found under this name is not a combo box.
    QComboBox* Combo(Map::ERegister eRegister, const char* pszName) {
        return qobject_cast<QComboBox*>(m_page.FieldControl(eRegister, pszName));
    }

    // Declared before the page, because members are destroyed in reverse order: the page goes
    // first and does not outlive the document whose address it was given.
    CNerixDoc m_doc;
    CConfigPageExpertDlg m_page;
};

TEST_F(ExpertPageTest, ShowingThePageNeverChangesTheDocument) {
    // Words outside what the edits accept, and a PRE_MT without its sign extension.
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG4 + 1] = 0xFFFF;
    m_doc.m_RegisterImage[CNerixDoc::RI_CFGSSI] = 0x0312;
    m_doc.m_RegisterImage[CNerixDoc::RI_CFGLDR2 + 1] = 0xFFFF;
    // The lower word 0x8000 is -32768 as a signed 16-bit number. Its sign extension would need
    // 0xFFFF in the upper word, but that word is 0 here and has to stay 0 although the edit shows
    // the negative value.
    m_doc.m_RegisterImage[CNerixDoc::RI_PRE_MT] = 0x8000;
    m_doc.m_RegisterImage[CNerixDoc::RI_PRE_MT + 1] = 0;
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG1] |= 1u << 11;   // DH 1 -> keeps the other bits
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG1 + 1] |= 0x0800; // a store bit without its enable bit
    const auto before = m_doc.m_RegisterImage;
    // The variant decides which controls are offered and how fields are divided, so both are
    // tried, and with each of them every register is brought to the front once by its own button.
    for (const int iVariant : {IC_VARIANT_NERIX, IC_VARIANT_CALVO}) {
        theApp.m_iICVariant = iVariant;
        m_page.UpdateFromDocument(&m_doc);
        for (int r = 0; r < Map::REGISTER_COUNT; ++r) {
            QTest::mouseClick(m_page.Radio(static_cast<Map::ERegister>(r)), Qt::LeftButton);
        }
    }
    EXPECT_EQ(m_doc.m_RegisterImage, before);
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(qobject_cast<CEditReplaceInt*>(m_page.FieldControl(Map::PRE_MT, "PRE_MT"))->GetValue(), -32768);
    // The edit shows the whole word, including the bits above the 13 that ZZahl uses, instead of
    // correcting it.
    EXPECT_EQ(m_page.HexEdit(Map::CFG4, Map::ESlot::High)->GetValue(), 0xFFFFu);
}

TEST_F(ExpertPageTest, RegisterSelectionShowsItsGroupsAndLamps) {
    // Qt reports a child as not visible until its window is shown, so the isVisible checks below
    // depend on this call.
    m_page.show();
    m_page.UpdateFromDocument(&m_doc);
    EXPECT_TRUE(m_page.Radio(Map::CFG1)->isChecked());
    EXPECT_TRUE(m_page.GroupOf(Map::CFG1, Map::ESlot::High)->isVisible());
    EXPECT_TRUE(m_page.GroupOf(Map::CFG1, Map::ESlot::Low)->isVisible());
    EXPECT_FALSE(m_page.GroupOf(Map::CFG2, Map::ESlot::Low)->isVisible());
    // The default CFG1 0x00FF0910.
    for (int k = 0; k < 16; ++k) {
        // The lower word 0x0910 has bits 4, 8 and 11 set; the upper word 0x00FF lights the lamps 0
        // to 7 of the high view, which are register bits 16 to 23.
        const bool bLow = k == 4 || k == 8 || k == 11;
        EXPECT_EQ(m_page.LowBits()->LampState(k), bLow ? LED_STATE_GREEN : LED_STATE_OFF) << k;
        EXPECT_EQ(m_page.HighBits()->LampState(k), k < 8 ? LED_STATE_GREEN : LED_STATE_OFF) << k;
    }
    QTest::mouseClick(m_page.Radio(Map::CFGIUW), Qt::LeftButton);
    EXPECT_EQ(m_page.Selected(), Map::CFGIUW);
    // The selectors are push-like radios: exactly the button of the register shown stays pressed.
    for (int r = 0; r < Map::REGISTER_COUNT; ++r) {
        EXPECT_TRUE(m_page.Radio(static_cast<Map::ERegister>(r))->isCheckable());
        EXPECT_EQ(m_page.Radio(static_cast<Map::ERegister>(r))->isChecked(), r == Map::CFGIUW) << r;
    }
    EXPECT_FALSE(m_page.HighBits()->isVisible());
    EXPECT_FALSE(m_page.GroupOf(Map::CFG1, Map::ESlot::High)->isVisible());
    EXPECT_TRUE(m_page.GroupOf(Map::CFGIUW, Map::ESlot::Low)->isVisible());
    // CFGIUW's mask 0x7EFF lacks bit 8 only: lamps 8 and 9 belong to one field, so no line stands
    // between them, while bit 7 still closes the field below.
    EXPECT_FALSE(m_page.LowBits()->IsSeparatorShown(8));
    EXPECT_TRUE(m_page.LowBits()->IsSeparatorShown(7));
    QTest::mouseClick(m_page.Radio(Map::PRE_ST), Qt::LeftButton);
    EXPECT_TRUE(m_page.HighBits()->isVisible());
    EXPECT_TRUE(m_page.HexEdit(Map::PRE_ST, Map::ESlot::Low)->isVisible());
    EXPECT_TRUE(m_page.HexEdit(Map::PRE_ST, Map::ESlot::High)->isVisible());
    EXPECT_EQ(m_page.HighBits()->Caption(7), "\nPRE_ST");
    // Sixteen lamps have fifteen gaps, hence the bound of 15.
    for (int k = 0; k < 15; ++k) {
        EXPECT_FALSE(m_page.LowBits()->IsSeparatorShown(k));
    }
    // A change of the IC variant reaches the separators at the next refresh.
    QTest::mouseClick(m_page.Radio(Map::CFG2), Qt::LeftButton);
    EXPECT_TRUE(m_page.LowBits()->IsSeparatorShown(5));
    theApp.m_iICVariant = IC_VARIANT_CALVO;
    m_page.UpdateFromDocument(&m_doc);
    // For this variant the bits 5 to 7 form the single field IRDiv2, so the line inside it goes
    // and the caption moves to its middle lamp.
    EXPECT_FALSE(m_page.LowBits()->IsSeparatorShown(5));
    EXPECT_EQ(m_page.LowBits()->Caption(6), "\nIRDiv2");
}

// The 16-bit registers leave the upper slot and its lamps empty; the lower slot stays put.
TEST_F(ExpertPageTest, TheLowerSlotStaysWhereItIsWhenTheUpperLampsAreHidden) {
    m_page.show();
    m_page.UpdateFromDocument(&m_doc);
    // The widgets sit in different parents, so their own y() values could not be compared; mapping
    // to the page gives one common origin.
    auto top = [this](const QWidget* pWidget) { return pWidget->mapTo(&m_page, QPoint(0, 0)).y(); };
    const int iLamps = top(m_page.LowBits());
    const int iGroup = top(m_page.GroupOf(Map::CFG1, Map::ESlot::Low));
    const int iHex = top(m_page.HexEdit(Map::CFG1, Map::ESlot::Low));
    // The first two registers hide the upper lamps and CFG2 brings them back, so the position is
    // checked in both directions.
    for (const Map::ERegister eRegister : {Map::PRE_MT, Map::CFGIUW, Map::CFG2}) {
        QTest::mouseClick(m_page.Radio(eRegister), Qt::LeftButton);
        // Qt carries out layout changes through posted events. Without this the positions read
        // below could still be those of the register shown before.
        QCoreApplication::processEvents();
        EXPECT_EQ(m_page.HighBits()->isVisible(), eRegister == Map::CFG2);
        EXPECT_EQ(top(m_page.LowBits()), iLamps) << eRegister;
        EXPECT_EQ(top(m_page.GroupOf(eRegister, Map::ESlot::Low)), iGroup) << eRegister;
        EXPECT_EQ(top(m_page.HexEdit(eRegister, Map::ESlot::Low)), iHex) << eRegister;
    }
}

// Variant 1 offers PH, PHBER and the phase text whatever PHRENA holds; variant 2 greys them while
// PHRENA sets the phase, and offers them again once it is cleared.
TEST_F(ExpertPageTest, ThePhaseControlsAndTextFollowTheVariantAndPhrena) {
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG3] |= 1u << 14; // PHRENA
    // True only while all three are enabled; isEnabled does not depend on a widget being visible,
    // so this also works while another register is shown.
    auto phaseOffered = [this] {
        return m_page.PhaseLabel()->isEnabled() && m_page.FieldControl(Map::CFG2, "PH")->isEnabled() &&
               m_page.FieldControl(Map::CFG2, "PHBER")->isEnabled();
    };
    m_page.show();
    m_page.UpdateFromDocument(&m_doc);
    QTest::mouseClick(m_page.Radio(Map::CFG2), Qt::LeftButton);
    EXPECT_TRUE(phaseOffered()) << "variant 1";
    // With variant 1 the PHRENA box itself is greyed, so the bit set above can be cleared by hand
    // only after the change to variant 2.
    EXPECT_FALSE(m_page.FieldControl(Map::CFG3, "PHRENA")->isEnabled());
    theApp.m_iICVariant = IC_VARIANT_CALVO;
    m_page.UpdateFromDocument(&m_doc);
    EXPECT_FALSE(phaseOffered()) << "variant 2, PHRENA set";
    QTest::mouseClick(m_page.Radio(Map::CFG3), Qt::LeftButton);
    QWidget* pPhrena = m_page.FieldControl(Map::CFG3, "PHRENA");
    pPhrena->setFocus();
    // Space toggles the focused check box, here from set to cleared. No UpdateFromDocument
    // follows: the edit alone has to bring back the controls of CFG2, a register that is not the
    // one shown.
    QTest::keyClick(pPhrena, Qt::Key_Space);
    ASSERT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFG3] & (1u << 14), 0u);
    EXPECT_TRUE(phaseOffered()) << "variant 2, PHRENA cleared";
}

TEST_F(ExpertPageTest, FieldControlsEditTheDocument) {
    m_page.show();
    m_page.UpdateFromDocument(&m_doc);
    // MODE MC/DSP clears EABZ.
    Choose(Combo(Map::CFG1, "MODE"), 4);
    EXPECT_EQ(Combo(Map::CFG1, "EABZ")->currentIndex(), Map::ERROR_NONE);
    // The default upper word 0x00FF has bit 3 of this mask set, so the zero shows that the choice
    // of MODE really cleared something. Bit 11 is the store bit and has to be clear as well.
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFG1 + 1] & 0x0808, 0);
    EXPECT_TRUE(m_doc.IsModified());
    // IRATE 16 on variant 1: the code of 32 and IRDiv2 1 in ABG 3; the list shows 16.
    QComboBox* pRate = Combo(Map::CFG1, "IRATE");
    Choose(pRate, pRate->findText(QStringLiteral("16")));
    // 0x17 is the five-bit code of rate 32. The divider 1 in ABG3 halves it, so 32 / 2 = 16 is
    // what the list shows and what is published in m_wIRate, although the rate field alone says
    // 32.
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFG1] & 0x1F, 0x17);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_ABG3] & 7, 1);
    EXPECT_EQ(pRate->currentText(), QStringLiteral("16"));
    EXPECT_EQ(theApp.m_wIRate, 16);
    // GAIN 75 mVss publishes its amplitude.
    Choose(Combo(Map::CFG1, "GAIN"), 3);
    EXPECT_DOUBLE_EQ(theApp.m_dSignalAmplitude, 0.075);
    // MTBIT 16 Bit sets STBIT to 16.
    QTest::mouseClick(m_page.Radio(Map::CFGSSI), Qt::LeftButton);
    Choose(Combo(Map::CFGSSI, "MTBIT"), 3);
    // STBIT occupies bits 8 to 12 of the lower word, hence the shift by 8 and the five-bit mask.
    EXPECT_EQ((m_doc.m_RegisterImage[CNerixDoc::RI_CFGSSI] >> 8) & 0x1F, 16);
    // MSB Attenuation writes /2.
    QTest::mouseClick(m_page.Radio(Map::CFGLDR2), Qt::LeftButton);
    Choose(Combo(Map::CFGLDR2, "MSB"), 1);
    // 0x81 is bit 7 for attenuation with the value 1 below it, which the Factor list shows as
    // "/2": one choice in MSB sets both parts.
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFGLDR2 + 1] & 0xFF, 0x81);
    EXPECT_EQ(Combo(Map::CFGLDR2, "Factor")->currentText(), QStringLiteral("  /2"));
    // A check box.
    QTest::mouseClick(m_page.FieldControl(Map::CFG1, "TRI"), Qt::LeftButton);
    EXPECT_NE(m_doc.m_RegisterImage[CNerixDoc::RI_CFG1 + 1] & 0x8000, 0);
}

// An IC of unknown variant keeps IRDiv2 in CFG2: rate 32 with IRDiv2 1 shows and publishes 16.
TEST_F(ExpertPageTest, UnknownVariantDividesTheRateByTheCfg2Divider) {
    theApp.m_iICVariant = IC_VARIANT_UNKNOWN;
    WORD& wCfg1 = m_doc.m_RegisterImage[CNerixDoc::RI_CFG1];
    WORD& wCfg2 = m_doc.m_RegisterImage[CNerixDoc::RI_CFG2];
    wCfg1 = static_cast<WORD>((wCfg1 & ~0x1F) | 0x17);
    wCfg2 = static_cast<WORD>((wCfg2 & ~0xE0) | 0x20);
    // ABG3 is emptied so that the halved rate can come only from CFG2, where the line above put 1
    // into bits 5 to 7 (0x20 = 1 << 5).
    m_doc.m_RegisterImage[CNerixDoc::RI_ABG3] = 0;
    const auto before = m_doc.m_RegisterImage;
    m_page.show();
    m_page.UpdateFromDocument(&m_doc);
    EXPECT_EQ(Combo(Map::CFG1, "IRATE")->currentText(), QStringLiteral("16"));
    EXPECT_EQ(theApp.m_wIRate, 16);
    EXPECT_EQ(qobject_cast<CEditReplace*>(m_page.FieldControl(Map::CFG1, "IRDiv2"))->GetValue(), 1u)
        << "the ABG 3 edit mirrors the divider";
    // Mirroring the divider in the edit is display only: ABG3 stays 0 in the image.
    EXPECT_EQ(m_doc.m_RegisterImage, before);
}

TEST_F(ExpertPageTest, TypedHexAndDecimalValuesReachTheDocumentAndTheLamps) {
    m_page.show();
    m_page.UpdateFromDocument(&m_doc);
    QTest::mouseClick(m_page.Radio(Map::CFGLDR), Qt::LeftButton);
    Type(m_page.HexEdit(Map::CFGLDR, Map::ESlot::Low), QStringLiteral("FFFF"));
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFGLDR], 0xFFFF);
    EXPECT_EQ(m_page.LowBits()->LampState(15), LED_STATE_GREEN);
    EXPECT_EQ(qobject_cast<CEditReplaceInt*>(m_page.FieldControl(Map::CFGLDR, "OFFS"))->GetValue(), 15);
    QTest::mouseClick(m_page.Radio(Map::PRE_ST), Qt::LeftButton);
    Type(m_page.FieldControl(Map::PRE_ST, "PRE_ST"), QStringLiteral("300"));
    // 300 is 0x012C, which fits the lower word, so the upper word of this 32-bit value has to be
    // 0.
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_PRE_ST], 0x012C);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_PRE_ST + 1], 0);
    // CFG4 H keeps its bits 13-15 whatever is typed.
    m_doc.m_RegisterImage[CNerixDoc::RI_CFG4 + 1] = 0xA000;
    // Writing to the image does not tell the page anything; the refresh makes it take over the new
    // word before the typing starts.
    m_page.UpdateFromDocument(&m_doc);
    QTest::mouseClick(m_page.Radio(Map::CFG4), Qt::LeftButton);
    Type(m_page.HexEdit(Map::CFG4, Map::ESlot::High), QStringLiteral("0123"));
    // 0xA000 supplies the kept bits 13 to 15 and the typed 0x0123 the lower 13, which together
    // give 0xA123; only the lower part is published as ZZahl.
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFG4 + 1], 0xA123);
    EXPECT_EQ(theApp.m_wZZahl, 0x0123);
    // A first digit that takes ZZahl beyond its 13 bits holds it at the bound; it is not cut.
    Type(m_page.HexEdit(Map::CFG4, Map::ESlot::High), QStringLiteral("2"));
    // The typed digit makes the word 0x2123, above the bound 0x1FFF. Cutting it to 13 bits would
    // give back 0x0123; holding it gives 0x1FFF, and with the kept 0xA000 the word becomes 0xBFFF.
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFG4 + 1], 0xBFFF);
    EXPECT_EQ(theApp.m_wZZahl, 0x1FFF);
    EXPECT_EQ(m_page.HexEdit(Map::CFG4, Map::ESlot::High)->GetValue(), 0xBFFFu);
}

TEST_F(ExpertPageTest, AnUndefinedGainIsReplacedAfterTheThirdChange) {
    m_page.show();
    m_page.UpdateFromDocument(&m_doc);
    QTest::mouseClick(m_page.Radio(Map::CFGLDR2), Qt::LeftButton);
    winport::ScriptedPrompter prompter({winport::IDOK});
    // The low byte 0x05 is the undefined gain. Each Type below replaces only the first digit, so
    // the word goes through 0x1005 and 0x2005 with the gain still undefined, and each call counts
    // as one change.
    m_doc.m_RegisterImage[CNerixDoc::RI_CFGLDR2 + 1] = 0x0005;
    m_page.UpdateFromDocument(&m_doc);
    CEditReplace* pHex = m_page.HexEdit(Map::CFGLDR2, Map::ESlot::High);
    Type(pHex, QStringLiteral("1"));
    Type(pHex, QStringLiteral("2"));
    EXPECT_TRUE(prompter.questions().empty());
    Type(pHex, QStringLiteral("3"));
    EXPECT_FALSE(prompter.questions().empty());
    // Stops the test before the first question is read, since indexing an empty list is undefined.
    ASSERT_FALSE(prompter.questions().empty());
    EXPECT_EQ(prompter.questions()[0].text, winport::StringTable::load(251));
    // Only the gain byte is replaced: 0x3005 becomes 0x3000 and the digit just typed stays.
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFGLDR2 + 1], 0x3000);
    EXPECT_EQ(pHex->GetValue(), 0x3000u);
}

TEST_F(ExpertPageTest, ButtonsAgainstTheSimulator) {
    Connect();
    m_page.UpdateFromDocument(&m_doc);
    EXPECT_TRUE(m_page.Button(1914)->isEnabled());
    {
        // Each prompter lives in its own block, so every step starts with no recorded questions
        // and with its own scripted answer.
        winport::ScriptedPrompter prompter({winport::IDOK});
        QTest::mouseClick(m_page.Button(1914), Qt::LeftButton);
        // The programming runs in a worker; its outcome is settled for the checks below only once
        // this returns.
        m_page.FinishWorker();
        ASSERT_EQ(prompter.questions().size(), 1u);
        EXPECT_EQ(prompter.questions()[0].text, winport::StringTable::load(242));
    }
    EXPECT_EQ(m_page.ValidityLabel()->text(), winport::StringTable::load(405));
    EXPECT_TRUE(m_page.Button(1853)->isEnabled());
    // Cleared again so that the check after button 1915 concerns that button alone: it must not
    // mark the document as modified.
    m_doc.SetModifiedFlag(0);
    {
        winport::ScriptedPrompter prompter({winport::IDOK});
        QTest::mouseClick(m_page.Button(1915), Qt::LeftButton);
        ASSERT_EQ(prompter.questions().size(), 1u);
        EXPECT_EQ(prompter.questions()[0].text, winport::StringTable::load(241));
    }
    EXPECT_FALSE(m_doc.IsModified());
    {
        // Answering No to the confirmation must leave the marker that programming wrote in word 0;
        // the next block answers Yes, and the word becomes 0.
        winport::ScriptedPrompter prompter({winport::IDNO});
        QTest::mouseClick(m_page.Button(1853), Qt::LeftButton);
        EXPECT_EQ(EepromWord(0), EEP_VALID_MARKER);
    }
    {
        winport::ScriptedPrompter prompter({winport::IDYES});
        QTest::mouseClick(m_page.Button(1853), Qt::LeftButton);
        m_page.FinishWorker();
        EXPECT_EQ(EepromWord(0), 0);
    }
    EXPECT_EQ(m_page.ValidityLabel()->text(), winport::StringTable::load(406));
    EXPECT_FALSE(m_page.Button(1853)->isEnabled());
}

// An Invalidate that could not clear the markers leaves the IC loading its EEPROM at power-up:
// the page says so and keeps showing the EEPROM as valid.
TEST_F(ExpertPageTest, AFailedInvalidateIsReported) {
    Connect();
    // Set directly in the simulated EEPROM and before the refresh, which then finds a valid EEPROM
    // and enables the Invalidate button.
    m_ic->eeprom().setWord(EEP_WORD_VALID_ALL, EEP_VALID_MARKER);
    m_page.UpdateFromDocument(&m_doc);
    // Qt ignores clicks on a disabled button, so without this the test could go on although
    // nothing had been started.
    ASSERT_TRUE(m_page.Button(1853)->isEnabled());
    // The answers are used in order: Yes confirms the invalidation and OK closes the error message
    // that follows.
    winport::ScriptedPrompter prompter({winport::IDYES, winport::IDOK});
    FailChannelAWrite(1); // the write enable
    QTest::mouseClick(m_page.Button(1853), Qt::LeftButton);
    m_page.FinishWorker();
    EXPECT_EQ(EepromWord(EEP_WORD_VALID_ALL), EEP_VALID_MARKER);
    ASSERT_EQ(prompter.questions().size(), 2u);
    EXPECT_EQ(prompter.questions()[1].text, winport::StringTable::load(236));
    // The mask separates the icon from the button bits that share the same flags value.
    EXPECT_EQ(prompter.questions()[1].flags & winport::MB_ICONMASK, winport::MB_ICONERROR);
    EXPECT_EQ(m_page.ValidityLabel()->text(), winport::StringTable::load(405));
}

// A caption stands in the middle of its field's lamps, also where the field has an even number of
// bits and its middle falls between two columns.
TEST_F(ExpertPageTest, CaptionsStandInTheMiddleOfTheirFields) {
    const struct {
        Map::ERegister eRegister;
        int iLowBit;
        int iHighBit;
    } rows[] = {
        {Map::CFG1, 14, 15},    {Map::CFG2, 1, 2},      {Map::CFG2, 3, 4},     {Map::CFG2, 16, 21},
        {Map::CFG2, 29, 30},    {Map::CFG3, 0, 1},      {Map::CFG3, 6, 7},     {Map::CFG3, 10, 11},
        {Map::CFG3, 16, 23},    {Map::CFG3, 24, 25},    {Map::CFG4, 0, 15},    {Map::CFGSSI, 14, 15},
        {Map::CFGSSI, 16, 27},  {Map::PRE_ST, 0, 15},   {Map::PRE_ST, 16, 31}, {Map::PRE_MT, 0, 15},
        {Map::CFGIUW, 8, 9},    {Map::CFGLDR, 0, 7},    {Map::CFGLDR, 8, 11},  {Map::CFGLDR, 12, 15},
        {Map::CFGLDR, 16, 19},  {Map::CFGLDR, 20, 23},  {Map::CFGLDR2, 0, 7},  {Map::CFGLDR2, 8, 15},
        {Map::CFGLDR2, 16, 23}, {Map::CFGLDR2, 24, 31},
    };
    m_page.show();
    m_page.UpdateFromDocument(&m_doc);
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.eRegister << " bits " << row.iLowBit << "-" << row.iHighBit);
        QTest::mouseClick(m_page.Radio(row.eRegister), Qt::LeftButton);
        // The rows count register bits from 0 to 31 but each view has lamps 0 to 15. CFG2 bits 16
        // to 21, for example, are lamps 0 to 5 of the high view.
        const bool bHigh = row.iLowBit >= 16;
        const CDispBitsBase* pView =
            bHigh ? static_cast<const CDispBitsBase*>(m_page.HighBits()) : m_page.LowBits();
        const int iLow = row.iLowBit - (bHigh ? 16 : 0);
        const int iHigh = row.iHighBit - (bHigh ? 16 : 0);
        // QRect::right() is left + width - 1, so the 1 is added back: left 10 and width 4 give
        // right 13 and the middle 12. Dividing by 2.0 keeps half pixels.
        const auto middle = [](const QRect& rc) { return (rc.left() + rc.right() + 1) / 2.0; };
        const double dField =
            (middle(pView->Lamp(iLow)->geometry()) + middle(pView->Lamp(iHigh)->geometry())) / 2;
        int nCaptions = 0;
        for (int k = iLow; k <= iHigh; ++k) {
            // Captions may consist of blanks or a line break only. Those do not count, and exactly
            // one with text has to remain within the field.
            if (!pView->Caption(k).trimmed().isEmpty()) {
                ++nCaptions;
                // The tolerance absorbs the rounding to whole pixels. Lamps are at least 39 pixels
                // wide, so a caption centred on one of the two middle lamps of an even field would
                // be some 20 pixels off and fail.
                EXPECT_NEAR(middle(pView->CaptionLabel(k)->geometry()), dField, 1.5)
                    << pView->Caption(k).toStdString();
            }
        }
        EXPECT_EQ(nCaptions, 1);
    }
}

// Each lamp shows the whole oblong picture of its set, beside its neighbours.
TEST_F(ExpertPageTest, LampsShowTheirWholePicture) {
    m_page.show();
    m_page.UpdateFromDocument(&m_doc);
    for (const CDispBitsBase* pView : {static_cast<const CDispBitsBase*>(m_page.HighBits()),
                                       static_cast<const CDispBitsBase*>(m_page.LowBits())}) {
        for (int k = 0; k < 16; ++k) {
            const CStatusLED* pLamp = pView->Lamp(k);
            const QImage* pPicture = pLamp->PictureFor(pLamp->GetState()).m_pBitmap.get();
            ASSERT_NE(pPicture, nullptr);
            EXPECT_EQ(pPicture->size(), QSize(39, 14));
            // The picture is placed at the lamp's own origin, so a widget narrower than 39 or
            // lower than 14 pixels would cut it off and fail here.
            EXPECT_TRUE(pLamp->rect().contains(QRect(QPoint(0, 0), pPicture->size()))) << k;
            if (k > 0) {
                EXPECT_FALSE(pLamp->geometry().intersects(pView->Lamp(k - 1)->geometry())) << k;
            }
        }
    }
}

// CFGLDR2's sign and factor share the group "GAIN"; the titles keep their blanks.
TEST_F(ExpertPageTest, GroupsAndTheirTitles) {
    const QWidget* pLdr2High = m_page.GroupOf(Map::CFGLDR2, Map::ESlot::High);
    QGroupBox* pGain = nullptr;
    // findChildren searches all levels below the slot's group, so the nested box is found without
    // the page being shown.
    for (QGroupBox* pGroup : pLdr2High->findChildren<QGroupBox*>()) {
        if (pGroup->title() == QStringLiteral("GAIN")) {
            pGain = pGroup;
        }
    }
    ASSERT_NE(pGain, nullptr);
    EXPECT_TRUE(pGain->isAncestorOf(m_page.FieldControl(Map::CFGLDR2, "MSB")));
    EXPECT_TRUE(pGain->isAncestorOf(m_page.FieldControl(Map::CFGLDR2, "Factor")));
    // MAX has to lie outside, which rules out that the box found is one that encloses the whole
    // register.
    EXPECT_FALSE(pGain->isAncestorOf(m_page.FieldControl(Map::CFGLDR2, "MAX")));

    // The blanks are part of the check: CFG1 and CFG3 have one before the bracket, CFG4 and the
    // others with a bracket have two, and PRE_MT has no bracket at all.
    const struct {
        Map::ERegister eRegister;
        Map::ESlot eSlot;
        const char* pszTitle;
    } rows[] = {
        {Map::CFG1, Map::ESlot::High, "Parameter CFG1 Register (CFG1_H)"},
        {Map::CFG3, Map::ESlot::Low, "Parameter CFG3 Register (CFG3_L)"},
        {Map::CFG4, Map::ESlot::High, "Parameter CFG4 Register  (CFG4_H)"},
        {Map::CFGSSI, Map::ESlot::Low, "Parameter CFGSSI Register  (CFGSSI_L)"},
        {Map::CFGIUW, Map::ESlot::Low, "Parameter CFGIUW Register  (CFGIUW_L)"},
        {Map::CFGLDR, Map::ESlot::High, "Parameter CFGLDR Register  (CFGLDR_H)"},
        {Map::CFGLDR2, Map::ESlot::Low, "Parameter CFGLDR2 Register  (CFGLDR2_L)"},
        {Map::PRE_MT, Map::ESlot::Low, "Parameter PRE_MT Register"},
    };
    for (const auto& row : rows) {
        const auto* pGroup = m_page.GroupOf(row.eRegister, row.eSlot)->findChild<QGroupBox*>();
        ASSERT_NE(pGroup, nullptr) << row.pszTitle;
        EXPECT_EQ(pGroup->title(), QString::fromLatin1(row.pszTitle));
    }
}

TEST_F(ExpertPageTest, GermanEdition) {
    winport::TranslationSet translations;
    // The number of translations installed has to be positive; with none the texts below would
    // stay untranslated and the cause would be hard to see.
    ASSERT_GT(translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR)), 0);
    // A page of its own, built after the translations are installed. The fixture's m_page was
    // constructed before that, with its texts already set.
    CConfigPageExpertDlg page;
    page.UpdateFromDocument(&m_doc);
    EXPECT_EQ(page.Button(1914)->text(), "Programmieren");
    EXPECT_EQ(page.Button(1853)->text(), "Ungültig machen");
    EXPECT_EQ(qobject_cast<QComboBox*>(page.FieldControl(Map::CFG1, "EABZ"))->itemText(1), "AKTIV");
    EXPECT_EQ(qobject_cast<QComboBox*>(page.FieldControl(Map::CFGLDR2, "MSB"))->itemText(1), "Dämpfung");
    EXPECT_EQ(winport::StringTable::load(451), "EEPROM ungültig machen?");
    EXPECT_TRUE(winport::StringTable::load(344).contains("Interpolationsrate"));
}

} // namespace
