/*
 * Builds a page of register controls from the table in CExpertFieldMap and keeps them in step with
 * the register image of the attached document. An edit runs from its control through
 * CExpertEditRules into the image; DocumentChanged then shows the image again, so the controls
 * settle on what was stored rather than on what was entered. UpdateFromDocument attaches a
 * document and refreshes the whole page, and the handlers do nothing while m_pDoc is null.
 * Programming and invalidating the EEPROM run as jobs on a copy of the image that is taken back at
 * completion, while verifying and reading run directly inside the handler.
 */
#include "CConfigPageExpertDlg.h"

#include "CBitViewLayout.h"
#include "CConfigProgrammer.h"
#include "CConnectionState.h"
#include "CDisp_H_Bits.h"
#include "CDisp_L_Bits.h"
#include "CEditReplace.h"
#include "CEditReplaceInt.h"
#include "CExpertEditRules.h"
#include "CExpertOperations.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CSepComboBox.h"
#include "CUserLocale.h"
#include "CWaitScope.h"
#include "NerixHints.h"
#include "NerixRegisterMap.h"
#include "winport/Prompter.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <ctime>

namespace {

using Map = CExpertFieldMap;

constexpr int kIdProgram = 1914;
constexpr int kIdVerify = 1915;
constexpr int kIdRead = 1916;
constexpr int kIdWriteReg = 1940;
constexpr int kIdReadReg = 2058;
constexpr int kIdInvalidate = 1853;
// The position in this list is also the position in m_buttons, and BuildButtons keeps its texts
// and handlers in the same order. EnableDeviceButtons relies on 0 to 4 and ShowEepromState on 5,
// so a new order must be carried through all of them.
constexpr std::array<int, 6> kButtonIds = {kIdProgram,  kIdVerify,  kIdRead,
                                           kIdWriteReg, kIdReadReg, kIdInvalidate};

constexpr unsigned kIdsEepromValid = 405;
constexpr unsigned kIdsEepromInvalid = 406;
constexpr unsigned kIdsPhaseCorrection = 407;
constexpr unsigned kIdsGainUndefined = 251;
constexpr int kSsiOutput = 1;
// A register half is one 16-bit word: its maximum 0xFFFF needs exactly the four digits of
// kHexDigits.
constexpr WORD kHalfMax = 0xFFFF;
constexpr int kHexDigits = 4;

// The radios from the top, in the order the page has always shown them.
constexpr std::array<Map::ERegister, Map::REGISTER_COUNT> kRadioOrder = {
    Map::CFG1,   Map::CFG2,   Map::CFG3,   Map::CFG4,   Map::CFGSSI,
    Map::PRE_ST, Map::PRE_MT, Map::CFGIUW, Map::CFGLDR, Map::CFGLDR2};

constexpr const char* kWaitText = "  EEPROM-Operation in Bearbeitung, bitte warten...  ";
constexpr const char* kGroupGreen =
    "QGroupBox { font-weight: bold; } QGroupBox::title { color: rgb(0, 128, 0); }";

// Index into the pages and hex arrays of a register's widgets. OnRegisterRadio uses the same 0 for
// the upper and 1 for the lower slot as plain numbers.
std::size_t Slot(Map::ESlot eSlot) {
    return eSlot == Map::ESlot::High ? 0 : 1;
}

// Built anew for each use, so the rules work with the IC variant and rate base that hold at that
// moment.
CExpertEditRules::SContext Context() {
    return {theApp.m_iICVariant, theApp.m_iIRateBase};
}

// Gives the free functions here a fixed translation context named after the class. A text without
// a translation comes back unchanged.
QString Tr(const char* pszText) {
    return QCoreApplication::translate("CConfigPageExpertDlg", pszText);
}

// A field's tooltip. Two tooltips (PHRENA and ABMX) exist in the German edition only: the English
// table has no text under their ids, and the German translation gives them under a key of their own,
// so the English edition shows no tooltip there.
QString TooltipText(unsigned nId) {
    const QString strText = winport::StringTable::load(nId);
    if (!strText.isEmpty()) {
        return strText;
    }
    // translate() returns the key itself when it finds no entry, so getting the key back means
    // there is no text. For an id of 300 the key would be "tooltip 300".
    const QByteArray key = "tooltip " + QByteArray::number(nId);
    const QString strEditionOnly = QCoreApplication::translate("EditionOnlyTooltips", key.constData());
    return strEditionOnly == QLatin1String(key) ? QString() : strEditionOnly;
}

// Which slot pages a register has: PRE_ST only the upper one, PRE_MT and CFGIUW only the lower.
bool HasSlot(Map::ERegister eRegister, Map::ESlot eSlot) {
    if (eRegister == Map::PRE_ST) {
        return eSlot == Map::ESlot::High;
    }
    if (eRegister == Map::PRE_MT || eRegister == Map::CFGIUW) {
        return eSlot == Map::ESlot::Low;
    }
    return true;
}

// For a register named N the title holds N alone (PRE_ST, PRE_MT) or N with its half, as in
// "Parameter N Register (N_H)". CFGIUW has one page too, but its title still names the half, N_L.
QString GroupTitle(Map::ERegister eRegister, Map::ESlot eSlot) {
    const QString strName =
        QString::fromLatin1(Map::kRegisters.at(static_cast<std::size_t>(eRegister)).pszName);
    if (eRegister == Map::PRE_ST || eRegister == Map::PRE_MT) {
        return Tr("Parameter %1 Register").arg(strName);
    }
    const QString strHalf =
        strName + (eSlot == Map::ESlot::High ? QStringLiteral("_H") : QStringLiteral("_L"));
    // The registers after CFG3 have always carried two blanks before the bracket.
    if (eRegister == Map::CFG1 || eRegister == Map::CFG2 || eRegister == Map::CFG3) {
        return Tr("Parameter %1 Register (%2)").arg(strName, strHalf);
    }
    return Tr("Parameter %1 Register  (%2)").arg(strName, strHalf);
}

// The two controls of CFGLDR2's gain, its sign and its factor (bits 16-23), share a group.
bool IsGainControl(const Map::SFieldInfo& info) {
    return info.eRegister == Map::CFGLDR2 && info.iLsb >= 16 && info.iLsb < 24;
}

QGroupBox* GreenGroup(const QString& strTitle, QWidget* pParent) {
    auto* pGroup = new QGroupBox(strTitle, pParent);
    pGroup->setStyleSheet(QString::fromLatin1(kGroupGreen));
    return pGroup;
}

// The edit whose change is being handled keeps its caret, so typing goes on where it was, also
// when the stored value differs from the typed one (a field the half keeps).
template <typename Edit, typename Value>
void SetEdit(Edit* pEdit, Value value, const QWidget* pSource) {
    if (pEdit != pSource) {
        pEdit->SetValue(value, false);
        return;
    }
    // An equal value leaves the text untouched, so the digits stay as the user typed them.
    if (pEdit->GetValue() == value) {
        return;
    }
    // Selection and caret are read before SetValue, because replacing the text can lose both.
    const int iStart = pEdit->selectionStart();
    const int iLength = pEdit->selectedText().size();
    const int iCursor = pEdit->cursorPosition();
    pEdit->SetValue(value, false);
    // selectionStart() is -1 without a selection; then just the caret goes back to its place.
    if (iStart >= 0 && iLength > 0) {
        pEdit->setSelection(iStart, iLength);
    } else {
        pEdit->setCursorPosition(iCursor);
    }
}

// Names the control whose change is being handled, for as long as the handler runs.
class SourceScope {
public:
    // Holds a reference to the page's pointer and remembers the former value before overwriting
    // it. The destructor puts that value back on every way out, so a handler running inside
    // another one leaves the outer one's source intact.
    SourceScope(const QWidget*& pSource, const QWidget* pControl) : m_pSource(pSource), m_pBefore(pSource) {
        m_pSource = pControl;
    }
    ~SourceScope() { m_pSource = m_pBefore; }
    SourceScope(const SourceScope&) = delete;
    SourceScope& operator=(const SourceScope&) = delete;

private:
    const QWidget*& m_pSource;
    const QWidget* m_pBefore;
};

} // namespace

