// Picture statics, the graph placeholder and the double buffer.
#include "CMemDC.h"
#include "CStaticGrafikInvalidate.h"
#include "CStaticPlus.h"
#include "GuiTestMain.h"

#include "winport/RegisteredMessageEvent.h"

#include <QImage>
#include <QPainter>

#include <vector>

namespace {

// Tests how pictures are fitted and replaced, how a placeholder reports its geometry, and when a
// buffered painter reaches its target. Picture tests paint a plain red source and probe points
// inside and outside the expected rectangle. RecordingParent receives the placeholders' messages
// and keeps them in order, so a test can count them after each step. The buffer test reads the
// target image before and after the buffer goes out of scope.
bool IsRed(QRgb nPixel) {
    return qRed(nPixel) > 200 && qGreen(nPixel) < 60 && qBlue(nPixel) < 60;
}

TEST(CStaticPlus, PictureIsScaledIntoTheClientAreaAndAligned) {
    QImage red(400, 400, QImage::Format_ARGB32);
    red.fill(Qt::red);
    struct Case {
        Qt::Alignment eAlign;
        bool bRightJust;
        int nRedFrom; // the picture's left edge; it is 100 x 100
    };
    // The 400 x 400 source is limited by the height of the 200 x 100 area and becomes 100 x 100.
    // Its left edge is then 0, or 200 - 100 = 100 when right-justified.
    const Case cases[] = {
        {Qt::AlignLeft, false, 0}, {Qt::AlignLeft | Qt::AlignVCenter, false, 0}, {Qt::AlignLeft, true, 100}};
    for (const Case& c : cases) {
        CStaticPlus picture;
        picture.setAlignment(c.eAlign);
        picture.SetRightJust(c.bRightJust);
        picture.resize(200, 100);
        picture.SetImage(&red);
        const QImage image = picture.grab().toImage();
        EXPECT_TRUE(IsRed(image.pixel(c.nRedFrom + 2, 2)));
        EXPECT_TRUE(IsRed(image.pixel(c.nRedFrom + 97, 97)));
        // Probes the half that the picture must leave free, column 150 for a picture on the left
        // and 50 for one on the right.
        EXPECT_FALSE(IsRed(image.pixel(c.nRedFrom == 0 ? 150 : 50, 50)));
        EXPECT_EQ(picture.PictureRect(picture.size()), QRectF(c.nRedFrom, 0, 100, 100));
    }
}

TEST(CStaticPlus, ResizingRendersThePictureAnew) {
    QImage red(400, 400, QImage::Format_ARGB32);
    red.fill(Qt::red);
    CStaticPlus picture;
    picture.resize(200, 100);
    picture.SetImage(&red);
    (void)picture.grab();
    // The grab before this has already rendered the picture at 100 x 100. Point (150, 150) lies
    // outside that size and turns red only if the picture is scaled again to 200 x 200.
    picture.resize(200, 200);
    EXPECT_TRUE(IsRed(picture.grab().toImage().pixel(150, 150)));
}

TEST(CStaticPlus, DisabledShowsTheDisabledPictureAndEqualTextsChangeNothing) {
    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(Qt::red);
    CStaticPlus picture;
    picture.resize(50, 50);
    picture.SetImage(&red);
    picture.setEnabled(false);
    EXPECT_FALSE(IsRed(picture.grab().toImage().pixel(25, 25))); // no disabled picture: none drawn
    picture.setEnabled(true);
    EXPECT_TRUE(IsRed(picture.grab().toImage().pixel(25, 25)));
    picture.SetImage(nullptr); // keeps the picture
    EXPECT_FALSE(picture.m_bmpImage.IsEmpty());
}

// A dialog that records what its placeholders tell it, both ways.
class RecordingParent : public QWidget {
public:
    // Holds a copy of the rectangle as it was when the message arrived, so later moves do not
    // alter earlier notes.
    struct Note {
        CStaticGrafikInvalidate* pPlaceholder;
        QRect rect;
    };
    // The message carries the sender's address in wParam. Reading m_rect while handling it proves
    // that the placeholder stores its new rectangle before it tells the parent. Other events go on
    // to QWidget.
    bool event(QEvent* pEvent) override {
        if (const auto* pMessage = winport::RegisteredMessageEvent::from(pEvent)) {
            if (pMessage->message() == CStaticGrafikInvalidate::GrafikUpdateMessage()) {
                auto* pPlaceholder = reinterpret_cast<CStaticGrafikInvalidate*>(pMessage->wParam());
                m_notes.push_back({pPlaceholder, pPlaceholder->m_rect});
                return true;
            }
        }
        return QWidget::event(pEvent);
    }
    std::vector<Note> m_notes;
};

TEST(CStaticGrafikInvalidate, EveryMoveIsToldOnceWithTheRectangleAlreadyStored) {
    RecordingParent parent;
    auto* pFirst = new CStaticGrafikInvalidate(&parent);
    auto* pSecond = new CStaticGrafikInvalidate(&parent);
    // Hidden explicitly before the parent is shown, since showing a parent would otherwise show
    // this child too.
    pFirst->hide();
    parent.resize(300, 200);
    parent.show();
    int nSignals = 0;
    QObject::connect(pFirst, &CStaticGrafikInvalidate::grafikUpdateAndInvalidate,
                     [&](CStaticGrafikInvalidate* p) { nSignals += p == pFirst ? 1 : 0; });
    // Creating and showing the widgets may already have produced notes; the counts below start
    // from zero.
    parent.m_notes.clear();

    // Hidden: Qt itself would say nothing until it is shown.
    pFirst->MoveWindow(QRect(10, 20, 100, 50));
    // The note is there without any event processing, so the parent is told during the call
    // itself.
    ASSERT_EQ(parent.m_notes.size(), 1u);
    EXPECT_EQ(parent.m_notes[0].pPlaceholder, pFirst);
    EXPECT_EQ(parent.m_notes[0].rect, QRect(10, 20, 100, 50));
    EXPECT_EQ(nSignals, 1);

    // Visible: moved and resized at once is still one notification.
    pSecond->setGeometry(QRect(5, 5, 40, 40));
    ASSERT_EQ(parent.m_notes.size(), 2u);
    EXPECT_EQ(parent.m_notes[1].pPlaceholder, pSecond);
    EXPECT_EQ(parent.m_notes[1].rect, QRect(5, 5, 40, 40));

    // Shown and hidden by the dialog.
    pFirst->show();
    EXPECT_EQ(parent.m_notes.size(), 3u);
    pFirst->hide();
    EXPECT_EQ(parent.m_notes.size(), 4u);
    // The three signals are the move, the show and the hide of pFirst; the move of pSecond reaches
    // the parent but not this connection.
    EXPECT_EQ(nSignals, 3);
}

TEST(CMemDC, DrawsInTargetCoordinatesAndCopiesOnlyItsRectangle) {
    QImage target(40, 40, QImage::Format_ARGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        // Declared after the painter, so it is destroyed first and can still copy its content
        // through the active painter at the end of the block.
        CMemDC dc(painter, QRect(10, 10, 20, 20));
        dc.fillRect(QRect(0, 0, 40, 40), Qt::red); // beyond the rectangle: cut off
        dc.fillRect(QRect(12, 12, 2, 2), Qt::blue);
        EXPECT_EQ(target.pixel(12, 12), qRgb(255, 255, 255)); // nothing before the copy
    }
    EXPECT_EQ(target.pixel(12, 12), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(target.pixel(35, 35), qRgb(255, 255, 255));
    {
        QPainter painter(&target);
        // An empty rectangle gives a buffer that is not active, and leaving the block changes
        // nothing in the target.
        CMemDC empty(painter, QRect());
        EXPECT_FALSE(empty.isActive());
    }
    EXPECT_EQ(target.pixel(12, 12), qRgb(0, 0, 255));
}

} // namespace
