/*
 * Builds the oscilloscope window in code and keeps its controls, the document's scope settings and
 * the plot in step. A handler writes the changed setting into the CNerixDoc; those for mode, time
 * base and track offset hold the lock from CDatenspurDlg::LockCalc meanwhile. UpdateGrafik then
 * brings m_Grafik up to date, copies its scroll state to the scroll bar and asks for a repaint,
 * which InvalidateGrafik spaces out to the screen's refresh rate. Drawing waits for paintEvent,
 * where Render redraws the cached image if it was dropped. Where setting a control would start a
 * handler, its signals are blocked.
 */
#include "COnlineMessungDlg.h"

#include "CDatenspurDlg.h"
#include "CDocumentEx.h"
#include "CGroupLine.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CStaticGrafikInvalidate.h"
#include "CStaticPlus.h"
#include "NerixHints.h"
#include "winport/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Outside any namespace: the resource initialiser is a global function.
static void InitScopePictures() {
    // The static's initialiser runs once per program, however many windows are made. A resource
    // linked in from a static library has to be registered by such a call, or its ":/" paths are
    // not found.
    static const bool s_bDone = [] {
        Q_INIT_RESOURCE(scope_pictures);
        return true;
    }();
    (void)s_bDone;
}

namespace {

constexpr unsigned kStringDataTrack = 277;
constexpr unsigned kStringTimeBasis = 278;
constexpr unsigned kStringMemoryDepth = 279;
// Dialog 144: 609 x 343 dialog units of 8-pt Tahoma.
constexpr int kWidth = 914;
constexpr int kHeight = 557;
constexpr int kColumnX = 592;
constexpr int kColumnWidth = 252;
constexpr int kStripWidth = 63;
const QColor kCaptionGreen(0, 128, 0);

// nTrack counts from 1 here, while m_nCurrentTrack counts from 0. The %d is replaced as plain
// text, so a string without it keeps its wording.
QString TrackTabText(int nTrack) {
    QString strText = winport::StringTable::load(kStringDataTrack);
    strText.replace(QLatin1String("%d"), QString::number(nTrack));
    return strText.left(255);
}

QGroupBox* MakeGroup(const QString& strTitle, int nId, QWidget* pParent) {
    auto* pGroup = new QGroupBox(strTitle, pParent);
    pGroup->setProperty("id", nId);
    QPalette palette = pGroup->palette();
    // The group's children inherit this colour, which is why PlainText is run over them
    // afterwards.
    palette.setColor(QPalette::WindowText, kCaptionGreen);
    pGroup->setPalette(palette);
    return pGroup;
}

// The plain text colour for the controls inside a green-captioned group.
void PlainText(QWidget* pWidget) {
    QPalette palette = pWidget->palette();
    palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    pWidget->setPalette(palette);
}

} // namespace

COnlineMessungDlg::COnlineMessungDlg(QWidget* pParent) : CDialogEx(pParent) {
    InitScopePictures();
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(tr("Oscilloscope"));
    setProperty("id", int{IDD});
    // Without tracking, mouse moves arrive only while a button is held, and PlotMouse could not
    // change the cursor on hovering.
    setMouseTracking(true);
    m_pRenderTimer = new QTimer(this);
    m_pRenderTimer->setSingleShot(true);
    connect(m_pRenderTimer, &QTimer::timeout, this, [this] { update(m_rcGrafik); });
    BuildControls();
    OnInitDialog();
}

// Deleted here, the pane goes while this window's members still exist; left to Qt, it would go in
// the base destructor, after them.
COnlineMessungDlg::~COnlineMessungDlg() {
    // The pane leaves the document's list by itself; the cached picture goes with this object.
    delete m_pDatenspurDlg;
    m_pDatenspurDlg = nullptr;
}

// Null without a document and also when the document is of another class, so callers test the
// result.
CNerixDoc* COnlineMessungDlg::Doc() const {
    return dynamic_cast<CNerixDoc*>(m_pDocument);
}

