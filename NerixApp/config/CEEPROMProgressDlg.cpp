/*
 * Builds a hidden child frame with a text and a progress bar, and shows it when Start is called.
 * Start sets the scale, SetDone then moves the bar on that scale; reaching the total does not hide
 * the box, which is left to the caller.
 */
#include "CEEPROMProgressDlg.h"

#include "CTextProgressCtrl.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// 179 x 28 dialog units, with room for the bar under the text.
constexpr int kWidth = 269;
constexpr int kHeight = 72;

} // namespace

CEEPROMProgressDlg::CEEPROMProgressDlg(QWidget* pParent) : QFrame(pParent) {
    setProperty("id", int{IDD});
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* pLayout = new QVBoxLayout(this);
    m_pText = new QLabel(tr("EEPROM operation pending, please wait..."), this);
    m_pText->setAlignment(Qt::AlignCenter);
    m_pProgress = new CTextProgressCtrl(this);
    m_pProgress->setFixedHeight(18);
    pLayout->addWidget(m_pText);
    pLayout->addWidget(m_pProgress);
    // Never narrower than the text in the font at hand.
    resize(QSize(kWidth, kHeight).expandedTo(sizeHint()));
    hide();
}

void CEEPROMProgressDlg::Start(int nTotal) {
    m_pProgress->SetRange(0, nTotal);
    m_pProgress->SetPos(0);
    // Centred at each start, as the parent may have been resized since. A parent 600 wide and a
    // box 269 wide give x = 331 / 2 = 165.
    if (parentWidget() != nullptr) {
        move((parentWidget()->width() - width()) / 2, (parentWidget()->height() - height()) / 2);
    }
    show();
    // Raised above sibling widgets, which could otherwise cover it.
    raise();
    setFocus();
}

void CEEPROMProgressDlg::SetDone(int nDone) {
    m_pProgress->SetPos(nDone);
}
