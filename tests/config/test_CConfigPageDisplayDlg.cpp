// The display page driven as a user would: the settings take effect as typed and the views hear of
// them at once, the remembered answers are forgotten, and the German edition.
#include "../controls/GuiTestMain.h"
#include "../core/UserLocaleChild.h"
#include "CConfigPageDisplayDlg.h"
#include "CDialogEx.h"
#include "CEditReplace.h"
#include "ConfigSimFixture.h"
#include "HintRecorder.h"
#include "NerixHints.h"

#include "winport/TranslationSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

class DisplayPageTest : public ConfigSimFixture {
protected:
    void SetUp() override {
        ConfigSimFixture::SetUp();
        theApp.m_strDisplayUnit = QStringLiteral("Ink");
        theApp.m_dDisplayScale = 1.0;
        theApp.m_iDisplayResolution = 0;
        theApp.m_bSensorReadAuto = 1;
        m_doc.AddDialog(&m_shown);
        m_doc.AddDialog(&m_hidden);
    }

    // A dialog view of the document that records the hints it hears, as the configuration window.
    struct RecordingDialog : CDialogEx {
        void OnUpdate(CView*, winport::LPARAM lHint, CObject*) override {
            hints.push_back(static_cast<int>(lHint));
        }
        std::vector<int> hints;
    };

    // The page in a dialog, as the configuration window holds it.
    struct Window {
        RecordingDialog dialog;
        CConfigPageDisplayDlg* pPage = new CConfigPageDisplayDlg(&dialog);
        Window() {
            auto* pLayout = new QVBoxLayout(&dialog);
            pLayout->addWidget(pPage);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
        }
    };

    // The recorders outlive the document: its destructor still tells the dialogs it knows.
    HintRecorder m_shown{true};
    HintRecorder m_hidden{false};
    CNerixDoc m_doc;
};

TEST_F(DisplayPageTest, GermanNotationAndBothDecimalMarks) {
    if (!InUserLocale("de_DE.UTF-8")) {
        return;
    }
    Window w;
    w.pPage->UpdateFromDocument(&m_doc);
    CEditReplace* pScale = w.pPage->ScaleEdit();
    EXPECT_EQ(pScale->text(), "1,000000");
    EXPECT_EQ(w.pPage->ResolutionCombo()->itemText(1), "0,1");
    EXPECT_EQ(w.pPage->ResolutionCombo()->itemText(8), "0,00000001");
    for (const char* pszTyped : {"2.5", "3,5"}) {
        pScale->setFocus();
        QTest::keyClick(pScale, Qt::Key_Home);
        QTest::keyClicks(pScale, QString::fromLatin1(pszTyped));
        EXPECT_DOUBLE_EQ(theApp.m_dDisplayScale, pszTyped[0] == '2' ? 2.5 : 3.5) << pszTyped;
    }
    EXPECT_EQ(pScale->text(), "3,500000");
}

