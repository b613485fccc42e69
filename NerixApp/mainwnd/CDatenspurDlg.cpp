/*
 * Edits the display settings of the scope track that the owner has selected. A user action runs a
 * handler that fetches the track, returns when nothing would change, writes the field under the
 * calculation lock and ends in Changed, which redraws and marks the document modified. In the
 * other direction UpdateFromDocument fills the widgets from the track and finishes with
 * UpdateLayout, which adapts them to the scope mode. Typing, spinning and Auto set share one path
 * for ranges: ApplyRange stores the pair and ValidateRange marks what does not hold.
 * FillValueLists must have run before a stored value can be found in the lists.
 */
#include "CDatenspurDlg.h"

#include "CDatenspurRules.h"
#include "CEditReplace.h"
#include "CGroupLine.h"
#include "CNerixApp.h"
#include "COnlineMessungDlg.h"
#include "CUserLocale.h"
#include "ColorRef.h"
#include "winport/StringTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>

namespace {

constexpr unsigned kStringValue = 280;
constexpr unsigned kStringMinimum = 281;
constexpr unsigned kStringMaximum = 282;
constexpr unsigned kStringValueX = 283;
constexpr unsigned kStringMinimumX = 284;
constexpr unsigned kStringMaximumX = 285;
const QColor kErrorColor(255, 150, 150);
constexpr int kListMinChars = 8;
// The longest range an edit shows whole: a minus sign and ten digits (-1070000000).
const QString kWidestRange = QStringLiteral("-0000000000");
// A line edit's own room between its frame and its text, on each side, and its caret.
constexpr int kLineEditMargin = 2;
constexpr int kCaretWidth = 1;

// The colours the colour button offers besides the track's default: the eight track colours and
// eight more.
constexpr COLORREF kPalette[] = {
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 255),
    RGB(255, 128, 255), RGB(255, 128, 128), RGB(128, 128, 255), RGB(255, 128, 0),
    RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 255, 0),
    RGB(0, 128, 255),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(128, 64, 0),
};

// Draws a filled box with a black outline. A one-pixel outline of QRect size w by h covers w + 1
// by h + 1 pixels, hence the minus one: for 16 by 16 the rectangle is 15 by 15 and its right and
// bottom edges land on pixel 15.
QIcon Swatch(COLORREF cr, QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(ColorOf(cr));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return QIcon(pixmap);
}

// The width at which `edit` shows strText whole, in its own font and style.
int EditWidthFor(const QLineEdit& edit, const QString& strText) {
    // The style adds its own frame to the content size, so it is asked instead of adding a fixed
    // number. The content is the text advance plus 2 * 2 + 1 = 5 pixels for margins and caret, and
    // any margins set on the edit.
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
    const QMargins margins = edit.textMargins() + edit.contentsMargins();
    const QFontMetrics metrics = edit.fontMetrics();
    const QSize text(metrics.horizontalAdvance(strText) + 2 * kLineEditMargin + kCaretWidth + margins.left() +
                         margins.right(),
                     metrics.height());
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, &edit).width();
}

// The narrowest an "Auto\nset" button may be: its text and the style's margins, so that the range
// edits beside it keep their width.
int ButtonWidthFor(const QPushButton& button) {
    const QStyle* pStyle = button.style();
    return button.fontMetrics().size(0, button.text()).width() +
           2 * (pStyle->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
                pStyle->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button));
}

// A small scroll bar that serves as a pair of arrows. It rests at 0 in the range -1 to 1, which
// leaves one step free in either direction; its value has no meaning of its own.
QScrollBar* MakeSpin(QWidget* pParent, int nId) {
    auto* pSpin = new QScrollBar(Qt::Vertical, pParent);
    pSpin->setProperty("id", nId);
    pSpin->setRange(-1, 1);
    pSpin->setValue(0);
    pSpin->setFixedSize(16, 22);
    return pSpin;
}

} // namespace

CDatenspurDlg::CDatenspurDlg(COnlineMessungDlg* pOwner, QWidget* pParent)
    : CDialogEx(pParent), m_pOwner(pOwner) {
    // Clears the window type a dialog normally has, so that this one is embedded in its parent as
    // a pane instead of opening as a separate window.
    setWindowFlags(Qt::Widget);
    setProperty("id", int{IDD});
    BuildControls();
}

