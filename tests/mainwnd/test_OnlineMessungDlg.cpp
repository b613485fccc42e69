// The oscilloscope window in the frame, offscreen: built on its first show, its show command kept
// for the next start, its settings and the track pane's in the document and its file.
#include "MainWndFixture.h"

#include "CDatenspurDlg.h"
#include "CEditReplace.h"
#include "CNerixDoc.h"
#include "COnlineMessungDlg.h"
#include "CStaticPlus.h"
#include "ConfigWindow.h"
#include "NerixHints.h"
#include "winport/TranslationSet.h"
#include "winport/WinDefs.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTest>

#include <vector>

#include "../controls/GuiTestMain.h"

namespace {

// Tests drive the windows through their widgets and menu actions, then read the result from Doc(),
// theApp or the widgets again. theApp is global and outlives a frame, so it carries show commands
// from one frame to the next within a test. OpenScope() does for most tests what the two start-up
// tests spell out with their own frames. Click() and Choose() send real mouse and key events, so
// the dialogs' own handlers run.
class OnlineMessungDlgTest : public MainWndFixture {
protected:
    void SetUp() override {
        MainWndFixture::SetUp();
        // Tests pick entries by name from theApp.m_listWerteXY, so the lists must be filled before
        // a window is used.
        theApp.BuildValueLists();
    }

    // Precondition: Document() is a CNerixDoc, because the cast result is dereferenced. The
    // reference is to the live document, so later reads see what the widgets changed.
    CNerixDoc& Doc() const { return *dynamic_cast<CNerixDoc*>(Document()); }

    // The frame with the oscilloscope opened by its menu command.
    COnlineMessungDlg& OpenScope() {
        CMainFrame& frame = MakeFrame();
        frame.CommandAction(32867)->trigger();
        COnlineMessungDlg* pDlg = frame.OnlineMessungDlg();
        // ASSERT_NE needs a function returning void, so this one uses EXPECT_NE.
        EXPECT_NE(pDlg, nullptr);
        return *pDlg;
    }

    // A click on the box of a check box or radio button (a wide one takes clicks only there).
    static void Click(QAbstractButton* pButton) {
        QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(6, pButton->height() / 2));
    }

    // Each range edit that shows holds -1070000000 (the value's eleven characters) and shows it
    // whole: the text fits the edit's inner area, and that area stays inside the pane.
    static void ExpectRangesShowWhole(CDatenspurDlg& pane) {
        const QString strWide = QStringLiteral("-1070000000");
        for (int n = 0; n < 2; ++n) {
            for (CEditReplace* pEdit : {pane.Value(n).pEditMin, pane.Value(n).pEditMax}) {
                // isVisible() also requires all parents to be shown: with the pane hidden, this
                // loop would check nothing and still pass.
                if (!pEdit->isVisible()) {
                    continue;
                }
                pEdit->SetText(strWide, false);
                // QLineEdit's own initStyleOption() is protected, so the option is assembled here.
                // initFrom() leaves the line width at 0; without the next assignment the contents
                // area would come out too wide by the frame.
                QStyleOptionFrame option;
                option.initFrom(pEdit);
                option.lineWidth = pEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, pEdit);
                const QRect inner =
                    pEdit->style()->subElementRect(QStyle::SE_LineEditContents, &option, pEdit) -
                    pEdit->textMargins();
                // Two pixels each side are the line edit's own.
                EXPECT_GE(inner.width() - 4, pEdit->fontMetrics().horizontalAdvance(strWide))
                    << pEdit->property("id").toInt();
                EXPECT_TRUE(pane.rect().contains(QRect(pEdit->mapTo(&pane, QPoint(0, 0)), pEdit->size())))
                    << pEdit->property("id").toInt();
            }
        }
    }

    // Picks the list entry showing strName as a user does: the keys walk the list.
    static void Choose(QComboBox* pList, const QString& strName) {
        // findText() gives -1 for a missing name. The assertion then leaves only Choose(); the
        // calling test goes on.
        const int nTarget = pList->findText(strName);
        ASSERT_GE(nTarget, 0) << strName.toStdString();
        pList->setFocus();
        // From a later entry, Home goes back to the first so that Down alone can reach the target.
        // If the entry is already current, no key is sent and no change is signalled.
        if (pList->currentIndex() > nTarget) {
            QTest::keyClick(pList, Qt::Key_Home);
        }
        // Entries on the way are selected too, so their handlers may run before the target's. The
        // loop ends only if Down moves the selection; a disabled list would keep it running.
        while (pList->currentIndex() < nTarget) {
            QTest::keyClick(pList, Qt::Key_Down);
        }
    }
};

} // namespace

