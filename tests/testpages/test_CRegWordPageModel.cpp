// The register-word pages' compose and decode, as tables on the document's register image.
#include "CNerixDoc.h"
#include "CRegWordPageMap.h"
#include "CRegWordPageModel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

namespace {

using Map = CRegWordPageMap;

// Returns the position of the first field with this name. An unknown name records a failure
// without stopping the test, and index 0 is returned so that the caller can go on.
int FieldOf(const Map::SPage& page, const char* pszName) {
    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        if (std::strcmp(page.fields[i].pszName, pszName) == 0) {
            return static_cast<int>(i);
        }
    }
    ADD_FAILURE() << "no field " << pszName;
    return 0;
}

// One word and the code a field must read from it. iWord counts within the page's words; the place
// in the register image comes from the page map.
struct DecodeRow {
    Map::EPage ePage;
    int iWord;
    WORD wValue;
    const char* pszField;
    int nCode;
};

// Codes are the raw bits of a field shifted down to bit 0, not list positions. 0x0017 ends in
// binary 010 111, so TSTP is 7 and TSTP1 is 2. 0x9F70 gives HOVIKCODE its top digit 9 and TMODE
// its last digit 0.
const DecodeRow kDecodeRows[] = {
    {Map::ABG0, 1, 0x0017, "TSTP", 7},
    {Map::ABG0, 1, 0x0017, "TSTP1", 2},
    {Map::ABG0, 1, 0x01C0, "TSTP2", 7},
    {Map::ABG0, 0, 0xFFFF, "ZAPOSC", 1023},
    {Map::ABG1, 0, 0x1234, "LP=00= disable", 1},
    {Map::ABG1, 0, 0x1234, "LP=11= 10kHz", 2},
    {Map::ABG1, 0, 0x1234, "LP=10= 75kHz", 3},
    {Map::ABG1, 0, 0x1234, "LP=01= 250kHz", 4},
    {Map::ABG2, 0, 0x0123, "OFF_SIN", 3},
    {Map::ABG2, 0, 0x0123, "OFF_COS", 2},
    {Map::ABG2, 0, 0x0123, "OFF_REF", 1},
    {Map::ABG2, 1, 0x8A5F, "SICO_DIS", 1},
    {Map::ABG2, 1, 0x8A5F, "V0", 0xA},
    {Map::ABG2, 1, 0x8A5F, "VREF_MH", 1},
    {Map::ABG2, 1, 0x8A5F, "VREF_CMP_N", 0},
    {Map::ABG2, 1, 0x8A5F, "VREF", 0xF},
    {Map::ABG3, 0, 0x000A, "IRateDiv2", 2},
    {Map::ABG3, 0, 0x000A, "sfullSC", 1},
    {Map::HOVIK, 0, 0x1234, "PD_AD", 1},
    {Map::EEPDURA, 0, 0x12AB, "EEPDURA", 0xAB},
    {Map::EEPTEST, 0, 0x0010, "EEPTM", 0x10},
    {Map::TM, 0, 0x9F70, "HOVIKCODE", 9},
    {Map::TM, 0, 0x9F70, "CPOUT", 1},
    {Map::TM, 0, 0x9F70, "INPSEL", 1},
    {Map::TM, 0, 0x9F70, "LED_ENA", 1},
    {Map::TM, 0, 0x9F70, "TMODE", 0},
};

TEST(RegWordPageModel, DecodesEveryPageFieldByField) {
    for (const DecodeRow& row : kDecodeRows) {
        CNerixDoc doc;
        CRegWordPageModel model(row.ePage);
        // The word must be in the image before Load, which is the step that decodes it into codes.
        doc.m_RegisterImage.at(static_cast<std::size_t>(model.Page().words[row.iWord].iImageWord)) =
            row.wValue;
        model.Load(&doc);
        EXPECT_EQ(model.Code(FieldOf(model.Page(), row.pszField)), row.nCode)
            << model.Page().pszClass << " " << row.pszField;
    }
}

// wAfter is the whole word, so a row checks the bits that must stay as well as those that change.
struct ComposeRow {
    Map::EPage ePage;
    int iWord;
    WORD wBefore;
    const char* pszField;
    int nCode;
    WORD wAfter;
};

