/*
 * Lays out one edit per limit and writes what is typed straight into theApp.m_Limits, with no
 * confirming step. The table CMeasLimits::Fields() drives this: a field's index there is also its
 * index in m_edits and the argument of OnEnChange, so the order must be the same at each call.
 * RowOf and ColumnOf turn a field into its grid cell. The constructor creates the edits first and
 * then fills them from the current limits.
 */
#include "Zy2MeasSet.h"

#include "CEditReplace.h"
#include "CNerixApp.h"
#include "CUserLocale.h"
#include "winport/DialogUnits.h"
#include "winport/StringTable.h"

#include <QCoreApplication>
#include <QLabel>

#include <limits>

namespace {

constexpr unsigned kStringTimes = 286;
const char* const kPropertyId = "id";

QString Text(const char* pszText) {
    return QCoreApplication::translate("Zy2MeasSet", pszText);
}

using winport::dluX;
using winport::dluY;

// Left edges and tops in dialog units, indexed by what ColumnOf and RowOf return.
constexpr std::array<int, 4> kColumnX = {70, 167, 265, 363};
constexpr std::array<int, 7> kRowY = {22, 37, 52, 67, 82, 97, 112};
constexpr int kEditWidth = 60;
constexpr int kEditHeight = 12;

// Row of a limit: cosine gain, cosine offset, sine gain, sine offset, vector, cosine ADC, sine ADC.
int RowOf(const CMeasLimits::SField& field) {
    // A set pLimit is taken to mean one of the two ADC limits; other fields are named by a group
    // and a member in it.
    if (field.pLimit != nullptr) {
        return field.pLimit == &CMeasLimits::dCosAdc ? 5 : 6;
    }
    // The place in this list is the row, so it has to follow the row captions in BuildControls.
    // SinGain is third and gives row 2, top 52; a group not listed ends up in row 0.
    const std::array<_STRUCT_LIMITS4 CMeasLimits::*, 5> groups = {
        &CMeasLimits::CosGain, &CMeasLimits::CosOffset, &CMeasLimits::SinGain, &CMeasLimits::SinOffset,
        &CMeasLimits::Vector};
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups.at(i) == field.pGroup) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// Column: lower error, lower warning, upper warning, upper error (the ADC limits are upper errors).
int ColumnOf(const CMeasLimits::SField& field) {
    if (field.pLimit != nullptr || field.pInGroup == &_STRUCT_LIMITS4::dUE) {
        return 3;
    }
    if (field.pInGroup == &_STRUCT_LIMITS4::dLE) {
        return 0;
    }
    // What is left counts as the upper warning, column 2. A cosine offset with dLW gets column 1
    // and row 1, so its edit starts at 167, 37.
    return field.pInGroup == &_STRUCT_LIMITS4::dLW ? 1 : 2;
}

} // namespace

Zy2MeasSet::Zy2MeasSet(QWidget* pParent) : CDialogEx(pParent) {
    setObjectName(QStringLiteral("dlg102"));
    UseDialogFont();
    setWindowTitle(Text(QT_TRANSLATE_NOOP("Zy2MeasSet", "Measured values limits")));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    BuildControls();
    // Needs the edits that BuildControls has just made.
    OnInitDialog();
}

Zy2MeasSet::~Zy2MeasSet() = default;

QSize Zy2MeasSet::sizeHint() const {
    return {dluX(467), dluY(135)};
}