// The picture strip of the oscilloscope and the configuration window's banner are one picture.
TEST_F(OnlineMessungDlgTest, OscilloscopeAndConfigurationShowTheOneStripPicture) {
    CMainFrame& frame = MakeFrame();
    frame.show();
    frame.CommandAction(32838)->trigger();
    frame.CommandAction(32839)->trigger();
    ASSERT_NE(frame.OnlineMessungDlg(), nullptr);
    // Searches all nested children for the control with id 2800. The pointer stays owned by that
    // control, so it is good only while the window lives. The return type is spelled out because
    // the two return statements have different types.
    const auto strip = [](QWidget* pWindow) -> const QImage* {
        for (CStaticPlus* pStatic : pWindow->findChildren<CStaticPlus*>()) {
            if (pStatic->property("id").toInt() == 2800) {
                return pStatic->m_bmpImage.m_pBitmap.get();
            }
        }
        return nullptr;
    };
    const QImage* pScope = strip(frame.OnlineMessungDlg());
    const QImage* pConfig = strip(ConfigDlgOf(frame));
    ASSERT_NE(pScope, nullptr);
    ASSERT_NE(pConfig, nullptr);
    EXPECT_EQ(pScope->size(), QSize(63, 1123));
    // Compares the pixels, not the pointers: each window may hold its own copy.
    EXPECT_EQ(*pConfig, *pScope);
}

// A maximised oscilloscope or configuration window comes back maximised at the next start.
TEST_F(OnlineMessungDlgTest, MaximisedWindowsStayMaximisedAtTheNextStart) {
    {
        CMainFrame& frame = MakeFrame();
        frame.show();
        frame.CommandAction(32839)->trigger();
        frame.CommandAction(32838)->trigger();
        ASSERT_NE(frame.OnlineMessungDlg(), nullptr);
        frame.OnlineMessungDlg()->showMaximized();
        ConfigDlgOf(frame)->showMaximized();
        frame.OnClose();
        EXPECT_EQ(theApp.m_iOnlineMessungDlgShowCmd, winport::SW_SHOWMAXIMIZED);
        EXPECT_EQ(theApp.m_iConfigDlgShowCmd, winport::SW_SHOWMAXIMIZED);
        // The first frame must be gone before the second is made; only the show commands in theApp
        // remain to reopen the windows.
        m_pFrame.reset();
    }
    CMainFrame& frame = MakeFrame();
    frame.ActivateFrame(winport::SW_SHOW);
    // The windows are not there when ActivateFrame() returns, so events must run until they are.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.OnlineMessungDlg() != nullptr; }));
    EXPECT_TRUE(frame.OnlineMessungDlg()->isMaximized());
    EXPECT_TRUE(ConfigDlgOf(frame)->isMaximized());
}

// Three closings with the window shown, hidden and shown again must store normal, hide and normal.
// The last value is what the second frame starts from.
TEST_F(OnlineMessungDlgTest, BuiltOnItsFirstShowAndItsShowCommandKeptForTheNextStart) {
    {
        CMainFrame& frame = MakeFrame();
        frame.show();
        EXPECT_EQ(frame.OnlineMessungDlg(), nullptr); // the default start builds nothing
        // Other dialogs may be registered already, so the test compares with this count rather
        // than a fixed number.
        const int nDialogs = Document()->GetDialogCount();
        frame.CommandAction(32839)->trigger(); // the toolbar button
        COnlineMessungDlg* pDlg = frame.OnlineMessungDlg();
        ASSERT_NE(pDlg, nullptr);
        EXPECT_TRUE(pDlg->isVisible());
        EXPECT_EQ(Document()->GetDialogCount(), nDialogs + 2); // the window and its track pane
        // Called directly, OnClose() stores the show command but leaves the window usable, so one
        // frame can go through several closings.
        frame.OnClose();
        EXPECT_EQ(theApp.m_iOnlineMessungDlgShowCmd, winport::SW_SHOWNORMAL);
        pDlg->hide();
        frame.OnClose();
        EXPECT_EQ(theApp.m_iOnlineMessungDlgShowCmd, winport::SW_HIDE);
        pDlg->show();
        // Goes through Qt's close event this time, which must store the command as the direct
        // calls did.
        frame.close();
        EXPECT_EQ(theApp.m_iOnlineMessungDlgShowCmd, winport::SW_SHOWNORMAL);
        m_pFrame.reset();
    }
    CMainFrame& frame = MakeFrame();
    frame.ActivateFrame(winport::SW_SHOW);
    EXPECT_EQ(frame.OnlineMessungDlg(), nullptr); // not before the frame has painted
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.OnlineMessungDlg() != nullptr; }));
    EXPECT_TRUE(frame.OnlineMessungDlg()->isVisible());
}

