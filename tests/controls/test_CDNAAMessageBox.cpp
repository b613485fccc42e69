// The remembering message box, driven offscreen: the check box, the record, and no box at all
// once the question is remembered.
#include "CDNAAMessageBox.h"
#include "GuiTestMain.h"

#include "winport/SettingsStore.h"
#include "winport/WinDefs.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr const char* kReadQuestion = "DNAAMessageBoxReadConfigData";
const QString kSection = QString::fromLatin1(CDNAAMessageBox::kSection);

class CDNAAMessageBoxTest : public ::testing::Test {
protected:
    // The settings store is one shared instance, so each test points it at its own temporary
    // folder and starts with the section empty. A fatal assertion here makes GoogleTest skip the
    // test body, so no test goes on without a valid folder.
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        winport::SettingsStore::instance().useFolder(m_folder.path());
        winport::SettingsStore::instance().removeSection(kSection);
    }
    // Runs before the fixture's members are destroyed, so the store has left the temporary folder
    // by the time m_folder deletes it.
    void TearDown() override { winport::SettingsStore::instance().useDefaultLocation(); }

    // The read question as the configuration window asks it, with SensorReadAuto as kept answer.
    int AskReadQuestion(int& nShown) {
        CDNAAMessageBox box(nullptr);
        box.m_pszRegValue = kReadQuestion;
        // The answer itself is kept outside the box: the first function supplies it when the
        // question is already remembered, the second stores it. The settings record holds just the
        // fact that the question is remembered.
        const CDNAAMessageBox::SKeptAnswer kept{
            [this] { return m_bSensorReadAuto ? winport::IDYES : winport::IDNO; },
            [this](int nAnswer) { m_bSensorReadAuto = nAnswer == winport::IDYES; }};
        // Stands in for the user while it is in scope, so it must outlive the call below. It
        // counts the showing and sets the tick before it returns the answer.
        const CDNAAMessageBox::ScriptScope script([&](QMessageBox& shown) {
            ++nShown;
            shown.checkBox()->setChecked(m_bTick);
            return m_nAnswer;
        });
        return box.AskUnlessRemembered(
            QStringLiteral("Do you want to read the parameters of the\r\nconnected IC?"),
            QStringLiteral("Sensor-Parameter"), winport::MB_ICONQUESTION | winport::MB_YESNO, kept);
    }

    QTemporaryDir m_folder;
    bool m_bSensorReadAuto = false;
    bool m_bTick = false;
    // What the scripted user would press; it has no effect once the question is remembered.
    int m_nAnswer = winport::IDYES;
};

TEST_F(CDNAAMessageBoxTest, TickedAnswerIsRememberedAndTheBoxIsNotShownAgain) {
    int nShown = 0;
    m_bTick = false;
    m_nAnswer = winport::IDNO;
    EXPECT_EQ(AskReadQuestion(nShown), winport::IDNO);
    EXPECT_FALSE(CDNAAMessageBox::IsRemembered(kReadQuestion)); // not ticked: nothing written
    EXPECT_TRUE(winport::SettingsStore::instance().valueNames(kSection).isEmpty());

    m_bTick = true;
    m_nAnswer = winport::IDYES;
    EXPECT_EQ(AskReadQuestion(nShown), winport::IDYES);
    EXPECT_EQ(nShown, 2);
    // The default of 0 keeps a missing value from passing as the record.
    EXPECT_EQ(winport::SettingsStore::instance().getInt(kSection, QString::fromLatin1(kReadQuestion), 0), 1);
    EXPECT_TRUE(m_bSensorReadAuto);

    m_nAnswer = winport::IDNO; // would be the answer if the box were shown
    // Yes comes from m_bSensorReadAuto, not from the script, which would say No; the count staying
    // at 2 shows that the script was not run.
    EXPECT_EQ(AskReadQuestion(nShown), winport::IDYES);
    EXPECT_EQ(nShown, 2);
}

TEST_F(CDNAAMessageBoxTest, CheckBoxTextFollowsTheButtonsAndNoNameRecordsNothing) {
    struct Case {
        unsigned nType;
        const char* pszText;
    };
    const Case cases[] = {{winport::MB_OK, "Do not show this message again."},
                          {winport::MB_YESNO | winport::MB_ICONQUESTION, "Do not ask again."}};
    for (const Case& c : cases) {
        CDNAAMessageBox box(nullptr); // no value name
        QString strShown;
        const CDNAAMessageBox::ScriptScope script([&](QMessageBox& shown) {
            strShown = shown.checkBox()->text();
            shown.checkBox()->setChecked(true);
            // The same answer serves both button sets, because this test looks at the text and the
            // record and ignores the result.
            return winport::IDOK;
        });
        box.DoMessageBox(QStringLiteral("Text"), QStringLiteral("Caption"), c.nType);
        EXPECT_EQ(strShown.toStdString(), c.pszText);
    }
    // Both boxes were ticked, yet without a value name there is nowhere to record it.
    EXPECT_TRUE(winport::SettingsStore::instance().valueNames(kSection).isEmpty());
}

TEST_F(CDNAAMessageBoxTest, RealBoxAnswersWithTheButtonClicked) {
    // DoMessageBox blocks in its own event loop, so the click has to be queued beforehand; the
    // timer fires once that loop runs and the box is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->icon(), QMessageBox::Question);
        pBox->checkBox()->setChecked(true);
        pBox->button(QMessageBox::No)->click();
    });
    CDNAAMessageBox box(nullptr);
    box.m_pszRegValue = kReadQuestion;
    EXPECT_EQ(box.DoMessageBox(QStringLiteral("Question?"), QStringLiteral("Caption"),
                               winport::MB_YESNO | winport::MB_ICONQUESTION),
              winport::IDNO);
    // A ticked No is recorded just as a ticked Yes is, and DoMessageBox writes the record without
    // any kept answer being supplied.
    EXPECT_TRUE(CDNAAMessageBox::IsRemembered(kReadQuestion));
}

} // namespace
