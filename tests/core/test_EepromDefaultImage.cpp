// The default EEPROM image text resources and their parser.
#include "EepromDefaultImage.h"
#include "NerixRegisterMap.h"

#include "sim/ic/IcDefaultImage.h"

#include <QFile>
#include <gtest/gtest.h>

#include <string>

namespace {

// Opened without text mode, so CR LF reaches the tests unchanged. EXPECT is used because ASSERT
// cannot be used in a function that returns a value.
std::string ResourceText(int id) {
    QFile file(QString(":/core/eeprom_default_%1.txt").arg(id));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << id;
    return file.readAll().toStdString();
}

// The search goes on behind the inserted text. Replacing a line end by two of them would otherwise
// find its own output again and never finish.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
        text.replace(pos, from.size(), to);
    }
    return text;
}

// A line is four words of four digits, three blanks and CR LF, which makes 21 bytes; 64 lines give
// 1344 bytes and 256 words. The document and reset resources must hold identical text.
TEST(EepromDefaultImage, ResourcesAreTheShippedBytes) {
    const std::string text = ResourceText(IDR_EEPROM_DEFAULT_DOC);
    EXPECT_EQ(text.size(), 1344u) << "64 lines of 21 bytes, CRLF kept";
    EXPECT_EQ(text.substr(0, 21), "134A 134A 134A 0000\r\n");
    EXPECT_EQ(ResourceText(IDR_EEPROM_DEFAULT_RESET), text);
}

TEST(EepromDefaultImage, ParsedImageMatchesTheTableAndTheIcFactoryImage) {
    const auto image = LoadEepromImageResource(IDR_EEPROM_DEFAULT_DOC);
    ASSERT_TRUE(image.has_value());
    struct Word {
        int address;
        WORD value;
    };
    const Word nonZero[] = {
        {0x00, 0x134A}, {0x01, 0x134A}, {0x02, 0x134A}, {0x06, 0x0910}, {0x07, 0x00FF}, {0x08, 0x000B},
        {0x09, 0x0600}, {0x0A, 0x0004}, {0x0D, 0x0200}, {0x0E, 0x0400}, {0x0F, 0x0400}, {0x18, 0x1E00},
        {0x19, 0x3030}, {0x1E, 0x0003}, {0x1F, 0x00EA}, {0x34, 0x0008}, {0xB8, 0x00BC}, {0xE0, 0x2F3A},
        {0xE1, 0x18F3}, {0xE2, 0x0CAA}, {0xE3, 0x065B}, {0xE4, 0x032F}, {0xE5, 0x0197}, {0xE6, 0x00CA},
        {0xE7, 0x0066}, {0xE8, 0x0032}, {0xE9, 0x0019}, {0xEA, 0x000C}, {0xEB, 0x0007}, {0xEC, 0x0003},
        {0xED, 0x0002}, {0xEE, 0x0001}, {0xEF, 0x8000}, {0xF3, 0x2000}, {0xF4, 0x1000}, {0xF6, 0x1200},
        {0xF7, 0x1101}, {0xF8, 0x0020}, {0xF9, 0xA020}, {0xFA, 0x8020}, {0xFB, 0xE020}, {0xFC, 0x4020},
        {0xFD, 0x0020}, {0xFE, 0x4020}, {0xFF, 0xE020},
    };
    // Starts at zero, so addresses missing from the table above are checked to be 0 and not
    // skipped.
    EepromImage expected{};
    for (const Word& w : nonZero) {
        expected[static_cast<size_t>(w.address)] = w.value;
    }
    EXPECT_EQ(*image, expected);
    EXPECT_EQ(*image, sim::icDefaultImage())
        << "the program's image and the simulated IC's factory image agree";
    // These two checks go through the named word positions, so they also fail if a constant in the
    // register map moves away from the data.
    EXPECT_EQ((*image)[EEP_WORD_VALID_ALL], EEP_VALID_MARKER);
    EXPECT_EQ(CustomBaseRate((*image)[EEP_WORD_IRATE_LOW], (*image)[EEP_WORD_IRATE_HIGH]), 2560);
}

// LF, a lone CR, a blank and doubled line ends must all separate words, and extra ones must not
// count as empty words. So the division into lines carries no meaning for the parser.
TEST(EepromDefaultImage, ParserDoesNotDependOnLineEnds) {
    const std::string crlf = ResourceText(IDR_EEPROM_DEFAULT_DOC);
    const auto reference = ParseEepromImageText(crlf);
    ASSERT_TRUE(reference.has_value());
    for (const std::string& variant :
         {Replace(crlf, "\r\n", "\n"), Replace(crlf, "\r\n", "\r"), Replace(crlf, "\r\n", " "),
          Replace(crlf, "\r\n", "\r\n\r\n") + "\n"}) {
        const auto parsed = ParseEepromImageText(variant);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, *reference);
    }
    EXPECT_EQ((*ParseEepromImageText(Replace(crlf, "134A", "134a")))[0], 0x134A)
        << "lower case digits read too";
}

TEST(EepromDefaultImage, ParserRejectsTextsWithout256Words) {
    const std::string text = ResourceText(IDR_EEPROM_DEFAULT_DOC);
    // Cutting 21 bytes removes one line of four words, leaving 252. The "13G4" and "12F3A" texts
    // still have 256 words, so it is the word itself that gets them refused. The length 10 is
    // needed because a string built from the literal alone would end at the NUL.
    const std::string cases[] = {
        "",
        text.substr(0, text.size() - 21),                           // 252 words
        text + "0000\r\n",                                          // 257 words
        Replace(text, "134A 134A", "134A 13G4"),                    // not hexadecimal
        Replace(text, "2F3A", "12F3A"),                             // wider than 16 bits
        Replace(text, "0000 0000", std::string("0000\0 0000", 10)), // a NUL inside the text
    };
    for (const std::string& bad : cases) {
        // The size printed on a failure tells which text was accepted.
        EXPECT_FALSE(ParseEepromImageText(bad).has_value()) << bad.size();
    }
}

} // namespace