TEST_F(OnlineMessungDlgTest, SettingsGoIntoTheDocumentAndComeBackFromItsFile) {
    COnlineMessungDlg& dlg = OpenScope();
    CDatenspurDlg* pPane = dlg.DatenspurDlg();
    Click(dlg.XYRadio());
    // The mode, 0 for time and 1 for X/Y, is also the first index of m_iTimeBase and
    // m_TrackSettings, so each mode keeps its own settings.
    EXPECT_EQ(Doc().m_iScopeMode, 1);
    EXPECT_EQ(dlg.TimeBaseLabel()->text(), QStringLiteral("Memory depth:"));
    EXPECT_EQ(dlg.TimeBaseCombo()->itemText(0), QStringLiteral("    150 Samples"));
    EXPECT_TRUE(dlg.Trackbar()->isHidden());
    // isVisibleTo() ignores whether the pane itself is on screen.
    EXPECT_TRUE(pPane->Value(1).pList->isVisibleTo(pPane));
    Choose(dlg.TimeBaseCombo(), QStringLiteral("  2400 Samples"));
    // Stored per division, with ten divisions to the screen: 2400 samples become 240.
    EXPECT_EQ(Doc().m_iTimeBase[1], 240);

    // Sine against cosine: both fixed ranges, and the reference circles once the track shows.
    Choose(pPane->Value(0).pList, theApp.m_listWerteXY.GetAt(0).strName);
    Choose(pPane->Value(1).pList, theApp.m_listWerteXY.GetAt(4).strName);
    EXPECT_EQ(pPane->Value(0).pEditMin->text(), QStringLiteral("-1300"));
    EXPECT_EQ(pPane->Value(1).pEditMax->text(), QStringLiteral("1300"));
    Click(pPane->ShowCheck());
    const _STRUCT_DATENSPUR& track = Doc().m_TrackSettings[1][0];
    EXPECT_EQ(track.bShow, 1);
    EXPECT_EQ(track.iValue2, 4);
    EXPECT_EQ(track.dMin2, -1300.0);
    EXPECT_EQ(Doc().m_bRefCircles, 1);
    Click(pPane->LinesRadio());
    // The legend starts switched on and antialiasing off, so one click on each leaves both
    // different from the default.
    Click(dlg.LegendCheck());
    Click(dlg.AntialiasCheck());
    EXPECT_TRUE(Doc().IsModified());

    const QString strPath = m_dir.filePath(QStringLiteral("scope.Nerix"));
    ASSERT_TRUE(Doc().OnSaveDocument(strPath));
    ASSERT_TRUE(Doc().OnNewDocument());
    // Loads the emptied document into the widgets. The two checks below prove that the old
    // settings are gone, so those after reopening can't pass on leftovers.
    Doc().InitialUpdateAll();
    EXPECT_TRUE(dlg.TimeRadio()->isChecked());
    EXPECT_FALSE(pPane->ShowCheck()->isChecked());
    ASSERT_TRUE(Doc().OnOpenDocument(strPath));
    Doc().InitialUpdateAll();
    EXPECT_TRUE(dlg.XYRadio()->isChecked());
    EXPECT_EQ(dlg.TimeBaseCombo()->currentData().toInt(), 240);
    EXPECT_FALSE(dlg.LegendCheck()->isChecked());
    EXPECT_TRUE(dlg.AntialiasCheck()->isChecked());
    EXPECT_TRUE(pPane->ShowCheck()->isChecked());
    EXPECT_EQ(pPane->Value(1).pList->currentText(), theApp.m_listWerteXY.GetAt(4).strName);
    EXPECT_EQ(pPane->Value(1).pEditMin->text(), QStringLiteral("-1300"));
    EXPECT_TRUE(pPane->LinesRadio()->isChecked());
}

