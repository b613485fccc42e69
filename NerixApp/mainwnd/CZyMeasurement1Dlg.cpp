/*
 * Shows the newest measurement on one or two painted displays, with a row of radio buttons for the
 * display mode and a set of status lamps. OnUpdate takes the document's hints: new values are
 * copied under the calculation's lock, formatted by the model class and drawn in paintEvent, while
 * a status hint sets the lamps. A change of mode or position format runs through
 * OnBnClickedDisplayType, which renews formats, cell counts, unit and layout together. The
 * displays are no widgets: hidden placeholders hold their rectangles. Lamps are made after the
 * first paint, and their states are kept separately until then.
 */
#include "CZyMeasurement1Dlg.h"

#include "CGroupLine.h"
#include "CMemoryDC.h"
#include "CNerixApp.h"
#include "CNerixCalc.h"
#include "CNerixDialogBar.h"
#include "CNerixDoc.h"
#include "CStaticGrafikInvalidate.h"
#include "CStatusLED.h"
#include "NerixHints.h"
#include "winport/DialogUnits.h"
#include "winport/StringTable.h"

#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QRadioButton>
#include <algorithm>

#include <ctime>
#include <mutex>

namespace {

using Model = CZyMeasurement1Model;

constexpr unsigned kStringInk = 287;
const char* const kPropertyId = "id";

QString Text(const char* pszText) {
    return QCoreApplication::translate("CZyMeasurement1Dlg", pszText);
}

using winport::dluX;
using winport::dluY;

// The size is in pixels, so the text keeps its height whatever the screen's resolution in dots per
// inch. The weight is on Qt's scale, where 700 is bold and 900 black.
QFont Tahoma(int iPixels, int iWeight) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(iPixels);
    font.setWeight(static_cast<QFont::Weight>(iWeight));
    return font;
}

// Where each lamp stands (dialog units): its label's x, the lamp's x, the row's y.
struct SLampPlace {
    int nId;
    int xLabel;
    int xLamp;
    int y;
};
// The rows stand in the order of Model::Lamps(), since label, tooltip, state and place are all
// fetched with one index. That order is not numeric: 1816 follows 1810. A row moved here alone
// would put a lamp beside another lamp's label.
constexpr std::array<SLampPlace, Model::kLampCount> kLampPlaces = {{
    {1802, 17, 49, 85},
    {1803, 17, 49, 96},
    {1804, 17, 49, 107},
    {1805, 17, 49, 119},
    {1806, 17, 49, 130},
    {1807, 17, 49, 141},
    {1808, 17, 49, 152},
    {1809, 70, 102, 85},
    {1810, 70, 102, 96},
    {1816, 70, 102, 107},
    {1811, 133, 165, 85},
    {1812, 133, 165, 96},
    {1815, 133, 165, 107},
    {1813, 133, 165, 118},
    {1814, 133, 165, 151},
}};

} // namespace

CZyMeasurement1Dlg::CZyMeasurement1Dlg(QWidget* pParent)
    : CDialogEx(pParent), m_fontUnit(Tahoma(14, 900)), m_fontGroup(Tahoma(13, 700)) {
    // A panel inside its bar, not a window of its own.
    setWindowFlags(Qt::Widget);
    // Comes before BuildControls, which places the radio row by the texts' size hints, and these
    // depend on the font.
    UseDialogFont();
    setObjectName(QStringLiteral("dlg192"));
    BuildControls();
    OnInitDialog();
}

CZyMeasurement1Dlg::~CZyMeasurement1Dlg() = default;

// The radio row is as wide as its texts, which in some fonts and languages reach past the form's width.
QSize CZyMeasurement1Dlg::sizeHint() const {
    // childrenRect leaves out hidden children, so the placeholders do not widen the panel. The
    // height is fixed.
    return {std::max(dluX(198), childrenRect().right() + dluX(7)), dluY(177)};
}

