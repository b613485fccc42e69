/*
 * Builds the panel's seven rows and keeps them in step with the running measurement. A hint for
 * new values copies the newest calculated values out of the document's CNerixCalc under its lock;
 * Evaluate then hands that copy, the limits and the tick count to m_model and spreads the result
 * over lamps, value texts and the debug log. The model decides whether an ADC overdrive is still
 * held, while the two Qt timers here end the hold, so both have to be changed together. After
 * construction the strips are set through SetStrip, which remembers what each one shows.
 */
#include "CZyMeasurement2Dlg.h"

#include "CGroupLine.h"
#include "CNerixApp.h"
#include "CNerixCalc.h"
#include "CNerixDoc.h"
#include "CStaticLEDSensorStatus.h"
#include "CUserLocale.h"
#include "NerixHints.h"
#include "Zy2MeasSet.h"
#include "platform/Clock.h"
#include "winport/DialogUnits.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>

#include <ctime>
#include <mutex>

namespace {

using Model = CZyMeasurement2Model;

constexpr unsigned kStringTimes = 286;
const char* const kPropertyId = "id";

// The context has to match the one in the QT_TRANSLATE_NOOP marks, otherwise the lookup finds no
// translation and returns the source text.
QString Text(const char* pszText) {
    return QCoreApplication::translate("CZyMeasurement2Dlg", pszText);
}

using winport::dluX;
using winport::dluY;

// One line of the panel. nRow indexes the model's results and the member arrays, while the place
// in kRows only picks the height from kRowY, so lines can be reordered on screen without touching
// the model.
struct SRow {
    int nRow;
    const char* pszLabel;
    int nStripId;
    int nValueId; // 0: no value text
    bool bTimes;  // unit "times", else "mV"
};
// Top to bottom as the panel shows them.
constexpr std::array<SRow, Model::ROW_COUNT> kRows = {{
    {Model::ROW_COS_GAIN, QT_TRANSLATE_NOOP("CZyMeasurement2Dlg", "Gain cosine:"), 1528, 1896, true},
    {Model::ROW_COS_OFFSET, QT_TRANSLATE_NOOP("CZyMeasurement2Dlg", "Offset cosine:"), 1530, 1897, false},
    {Model::ROW_SIN_GAIN, QT_TRANSLATE_NOOP("CZyMeasurement2Dlg", "Gain sine:"), 1532, 1898, true},
    {Model::ROW_SIN_OFFSET, QT_TRANSLATE_NOOP("CZyMeasurement2Dlg", "Offset sine:"), 1534, 1899, false},
    {Model::ROW_VECTOR, QT_TRANSLATE_NOOP("CZyMeasurement2Dlg", "Vektor:"), 1536, 0, false},
    {Model::ROW_COS_ADC, QT_TRANSLATE_NOOP("CZyMeasurement2Dlg", "ADC cosine:"), 1538, 1900, false},
    {Model::ROW_SIN_ADC, QT_TRANSLATE_NOOP("CZyMeasurement2Dlg", "ADC sine:"), 1540, 1901, false},
}};
// Tops of the strips in dialog units, 15 apart. Texts start 2 higher and are 12 tall, which
// centres them on the 8 tall strip: for 22 the label spans 20 to 32 and the strip 22 to 30.
constexpr std::array<int, Model::ROW_COUNT> kRowY = {22, 37, 52, 67, 82, 97, 112};

QFont BoldTahoma13() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

} // namespace

CZyMeasurement2Dlg::CZyMeasurement2Dlg(QWidget* pParent) : CDialogEx(pParent), m_fontGroup(BoldTahoma13()) {
    setWindowFlags(Qt::Widget);
    UseDialogFont();
    setObjectName(QStringLiteral("dlg149"));
    BuildControls();
}

CZyMeasurement2Dlg::~CZyMeasurement2Dlg() {
    for (int nAdc : {Model::ADC_COS, Model::ADC_SIN}) {
        KillHoldTimer(nAdc);
    }
}

QSize CZyMeasurement2Dlg::sizeHint() const {
    return {dluX(258), dluY(165)};
}