void COnlineMessungDlg::BuildControls() {
    resize(kWidth, kHeight);
    m_pPlaceholder = new CStaticGrafikInvalidate(this);
    m_pPlaceholder->setProperty("id", 1075);
    m_pPlaceholder->setGeometry(0, 0, 556, kHeight - 26);
    m_pTrackbar = new QSlider(Qt::Vertical, this);
    m_pTrackbar->setProperty("id", 1128);
    // A vertical QSlider has its maximum at the top. Inverted, the value grows downwards from
    // -nRange to nRange, and keys and wheel are turned round to match.
    m_pTrackbar->setInvertedAppearance(true);
    m_pTrackbar->setInvertedControls(true);
    m_pTrackbar->setTickPosition(QSlider::NoTicks);
    m_pTrackbar->setGeometry(560, 0, 26, kHeight - 26);
    m_pScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_pScrollBar->setProperty("id", 1140);
    m_pScrollBar->setGeometry(0, kHeight - 22, 528, 20);
    m_pBtnEnd = new QPushButton(this);
    m_pBtnEnd->setProperty("id", 1281);
    m_pBtnEnd->setGeometry(532, kHeight - 24, 26, 24);
    m_pBtnEnd->setAutoDefault(false);

    m_pViewGroup = MakeGroup(tr("View Menu"), 1096, this);
    m_pViewGroup->setGeometry(kColumnX, 2, kColumnWidth, 170);
    auto* pView = new QGridLayout(m_pViewGroup);
    pView->setContentsMargins(8, 4, 8, 6);
    pView->setVerticalSpacing(3);
    auto* pGraph = new QLabel(tr("Graph:"), m_pViewGroup);
    pGraph->setProperty("id", 1076);
    m_pTime = new QRadioButton(tr("&Time"), m_pViewGroup);
    m_pTime->setProperty("id", 1094);
    m_pXY = new QRadioButton(tr("&X/Y"), m_pViewGroup);
    m_pXY->setProperty("id", 1095);
    m_pTimeBaseLabel = new QLabel(tr("Time base:"), m_pViewGroup);
    m_pTimeBaseLabel->setProperty("id", 1093);
    m_pTimeBase = new QComboBox(m_pViewGroup);
    m_pTimeBase->setProperty("id", 1100);
    m_pGroupLine = new CGroupLine(m_pViewGroup);
    m_pGroupLine->setProperty("id", 1268);
    m_pGroupLine->setFixedHeight(8);
    auto* pDisplay = new QLabel(tr("Display:"), m_pViewGroup);
    pDisplay->setProperty("id", 1121);
    m_pLegend = new QCheckBox(tr("Legend"), m_pViewGroup);
    m_pLegend->setProperty("id", 1122);
    m_pAntialias = new QCheckBox(tr("Antialiasing"), m_pViewGroup);
    m_pAntialias->setProperty("id", 1129);
    pView->addWidget(pGraph, 0, 0);
    pView->addWidget(m_pTime, 0, 1);
    pView->addWidget(m_pXY, 0, 2);
    pView->addWidget(m_pTimeBaseLabel, 1, 0, 1, 3);
    pView->addWidget(m_pTimeBase, 2, 0, 1, 3);
    pView->addWidget(m_pGroupLine, 3, 0, 1, 3);
    pView->addWidget(pDisplay, 4, 0);
    pView->addWidget(m_pLegend, 4, 1, 1, 2);
    pView->addWidget(m_pAntialias, 5, 1, 1, 2);
    for (QWidget* pChild : m_pViewGroup->findChildren<QWidget*>()) {
        PlainText(pChild);
    }

    m_pAccuGroup = MakeGroup(tr("Accumulation"), 1078, this);
    m_pAccuGroup->setGeometry(kColumnX, 176, kColumnWidth, 56);
    auto* pAccu = new QHBoxLayout(m_pAccuGroup);
    pAccu->setContentsMargins(8, 2, 8, 6);
    m_pAccumulate = new QCheckBox(tr("&Activate"), m_pAccuGroup);
    m_pAccumulate->setProperty("id", 1098);
    m_pAccuReset = new QPushButton(tr("&Reset"), m_pAccuGroup);
    m_pAccuReset->setProperty("id", 1099);
    m_pAccuReset->setAutoDefault(false);
    pAccu->addWidget(m_pAccumulate);
    pAccu->addStretch(1);
    pAccu->addWidget(m_pAccuReset);
    for (QWidget* pChild : m_pAccuGroup->findChildren<QWidget*>()) {
        PlainText(pChild);
    }

    m_pTab = new QTabWidget(this);
    m_pTab->setProperty("id", 1265);
    m_pTab->setGeometry(kColumnX, 236, kColumnWidth, kHeight - 240);
    QFont fontTab = m_pTab->tabBar()->font();
    fontTab.setBold(true);
    m_pTab->tabBar()->setFont(fontTab);
    // Widgets made later lie on top of their siblings: this label covers the tab bar's right end
    // from x = 806 to 844, and the track scroll bar, made next, lies on it from 808 to 842.
    auto* pBehind = new QLabel(this);
    pBehind->setProperty("id", 1266);
    pBehind->setGeometry(kColumnX + kColumnWidth - 38, 236, 38, 22);
    m_pTrackScroll = new QScrollBar(Qt::Horizontal, this);
    m_pTrackScroll->setProperty("id", 1264);
    m_pTrackScroll->setRange(0, kTracks - 1);
    m_pTrackScroll->setPageStep(1);
    m_pTrackScroll->setGeometry(kColumnX + kColumnWidth - 36, 238, 34, 18);

    m_pStrip = new CStaticPlus(this);
    m_pStrip->setProperty("id", 2800);
    m_pStrip->m_bScaleToFit = false;
    m_pStrip->setGeometry(kWidth - kStripWidth, 0, kStripWidth, kHeight);

    // Connected last, so that the ranges and values set above start no handler.
    connect(m_pPlaceholder, &CStaticGrafikInvalidate::grafikUpdateAndInvalidate, this,
            &COnlineMessungDlg::OnGrafikPlaceholderChanged);
    // activated and clicked come from the user's action and not from setCurrentIndex or
    // setChecked, so UpdateAndRefresh can set the buttons without blocking their signals.
    connect(m_pTimeBase, &QComboBox::activated, this, &COnlineMessungDlg::OnTimeBaseSelChange);
    connect(m_pTime, &QRadioButton::clicked, this, &COnlineMessungDlg::OnModeClicked);
    connect(m_pXY, &QRadioButton::clicked, this, &COnlineMessungDlg::OnModeClicked);
    connect(m_pAccumulate, &QCheckBox::clicked, this, &COnlineMessungDlg::OnAccumulateClicked);
    connect(m_pAccuReset, &QPushButton::clicked, this, &COnlineMessungDlg::OnAccuResetClicked);
    connect(m_pLegend, &QCheckBox::clicked, this, &COnlineMessungDlg::OnLegendClicked);
    connect(m_pAntialias, &QCheckBox::clicked, this, &COnlineMessungDlg::OnAntialiasClicked);
    connect(m_pTrackbar, &QSlider::sliderMoved, this, &COnlineMessungDlg::OnTrackbarMoved);
    connect(m_pTrackbar, &QSlider::sliderReleased, this, &COnlineMessungDlg::OnTrackbarReleased);
    // Keys and the wheel move the trackbar in one step: handled as a release.
    connect(m_pTrackbar, &QSlider::valueChanged, this, [this] {
        // During a drag, sliderMoved and sliderReleased do the work; without this test a step of
        // the drag could also mark the document as modified.
        if (!m_pTrackbar->isSliderDown()) {
            OnTrackbarReleased();
        }
    });
    connect(m_pBtnEnd, &QPushButton::clicked, this, &COnlineMessungDlg::OnGoToEnd);
    connect(m_pScrollBar, &QScrollBar::actionTriggered, this, &COnlineMessungDlg::OnPlotScroll);
    connect(m_pTrackScroll, &QScrollBar::actionTriggered, this, [this](int nAction) {
        if (nAction == QAbstractSlider::SliderSingleStepSub ||
            nAction == QAbstractSlider::SliderPageStepSub) {
            OnTrackStep(-1);
        } else if (nAction == QAbstractSlider::SliderSingleStepAdd ||
                   nAction == QAbstractSlider::SliderPageStepAdd) {
            OnTrackStep(1);
        }
        // The scroll bar applies its own step after this signal, so its value is put back to the
        // current track from the event loop. A dragged thumb, which matches neither case above,
        // returns the same way.
        QTimer::singleShot(0, this, [this] {
            const QSignalBlocker blocker(m_pTrackScroll);
            m_pTrackScroll->setValue(m_nCurrentTrack);
        });
    });
}