TEST_F(OnlineMessungDlgTest, TypedRangesStoreOnlyWholeNumbersAndShowWhatIsWrong) {
    COnlineMessungDlg& dlg = OpenScope();
    CDatenspurDlg* pPane = dlg.DatenspurDlg();
    Choose(pPane->Value(0).pList, theApp.m_listWerteXY.GetAt(0).strName);
    // Time mode, first track. As a reference it shows each later change.
    const _STRUCT_DATENSPUR& track = Doc().m_TrackSettings[0][0];
    EXPECT_EQ(track.dMin1, -1000.0); // in time mode choosing a value keeps the range
    CEditReplace* pMin = pPane->Value(0).pEditMin;
    // A text that is not a number from end to end, such as 12x, must leave -1000 stored and set
    // the error mark.
    for (const char* pszText : {"nan", "inf", "-", "", "12x"}) {
        pMin->SetText(QString::fromLatin1(pszText), true);
        EXPECT_EQ(track.dMin1, -1000.0) << pszText;
        EXPECT_TRUE(pMin->property("error").toBool()) << pszText;
    }
    // A comma is accepted as the decimal separator, and fractions are allowed.
    pMin->SetText(QStringLiteral("-500,5"), true);
    EXPECT_EQ(track.dMin1, -500.5);
    EXPECT_FALSE(pMin->property("error").toBool());
    pMin->SetText(QStringLiteral("2000"), true); // at or above the maximum
    // The maximum is 1000, so 2000 is stored as 1000 - 1 = 999 while the edit stays marked as
    // wrong.
    EXPECT_EQ(track.dMin1, 999.0);
    EXPECT_TRUE(pMin->property("error").toBool());
    // The spin takes the minimum up to one below the maximum and no further.
    pPane->OnSpin(0, false, 1);
    // 999 + 1 would reach the maximum, so the value stays; the edit now shows the stored number
    // and loses its mark.
    EXPECT_EQ(pMin->text(), QStringLiteral("999"));
    EXPECT_FALSE(pMin->property("error").toBool());
}

TEST_F(OnlineMessungDlgTest, RangeEditsShowElevenCharactersWholeInBothModes) {
    COnlineMessungDlg& dlg = OpenScope();
    ExpectRangesShowWhole(*dlg.DatenspurDlg());
    Click(dlg.XYRadio());
    // Without the switch, the second check would only repeat the first.
    ASSERT_EQ(Doc().m_iScopeMode, 1);
    ExpectRangesShowWhole(*dlg.DatenspurDlg());
}

TEST_F(OnlineMessungDlgTest, TrackStepsStopAtTheEndsAndResizingKeepsTheOffsetsInPlace) {
    COnlineMessungDlg& dlg = OpenScope();
    dlg.TrackScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(dlg.CurrentTrack(), 0);
    // Nine steps from track 0 would reach 9; the last of the eight tracks has index 7.
    for (int i = 0; i < 9; ++i) {
        dlg.TrackScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    }
    EXPECT_EQ(dlg.CurrentTrack(), 7);
    EXPECT_EQ(dlg.TrackTab()->tabText(0), QStringLiteral("Data track 8"));
    EXPECT_EQ(dlg.DatenspurDlg()->DefaultColor(), CNerixDoc::DefaultTrackColor(7));

    // Values span the plot height less 20 pixels, so offsets scale with this height.
    const int nHeight = dlg.PlotRect().height() - 20;
    Doc().m_TrackSettings[0][7].iOffset = 100;
    // A track that is not selected must be scaled too. With heights 400 and 600, for example, 100
    // becomes 150 and -51 becomes -76.5, rounded away from zero to -77.
    Doc().m_TrackSettings[0][1].iOffset = -51;
    dlg.resize(dlg.width(), dlg.height() + 200);
    QCoreApplication::processEvents();
    const int nNewHeight = dlg.PlotRect().height() - 20;
    ASSERT_EQ(nNewHeight, nHeight + 200);
    EXPECT_EQ(Doc().m_TrackSettings[0][7].iOffset, std::lround(100.0 * nNewHeight / nHeight));
    EXPECT_EQ(Doc().m_TrackSettings[0][1].iOffset, std::lround(-51.0 * nNewHeight / nHeight));
    EXPECT_EQ(dlg.Trackbar()->value(), Doc().m_TrackSettings[0][7].iOffset);
    // The slider reaches half the height, with halves rounded up: 601 would give 301.
    EXPECT_EQ(dlg.Trackbar()->maximum(), static_cast<int>(nNewHeight * 0.5 + 0.5));
}