void CZyMeasurement2Dlg::BuildControls() {
    auto* pStatus = new CGroupLine(this);
    pStatus->setText(Text(QT_TRANSLATE_NOOP("CZyMeasurement2Dlg", "Status")));
    pStatus->setProperty(kPropertyId, IDC_CAPTION_STATUS);
    pStatus->setGeometry(winport::dluRect(14, 6, 143, 10));
    auto* pValue = new CGroupLine(this);
    pValue->setText(Text(QT_TRANSLATE_NOOP("CZyMeasurement2Dlg", "Meas. value")));
    pValue->setProperty(kPropertyId, IDC_CAPTION_VALUE);
    pValue->setGeometry(winport::dluRect(167, 6, 80, 10));
    pStatus->setFont(m_fontGroup);
    pValue->setFont(m_fontGroup);

    const QString strTimes = winport::StringTable::load(kStringTimes);
    for (size_t i = 0; i < kRows.size(); ++i) {
        const SRow& row = kRows.at(i);
        const int y = kRowY.at(i);
        auto* pLabel = new QLabel(Text(row.pszLabel), this);
        pLabel->setGeometry(winport::dluRect(14, y - 2, 56, 12));
        auto* pStrip = new CStaticLEDSensorStatus(this);
        pStrip->setProperty(kPropertyId, row.nStripId);
        pStrip->setGeometry(winport::dluRect(71, y, 86, 8));
        pStrip->SetSensorStatus(-1);
        m_strips.at(static_cast<size_t>(row.nRow)) = pStrip;
        // Must equal the status just given to the strip, since SetStrip skips a value it believes
        // is already shown.
        m_nStripFlags.at(static_cast<size_t>(row.nRow)) = -1;
        // The vector row has id 0, so its m_values entry stays null and users of that array have
        // to check for it.
        if (row.nValueId != 0) {
            auto* pText = new QLabel(this);
            pText->setProperty(kPropertyId, row.nValueId);
            pText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            pText->setGeometry(winport::dluRect(167, y - 2, 60, 12));
            m_values.at(static_cast<size_t>(row.nRow)) = pText;
            auto* pUnit = new QLabel(row.bTimes ? strTimes : QStringLiteral("mV"), this);
            pUnit->setGeometry(winport::dluRect(229, y - 2, 26, 12));
        }
    }
    m_pSettings = new QPushButton(Text(QT_TRANSLATE_NOOP("CZyMeasurement2Dlg", "settings")), this);
    m_pSettings->setProperty(kPropertyId, IDC_BTN_SETTINGS);
    m_pSettings->setGeometry(winport::dluRect(166, 130, 61, 14));
    m_pSettings->setAutoDefault(false);
    m_pSettings->hide();
    connect(m_pSettings, &QPushButton::clicked, this, &CZyMeasurement2Dlg::OnBnClickedSettings);
}

void CZyMeasurement2Dlg::UpdateAndRefresh() {
    UpdateData(0);
    OnUpdate(nullptr, HINT_DOCUMENT_CHANGED, nullptr);
    ShowSettingsButton();
}

void CZyMeasurement2Dlg::ShowSettingsButton() {
    m_pSettings->setVisible(theApp.IsAdjustMode() != 0);
}

void CZyMeasurement2Dlg::OnUpdate(CView* /*pSender*/, winport::LPARAM lHint, CObject* /*pHint*/) {
    if (lHint == HINT_DEVICE_STATUS) {
        Evaluate();
        ShowSettingsButton();
    } else if (lHint == HINT_NEW_VALUES) {
        // Without a document or calculator the previous copy is judged again. The lock ends with
        // the inner block, so it is not held while the widgets are updated.
        auto* pDoc = dynamic_cast<CNerixDoc*>(GetDocument());
        if (pDoc != nullptr && pDoc->m_pCalc != nullptr) {
            CNerixCalc& calc = *pDoc->m_pCalc;
            const std::lock_guard<std::recursive_mutex> lock(calc.m_csCalc);
            m_FPGAValuesCalc = calc.m_NewestValues;
        }
        Evaluate();
    }
}

// A strip is drawn again only when what it shows changes.
void CZyMeasurement2Dlg::SetStrip(int nRow, int nFlags) {
    int& nShown = m_nStripFlags.at(static_cast<size_t>(nRow));
    if (nShown != nFlags) {
        nShown = nFlags;
        m_strips.at(static_cast<size_t>(nRow))->SetSensorStatus(nFlags);
    }
}

void CZyMeasurement2Dlg::KillHoldTimer(int nAdc) {
    int& nTimer = m_nTimerAdc.at(static_cast<size_t>(nAdc));
    if (nTimer != 0) {
        killTimer(nTimer);
        nTimer = 0;
    }
}

bool CZyMeasurement2Dlg::IsHoldTimerRunning(unsigned nIdEvent) const {
    return m_nTimerAdc.at(nIdEvent == IDT_ADC_COS ? 0u : 1u) != 0;
}

