// The register-word pages as a user drives them, offscreen.
#include "../controls/GuiTestMain.h"
#include "CBitCaption.h"
#include "CEditReplace.h"
#include "CGroupLine.h"
#include "CNerixDoc.h"
#include "CStatusLED.h"
#include "CTestAdjustCFGAbg0.h"
#include "CTestAdjustCFGAbg1.h"
#include "CTestAdjustCFGAbg2.h"
#include "CTestAdjustCFGAbg3.h"
#include "CTestAdjustCFGEEPDURA.h"
#include "CTestAdjustCFGEEPTEST.h"
#include "CTestAdjustCFGHovik.h"
#include "CTestAdjustCFGTM.h"
#include "winport/TranslationSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <utility>

namespace {

// Compares the whole register image before and after a page is loaded, shown, hidden and loaded
// again. The random words can give fields codes that their controls have no way to show, and such
// codes must not come back altered.
template <class TPage>
void ExpectShowingKeepsDocument() {
    // The fixed seed gives the same words on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    CNerixDoc doc;
    for (WORD& w : doc.m_RegisterImage) {
        w = static_cast<WORD>(rng());
    }
    // The chosen words come after the random fill, which would otherwise overwrite them.
    doc.m_RegisterImage[23] = 0x1234; // MANUFAC, once clamped to 4
    doc.m_RegisterImage[34] = 0x12AB; // EEPDURA, once clamped to 0xFF
    doc.m_RegisterImage[30] = 0x00F7; // ABG 3 IRDiv2 7, once clamped to 0xF
    // The flag is cleared last, so that it reports only what the page does from here on.
    doc.SetModifiedFlag(0);
    // This is a copy by value; a reference would change along with the document and the comparison
    // could not fail.
    const auto before = doc.m_RegisterImage;
    auto page = std::make_unique<TPage>();
    page->UpdateFromDocument(&doc);
    page->show();
    page->hide();
    // Loading once more covers a page whose controls already hold values.
    page->UpdateFromDocument(&doc);
    EXPECT_EQ(doc.m_RegisterImage, before);
    EXPECT_FALSE(doc.IsModified());
}

TEST(RegWordPageDlg, ShowingAndHidingLeavesTheDocumentAsItWas) {
    ExpectShowingKeepsDocument<CTestAdjustCFGAbg0>();
    ExpectShowingKeepsDocument<CTestAdjustCFGAbg3>();
    ExpectShowingKeepsDocument<CTestAdjustCFGHovik>();
    ExpectShowingKeepsDocument<CTestAdjustCFGEEPDURA>();
    ExpectShowingKeepsDocument<CTestAdjustCFGEEPTEST>();
    ExpectShowingKeepsDocument<CTestAdjustCFGTM>();
}

// Drives ABG 0 through a list, the Register edit and the EEPROM edit. Page word 0 is image word 26
// and page word 1 is image word 25, so the two orders must not be mixed up.
TEST(RegWordPageDlg, ListCheckAndEditsChangeTheWord) {
    CNerixDoc doc;
    doc.m_RegisterImage[25] = 0x0007;
    CTestAdjustCFGAbg0 page;
    page.UpdateFromDocument(&doc);
    page.show();
    // The cast gives null for a control of another class, so the assertion below covers the kind
    // of control as well as its presence.
    auto* pTstp1 = qobject_cast<QComboBox*>(page.FieldControl("TSTP1"));
    ASSERT_NE(pTstp1, nullptr);
    pTstp1->setFocus();
    QTest::keyClick(pTstp1, Qt::Key_Down); // item 1
    QTest::keyClick(pTstp1, Qt::Key_Down); // item 2
    // TSTP1 holds bits 3 to 5, so item 2 adds 2 << 3 = 0x10 and the 7 in bits 0 to 2 stays: 0x0007
    // becomes 0x0017.
    EXPECT_EQ(doc.m_RegisterImage[25], 0x0017);
    // A lamp has state 7 for a set bit and 4 for a clear one; in 0x0017 bit 4 is set and bit 3 is
    // clear.
    EXPECT_EQ(page.Lamp(1, 4)->GetState(), 7);
    EXPECT_EQ(page.Lamp(1, 3)->GetState(), 4);

    // The Register edit decodes again; the EEPROM edit changes the word only.
    page.RegisterEdit(0)->SetValue(0x03FF, true);
    EXPECT_EQ(doc.m_RegisterImage[26], 0x03FF);
    // ZAPOSC takes the low ten bits, which are all set in 0x03FF, hence 1023.
    EXPECT_EQ(qobject_cast<CEditReplace*>(page.FieldControl("ZAPOSC"))->GetValue(), 1023u);
    page.EepromEdit(0)->SetValue(0x0001, true);
    EXPECT_EQ(doc.m_RegisterImage[26], 0x0001);
    // The two edits may differ from here on: the document holds the 0x0001 written last, while the
    // Register edit still shows the earlier word.
    EXPECT_EQ(page.RegisterEdit(0)->GetValue(), 0x03FFu);
}

// The box rewrites bits 10 to 15 and leaves the rest. From 0x0430, ticking puts the code into the
// top four bits, sets bit 11 (CPOUT) and clears bit 10. Unticking clears all six, so bit 10 is not
// restored and 0x0030 is left.
TEST(RegWordPageDlg, TestModeBox) {
    CNerixDoc doc;
    doc.m_RegisterImage[32] = 0x0430;
    CTestAdjustCFGTM page;
    page.UpdateFromDocument(&doc);
    page.show();
    // QTest clicks the middle of a widget unless given a point; this one lies four pixels in from
    // the left edge, at half height.
    QTest::mouseClick(page.TestModeBox(), Qt::LeftButton, {}, QPoint(4, page.TestModeBox()->height() / 2));
    EXPECT_EQ(doc.m_RegisterImage[32], (CRegWordPageMap::kTestModeCode << 12) | 0x0830);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(page.FieldControl("CPOUT"))->isChecked());
    QTest::mouseClick(page.TestModeBox(), Qt::LeftButton, {}, QPoint(4, page.TestModeBox()->height() / 2));
    EXPECT_EQ(doc.m_RegisterImage[32], 0x0030);
}