void COnlineMessungDlg::OnInitDialog() {
    if (m_pngStrip.Load(153)) {
        m_pStrip->SetImage(m_pngStrip.m_pBitmap.get());
    }
    m_pTimeBase->setMaxVisibleItems(6);
    m_nCurrentTrack = 0;
    // One pane serves the tracks in turn: OnTrackStep gives the single tab a new title and refills
    // the pane.
    m_pDatenspurDlg = new CDatenspurDlg(this, m_pTab);
    m_pTab->addTab(m_pDatenspurDlg, TrackTabText(m_nCurrentTrack + 1));
    m_pTrackScroll->setValue(m_nCurrentTrack);
    m_pTime->setChecked(true);
    m_pBtnEnd->setIcon(QIcon(QStringLiteral(":/ICON/191")));
    m_rcGrafik = m_pPlaceholder->geometry();
    OnGrafikPlaceholderChanged();
    AddAnchor(1075, 0, 0, 100, 100);
    AddAnchor(1128, 100, 0, 100, 100);
    AddAnchor(1140, 0, 100, 100, 100);
    AddAnchor(1281, 100, 100, 100, 100);
    for (int nId : {1096, 1078, 1265, 1264, 1266}) {
        AddAnchor(nId, 100, 0, 100, 0);
    }
    AddAnchor(2800, 100, 0, 100, 100);
    Layout().enableAnchoring(true);
    Layout().setResizable(true);
    // The designed size is the smallest: recorded now, before a kept placement can change it.
    QResizeEvent resize(size(), size());
    QCoreApplication::sendEvent(this, &resize);
}

