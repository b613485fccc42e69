// The simulated IC keeps its EEPROM in a file between runs when its world is given a folder (the
// program's simulator); without one (tests) every IC starts from its factory image.
#include "IcFrames.h"

#include "platform/Clock.h"
#include "sim/DefaultBackend.h"
#include "sim/World.h"
#include "sim/ic/IcDefaultImage.h"
#include "sim/ic/IcEepromFile.h"
#include "sim/ic/NerixIc.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

using namespace sim_test;

namespace {

namespace fs = std::filesystem;

class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (fs::temp_directory_path() / "nerix-eeprom-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
    }
    ~TemporaryFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// While it lives, a write that takes a file past nBytes fails as on a full disk (EFBIG).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t nBytes) : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = nBytes;
        EXPECT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::shared_ptr<sim::NerixIc> IcOf(sim::World& world) {
    return std::dynamic_pointer_cast<sim::NerixIc>(world.device(world.adapters().at(0), 0));
}

// Prepare and program one word through the frames, as the adapter library does.
void EepromWrite(sim::NerixIc& ic, uint8_t address, uint16_t value) {
    write16(ic, 0x4A, static_cast<uint16_t>(address | 4 << 8));
    platform::Clock::sleepMs(11);
    write32(ic, 0x48, value | uint32_t{address} << 16 | 1u << 24);
    platform::Clock::sleepMs(11);
}

TEST(IcEepromFile, AnImageSurvivesItsTextAndOnlyACompleteImageIsRead) {
    sim::IcEepromFile::Image image = sim::icDefaultImage();
    image[0x12] = 0xBEEF;
    const std::string text = sim::IcEepromFile::format(image);
    EXPECT_EQ(sim::IcEepromFile::parse(text), image);
    const std::string header = "NerixSimEeprom 1\n";
    const std::string words = text.substr(header.size());
    const struct {
        const char* what;
        std::string text;
    } refused[] = {
        {"empty", ""},
        {"header only", header},
        {"another format", "NerixSimEeprom 2\n" + words},
        {"a word missing", header + words.substr(5)},
        {"a word too many", text + "0000\n"},
        {"a stray character", header + "X" + words.substr(1)},
        {"a short word", header + words.substr(1)},
        {"cut off", text.substr(0, text.size() / 2)},
    };
    for (const auto& row : refused) {
        EXPECT_FALSE(sim::IcEepromFile::parse(row.text).has_value()) << row.what;
    }
}

TEST(IcEepromFile, SaveReplacesTheWholeFileOrLeavesItAsItWas) {
    TemporaryFolder folder;
    const sim::IcEepromFile file(folder.path() / "sub" / "NX2001A.eeprom");
    EXPECT_FALSE(file.load().has_value()) << "no file yet";
    sim::IcEepromFile::Image image = sim::icDefaultImage();
    std::string error;
    ASSERT_TRUE(file.save(image, error)) << error;
    image[3] = 0x1234;
    ASSERT_TRUE(file.save(image, error)) << error;
    EXPECT_EQ(file.load(), image);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "sub"), fs::directory_iterator()), 1)
        << "no temporary file is left";

    // A disk that fills up while the file is written: the save fails with a reason, the file stays.
    // A file-size limit holds for root as well, unlike a folder's permissions.
    const std::string before = Contents(file.path());
    image[3] = 0x5678;
    bool saved = true;
    {
        const FileSizeLimit diskFull(16);
        saved = file.save(image, error);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Contents(file.path()), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path() / "sub"), fs::directory_iterator()), 1)
        << "the temporary file of the failed save is left";
}

// Programming, then a new start of the program's simulator: the IC powers up from what was written.
TEST(DefaultWorldEeprom, WrittenWordsSurviveANewStartAndTestsStartFresh) {
    platform::VirtualTimeScope time;
    TemporaryFolder folder;
    {
        auto world = sim::createDefaultWorld(folder.path());
        auto ic = IcOf(*world);
        ASSERT_NE(ic, nullptr);
        EXPECT_EQ(ic->eeprom().words(), sim::icDefaultImage()) << "no file: the factory image";
        EepromWrite(*ic, 0x06, 0x0915); // the CFG1 low mirror: a rate other than the factory's
        EepromWrite(*ic, 0x40, 0x1234);
    }
    const fs::path file = folder.path() / "NX2001A.eeprom";
    ASSERT_TRUE(fs::exists(file));
    {
        auto world = sim::createDefaultWorld(folder.path());
        auto ic = IcOf(*world);
        EXPECT_EQ(ic->eeprom().word(0x40), 0x1234);
        EXPECT_EQ(ic->peek32(0x0C) & 0xFFFF, 0x0915u) << "the registers power up from the kept EEPROM";
    }
    {
        auto world = sim::createDefaultWorld();
        EXPECT_EQ(IcOf(*world)->eeprom().words(), sim::icDefaultImage()) << "without a folder: fresh";
    }
    // A damaged file is not read, and not touched until the IC's EEPROM changes.
    WriteFile(file, "NerixSimEeprom 1\n0000 0000\n");
    {
        auto world = sim::createDefaultWorld(folder.path());
        EXPECT_EQ(IcOf(*world)->eeprom().words(), sim::icDefaultImage());
    }
    EXPECT_EQ(Contents(file), "NerixSimEeprom 1\n0000 0000\n");
}

TEST(DefaultWorldEeprom, TheFolderIsInTheUsersDataFolder) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const std::string saved = dataHome != nullptr ? dataHome : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(sim::userEepromFolder(), fs::path("/data/home/Nerix-Monitor/simulator"));
    ::setenv("XDG_DATA_HOME", "relative", 1); // not a valid XDG folder
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        EXPECT_EQ(sim::userEepromFolder(), fs::path(home) / ".local/share/Nerix-Monitor/simulator");
    }
    if (dataHome != nullptr) {
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
}

} // namespace