// The line between the HOVIKCODE edit and the "Testmode" box is drawn at least as wide as the edit.
TEST(RegWordPageDlg, ALineSeparatesTheTestModeBoxFromHovikcode) {
    CNerixDoc doc;
    CTestAdjustCFGTM page;
    page.UpdateFromDocument(&doc);
    page.show();
    // Layout events may still be queued after show(); they have to run before positions are read.
    QCoreApplication::processEvents();
    auto* pLine = page.findChild<CGroupLine*>();
    ASSERT_NE(pLine, nullptr);
    // A widget's own position is relative to its parent, so the rectangles are mapped to the page
    // before they are compared.
    const auto inPage = [&page](const QWidget* pWidget) {
        return QRect(pWidget->mapTo(&page, QPoint(0, 0)), pWidget->size());
    };
    const QRect edit = inPage(page.FieldControl("HOVIKCODE"));
    const QRect line = inPage(pLine);
    const QRect box = inPage(page.TestModeBox());
    // QRect's bottom() and right() are the last pixels inside the rectangle, so these checks let
    // neighbours share an edge row.
    EXPECT_GE(line.top(), edit.bottom());
    EXPECT_LE(line.bottom(), box.top());
    EXPECT_LE(line.left(), edit.left());
    EXPECT_GE(line.right(), edit.right());
    // Some pixel row of the line differs from the background across the edit's width.
    const QImage picture = pLine->grab().toImage();
    // The corner pixel stands for the background, so the count below relies on the line not being
    // drawn there.
    const QRgb background = picture.pixel(0, 0);
    int nLongest = 0;
    for (int y = 0; y < picture.height(); ++y) {
        // Each row counts its differing pixels, gaps allowed, and the fullest row is measured
        // against the edit's width.
        int nDrawn = 0;
        for (int x = 0; x < picture.width(); ++x) {
            nDrawn += picture.pixel(x, y) != background ? 1 : 0;
        }
        nLongest = std::max(nLongest, nDrawn);
    }
    EXPECT_GE(nLongest, edit.width());
}