CDatenspurDlg::~CDatenspurDlg() = default;

// Guards the track fields against the calculation. Without a document or a calculation object the
// result is a lock that holds no mutex, so callers can write the same block in both cases. The
// handlers hold it just for the assignment and release it before they redraw.
std::unique_lock<std::recursive_mutex> CDatenspurDlg::LockCalc(CNerixDoc* pDoc) {
    if (pDoc == nullptr || !pDoc->m_pCalc) {
        return {};
    }
    return std::unique_lock(pDoc->m_pCalc->m_csCalc);
}

CNerixDoc* CDatenspurDlg::Doc() const {
    return dynamic_cast<CNerixDoc*>(m_pDocument);
}

// Finds the settings being edited, or null without a document of the right type. Normal and X/Y
// mode (1) keep separate sets, so the same track number leads to different settings after a mode
// switch. The pointer is fetched afresh in each handler because mode, track and document can
// change between two events.
_STRUCT_DATENSPUR* CDatenspurDlg::Track() const {
    CNerixDoc* pDoc = Doc();
    if (pDoc == nullptr) {
        return nullptr;
    }
    const size_t uMode = pDoc->m_iScopeMode == 1 ? 1 : 0;
    // The clamp keeps the index inside the array whatever the owner reports; a track of -1, for
    // instance, edits track 0.
    const auto uTrack = static_cast<size_t>(std::clamp(m_pOwner->CurrentTrack(), 0, CNerixDoc::kTracks - 1));
    return &pDoc->m_TrackSettings[uMode][uTrack];
}

