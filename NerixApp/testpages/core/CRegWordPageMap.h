#pragma once

#include "CNerixModell.h"
#include "d2xx/WinTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The register-word pages of the production test page: which image words each page edits and how
// its fields sit in them. A field's member holds the field's bits as they are (its code), so a
// decoded word composes back to itself bit for bit: nothing is clamped, and showing a page never
// changes the document.
class CRegWordPageMap {
public:
    enum EPage : int { ABG0, ABG1, ABG2, ABG3, HOVIK, EEPDURA, EEPTEST, TM, PAGE_COUNT };

    enum class EControl { List, Check, Dec };
    enum class EListCodec {
        Plain,    // item i is code i
        MinusOne, // item i is code i + 1 (IRateDiv2)
        OneHot,   // item 0 is 0, item i sets bit i - 1 alone (EEPTM)
    };

    struct SWord {
        int iImageWord;
        const char* pszGroup;
        const char* pszCaptions; // the bit captions, bit 15 first, '|' between runs (a run per field)
        int nSpi;
        int nEep;                            // -1: the word has no EEPROM edit
        const char* pszFieldGroup = nullptr; // a group of its own around the word's field controls
    };

    struct SField {
        const char* pszName;
        int iWord; // index into the page's words
        int iLsb;
        int iWidth;
        EControl eControl;
        EListCodec eList;
        int iTextLimit;
        std::span<const char* const> items;
    };

    struct SPage {
        const char* pszClass;
        unsigned nTabText;            // string id
        std::span<const SWord> words; // in the order shown, high word first
        std::span<const SField> fields;
    };

    // A caption over a run of neighbouring bits.
    struct SCaptionRun {
        std::string_view text; // lines split by '\n'
        int iHighBit;
        int iWidth;
    };

    static const SPage& Page(EPage ePage);
    // The bit captions of a word, bit 15 first: "-" stands over one bit, a name over the bits of the
    // field at its first bit, and the last caption over every bit left.
    static std::vector<SCaptionRun> CaptionRuns(const SPage& page, int iWord);

    static constexpr WORD FieldMask(const SField& field) {
        return static_cast<WORD>(((1u << field.iWidth) - 1u) << field.iLsb);
    }
    static constexpr int FieldMax(const SField& field) { return (1 << field.iWidth) - 1; }

    // The field's code in the word.
    static int Decode(const SField& field, WORD wWord);
    // The word with the field's bits set to the code (cut to the field's width), every other bit kept.
    static WORD Encode(const SField& field, WORD wWord, int nCode);

    // The list item that shows a code: -1 for none, nullopt where the list keeps what it shows
    // (a one-hot byte with more than one bit set).
    static std::optional<int> ListIndex(const SField& field, int nCode);
    // The code a list item stands for.
    static int ListCode(const SField& field, int nIndex);

    // The code the "Testmode" box puts into HOVIKCODE.
    static constexpr int kTestModeCode = 0x5;
};