// The code is shifted to the field's place and replaces only its bits. TSTP2 starts at bit 6, so
// code 5 adds 5 << 6 = 0x0140 and 0xFE00 becomes 0xFF40. Rows with ListCode start from a list item
// instead: item 0 of IRateDiv2 is code 1, which turns 0x0002 into 0x0001.
const ComposeRow kComposeRows[] = {
    {Map::ABG0, 1, 0x0007, "TSTP1", 2, 0x0017},
    {Map::ABG0, 1, 0xFE00, "TSTP2", 5, 0xFF40}, // bits 9-15 kept
    {Map::ABG0, 0, 0xFC00, "ZAPOSC", 1023, 0xFFFF},
    {Map::ABG1, 0, 0x1234, "LP=10= 75kHz", 0xF, 0x12F4},
    {Map::ABG2, 1, 0x0080, "SICO_DIS", 1, 0x8080}, // bit 7 kept
    {Map::ABG3, 0, 0x0002, "IRateDiv2", Map::ListCode(Map::Page(Map::ABG3).fields[1], 0), 0x0001},
    {Map::ABG3, 0, 0x0000, "sfullSC", 1, 0x0008},
    {Map::ABG3, 0, 0x0005, "sfullSC", 1, 0x000D}, // a code without an item survives
    {Map::ABG3, 0, 0xABC2, "sfullSC", 1, 0xABCA}, // the IRDiv2 neighbours are never clamped away
    {Map::HOVIK, 0, 0x0004, "PD_AD", 0, 0x0000},
    {Map::HOVIK, 0, 0x1233, "PD_AD", 1, 0x1237}, // the rest of MANUFAC is kept
    {Map::EEPDURA, 0, 0x12AB, "EEPDURA", 5, 0x1205},
    {Map::EEPTEST, 0, 0x0003, "EEPTM", Map::ListCode(Map::Page(Map::EEPTEST).fields[0], 2), 0x0002},
    {Map::TM, 0, 0x0030, "LED_ENA", 1, 0x0070},
    {Map::TM, 0, 0x0009, "CPOUT", 1, 0x0809}, // TMODE 9 survives
};

TEST(RegWordPageModel, ComposesAFieldAndKeepsEveryOtherBit) {
    for (const ComposeRow& row : kComposeRows) {
        CNerixDoc doc;
        CRegWordPageModel model(row.ePage);
        const int iImage = model.Page().words[row.iWord].iImageWord;
        doc.m_RegisterImage.at(static_cast<std::size_t>(iImage)) = row.wBefore;
        model.Load(&doc);
        // Cleared after Load, so that the flag answers for SetField alone.
        doc.SetModifiedFlag(0);
        model.SetField(FieldOf(model.Page(), row.pszField), row.nCode);
        EXPECT_EQ(doc.m_RegisterImage.at(static_cast<std::size_t>(iImage)), row.wAfter)
            << model.Page().pszClass << " " << row.pszField;
        // The flag has to follow a real change of the word; a row with two equal words would
        // expect it to stay clear.
        EXPECT_EQ(doc.IsModified() != 0, row.wBefore != row.wAfter) << model.Page().pszClass;
    }
}

// Showing a page once clamped the words above its edits' maximum (MANUFAC, EEPDURA, IRDiv2) into
// the document. Decoding any word and composing every field back must leave the image as it was.
TEST(RegWordPageModel, LoadingAndRecomposingNeverChangesTheDocument) {
    std::mt19937 rng(26);
    for (int iPage = 0; iPage < Map::PAGE_COUNT; ++iPage) {
        // Forty random images for each page bring up many codes that no list item stands for. The
        // seed is fixed, so they are the same on each run.
        for (int iRound = 0; iRound < 40; ++iRound) {
            CNerixDoc doc;
            for (WORD& w : doc.m_RegisterImage) {
                w = static_cast<WORD>(rng());
            }
            const auto before = doc.m_RegisterImage;
            doc.SetModifiedFlag(0);
            CRegWordPageModel model(static_cast<Map::EPage>(iPage));
            model.Load(&doc);
            for (int i = 0; i < static_cast<int>(model.Page().fields.size()); ++i) {
                // Writing back the code just read changes nothing, and SetField reports that with
                // false.
                EXPECT_FALSE(model.SetField(i, model.Code(i)));
            }
            // An assertion ends the test at the first image that differs, where an expectation
            // would repeat the message for later rounds.
            ASSERT_EQ(doc.m_RegisterImage, before) << model.Page().pszClass;
            ASSERT_FALSE(doc.IsModified());
        }
    }
}

// Checks both directions between list items and codes. IRateDiv2 has codes 1 to 3 for items 0 to
// 2. EEPTM has code 0 for item 0 and a single bit for the later items tested: item 5 is 0x10 and
// item 7 is 0x40. The fields are taken by position, so a new order in the map would break these
// lookups.
TEST(RegWordPageModel, ListItemsAndCodes) {
    const auto& tstp = Map::Page(Map::ABG0).fields[0];
    const auto& div = Map::Page(Map::ABG3).fields[1];
    const auto& eeptm = Map::Page(Map::EEPTEST).fields[0];
    const auto& tmode = Map::Page(Map::TM).fields[7];
    EXPECT_EQ(Map::ListIndex(tstp, 5), 5);
    EXPECT_EQ(Map::ListIndex(div, 2), 1);
    EXPECT_EQ(Map::ListIndex(div, 0), -1);
    EXPECT_EQ(Map::ListIndex(div, 4), -1);
    EXPECT_EQ(Map::ListIndex(eeptm, 0x00), 0);
    EXPECT_EQ(Map::ListIndex(eeptm, 0x10), 5);
    EXPECT_EQ(Map::ListIndex(eeptm, 0x80), -1); // bit 7 has no item
    // Two bits set at once give no value at all, which callers must tell apart from the -1 of a
    // code without an item.
    EXPECT_EQ(Map::ListIndex(eeptm, 0x03), std::nullopt);
    EXPECT_EQ(Map::ListIndex(tmode, 9), -1);
    EXPECT_EQ(Map::ListCode(eeptm, 0), 0);
    EXPECT_EQ(Map::ListCode(eeptm, 7), 0x40);
    EXPECT_EQ(Map::ListCode(div, 2), 3);
}

