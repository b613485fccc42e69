/*
 * Builds the strip's controls in code and turns clicks into one of two things: a one-byte register
 * write to the IC, or a change of the measuring flag and interval kept in theApp. The four command
 * buttons share SendCommand, while start, stop and a finished interval change theApp first and
 * then post WM_USER_DEVICE_STATUS_CHANGED. The start button's text and icon are always derived
 * from theApp's flag, so the strip holds no second copy of that state. Enabling is recomputed in
 * UpdateControls from the ready condition and the calibration flag, and has to be called again
 * when either changes.
 */
#include "CNerixDialogBar.h"

#include "MainWndPictures.h"

#include "CEditReplace.h"
#include "CGdiPlusBitmapResource.h"
#include "CMessageTargets.h"
#include "CNerixApp.h"
#include "CNerixModell.h"
#include "NerixMessages.h"
#include "winport/StringTable.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <ctime>

namespace {

constexpr unsigned kStringStart = 238;
constexpr unsigned kStringStop = 239;
constexpr unsigned kStringTipResCnt = 376;
constexpr unsigned kStringTipResCtrl = 377;
constexpr unsigned kStringTipClrZ = 378;
constexpr unsigned kStringTipWCfg = 408;
// The command buttons each write a single set bit to this register: 0x01, 0x02, 0x04 or 0x10.
constexpr BYTE kRegisterCmd = 0x50;
constexpr unsigned kIconStart = 199;
constexpr unsigned kIconStop = 200;
// GetDlgItem finds controls by this dynamic property, so a control made without it cannot be
// looked up by its id.
const char* const kPropertyId = "id";

// Looks the text up at run time. The context has to match the one given in the QT_TRANSLATE_NOOP
// marks below, otherwise the lookup misses and the English source text is shown.
QString Text(const char* pszText) {
    return QCoreApplication::translate("CNerixDialogBar", pszText);
}

QFont BoldTahoma(int iPixels) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(iPixels);
    font.setBold(true);
    return font;
}

// Gives a null icon when the picture cannot be loaded, which leaves a button with its text alone.
// The pixmap is converted from the image here, so the icon does not depend on the local bitmap
// after the return.
QIcon IconResource(unsigned nId) {
    CGdiPlusBitmapResource bitmap;
    if (!bitmap.Load(nId, QStringLiteral("ICON")) || bitmap.m_pBitmap == nullptr) {
        return {};
    }
    return QIcon(QPixmap::fromImage(*bitmap.m_pBitmap));
}

} // namespace

// The order matters: OnInitDialog dereferences the group, edit and button pointers that
// BuildControls sets.
CNerixDialogBar::CNerixDialogBar(QWidget* pParent)
    : QWidget(pParent), m_fontGroup(BoldTahoma(13)), m_fontStart(BoldTahoma(16)) {
    InitMainWndPictures();
    BuildControls();
    OnInitDialog();
}

CNerixDialogBar::~CNerixDialogBar() = default;

QPushButton* CNerixDialogBar::AddButton(int nId, const QString& strText) {
    auto* pButton = new QPushButton(strText, this);
    pButton->setProperty(kPropertyId, nId);
    // Focus by Tab only: a mouse click on a button leaves the focus in the interval edit, so
    // editingFinished does not fire. That is why OnBnClickedStartStop takes the typed interval
    // itself.
    pButton->setFocusPolicy(Qt::TabFocus);
    return pButton;
}

QGroupBox* CNerixDialogBar::AddGroup(int nId, const QString& strTitle) {
    auto* pGroup = new QGroupBox(strTitle, this);
    pGroup->setProperty(kPropertyId, nId);
    return pGroup;
}