void COnlineMessungDlg::OnUpdate(CView* /*pSender*/, winport::LPARAM lHint, CObject* /*pHint*/) {
    switch (lHint) {
    case HINT_DOCUMENT_CHANGED:
        if (m_pDatenspurDlg != nullptr && m_pDatenspurDlg->GetDocument() != nullptr) {
            m_pDatenspurDlg->FillValueLists();
        }
        UpdateGrafik(false);
        break;
    case HINT_NEW_VALUES:
        UpdateGrafik(false);
        break;
    case HINT_STREAM_RESET:
        UpdateGrafik(true);
        break;
    default:
        break;
    }
}

void COnlineMessungDlg::SetDocument(CDocumentEx* pDocument) {
    CDialogEx::SetDocument(pDocument);
    // The comparison keeps the pane from being added to the same document twice, and a null
    // document leaves the pane's own attachment alone.
    if (pDocument != nullptr && m_pDatenspurDlg != nullptr && m_pDatenspurDlg->GetDocument() != pDocument) {
        pDocument->AddDialog(m_pDatenspurDlg);
    }
}

void COnlineMessungDlg::UpdateAndRefresh() {
    CDialogEx::UpdateAndRefresh();
    CNerixDoc* pDoc = Doc();
    if (pDoc == nullptr) {
        return;
    }
    m_pTime->setChecked(pDoc->m_iScopeMode == 0);
    m_pXY->setChecked(pDoc->m_iScopeMode == 1);
    m_pAccumulate->setChecked(pDoc->m_bAccumulate != 0);
    // Accumulation that is on begins again with the refreshed window; when it is off, no reset is
    // requested.
    pDoc->m_bAccuReset = pDoc->m_bAccumulate;
    m_pLegend->setChecked(pDoc->m_bLegend != 0);
    m_pAntialias->setChecked(pDoc->m_bAntialias != 0);
    if (m_pDatenspurDlg != nullptr) {
        m_pDatenspurDlg->UpdateFromDocument();
        m_pDatenspurDlg->UpdateCircles();
    }
    FillTimeBaseCombo();
    // The offsets must fit the plot's present height before UpdateGrafik works with them.
    UpdateTrackOffsets();
    UpdateGrafik(false);
}