CConfigPageExpertDlg::CConfigPageExpertDlg(QWidget* pParent) : QWidget(pParent) {
    setProperty("id", int{IDD});
    OnInitDialog();
}

CConfigPageExpertDlg::~CConfigPageExpertDlg() = default;

// The order matters: the pages fill m_fields, in which FillRateList and FillFactorList look up
// their combo boxes, and the buttons must exist before EnableDeviceButtons reaches for them.
void CConfigPageExpertDlg::OnInitDialog() {
    auto* pMain = new QVBoxLayout(this);
    auto* pTop = new QHBoxLayout;
    auto* pLeft = new QVBoxLayout;
    m_pDispHBits = new CDisp_H_Bits(this);
    m_pDispLBits = new CDisp_L_Bits(this);
    m_pUpperStack = new QStackedWidget(this);
    m_pLowerStack = new QStackedWidget(this);
    // Page 0 of each stack is an empty widget. OnRegisterRadio turns to it when a register has no
    // page in that slot, as with PRE_MT in the upper stack.
    m_pUpperStack->addWidget(new QWidget(m_pUpperStack));
    m_pLowerStack->addWidget(new QWidget(m_pLowerStack));
    m_fields.reserve(Map::Fields().size());
    for (std::size_t r = 0; r < Map::REGISTER_COUNT; ++r) {
        const auto eRegister = static_cast<Map::ERegister>(r);
        for (const Map::ESlot eSlot : {Map::ESlot::High, Map::ESlot::Low}) {
            if (HasSlot(eRegister, eSlot)) {
                QWidget* pPage = BuildGroup(eRegister, eSlot);
                (eSlot == Map::ESlot::High ? m_pUpperStack : m_pLowerStack)->addWidget(pPage);
                // Recorded by slot so that OnRegisterRadio can find the page again; it tests the
                // entry for null where HasSlot allowed no page.
                m_registers.at(r).pages.at(Slot(eSlot)) = pPage;
            }
        }
    }
    // A 16-bit register hides the upper lamps; the lower slot keeps its place all the same.
    QSizePolicy upperLamps = m_pDispHBits->sizePolicy();
    upperLamps.setRetainSizeWhenHidden(true);
    m_pDispHBits->setSizePolicy(upperLamps);
    pLeft->addWidget(m_pDispHBits);
    pLeft->addWidget(m_pUpperStack);
    pLeft->addWidget(m_pDispLBits);
    pLeft->addWidget(m_pLowerStack);
    pTop->addLayout(pLeft, 1);
    auto* pRadios = new QVBoxLayout;
    for (const Map::ERegister eRegister : kRadioOrder) {
        // Push-like radios: the pressed button names the register shown.
        auto* pRadio = new QPushButton(
            QString::fromLatin1(Map::kRegisters.at(static_cast<std::size_t>(eRegister)).pszRadio), this);
        pRadio->setCheckable(true);
        pRadio->setAutoExclusive(true);
        // Inside a dialog an auto-default button could be pressed by the Enter key meant for an
        // edit.
        pRadio->setAutoDefault(false);
        connect(pRadio, &QPushButton::clicked, this, [this, eRegister] { OnRegisterRadio(eRegister); });
        // Stored by register value, not by place on the page, so the enum can serve as the index
        // although kRadioOrder sets the visible order.
        m_radios.at(static_cast<std::size_t>(eRegister)) = pRadio;
        pRadios->addWidget(pRadio);
    }
    pRadios->addStretch(1);
    pTop->addLayout(pRadios);
    pMain->addLayout(pTop, 1);
    BuildButtons();
    // Each handler keeps its field's index, not an address, so the order of m_fields must stay
    // fixed from here on.
    for (std::size_t n = 0; n < m_fields.size(); ++n) {
        ConnectField(n);
    }
    FillRateList();
    FillFactorList(0);
    OnRegisterRadio(Map::CFG1);
    EnableDeviceButtons();
}

