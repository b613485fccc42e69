/*
 * Builds the fit's control fields from two tables and ties them to theApp.m_CalibSettings. A row
 * of kEdits, its widget in m_edits and its EEdit value share one index, which SettingOf and
 * StoreSetting turn into a settings member; kLists and m_lists are paired the same way.
 * Construction creates the widgets, loads them in OnInitDialog and connects the change handlers
 * last. From then on user changes go directly into the settings, and ShowFitStatus brings in a
 * fit's result from outside.
 */
#include "CConfigPageKoeffLmminDlg.h"

#include "CCalibrationRules.h"
#include "CEditReplace.h"
#include "CNerixApp.h"
#include "CalibrationLayout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

using calibration_layout::Place;

namespace {

// One row per number edit: ids, label, positions, real range and the number of characters that can
// be typed. A range of -9 to 9 needs 2 characters, a sign and a digit; 0 to 10000 needs 5.
struct SLmminEdit {
    int nId;
    int nLabelId;
    const char* pszLabel;
    int xLabel, yLabel, cxLabel, xEdit, yEdit, cxEdit;
    double dMin, dMax;
    int nLimit;
};

// The labels of the tolerances and of fnorm and nfev are the fit's own parameter names and read the
// same in every edition.
constexpr std::array<SLmminEdit, CConfigPageKoeffLmminDlg::EDIT_COUNT> kEdits = {{
    {2120, 2191, "ftol", 30, 42, 18, 51, 41, 18, -9, 9, 2},
    {2121, 2192, "xtol", 30, 61, 18, 51, 60, 18, -9, 9, 2},
    {2122, 2193, "gtol", 30, 80, 18, 51, 79, 18, -9, 9, 2},
    {2123, 2194, "Epsilon", 50, 100, 36, 88, 97, 18, -9, 9, 2},
    {2124, 2195, QT_TRANSLATE_NOOP("CConfigPageKoeffLmminDlg", "Stepbound"), 40, 118, 46, 88, 115, 30, 0,
     10000, 5},
    {2125, 2196, QT_TRANSLATE_NOOP("CConfigPageKoeffLmminDlg", "Maxcall"), 44, 136, 42, 88, 133, 30, 0, 10000,
     5},
    {2126, 2197, QT_TRANSLATE_NOOP("CConfigPageKoeffLmminDlg", "Scale Diag"), 40, 154, 46, 88, 151, 18, -9, 9,
     2},
    {2127, 2198, QT_TRANSLATE_NOOP("CConfigPageKoeffLmminDlg", "Printflags"), 40, 172, 46, 88, 169, 18, -9, 9,
     2},
    {2128, 2199, "fnorm", 22, 227, 24, 48, 225, 18, -9, 9, 2},
    {2129, 2200, "nfev", 76, 227, 18, 95, 226, 18, -9, 9, 2},
}};

struct SConstantList {
    int nId;
    int nStarId;
    int y;
    double CCalibSettings::*pSetting;
};

// The order is ftol, xtol, gtol, as in m_lists, and not that of the control ids: the xtol list is
// 2185 and the gtol list 2184.
constexpr std::array<SConstantList, 3> kLists = {{
    {2183, 2187, 41, &CCalibSettings::m_dFtolConst},
    {2185, 2188, 60, &CCalibSettings::m_dXtolConst},
    {2184, 2189, 79, &CCalibSettings::m_dGtolConst},
}};

// The counterpart of StoreSetting; a new row needs a case in both. The default branch serves
// EDIT_NFEV, so an index without its own case would read m_iNfev.
double SettingOf(std::size_t nIndex) {
    const CCalibSettings& s = theApp.m_CalibSettings;
    switch (nIndex) {
    case CConfigPageKoeffLmminDlg::EDIT_FTOL:
        return s.m_dFtolFactor;
    case CConfigPageKoeffLmminDlg::EDIT_XTOL:
        return s.m_dXtolFactor;
    case CConfigPageKoeffLmminDlg::EDIT_GTOL:
        return s.m_dGtolFactor;
    case CConfigPageKoeffLmminDlg::EDIT_EPSILON:
        return s.m_dEpsilon;
    case CConfigPageKoeffLmminDlg::EDIT_STEPBOUND:
        return s.m_dStepbound;
    case CConfigPageKoeffLmminDlg::EDIT_MAXCALL:
        return s.m_iMaxcall;
    case CConfigPageKoeffLmminDlg::EDIT_SCALE_DIAG:
        return s.m_iScaleDiag;
    case CConfigPageKoeffLmminDlg::EDIT_PRINTFLAGS:
        return s.m_iPrintflags;
    case CConfigPageKoeffLmminDlg::EDIT_FNORM:
        return s.m_dFnorm;
    default:
        return s.m_iNfev;
    }
}

void StoreSetting(std::size_t nIndex, double dValue) {
    CCalibSettings& s = theApp.m_CalibSettings;
    // For the integer settings the value is cut toward zero and held within int before the cast,
    // as converting an out-of-range double is undefined: 2.9 gives 2, -3.7 gives -3 and 1e12 gives
    // 2147483647. The double settings take dValue uncut.
    const auto iValue = static_cast<int>(std::clamp(std::trunc(dValue), -2147483648.0, 2147483647.0));
    switch (nIndex) {
    case CConfigPageKoeffLmminDlg::EDIT_FTOL:
        s.m_dFtolFactor = dValue;
        break;
    case CConfigPageKoeffLmminDlg::EDIT_XTOL:
        s.m_dXtolFactor = dValue;
        break;
    case CConfigPageKoeffLmminDlg::EDIT_GTOL:
        s.m_dGtolFactor = dValue;
        break;
    case CConfigPageKoeffLmminDlg::EDIT_EPSILON:
        s.m_dEpsilon = dValue;
        break;
    case CConfigPageKoeffLmminDlg::EDIT_STEPBOUND:
        s.m_dStepbound = dValue;
        break;
    case CConfigPageKoeffLmminDlg::EDIT_MAXCALL:
        s.m_iMaxcall = iValue;
        break;
    case CConfigPageKoeffLmminDlg::EDIT_SCALE_DIAG:
        s.m_iScaleDiag = iValue;
        break;
    case CConfigPageKoeffLmminDlg::EDIT_PRINTFLAGS:
        s.m_iPrintflags = iValue;
        break;
    case CConfigPageKoeffLmminDlg::EDIT_FNORM:
        s.m_dFnorm = dValue;
        break;
    default:
        s.m_iNfev = iValue;
        break;
    }
}

// The integer part as an unsigned decimal text, as the edits show their settings.
QString IntegerText(double dValue) {
    // NaN and infinity show as 0, and the cap at 1e15 keeps the cast within range. Sign and
    // fraction are dropped: -3.7 becomes "3" and 0.5 becomes "0".
    const double d = std::isfinite(dValue) ? std::trunc(std::fabs(dValue)) : 0.0;
    return QString::number(static_cast<qulonglong>(std::min(d, 1e15)));
}

} // namespace

