/*
 * Supplies the 256-word default image, put together from short runs of words at given addresses.
 */
#include "sim/ic/IcDefaultImage.h"

#include <cstddef>
#include <initializer_list>

namespace sim {
namespace {

struct Run {
    int first;
    // This is a view of the words, not a copy, so a Run must not outlive the array it was set up
    // in.
    std::initializer_list<uint16_t> words;
};

std::array<uint16_t, 256> build() {
    const Run runs[] = {
        {0x00, {0x134A, 0x134A, 0x134A}},
        {0x06, {0x0910, 0x00FF, 0x000B, 0x0600, 0x0004}},
        {0x0D, {0x0200, 0x0400, 0x0400}},
        {0x18, {0x1E00, 0x3030}},
        {0x1E, {0x0003, 0x00EA}},
        {0x34, {0x0008}},
        {0xB8, {0x00BC}},
        {0xE0,
         {0x2F3A, 0x18F3, 0x0CAA, 0x065B, 0x032F, 0x0197, 0x00CA, 0x0066, 0x0032, 0x0019, 0x000C, 0x0007,
          0x0003, 0x0002, 0x0001, 0x8000}},
        {0xF3, {0x2000, 0x1000}},
        {0xF6, {0x1200, 0x1101, 0x0020, 0xA020, 0x8020, 0xE020, 0x4020, 0x0020, 0x4020, 0xE020}},
    };
    // Starts at zero, so addresses outside the runs, such as 0x03 to 0x05, stay 0. A run must end
    // by 0xFF; the last one does so exactly, with 10 words from 0xF6.
    std::array<uint16_t, 256> image{};
    for (const Run& run : runs) {
        int address = run.first;
        for (uint16_t word : run.words) {
            image[static_cast<std::size_t>(address++)] = word;
        }
    }
    return image;
}

} // namespace

const std::array<uint16_t, 256>& icDefaultImage() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::array<uint16_t, 256> image = build();
    return image;
}

} // namespace sim