// Each lamp stands under its bit, one pitch from the next, however wide the captions over them;
// each caption stands over the lamps of its bits and shows whole.
template <class TPage>
void ExpectLampsAtTheirBits() {
    TPage page;
    // The smallest size the layout asks for leaves the captions the least room, which is where
    // wide ones would push the lamps apart.
    page.resize(page.minimumSizeHint());
    page.show();
    QCoreApplication::processEvents();
    const auto& words = std::as_const(page).Model().Page().words;
    for (int iWord = 0; iWord < static_cast<int>(words.size()); ++iWord) {
        SCOPED_TRACE(words[static_cast<std::size_t>(iWord)].pszGroup);
        const auto centre = [&](int iBit) {
            const CStatusLED* pLamp = page.Lamp(iWord, iBit);
            return pLamp->mapTo(&page, pLamp->rect().center()).x();
        };
        // Bit 15 is on the left, so the step from it to bit 14 is positive; the other steps are
        // held to this pitch.
        const int nPitch = centre(14) - centre(15);
        EXPECT_GT(nPitch, 0);
        for (int iBit = 14; iBit >= 0; --iBit) {
            // Whole-pixel layout may round, so one pixel is allowed: with a pitch of 20, steps of
            // 19 to 21 pass.
            EXPECT_NEAR(centre(iBit) - centre(iBit + 1), nPitch, 1) << "bit " << iBit;
            const CBitCaption* pCaption = page.BitCaption(iWord, iBit);
            ASSERT_NE(pCaption, nullptr) << iBit;
            const QRect over(pCaption->mapTo(&page, QPoint(0, 0)), pCaption->size());
            EXPECT_TRUE(over.left() <= centre(iBit) && centre(iBit) <= over.right()) << iBit;
            // A caption smaller than its size hint would cut its text.
            EXPECT_GE(pCaption->width(), pCaption->sizeHint().width()) << pCaption->text().toStdString();
            EXPECT_GE(pCaption->height(), pCaption->sizeHint().height()) << pCaption->text().toStdString();
        }
    }
}

TEST(RegWordPageDlg, LampsStayAtTheirBitsUnderWideCaptions) {
    ExpectLampsAtTheirBits<CTestAdjustCFGAbg0>();
    ExpectLampsAtTheirBits<CTestAdjustCFGAbg1>();
    ExpectLampsAtTheirBits<CTestAdjustCFGAbg2>();
    ExpectLampsAtTheirBits<CTestAdjustCFGAbg3>();
    ExpectLampsAtTheirBits<CTestAdjustCFGHovik>();
    ExpectLampsAtTheirBits<CTestAdjustCFGEEPDURA>();
    ExpectLampsAtTheirBits<CTestAdjustCFGEEPTEST>();
    ExpectLampsAtTheirBits<CTestAdjustCFGTM>();
    CTestAdjustCFGTM tm;
    EXPECT_EQ(tm.BitCaption(0, 6)->text(), QStringLiteral("LED_\nENA"));
    // Bit 13 lies inside HOVIKCODE, which spans bits 12 to 15, so a bit within a run has to find
    // the run's caption.
    EXPECT_EQ(tm.BitCaption(0, 13)->text(), QStringLiteral("HOVIKCODE"));
    EXPECT_NE(tm.BitCaption(0, 5), tm.BitCaption(0, 4)) << "an unused bit has a dash of its own";
}