#ifdef NERIX_DE_QM_DIR
TEST_F(OnlineMessungDlgTest, GermanEditionTranslatesTheWindow) {
    winport::TranslationSet translations;
    ASSERT_GT(translations.installFolder(QStringLiteral(NERIX_DE_QM_DIR)), 0);
    winport::StringTable::install(NerixStringTable());
    // SetUp() built the lists before the translations were installed, so they are built again.
    theApp.BuildValueLists();
    COnlineMessungDlg& dlg = OpenScope();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Oszilloskop"));
    EXPECT_EQ(dlg.TrackTab()->tabText(0), QStringLiteral("Datenspur 1"));
    EXPECT_EQ(dlg.TimeBaseLabel()->text(), QStringLiteral("Zeitbasis:"));
    EXPECT_EQ(dlg.DatenspurDlg()->ShowCheck()->text(), QStringLiteral("Anzeigen"));
    EXPECT_EQ(winport::StringTable::load(298), QStringLiteral("Abtastwerte verloren!"));
    EXPECT_EQ(dlg.TimeBaseCombo()->itemText(0), QStringLiteral("    15 Abtastwerte/Div"));
    Click(dlg.XYRadio());
    ExpectRangesShowWhole(*dlg.DatenspurDlg());
}
#endif

TEST_F(OnlineMessungDlgTest, PaintingShowsTheCachedPictureUntilTheNextPreparation) {
    COnlineMessungDlg& dlg = OpenScope();
    const QImage first = dlg.grab().toImage();
    EXPECT_TRUE(dlg.HasCachedRendering());
    const QPoint ptPlot = dlg.PlotRect().topLeft() + QPoint(33, 33);
    EXPECT_EQ(first.pixel(ptPlot), qRgb(0, 0, 0));
    // New values must discard the picture at once; the next paint builds it again.
    dlg.OnUpdate(nullptr, HINT_NEW_VALUES, nullptr);
    EXPECT_FALSE(dlg.HasCachedRendering());
    dlg.grab();
    EXPECT_TRUE(dlg.HasCachedRendering());
}

TEST_F(OnlineMessungDlgTest, MouseSetsTheCursorAndTheScrollBarMovesTheView) {
    ASSERT_TRUE(
        theApp.m_Stream.Open(m_dir.filePath(QStringLiteral("s.dat")).toLocal8Bit().constData(), 100000));
    std::vector<_STRUCT_FPGAVALUES> samples(3000);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The count sits above the two lowest bits, so slot 13 of a computed record reads back the
        // index i.
        samples[i].ulCNT = static_cast<uint32_t>(i) << 2;
    }
    ASSERT_TRUE(theApp.m_Stream.Write(samples));
    COnlineMessungDlg& dlg = OpenScope();
    // The document keeps its own copy of count and position, and the plot works from those, so
    // they are set before the update.
    Doc().m_nStreamCount = theApp.m_Stream.GetStoredSamples();
    Doc().m_nStreamPos = theApp.m_Stream.GetSampleCount();
    dlg.OnUpdate(nullptr, HINT_NEW_VALUES, nullptr);
    COnlineMessungGrafik& grafik = dlg.Grafik();
    // The view follows the end: 3000 samples less the 600 on screen.
    EXPECT_EQ(grafik.m_nStart, 2400);
    EXPECT_TRUE(dlg.PlotScrollBar()->isEnabled());
    EXPECT_FALSE(dlg.GoToEndButton()->isEnabled());

    dlg.PlotScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(grafik.m_nStart, 1800);
    // The scroll bar catches up only once events have run, while m_nStart changes at once.
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.PlotScrollBar()->value(), 1800);
    EXPECT_TRUE(dlg.GoToEndButton()->isEnabled());

    const QRect rc = dlg.PlotRect();
    QTest::mouseClick(&dlg, Qt::LeftButton, {}, rc.topLeft() + QPoint(rc.width() / 2, 40));
    // Half the width is half of 600 samples whatever the width in pixels, so the cursor lands 300
    // after the view's start.
    EXPECT_EQ(grafik.m_nCursor, 1800 + 300);
    EXPECT_DOUBLE_EQ(Doc().m_pCalc->m_CursorValues.dSlot[13], 2100.0);
    QTest::mouseClick(&dlg, Qt::RightButton, {}, rc.topLeft() + QPoint(20, 40));
    EXPECT_EQ(grafik.m_nCursor, -1);

    QTest::mouseClick(dlg.GoToEndButton(), Qt::LeftButton);
    EXPECT_EQ(grafik.m_nStart, 2400);
    EXPECT_FALSE(dlg.GoToEndButton()->isEnabled());
    // theApp outlives the test, so the stream must not stay open on a file in this test's folder.
    theApp.m_Stream.Close();
}
