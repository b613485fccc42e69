/*
 * Stores an EEPROM image as a small text file and reads it back. format() and parse() are the two
 * directions of the text form, a header line followed by hex words, and load() and save() put them
 * on the file system. Reading is strict: any deviation gives no image rather than a partial one.
 * Saving goes through a temporary file that is renamed over the old one, so a failure on the way
 * leaves the old file in place.
 */
#include "sim/ic/IcEepromFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

namespace sim {
namespace {

constexpr std::string_view kHeader = "NerixSimEeprom 1";
constexpr int kWordsPerLine = 16;
constexpr std::size_t kDigits = 4;
// Larger than any image: a bigger file is foreign and is not read whole.
constexpr std::uintmax_t kMaxFileBytes = 4096;

std::optional<uint16_t> hexWord(std::string_view token) {
    // Exactly four digits fill the 16 bits, so the shifts below lose nothing; "0x1F" fails on its
    // x.
    if (token.size() != kDigits) {
        return std::nullopt;
    }
    uint16_t value = 0;
    for (const char ch : token) {
        int digit = -1;
        if (ch >= '0' && ch <= '9') {
            digit = ch - '0';
        } else if (ch >= 'A' && ch <= 'F') {
            digit = ch - 'A' + 10;
        } else if (ch >= 'a' && ch <= 'f') {
            digit = ch - 'a' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        value = static_cast<uint16_t>(value << 4 | digit);
    }
    return value;
}

// Has to run straight after the failing call, before another one can change errno.
std::string errnoText(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Owns a POSIX file descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now, so that a failing close is seen.
    bool close() {
        const int fd = m_fd;
        // Cleared before closing, so the destructor does not close the same number again, even
        // when this close fails.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        // A signal may interrupt the call before anything is written; that is tried again, not
        // reported as a failure.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        // The system may take part of the text, and the loop then goes on with the rest. A result
        // of 0 counts as failure above, or the loop might not end.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool writeWhole(const std::filesystem::path& path, std::string_view text, std::string& error) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.get() < 0) {
        error = errnoText("create");
        return false;
    }
    if (!writeAll(file.get(), text)) {
        error = errnoText("write");
        return false;
    }
    // Closed explicitly because some write errors come to light only here, and the destructor
    // would swallow them.
    if (!file.close()) {
        error = errnoText("close");
        return false;
    }
    return true;
}

} // namespace

IcEepromFile::IcEepromFile(std::filesystem::path path) : m_path(std::move(path)) {}

std::string IcEepromFile::format(std::span<const uint16_t, IcEeprom::kWords> image) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text(kHeader);
    text += '\n';
    for (std::size_t i = 0; i < image.size(); ++i) {
        // Takes the highest digit first: 0x134A gives 1, 3, 4 and A.
        for (int shift = 12; shift >= 0; shift -= 4) {
            text += kHex[(image[i] >> shift) & 0xF];
        }
        text += (i + 1) % kWordsPerLine == 0 ? '\n' : ' ';
    }
    return text;
}

std::optional<IcEepromFile::Image> IcEepromFile::parse(std::string_view text) {
    // The size check guards the index after it, as a text made up of the header alone has no
    // character there. A header line ending in a carriage return is refused.
    if (!text.starts_with(kHeader) || text.size() == kHeader.size() || text[kHeader.size()] != '\n') {
        return std::nullopt;
    }
    std::istringstream words{std::string(text.substr(kHeader.size() + 1))};
    Image image{};
    std::size_t count = 0;
    std::string token;
    while (words >> token) {
        const std::optional<uint16_t> word = hexWord(token);
        // Tested before storing, so one word too many is refused instead of written past the end.
        if (!word || count == image.size()) {
            return std::nullopt;
        }
        image[count++] = *word;
    }
    if (count != image.size()) {
        return std::nullopt;
    }
    return image;
}

std::optional<IcEepromFile::Image> IcEepromFile::load() const {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(m_path, ec);
    // A missing file ends here too, since its size cannot be read.
    if (ec || size > kMaxFileBytes) {
        return std::nullopt;
    }
    std::ifstream in(m_path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        return std::nullopt;
    }
    return parse(text.str());
}

bool IcEepromFile::save(std::span<const uint16_t, IcEeprom::kWords> image, std::string& error) const {
    std::error_code ec;
    std::filesystem::create_directories(m_path.parent_path(), ec);
    if (ec) {
        error = "create folder: " + ec.message();
        return false;
    }
    std::filesystem::path temporary = m_path;
    // The temporary file lies in the same folder, so the rename stays within one file system and
    // replaces the target in one step. The process id keeps two running simulators from writing to
    // the same temporary file.
    temporary += ".tmp" + std::to_string(::getpid());
    if (!writeWhole(temporary, format(image), error)) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    std::filesystem::rename(temporary, m_path, ec);
    if (ec) {
        // The message is taken before the removal below overwrites ec.
        error = "rename: " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

} // namespace sim