void CDatenspurDlg::BuildControls() {
    auto* pGrid = new QGridLayout(this);
    pGrid->setContentsMargins(6, 6, 6, 6);
    pGrid->setHorizontalSpacing(4);
    pGrid->setVerticalSpacing(3);
    m_pShow = new QCheckBox(tr("Show"), this);
    m_pShow->setProperty("id", 1088);
    pGrid->addWidget(m_pShow, 0, 0, 1, 4);
    m_pLine1 = new CGroupLine(this);
    m_pLine1->setProperty("id", 1173);
    m_pLine1->setFixedHeight(8);
    pGrid->addWidget(m_pLine1, 1, 0, 1, 4);
    // One row for each value. The columns are: value label, list, minimum label, minimum edit,
    // minimum spin, maximum label, maximum edit, maximum spin, Auto set. The loop below picks them
    // by index, so the order must not change.
    const int ids[2][9] = {{1101, 1102, 1103, 1105, 1117, 1104, 1106, 1118, 1107},
                           {1108, 1109, 1110, 1112, 1120, 1111, 1113, 1119, 1114}};
    for (int n = 0; n < 2; ++n) {
        SValueControls& c = m_Values[static_cast<size_t>(n)];
        // Value 0 takes grid rows 2 to 4. Value 1 takes 2 + 3 + 1 = 6 to 8, which leaves row 5
        // free between the two blocks.
        const int nRow = 2 + 3 * n + (n == 1 ? 1 : 0);
        c.pLabelValue = new QLabel(n == 0 ? winport::StringTable::load(kStringValue) : tr("Value Y:"), this);
        c.pList = new QComboBox(this);
        c.pLabelMin =
            new QLabel(n == 0 ? winport::StringTable::load(kStringMinimum) : tr("Minimum Y:"), this);
        c.pEditMin = new CEditReplace(this);
        c.pSpinMin = MakeSpin(this, ids[n][4]);
        c.pLabelMax =
            new QLabel(n == 0 ? winport::StringTable::load(kStringMaximum) : tr("Maximum Y:"), this);
        c.pEditMax = new CEditReplace(this);
        c.pSpinMax = MakeSpin(this, ids[n][7]);
        c.pAutoSet = new QPushButton(tr("Auto\nset"), this);
        c.pLabelValue->setProperty("id", ids[n][0]);
        c.pList->setProperty("id", ids[n][1]);
        c.pLabelMin->setProperty("id", ids[n][2]);
        c.pEditMin->setProperty("id", ids[n][3]);
        c.pLabelMax->setProperty("id", ids[n][5]);
        c.pEditMax->setProperty("id", ids[n][6]);
        c.pAutoSet->setProperty("id", ids[n][8]);
        for (CEditReplace* pEdit : {c.pEditMin, c.pEditMax}) {
            pEdit->SetMode(ER_MODE_TEXT, true);
            pEdit->SetLimitText(24);
            pEdit->setFixedWidth(EditWidthFor(*pEdit, kWidestRange));
            pEdit->setAutoFillBackground(true);
        }
        c.pList->setMaxVisibleItems(18);
        // The longest value name must not claim the edits' width; the open list shows it whole.
        c.pList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c.pList->setMinimumContentsLength(kListMinChars);
        c.pAutoSet->setFixedHeight(48);
        // The button yields width to the captions, which grow in X/Y mode ("Maximum X:").
        c.pAutoSet->setMinimumWidth(ButtonWidthFor(*c.pAutoSet));
        c.pAutoSet->setAutoDefault(false);
        pGrid->addWidget(c.pLabelValue, nRow, 0);
        pGrid->addWidget(c.pList, nRow, 1, 1, 3);
        pGrid->addWidget(c.pLabelMin, nRow + 1, 0);
        pGrid->addWidget(c.pEditMin, nRow + 1, 1);
        pGrid->addWidget(c.pSpinMin, nRow + 1, 2);
        // Spans two rows, so the button stands beside both the minimum and the maximum edit.
        pGrid->addWidget(c.pAutoSet, nRow + 1, 3, 2, 1);
        pGrid->addWidget(c.pLabelMax, nRow + 2, 0);
        pGrid->addWidget(c.pEditMax, nRow + 2, 1);
        pGrid->addWidget(c.pSpinMax, nRow + 2, 2);
        // The activated signal comes from a choice by the user and not from setCurrentIndex, so
        // filling the list from the document does not run the handler.
        connect(c.pList, &QComboBox::activated, this, [this, n] { OnValueSelChange(n); });
        connect(c.pEditMin, &CEditReplace::enChange, this, [this, n] { OnRangeChange(n); });
        connect(c.pEditMax, &CEditReplace::enChange, this, [this, n] { OnRangeChange(n); });
        connect(c.pAutoSet, &QPushButton::clicked, this, [this, n] { OnAutoSet(n); });
        // actionTriggered tells which arrow was used. The upper arrow of a vertical scroll bar is
        // a "Sub" action but has to raise the number, so the sign is turned round: Sub passes 1
        // and Add passes -1.
        for (const auto& [pSpin, bMaximum] : {std::pair{c.pSpinMin, false}, std::pair{c.pSpinMax, true}}) {
            connect(pSpin, &QAbstractSlider::actionTriggered, this,
                    [this, n, bMaximum = bMaximum](int nAction) {
                        if (nAction == QAbstractSlider::SliderSingleStepSub ||
                            nAction == QAbstractSlider::SliderPageStepSub) {
                            OnSpin(n, bMaximum, 1);
                        } else if (nAction == QAbstractSlider::SliderSingleStepAdd ||
                                   nAction == QAbstractSlider::SliderPageStepAdd) {
                            OnSpin(n, bMaximum, -1);
                        }
                    });
            // Brings the bar back to the middle after each step; left at -1 or 1 it would have no
            // room for another step that way. The blocker keeps this setValue from raising the
            // same signal again.
            connect(pSpin, &QAbstractSlider::valueChanged, pSpin, [pSpin] {
                const QSignalBlocker blocker(pSpin);
                pSpin->setValue(0);
            });
        }
    }
    m_pResetTrack = new QPushButton(tr("Reset track position"), this);
    m_pResetTrack->setProperty("id", 1288);
    m_pResetTrack->setAutoDefault(false);
    // Shares row 6 with the label and list of the second value. UpdateLayout shows that value only
    // in X/Y mode and this button only outside it, so the two are not visible together.
    pGrid->addWidget(m_pResetTrack, 6, 0, 1, 4);
    m_pLine2 = new CGroupLine(this);
    m_pLine2->setProperty("id", 1174);
    m_pLine2->setFixedHeight(8);
    pGrid->addWidget(m_pLine2, 11, 0, 1, 4);
    pGrid->addWidget(new QLabel(tr("Modus:"), this), 12, 0);
    m_pLines = new QRadioButton(tr("Lines"), this);
    m_pLines->setProperty("id", 1091);
    m_pPoints = new QRadioButton(tr("Points"), this);
    m_pPoints->setProperty("id", 1092);
    auto* pStyleRow = new QHBoxLayout;
    pStyleRow->addWidget(m_pLines);
    pStyleRow->addWidget(m_pPoints);
    pStyleRow->addStretch(1);
    pGrid->addLayout(pStyleRow, 12, 1, 1, 3);
    pGrid->addWidget(new QLabel(tr("Colors:"), this), 13, 0);
    m_pColor = new QToolButton(this);
    m_pColor->setProperty("id", 1116);
    m_pColor->setPopupMode(QToolButton::InstantPopup);
    m_pColor->setIconSize(QSize(48, 14));
    pGrid->addWidget(m_pColor, 13, 1, 1, 3, Qt::AlignLeft);
    pGrid->setRowStretch(14, 1);
    pGrid->setColumnStretch(1, 1);
    BuildColorMenu();
    connect(m_pShow, &QCheckBox::clicked, this, &CDatenspurDlg::OnShowClicked);
    connect(m_pLines, &QRadioButton::clicked, this, &CDatenspurDlg::OnStyleClicked);
    connect(m_pPoints, &QRadioButton::clicked, this, &CDatenspurDlg::OnStyleClicked);
    connect(m_pResetTrack, &QPushButton::clicked, this, &CDatenspurDlg::OnResetTrackPosition);
}

