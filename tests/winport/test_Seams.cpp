/*
 * Exercises the replaceable front ends for message boxes and file dialogs, and the string table,
 * without opening a window. The prompter and chooser tests construct a scripted object and then
 * ask through the static current(), which shows that construction alone redirects callers.
 * Afterwards they read back what the script recorded. The filter and string table tests call
 * static functions directly.
 */
#include "winport/FileChooser.h"
#include "winport/ScriptedFileChooser.h"
#include "winport/ScriptedPrompter.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(Prompter, ScriptAnswersInOrderThenTheSafeChoiceAndUninstallsItself) {
    {
        // One answer for three questions: the second and third run past the script and get its
        // fallback, IDNO for a yes/no box and IDCANCEL where the box offers cancel.
        winport::ScriptedPrompter prompter({winport::IDYES});
        auto& current = winport::Prompter::current();
        EXPECT_EQ(&prompter, &current);
        EXPECT_EQ(winport::IDYES, current.messageBox("Read?", "Nerix", winport::MB_YESNO));
        EXPECT_EQ(winport::IDNO, current.messageBox("Again?", "Nerix", winport::MB_YESNO));
        EXPECT_EQ(winport::IDCANCEL, current.messageBox("Save?", "Nerix", winport::MB_YESNOCANCEL));
        ASSERT_EQ(3u, prompter.questions().size());
        EXPECT_EQ("Again?", prompter.questions()[1].text);
    }
    // The scripted prompter's scope has ended, so current() must refer to a prompter of another
    // type, for which the cast gives null.
    EXPECT_EQ(nullptr, dynamic_cast<winport::ScriptedPrompter*>(&winport::Prompter::current()));
}

TEST(FileChooser, ScriptAnswersThenCancels) {
    winport::ScriptedFileChooser chooser({QString("/tmp/a.Nerix"), std::nullopt});
    auto& current = winport::FileChooser::current();
    EXPECT_EQ("/tmp/a.Nerix", current.openFile({"Open", "/tmp", {}, "*.Nerix", ".Nerix"}).value_or(""));
    // The nullopt entry cancels this call; the folder request after it finds the script used up
    // and is cancelled too.
    EXPECT_FALSE(current.saveFile({}).has_value());
    EXPECT_FALSE(current.chooseFolder("Folder", "/tmp").has_value());
    ASSERT_EQ(3u, chooser.requests().size());
    EXPECT_EQ("/tmp", chooser.requests()[2].directory);
}

TEST(FileChooser, ResourceFiltersBecomeQtFilters) {
    EXPECT_EQ("NerixFiles (*.Nerix);;All Files (*.*)",
              winport::FileChooser::toQtFilter("NerixFiles (*.Nerix)|*.Nerix|All Files (*.*)|*.*|"));
    // A bare label gets its patterns appended, with the semicolon turned into a space; a label
    // that already shows them, as above, is not given them twice.
    EXPECT_EQ("Images (*.bin *.dat)", winport::FileChooser::toQtFilter("Images|*.bin;*.dat||"));
    EXPECT_EQ("", winport::FileChooser::toQtFilter(""));
}

TEST(StringTable, TextsByIdAndEmptyForUnknownIds) {
    static constexpr std::array<winport::StringTable::Entry, 2> table = {
        {{206, "No device found"}, {287, "Ink"}}};
    winport::StringTable::install(table);
    EXPECT_EQ("Ink", winport::StringTable::load(287));
    EXPECT_EQ("No device found", winport::StringTable::english(206));
    EXPECT_TRUE(winport::StringTable::load(1).isEmpty());
}

} // namespace