// Dialog 195 in the resource's order; the interface choice and the register group stay hidden.
void CNerixDialogBar::BuildControls() {
    // Every control gets a Qt parent, this widget or one of its groups, and is deleted with it;
    // the member pointers own nothing.
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(6, 2, 6, 4);

    m_grpInterface = AddGroup(IDC_GROUP_INTERFACE, Text(QT_TRANSLATE_NOOP("CNerixDialogBar", "Interface")));
    m_radioUsb = new QRadioButton(Text(QT_TRANSLATE_NOOP("CNerixDialogBar", "USB")), m_grpInterface);
    m_radioUsb->setProperty(kPropertyId, IDC_RADIO_USB);
    (new QHBoxLayout(m_grpInterface))->addWidget(m_radioUsb);
    m_grpInterface->hide();
    connect(m_radioUsb, &QRadioButton::clicked, this, &CNerixDialogBar::OnBnClickedUsb);

    m_grpCommands = AddGroup(IDC_GROUP_COMMANDS, Text(QT_TRANSLATE_NOOP("CNerixDialogBar", "Commands")));
    auto* pCommands = new QHBoxLayout(m_grpCommands);
    m_btnResCnt = AddButton(IDC_BTN_RESCNT, Text(QT_TRANSLATE_NOOP("CNerixDialogBar", "ResCnt")));
    m_btnResCtrl = AddButton(IDC_BTN_RESCTRL, Text(QT_TRANSLATE_NOOP("CNerixDialogBar", "ResCtrl")));
    m_btnClrZ = AddButton(IDC_BTN_CLRZ, Text(QT_TRANSLATE_NOOP("CNerixDialogBar", "ClrZ")));
    m_btnWCfg = AddButton(IDC_BTN_WCFG, Text(QT_TRANSLATE_NOOP("CNerixDialogBar", "WCfg")));
    for (QPushButton* pButton : {m_btnResCnt, m_btnResCtrl, m_btnClrZ, m_btnWCfg}) {
        // AddButton makes the bar the parent. The move into the group lets OnInitDialog reach the
        // button, as it sets the control font on a group's direct children only.
        pButton->setParent(m_grpCommands);
        pCommands->addWidget(pButton);
    }
    connect(m_btnResCnt, &QPushButton::clicked, this, &CNerixDialogBar::OnBnClickedResCnt);
    connect(m_btnResCtrl, &QPushButton::clicked, this, &CNerixDialogBar::OnBnClickedResCtrl);
    connect(m_btnClrZ, &QPushButton::clicked, this, &CNerixDialogBar::OnBnClickedClrZ);
    connect(m_btnWCfg, &QPushButton::clicked, this, &CNerixDialogBar::OnBnClickedWCfg);

    m_grpMeasurement =
        AddGroup(IDC_GROUP_MEASUREMENT, Text(QT_TRANSLATE_NOOP("CNerixDialogBar", "Measurement")));
    auto* pMeasurement = new QHBoxLayout(m_grpMeasurement);
    pMeasurement->addWidget(
        new QLabel(Text(QT_TRANSLATE_NOOP("CNerixDialogBar", "Interval:")), m_grpMeasurement));
    m_editInterval = new CEditReplace(m_grpMeasurement);
    m_editInterval->setProperty(kPropertyId, IDC_EDIT_INTERVAL);
    m_editInterval->setFixedWidth(m_editInterval->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                                  12);
    pMeasurement->addWidget(m_editInterval);
    pMeasurement->addWidget(new QLabel(Text(QT_TRANSLATE_NOOP("CNerixDialogBar", "ms")), m_grpMeasurement));
    m_btnStartStop = AddButton(IDC_BTN_STARTSTOP, Text(QT_TRANSLATE_NOOP("CNerixDialogBar", "START/STOPP")));
    m_btnStartStop->setParent(m_grpMeasurement);
    m_btnStartStop->setMinimumWidth(110);
    pMeasurement->addWidget(m_btnStartStop);
    // Two signals with different roles: enChange comes while typing and applies nothing,
    // editingFinished applies the value.
    connect(m_editInterval, &CEditReplace::enChange, this, &CNerixDialogBar::OnEnChangeInterval);
    connect(m_editInterval, &CEditReplace::editingFinished, this, &CNerixDialogBar::OnIntervalDone);
    connect(m_btnStartStop, &QPushButton::clicked, this, &CNerixDialogBar::OnBnClickedStartStop);

    m_grpRegister =
        AddGroup(IDC_GROUP_REGISTER, Text(QT_TRANSLATE_NOOP("CNerixDialogBar", "Register write/read")));
    auto* pRegister = new QHBoxLayout(m_grpRegister);
    for (const auto& [nId, pszText] :
         {std::pair{IDC_BTN_PROGRAM, QT_TRANSLATE_NOOP("CNerixDialogBar", "Program")},
          std::pair{IDC_BTN_VERIFY, QT_TRANSLATE_NOOP("CNerixDialogBar", "Verify")},
          std::pair{IDC_BTN_READ, QT_TRANSLATE_NOOP("CNerixDialogBar", "Read")}}) {
        QPushButton* pButton = AddButton(nId, Text(pszText));
        pButton->setParent(m_grpRegister);
        pRegister->addWidget(pButton);
    }
    m_grpRegister->hide();

    pLayout->addWidget(m_grpInterface);
    pLayout->addWidget(m_grpCommands);
    pLayout->addWidget(m_grpMeasurement);
    pLayout->addWidget(m_grpRegister);
    pLayout->addStretch(1);
}