void CDatenspurDlg::BuildColorMenu() {
    auto* pMenu = new QMenu(m_pColor);
    QAction* pDefault = pMenu->addAction(tr("Default color"));
    pDefault->setObjectName(QStringLiteral("defaultColor"));
    // Reads m_crDefault at the time of the click, so the entry follows the selected track although
    // the menu is built only once.
    connect(pDefault, &QAction::triggered, this, [this] { OnColorChosen(m_crDefault); });
    auto* pPalette = new QWidget(pMenu);
    auto* pGrid = new QGridLayout(pPalette);
    pGrid->setContentsMargins(4, 4, 4, 4);
    pGrid->setSpacing(2);
    int i = 0;
    for (COLORREF cr : kPalette) {
        auto* pButton = new QToolButton(pPalette);
        pButton->setIcon(Swatch(cr, QSize(16, 16)));
        pButton->setAutoRaise(true);
        pButton->setObjectName(QStringLiteral("color%1").arg(i));
        connect(pButton, &QToolButton::clicked, this, [this, cr, pMenu] {
            // A click on a button inside a widget action does not close the menu by itself.
            pMenu->close();
            OnColorChosen(cr);
        });
        // Eight swatches to a row: number 9 goes to row 1, column 1.
        pGrid->addWidget(pButton, i / 8, i % 8);
        ++i;
    }
    auto* pAction = new QWidgetAction(pMenu);
    pAction->setDefaultWidget(pPalette);
    pMenu->addAction(pAction);
    m_pColor->setMenu(pMenu);
}

void CDatenspurDlg::keyPressEvent(QKeyEvent* pEvent) {
    // Enter and Escape belong to no button of the pane.
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter ||
        pEvent->key() == Qt::Key_Escape) {
        // Accepting the event without acting on it keeps the key from travelling on to the parent
        // widgets.
        pEvent->accept();
        return;
    }
    CDialogEx::keyPressEvent(pEvent);
}

// Rebuilds both lists, which lose their selection in doing so, and then restores it from the
// track. With an m_iInterface other than 0 the lists stay empty. m_bFilling makes OnValueSelChange
// ignore selections meanwhile.
void CDatenspurDlg::FillValueLists() {
    m_bFilling = true;
    for (SValueControls& c : m_Values) {
        c.pList->clear();
        if (theApp.m_iInterface == 0) {
            for (auto* pNode = theApp.m_listWerteXY.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
                // The item data carries the value's index; the track stores that number, and
                // UpdateFromDocument searches for it rather than for the row.
                c.pList->addItem(pNode->element.strName, pNode->element.nIndex);
            }
        }
        c.pList->setCurrentIndex(-1);
    }
    m_bFilling = false;
    UpdateFromDocument();
    _STRUCT_DATENSPUR* pTrack = Track();
    // UpdateLayout clears the Show box when no value can be selected, and setChecked does not emit
    // clicked, so OnShowClicked does not run. The track still says "shown" at this point; the
    // box's state is written back here so that both agree.
    if (pTrack != nullptr && (pTrack->bShow != 0) != m_pShow->isChecked()) {
        {
            auto lock = LockCalc(Doc());
            pTrack->bShow = m_pShow->isChecked() ? 1 : 0;
        }
        UpdateCircles();
        Changed(true);
    }
}