// Typing goes on from cell to cell in every Register edit, a digit that changes the word included:
// the word, its lamps and its fields follow at each digit, and the EEPROM edit keeps what it showed.
template <class TPage>
void ExpectTypingMovesOn() {
    CNerixDoc doc;
    TPage page;
    page.UpdateFromDocument(&doc);
    page.show();
    const auto& words = std::as_const(page).Model().Page().words;
    for (int iWord = 0; iWord < static_cast<int>(words.size()); ++iWord) {
        SCOPED_TRACE(words[static_cast<std::size_t>(iWord)].pszGroup);
        CEditReplace* pRegister = page.RegisterEdit(iWord);
        pRegister->setFocus();
        // Home puts the cursor on the first cell, so the four digits fill the whole word.
        QTest::keyClick(pRegister, Qt::Key_Home);
        // The word starts at zero, so the digits take it through 0x0000, 0x0800, 0x0840 and
        // 0x0841. If the update after a digit moved the cursor, the next digit would land in the
        // wrong cell.
        QTest::keyClicks(pRegister, QStringLiteral("0841"));
        EXPECT_EQ(pRegister->text(), QStringLiteral("08 41"));
        EXPECT_EQ(
            doc.m_RegisterImage[static_cast<std::size_t>(words[static_cast<std::size_t>(iWord)].iImageWord)],
            0x0841);
        // 0x0841 has bits 0, 6 and 11 set: three lamps at 7 and thirteen at 4.
        for (int iBit = 0; iBit < 16; ++iBit) {
            EXPECT_EQ(page.Lamp(iWord, iBit)->GetState(), ((0x0841 >> iBit) & 1) != 0 ? 7 : 4) << iBit;
        }
        // A word may have no EEPROM edit; the pointer is then null and the check is left out.
        if (CEditReplace* pEeprom = page.EepromEdit(iWord)) {
            EXPECT_EQ(pEeprom->text(), QStringLiteral("00 00"));
        }
    }
}

TEST(RegWordPageDlg, TypingMovesOnFromCellToCell) {
    ExpectTypingMovesOn<CTestAdjustCFGAbg0>();
    ExpectTypingMovesOn<CTestAdjustCFGAbg1>();
    ExpectTypingMovesOn<CTestAdjustCFGAbg2>();
    ExpectTypingMovesOn<CTestAdjustCFGAbg3>();
    ExpectTypingMovesOn<CTestAdjustCFGHovik>();
    ExpectTypingMovesOn<CTestAdjustCFGEEPDURA>();
    ExpectTypingMovesOn<CTestAdjustCFGEEPTEST>();
    ExpectTypingMovesOn<CTestAdjustCFGTM>();

    // The fields follow the typed word, and a field edit goes on from cell to cell as well.
    CNerixDoc doc;
    CTestAdjustCFGAbg0 abg0;
    abg0.UpdateFromDocument(&doc);
    abg0.show();
    auto* pZaposc = qobject_cast<CEditReplace*>(abg0.FieldControl("ZAPOSC"));
    ASSERT_NE(pZaposc, nullptr);
    QTest::keyClick(abg0.RegisterEdit(0), Qt::Key_Home);
    QTest::keyClicks(abg0.RegisterEdit(0), QStringLiteral("0123"));
    // The Register edit takes hexadecimal digits, so 0123 puts 0x123, or 291, into ZAPOSC.
    EXPECT_EQ(pZaposc->GetValue(), 0x123u);
    pZaposc->setFocus();
    QTest::keyClick(pZaposc, Qt::Key_Home);
    QTest::keyClicks(pZaposc, QStringLiteral("987"));
    // ZAPOSC is typed in decimal and 987 fits its ten bits; with the bits above at zero, the word
    // has the same value.
    EXPECT_EQ(doc.m_RegisterImage[26], 987);
    EXPECT_EQ(abg0.RegisterEdit(0)->GetValue(), 987u);
}