bool CNerixDialogBar::OnInitDialog() {
    // The group's bold font is for its title only; its controls keep the bar's own.
    QFont fontControls = font();
    fontControls.setBold(false);
    for (QGroupBox* pGroup : {m_grpInterface, m_grpCommands, m_grpMeasurement}) {
        pGroup->setFont(m_fontGroup);
        for (QWidget* pChild : pGroup->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            pChild->setFont(fontControls);
        }
    }
    m_radioUsb->setChecked(theApp.m_iInterface == 0);

    m_editInterval->SetMode(ER_MODE_DEC, true);
    m_editInterval->SetMinValue(kMinInterval);
    m_editInterval->SetMaxValue(kMaxInterval);
    m_editInterval->SetLimitText(4);
    m_editInterval->SetValue(static_cast<std::uint32_t>(theApp.m_iTimerMeasurement.Get()), true);

    // Has to follow the font loop above, which gives this button the plain control font along with
    // the group's other children.
    m_btnStartStop->setFont(m_fontStart);
    ShowStartStopState();

    m_btnResCnt->setToolTip(winport::StringTable::load(kStringTipResCnt));
    m_btnResCtrl->setToolTip(winport::StringTable::load(kStringTipResCtrl));
    m_btnClrZ->setToolTip(winport::StringTable::load(kStringTipClrZ));
    m_btnWCfg->setToolTip(winport::StringTable::load(kStringTipWCfg));
    return true;
}

// The tests run left to right and stop at the first failure, so the channel pointer is
// dereferenced only once the model reports being online.
bool CNerixDialogBar::IsReady() {
    return g_Modell.IsOnline() && g_Modell.m_pSpiChannelA->m_ftHandle != nullptr && theApp.m_iICState != 0;
}

void CNerixDialogBar::UpdateControls() {
    m_radioUsb->setChecked(theApp.m_iInterface == 0);
    const bool bReady = IsReady();
    for (QPushButton* pButton : {m_btnResCnt, m_btnResCtrl, m_btnClrZ, m_btnWCfg, m_btnStartStop}) {
        pButton->setEnabled(bReady);
    }
    // Overrides the loop's result for this one button: during a calibration recording the four
    // command buttons still follow bReady, but START/STOPP stays disabled.
    m_btnStartStop->setEnabled(bReady && !m_bCalibrationRecording);
    // The document may have refused to start (no stream file): the button says what is true.
    ShowStartStopState();
}

// Common path of the command buttons: byCode goes to the command register on channel A, and the
// line is written to the log only when notes are being logged.
void CNerixDialogBar::SendCommand(unsigned char byCode, const char* pszLogLine) {
    // The model may have lost its channel object along with the adapter library: send nothing then.
    if (g_Modell.IsOnline()) {
        g_Modell.m_pSpiChannelA->WriteRegister8(kRegisterCmd, byCode, g_Modell.WriteSlave());
    }
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
        theApp.PrintBlock1(std::time(nullptr), QString::fromLatin1(pszLogLine));
    }
}

void CNerixDialogBar::OnBnClickedResCnt() {
    SendCommand(0x01, "CMD Rescnt execute\r\n");
}

void CNerixDialogBar::OnBnClickedResCtrl() {
    SendCommand(0x02, "CMD Resctrl execute\r\n");
}

void CNerixDialogBar::OnBnClickedClrZ() {
    SendCommand(0x04, "CMD Clrz execute\r\n");
}