CConfigPageKoeffLmminDlg::CConfigPageKoeffLmminDlg(QWidget* pParent) : QWidget(pParent) {
    setProperty("id", int{IDD});
    Place(new QGroupBox(tr("Control"), this), 2190, 17, 15, 190, 180)->lower();
    Place(new QLabel(tr("Float constant"), this), 2186, 100, 29, 100, 8);
    for (std::size_t i = 0; i < kEdits.size(); ++i) {
        const SLmminEdit& e = kEdits[i];
        auto* pLabel = Place(new QLabel(tr(e.pszLabel), this), e.nLabelId, e.xLabel, e.yLabel, e.cxLabel, 8);
        pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_edits[i] = Place(new CEditReplace(this), e.nId, e.xEdit, e.yEdit, e.cxEdit, 14);
    }
    for (std::size_t i = 0; i < kLists.size(); ++i) {
        Place(new QLabel(QStringLiteral("*"), this), kLists[i].nStarId, 75, kLists[i].y + 2, 8, 8);
        m_lists[i] = Place(new QComboBox(this), kLists[i].nId, 87, kLists[i].y, 99, 14);
        MakeTypedTextInert(m_lists[i]);
    }
    // This box is created after the fnorm and nfev fields that lie inside it, so without lower()
    // it would be stacked above them.
    Place(new QGroupBox(tr("status"), this), 1778, 17, 203, 190, 43)->lower();
    Place(new QLabel(tr("info"), this), 2201, 159, 215, 16, 8);
    m_listInfo = Place(new QComboBox(this), 2202, 141, 226, 48, 14);
    MakeTypedTextInert(m_listInfo);
    for (int i = 0; i <= 10; ++i) {
        m_listInfo->addItem(QString::asprintf("%2d", i));
    }
    calibration_layout::FitLabels(this);
    // Must precede the connections: SetText notifies, and with OnChangeEdit attached the shortened
    // text would overwrite the setting, turning a stored 0.5 into 0.
    OnInitDialog();
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        connect(m_edits[i], &CEditReplace::enChange, this, [this, i] { OnChangeEdit(i); });
    }
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        connect(m_lists[i], &QComboBox::activated, this, [this, i] { OnSelchangeConstant(i); });
    }
    connect(m_listInfo, &QComboBox::activated, this, &CConfigPageKoeffLmminDlg::OnSelchangeInfo);
}

