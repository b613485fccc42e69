// Lamps by state and image set, the fallback when a picture is missing, and the sensor strip.
#include "CGdiPlusBitmapResource.h"
#include "CStaticLEDSensorStatus.h"
#include "CStatusLED.h"
#include "GuiTestMain.h"

#include <QImage>

#include <array>

namespace {

// Checks lamps by comparing loaded pictures and by reading pixels of grabbed images. A single lamp
// picks a picture from its image set and state, and draws a plain shape if there is none. The
// sensor strip instead turns flag bits into a mask of lit lamps, which then decides the colour of
// its five fields. CentrePixel takes its point from sizeHint, not from the widget's size, because
// the picture sits in the top left corner of a possibly larger widget.
QRgb CentrePixel(CStatusLED& lamp) {
    const QImage image = lamp.grab().toImage();
    return image.pixel(lamp.sizeHint().width() / 2, lamp.sizeHint().height() / 2);
}

TEST(CStatusLED, EachImageSetHasItsSizeAndFourDifferentPictures) {
    struct Case {
        int nSet;
        QSize size;
        std::array<unsigned, 4> anIds; // off, red, yellow, green
    };
    const Case cases[] = {
        {0, {14, 14}, {254, 211, 255, 210}},
        {1, {33, 33}, {140, 143, 141, 142}},
        {2, {39, 14}, {603, 604, 605, 606}},
    };
    for (const Case& c : cases) {
        CStatusLED lamp(c.nSet);
        EXPECT_EQ(lamp.sizeHint(), c.size) << c.nSet;
        // The order must match anIds, because one index selects both the state and the picture
        // expected for it.
        const std::array<int, 4> anStates{LED_STATE_OFF, LED_STATE_RED, LED_STATE_YELLOW, LED_STATE_GREEN};
        for (std::size_t i = 0; i < anStates.size(); ++i) {
            CGdiPlusBitmapResource expected;
            ASSERT_TRUE(expected.Load(c.anIds[i])) << c.anIds[i];
            const CGdiPlusBitmapResource& shown = lamp.PictureFor(anStates[i]);
            ASSERT_FALSE(shown.IsEmpty());
            // Compares the bitmaps themselves and not their addresses, as the expected picture is
            // loaded separately.
            EXPECT_EQ(*shown.m_pBitmap, *expected.m_pBitmap) << c.nSet << " state " << anStates[i];
            EXPECT_EQ(shown.m_pBitmap->size(), c.size);
        }
    }
}

TEST(CStatusLED, StateSelectsThePictureDrawnInTheTopLeftCorner) {
    CStatusLED lamp(0);
    // Larger than the 14 x 14 picture, so that point (17, 17) lies outside it and can show whether
    // anything is drawn beyond its edge.
    lamp.resize(20, 20);
    lamp.SetState(LED_STATE_OFF);
    const QRgb nOff = CentrePixel(lamp);
    const QRgb nOutsideOff = lamp.grab().toImage().pixel(17, 17);
    lamp.SetState(8); // unknown states show the off picture
    EXPECT_EQ(CentrePixel(lamp), nOff);

    std::array<QRgb, 3> anLit{};
    const std::array<int, 3> anStates{LED_STATE_RED, LED_STATE_YELLOW, LED_STATE_GREEN};
    for (std::size_t i = 0; i < anStates.size(); ++i) {
        lamp.SetState(anStates[i]);
        EXPECT_EQ(lamp.GetState(), anStates[i]);
        anLit[i] = CentrePixel(lamp);
        EXPECT_NE(anLit[i], nOff);
        // Nothing is drawn beyond the picture's 14 x 14.
        EXPECT_EQ(lamp.grab().toImage().pixel(17, 17), nOutsideOff);
    }
    // Entry 0 was taken in the red state and entry 2 in the green one; the stronger channel shows
    // that the two are not swapped.
    EXPECT_GT(qRed(anLit[0]), qGreen(anLit[0]));
    EXPECT_GT(qGreen(anLit[2]), qRed(anLit[2]));
}

TEST(CStatusLED, MissingPicturesDrawAPlainLampInstead) {
    CGdiPlusBitmapResource missing;
    EXPECT_FALSE(missing.Load(QStringLiteral("9999")));
    EXPECT_TRUE(missing.IsEmpty());

    CStatusLED lamp(7); // no such image set: none of its pictures exists
    EXPECT_TRUE(lamp.PictureFor(LED_STATE_GREEN).IsEmpty());
    // Without a picture to measure, the lamp falls back to 14 x 14, so it still has a usable size
    // and centre.
    EXPECT_EQ(lamp.sizeHint(), QSize(14, 14));
    lamp.resize(lamp.sizeHint());
    lamp.SetState(LED_STATE_GREEN);
    const QRgb nGreen = CentrePixel(lamp);
    lamp.SetState(LED_STATE_OFF);
    const QRgb nOff = CentrePixel(lamp);
    EXPECT_NE(nGreen, nOff);
    EXPECT_GT(qGreen(nGreen), qRed(nGreen));
}

TEST(CStaticLEDSensorStatus, FlagsLightTheirLamps) {
    struct Case {
        int nFlags;
        std::uint32_t nMask;
    };
    // Bits of the mask are lamps, bit 0 being lamp 0. No flags light the middle lamp: 0 gives
    // 0b00100. Flag 1 lights lamp 1, 3 adds lamp 0, and 12 lights lamps 3 and 4. With 15 the four
    // outer lamps are lit and the middle one is dark. The value -1 darkens the strip, although its
    // bits are all set.
    const Case cases[] = {{0, 0b00100}, {3, 0b00011}, {12, 0b11000}, {1, 0b00010}, {15, 0b11011}, {-1, 0}};
    CStaticLEDSensorStatus strip;
    // One strip is used for the whole list, so lamps of the previous status must go out when the
    // next one is set.
    for (const Case& c : cases) {
        strip.SetSensorStatus(c.nFlags);
        EXPECT_EQ(strip.GetLampMask(), c.nMask) << c.nFlags;
    }
}

TEST(CStaticLEDSensorStatus, SixtyPixelStripHasTenPixelLampsOnBlack) {
    CStaticLEDSensorStatus strip;
    strip.resize(60, 16);
    strip.SetSensorStatus(3); // lamps 0 and 1 lit
    const QImage image = strip.grab().toImage();
    // Lamps are 10 pixels wide with 2 black pixels before each, so the left edges are 12 apart: 2,
    // 14, 26, 38 and 50. The last lamp ends at column 59, the edge of the strip.
    const std::array<int, 5> anLefts{2, 14, 26, 38, 50};
    // The first two colours are the lit ones for status 3; the other three are the dark shades of
    // unlit lamps, which are not plain black.
    const std::array<QRgb, 5> anExpected{qRgb(0xFF, 0x28, 0x28), qRgb(0xFE, 0xEA, 0x5A),
                                         qRgb(0x00, 0x22, 0x00), qRgb(0x36, 0x22, 0x00),
                                         qRgb(0x37, 0x00, 0x00)};
    for (std::size_t i = 0; i < anLefts.size(); ++i) {
        const int x = anLefts[i];
        EXPECT_EQ(image.pixel(x, 8), anExpected[i]) << "lamp " << i;
        // Tests the lamp's last column and its top row, so a lamp that is too narrow or starts too
        // low is noticed.
        EXPECT_EQ(image.pixel(x + 9, 2), anExpected[i]) << "lamp " << i;
        // After the last lamp x + 10 would be 60, outside the image, so there is no gap to test.
        if (i + 1 < anLefts.size()) {
            EXPECT_EQ(image.pixel(x + 10, 8), qRgb(0, 0, 0)) << "gap after lamp " << i;
        }
        EXPECT_EQ(image.pixel(x, 1), qRgb(0, 0, 0)) << "frame above lamp " << i;
        EXPECT_EQ(image.pixel(x, 14), qRgb(0, 0, 0)) << "frame below lamp " << i;
    }
}

} // namespace