// bForce is handed through to the plot; even without it a new picture follows, since
// InvalidateGrafik drops the cached one.
void COnlineMessungDlg::UpdateGrafik(bool bForce) {
    CNerixDoc* pDoc = Doc();
    if (pDoc == nullptr) {
        return;
    }
    m_Grafik.Update(pDoc, m_rcGrafik, false, bForce);
    MirrorScrollBar();
    InvalidateGrafik();
}

void COnlineMessungDlg::MirrorScrollBar() {
    const COnlineMessungGrafik::SScrollBar& scroll = m_Grafik.m_Scroll;
    const QSignalBlocker blocker(m_pScrollBar);
    if (!scroll.bEnabled) {
        m_pScrollBar->setRange(0, 0);
        m_pScrollBar->setValue(0);
        m_pScrollBar->setEnabled(false);
    } else {
        m_pScrollBar->setEnabled(true);
        // QScrollBar's maximum is the position where the last page starts, so the page is taken
        // off: nMax 1000 with nPage 250 gives a range of 0 to 750. The lower limits keep the range
        // from turning negative and the steps from becoming 0 with a very short page.
        m_pScrollBar->setRange(0, std::max(0, scroll.nMax - scroll.nPage));
        m_pScrollBar->setPageStep(std::max(1, scroll.nPage));
        m_pScrollBar->setSingleStep(std::max(1, scroll.nPage / COnlineMessungGrafik::kDivisions));
        // Set after the range, because QScrollBar clamps a value to the range it has at that
        // moment.
        m_pScrollBar->setValue(scroll.nPos);
    }
    m_pBtnEnd->setEnabled(m_Grafik.m_bBtnEndEnabled);
}

void COnlineMessungDlg::InvalidateGrafik() {
    // Dropped even when a repaint is already pending, so that the pending one shows the newest
    // state. Further requests within the period merge into it.
    m_bCached = false;
    if (m_pRenderTimer->isActive()) {
        return;
    }
    // No more pictures than the screen can show: one per refresh period.
    const QScreen* pScreen = screen();
    const double dRate = pScreen != nullptr && pScreen->refreshRate() > 1.0 ? pScreen->refreshRate() : 60.0;
    // Rounded up: 60 Hz gives 16.67, so 17 ms. If the last picture is 5 ms old, the timer runs for
    // 12 ms; if there is none yet, llSince equals the period and the repaint is requested at once.
    const auto llPeriod = static_cast<qint64>(std::ceil(1000.0 / dRate));
    const qint64 llSince = m_lastRender.isValid() ? m_lastRender.elapsed() : llPeriod;
    if (llSince >= llPeriod) {
        update(m_rcGrafik);
    } else {
        m_pRenderTimer->start(static_cast<int>(llPeriod - llSince));
    }
}

// Before the plot has a size the result is a null image, which paintEvent tests for.
const QImage& COnlineMessungDlg::Render() {
    if (!m_bCached && m_rcGrafik.width() > 0 && m_rcGrafik.height() > 0) {
        // One picture buffer, reallocated only when the plot changes its size.
        if (m_CachedBitmap.size() != m_rcGrafik.size()) {
            m_CachedBitmap = QImage(m_rcGrafik.size(), QImage::Format_ARGB32_Premultiplied);
        }
        m_CachedBitmap.fill(palette().color(QPalette::Button));
        // Set before drawing, so that an invalidation made during Draw is not overwritten.
        m_bCached = true;
        QPainter painter(&m_CachedBitmap);
        m_Grafik.Draw(painter);
        m_lastRender.start();
    }
    return m_CachedBitmap;
}

void COnlineMessungDlg::paintEvent(QPaintEvent* pEvent) {
    CDialogEx::paintEvent(pEvent);
    if (Doc() == nullptr || !pEvent->rect().intersects(m_rcGrafik)) {
        return;
    }
    const QImage& image = Render();
    if (!image.isNull()) {
        QPainter painter(this);
        painter.setClipRegion(pEvent->region());
        painter.drawImage(m_rcGrafik.topLeft(), image);
    }
}

