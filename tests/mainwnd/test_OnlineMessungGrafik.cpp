// The oscilloscope plot against a real stream file: values to pixels, which samples the view shows
// (following, scrolled back, across the ring's wrap), the cursor, lost samples and the picture.
#include "COnlineMessungGrafik.h"

#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixStream.h"
#include "NerixStringTable.h"
#include "winport/StringTable.h"

#include "platform/Clock.h"

#include "../controls/GuiTestMain.h"
#include "../core/UserLocaleChild.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kCountValue = 12; // value index of the count: slot 13 of a computed record

// A sample that says which it is: its count value is its sequence number.
_STRUCT_FPGAVALUES Sample(int nSeq) {
    _STRUCT_FPGAVALUES sample{};
    sample.ulCNT = static_cast<uint32_t>(nSeq) << 2;
    sample.ssSIN_ADCValue = static_cast<int16_t>(nSeq % 1000);
    return sample;
}

class OnlineMessungGrafik : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        winport::StringTable::install(NerixStringTable());
        theApp.BuildValueLists();
        theApp.m_bMeasuring = 0;
        m_doc = std::make_unique<CNerixDoc>();
        m_doc->SetDefaults();
        m_doc->m_iTimeBase = {60, 60}; // W = 600 samples on a plot 600 pixels wide
        _STRUCT_DATENSPUR& track = m_doc->m_TrackSettings[0][0];
        track.bShow = 1;
        track.iValue1 = track.iListPos1 = kCountValue;
        track.dMin1 = 0.0;
        track.dMax1 = 100000.0;
    }

    void TearDown() override {
        m_doc.reset();
        theApp.m_Stream.Close();
        theApp.m_bMeasuring = 0;
        theApp.m_iMaxSampleCount = 100000;
    }

    void OpenStream(int nCapacity) {
        theApp.m_iMaxSampleCount = nCapacity;
        ASSERT_TRUE(theApp.m_Stream.Open(m_dir.filePath(QStringLiteral("s.dat")).toLocal8Bit().constData(),
                                         nCapacity));
    }

    // Appends samples m_nNext.. and copies count and position to the document as a tick does.
    void Append(int nCount) {
        std::vector<_STRUCT_FPGAVALUES> samples;
        for (int i = 0; i < nCount; ++i) {
            samples.push_back(Sample(m_nNext++));
        }
        ASSERT_TRUE(theApp.m_Stream.Write(samples));
        m_doc->m_nStreamCount = theApp.m_Stream.GetStoredSamples();
        m_doc->m_nStreamPos = theApp.m_Stream.GetSampleCount();
    }

    void Update(bool bDirect = false, bool bForce = false) {
        m_grafik.Update(m_doc.get(), kRect, bDirect, bForce);
    }

    // The sequence numbers of the records the plot had computed for its own view.
    std::vector<int> ScrollRecords(int nCount) {
        std::lock_guard lock(m_doc->m_pCalc->m_csCalc);
        std::vector<int> seqs;
        for (int i = 0; i < nCount; ++i) {
            seqs.push_back(
                static_cast<int>(m_doc->m_pCalc->m_pScrollValues[static_cast<size_t>(i)].dSlot[13]));
        }
        return seqs;
    }

    static inline const QRect kRect{0, 0, 600, 420};
    platform::VirtualTimeScope m_time;
    QTemporaryDir m_dir;
    std::unique_ptr<CNerixDoc> m_doc;
    COnlineMessungGrafik m_grafik;
    int m_nNext = 0;
};

} // namespace