void CZyMeasurement1Dlg::BuildControls() {
    // Returns the widget so that hide or setGeometry can follow in the same statement; the result
    // is a plain QWidget, whatever type went in.
    auto withId = [](QWidget* pWidget, int nId) {
        pWidget->setProperty(kPropertyId, nId);
        return pWidget;
    };
    m_pPlaceholder1 = new CStaticGrafikInvalidate(this);
    // The placeholders stay hidden because the panel itself paints the displays; they serve as
    // movable rectangles that report their changes.
    withId(m_pPlaceholder1, IDC_DISPLAY1)->hide();
    m_pPlaceholder2 = new CStaticGrafikInvalidate(this);
    withId(m_pPlaceholder2, IDC_DISPLAY2)->hide();
    for (CStaticGrafikInvalidate* pPlaceholder : {m_pPlaceholder1, m_pPlaceholder2}) {
        connect(pPlaceholder, &CStaticGrafikInvalidate::grafikUpdateAndInvalidate, this,
                &CZyMeasurement1Dlg::OnGrafikUpdateAndInvalidate);
    }
    const Model::SLayout layout = Model::LayoutFor(Model::MODE_MVAL, 0);
    m_pPlaceholder1->MoveWindow(layout.rcDisplay1);
    // The second display's place comes from a position layout, so its placeholder has a rectangle
    // before that mode is first chosen.
    m_pPlaceholder2->MoveWindow(Model::LayoutFor(Model::MODE_POS, 0x4000).rcDisplay2);

    m_pSingleturn = new CGroupLine(this);
    m_pSingleturn->setText(Text(QT_TRANSLATE_NOOP("CZyMeasurement1Dlg", "Singleturn")));
    withId(m_pSingleturn, IDC_SINGLETURN)->hide();
    m_pMultiturn = new CGroupLine(this);
    m_pMultiturn->setText(Text(QT_TRANSLATE_NOOP("CZyMeasurement1Dlg", "Multiturn")));
    withId(m_pMultiturn, IDC_MULTITURN)->hide();
    m_pUnit = new QLabel(Text(QT_TRANSLATE_NOOP("CZyMeasurement1Dlg", "Ink")), this);
    withId(m_pUnit, IDC_UNIT);
    m_pUnit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pUnit->setGeometry(layout.rcUnit);

    // "Display:" and the radios in one row.
    auto* pDisplay = new QLabel(Text(QT_TRANSLATE_NOOP("CZyMeasurement1Dlg", "Display:")), this);
    // The row is laid out by measured text widths, as translations differ in length. With a label
    // 50 pixels wide, the first radio starts 58 pixels after the label's left edge, and each
    // further one 6 pixels after its neighbour.
    const int yRow = dluY(43);
    int x = dluX(10);
    const int nRowHeight = std::max(pDisplay->sizeHint().height(), 18);
    pDisplay->setGeometry(x, yRow, pDisplay->sizeHint().width(), nRowHeight);
    x += pDisplay->sizeHint().width() + 8;
    // The order is the mode number: OnBnClickedDisplayType takes the index of the checked radio as
    // the mode.
    const std::array<std::pair<int, const char*>, 3> radios = {
        {{IDC_RADIO_MVAL, QT_TRANSLATE_NOOP("CZyMeasurement1Dlg", "Meas. value")},
         {IDC_RADIO_CNT, QT_TRANSLATE_NOOP("CZyMeasurement1Dlg", "Count value")},
         {IDC_RADIO_POS, QT_TRANSLATE_NOOP("CZyMeasurement1Dlg", "Position")}}};
    for (size_t i = 0; i < radios.size(); ++i) {
        auto* pRadio = new QRadioButton(Text(radios[i].second), this);
        withId(pRadio, radios[i].first);
        pRadio->setGeometry(x, yRow, pRadio->sizeHint().width(), nRowHeight);
        x += pRadio->sizeHint().width() + 6;
        // clicked comes from the user, not from setChecked, so code that checks a radio has to
        // call the handler itself, as OnUpdate does.
        connect(pRadio, &QRadioButton::clicked, this, &CZyMeasurement1Dlg::OnBnClickedDisplayType);
        m_radios.at(i) = pRadio;
    }
    auto* pSeparator = new CGroupLine(this);
    withId(pSeparator, IDC_SEPARATOR)->setGeometry(winport::dluRect(10, 57, 178, 8));

    const std::array<std::tuple<int, const char*, QRect>, 3> groups = {
        {{IDC_GROUP_ERROR, QT_TRANSLATE_NOOP("CZyMeasurement1Dlg", "Error"),
          winport::dluRect(10, 71, 108, 95)},
         {IDC_GROUP_TRIGGER, QT_TRANSLATE_NOOP("CZyMeasurement1Dlg", "Trigger"),
          winport::dluRect(126, 71, 54, 62)},
         {IDC_GROUP_REFERENCE, QT_TRANSLATE_NOOP("CZyMeasurement1Dlg", "Reference"),
          winport::dluRect(126, 137, 54, 29)}}};
    for (const auto& [nId, pszTitle, rect] : groups) {
        auto* pGroup = new QGroupBox(Text(pszTitle), this);
        withId(pGroup, nId)->setGeometry(rect);
        pGroup->setFont(m_fontGroup);
    }
    const auto lamps = Model::Lamps();
    for (size_t i = 0; i < lamps.size(); ++i) {
        const SLampPlace& place = kLampPlaces.at(i);
        auto* pLabel = new QLabel(QString::fromLatin1(lamps[i].pszLabel), this);
        // The label ends where its lamp begins. At 16 pixels high and 2 above the row it is
        // centred 6 pixels below the row's y, as is the lamp, 14 high and 1 above.
        pLabel->setGeometry(dluX(place.xLabel), dluY(place.y) - 2, dluX(place.xLamp - place.xLabel), 16);
    }
}