void CDatenspurDlg::UpdateFromDocument() {
    const _STRUCT_DATENSPUR* pTrack = Track();
    if (pTrack == nullptr) {
        return;
    }
    m_pShow->setChecked(pTrack->bShow != 0);
    m_pLines->setChecked(pTrack->iStyle == 0);
    m_pPoints->setChecked(pTrack->iStyle == 1);
    // findData returns -1 for a value that is not in the list, and index -1 means no selection,
    // which UpdateLayout then marks as an error.
    m_Values[0].pList->setCurrentIndex(m_Values[0].pList->findData(pTrack->iValue1));
    m_Values[1].pList->setCurrentIndex(m_Values[1].pList->findData(pTrack->iValue2));
    ShowRange(0, pTrack->dMin1, pTrack->dMax1, false);
    ShowRange(1, pTrack->dMin2, pTrack->dMax2, false);
    // The edits were filled with notification off, so their handler does not do the validation and
    // it is called directly.
    ValidateRange(0);
    ValidateRange(1);
    // Has to be set before ShowColor, which paints the menu's default swatch from it.
    m_crDefault = CNerixDoc::DefaultTrackColor(m_pOwner->CurrentTrack());
    ShowColor(pTrack->crColor);
    m_pOwner->SetTrackbarPos(pTrack->iOffset);
    // Comes last because it reads the list selections set above and may clear the Show box again.
    UpdateLayout();
}

void CDatenspurDlg::UpdateLayout() {
    CNerixDoc* pDoc = Doc();
    const bool bXY = pDoc != nullptr && pDoc->m_iScopeMode == 1;
    SValueControls& x = m_Values[0];
    SValueControls& y = m_Values[1];
    x.pLabelValue->setText(winport::StringTable::load(bXY ? kStringValueX : kStringValue));
    x.pLabelMin->setText(winport::StringTable::load(bXY ? kStringMinimumX : kStringMinimum));
    x.pLabelMax->setText(winport::StringTable::load(bXY ? kStringMaximumX : kStringMaximum));
    for (QWidget* pWidget :
         std::initializer_list<QWidget*>{y.pLabelValue, y.pList, y.pLabelMin, y.pEditMin, y.pSpinMin,
                                         y.pLabelMax, y.pEditMax, y.pSpinMax, y.pAutoSet}) {
        pWidget->setVisible(bXY);
    }
    m_pResetTrack->setVisible(!bXY);
    for (QWidget* pWidget : std::initializer_list<QWidget*>{x.pEditMin, x.pEditMax, x.pSpinMin, x.pSpinMax,
                                                            y.pEditMin, y.pEditMax, y.pSpinMin, y.pSpinMax}) {
        pWidget->setEnabled(true);
    }
    // In X/Y mode one chosen list is enough to keep Show and the Auto set buttons usable; they are
    // disabled only when both are empty. Outside it the first list alone decides, as the second is
    // hidden.
    const bool bNoValue =
        bXY ? x.pList->currentIndex() < 0 && y.pList->currentIndex() < 0 : x.pList->currentIndex() < 0;
    if (bNoValue) {
        m_pShow->setChecked(false);
    }
    m_pShow->setEnabled(!bNoValue);
    x.pAutoSet->setEnabled(!bNoValue);
    y.pAutoSet->setEnabled(!bNoValue);
    MarkError(x.pList, x.pList->currentIndex() < 0);
    MarkError(y.pList, y.pList->currentIndex() < 0);
}

void CDatenspurDlg::UpdateCircles() {
    CNerixDoc* pDoc = Doc();
    if (pDoc != nullptr) {
        pDoc->m_bRefCircles = CDatenspurRules::RefCircles(*pDoc);
    }
}

// Redraws first and then marks the document. Changes to style and colour pass false for bForce;
// changes to visibility, value, range and position pass true.
void CDatenspurDlg::Changed(bool bForce) {
    m_pOwner->UpdateGrafik(bForce);
    if (CNerixDoc* pDoc = Doc()) {
        pDoc->SetModifiedFlag(1);
    }
}

