/*
 * Turns hexadecimal text into an EEPROM image, taken from the caller or from a Qt resource. The
 * parser skips blanks and reads a word in turn, both steps advancing one shared position. An image
 * is returned only if the text ends after exactly 256 words.
 */
#include "EepromDefaultImage.h"

#include <QFile>
#include <QString>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Reads one word at pos; pos ends after it. False when the token is not a 16-bit hex number.
bool ReadWord(std::string_view text, size_t& pos, WORD& wOut) {
    unsigned value = 0;
    size_t digits = 0;
    while (pos < text.size() && !IsBlank(text[pos])) {
        const int d = HexDigit(text[pos]);
        // Digits are counted, not values, so a fifth digit fails even after leading zeros: 0134A
        // is refused.
        if (d < 0 || ++digits > 4) {
            return false;
        }
        value = value << 4 | static_cast<unsigned>(d);
        ++pos;
    }
    wOut = static_cast<WORD>(value);
    return digits > 0;
}

} // namespace

std::optional<EepromImage> ParseEepromImageText(std::string_view text) {
    EepromImage image{};
    size_t pos = 0;
    size_t count = 0;
    for (;;) {
        while (pos < text.size() && IsBlank(text[pos])) {
            ++pos;
        }
        if (pos == text.size()) {
            break;
        }
        WORD w = 0;
        // The full-image test comes first, so a 257th word is refused before image[count] could be
        // written past the end.
        if (count == image.size() || !ReadWord(text, pos, w)) {
            return std::nullopt;
        }
        image[count++] = w;
    }
    if (count != image.size()) {
        return std::nullopt;
    }
    return image;
}

std::optional<EepromImage> LoadEepromImageResource(int nResourceId) {
    QFile file(QStringLiteral(":/core/eeprom_default_%1.txt").arg(nResourceId));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // The view only borrows the buffer, so bytes must live until the parse has returned.
    return ParseEepromImageText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
