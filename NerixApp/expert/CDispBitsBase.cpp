/*
 * Draws one half of a register as a row of lamps, laid out in fixed pixels from the right edge.
 * The constructor creates the lamps, captions and separators once, with lamps grey, captions empty
 * and separators hidden. Later calls only change their state: the word lights the lamps, while the
 * caption table and separator mask come from CBitViewLayout. Values, captions and separators can
 * be set in any order, since none of them reads what another has set.
 */
#include "CDispBitsBase.h"

#include "CBitCaption.h"
#include "CStatusLED.h"

#include <QFont>
#include <QLabel>

#include <algorithm>

namespace {

// Columns 42 px apart, offset 0 at the right; the caption over its lamp, the separator between two
// captions, level with their names.
constexpr int kRightColumnX = 643;
// Taken from CBitViewLayout because its caption shifts are computed in this unit; a different step
// here would put captions off the middle of their fields.
constexpr int kColumnStep = CBitViewLayout::kColumnStep;
constexpr int kCaptionY = 2;
constexpr int kCaptionWidth = 30;
constexpr int kCaptionHeight = 26;
constexpr int kLampY = 30;
constexpr int kLampWidth = 39; // the whole oblong picture of the lamps' set
constexpr int kLampHeight = 14;
constexpr int kSeparatorWidth = 12;
constexpr int kSeparatorHeight = 14;
constexpr int kSeparatorY = kCaptionY + kCaptionHeight - kSeparatorHeight;
constexpr int kViewWidth = 690;
constexpr int kViewHeight = 48;
constexpr int kCaptionPixelSize = 10;
constexpr int kStatusLedImageSet = 2;

// Left edge of a column's caption: offset 0 gives 643, offset 15 gives 643 - 42 * 15 = 13.
int ColumnX(int iOffset) {
    return kRightColumnX - kColumnStep * iOffset;
}

} // namespace

CDispBitsBase::CDispBitsBase(int iFirstBit, QWidget* pParent) : QWidget(pParent), m_iFirstBit(iFirstBit) {
    setFixedSize(kViewWidth, kViewHeight);
    // A child widget doesn't paint its own background by default, so the white palette colour
    // needs this.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont captionFont(QStringLiteral("Tahoma"));
    captionFont.setPixelSize(kCaptionPixelSize);
    captionFont.setWeight(QFont::Light);
    for (int k = 0; k < kBits; ++k) {
        auto* pLed = new CStatusLED(kStatusLedImageSet, this);
        // The lamp is wider than the caption, so it starts (30 - 39) / 2 = -4 pixels to the left
        // of it.
        pLed->setGeometry(ColumnX(k) + (kCaptionWidth - kLampWidth) / 2, kLampY, kLampWidth, kLampHeight);
        pLed->SetState(LED_STATE_OFF);
        pLed->setToolTip(QStringLiteral("BIT%1").arg(m_iFirstBit + k));
        m_ledBit.at(static_cast<std::size_t>(k)) = pLed;
        auto* pCaption = new CBitCaption(this);
        pCaption->setFont(captionFont);
        pCaption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        pCaption->setGeometry(ColumnX(k), kCaptionY, kCaptionWidth, kCaptionHeight);
        m_lblCaption.at(static_cast<std::size_t>(k)) = pCaption;
    }
    for (int k = 0; k < kBits - 1; ++k) {
        auto* pSeparator = new QLabel(QStringLiteral("|"), this);
        pSeparator->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        // Fills exactly the 12 pixel gap between two captions: for k = 0 it spans x 631 to 643.
        pSeparator->setGeometry(ColumnX(k) - (kColumnStep - kCaptionWidth) / 2 - kSeparatorWidth / 2,
                                kSeparatorY, kSeparatorWidth, kSeparatorHeight);
        pSeparator->hide();
        m_lblSeparator.at(static_cast<std::size_t>(k)) = pSeparator;
    }
}

CDispBitsBase::~CDispBitsBase() = default;

void CDispBitsBase::ShowValue(WORD wValue) {
    for (int k = 0; k < kBits; ++k) {
        m_ledBit.at(static_cast<std::size_t>(k))
            ->SetState(((wValue >> k) & 1) != 0 ? LED_STATE_GREEN : LED_STATE_OFF);
    }
}

// The table covers all 32 register bits, so m_iFirstBit picks this view's half of it.
void CDispBitsBase::SetCaptions(const CBitViewLayout::CaptionTable& captions) {
    for (int k = 0; k < kBits; ++k) {
        const CBitViewLayout::SCaption& caption = captions.at(static_cast<std::size_t>(m_iFirstBit + k));
        CBitCaption* pLabel = m_lblCaption.at(static_cast<std::size_t>(k));
        pLabel->setText(QString::fromLatin1(caption.pszText));
        // A caption wider than its place in the font at hand grows about its middle; the captions
        // have no background, so it may reach over the empty ones beside it.
        const int nWidth = kCaptionWidth + caption.iExtraWidth;
        // The hint depends on the text, so it is taken after setText. With 42 pixels planned and
        // 50 needed, the label grows by 8 and starts 4 further left; extra height goes upwards, so
        // the bottom edge stays put.
        const QSize need = pLabel->sizeHint();
        const int nGrow = std::max(0, need.width() - nWidth);
        const int nHeight = std::max(kCaptionHeight, need.height());
        pLabel->setGeometry(ColumnX(k) - caption.iShift - nGrow / 2, kCaptionY + kCaptionHeight - nHeight,
                            nWidth + nGrow, nHeight);
        // Separators were created after the captions and would otherwise be drawn over a caption
        // that reaches across them.
        pLabel->raise();
    }
}

void CDispBitsBase::SetSeparators(std::uint16_t uMask) {
    for (int k = 0; k < kBits - 1; ++k) {
        m_lblSeparator.at(static_cast<std::size_t>(k))->setVisible(((uMask >> k) & 1u) != 0);
    }
}

int CDispBitsBase::LampState(int iOffset) const {
    return m_ledBit.at(static_cast<std::size_t>(iOffset))->GetState();
}

QString CDispBitsBase::Caption(int iOffset) const {
    return m_lblCaption.at(static_cast<std::size_t>(iOffset))->text();
}

const CStatusLED* CDispBitsBase::Lamp(int iOffset) const {
    return m_ledBit.at(static_cast<std::size_t>(iOffset));
}

const CBitCaption* CDispBitsBase::CaptionLabel(int iOffset) const {
    return m_lblCaption.at(static_cast<std::size_t>(iOffset));
}

bool CDispBitsBase::IsSeparatorShown(int iOffset) const {
    // isVisible() would be false for as long as the view itself isn't on screen; isHidden() tells
    // what SetSeparators chose.
    return !m_lblSeparator.at(static_cast<std::size_t>(iOffset))->isHidden();
}