void CDatenspurDlg::OnShowClicked() {
    _STRUCT_DATENSPUR* pTrack = Track();
    const BOOL bShow = m_pShow->isChecked() ? 1 : 0;
    // Compares with the stored flag, so a click that changes nothing neither redraws nor marks the
    // document modified.
    if (pTrack == nullptr || pTrack->bShow == bShow) {
        return;
    }
    {
        auto lock = LockCalc(Doc());
        pTrack->bShow = bShow;
    }
    UpdateCircles();
    Changed(true);
}

void CDatenspurDlg::OnValueSelChange(int nValue) {
    SValueControls& c = m_Values[static_cast<size_t>(nValue)];
    _STRUCT_DATENSPUR* pTrack = Track();
    const int nSel = c.pList->currentIndex();
    if (pTrack == nullptr || nSel < 0 || m_bFilling) {
        return;
    }
    const int iValue = c.pList->itemData(nSel).toInt();
    const int iListPos = CDatenspurRules::ListPosOf(iValue);
    // References let one body serve both values: the assignments below write straight into the
    // first or the second pair of track fields.
    int& iStoredValue = nValue == 0 ? pTrack->iValue1 : pTrack->iValue2;
    int& iStoredPos = nValue == 0 ? pTrack->iListPos1 : pTrack->iListPos2;
    if (iListPos != iStoredPos || iValue != iStoredValue) {
        {
            auto lock = LockCalc(Doc());
            iStoredValue = iValue;
            iStoredPos = iListPos;
        }
        UpdateCircles();
        UpdateLayout();
        Changed(true);
        // Not null here: Track() returned a pointer above, which it does only with a document. A
        // list position below 0 has no descriptor to look up, so the range is then left as it is.
        CNerixDoc* pDoc = Doc();
        if (pDoc->m_iScopeMode == 1 && iListPos >= 0) {
            const CNerixApp::_STRUCT_WERTE_XY& descriptor = theApp.m_listWerteXY.GetAt(iListPos);
            if (descriptor.bFixedRange) {
                // One change for both bounds: a notification per edit would store a half-set range.
                c.pEditMin->SetText(QString::asprintf("%d", descriptor.nMin), false);
                c.pEditMax->SetText(QString::asprintf("%d", descriptor.nMax), false);
                ApplyRange(nValue);
            }
        }
    }
    c.pList->update();
}

// Writes both bounds with the user's decimal separator. With bNotify false, filling the edits is
// not taken for typing, so the track is not changed by merely showing it.
void CDatenspurDlg::ShowRange(int nValue, double dMin, double dMax, bool bNotify) {
    SValueControls& c = m_Values[static_cast<size_t>(nValue)];
    c.pEditMin->SetText(CDatenspurRules::FormatNumber(dMin, CUserLocale::DecimalSeparator()), bNotify);
    c.pEditMax->SetText(CDatenspurRules::FormatNumber(dMax, CUserLocale::DecimalSeparator()), bNotify);
}

void CDatenspurDlg::OnRangeChange(int nValue) {
    ApplyRange(nValue);
}

// Stores the pair from the edits if both parse and the range StoredRange makes of them differs
// from the stored one. Validation runs in every case with a track, so an edit is also marked, or
// cleared of its mark, when nothing was stored.
void CDatenspurDlg::ApplyRange(int nValue) {
    SValueControls& c = m_Values[static_cast<size_t>(nValue)];
    _STRUCT_DATENSPUR* pTrack = Track();
    if (pTrack == nullptr) {
        return;
    }
    const std::optional<double> dMin = CDatenspurRules::ParseNumber(c.pEditMin->text());
    const std::optional<double> dMax = CDatenspurRules::ParseNumber(c.pEditMax->text());
    // Incomplete or unusable input stores nothing; validation marks it.
    if (dMin && dMax) {
        const CDatenspurRules::SRange range = CDatenspurRules::StoredRange(*dMin, *dMax);
        // The bounds are replaced together under one lock, so the calculation does not meet a new
        // minimum with an old maximum.
        double& dStoredMin = nValue == 0 ? pTrack->dMin1 : pTrack->dMin2;
        double& dStoredMax = nValue == 0 ? pTrack->dMax1 : pTrack->dMax2;
        if (range.dMin != dStoredMin || range.dMax != dStoredMax) {
            {
                auto lock = LockCalc(Doc());
                dStoredMin = range.dMin;
                dStoredMax = range.dMax;
            }
            Changed(true);
        }
    }
    ValidateRange(nValue);
}