void COnlineMessungDlg::UpdateTrackOffsets() {
    CNerixDoc* pDoc = Doc();
    if (pDoc == nullptr) {
        return;
    }
    const int H = m_rcGrafik.height() - COnlineMessungGrafik::kInfoStrip;
    // On the first call there is no earlier height, so the current one stands in and nothing is
    // scaled.
    const int nPrevious = m_nLastPlotHeight < 0 ? H : m_nLastPlotHeight;
    m_nLastPlotHeight = H;
    // Half the height, rounded: 500 gives 250 and 501 gives 251; a negative height counts as 0.
    const int nRange = static_cast<int>(std::trunc(std::max(H, 0) * 0.5 + 0.5));
    {
        // A narrower range can move the value, and the signal would store it as a new offset.
        const QSignalBlocker blocker(m_pTrackbar);
        m_pTrackbar->setRange(-nRange, nRange);
    }
    // A plot without height keeps the offsets: there is nothing to scale them by.
    if (H > 0 && nPrevious > 0 && H != nPrevious) {
        bool bChanged = false;
        {
            auto lock = CDatenspurDlg::LockCalc(pDoc);
            for (_STRUCT_DATENSPUR& track : pDoc->m_TrackSettings[0]) {
                // Offsets keep their place relative to the plot: 100 at height 400 becomes 150 at
                // height 600. Only the time mode's settings, at index 0, are scaled.
                const auto iOffset =
                    static_cast<int>(std::lround(track.iOffset * static_cast<double>(H) / nPrevious));
                if (iOffset != track.iOffset) {
                    track.iOffset = iOffset;
                    bChanged = true;
                }
            }
        }
        if (bChanged) {
            pDoc->SetModifiedFlag(1);
        }
    }
    // Index 0 fits because FillTimeBaseCombo shows the trackbar in time mode only.
    SetTrackbarPos(pDoc->m_TrackSettings[0][static_cast<size_t>(m_nCurrentTrack)].iOffset);
}

void COnlineMessungDlg::SetTrackbarPos(int nPos) {
    // Unblocked, valueChanged would run OnTrackbarReleased and mark the document as modified.
    const QSignalBlocker blocker(m_pTrackbar);
    m_pTrackbar->setValue(nPos);
}

// Both modes list the same entries with the same data, shown as strDepthText in X/Y mode and as
// strDivText in time mode. The list is therefore rebuilt on a mode change, after the new mode is
// in the document.
void COnlineMessungDlg::FillTimeBaseCombo() {
    CNerixDoc* pDoc = Doc();
    const bool bXY = pDoc != nullptr && pDoc->m_iScopeMode == 1;
    const QSignalBlocker blocker(m_pTimeBase);
    m_pTimeBase->setUpdatesEnabled(false);
    m_pTimeBase->clear();
    m_pTimeBaseLabel->setText(winport::StringTable::load(bXY ? kStringMemoryDepth : kStringTimeBasis));
    for (auto* pNode = theApp.m_listWerteOszi.m_pHead; pNode != nullptr; pNode = pNode->pNext) {
        m_pTimeBase->addItem(bXY ? pNode->element.strDepthText : pNode->element.strDivText,
                             pNode->element.nSamplesPerDiv);
    }
    const int iTimeBase = pDoc != nullptr ? pDoc->m_iTimeBase[bXY ? 1 : 0] : 0;
    // findData gives -1 for a value that is not in the list, which clears the selection;
    // OnTimeBaseSelChange ignores such an index.
    m_pTimeBase->setCurrentIndex(m_pTimeBase->findData(iTimeBase));
    m_pTrackbar->setVisible(!bXY);
    m_pTimeBase->setUpdatesEnabled(true);
    m_pTimeBase->update();
    if (m_pDatenspurDlg != nullptr) {
        m_pDatenspurDlg->UpdateLayout();
    }
}

void COnlineMessungDlg::Modified() {
    if (CNerixDoc* pDoc = Doc()) {
        pDoc->SetModifiedFlag(1);
    }
}