// A "|" between every two neighbouring captions and nowhere else, as many as the pages have always
// had, each in the caption row between the lamps of its two bits; the ABG 0 low word's lists sit in
// a group "MUXMON" of their own.
template <class TPage>
void ExpectSeparators(std::initializer_list<int> counts) {
    TPage page;
    page.resize(page.minimumSizeHint());
    page.show();
    QCoreApplication::processEvents();
    const auto& words = std::as_const(page).Model().Page().words;
    // There is one count for each word of the page, and the sizes must match because the counts
    // are indexed by word below.
    ASSERT_EQ(words.size(), counts.size());
    for (int iWord = 0; iWord < static_cast<int>(words.size()); ++iWord) {
        SCOPED_TRACE(words[static_cast<std::size_t>(iWord)].pszGroup);
        int nSeparators = 0;
        // The separator asked for by a bit stands between that bit and the next lower one, so the
        // loop ends at bit 1.
        for (int iBit = 15; iBit >= 1; --iBit) {
            const QLabel* pBar = page.CaptionSeparator(iWord, iBit);
            // Captions are compared by pointer, since neighbouring dashes show the same text but
            // are separate captions.
            const bool bBoundary = page.BitCaption(iWord, iBit) != page.BitCaption(iWord, iBit - 1);
            ASSERT_EQ(pBar != nullptr, bBoundary) << "bit " << iBit;
            if (pBar == nullptr) {
                continue;
            }
            ++nSeparators;
            EXPECT_EQ(pBar->text(), QStringLiteral("|"));
            EXPECT_TRUE(pBar->isVisible());
            const QRect bar(pBar->mapTo(&page, QPoint(0, 0)), pBar->size());
            const CStatusLED* pLeft = page.Lamp(iWord, iBit);
            const CStatusLED* pRight = page.Lamp(iWord, iBit - 1);
            EXPECT_GE(bar.left(), pLeft->mapTo(&page, pLeft->rect().center()).x()) << iBit;
            EXPECT_LE(bar.right(), pRight->mapTo(&page, pRight->rect().center()).x()) << iBit;
            EXPECT_LE(bar.bottom(), pLeft->mapTo(&page, QPoint(0, 0)).y()) << iBit;
        }
        // A word has one separator fewer than captions. The second word of ABG 0 has seven unused
        // bits with a dash each and MUXMON over the other nine, so eight captions and seven
        // separators.
        EXPECT_EQ(nSeparators, std::data(counts)[iWord]);
    }
}

TEST(RegWordPageDlg, SeparatorsStandBetweenTheCaptions) {
    ExpectSeparators<CTestAdjustCFGAbg0>({6, 7});
    ExpectSeparators<CTestAdjustCFGAbg1>({3});
    ExpectSeparators<CTestAdjustCFGAbg2>({6, 9});
    ExpectSeparators<CTestAdjustCFGAbg3>({13});
    ExpectSeparators<CTestAdjustCFGHovik>({15});
    ExpectSeparators<CTestAdjustCFGEEPDURA>({8});
    ExpectSeparators<CTestAdjustCFGEEPTEST>({8});
    ExpectSeparators<CTestAdjustCFGTM>({9});

    CTestAdjustCFGAbg0 abg0;
    QGroupBox* pMuxmon = nullptr;
    for (QGroupBox* pGroup : abg0.findChildren<QGroupBox*>()) {
        if (pGroup->title() == QStringLiteral("MUXMON")) {
            pMuxmon = pGroup;
        }
    }
    ASSERT_NE(pMuxmon, nullptr);
    // isAncestorOf accepts a descendant at any depth, so containers between the group and its
    // lists do not matter.
    for (const char* pszList : {"TSTP", "TSTP1", "TSTP2"}) {
        EXPECT_TRUE(pMuxmon->isAncestorOf(abg0.FieldControl(pszList))) << pszList;
    }
    EXPECT_FALSE(pMuxmon->isAncestorOf(abg0.FieldControl("ZAPOSC")));
}

TEST(RegWordPageDlg, GermanEdition) {
    // Being declared first, the translations are in place before a page is built and outlive the
    // pages. The "Testmode" text is read before its page gets a document, so it has to be
    // translated by the end of construction.
    winport::TranslationSet translations;
    translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR));
    CNerixDoc doc;
    CTestAdjustCFGEEPTEST eeptest;
    eeptest.UpdateFromDocument(&doc);
    EXPECT_EQ(qobject_cast<QComboBox*>(eeptest.FieldControl("EEPTM"))->itemText(0).trimmed(),
              QStringLiteral("deaktiviert"));
    CTestAdjustCFGTM tm;
    EXPECT_EQ(tm.TestModeBox()->text(), QStringLiteral("Testmodus"));
    CTestAdjustCFGAbg0 abg0;
    abg0.resize(1000, 520);
    abg0.UpdateFromDocument(&doc);
    // findChild returns the first group box it comes to, and only a part of its title is compared.
    EXPECT_TRUE(abg0.findChild<QGroupBox*>()->title().contains(QStringLiteral("Abgleich0")));
    tm.resize(1000, 300);
    tm.UpdateFromDocument(&doc);
}

} // namespace