void CDatenspurDlg::ValidateRange(int nValue) {
    SValueControls& c = m_Values[static_cast<size_t>(nValue)];
    const _STRUCT_DATENSPUR* pTrack = Track();
    if (pTrack == nullptr) {
        return;
    }
    const double dStoredMin = nValue == 0 ? pTrack->dMin1 : pTrack->dMin2;
    const double dStoredMax = nValue == 0 ? pTrack->dMax1 : pTrack->dMax2;
    const std::optional<double> dMin = CDatenspurRules::ParseNumber(c.pEditMin->text());
    const std::optional<double> dMax = CDatenspurRules::ParseNumber(c.pEditMax->text());
    // A bound is marked when it does not parse, when it differs from what the track holds, or when
    // the pair is not in rising order. With 150 as minimum and 100 as maximum both edits are
    // marked, and so they are with two equal numbers. If the other edit does not parse, the order
    // test is left out and only that edit's own text counts.
    c.bMinInvalid = !dMin || *dMin != dStoredMin || (dMax && !(*dMin < *dMax));
    c.bMaxInvalid = !dMax || *dMax != dStoredMax || (dMin && !(*dMax > *dMin));
    MarkError(c.pEditMin, c.bMinInvalid);
    MarkError(c.pEditMax, c.bMaxInvalid);
}

// Sets the Base and Button colours together so that one function serves edits and lists alike. The
// normal colours come from the style's standard palette, not from the widget, whose own palette
// may still hold the error colour. The "error" property makes the state readable from outside.
void CDatenspurDlg::MarkError(QWidget* pWidget, bool bError) {
    QPalette palette = pWidget->palette();
    const QPalette normal = style()->standardPalette();
    palette.setColor(QPalette::Base, bError ? kErrorColor : normal.color(QPalette::Base));
    palette.setColor(QPalette::Button, bError ? kErrorColor : normal.color(QPalette::Button));
    pWidget->setPalette(palette);
    pWidget->setProperty("error", bError);
    pWidget->update();
}

void CDatenspurDlg::OnSpin(int nValue, bool bMaximum, int iDelta) {
    SValueControls& c = m_Values[static_cast<size_t>(nValue)];
    // More than 600 ms since the last step counts as a new press and restarts the hold time. Both
    // timers are shared by the four spin bars, so moving quickly from one to another keeps the
    // larger step.
    if (!m_spinLast.isValid() || m_spinLast.elapsed() > 600) {
        m_spinHeld.start();
    }
    m_spinLast.start();
    const qint64 llHeld = m_spinHeld.elapsed();
    // The step grows with the hold time: 1 at first, 10 from one second and 100 from six seconds.
    // A step down after 1.5 seconds therefore passes -1 * 10 = -10.
    const int iStep = llHeld >= 6000 ? 100 : (llHeld >= 1000 ? 10 : 1);
    const _STRUCT_DATENSPUR* pTrack = Track();
    if (pTrack == nullptr) {
        return;
    }
    // An edit that does not parse counts with its stored bound, so spinning also works while the
    // text is incomplete.
    const double dMin = CDatenspurRules::ParseNumber(c.pEditMin->text())
                            .value_or(nValue == 0 ? pTrack->dMin1 : pTrack->dMin2);
    const double dMax = CDatenspurRules::ParseNumber(c.pEditMax->text())
                            .value_or(nValue == 0 ? pTrack->dMax1 : pTrack->dMax2);
    if (bMaximum) {
        c.pEditMax->SetText(
            CDatenspurRules::FormatNumber(CDatenspurRules::SpinMaximum(dMin, dMax, iDelta * iStep),
                                          CUserLocale::DecimalSeparator()),
            false);
    } else {
        c.pEditMin->SetText(
            CDatenspurRules::FormatNumber(CDatenspurRules::SpinMinimum(dMin, dMax, iDelta * iStep),
                                          CUserLocale::DecimalSeparator()),
            false);
    }
    // The edits were set without notification, so the new number reaches the track only through
    // this call.
    ApplyRange(nValue);
}