// Lays out one page of a stack: a group with the fields of this register half and, to its right,
// the hex edit of the half. Fields stand side by side in table order, the label in grid row 0 and
// the control in row 1. Controls are recorded in m_fields and hex edits in m_registers, from where
// the refresh and the handlers find them.
QWidget* CConfigPageExpertDlg::BuildGroup(ERegister eRegister, ESlot eSlot) {
    auto* pPage = new QWidget(this);
    auto* pRow = new QHBoxLayout(pPage);
    pRow->setContentsMargins(0, 0, 0, 0);
    auto* pGroup = GreenGroup(GroupTitle(eRegister, eSlot), pPage);
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    auto* pGrid = new QGridLayout;
    pGroupLayout->addLayout(pGrid);
    int iColumn = 0;
    QGridLayout* pGainGrid = nullptr;
    int iGainColumn = 0;
    for (const Map::SFieldInfo& info : Map::Fields()) {
        // A register with both pages divides its fields by SlotOf. One with a single page puts all
        // its fields there, whichever half they lie in, since no other page would show them.
        if (info.eRegister != eRegister ||
            (HasSlot(eRegister, Map::ESlot::Low) && HasSlot(eRegister, Map::ESlot::High) &&
             Map::SlotOf(info) != eSlot)) {
            continue;
        }
        SField field;
        field.pInfo = &info;
        field.pLabel = new QLabel(Tr(info.pszLabel != nullptr ? info.pszLabel : info.pszName), pGroup);
        if (info.nTooltip != 0) {
            const QString strTip = TooltipText(info.nTooltip);
            if (!strTip.isEmpty()) {
                field.pLabel->setToolTip(strTip);
            }
        }
        field.pControl = BuildFieldControl(field);
        field.pControl->setParent(pGroup);
        if (IsGainControl(info)) {
            // The group is made at the first gain control and takes a single column of the outer
            // grid; a further gain control only advances iGainColumn inside it.
            if (pGainGrid == nullptr) {
                QGroupBox* pGain = GreenGroup(Tr("GAIN"), pGroup);
                pGainGrid = new QGridLayout(pGain);
                // Taller than a label over its control: the row below those takes the difference.
                pGrid->addWidget(pGain, 0, iColumn++, 3, 1);
                pGrid->setRowStretch(2, 1);
            }
            pGainGrid->addWidget(field.pLabel, 0, iGainColumn);
            pGainGrid->addWidget(field.pControl, 1, iGainColumn++);
        } else {
            pGrid->addWidget(field.pLabel, 0, iColumn);
            pGrid->addWidget(field.pControl, 1, iColumn++);
        }
        // pInfo points into the table behind Map::Fields(), so that table has to outlive the page.
        m_fields.push_back(field);
    }
    // The empty column behind the last field takes the spare width and keeps the fields together
    // on the left.
    pGrid->setColumnStretch(iColumn, 1);
    // The phase text belongs to this one page. ShowPhaseText uses the label without a test, so the
    // page must be built before CFG2 is first shown.
    if (eRegister == Map::CFG2 && eSlot == Map::ESlot::High) {
        m_pPhaseText = new QLabel(pGroup);
        pGroupLayout->addWidget(m_pPhaseText);
    }
    pGroupLayout->addStretch(1);
    pRow->addWidget(pGroup, 1);
    auto* pHexColumn = new QVBoxLayout;
    std::vector<ESlot> halves = {eSlot};
    // PRE_ST has no lower page, so its upper page carries the hex edits of both halves.
    if (eRegister == Map::PRE_ST) {
        halves = {Map::ESlot::High, Map::ESlot::Low};
    }
    for (const ESlot eHalf : halves) {
        auto* pHexRow = new QHBoxLayout;
        pHexRow->addWidget(new QLabel(QStringLiteral("0x"), pPage));
        auto* pHex = new CEditReplace(pPage);
        pHex->SetMode(ER_MODE_HEX, false);
        pHex->SetMinValue(0);
        pHex->SetMaxValue(kHalfMax);
        pHex->SetLimitText(kHexDigits);
        // Five wide letters leave room for four hex digits and the edit's frame.
        pHex->setFixedWidth(pHex->fontMetrics().horizontalAdvance(QStringLiteral("WWWWW")));
        connect(pHex, &CEditReplace::enChange, this,
                [this, eRegister, eHalf] { OnHexChanged(eRegister, eHalf); });
        m_registers.at(static_cast<std::size_t>(eRegister)).hex.at(Slot(eHalf)) = pHex;
        pHexRow->addWidget(pHex);
        pHexColumn->addLayout(pHexRow);
    }
    pHexColumn->addStretch(1);
    pRow->addLayout(pHexColumn);
    return pPage;
}

// Makes the control that the table asks for and sets its range and text limit. The page is just
// the first parent: BuildGroup moves the control into its group afterwards.
QWidget* CConfigPageExpertDlg::BuildFieldControl(SField& field) {
    const Map::SFieldInfo& info = *field.pInfo;
    switch (info.eControl) {
    case Map::EControl::Combo: {
        // The rate and gain factor combos get their final entries later from FillRateList and
        // FillFactorList, because those depend on the rate base and on the gain's sign.
        QComboBox* pCombo =
            info.eCodec == Map::ECodec::GainFactor ? new CSepComboBox(this) : new QComboBox(this);
        for (const char* pszItem : info.items) {
            pCombo->addItem(Tr(pszItem));
        }
        pCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return pCombo;
    }
    case Map::EControl::Check:
        return new QCheckBox(this);
    case Map::EControl::Dec:
    case Map::EControl::Hex: {
        auto* pEdit = new CEditReplace(this);
        const bool bHex = info.eControl == Map::EControl::Hex;
        // Decimal fields can be typed into. A hex field is a read-only display, so its value
        // changes through the register's hex edit or a refresh.
        pEdit->SetMode(bHex ? ER_MODE_HEX : ER_MODE_DEC, !bHex);
        pEdit->SetMinValue(static_cast<std::uint32_t>(info.nMin));
        pEdit->SetMaxValue(static_cast<std::uint32_t>(info.nMax));
        pEdit->SetLimitText(info.iTextLimit);
        pEdit->setReadOnly(bHex);
        if (bHex) {
            pEdit->setAlignment(Qt::AlignRight);
        }
        // Two digits more than the limit leave room for the frame: a limit of 4 gives the width of
        // "888888".
        pEdit->setFixedWidth(
            pEdit->fontMetrics().horizontalAdvance(QString(info.iTextLimit + 2, QLatin1Char('8'))));
        return pEdit;
    }
    case Map::EControl::SDec: {
        auto* pEdit = new CEditReplaceInt(this);
        pEdit->SetMode(ER_MODE_DEC, true);
        pEdit->SetMinValue(static_cast<std::int32_t>(info.nMin));
        pEdit->SetMaxValue(static_cast<std::int32_t>(info.nMax));
        pEdit->SetLimitText(info.iTextLimit);
        pEdit->setFixedWidth(
            pEdit->fontMetrics().horizontalAdvance(QString(info.iTextLimit + 2, QLatin1Char('8'))));
        return pEdit;
    }
    }
    // A control kind outside the cases above still yields a widget, so BuildGroup can place it
    // without a null test; ConnectField connects nothing to it.
    return new QWidget(this);
}