void CZyMeasurement2Dlg::Evaluate() {
    // State 0 leaves nothing to judge: strips go to -1 and texts are emptied, whether or not a
    // measurement runs.
    if (theApp.m_iICState == 0) {
        for (int nRow = 0; nRow < Model::ROW_COUNT; ++nRow) {
            SetStrip(nRow, -1);
            if (QLabel* pText = m_values.at(static_cast<size_t>(nRow))) {
                pText->clear();
            }
        }
        return;
    }
    // Between measurements the last strips and texts stay as they were.
    if (theApp.m_bMeasuring == 0) {
        return;
    }
    const Model::SEvaluation result =
        m_model.Evaluate(m_FPGAValuesCalc, theApp.m_Limits, platform::Clock::tickCountMs());
    for (int nRow = 0; nRow < Model::ROW_COUNT; ++nRow) {
        const int nFlags = result.nStrip.at(static_cast<size_t>(nRow));
        // kKeep is not a lamp status but the model's sign to leave the strip as it is, so it must
        // not reach SetStrip.
        if (nFlags != Model::kKeep) {
            SetStrip(nRow, nFlags);
        }
    }
    for (int nAdc : {Model::ADC_COS, Model::ADC_SIN}) {
        if (result.bAdcOver.at(static_cast<size_t>(nAdc))) {
            // The hold starts anew with every sample that overdrives.
            KillHoldTimer(nAdc);
            // With overdriven samples at 0 ms and 1500 ms the first timer is dropped and the
            // second runs out at about 3500 ms, not at 2000 ms.
            m_nTimerAdc.at(static_cast<size_t>(nAdc)) = startTimer(kHoldMs);
        } else if (!m_model.IsHolding(nAdc)) {
            // The model has already ended this hold; a timer left running would later force the
            // strip to OK over a newer result.
            KillHoldTimer(nAdc);
        }
    }
    const QChar chDecimal = CUserLocale::DecimalSeparator();
    for (int nRow = 0; nRow < Model::ROW_COUNT; ++nRow) {
        QLabel* pText = m_values.at(static_cast<size_t>(nRow));
        if (pText == nullptr) {
            continue;
        }
        const QString strText = Model::ValueText(nRow, Model::RowValue(nRow, m_FPGAValuesCalc), chDecimal);
        if (strText != pText->text()) {
            pText->setText(strText);
        }
    }
    const bool bErrors = theApp.IsDebugLogged(DEBUG_KIND_ERROR, DEBUG_KIND_MEASURE) != 0;
    const bool bWarnings = theApp.IsDebugLogged(DEBUG_KIND_MEASURE, DEBUG_KIND_WARNING) != 0;
    if (bErrors || bWarnings) {
        // Taken once, so all messages of one evaluation carry the same time. Each text passes by
        // its own kind: with only warnings logged, errors are left out.
        const std::time_t tNow = std::time(nullptr);
        for (const auto& text : result.texts) {
            if (text.bError ? bErrors : bWarnings) {
                theApp.PrintBlock1(tNow, text.strText);
            }
        }
    }
}

void CZyMeasurement2Dlg::OnTimer(unsigned nIdEvent) {
    const int nAdc = nIdEvent == IDT_ADC_COS ? Model::ADC_COS : Model::ADC_SIN;
    // Qt timers repeat until killed, so this makes the hold a single shot. The model is told as
    // well, since Evaluate asks it whether the hold still lasts.
    KillHoldTimer(nAdc);
    m_model.EndHold(nAdc);
    SetStrip(nAdc == Model::ADC_COS ? Model::ROW_COS_ADC : Model::ROW_SIN_ADC, Model::RESULT_OK);
}

// Maps Qt's timer ids, handed out at every start, to the fixed IDT ids. An idle slot holds 0 and
// matches no running timer; other timers go to the base class.
void CZyMeasurement2Dlg::timerEvent(QTimerEvent* pEvent) {
    if (pEvent->timerId() == m_nTimerAdc[0]) {
        OnTimer(IDT_ADC_COS);
    } else if (pEvent->timerId() == m_nTimerAdc[1]) {
        OnTimer(IDT_ADC_SIN);
    } else {
        CDialogEx::timerEvent(pEvent);
    }
}

void CZyMeasurement2Dlg::OnBnClickedSettings() {
    // Made at its first showing rather than with the panel, which start-up builds.
    if (!m_pMeasSet) {
        m_pMeasSet = std::make_unique<Zy2MeasSet>();
    }
    // Built without a Qt parent, the window belongs to m_pMeasSet alone. Raising and activating it
    // brings it forward if it is already open behind others.
    m_pMeasSet->ShowWindow(winport::SW_SHOW);
    m_pMeasSet->raise();
    m_pMeasSet->activateWindow();
}

void CZyMeasurement2Dlg::keyPressEvent(QKeyEvent* pEvent) {
    // Swallowed here because a Qt dialog closes on Escape by default, which would make the docked
    // panel vanish, and may press a button on Enter.
    if (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter ||
        pEvent->key() == Qt::Key_Escape) {
        pEvent->accept();
        return;
    }
    CDialogEx::keyPressEvent(pEvent);
}