void COnlineMessungDlg::OnTimeBaseSelChange() {
    CNerixDoc* pDoc = Doc();
    const int nSel = m_pTimeBase->currentIndex();
    if (pDoc == nullptr || nSel < 0) {
        return;
    }
    {
        auto lock = CDatenspurDlg::LockCalc(pDoc);
        // The mode picks the slot, 1 for X/Y and 0 for time, so each mode keeps its own time base.
        pDoc->m_iTimeBase[pDoc->m_iScopeMode == 1 ? 1 : 0] = m_pTimeBase->itemData(nSel).toInt();
    }
    UpdateGrafik(true);
    Modified();
}

void COnlineMessungDlg::OnModeClicked() {
    CNerixDoc* pDoc = Doc();
    // Both radio buttons lead here; a click on the one already active leaves the mode equal and
    // ends the call.
    const int iMode = m_pXY->isChecked() ? 1 : 0;
    if (pDoc == nullptr || iMode == pDoc->m_iScopeMode) {
        return;
    }
    {
        auto lock = CDatenspurDlg::LockCalc(pDoc);
        // Stored before the controls are refreshed, since FillTimeBaseCombo reads the mode from
        // the document.
        pDoc->m_iScopeMode = iMode;
    }
    if (m_pDatenspurDlg != nullptr) {
        m_pDatenspurDlg->UpdateFromDocument();
        m_pDatenspurDlg->UpdateCircles();
    }
    FillTimeBaseCombo();
    UpdateGrafik(true);
    Modified();
}

void COnlineMessungDlg::OnAccumulateClicked() {
    CNerixDoc* pDoc = Doc();
    const BOOL bOn = m_pAccumulate->isChecked() ? 1 : 0;
    if (pDoc == nullptr || bOn == pDoc->m_bAccumulate) {
        return;
    }
    pDoc->m_bAccumulate = bOn;
    // Switching off asks for the reset as well as switching on.
    pDoc->m_bAccuReset = 1;
    UpdateGrafik(false);
    Modified();
}

// Leaves just the request in the document: no update is started here and the document is not
// marked as modified.
void COnlineMessungDlg::OnAccuResetClicked() {
    if (CNerixDoc* pDoc = Doc()) {
        pDoc->m_bAccuReset = 1;
    }
}

void COnlineMessungDlg::OnLegendClicked() {
    CNerixDoc* pDoc = Doc();
    const BOOL bOn = m_pLegend->isChecked() ? 1 : 0;
    if (pDoc == nullptr || bOn == pDoc->m_bLegend) {
        return;
    }
    pDoc->m_bLegend = bOn;
    UpdateGrafik(false);
    Modified();
}

void COnlineMessungDlg::OnAntialiasClicked() {
    CNerixDoc* pDoc = Doc();
    const BOOL bOn = m_pAntialias->isChecked() ? 1 : 0;
    if (pDoc == nullptr || bOn == pDoc->m_bAntialias) {
        return;
    }
    pDoc->m_bAntialias = bOn;
    UpdateGrafik(false);
    Modified();
}

void COnlineMessungDlg::OnTrackbarMoved(int nPos) {
    CNerixDoc* pDoc = Doc();
    // Set even without a document, as PlotMouse must ignore the mouse until the slider is
    // released.
    m_bTrackbarDrag = true;
    if (pDoc == nullptr) {
        return;
    }
    {
        auto lock = CDatenspurDlg::LockCalc(pDoc);
        pDoc->m_TrackSettings[pDoc->m_iScopeMode == 1 ? 1 : 0][static_cast<size_t>(m_nCurrentTrack)].iOffset =
            nPos;
    }
    // The document is marked as modified on release, not during the drag.
    UpdateGrafik(true);
}

// Ends a drag and also serves keys and wheel. The drag flag is cleared even without a document, or
// PlotMouse would stay blocked.
void COnlineMessungDlg::OnTrackbarReleased() {
    CNerixDoc* pDoc = Doc();
    if (pDoc != nullptr) {
        {
            auto lock = CDatenspurDlg::LockCalc(pDoc);
            pDoc->m_TrackSettings[pDoc->m_iScopeMode == 1 ? 1 : 0][static_cast<size_t>(m_nCurrentTrack)]
                .iOffset = m_pTrackbar->value();
        }
        UpdateGrafik(true);
        Modified();
    }
    m_bTrackbarDrag = false;
}