// activated and clicked come from the user alone, so the setCurrentIndex and setChecked calls in
// ShowField do not return here as edits. The common base class of the edits covers the signed and
// the unsigned kind in one branch.
void CConfigPageExpertDlg::ConnectField(std::size_t nField) {
    QWidget* pControl = m_fields.at(nField).pControl;
    if (auto* pCombo = qobject_cast<QComboBox*>(pControl)) {
        connect(pCombo, &QComboBox::activated, this, [this, nField] { OnFieldChanged(nField); });
    } else if (auto* pCheck = qobject_cast<QCheckBox*>(pControl)) {
        connect(pCheck, &QCheckBox::clicked, this, [this, nField] { OnFieldChanged(nField); });
    } else if (auto* pEdit = qobject_cast<CEditReplaceBase*>(pControl)) {
        connect(pEdit, &CEditReplaceBase::enChange, this, [this, nField] { OnFieldChanged(nField); });
    }
}

void CConfigPageExpertDlg::BuildButtons() {
    auto* pRow = new QHBoxLayout;
    m_pValidity = new QLabel(winport::StringTable::load(kIdsEepromValid), this);
    pRow->addWidget(m_pValidity);
    const std::array<const char*, 6> texts = {"Program",    "Verify",    "Read",
                                              "Write Reg.", "Read Reg.", "Invalidate"};
    const std::array<void (CConfigPageExpertDlg::*)(), 6> handlers = {
        &CConfigPageExpertDlg::OnProgram, &CConfigPageExpertDlg::OnVerify,
        &CConfigPageExpertDlg::OnRead,    &CConfigPageExpertDlg::OnWriteReg,
        &CConfigPageExpertDlg::OnReadReg, &CConfigPageExpertDlg::OnInvalidate};
    for (std::size_t i = 0; i < kButtonIds.size(); ++i) {
        auto* pButton = new QPushButton(Tr(texts.at(i)), this);
        pButton->setAutoDefault(false);
        pButton->setProperty("id", kButtonIds.at(i));
        connect(pButton, &QPushButton::clicked, this, handlers.at(i));
        m_buttons.at(i) = pButton;
    }
    // The visible order differs from the index order: Invalidate (5), Write Reg. (3) and Read Reg.
    // (4) on the left, then the wait text, then Program, Verify and Read (0 to 2).
    pRow->addWidget(m_buttons.at(5));
    pRow->addWidget(m_buttons.at(3));
    pRow->addWidget(m_buttons.at(4));
    pRow->addStretch(1);
    m_pWait = new QLabel(this);
    m_pWait->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the white window colour set in its palette below.
    m_pWait->setAutoFillBackground(true);
    QPalette palette = m_pWait->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_pWait->setPalette(palette);
    m_pWait->hide();
    pRow->addWidget(m_pWait);
    pRow->addStretch(1);
    for (std::size_t i = 0; i < 3; ++i) {
        pRow->addWidget(m_buttons.at(i));
    }
    // The cast holds because OnInitDialog has already given the page a QVBoxLayout; BuildButtons
    // must not be called before that.
    static_cast<QVBoxLayout*>(layout())->addLayout(pRow);
    // The two register buttons show in this mode only. UpdateFromDocument asks for the mode again
    // at each refresh.
    const bool bMaker = theApp.m_bHovikMode != 0;
    m_buttons.at(3)->setVisible(bMaker);
    m_buttons.at(4)->setVisible(bMaker);
}

// ---- refresh ------------------------------------------------------------------------------

void CConfigPageExpertDlg::UpdateFromDocument(CNerixDoc* pDoc) {
    CExpertOperations::HandOver(nullptr);
    m_pDoc = pDoc;
    // Must follow the change of m_pDoc, because EnableField judges the fields by the image of the
    // new document.
    ApplyVariant();
    FillRateList();
    const bool bMaker = theApp.m_bHovikMode != 0;
    m_buttons.at(3)->setVisible(bMaker);
    m_buttons.at(4)->setVisible(bMaker);
    ShowEepromState();
    if (m_pDoc != nullptr) {
        // The limits depend on this document's MTBIT and come before the values, so that STBIT is
        // not shown against the range of the document before.
        SetStbitLimits();
        for (std::size_t r = 0; r < Map::REGISTER_COUNT; ++r) {
            ShowRegister(static_cast<Map::ERegister>(r));
        }
        PublishAppValues();
    }
    // Runs without a document as well, since captions and separators depend on the IC variant and
    // not on the image.
    RefreshBitViews();
    EnableDeviceButtons();
}

// Looks just at the fields that the variant can disable. Those with the PhaseByHand condition
// depend on the image too and are handled in ShowField at every refresh.
void CConfigPageExpertDlg::ApplyVariant() {
    for (const SField& field : m_fields) {
        if (field.pInfo->bDisabledOnVariant1) {
            EnableField(field);
        }
    }
}

void CConfigPageExpertDlg::EnableField(const SField& field) {
    // A zeroed image stands in when there is no document, so the same IsEnabled call decides in
    // both cases.
    static const std::array<WORD, kRegisterImageWords> kNoDocument{};
    const ConstRegisterImage image =
        m_pDoc != nullptr ? ConstRegisterImage(m_pDoc->m_RegisterImage) : ConstRegisterImage(kNoDocument);
    const bool bEnabled = Map::IsEnabled(*field.pInfo, image, theApp.m_iICVariant);
    field.pControl->setEnabled(bEnabled);
    field.pLabel->setEnabled(bEnabled);
}

void CConfigPageExpertDlg::FillRateList() {
    // A rate base of 0 or below counts as not known and falls back to the nominal base.
    m_awRateList = CSensorParams::RateListFor(theApp.m_iIRateBase > 0 ? theApp.m_iIRateBase
                                                                      : CSensorParams::kNominalBase);
    auto* pCombo = static_cast<QComboBox*>(FieldControl(Map::CFG1, "IRATE"));
    // Clearing and refilling moves the current index, which must not leave here as a signal.
    const QSignalBlocker blocker(pCombo);
    const int iSel = pCombo->currentIndex();
    pCombo->clear();
    // Combo entries and m_awRateList share their index, and OnFieldChanged turns the chosen index
    // into a rate through that list. The two must therefore be filled together.
    for (const WORD wRate : m_awRateList) {
        pCombo->addItem(QString::number(wRate));
    }
    // This restores the position, not the rate: with another base the same position can mean
    // another rate until ShowField selects from the image. It also restores -1, as the first item
    // added to an empty combo box becomes current by itself.
    pCombo->setCurrentIndex(iSel);
}

