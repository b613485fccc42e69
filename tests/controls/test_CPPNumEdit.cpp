// The dump's cell editor as the keyboard reaches it: which Ctrl keys it takes from the shortcuts and
// turns into radix switches.
#include "CPPNumEdit.h"
#include "GuiTestMain.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <array>

namespace {

struct KeyOutcome {
    bool bTakenFromShortcuts = false;
    QList<QList<QVariant>> notified;
};

KeyOutcome PressCtrl(CPPNumEdit& edit, int nKey) {
    QSignalSpy spy(&edit, &CPPNumEdit::notify);
    KeyOutcome outcome;
    // The window asks the focus widget first whether it wants the key before shortcuts see it.
    QKeyEvent override(QEvent::ShortcutOverride, nKey, Qt::ControlModifier);
    override.ignore();
    QCoreApplication::sendEvent(&edit, &override);
    outcome.bTakenFromShortcuts = override.isAccepted();
    QKeyEvent press(QEvent::KeyPress, nKey, Qt::ControlModifier);
    QCoreApplication::sendEvent(&edit, &press);
    QKeyEvent release(QEvent::KeyRelease, nKey, Qt::ControlModifier);
    QCoreApplication::sendEvent(&edit, &release);
    outcome.notified = spy;
    return outcome;
}

class CPPNumEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_edit.SetValue(0x5A, 16, 1, 0, 0xFF);
        m_edit.show();
        m_edit.setFocus();
    }

    CPPNumEdit m_edit;
};

TEST_F(CPPNumEditTest, CtrlLetterSwitchesToItsField) {
    const std::array<std::pair<int, int>, 5> cases{{{Qt::Key_H, NUMEDIT_SWITCH_HEX},
                                                    {Qt::Key_D, NUMEDIT_SWITCH_HEX + 1},
                                                    {Qt::Key_B, NUMEDIT_SWITCH_HEX + 2},
                                                    {Qt::Key_O, NUMEDIT_SWITCH_HEX + 3},
                                                    {Qt::Key_A, NUMEDIT_SWITCH_CHAR}}};
    for (const auto& [nKey, nField] : cases) {
        SCOPED_TRACE(nKey);
        const KeyOutcome outcome = PressCtrl(m_edit, nKey);
        EXPECT_TRUE(outcome.bTakenFromShortcuts);
        ASSERT_EQ(outcome.notified.size(), 1);
        EXPECT_EQ(outcome.notified[0][0].toInt(), NUMEDIT_NOTIFY_SWITCH);
        EXPECT_EQ(outcome.notified[0][1].toInt(), nField);
        EXPECT_EQ(outcome.notified[0][2].toUInt(), 0x5Au);
    }
}

// Key codes above 0xFFFF are no characters: F18 shares its low half with 'A', F19 with 'B', F21 with
// 'D', F25 with 'H', F32 with 'O'. Such keys leave the text alone, switch nothing and stay with the
// shortcuts.
TEST_F(CPPNumEditTest, KeysAboveTheCharacterRangeAreNoSwitches) {
    const QString strBefore = m_edit.text();
    for (const int nKey :
         {Qt::Key_F18, Qt::Key_F19, Qt::Key_F21, Qt::Key_F25, Qt::Key_F32, Qt::Key_Launch8}) {
        SCOPED_TRACE(nKey);
        const KeyOutcome outcome = PressCtrl(m_edit, nKey);
        EXPECT_FALSE(outcome.bTakenFromShortcuts);
        EXPECT_TRUE(outcome.notified.isEmpty());
        EXPECT_EQ(m_edit.text(), strBefore);
    }
}

} // namespace