// Each keystroke that gives a field a new value takes effect at once: the visible views hear of it
// before the focus leaves the field. The window that holds the page is not told: it would refresh
// every page, the sensor page reading the IC at each keystroke.
TEST_F(DisplayPageTest, EveryKeystrokeTakesEffectAtOnce) {
    Window w;
    m_doc.AddDialog(&w.dialog);
    w.pPage->UpdateFromDocument(&m_doc);
    CEditReplace* pScale = w.pPage->ScaleEdit();
    pScale->setFocus();
    QTest::keyClick(pScale, Qt::Key_Home);
    QTest::keyClick(pScale, Qt::Key_3);
    EXPECT_DOUBLE_EQ(theApp.m_dDisplayScale, 3.0);
    EXPECT_EQ(m_shown.hints, std::vector<int>{HINT_DOCUMENT_CHANGED});
    EXPECT_TRUE(pScale->hasFocus());
    QTest::keyClick(pScale, Qt::Key_Return);
    EXPECT_EQ(m_shown.hints.size(), 1u) << "Enter changes nothing more";
    EXPECT_TRUE(w.dialog.isVisible()); // nor does it close the window

    CEditReplace* pUnit = w.pPage->UnitEdit();
    pUnit->setFocus();
    QTest::keyClick(pUnit, Qt::Key_End);
    QTest::keyClick(pUnit, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClick(pUnit, Qt::Key_Delete);
    EXPECT_EQ(theApp.m_strDisplayUnit, "");
    EXPECT_EQ(m_shown.hints.size(), 2u);
    QTest::keyClick(pUnit, Qt::Key_M);
    EXPECT_EQ(theApp.m_strDisplayUnit, "m");
    EXPECT_EQ(m_shown.hints.size(), 3u);
    QTest::keyClick(pUnit, Qt::Key_M);
    EXPECT_EQ(theApp.m_strDisplayUnit, "mm");
    EXPECT_EQ(m_shown.hints.size(), 4u);
    w.pPage->ResolutionCombo()->setFocus();
    EXPECT_EQ(m_shown.hints.size(), 4u) << "leaving the field has nothing more to tell";

    QComboBox* pResolution = w.pPage->ResolutionCombo();
    QTest::keyClick(pResolution, Qt::Key_Down);
    QTest::keyClick(pResolution, Qt::Key_Down);
    QTest::keyClick(pResolution, Qt::Key_Down);
    EXPECT_EQ(theApp.m_iDisplayResolution, 3);
    EXPECT_EQ(m_shown.hints.size(), 7u);
    QTest::keyClick(pResolution, Qt::Key_Escape);
    EXPECT_TRUE(w.dialog.isVisible());
    EXPECT_TRUE(m_hidden.hints.empty());
    EXPECT_TRUE(w.dialog.hints.empty());
}

// On the way from 9,5 to another number the text passes "9," and "": neither is a value, and the
// factor stays the last complete one.
TEST_F(DisplayPageTest, IncompleteScaleLeavesTheFactor) {
    if (!InUserLocale("de_DE.UTF-8")) {
        return;
    }
    Window w;
    CEditReplace* pScale = w.pPage->ScaleEdit();
    pScale->setFocus();
    QTest::keyClick(pScale, Qt::Key_Home);
    QTest::keyClicks(pScale, QStringLiteral("9,5"));
    ASSERT_DOUBLE_EQ(theApp.m_dDisplayScale, 9.5);
    QTest::keyClick(pScale, Qt::Key_End);
    while (pScale->text() != "9," && !pScale->text().isEmpty()) {
        QTest::keyClick(pScale, Qt::Key_Backspace);
    }
    EXPECT_EQ(pScale->text(), "9,");
    EXPECT_DOUBLE_EQ(theApp.m_dDisplayScale, 9.5);
    QTest::keyClick(pScale, Qt::Key_Backspace);
    EXPECT_DOUBLE_EQ(theApp.m_dDisplayScale, 9.0);
    QTest::keyClick(pScale, Qt::Key_Backspace);
    EXPECT_EQ(pScale->text(), "");
    EXPECT_DOUBLE_EQ(theApp.m_dDisplayScale, 9.0);
}

TEST_F(DisplayPageTest, OutOfRangeResolutionSelectsTheNearestEntry) {
    theApp.m_iDisplayResolution = 42;
    Window w;
    EXPECT_EQ(w.pPage->ResolutionCombo()->currentIndex(), 8);
}

TEST_F(DisplayPageTest, ForgettingRememberedAnswers) {
    Window w;
    w.pPage->UpdateFromDocument(&m_doc);
    QCheckBox* pBox = w.pPage->ShowAgainCheck();
    EXPECT_FALSE(pBox->isEnabled());
    winport::SettingsStore::instance().setInt("DoNotAskAgainMessageBox", "DNAAMessageBoxReadConfigData", 1);
    w.pPage->UpdateFromDocument(&m_doc);
    ASSERT_TRUE(pBox->isEnabled());
    QTest::mouseClick(pBox, Qt::LeftButton);
    EXPECT_TRUE(winport::SettingsStore::instance().valueNames("DoNotAskAgainMessageBox").isEmpty());
    EXPECT_EQ(theApp.m_bSensorReadAuto, 0);
    EXPECT_FALSE(pBox->isEnabled());
}

TEST_F(DisplayPageTest, GermanEdition) {
    winport::TranslationSet translations;
    ASSERT_GT(translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR)), 0);
    CConfigPageDisplayDlg page;
    EXPECT_EQ(page.findChild<QGroupBox*>("m_grpDisplay")->title(), "Messwertanzeige");
    EXPECT_EQ(page.findChild<QLabel*>("m_lblUnit")->text(), "Einheit:");
    EXPECT_EQ(page.findChild<QLabel*>("m_lblScale")->text(), "Umrechnung:");
    EXPECT_EQ(page.findChild<QLabel*>("m_lblResolution")->text(), "Auflösung:");
    EXPECT_EQ(page.ShowAgainCheck()->text(), "Alle Warnungen und Meldungen wieder anzeigen");
}

} // namespace