void CDatenspurDlg::OnAutoSet(int nValue) {
    CNerixDoc* pDoc = Doc();
    const _STRUCT_DATENSPUR* pTrack = Track();
    if (pDoc == nullptr || pTrack == nullptr) {
        return;
    }
    const int iValue = nValue == 0 ? pTrack->iValue1 : pTrack->iValue2;
    const bool bXY = pDoc->m_iScopeMode == 1;
    const int nWindow = pDoc->CurrentTimeBase() * 10;
    // Limits the search to the samples on hand: a time base of 100 asks for 1000, but with 400
    // stored just 400 are used.
    const int n = std::min(nWindow, theApp.m_Stream.GetStoredSamples());
    std::optional<CDatenspurRules::SRange> range;
    {
        // Held while the sample vector is read, since it belongs to the calculation; the result is
        // a copy, so the edits are filled after the lock is gone.
        auto lock = LockCalc(pDoc);
        const CNerixCalc& calc = *pDoc->m_pCalc;
        // While the display is on hold the scroll values are the ones searched, otherwise the
        // running ones.
        const std::vector<_STRUCT_FPGAVALUES_CALC>& values =
            calc.m_bHold ? calc.m_pScrollValues : calc.m_pValues;
        // The count taken before the lock may exceed the vector's length, and first() must not be
        // given more than the span holds.
        const auto nRecords = static_cast<size_t>(std::clamp(n, 0, static_cast<int>(values.size())));
        range = CDatenspurRules::AutoRange(std::span(values).first(nRecords), iValue, bXY);
    }
    // Without a result the range stays as it is and nothing is marked modified.
    if (!range) {
        return;
    }
    SValueControls& c = m_Values[static_cast<size_t>(nValue)];
    c.pEditMin->SetText(CDatenspurRules::FormatNumber(range->dMin, CUserLocale::DecimalSeparator()), false);
    c.pEditMax->SetText(CDatenspurRules::FormatNumber(range->dMax, CUserLocale::DecimalSeparator()), false);
    ApplyRange(nValue);
}

void CDatenspurDlg::OnStyleClicked() {
    _STRUCT_DATENSPUR* pTrack = Track();
    // The two radio buttons share a parent and exclude each other, so testing one is enough: 0
    // stands for lines and 1 for points.
    const int iStyle = m_pLines->isChecked() ? 0 : 1;
    if (pTrack == nullptr || pTrack->iStyle == iStyle) {
        return;
    }
    {
        auto lock = LockCalc(Doc());
        pTrack->iStyle = iStyle;
    }
    Changed(false);
}

void CDatenspurDlg::OnResetTrackPosition() {
    CNerixDoc* pDoc = Doc();
    _STRUCT_DATENSPUR* pTrack = Track();
    // Outside mode 0 the offset is left alone, and an offset of 0 has nothing to reset.
    if (pDoc == nullptr || pTrack == nullptr || pDoc->m_iScopeMode != 0 || pTrack->iOffset == 0) {
        return;
    }
    {
        auto lock = LockCalc(pDoc);
        pTrack->iOffset = 0;
    }
    // The trackbar belongs to the owner and does not follow the stored offset by itself.
    m_pOwner->SetTrackbarPos(0);
    Changed(true);
}

void CDatenspurDlg::OnColorChosen(COLORREF crColor) {
    _STRUCT_DATENSPUR* pTrack = Track();
    // Choosing the colour already in use ends here, without a redraw or a modified mark.
    if (pTrack == nullptr || pTrack->crColor == crColor) {
        return;
    }
    {
        auto lock = LockCalc(Doc());
        pTrack->crColor = crColor;
    }
    ShowColor(crColor);
    Changed(false);
}

void CDatenspurDlg::ShowColor(COLORREF crColor) {
    m_crShown = crColor;
    m_pColor->setIcon(Swatch(crColor, m_pColor->iconSize()));
    m_pColor->setProperty("color", static_cast<unsigned>(crColor));
    // The default swatch is repainted with every call because the default colour depends on the
    // selected track. The entry is found by the object name that BuildColorMenu gives it, so the
    // two names must stay equal.
    if (QAction* pDefault = m_pColor->menu()->findChild<QAction*>(QStringLiteral("defaultColor"))) {
        pDefault->setIcon(Swatch(m_crDefault, QSize(16, 16)));
    }
}