void CConfigPageExpertDlg::FillFactorList(int iMsb) {
    // Refilled only when the sign changes, so repeated refreshes keep the selection. For the first
    // call to fill the list, m_iFactorListMsb must start with a value other than the one passed.
    if (iMsb == m_iFactorListMsb) {
        return;
    }
    static constexpr std::array<const char*, 6> kAmplification = {" x1", " x2", " x4", " x8", "x16", "x32"};
    static constexpr std::array<const char*, 7> kAttenuation = {"  /2", "  /4", "  /8", " /16",
                                                                " /32", " /64", "/128"};
    auto* pCombo = static_cast<QComboBox*>(FieldControl(Map::CFGLDR2, "Factor"));
    const QSignalBlocker blocker(pCombo);
    pCombo->clear();
    // A set sign bit means attenuation with seven entries, a clear one amplification with six. The
    // same factor index thus reads differently: 1 is "/4" in the first list and "x2" in the
    // second.
    if (iMsb != 0) {
        for (const char* pszItem : kAttenuation) {
            pCombo->addItem(QString::fromLatin1(pszItem));
        }
    } else {
        for (const char* pszItem : kAmplification) {
            pCombo->addItem(QString::fromLatin1(pszItem));
        }
    }
    // Just a defined start; ShowField sets the real factor right after the refill.
    pCombo->setCurrentIndex(0);
    m_iFactorListMsb = iMsb;
}

// Sets the range of STBIT from the MTBIT stored in the image, taking 0 if that does not decode.
// Needs a document, which the callers make sure of.
void CConfigPageExpertDlg::SetStbitLimits() {
    auto* pEdit = static_cast<CEditReplace*>(FieldControl(Map::CFGSSI, "STBIT"));
    const auto iMtbit = static_cast<int>(
        Map::Decode(m_pDoc->m_RegisterImage, Map::Field(Map::CFGSSI, "MTBIT"), 0).value_or(0));
    // New limits are not an edit, so no change signal may reach OnFieldChanged from here.
    const QSignalBlocker blocker(pEdit);
    pEdit->SetMinValue(Map::kStbitMinimum);
    pEdit->SetMaxValue(static_cast<std::uint32_t>(Map::StbitMaximum(iMtbit)));
}

// Brings everything that shows this register up to date: hex edits, fields, the phase text for
// CFG2 and the lamps if the register is selected. It reads the image and does not write it, so it
// can be called repeatedly.
void CConfigPageExpertDlg::ShowRegister(ERegister eRegister) {
    if (m_pDoc == nullptr) {
        return;
    }
    const ConstRegisterImage image(m_pDoc->m_RegisterImage);
    const SRegisterWidgets& widgets = m_registers.at(static_cast<std::size_t>(eRegister));
    for (const ESlot eSlot : {Map::ESlot::High, Map::ESlot::Low}) {
        const int iWord = Map::WordOf(eRegister, eSlot);
        // Both tests are needed: a half may have no hex edit on the page or no word in the image.
        if (CEditReplace* pHex = widgets.hex.at(Slot(eSlot)); pHex != nullptr && iWord >= 0) {
            SetEdit(pHex, image[static_cast<std::size_t>(iWord)], m_pSource);
        }
    }
    for (const SField& field : m_fields) {
        if (field.pInfo->eRegister == eRegister) {
            ShowField(field);
        }
    }
    if (eRegister == Map::CFG2) {
        ShowPhaseText();
    }
    // The lamps are shared by all registers, so a refresh of another register must not touch them.
    if (eRegister == m_eSelected) {
        RefreshBitViews();
    }
}

void CConfigPageExpertDlg::ShowField(const SField& field) {
    const Map::SFieldInfo& info = *field.pInfo;
    const ConstRegisterImage image(m_pDoc->m_RegisterImage);
    const CExpertEditRules::SContext context = Context();
    // Whether such a field can be edited depends on the image itself, so it is decided again each
    // time the field is shown.
    if (info.eCondition == Map::ECondition::PhaseByHand) {
        EnableField(field);
    }
    if (auto* pCombo = qobject_cast<QComboBox*>(field.pControl)) {
        int iSel = -1;
        if (info.eCodec == Map::ECodec::Rate) {
            // A stored rate without an entry in the list gives no index, and the combo then shows
            // no selection instead of a wrong rate.
            const std::optional<std::size_t> sel = CExpertEditRules::RateSelection(image, context);
            iSel = sel ? static_cast<int>(*sel) : -1;
        } else if (info.eCodec == Map::ECodec::GainFactor) {
            // The list must match the sign before an index is set in it, since a refill moves the
            // selection to 0. A factor that does not decode keeps the current entry, which is the
            // first one after a refill.
            FillFactorList(
                static_cast<int>(Map::Decode(image, Map::Field(Map::CFGLDR2, "MSB"), 0).value_or(0)));
            iSel = static_cast<int>(Map::Decode(image, info, 0).value_or(pCombo->currentIndex()));
        } else {
            iSel = static_cast<int>(Map::Decode(image, info, 0).value_or(-1));
        }
        // An index past the end becomes an empty selection: 6 against the six amplification
        // entries gives -1.
        pCombo->setCurrentIndex(iSel < pCombo->count() ? iSel : -1);
    } else if (auto* pCheck = qobject_cast<QCheckBox*>(field.pControl)) {
        pCheck->setChecked(Map::Decode(image, info, 0).value_or(0) != 0);
    } else if (auto* pInt = qobject_cast<CEditReplaceInt*>(field.pControl)) {
        SetEdit(pInt, static_cast<std::int32_t>(Map::Decode(image, info, 0).value_or(0)), m_pSource);
    } else if (auto* pEdit = qobject_cast<CEditReplace*>(field.pControl)) {
        std::int64_t nValue = Map::Decode(image, info, 0).value_or(0);
        // Other CFG2 fields keep the decoded value. The name is compared as a string_view, so its
        // text counts and not its address.
        if (info.eCodec == Map::ECodec::Abg3Div || info.eRegister == Map::CFG2) {
            // Both IRDiv2 edits show the divider where this IC variant keeps it.
            if (info.eCodec == Map::ECodec::Abg3Div || info.pszName == std::string_view("IRDiv2")) {
                nValue = CExpertEditRules::IRDiv2(image, context.iVariant);
            }
        }
        SetEdit(pEdit, static_cast<std::uint32_t>(nValue), m_pSource);
    }
}

// Writes the phase correction with the user's decimal separator and greys it together with the PH
// field, so that text and field agree on whether the value applies. Needs a document.
void CConfigPageExpertDlg::ShowPhaseText() {
    const QChar chDecimal = CUserLocale::DecimalSeparator();
    m_pPhaseText->setText(QStringLiteral("%1 = %2°")
                              .arg(winport::StringTable::load(kIdsPhaseCorrection),
                                   CExpertEditRules::PhaseText(m_pDoc->m_RegisterImage, chDecimal)));
    m_pPhaseText->setEnabled(
        Map::IsEnabled(Map::Field(Map::CFG2, "PH"), m_pDoc->m_RegisterImage, theApp.m_iICVariant));
}