void CNerixDialogBar::OnBnClickedWCfg() {
    SendCommand(0x10, "CMD WCfg execute\r\n");
}

// Every keystroke lands here. Re-timing at each one would restart the acquisition (and empty the
// sample stream) for every intermediate number, so the value waits until the user is done.
void CNerixDialogBar::OnEnChangeInterval() {}

void CNerixDialogBar::OnIntervalDone() {
    if (TakeTypedInterval()) {
        CMessageTargets::Post(WM_USER_DEVICE_STATUS_CHANGED, 0, 0);
    }
}

// With 100 running, a typed 5 is raised to 10, shown in the edit and stored, and the result is
// true. Typing 100 again gives false, so the caller posts no message and the acquisition is not
// restarted.
bool CNerixDialogBar::TakeTypedInterval() {
    const QString strText = m_editInterval->text().trimmed();
    bool bNumber = false;
    const unsigned uTyped = strText.toUInt(&bNumber);
    const auto uRunning = static_cast<std::uint32_t>(theApp.m_iTimerMeasurement.Get());
    // Empty text, a minus sign, letters or a number too large for unsigned all fail the conversion
    // and end here.
    if (!bNumber) {
        m_editInterval->SetValue(uRunning, false);
        return false;
    }
    // Limiting comes before the comparison with the running value: with 1000 running, a typed 2000
    // becomes 1000 and counts as unchanged.
    const std::uint32_t uValue = std::clamp<std::uint32_t>(uTyped, kMinInterval, kMaxInterval);
    if (uValue != uTyped) {
        m_editInterval->SetValue(uValue, false);
    }
    if (uValue == uRunning) {
        return false;
    }
    theApp.m_iTimerMeasurement = static_cast<int>(uValue);
    return true;
}

// The button names the action a click would take, not the current state: the stop text and icon
// while measuring, the start ones otherwise.
void CNerixDialogBar::ShowStartStopState() {
    const bool bMeasuring = theApp.m_bMeasuring != 0;
    m_btnStartStop->setText(winport::StringTable::load(bMeasuring ? kStringStop : kStringStart));
    m_btnStartStop->setIcon(IconResource(bMeasuring ? kIconStop : kIconStart));
}

// The flag is stored before UpdateControls reads it, so the button changes at once and not at the
// view's next update.
void CNerixDialogBar::SetCalibrationRecording(bool bRecording) {
    m_bCalibrationRecording = bRecording;
    UpdateControls();
}

void CNerixDialogBar::OnBnClickedStartStop() {
    // A start runs at the interval the edit shows, finished with Return or not; the message
    // below carries the new interval with the start.
    if (!theApp.m_bMeasuring) {
        TakeTypedInterval();
    }
    // A toggle, so a caller that wants to stop must first check that a measurement is running. The
    // flag changes before the post, so the handler of the message finds the new state.
    theApp.m_bMeasuring = theApp.m_bMeasuring ? 0 : 1;
    ShowStartStopState();
    CMessageTargets::Post(WM_USER_DEVICE_STATUS_CHANGED, 0, 0);
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
        const QString strTime = CNerixApp::AscTimeUtc(std::time(nullptr));
        // The flag has already been flipped here, so 1 means that this click started the
        // measurement.
        theApp.PrintOut1("%s%s\r\n",
                         theApp.m_bMeasuring ? "Measurement is started at " : "Measurement is stopped at ",
                         qPrintable(strTime));
    }
}

// The frame's "SPI" command and the document broadcast are reached through the frame, which
// listens for the radio; the radio is hidden, so only a programmatic click gets here.
void CNerixDialogBar::OnBnClickedUsb() {
    if (m_radioUsb->isChecked()) {
        emit interfaceSpiRequested();
    }
}

// The search is recursive and so reaches controls inside the groups; the first match wins, and
// nullptr means that no child has the id. Children without the property read as 0, so 0 is no
// usable id.
QWidget* CNerixDialogBar::GetDlgItem(int nId) const {
    for (QWidget* pChild : findChildren<QWidget*>()) {
        if (pChild->property(kPropertyId).toInt() == nId) {
            return pChild;
        }
    }
    return nullptr;
}