// The lamps decode their pictures when they are made: they come right after the panel's first
// paint, so they cost nothing before the main window shows.
void CZyMeasurement1Dlg::EnsureLamps() {
    // All lamps are made in one pass, so the first one stands for the whole set and a repeated
    // call ends here.
    if (m_lamps[0] != nullptr) {
        return;
    }
    const auto lamps = Model::Lamps();
    for (size_t i = 0; i < lamps.size(); ++i) {
        const SLampPlace& place = kLampPlaces.at(i);
        auto* pLamp = new CStatusLED(0, this);
        pLamp->setProperty(kPropertyId, place.nId);
        pLamp->setGeometry(dluX(place.xLamp), dluY(place.y) - 1, 14, 14);
        // The table's line ends are a Windows tooltip's; a Qt tooltip wants plain ones.
        pLamp->setToolTip(winport::StringTable::load(lamps[i].nTooltip)
                              .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // Takes over the state that arrived while the lamp did not exist yet.
        pLamp->SetState(m_nLampStates.at(i));
        // A child added to a parent already on screen stays invisible until it is shown.
        pLamp->show();
        m_lamps.at(i) = pLamp;
    }
}

// The state is stored first and in any case, so hints that arrive before the first paint are not
// lost. An existing lamp is touched only when its state differs.
void CZyMeasurement1Dlg::SetLampState(size_t nLamp, int nState) {
    m_nLampStates.at(nLamp) = nState;
    CStatusLED* pLamp = m_lamps.at(nLamp);
    if (pLamp != nullptr && pLamp->GetState() != nState) {
        pLamp->SetState(nState);
    }
}

bool CZyMeasurement1Dlg::OnInitDialog() {
    const int iType = theApp.m_iMeasureType;
    m_radios[0]->setChecked(iType == Model::MODE_MVAL);
    m_radios[1]->setChecked(iType == Model::MODE_CNT);
    m_radios[2]->setChecked(iType == Model::MODE_POS);
    for (CStaticGrafikInvalidate* pPlaceholder : {m_pPlaceholder1, m_pPlaceholder2}) {
        // paintEvent clips and draws by m_rect, so it is filled from the geometry before the
        // display takes it over.
        pPlaceholder->m_rect = pPlaceholder->geometry();
        OnGrafikUpdateAndInvalidate(pPlaceholder);
    }
    m_pUnit->setFont(m_fontUnit);
    m_pSingleturn->setFont(m_fontGroup);
    m_pMultiturn->setFont(m_fontGroup);
    m_display1.SetText(nullptr, true, 10);
    m_display2.SetText(nullptr, true, 10);
    // The lamps and their tooltips follow the first paint (EnsureLamps).
    return true;
}

// Makes the lamps when needed, so a caller ahead of the first paint gets a real lamp too. An
// unknown ID gives null.
CStatusLED* CZyMeasurement1Dlg::Lamp(int nId) {
    EnsureLamps();
    const auto lamps = Model::Lamps();
    for (size_t i = 0; i < lamps.size(); ++i) {
        if (lamps[i].nId == nId) {
            return m_lamps.at(i);
        }
    }
    return nullptr;
}

// Goes through the same path as a changed document, so the panel falls back to the measured value
// whatever mode was chosen.
void CZyMeasurement1Dlg::UpdateAndRefresh() {
    UpdateData(0);
    OnUpdate(nullptr, HINT_DOCUMENT_CHANGED, nullptr);
    for (QRadioButton* pRadio : m_radios) {
        pRadio->setEnabled(true);
    }
}

void CZyMeasurement1Dlg::OnUpdate(CView* /*pSender*/, winport::LPARAM lHint, CObject* /*pHint*/) {
    switch (lHint) {
    case HINT_DOCUMENT_CHANGED:
        // Radios of one parent exclude each other, and Qt refuses to uncheck the one that is
        // checked. Checking the first therefore has to come before clearing the others.
        m_radios[0]->setChecked(true);
        m_radios[1]->setChecked(false);
        m_radios[2]->setChecked(false);
        OnBnClickedDisplayType();
        for (QRadioButton* pRadio : m_radios) {
            pRadio->setEnabled(true);
        }
        break;
    case HINT_DEVICE_STATUS:
        OnHintDeviceStatus();
        break;
    case HINT_NEW_VALUES:
        OnHintNewValues();
        break;
    default:
        break;
    }
}

void CZyMeasurement1Dlg::OnBnClickedDisplayType() {
    // Starts from the present mode, which stays in force if no radio is checked.
    int nMode = m_nMode;
    for (size_t i = 0; i < m_radios.size(); ++i) {
        if (m_radios.at(i)->isChecked()) {
            nMode = static_cast<int>(i);
        }
    }
    m_nMode = nMode;
    // The application object keeps the mode too; OnInitDialog reads it there to preset the radios.
    theApp.m_iMeasureType = nMode;
    // The formats depend on the position format as well as on the mode, so this method also has to
    // run when m_dwPosFormat changes under an unchanged mode.
    const Model::SFormats formats = Model::FormatsFor(nMode, theApp.m_iDisplayResolution, m_dwPosFormat);
    m_strFormat1 = formats.strFormat1;
    m_strFormat2 = formats.strFormat2;
    m_nCells1 = formats.nCells1;
    m_nCells2 = formats.nCells2;
    if (nMode == Model::MODE_POS) {
        m_display1.SetText(nullptr, true, m_nCells1);
        m_display2.SetText(nullptr, true, m_nCells2);
        m_display2.Invalidate();
        m_pUnit->setText(winport::StringTable::load(kStringInk));
    } else {
        m_display1.SetText(nullptr, true, 10);
        m_pUnit->setText(nMode == Model::MODE_MVAL ? theApp.m_strDisplayUnit
                                                   : winport::StringTable::load(kStringInk));
    }
    // Follows the unit's new text, because PlaceUnit measures that text to find the width.
    MakeLayout();
    SetIndicatorStyle();
    m_display1.Invalidate();
}

// Letter and colours go with the mode; both indicators start unlit and get their state with the
// next values. Nothing is redrawn here: the callers invalidate the display afterwards.
void CZyMeasurement1Dlg::SetIndicatorStyle() {
    const Model::SIndicatorStyle style = Model::IndicatorStyleFor(m_nMode);
    m_display1.m_chLetter = style.chLetter;
    m_display1.m_crLetterOn = style.crOn;
    m_display1.m_crLetterOff = style.crOff;
    m_display1.m_bShowE = 1;
    m_display1.m_bShowLetter = 1;
    m_display1.m_bE = 0;
    m_display1.m_bLetter = 0;
}

// The unit is the user's own text: a longer one than the place foreseen for it reaches further to
// the right rather than being cut.
void CZyMeasurement1Dlg::PlaceUnit(const QRect& rcUnit) {
    QRect rc = rcUnit;
    // With a place 30 pixels wide and a text of 41, the label becomes 43 wide; a text of 20 leaves
    // it at 30.
    rc.setWidth(std::max(rcUnit.width(), m_pUnit->fontMetrics().horizontalAdvance(m_pUnit->text()) + 2));
    m_pUnit->setGeometry(rc);
}

void CZyMeasurement1Dlg::MakeLayout() {
    const Model::SLayout layout = Model::LayoutFor(m_nMode, m_dwPosFormat);
    const QRect rcOld = m_display1.GrafikRect();
    // Set before the placeholders are handled, since OnGrafikUpdateAndInvalidate passes this flag
    // on to the first display.
    m_bTwoDisplays = layout.bTwoDisplays;
    if (layout.bTwoDisplays) {
        m_pSingleturn->setGeometry(layout.rcSingleturn);
        m_pMultiturn->setGeometry(layout.rcMultiturn);
        m_pSingleturn->show();
        m_pMultiturn->show();
        m_pUnit->hide();
        PlaceUnit(layout.rcUnit);
        m_pUnit->show();
        m_pPlaceholder2->MoveWindow(layout.rcDisplay2);
        // The first display is painted on the panel and leaves its old picture behind when it
        // moves, so the area it had before is drawn again.
        update(rcOld);
    } else {
        m_pSingleturn->hide();
        m_pMultiturn->hide();
        PlaceUnit(layout.rcUnit);
    }
    if (m_pPlaceholder1->geometry() != layout.rcDisplay1) {
        m_pPlaceholder1->MoveWindow(layout.rcDisplay1);
    } else {
        // The same area may still change between the large and the small glyphs.
        OnGrafikUpdateAndInvalidate(m_pPlaceholder1);
    }
}

// The last argument selects the small glyphs: the first display needs them only beside a second
// one, the second display in every case.
void CZyMeasurement1Dlg::OnGrafikUpdateAndInvalidate(CStaticGrafikInvalidate* pPlaceholder) {
    if (pPlaceholder == m_pPlaceholder1) {
        m_display1.SetGrafikRect(this, m_pPlaceholder1->m_rect, m_bTwoDisplays);
        m_display1.Invalidate();
    } else if (pPlaceholder == m_pPlaceholder2) {
        m_display2.SetGrafikRect(this, m_pPlaceholder2->m_rect, true);
        m_display2.Invalidate();
    }
}

void CZyMeasurement1Dlg::AllLampsOff() {
    for (size_t i = 0; i < m_lamps.size(); ++i) {
        SetLampState(i, LED_STATE_OFF);
    }
}

// There are three cases. Without a ready device, displays and lamps are cleared; during a
// measurement the lamps follow the status; with a ready device that is not measuring, both keep
// what they showed last.
void CZyMeasurement1Dlg::OnHintDeviceStatus() {
    m_dwStatus = theApp.m_dwIdStat;
    if (!CNerixDialogBar::IsReady()) {
        m_display1.SetText(nullptr, true, m_nCells1);
        m_display2.SetText(nullptr, true, m_nCells2);
        SetIndicatorStyle();
        m_display1.Invalidate();
        m_display2.Invalidate();
        AllLampsOff();
    } else if (theApp.m_bMeasuring != 0) {
        const auto states = Model::LampStates(m_dwStatus);
        for (size_t i = 0; i < states.size(); ++i) {
            SetLampState(i, states.at(i));
        }
        const bool bErrors = theApp.IsDebugLogged(DEBUG_KIND_ERROR, DEBUG_KIND_MEASURE) != 0;
        const bool bNotes = theApp.IsDebugLogged(DEBUG_KIND_NOTE, DEBUG_KIND_MEASURE) != 0;
        // The texts are put together only if at least one of the two kinds is logged. All blocks
        // from one status share a single time stamp.
        if (bErrors || bNotes) {
            const std::time_t tNow = std::time(nullptr);
            for (const char* pszText : Model::DebugTexts(m_dwStatus, bErrors, bNotes)) {
                // The list may hold empty places, which are skipped.
                if (pszText != nullptr) {
                    theApp.PrintBlock2(tNow, QString::fromUtf8(pszText));
                }
            }
        }
    }
    for (QRadioButton* pRadio : m_radios) {
        pRadio->setEnabled(true);
    }
}

void CZyMeasurement1Dlg::OnHintNewValues() {
    auto* pDoc = dynamic_cast<CNerixDoc*>(GetDocument());
    if (pDoc == nullptr || pDoc->m_pCalc == nullptr) {
        return;
    }
    {
        // Both copies are made under one lock, so the raw sample and the computed values belong to
        // the same moment. Formatting and drawing use the copies after the lock is released and do
        // not hold up the calculation.
        CNerixCalc& calc = *pDoc->m_pCalc;
        const std::lock_guard<std::recursive_mutex> lock(calc.m_csCalc);
        m_FPGAValues = calc.m_NewestSample;
        m_FPGAValuesCalc = calc.m_NewestValues;
    }
    // The position format arrives with the samples. A change renews formats, cell counts and
    // layout before the text below is built, or the value would be written in the old format. In
    // the other modes the change is not taken up until values arrive in position mode.
    if (m_nMode == Model::MODE_POS && Model::IsPosFormatChange(m_FPGAValues.ulCFGSSI, m_dwPosFormat)) {
        m_dwPosFormat = m_FPGAValues.ulCFGSSI;
        OnBnClickedDisplayType();
    }
    const QByteArray strText1 =
        Model::FormatValue(m_strFormat1, Model::Value1(m_nMode, m_FPGAValuesCalc, theApp.m_dDisplayScale));
    // SetText reports whether the content changed. It is called on its own line, ahead of the
    // indicator comparison, so no short-circuit can skip it.
    bool bChanged1 = m_display1.SetText(strText1.constData(), false, 0);
    const auto [nE, nLetter] = Model::IndicatorsFor(m_nMode, m_FPGAValues);
    // Compares with the indicators still on display, so it has to stand before the two
    // assignments.
    bChanged1 = bChanged1 || m_display1.m_bE != nE || m_display1.m_bLetter != nLetter;
    m_display1.m_bE = nE;
    m_display1.m_bLetter = nLetter;
    // A display whose content stayed is not drawn again.
    if (bChanged1) {
        m_display1.Invalidate();
    }
    if (m_nMode == Model::MODE_POS) {
        const QByteArray strText2 = Model::FormatValue(m_strFormat2, Model::Value2(m_FPGAValuesCalc));
        if (m_display2.SetText(strText2.constData(), false, 0)) {
            m_display2.Invalidate();
        }
    }
}

// Draws just the displays that the damaged area touches. Each one gets a rectangle of its own size
// starting at (0, 0), so it need not know its place on the panel.
void CZyMeasurement1Dlg::paintEvent(QPaintEvent* pEvent) {
    CDialogEx::paintEvent(pEvent);
    QPainter painter(this);
    const QRect rcClip = pEvent->rect();
    if (rcClip.intersects(m_pPlaceholder1->m_rect)) {
        CMemoryDC dc(painter, m_pPlaceholder1->m_rect, QRect(QPoint(), m_pPlaceholder1->m_rect.size()));
        m_display1.Paint(dc);
    }
    // The second placeholder keeps its rectangle in a layout with one display, so the flag has to
    // be asked as well; otherwise the unused display would be painted there.
    if (m_bTwoDisplays && rcClip.intersects(m_pPlaceholder2->m_rect)) {
        CMemoryDC dc(painter, m_pPlaceholder2->m_rect, QRect(QPoint(), m_pPlaceholder2->m_rect.size()));
        m_display2.Paint(dc);
    }
    if (m_lamps[0] == nullptr) {
        // Queued, so the child widgets are made after this paint has returned rather than in the
        // middle of it. Several paints may queue several calls; the later ones find the lamps
        // present and do nothing.
        QMetaObject::invokeMethod(this, &CZyMeasurement1Dlg::EnsureLamps, Qt::QueuedConnection);
    }
}

// Enter and Esc do nothing in a docked panel.
void CZyMeasurement1Dlg::keyPressEvent(QKeyEvent* pEvent) {
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter ||
        pEvent->key() == Qt::Key_Escape) {
        // Accepting the key also keeps it from travelling on to the parent widget.
        pEvent->accept();
        return;
    }
    CDialogEx::keyPressEvent(pEvent);
}