void CConfigPageExpertDlg::RefreshBitViews() {
    // A register without an upper view gets 0 on the upper lamps and has them hidden. Without a
    // document the lamps keep their last values, and only captions and separators change.
    const bool bHigh = CBitViewLayout::HasHighView(m_eSelected);
    const int iVariant = theApp.m_iICVariant;
    if (m_pDoc != nullptr) {
        const ConstRegisterImage image(m_pDoc->m_RegisterImage);
        // The word index is used unchecked here, so every register that can be selected needs a
        // lower word in the image.
        m_pDispLBits->ShowValue(image[static_cast<std::size_t>(Map::WordOf(m_eSelected, Map::ESlot::Low))]);
        m_pDispHBits->ShowValue(
            bHigh ? image[static_cast<std::size_t>(Map::WordOf(m_eSelected, Map::ESlot::High))] : WORD{0});
    }
    const CBitViewLayout::CaptionTable captions = CBitViewLayout::Captions(m_eSelected, iVariant);
    m_pDispHBits->SetCaptions(captions);
    m_pDispLBits->SetCaptions(captions);
    m_pDispHBits->SetSeparators(CBitViewLayout::Separators(m_eSelected, iVariant, true));
    m_pDispLBits->SetSeparators(CBitViewLayout::Separators(m_eSelected, iVariant, false));
    m_pDispHBits->setVisible(bHigh);
}

void CConfigPageExpertDlg::PublishAppValues() {
    CExpertOperations::PublishAppValues(*m_pDoc);
}

// Covers Program, Verify, Read, Write Reg. and Read Reg. Invalidate at index 5 is left out,
// because it needs a valid EEPROM besides the connection; ShowEepromState sets it.
void CConfigPageExpertDlg::EnableDeviceButtons() {
    const bool bGuard = CConnectionState::IsConnected();
    for (std::size_t i = 0; i < 5; ++i) {
        m_buttons.at(i)->setEnabled(bGuard);
    }
}

void CConfigPageExpertDlg::ShowEepromState() {
    const bool bGuard = CConnectionState::IsConnected();
    // The && keeps the EEPROM from being queried without a connection. The state then counts as
    // invalid, but its label is hidden, so no verdict is shown.
    const bool bValid = bGuard && CExpertOperations::IsEepromValid();
    m_pValidity->setVisible(bGuard);
    m_pValidity->setText(winport::StringTable::load(bValid ? kIdsEepromValid : kIdsEepromInvalid));
    m_buttons.at(5)->setEnabled(bValid);
}

// ---- edits -------------------------------------------------------------------------------

void CConfigPageExpertDlg::OnRegisterRadio(ERegister eRegister) {
    // Set before RefreshBitViews below, which takes the register to show from this member.
    m_eSelected = eRegister;
    for (std::size_t r = 0; r < m_radios.size(); ++r) {
        // Set here as well as by the click, because OnInitDialog also calls this method from code.
        m_radios.at(r)->setChecked(r == static_cast<std::size_t>(eRegister));
    }
    const SRegisterWidgets& widgets = m_registers.at(static_cast<std::size_t>(eRegister));
    QWidget* pUpper = widgets.pages.at(0);
    QWidget* pLower = widgets.pages.at(1);
    // Falls back to the empty page 0 when the register has no page in this slot.
    m_pUpperStack->setCurrentIndex(pUpper != nullptr ? m_pUpperStack->indexOf(pUpper) : 0);
    m_pLowerStack->setCurrentIndex(pLower != nullptr ? m_pLowerStack->indexOf(pLower) : 0);
    RefreshBitViews();
    update();
}