void COnlineMessungDlg::OnGoToEnd() {
    m_Grafik.GoToEnd();
    MirrorScrollBar();
    UpdateGrafik(true);
}

void COnlineMessungDlg::OnPlotScroll(int nAction) {
    using EScroll = COnlineMessungGrafik::EScroll;
    bool bMoved = false;
    switch (nAction) {
    case QAbstractSlider::SliderSingleStepSub:
        bMoved = m_Grafik.OnHScroll(EScroll::LineLeft, 0);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        bMoved = m_Grafik.OnHScroll(EScroll::LineRight, 0);
        break;
    case QAbstractSlider::SliderPageStepSub:
        bMoved = m_Grafik.OnHScroll(EScroll::PageLeft, 0);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        bMoved = m_Grafik.OnHScroll(EScroll::PageRight, 0);
        break;
    case QAbstractSlider::SliderMove:
        // While this signal runs, value() is still the old one; sliderPosition() is where the
        // thumb has been moved to.
        bMoved = m_Grafik.OnHScroll(EScroll::Thumb, m_pScrollBar->sliderPosition());
        break;
    // The Home and End keys, for example, land here: the plot stays where it is and the bar is set
    // back.
    default:
        break;
    }
    if (bMoved) {
        InvalidateGrafik();
    }
    // The scroll bar applies its own step after this; the plot's state is the one it shows.
    QTimer::singleShot(0, this, &COnlineMessungDlg::MirrorScrollBar);
}

void COnlineMessungDlg::OnTrackStep(int iStep) {
    const int nTrack = m_nCurrentTrack + iStep;
    // No wrap at the ends: on track 0 a step of -1 is ignored.
    if (nTrack < 0 || nTrack >= kTracks) {
        return;
    }
    m_nCurrentTrack = nTrack;
    m_pTab->setTabText(0, TrackTabText(m_nCurrentTrack + 1));
    {
        const QSignalBlocker blocker(m_pTrackScroll);
        m_pTrackScroll->setValue(m_nCurrentTrack);
    }
    if (m_pDatenspurDlg != nullptr) {
        m_pDatenspurDlg->UpdateFromDocument();
        m_pDatenspurDlg->repaint();
    }
    FillTimeBaseCombo();
}

void COnlineMessungDlg::OnGrafikPlaceholderChanged() {
    // The placeholder's own rectangle counts once it is valid; until then its geometry stands in.
    m_rcGrafik = m_pPlaceholder->m_rect.isValid() ? m_pPlaceholder->m_rect : m_pPlaceholder->geometry();
    // First the offsets, so that the forced update works with them scaled to the new height.
    UpdateTrackOffsets();
    UpdateGrafik(true);
}

void COnlineMessungDlg::PlotMouse(COnlineMessungGrafik::EMouse eKind, QMouseEvent* pEvent) {
    if (m_bTrackbarDrag) {
        return;
    }
    const COnlineMessungGrafik::SMouseResult result =
        m_Grafik.OnMouse(eKind, pEvent->position().toPoint(), pEvent->buttons());
    if (result.bSizeCursor) {
        setCursor(Qt::SizeHorCursor);
    } else {
        unsetCursor();
    }
    if (result.bInvalidate) {
        // Queued, so the repaint is requested after the mouse event has been dealt with.
        QMetaObject::invokeMethod(this, &COnlineMessungDlg::InvalidateGrafik, Qt::QueuedConnection);
    }
}

void COnlineMessungDlg::mousePressEvent(QMouseEvent* pEvent) {
    PlotMouse(COnlineMessungGrafik::EMouse::Press, pEvent);
    CDialogEx::mousePressEvent(pEvent);
}

void COnlineMessungDlg::mouseMoveEvent(QMouseEvent* pEvent) {
    PlotMouse(COnlineMessungGrafik::EMouse::Move, pEvent);
    CDialogEx::mouseMoveEvent(pEvent);
}

void COnlineMessungDlg::keyPressEvent(QKeyEvent* pEvent) {
    // Enter does not close the window; Escape hides it.
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) {
        pEvent->accept();
        return;
    }
    CDialogEx::keyPressEvent(pEvent);
}