void Zy2MeasSet::BuildControls() {
    setFixedSize(sizeHint());
    const std::array<std::pair<int, const char*>, 4> captions = {
        {{2809, QT_TRANSLATE_NOOP("Zy2MeasSet", "Lower limit\nerror")},
         {1957, QT_TRANSLATE_NOOP("Zy2MeasSet", "Lower limit\nwarning")},
         {1958, QT_TRANSLATE_NOOP("Zy2MeasSet", "Upper limit\nwarning")},
         {1959, QT_TRANSLATE_NOOP("Zy2MeasSet", "Upper limit\nerror")}}};
    for (size_t i = 0; i < captions.size(); ++i) {
        auto* pCaption = new QLabel(Text(captions[i].second), this);
        pCaption->setProperty(kPropertyId, captions[i].first);
        pCaption->setAlignment(Qt::AlignCenter);
        pCaption->setGeometry(dluX(kColumnX.at(i)), dluY(2), dluX(kEditWidth), dluY(18));
    }
    const std::array<std::pair<int, const char*>, 7> rows = {
        {{1437, QT_TRANSLATE_NOOP("Zy2MeasSet", "Gain cosine:")},
         {1438, QT_TRANSLATE_NOOP("Zy2MeasSet", "Offset cosine:")},
         {1441, QT_TRANSLATE_NOOP("Zy2MeasSet", "Gain sine:")},
         {1444, QT_TRANSLATE_NOOP("Zy2MeasSet", "Offset sine:")},
         {1447, QT_TRANSLATE_NOOP("Zy2MeasSet", "Vektor:")},
         {1450, QT_TRANSLATE_NOOP("Zy2MeasSet", "ADC cosine:")},
         {1453, QT_TRANSLATE_NOOP("Zy2MeasSet", "ADC sine:")}}};
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* pLabel = new QLabel(Text(rows[i].second), this);
        pLabel->setProperty(kPropertyId, rows[i].first);
        pLabel->setGeometry(dluX(7), dluY(kRowY.at(i)), dluX(62), dluY(kEditHeight));
    }
    const QString strTimes = winport::StringTable::load(kStringTimes);
    const QString strMv = QStringLiteral("mV");
    const auto fields = CMeasLimits::Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        const int nRow = RowOf(fields[i]);
        const int nColumn = ColumnOf(fields[i]);
        auto* pEdit = new CEditReplace(this);
        pEdit->setProperty(kPropertyId, fields[i].nEditId);
        const QRect rcEdit(dluX(kColumnX.at(static_cast<size_t>(nColumn))),
                           dluY(kRowY.at(static_cast<size_t>(nRow))), dluX(kEditWidth), dluY(kEditHeight));
        pEdit->setGeometry(rcEdit);
        // The index is captured by value, as the loop variable is gone when the signal arrives.
        connect(pEdit, &CEditReplace::enChange, this, [this, i] { OnEnChange(static_cast<int>(i)); });
        m_edits.at(i) = pEdit;
        // Row 4, the vector, has no unit; the gains in rows 0 and 2 are factors, the rest
        // millivolts.
        if (nRow != 4) {
            auto* pUnit = new QLabel(nRow == 0 || nRow == 2 ? strTimes : strMv, this);
            // QRect::right() is the last pixel inside the edit, so adding 5 leaves a gap of 4
            // pixels.
            pUnit->setGeometry(rcEdit.right() + 5, rcEdit.y(), dluX(30), rcEdit.height());
        }
    }
}

// Called once, from the constructor. Hiding the window keeps the edits, so showing it again does
// not read the limits anew.
bool Zy2MeasSet::OnInitDialog() {
    const QChar chDecimal = CUserLocale::DecimalSeparator();
    const auto fields = CMeasLimits::Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        CEditReplace* pEdit = m_edits.at(i);
        pEdit->SetMode(ER_MODE_REAL, false);
        // Limits may be negative (the lower offset limits are): the edit admits the minus sign.
        pEdit->SetRealRange(-std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::infinity());
        pEdit->SetText(
            CMeasLimits::FormatLimit(theApp.m_Limits.Value(fields[i]), fields[i].nDecimals, chDecimal),
            false);
    }
    return true;
}

// Finds an edit by its control id, not by its index; an id outside the table gives nullptr.
CEditReplace* Zy2MeasSet::Edit(int nEditId) const {
    const auto fields = CMeasLimits::Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].nEditId == nEditId) {
            return m_edits.at(i);
        }
    }
    return nullptr;
}

void Zy2MeasSet::OnEnChange(int nField) {
    const auto nIndex = static_cast<size_t>(nField);
    QString strText = m_edits.at(nIndex)->text();
    int nStart = 0;
    int nEnd = 0;
    // Works on the local copy of the text; the two positions are only there for the call and are
    // not read afterwards.
    m_edits.at(nIndex)->FormatSeparators(strText, nStart, nEnd, false);
    // The limit itself is passed, so a parsed number counts from the panel's next evaluation.
    CMeasLimits::ParseLimit(strText, theApp.m_Limits.Value(CMeasLimits::Fields()[nIndex]));
}