void CConfigPageExpertDlg::OnFieldChanged(std::size_t nField) {
    const SField& field = m_fields.at(nField);
    const Map::SFieldInfo& info = *field.pInfo;
    if (m_pDoc == nullptr) {
        return;
    }
    std::int64_t nValue = 0;
    if (auto* pCombo = qobject_cast<QComboBox*>(field.pControl)) {
        const int iSel = pCombo->currentIndex();
        // Without a selection there is no value to store, and -1 must not be used as an index
        // below.
        if (iSel < 0) {
            return;
        }
        // The rate combo passes on the rate itself, other combos the index: entry 2 becomes
        // m_awRateList[2] in the first case and 2 in the second.
        nValue = info.eCodec == Map::ECodec::Rate ? m_awRateList.at(static_cast<std::size_t>(iSel)) : iSel;
    } else if (auto* pCheck = qobject_cast<QCheckBox*>(field.pControl)) {
        nValue = pCheck->isChecked() ? 1 : 0;
    } else if (auto* pInt = qobject_cast<CEditReplaceInt*>(field.pControl)) {
        nValue = pInt->GetValue();
    } else if (auto* pEdit = qobject_cast<CEditReplace*>(field.pControl)) {
        nValue = pEdit->GetValue();
    }
    // Must stay in force during all refreshes below, so that SetEdit spares the caret of the edit
    // being typed in.
    const SourceScope source(m_pSource, field.pControl);
    const CExpertEditRules::SOutcome outcome =
        CExpertEditRules::ApplyField(m_pDoc->m_RegisterImage, info, nValue, Context());
    // Entering the value that is already stored does not mark the document as modified.
    if (outcome.bChanged) {
        m_pDoc->SetModifiedFlag(1);
    }
    if (!outcome.strNote.isEmpty()) {
        Note(outcome.strNote, true);
    }
    // Runs even if nothing changed, so that a value the rules did not take over gives way to the
    // stored one.
    DocumentChanged(info.eRegister);
    // The highest STBIT follows MTBIT, so the new limits come first, then CFGSSI is shown again
    // within them, and then the other views and dialogs are told.
    if (info.eRegister == Map::CFGSSI && info.pszName == std::string_view("MTBIT")) {
        SetStbitLimits();
        ShowRegister(Map::CFGSSI);
        m_pDoc->UpdateAllViewsEx(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
        m_pDoc->UpdateAllDialogs(nullptr, HINT_DOCUMENT_CHANGED, nullptr, 1);
    }
    if (info.eRegister == Map::CFG1 && info.pszName == std::string_view("MODE")) {
        EnableDeviceButtons();
    }
}

void CConfigPageExpertDlg::OnHexChanged(ERegister eRegister, ESlot eSlot) {
    CEditReplace* pHex = m_registers.at(static_cast<std::size_t>(eRegister)).hex.at(Slot(eSlot));
    if (m_pDoc == nullptr || pHex == nullptr) {
        return;
    }
    const SourceScope source(m_pSource, pHex);
    const bool bGain = eRegister == Map::CFGLDR2 && eSlot == Map::ESlot::High;
    // Kept before ApplyHex overwrites the word, because the gain rule needs the gain as it was
    // before the edit.
    const WORD wStoredHigh = m_pDoc->m_RegisterImage[CNerixDoc::RI_CFGLDR2 + 1];
    const auto wInput = static_cast<WORD>(pHex->GetValue());
    if (CExpertEditRules::ApplyHex(m_pDoc->m_RegisterImage, eRegister, eSlot, wInput).bChanged) {
        m_pDoc->SetModifiedFlag(1);
    }
    DocumentChanged(eRegister);
    // The rule comes after the refresh, as it may clear the gain again and show the register a
    // second time.
    if (bGain) {
        ApplyGainRule(wStoredHigh);
    }
}

// Follows up a change of CFGLDR2's upper word typed as hex. m_gainRule receives the old gain byte
// and the output type and answers what to log and whether to report the gain as undefined.
void CConfigPageExpertDlg::ApplyGainRule(WORD wStoredHigh) {
    const CGainRule::SAction action =
        m_gainRule.OnChange(static_cast<BYTE>(wStoredHigh & 0xFF), theApp.m_iHWOutput == kSsiOutput);
    if (!action.strLog.isEmpty()) {
        Note(action.strLog, false);
    }
    // Writes the log line only. The list itself is refilled by ShowField as soon as the stored
    // sign bit differs from the one it was built for.
    if (action.bRefillFactor) {
        Note(action.iMsb != 0 ? QStringLiteral("Dämpfung für Gain gewählt!!\r\n")
                              : QStringLiteral("Verstärkung für Gain gewählt!!\r\n"),
             true);
    }
    if (!action.bReport) {
        return;
    }
    WORD& wHigh = m_pDoc->m_RegisterImage[CNerixDoc::RI_CFGLDR2 + 1];
    // Clears the gain byte, bits 16 to 23 of the register, and keeps the upper byte: 0x1234
    // becomes 0x1200.
    const auto wCleared = static_cast<WORD>(wHigh & 0xFF00);
    if (wCleared != wHigh) {
        wHigh = wCleared;
        m_pDoc->SetModifiedFlag(1);
    }
    // Shown before the message box, so the page already has the cleared gain while the user reads
    // the message.
    DocumentChanged(Map::CFGLDR2);
    ShowMessage(kIdsGainUndefined, winport::MB_ICONERROR);
}

void CConfigPageExpertDlg::DocumentChanged(ERegister eRegister) {
    ShowRegister(eRegister);
    if (eRegister == Map::CFG1 || eRegister == Map::CFG3) {
        // IRATE reaches ABG 3 and CFG2's divider; PHRENA decides whether PH is set by hand.
        ShowRegister(Map::CFG1);
        ShowRegister(Map::CFG2);
    }
    PublishAppValues();
}

// A head note is printed as a block with the current time. Any other note goes out as plain text,
// and its beginning decides whether it is logged as an error or as a note.
void CConfigPageExpertDlg::Note(const QString& strText, bool bHead) {
    if (bHead) {
        if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
            theApp.PrintBlock1(std::time(nullptr), strText);
        }
        return;
    }
    const bool bError = strText.startsWith(QStringLiteral("\r\nERR"));
    if (theApp.IsDebugLogged(bError ? DEBUG_KIND_ERROR : DEBUG_KIND_NOTE)) {
        // The text goes through "%s" so that a percent sign in it is not taken for a format. The
        // temporary UTF-8 buffer lives until the end of this call, which is long enough.
        theApp.PrintOut1("%s", strText.toUtf8().constData());
    }
}

// ---- device operations --------------------------------------------------------------------

void CConfigPageExpertDlg::ShowMessage(unsigned nText, unsigned nIcon) {
    winport::Prompter::current().messageBox(winport::StringTable::load(nText),
                                            winport::StringTable::load(CConfigProgrammer::IDS_CAPTION),
                                            winport::MB_OK | nIcon);
}

bool CConfigPageExpertDlg::ReadConfigData() {
    if (m_pDoc == nullptr) {
        return false;
    }
    // A copy, because the read writes into the image itself. The page is rebuilt after a
    // successful read only if some word differs; the return value tells whether the read
    // succeeded, not whether anything changed.
    const std::array<WORD, kRegisterImageWords> before = m_pDoc->m_RegisterImage;
    const bool bOk = CExpertOperations::ReadConfigData(*m_pDoc);
    if (bOk && before != m_pDoc->m_RegisterImage) {
        UpdateFromDocument(m_pDoc);
    }
    return bOk;
}

void CConfigPageExpertDlg::OnProgram() {
    if (m_pDoc == nullptr) {
        return;
    }
    // The completion writes to the document the job was started for, even if m_pDoc has changed in
    // the meantime.
    CNerixDoc* pDoc = m_pDoc;
    using SProgram = std::pair<CExpertOperations::SProgramResult, CConfigProgrammer::SImageCopy>;
    // The job works on its own copy of the image, so the page's document stays untouched until the
    // completion. The lambda is mutable because Program works on that copy, which then moves into
    // the result.
    const bool bStarted = m_job.Start(
        [copy = CConfigProgrammer::SImageCopy(*pDoc)]() mutable {
            const CExpertOperations::SProgramResult result = CExpertOperations::Program(copy.image);
            return SProgram{result, std::move(copy)};
        },
        [this, pDoc](const SProgram& program) {
            // Ends the wait display first, so that it does not stand behind the message boxes
            // below.
            m_wait.reset();
            // The copy is taken back whatever the result, before the page is refreshed from the
            // document.
            program.second.TakeInto(*pDoc);
            pDoc->SetModifiedFlag(1);
            const CExpertOperations::SProgramResult& result = program.first;
            if (result.dwEepromStatus == 0 && m_pDoc != nullptr) {
                UpdateFromDocument(m_pDoc);
            }
            // A refused permit was told as such when it was refused.
            if (result.Ok()) {
                ShowMessage(CConfigProgrammer::IDS_PROGRAMMED, winport::MB_ICONINFORMATION);
            } else if (result.dwEepromStatus != NERIX_ERR_EEPROM_BUSY) {
                ShowMessage(CConfigProgrammer::IDS_WRITE_FAILED, winport::MB_ICONERROR);
            }
        });
    // A job that did not start has no completion to reset m_wait, so the wait text would stay for
    // good if it were set regardless.
    if (bStarted) {
        m_wait.emplace(m_pWait, QString::fromUtf8(kWaitText), Qt::BusyCursor);
    }
}