// Every word's captions stand over all sixteen bits, each bit under one caption; a caption over
// several fields (MUXMON) takes the bits left.
TEST(RegWordPageModel, CaptionRunsCoverEveryBitOnce) {
    for (int p = 0; p < Map::PAGE_COUNT; ++p) {
        const Map::SPage& page = Map::Page(static_cast<Map::EPage>(p));
        for (int iWord = 0; iWord < static_cast<int>(page.words.size()); ++iWord) {
            SCOPED_TRACE(page.words[static_cast<std::size_t>(iWord)].pszGroup);
            // iNext is the highest bit not yet covered. A run that starts above it overlaps the
            // one before, and one that starts below it leaves a gap.
            int iNext = 15;
            for (const Map::SCaptionRun& run : Map::CaptionRuns(page, iWord)) {
                EXPECT_EQ(run.iHighBit, iNext) << run.text;
                EXPECT_GE(run.iWidth, 1) << run.text;
                // HOVIKCODE starts at bit 15 and is 4 wide, so the next run must start at 11.
                // After the run that ends at bit 0 this gives -1.
                iNext = run.iHighBit - run.iWidth;
            }
            EXPECT_EQ(iNext, -1);
        }
    }
    const auto runs = Map::CaptionRuns(Map::Page(Map::TM), 0);
    // The assertion guards the fixed indices below, up to runs[9]. Two fields of four bits and
    // eight single bits make ten runs.
    ASSERT_EQ(runs.size(), 10u);
    EXPECT_EQ(runs[0].text, "HOVIKCODE");
    EXPECT_EQ(runs[0].iWidth, 4);
    EXPECT_EQ(runs[6].text, "LED_\nENA");
    EXPECT_EQ(runs[6].iHighBit, 6);
    EXPECT_EQ(runs[9].text, "TMODE");
    EXPECT_EQ(runs[9].iWidth, 4);
    // The three lists TSTP, TSTP1 and TSTP2 have three bits each, so their shared caption is nine
    // wide.
    const auto muxmon = Map::CaptionRuns(Map::Page(Map::ABG0), 1);
    EXPECT_EQ(muxmon.back().text, "MUXMON");
    EXPECT_EQ(muxmon.back().iWidth, 9);
}

TEST(RegWordPageModel, RegisterAndEepromEdits) {
    CNerixDoc doc;
    CRegWordPageModel model(Map::ABG0);
    model.Load(&doc);
    doc.SetModifiedFlag(0);
    EXPECT_FALSE(model.SetRegister(1, 0x0000)); // the word it already holds
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(model.SetEeprom(1, 0x0007));
    EXPECT_EQ(doc.m_RegisterImage[25], 0x0007);
    // The word is 7 by now, but only SetRegister decodes again, so TSTP still has the 0 it got
    // from Load.
    EXPECT_EQ(model.Code(FieldOf(model.Page(), "TSTP")), 0); // fields keep what they show
    EXPECT_TRUE(model.SetRegister(1, 0x0017));
    EXPECT_EQ(model.Code(FieldOf(model.Page(), "TSTP1")), 2);
    EXPECT_TRUE(doc.IsModified());
}

// Turning the mode on writes the code into bits 12 to 15, sets bit 11 and clears bit 10; the low
// bits 0x31 stay.
TEST(RegWordPageModel, TestModeSetsAndClearsItsBits) {
    CNerixDoc doc;
    doc.m_RegisterImage[32] = 0x0431; // PREMCLK set, TMODE 1, bit 4
    CRegWordPageModel model(Map::TM);
    model.Load(&doc);
    EXPECT_TRUE(model.SetTestMode(true));
    EXPECT_EQ(doc.m_RegisterImage[32], (Map::kTestModeCode << 12) | 0x0831);
    model.SetField(FieldOf(model.Page(), "PREMCLK"), 1);
    model.SetField(FieldOf(model.Page(), "HOVIKCODE"), 0xF);
    // The two fields have made the word 0xFC31. Turning the mode off clears bits 10 to 15 whatever
    // they hold, not just the values it once set.
    EXPECT_TRUE(model.SetTestMode(false));
    EXPECT_EQ(doc.m_RegisterImage[32], 0x0031);
}

// Before Load there is no document to write to, so the setters return false and a word reads as 0.
TEST(RegWordPageModel, NothingHappensBeforeTheDocumentArrives) {
    CRegWordPageModel model(Map::TM);
    EXPECT_FALSE(model.SetRegister(0, 0x1234));
    EXPECT_FALSE(model.SetField(0, 3));
    EXPECT_EQ(model.Word(0), 0);
}

} // namespace
