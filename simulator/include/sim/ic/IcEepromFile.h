#pragma once

#include "sim/ic/IcEeprom.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sim {

// An IC's EEPROM kept in a file between program runs, as a real IC keeps it while unpowered.
//
// The file is text: the line "NerixSimEeprom 1", then the 256 words as four hexadecimal digits
// each, sixteen to a line. Reading is defensive: anything that is not exactly such an image (a
// missing or extra word, a stray character, a foreign file) counts as no image, and the file is
// left alone. Saving writes a temporary file beside it and renames it over the old one, so the file
// holds either the old image or the new one, never a part. It is not flushed to the disk each time:
// an image write through the IC saves twice per word, and a flush would add milliseconds to each.
class IcEepromFile {
public:
    using Image = std::array<uint16_t, IcEeprom::kWords>;

    explicit IcEepromFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }

    // The image in the file; none when there is no file or it holds no complete image.
    std::optional<Image> load() const;
    // Replaces the file's content with image, creating its folder when needed; false, with the
    // reason in error, when the file could not be written (it then keeps its old content).
    bool save(std::span<const uint16_t, IcEeprom::kWords> image, std::string& error) const;

    static std::string format(std::span<const uint16_t, IcEeprom::kWords> image);
    static std::optional<Image> parse(std::string_view text);

private:
    std::filesystem::path m_path;
};

} // namespace sim