void CConfigPageExpertDlg::OnVerify() {
    // Between another thread's words the reads would compare a half-written configuration.
    if (m_pDoc == nullptr || CEepromWriteLock::IsRefusedNow(CEepromWriteLock::EUse::Access)) {
        return;
    }
    CExpertOperations::SVerifyResult result;
    {
        // The inner block ends the wait display before one of the messages below opens.
        const CWaitScope wait(m_pWait, QString::fromUtf8(kWaitText));
        result = CExpertOperations(*m_pDoc).Verify();
    }
    // The status comes first, since a comparison means something only after a complete read.
    if (result.dwStatus != 0) {
        ShowMessage(CConfigProgrammer::IDS_READ_FAILED, winport::MB_ICONERROR);
    } else if (result.Consistent()) {
        ShowMessage(CConfigProgrammer::IDS_VERIFIED, winport::MB_ICONINFORMATION);
    } else {
        // Calls the prompter directly because this text is composed from the differences, while
        // ShowMessage takes ids from the string table.
        winport::Prompter::current().messageBox(result.DifferenceText(),
                                                winport::StringTable::load(CConfigProgrammer::IDS_CAPTION),
                                                winport::MB_OK | winport::MB_ICONWARNING);
    }
}

void CConfigPageExpertDlg::OnRead() {
    if (m_pDoc == nullptr || CEepromWriteLock::IsRefusedNow(CEepromWriteLock::EUse::Access)) {
        return;
    }
    bool bOk = false;
    {
        const CWaitScope wait(m_pWait, QString::fromUtf8(kWaitText));
        // The refresh after a changed image happens inside ReadConfigData, so the wait text covers
        // it too.
        bOk = ReadConfigData();
    }
    ShowMessage(bOk ? CConfigProgrammer::IDS_READ_OK : CConfigProgrammer::IDS_READ_FAILED,
                bOk ? winport::MB_ICONINFORMATION : winport::MB_ICONERROR);
}

void CConfigPageExpertDlg::OnWriteReg() {
    if (m_pDoc != nullptr) {
        CExpertOperations(*m_pDoc).WriteRegisters();
    }
}

void CConfigPageExpertDlg::OnReadReg() {
    // Read between another thread's words, CFGTM would come with that writer's write enable.
    if (m_pDoc == nullptr || CEepromWriteLock::IsRefusedNow(CEepromWriteLock::EUse::Access)) {
        return;
    }
    // Unchanged registers need no refresh, and the fields then stay exactly as they are.
    if (CExpertOperations(*m_pDoc).ReadRegisters().bChanged) {
        UpdateFromDocument(m_pDoc);
    }
}

void CConfigPageExpertDlg::OnInvalidate() {
    // Refused now, the answer would be for nothing.
    if (m_pDoc == nullptr || CEepromWriteLock::IsRefusedNow()) {
        return;
    }
    // The second button, No, is the default, so a hasty Enter does not invalidate the EEPROM.
    const int iAnswer = winport::Prompter::current().messageBox(
        winport::StringTable::load(CExpertOperations::IDS_INVALIDATE_QUESTION),
        winport::StringTable::load(CExpertOperations::IDS_INVALIDATE_CAPTION),
        winport::MB_YESNO | winport::MB_ICONQUESTION | winport::MB_DEFBUTTON2);
    if (iAnswer != winport::IDYES) {
        return;
    }
    CNerixDoc* pDoc = m_pDoc;
    // Taken before the job starts, so TakeInvalidation gets the time of the request and not that
    // of the completion.
    const std::time_t tStart = std::time(nullptr);
    using SInvalidation = std::pair<DWORD, CConfigProgrammer::SImageCopy>;
    m_job.Start(
        [copy = CConfigProgrammer::SImageCopy(*pDoc)]() mutable {
            const DWORD dwStatus = CExpertOperations::InvalidateEeprom(copy.image);
            return SInvalidation{dwStatus, std::move(copy)};
        },
        [this, pDoc, tStart](const SInvalidation& invalidation) {
            // The order counts: first the image, then what TakeInvalidation makes of the status,
            // then the page. The refresh also asks for the EEPROM state again, which updates the
            // label and the Invalidate button.
            invalidation.second.TakeInto(*pDoc);
            CExpertOperations(*pDoc).TakeInvalidation(invalidation.first, tStart);
            UpdateFromDocument(m_pDoc);
            // A marker left in place keeps the IC loading the EEPROM at power-up: the user must
            // know (a refused permit was told when it was refused).
            if (invalidation.first != 0 && invalidation.first != NERIX_ERR_EEPROM_BUSY) {
                ShowMessage(CConfigProgrammer::IDS_WRITE_FAILED, winport::MB_ICONERROR);
            }
        });
}

// ---- lookup ------------------------------------------------------------------------------

QWidget* CConfigPageExpertDlg::FieldControl(ERegister eRegister, const char* pszName) const {
    // Yields null for a name that is not in the table. FillRateList, FillFactorList and
    // SetStbitLimits use the result without a test, so the names they pass must match the table
    // exactly.
    for (const SField& field : m_fields) {
        if (field.pInfo->eRegister == eRegister && field.pInfo->pszName == std::string_view(pszName)) {
            return field.pControl;
        }
    }
    return nullptr;
}

CEditReplace* CConfigPageExpertDlg::HexEdit(ERegister eRegister, ESlot eSlot) const {
    return m_registers.at(static_cast<std::size_t>(eRegister)).hex.at(Slot(eSlot));
}

QPushButton* CConfigPageExpertDlg::Radio(ERegister eRegister) const {
    return m_radios.at(static_cast<std::size_t>(eRegister));
}

// Translates a control id into the position in m_buttons, for example 1940 into 3, and gives null
// for an id not in kButtonIds.
QPushButton* CConfigPageExpertDlg::Button(int nId) const {
    for (std::size_t i = 0; i < kButtonIds.size(); ++i) {
        if (kButtonIds.at(i) == nId) {
            return m_buttons.at(i);
        }
    }
    return nullptr;
}

// Returns the whole page, including the column of hex edits, not just the titled group box on it.
QWidget* CConfigPageExpertDlg::GroupOf(ERegister eRegister, ESlot eSlot) const {
    return m_registers.at(static_cast<std::size_t>(eRegister)).pages.at(Slot(eSlot));
}