CConfigPageKoeffLmminDlg::~CConfigPageKoeffLmminDlg() = default;

// The lists' edit fields take text, but only a chosen entry sets anything: what is typed neither
// becomes an entry nor picks the entry it names, not even with Enter, and nothing completes it.
void CConfigPageKoeffLmminDlg::MakeTypedTextInert(QComboBox* pList) {
    // Comes first, because a QComboBox has a line edit, which the completer and the event filter
    // need, only while it is editable.
    pList->setEditable(true);
    pList->setInsertPolicy(QComboBox::NoInsert);
    pList->setCompleter(nullptr);
    pList->lineEdit()->installEventFilter(this);
}

bool CConfigPageKoeffLmminDlg::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyPress) {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        if ((nKey == Qt::Key_Return || nKey == Qt::Key_Enter) &&
            qobject_cast<QLineEdit*>(pWatched) != nullptr) {
            // The key is swallowed before the line edit sees it. Otherwise its returnPressed would
            // make the combo box look up the typed text and activate a matching entry.
            return true;
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void CConfigPageKoeffLmminDlg::OnInitDialog() {
    for (QComboBox* pList : m_lists) {
        pList->clear();
        for (const CCalibrationRules::SFloatConstant& c : CCalibrationRules::FloatConstants()) {
            pList->addItem(QString::fromLatin1(c.name.data(), static_cast<qsizetype>(c.name.size())));
        }
        pList->setCurrentIndex(CCalibrationRules::kDefaultFloatConstant);
    }
    // The entries run from 0 to 10, so a code is its own index. A negative code gives -1, no
    // selection, and a code above 10 shows as 10.
    m_listInfo->setCurrentIndex(std::clamp(theApp.m_CalibSettings.m_iInfo, -1, 10));
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        CEditReplace* pEdit = m_edits[i];
        pEdit->SetMode(ER_MODE_REAL, true);
        pEdit->SetRealRange(kEdits[i].dMin, kEdits[i].dMax);
        pEdit->SetLimitText(kEdits[i].nLimit);
        pEdit->SetText(IntegerText(SettingOf(i)), true);
    }
    // setCurrentIndex does not emit activated, so the handler is called by hand. Building the page
    // thus replaces the three stored constants with the default entry's value.
    for (std::size_t i = 0; i < m_lists.size(); ++i) {
        OnSelchangeConstant(i);
    }
}

void CConfigPageKoeffLmminDlg::OnChangeEdit(std::size_t nIndex) {
    StoreSetting(nIndex, CCalibrationRules::NumberInEdit(m_edits[nIndex]->text()));
}

// Text typed into a list's edit field changes nothing: only a chosen entry sets the constant.
void CConfigPageKoeffLmminDlg::OnSelchangeConstant(std::size_t nList) {
    const int iIndex = m_lists[nList]->currentIndex();
    const auto constants = CCalibrationRules::FloatConstants();
    if (iIndex >= 0 && static_cast<std::size_t>(iIndex) < constants.size()) {
        theApp.m_CalibSettings.*kLists[nList].pSetting = constants[static_cast<std::size_t>(iIndex)].dValue;
    }
}

void CConfigPageKoeffLmminDlg::OnSelchangeInfo() {
    const int iInfo = m_listInfo->currentIndex();
    if (iInfo < 0) {
        return;
    }
    theApp.m_CalibSettings.m_iInfo = iInfo;
    if (theApp.m_bAdjustMode != 0 && (g_iDebugLevel == 0 || g_iDebugLevel == 2)) {
        for (const std::string_view line : CCalibrationRules::InfoExplanation(iInfo)) {
            // A string_view need not end in a null character, so its length goes along as the
            // precision.
            theApp.PrintOut1("%.*s\r\n", static_cast<int>(line.size()), line.data());
        }
    }
}

// Selecting the info entry in code emits no activated, so OnSelchangeInfo does not run: m_iInfo is
// not set here and no explanation is printed. The two edits do notify and pass through
// OnChangeEdit, so a dFnorm of 3.7 is stored as 3.
void CConfigPageKoeffLmminDlg::ShowFitStatus(double dFnorm, int iNfev, int iInfo) {
    m_listInfo->setCurrentIndex(std::clamp(iInfo, -1, 10));
    m_edits[EDIT_FNORM]->SetText(IntegerText(dFnorm), true);
    m_edits[EDIT_NFEV]->SetText(IntegerText(iNfev), true);
}