TEST_F(OnlineMessungGrafik, ValuesBecomePixelsInBothModes) {
    _STRUCT_DATENSPUR track;
    track.dMin1 = -1000.0;
    track.dMax1 = 1000.0;
    track.dMin2 = 0.0;
    track.dMax2 = 50.0;
    struct Row {
        int iOffset;
        double dValue;
        double dY;
    };
    for (const Row& row : {Row{0, 1000.0, 0.0}, Row{0, -1000.0, 400.0}, Row{0, 0.0, 200.0},
                           Row{25, 1000.0, 25.0}, Row{-40, -1000.0, 360.0}}) {
        track.iOffset = row.iOffset;
        const COnlineMessungGrafik::SScale s = COnlineMessungGrafik::TimeScale(track, 60, 600.0, 420.0);
        EXPECT_DOUBLE_EQ(row.dY, s.dScaleY * row.dValue + s.dOffsetY) << row.dValue << " " << row.iOffset;
        EXPECT_DOUBLE_EQ(1.0, s.dScaleX); // 600 pixels for 10 x 60 samples
        EXPECT_DOUBLE_EQ(200.0, s.dUnitsPerDiv);
    }
    // X/Y: each range's centre on the plot centre, each range m = min(w - 100, h - 120) pixels.
    const COnlineMessungGrafik::SScale xy = COnlineMessungGrafik::XYScale(track, 600.0, 420.0);
    EXPECT_DOUBLE_EQ(300.0, xy.dScaleX * 0.0 + xy.dOffsetX);
    EXPECT_DOUBLE_EQ(200.0, xy.dScaleY * 25.0 + xy.dOffsetY);
    EXPECT_DOUBLE_EQ(450.0, xy.dScaleX * 1000.0 + xy.dOffsetX);
    EXPECT_DOUBLE_EQ(50.0, xy.dScaleY * 50.0 + xy.dOffsetY);

    // No range width, no plot height, the widest range: finite numbers, the value on the middle.
    for (const auto& [dMin, dMax] :
         {std::pair{5.0, 5.0}, std::pair{7.0, 3.0}, std::pair{-DBL_MAX, DBL_MAX}}) {
        track.iOffset = 0;
        track.dMin1 = track.dMin2 = dMin;
        track.dMax1 = track.dMax2 = dMax;
        for (double h : {420.0, 0.0}) {
            for (const COnlineMessungGrafik::SScale& s :
                 {COnlineMessungGrafik::TimeScale(track, 60, 600.0, h),
                  COnlineMessungGrafik::XYScale(track, 600.0, h)}) {
                for (double d : {s.dScaleX, s.dScaleY, s.dOffsetX, s.dOffsetY, s.dUnitsPerDiv}) {
                    EXPECT_TRUE(std::isfinite(d)) << dMin << " " << dMax << " " << h;
                }
            }
        }
    }
}

TEST_F(OnlineMessungGrafik, FollowingViewShowsTheNewestSamplesAndAScrolledViewStays) {
    OpenStream(100000);
    EXPECT_NO_FATAL_FAILURE(Update()); // an empty stream
    EXPECT_FALSE(m_grafik.m_Scroll.bEnabled);
    EXPECT_FLOAT_EQ(15.0f, m_grafik.m_fMarkerX);
    EXPECT_FLOAT_EQ(570.0f, m_grafik.m_fMarkerWidth);
    Append(2000);
    Update();
    EXPECT_TRUE(m_grafik.m_bFollow);
    EXPECT_EQ(1400, m_grafik.m_nStart);
    EXPECT_EQ(2000, m_grafik.m_Scroll.nMax);
    EXPECT_EQ(600, m_grafik.m_Scroll.nPage);
    EXPECT_EQ(1400, m_grafik.m_Scroll.nPos);
    EXPECT_FALSE(m_grafik.m_bBtnEndEnabled);

    // One line is one division, one page one screen; never beyond either end.
    ASSERT_TRUE(m_grafik.OnHScroll(COnlineMessungGrafik::EScroll::LineLeft, 0));
    EXPECT_EQ(1340, m_grafik.m_nStart);
    ASSERT_TRUE(m_grafik.OnHScroll(COnlineMessungGrafik::EScroll::PageLeft, 0));
    EXPECT_EQ(740, m_grafik.m_nStart);
    EXPECT_EQ((std::vector<int>{740, 741, 742}), ScrollRecords(3));
    EXPECT_TRUE(m_grafik.m_bBtnEndEnabled);
    ASSERT_TRUE(m_grafik.OnHScroll(COnlineMessungGrafik::EScroll::Thumb, 5));
    EXPECT_TRUE(m_grafik.OnHScroll(COnlineMessungGrafik::EScroll::LineLeft, 0)); // the last 5 samples
    EXPECT_EQ(0, m_grafik.m_nStart);
    EXPECT_FALSE(m_grafik.OnHScroll(COnlineMessungGrafik::EScroll::LineLeft, 0));
    ASSERT_TRUE(m_grafik.OnHScroll(COnlineMessungGrafik::EScroll::Thumb, 1000));
    EXPECT_EQ(1000, m_grafik.m_nStart);

    // New samples leave a scrolled view where it is; its traces stay held.
    Append(10);
    Update();
    EXPECT_FALSE(m_grafik.m_bFollow);
    EXPECT_EQ(1000, m_grafik.m_nStart);
    EXPECT_EQ(1, m_doc->m_pCalc->m_bHold.load());

    m_grafik.GoToEnd();
    Update(false, true);
    EXPECT_TRUE(m_grafik.m_bFollow);
    EXPECT_EQ(1410, m_grafik.m_nStart);
    EXPECT_FALSE(m_grafik.OnHScroll(COnlineMessungGrafik::EScroll::PageRight, 0)); // at the end already
    EXPECT_EQ(1410, m_grafik.m_nStart);
}

TEST_F(OnlineMessungGrafik, ScrollingReadsAcrossTheRingsWrapAndSkipsTheOldestHundred) {
    OpenStream(1000);
    Append(1500); // the oldest sample now is 500, at file record 500
    Update();
    ASSERT_EQ(1000, m_grafik.m_nSamples);
    ASSERT_TRUE(m_grafik.OnHScroll(COnlineMessungGrafik::EScroll::Thumb, 300));
    std::vector<int> expected;
    for (int i = 0; i < 600; ++i) {
        expected.push_back(800 + i); // sample indexes 300..899: file records 800..999, then 0..399
    }
    EXPECT_EQ(expected, ScrollRecords(600));
    ASSERT_TRUE(m_grafik.OnHScroll(COnlineMessungGrafik::EScroll::Thumb, 0));
    EXPECT_EQ(600, ScrollRecords(1).front()); // the next write overwrites the oldest hundred
}

TEST_F(OnlineMessungGrafik, CursorShowsTheSampleUnderItAndStaysAtTheStartOfTheStream) {
    OpenStream(100000);
    Append(300); // fewer than one screen: the view starts at sample 0
    Update();
    ASSERT_EQ(0, m_grafik.m_nStart);
    const auto result =
        m_grafik.OnMouse(COnlineMessungGrafik::EMouse::Press, QPoint(120, 50), Qt::LeftButton);
    EXPECT_TRUE(result.bInvalidate);
    EXPECT_EQ(120, m_grafik.m_nCursor);
    EXPECT_DOUBLE_EQ(120.0, m_doc->m_pCalc->m_CursorValues.dSlot[13]);
    Append(10);
    Update();
    EXPECT_EQ(120, m_grafik.m_nCursor); // it stays where the user put it
    EXPECT_FLOAT_EQ(120.0f, m_grafik.m_fCursorX);

    // Past the newest sample there is nothing to show: no cursor moves there.
    m_grafik.OnMouse(COnlineMessungGrafik::EMouse::Press, QPoint(310, 50), Qt::LeftButton);
    EXPECT_EQ(120, m_grafik.m_nCursor);
    m_grafik.OnMouse(COnlineMessungGrafik::EMouse::Press, QPoint(309, 50), Qt::LeftButton);
    EXPECT_EQ(309, m_grafik.m_nCursor);
    // The information strip and other buttons do nothing; the right button removes it.
    m_grafik.OnMouse(COnlineMessungGrafik::EMouse::Press, QPoint(50, 410), Qt::LeftButton);
    m_grafik.OnMouse(COnlineMessungGrafik::EMouse::Move, QPoint(50, 50), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(309, m_grafik.m_nCursor);
    EXPECT_TRUE(
        m_grafik.OnMouse(COnlineMessungGrafik::EMouse::Press, QPoint(50, 50), Qt::RightButton).bInvalidate);
    EXPECT_EQ(-1, m_grafik.m_nCursor);

    // A following view keeps the cursor at its place on the screen while measuring.
    Append(990); // 1300 samples: the view shows 700..1299
    Update();
    m_grafik.OnMouse(COnlineMessungGrafik::EMouse::Press, QPoint(599, 50), Qt::LeftButton);
    EXPECT_EQ(1299, m_grafik.m_nCursor);
    theApp.m_bMeasuring = 1;
    Append(10);
    Update();
    EXPECT_EQ(1309, m_grafik.m_nCursor);
    EXPECT_DOUBLE_EQ(1309.0, m_doc->m_pCalc->m_CursorValues.dSlot[13]);
    m_doc->m_iScopeMode = 1;
    Update();
    EXPECT_EQ(-1, m_grafik.m_nCursor); // X/Y mode has no cursor
}

TEST_F(OnlineMessungGrafik, LostSamplesShowWhileTheStreamHoldsAGap) {
    OpenStream(100000);
    theApp.m_bMeasuring = 1;
    Append(10);
    Update();
    for (int i = 0; i < 3; ++i) {
        Append(10);
        Update();
    }
    Append(20); // two ticks between two updates lose nothing
    Update();
    EXPECT_FALSE(m_grafik.m_bLostSamples);
    Append(13); // one tick came short
    Update();
    EXPECT_TRUE(m_grafik.m_bLostSamples);
    Append(10);
    Update();
    EXPECT_TRUE(m_grafik.m_bLostSamples);
    OpenStream(100000); // a new measurement starts a new stream
    m_doc->m_nStreamCount = m_doc->m_nStreamPos = 0;
    Update();
    EXPECT_FALSE(m_grafik.m_bLostSamples);
    Append(10);
    Update();
    platform::Clock::sleepMs(600);
    Update(); // a tick or two without samples is no loss (the acquisition may lag a tick)
    EXPECT_FALSE(m_grafik.m_bLostSamples);
    platform::Clock::sleepMs(600);
    Update(); // a second without a sample while measuring: the reads fail
    EXPECT_TRUE(m_grafik.m_bLostSamples);
}

TEST_F(OnlineMessungGrafik, PictureHasTheBlackBackgroundDashedGridAndLegend) {
    Update();
    QImage image(kRect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    m_grafik.Draw(painter);
    painter.end();
    EXPECT_EQ(qRgb(0, 0, 0), image.pixel(33, 333));
    // Vertical grid line 1 at x 60, dashed 3 on 3; the axes are white.
    int nGrey = 0;
    for (int y = 100; y < 112; ++y) {
        nGrey += image.pixel(60, y) == qRgb(0x96, 0x96, 0x96) ? 1 : 0;
    }
    EXPECT_EQ(6, nGrey);
    EXPECT_EQ(qRgb(255, 255, 255), image.pixel(300, 333));
    EXPECT_EQ(qRgb(255, 0, 0), image.pixel(8, 8)); // the legend's square in track 1's colour
}

// The reference circles' labels follow the user's decimal separator.
TEST(OnlineMessungGrafikLabels, CircleLabelsUseTheGermanUsersDecimalSeparator) {
    if (!InUserLocale("de_DE.UTF-8")) {
        return;
    }
    EXPECT_EQ(COnlineMessungGrafik::CircleLabel('+', 0.56), QStringLiteral("+0,56"));
    EXPECT_EQ(COnlineMessungGrafik::CircleLabel('-', 1.0), QStringLiteral("-1,00"));
}

TEST(OnlineMessungGrafikLabels, CircleLabelsUseTheEnglishUsersDecimalSeparator) {
    if (!InUserLocale("en_US.UTF-8")) {
        return;
    }
    EXPECT_EQ(COnlineMessungGrafik::CircleLabel('+', 0.56), QStringLiteral("+0.56"));
}

TEST_F(OnlineMessungGrafik, MakerModeShowsTheMeanFrameRateOfTenPaints) {
    theApp.m_bHovikMode = 1;
    Update();
    QImage image(kRect.size(), QImage::Format_ARGB32_Premultiplied);
    for (int nPaint = 1; nPaint <= 11; ++nPaint) {
        QPainter painter(&image);
        m_grafik.Draw(painter);
        EXPECT_EQ(nPaint == 11, m_grafik.m_dFps != COnlineMessungGrafik::kNoFps) << nPaint;
        platform::Clock::sleepMs(nPaint <= 5 ? 20 : 10);
    }
    // The first paint starts the watch; then five intervals of 20 ms and five of 10 ms.
    EXPECT_NEAR(m_grafik.m_dFps, (5 * 50.0 + 5 * 100.0) / 10.0, 0.5);
    theApp.m_bHovikMode = 0;
}
