/*
 * Drives the calibration dialog: it builds the controls on first show, fills them from the
 * application's state and runs a calibration sequence on a worker thread. A run gets its inputs as
 * a copy gathered on the UI thread before the worker starts. The host methods called by the worker
 * touch no widget themselves; they queue status lines, progress, questions and file choices to the
 * UI thread, and for an answer the worker waits until it comes or the run is cancelled. Each run
 * has a number, and output from a run that is no longer shown is dropped on arrival. When the
 * sequence ends, a queued call joins the thread, stores the fit's status and releases the
 * controls.
 */
#include "CNerixCalibration360SCDlg.h"

#include "CCalibrationSequence.h"
#include "CConfigPageKoeffAverageDlg.h"
#include "CConfigPageKoeffLmminDlg.h"
#include "CConfigPageKoeffSignalDlg.h"
#include "CConnectionState.h"
#include "CEditReplace.h"
#include "CGroupLine.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CTextProgressCtrl.h"
#include "CalibrationLayout.h"
#include "platform/Clock.h"
#include "winport/FileChooser.h"
#include "winport/Prompter.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <chrono>
#include <future>

using calibration_layout::Place;

namespace {

constexpr unsigned kStrTabAverage = 514;
constexpr unsigned kStrTabSignal = 515;
constexpr unsigned kStrTabLmmin = 516;
constexpr unsigned kStrRecordingFilter = 129;
constexpr unsigned kStrCoefficientFilter = 453;
constexpr int kTabPaddingX = 7;
constexpr int kTabPaddingY = 3;
// The base rate edit shows the IC's base rate, which has up to four digits.
constexpr int kBaseRateMax = 9999;
constexpr unsigned kStrTipZZahl = 620;
constexpr unsigned kStrTipBaseRate = 621;
// How often a worker waiting for an answer looks for a cancel, and so roughly the longest delay
// before it notices one.
constexpr auto kAnswerPoll = std::chrono::milliseconds(20);

// The IDs of the controls only maker and adjust mode show.
constexpr std::array<int, 9> kExpertControls = {2131, 2132, 2149, 2133, 2134, 2148, 2151, 2152, 2127};

// A free function has no tr() of its own, so the context is spelled out; it has to match the one
// the translations are filed under.
QString Tr(const char* pszText) {
    return QCoreApplication::translate("CNerixCalibration360SCDlg", pszText);
}

} // namespace

// Creates no controls. They come with the first show, so methods that can run earlier have to ask
// IsBuilt() first.
CNerixCalibration360SCDlg::CNerixCalibration360SCDlg(QWidget* pParent) : CDialogEx(pParent) {
    setWindowTitle(Tr("Calibration 360°/SC correction"));
    setProperty("id", int{IDD});
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    UseDialogFont();
    resize(m_sizeNormal);
}

CNerixCalibration360SCDlg::~CNerixCalibration360SCDlg() {
    // The worker uses this object and m_pSequence, so it has to end before any member is
    // destroyed; destroying a joinable std::thread would also terminate the program.
    EndRun();
}

void CNerixCalibration360SCDlg::EndRun() {
    if (m_worker.joinable()) {
        // Cancel has to come before join. The worker may be waiting for an answer from the UI
        // thread, which is about to block here; the cancel flag is what gets it out of that wait.
        m_pSequence->Cancel();
        m_worker.join();
    }
}

// Null before the first run. The dialog keeps ownership and the next StartRun replaces the object,
// so the pointer must not be kept across runs.
const CCalibrationSequence* CNerixCalibration360SCDlg::LastRun() const {
    return m_pSequence.get();
}

void CNerixCalibration360SCDlg::setVisible(bool bVisible) {
    // Qt's show() and hide() both go through setVisible, so this catches the first show however it
    // is requested.
    if (bVisible && !IsBuilt()) {
        OnInitDialog();
    }
    CDialogEx::setVisible(bVisible);
}

// --- construction --------------------------------------------------------------------------------

void CNerixCalibration360SCDlg::CreateControls() {
    // The first number given to Place is the control's ID. GetDlgItem finds controls by it later,
    // and for the labels, which have no member, it is the only handle. Creation order is also Qt's
    // default tab order.
    m_lineConfiguration = Place(new CGroupLine(this), 1895, 7, 4, 231, 8);
    m_lineConfiguration->setText(Tr("Configuration"));
    m_checkExecute360 = Place(new QCheckBox(Tr("execute 360° correction"), this), 2052, 16, 15, 120, 10);
    m_checkExecuteSC = Place(new QCheckBox(Tr("execute sin/cos correction"), this), 2053, 16, 29, 120, 10);
    m_editZZahl = Place(new CEditReplace(this), 2804, 15, 41, 35, 12);
    Place(new QLabel(Tr("ZZahl"), this), 2146, 53, 44, 40, 8);
    m_listIRate = Place(new QComboBox(this), 2144, 15, 56, 49, 12);
    m_listIRate->setMaxVisibleItems(20);
    Place(new QLabel(Tr("IRATE"), this), 2145, 67, 58, 40, 8);
    m_editOrder360 = Place(new CEditReplace(this), 2131, 16, 72, 15, 12);
    Place(new QLabel(Tr("order for 360° correction"), this), 2133, 34, 75, 110, 8);
    m_editOrderSC = Place(new CEditReplace(this), 2132, 16, 88, 15, 12);
    Place(new QLabel(Tr("order for sin / cos correction"), this), 2134, 34, 90, 110, 8);
    m_editBaseRate = Place(new CEditReplace(this), 2149, 16, 103, 35, 12);
    Place(new QLabel(Tr("Interpolation basis rate"), this), 2148, 55, 105, 85, 8);
    Place(new QLabel(Tr("input signal"), this), 2152, 150, 67, 72, 8);
    m_listInputSignal = Place(new QComboBox(this), 2151, 150, 78, 72, 12);
    // The order matters: the list index itself is stored and handed to the run, 0 for the count
    // value and 1 for ABZ.
    m_listInputSignal->addItems({Tr("count value"), Tr("ABZ")});
    m_btnExecuteStream = Place(new QPushButton(Tr("Execute\n(Stream)"), this), 2127, 144, 95, 86, 21);
    m_lineStatus = Place(new CGroupLine(this), 1894, 7, 119, 231, 8);
    m_lineStatus->setText(Tr("Status"));
    m_ctrlProgress = Place(new CTextProgressCtrl(this), 2129, 15, 130, 215, 9);
    m_ctrlProgress->SetRange(0, 100);
    m_editStatus = Place(new QPlainTextEdit(this), 2104, 15, 144, 215, 131);
    // Multi-line with vertical scrolling only: a long line (a file's path) wraps.
    m_editStatus->setReadOnly(true);
    m_editStatus->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_editStatus->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_editStatus->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_btnExecute = Place(new QPushButton(Tr("Execute"), this), 1, 70, 279, 50, 14);
    m_btnClose = Place(new QPushButton(Tr("Close"), this), 2, 124, 279, 50, 14);
    m_ctrlTab = Place(new QTabWidget(this), 2124, 247, 8, 335, 294);
    // Enter neither starts a run nor stops one: a key meant for a question or a file dialog of the
    // run must not reach the button that cancels it.
    for (QPushButton* pButton : {m_btnExecuteStream, m_btnExecute, m_btnClose}) {
        pButton->setAutoDefault(false);
        pButton->setDefault(false);
    }
}

void CNerixCalibration360SCDlg::CreatePages() {
    m_pPageAverage = new CConfigPageKoeffAverageDlg(m_ctrlTab);
    m_pPageSignal = new CConfigPageKoeffSignalDlg(m_ctrlTab);
    m_pPageLmmin = new CConfigPageKoeffLmminDlg(m_ctrlTab);
    const std::array<std::pair<QWidget*, std::pair<unsigned, int>>, 3> pages = {{
        {m_pPageAverage, {kStrTabAverage, CConfigPageKoeffAverageDlg::IDD}},
        {m_pPageSignal, {kStrTabSignal, CConfigPageKoeffSignalDlg::IDD}},
        {m_pPageLmmin, {kStrTabLmmin, CConfigPageKoeffLmminDlg::IDD}},
    }};
    // Each tab carries its page's dialog ID, so OnSelchangeTab recognises a page by ID and not by
    // its position.
    for (const auto& [pPage, tab] : pages) {
        const int nIndex = m_ctrlTab->addTab(pPage, winport::StringTable::load(tab.first));
        m_ctrlTab->tabBar()->setTabData(nIndex, tab.second);
    }
    m_ctrlTab->setCurrentIndex(0);
}

// The order counts: the pages need the tab control from CreateControls, and the signals are
// connected last so that filling and selecting during setup calls no handler.
void CNerixCalibration360SCDlg::OnInitDialog() {
    CreateControls();
    QFont fontTab = m_ctrlTab->tabBar()->font();
    fontTab.setBold(true);
    m_ctrlTab->tabBar()->setFont(fontTab);
    m_ctrlTab->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: %1px %2px; }").arg(kTabPaddingY).arg(kTabPaddingX));
    for (CEditReplace* pEdit : {m_editOrder360, m_editOrderSC}) {
        pEdit->SetMode(ER_MODE_DEC, true);
        pEdit->SetMinValue(0);
        // An order is a single digit, 0 to 9, which the one-character limit enforces while typing.
        pEdit->SetMaxValue(9);
        pEdit->SetLimitText(1);
        pEdit->setAlignment(Qt::AlignRight);
    }
    m_editZZahl->SetMode(ER_MODE_DEC, true);
    m_editZZahl->SetMinValue(0);
    m_editZZahl->SetMaxValue(8191);
    m_editZZahl->SetLimitText(4);
    m_editZZahl->setAlignment(Qt::AlignRight);
    m_editBaseRate->SetMode(ER_MODE_DEC, true);
    m_editBaseRate->SetMinValue(0);
    m_editBaseRate->SetMaxValue(kBaseRateMax);
    m_editBaseRate->SetLimitText(4);
    m_editBaseRate->setAlignment(Qt::AlignRight);
    // Both show what the IC holds and is set elsewhere: typing here would change nothing.
    m_editZZahl->setReadOnly(true);
    m_editZZahl->setToolTip(winport::StringTable::load(kStrTipZZahl));
    m_editBaseRate->setReadOnly(true);
    m_editBaseRate->setToolTip(winport::StringTable::load(kStrTipBaseRate));
    CreatePages();

    // clicked and activated are emitted for user actions only, so OnUpdate can set check boxes and
    // lists without running these handlers. currentChanged of the tab control also fires when code
    // switches the page.
    connect(m_checkExecute360, &QCheckBox::clicked, this, &CNerixCalibration360SCDlg::OnClickedExecute360);
    connect(m_checkExecuteSC, &QCheckBox::clicked, this, &CNerixCalibration360SCDlg::OnClickedExecuteSC);
    connect(m_editOrder360, &CEditReplace::enChange, this, &CNerixCalibration360SCDlg::OnChangeOrder360);
    connect(m_editOrderSC, &CEditReplace::enChange, this, &CNerixCalibration360SCDlg::OnChangeOrderSC);
    connect(m_listIRate, &QComboBox::activated, this, &CNerixCalibration360SCDlg::OnSelchangeIRate);
    connect(m_listInputSignal, &QComboBox::activated, this,
            &CNerixCalibration360SCDlg::OnSelchangeInputSignal);
    connect(m_ctrlTab, &QTabWidget::currentChanged, this, &CNerixCalibration360SCDlg::OnSelchangeTab);
    connect(m_btnExecute, &QPushButton::clicked, this, &CNerixCalibration360SCDlg::OnExecuteButton);
    connect(m_btnExecuteStream, &QPushButton::clicked, this, &CNerixCalibration360SCDlg::OnExecuteStream);
    connect(m_btnClose, &QPushButton::clicked, this, &CNerixCalibration360SCDlg::OnCancel);
}

// --- refreshing ----------------------------------------------------------------------------------

void CNerixCalibration360SCDlg::OnUpdate(CView* /*pSender*/, winport::LPARAM /*lHint*/, CObject* /*pHint*/) {
    // The control pointers are usable only after OnInitDialog, and an update can arrive before the
    // first show.
    if (!IsBuilt()) {
        return;
    }
    m_checkExecute360->setChecked(m_bCheck360 != 0);
    m_checkExecuteSC->setChecked(m_bCheckSC != 0);
    m_editOrder360->SetValue(static_cast<std::uint32_t>(m_iOrder360), true);
    m_editOrderSC->SetValue(static_cast<std::uint32_t>(m_iOrderSC), true);
    m_editZZahl->SetValue(theApp.m_wZZahl, true);
    // A negative base rate is shown as 0; cast directly to unsigned, -1 would become 4294967295.
    m_editBaseRate->SetValue(static_cast<std::uint32_t>(std::max(theApp.m_iIRateBase, 0)), true);
    m_listInputSignal->setCurrentIndex(m_iInputSignal);
    // The rates on offer depend on the base rate, so the list is rebuilt at each update.
    // m_awRateList keeps the same order as the combo box, which lets RunInputs turn the selected
    // index back into a rate.
    m_awRateList = CCalibrationRules::RateList(theApp.m_iIRateBase);
    m_listIRate->clear();
    for (const WORD wRate : m_awRateList) {
        m_listIRate->addItem(QString::asprintf("%d", wRate));
    }
    // A negative index means the current rate is not among the known ones; the last valid
    // selection is then kept. clear() has dropped the selection, so it is set again either way.
    const int iIndex = CCalibrationRules::RateIndex(theApp.m_wIRate);
    if (iIndex >= 0) {
        m_iIRateIndex = iIndex;
    }
    m_listIRate->setCurrentIndex(m_iIRateIndex);
    UpdateControls();
}

void CNerixCalibration360SCDlg::UpdateControls() {
    // The one place that decides what is visible, enabled and how large the window is. The result
    // depends on the check boxes, the connection, the two modes and a running calibration, so code
    // that changes one of these has to call it afterwards.
    if (!IsBuilt()) {
        return;
    }
    const bool bMaker = theApp.m_bHovikMode != 0;
    const bool bAdjust = theApp.m_bAdjustMode != 0;
    const CCalibrationRules::SEnabling e = CCalibrationRules::Enabling(
        m_bCheck360 != 0, m_bCheckSC != 0, CConnectionState::IsConnected(), bMaker, bAdjust, IsRunning());
    // Goes by ID because the list also holds labels without a member pointer.
    for (const int nId : kExpertControls) {
        GetDlgItem(nId)->setVisible(e.bExpert);
    }
    m_editZZahl->setEnabled(e.bZZahl);
    GetDlgItem(2146)->setEnabled(e.bZZahl);
    for (QWidget* pControl : std::initializer_list<QWidget*>{m_listIRate, m_editOrder360, m_editOrderSC,
                                                             m_editBaseRate, m_btnExecuteStream}) {
        pControl->setEnabled(e.bSettings);
    }
    // These stay usable without a connection and are locked only while a run goes.
    m_checkExecute360->setEnabled(!IsRunning());
    m_checkExecuteSC->setEnabled(!IsRunning());
    m_listInputSignal->setEnabled(!IsRunning());
    m_ctrlTab->setEnabled(!IsRunning());
    // While a run goes, the button stops it.
    m_btnExecute->setText(IsRunning() ? Tr("Cancel") : Tr("Execute"));
    // Must stay enabled during a run whatever the rules say, or the run could not be cancelled.
    m_btnExecute->setEnabled(IsRunning() || e.bExecute);
    // The sizes are the outer window's; without the frame's title bar the form is 309 units high.
    const QSize size = bAdjust ? m_sizeAdjust : (bMaker ? m_sizeMaker : m_sizeNormal);
    // Adjust mode wins over maker mode when both are set. The height is capped at the form's own,
    // so a larger stored size adds no empty strip at the bottom.
    setFixedSize(size.width(),
                 std::min(size.height(), calibration_layout::DialogUnits(0, 0, 0, 309).height()));
    m_ctrlTab->setVisible(bAdjust);
    PlaceStatusArea();
}

void CNerixCalibration360SCDlg::PlaceStatusArea() {
    const bool bMaker = theApp.m_bHovikMode != 0;
    // Everything is placed from the configuration line, which does not move, so repeated calls do
    // not add up. The upper part takes 190 pixels in maker mode and 110 otherwise, and the log's
    // height makes up for it: 190 + 40 + 210 and 110 + 40 + 290 both end 440 below the line.
    const int y = m_lineConfiguration->y();
    const int nOffset = bMaker ? 190 : 110;
    m_lineStatus->move(m_lineStatus->x(), y + nOffset);
    m_ctrlProgress->move(m_ctrlProgress->x(), y + nOffset + 20);
    m_editStatus->setGeometry(m_editStatus->x(), y + nOffset + 40, m_editStatus->width(), bMaker ? 210 : 290);
}

// --- handlers ------------------------------------------------------------------------------------

void CNerixCalibration360SCDlg::OnClickedExecute360() {
    // Two members take the state: m_bCheck360 is what OnUpdate shows again, m_bCalExecute360 is
    // passed to the run. They have to be set together. The other handlers for the correction, the
    // orders and the input signal follow the same pattern.
    m_bCheck360 = m_checkExecute360->isChecked() ? 1 : 0;
    m_bCalExecute360 = m_bCheck360;
    UpdateControls();
}

void CNerixCalibration360SCDlg::OnClickedExecuteSC() {
    m_bCheckSC = m_checkExecuteSC->isChecked() ? 1 : 0;
    m_bCalExecuteSC = m_bCheckSC;
    UpdateControls();
}

void CNerixCalibration360SCDlg::OnChangeOrder360() {
    m_iOrder360 = static_cast<int>(m_editOrder360->GetValue());
    m_iCalOrder360 = m_iOrder360;
    UpdateControls();
}

void CNerixCalibration360SCDlg::OnChangeOrderSC() {
    m_iOrderSC = static_cast<int>(m_editOrderSC->GetValue());
    m_iCalOrderSC = m_iOrderSC;
    UpdateControls();
}

void CNerixCalibration360SCDlg::OnSelchangeIRate() {
    const int iIndex = m_listIRate->currentIndex();
    if (iIndex < 0 || iIndex >= static_cast<int>(CCalibrationRules::kRateCount)) {
        return;
    }
    m_iIRate = CCalibrationRules::Rates()[static_cast<std::size_t>(iIndex)];
}

void CNerixCalibration360SCDlg::OnSelchangeInputSignal() {
    m_iInputSignal = m_listInputSignal->currentIndex();
    m_iCalInputSignal = m_iInputSignal;
    UpdateControls();
}

void CNerixCalibration360SCDlg::OnSelchangeTab() {
    const int nIndex = m_ctrlTab->currentIndex();
    // The tab control reports -1 when it has no current page.
    if (nIndex < 0) {
        return;
    }
    // The average page gets the document each time it comes to the front, so a document that has
    // changed meanwhile reaches it then.
    if (m_ctrlTab->tabBar()->tabData(nIndex).toInt() == CConfigPageKoeffAverageDlg::IDD) {
        m_pPageAverage->SetDocument(m_pDocument);
    }
    m_ctrlTab->currentWidget()->setFocus();
}

void CNerixCalibration360SCDlg::OnExecuteButton() {
    if (IsRunning()) {
        // Cancel is only a request; the worker ends some time later. The button is disabled so
        // that it is not pressed again meanwhile, and OnRunFinished brings it back through
        // UpdateControls.
        m_pSequence->Cancel();
        m_btnExecute->setEnabled(false);
        return;
    }
    OnOK();
}

void CNerixCalibration360SCDlg::OnCancel() {
    // Closing hides the dialog and does not destroy it. The cancelled worker winds down in the
    // background, and OnRunFinished still collects it.
    if (IsRunning()) {
        m_pSequence->Cancel();
    }
    // 0 stands for no shown run: lines and progress already queued by the worker no longer match
    // and do not reappear in the cleared log.
    m_nShownRunId = 0;
    if (IsBuilt()) {
        m_editStatus->clear();
    }
    ShowWindow(winport::SW_HIDE);
    UpdateControls();
}

// --- runs ----------------------------------------------------------------------------------------

CCalibrationInputs CNerixCalibration360SCDlg::RunInputs() const {
    // Reads widgets, so it must run on the UI thread. StartRun calls it before it creates the
    // worker, which then has no need to look at the controls.
    CCalibrationInputs inputs;
    inputs.m_bCheck360 = m_checkExecute360->isChecked() ? 1 : 0;
    inputs.m_bCheckSC = m_checkExecuteSC->isChecked() ? 1 : 0;
    inputs.m_bCalExecute360 = m_bCalExecute360;
    inputs.m_bCalExecuteSC = m_bCalExecuteSC;
    inputs.m_iCalOrder360 = m_iCalOrder360;
    inputs.m_iCalOrderSC = m_iCalOrderSC;
    // The rate the list shows: the IC's decoded rate once a page has read the configuration, or the
    // user's choice. The application's rate alone is 0 until then, and a run with it finds no period.
    const int iRateIndex = m_listIRate->currentIndex();
    // With an empty list currentIndex() is -1 and the application's rate is used after all.
    inputs.m_wIRate = iRateIndex >= 0 && iRateIndex < static_cast<int>(m_awRateList.size())
                          ? m_awRateList[static_cast<std::size_t>(iRateIndex)]
                          : theApp.m_wIRate;
    inputs.m_wZZahl = theApp.m_wZZahl;
    inputs.m_iInputSignal = m_listInputSignal->currentIndex();
    inputs.m_iAbzDecodeLimit = m_iAbzDecodeLimit;
    inputs.m_Settings = theApp.m_CalibSettings;
    // The folder is fixed at the start of the run; a later change of the working directory does
    // not move the results.
    inputs.m_strResultFolder = QDir::currentPath();
    // With no document, or one of another type, the cast gives null and the field keeps its
    // default.
    if (const auto* pDoc = dynamic_cast<const CNerixDoc*>(m_pDocument)) {
        inputs.m_wCfgtmBase = pDoc->m_RegisterImage[CNerixDoc::RI_CFGTM];
    }
    return inputs;
}

void CNerixCalibration360SCDlg::OnOK() {
    // Does nothing without a connection, as this run needs the device. The base class's OnOK is
    // not called, so the dialog stays open and shows the progress.
    if (!IsBuilt() || IsRunning() || !CConnectionState::IsConnected()) {
        return;
    }
    // Set before the worker starts, so that OnRunFinished knows it has to send the matching false.
    // A run from a recording leaves the flag alone.
    m_bRegisterRun = true;
    emit registerRunChanged(true);
    StartRun([](CCalibrationSequence& sequence) { sequence.OnOK(); });
}

void CNerixCalibration360SCDlg::OnExecuteStream() {
    // Unlike OnOK this asks for no connection: the data come from the chosen recording.
    if (!IsBuilt() || IsRunning()) {
        return;
    }
    winport::FileRequest request;
    request.filter = winport::StringTable::load(kStrRecordingFilter);
    const std::optional<QString> strPath = winport::FileChooser::current().openFile(request);
    // No value means the user cancelled the file dialog; the log of the previous run is then left
    // as it is.
    if (!strPath || strPath->isEmpty()) {
        return;
    }
    StartRun([strFile = *strPath](CCalibrationSequence& sequence) { sequence.OnExecuteStream(strFile); });
}

void CNerixCalibration360SCDlg::StartRun(std::function<void(CCalibrationSequence&)> run) {
    m_editStatus->clear();
    m_editStatus->repaint();
    m_ctrlProgress->SetPos(0);
    // Assigning to a joinable std::thread terminates the program, so an earlier one is joined
    // first. It also has to end before m_pSequence is replaced, because it works on that object
    // through a raw pointer.
    if (m_worker.joinable()) {
        m_worker.join();
    }
    ICalibrationHost& host = *this;
    m_pSequence = std::make_unique<CCalibrationSequence>(host, RunInputs());
    // Raised before the thread exists, so whatever this worker posts carries its own number.
    m_nShownRunId = ++m_nRunId;
    CCalibrationSequence* pSequence = m_pSequence.get();
    m_worker = std::thread([this, pSequence, run = std::move(run)] {
        platform::Clock::tightenTimerSlack();
        run(*pSequence);
        // The last thing the worker does, so the join in OnRunFinished has next to nothing to wait
        // for. Queued delivery runs the call on the UI thread.
        QMetaObject::invokeMethod(
            this, [this] { OnRunFinished(); }, Qt::QueuedConnection);
    });
    // Comes after the thread has been created, so that the controls take on their state for a
    // running calibration.
    UpdateControls();
}

// The fit's status goes back to the settings and to the Lmmin page.
void CNerixCalibration360SCDlg::OnRunFinished() {
    // A thread that has already been joined leaves nothing to collect.
    if (!m_worker.joinable()) {
        return;
    }
    // The join comes before m_run is read: only then has the worker finished writing, and its
    // results are visible to this thread.
    m_worker.join();
    const CCalibSettings& fit = m_pSequence->m_run.m_Settings;
    CCalibSettings& settings = theApp.m_CalibSettings;
    // Only the three result values go back. The run worked with its own copy of the settings, and
    // writing all of it back would undo changes made since the start.
    settings.m_dFnorm = fit.m_dFnorm;
    settings.m_iNfev = fit.m_iNfev;
    settings.m_iInfo = fit.m_iInfo;
    if (m_pPageLmmin != nullptr) {
        m_pPageLmmin->ShowFitStatus(fit.m_dFnorm, fit.m_iNfev, fit.m_iInfo);
    }
    UpdateControls();
    if (m_bRegisterRun) {
        m_bRegisterRun = false;
        emit registerRunChanged(false);
    }
    // Comes last, so the callback finds the thread joined, the status stored and the controls
    // released.
    if (m_runFinished) {
        m_runFinished();
    }
}

// --- the host, for the worker --------------------------------------------------------------------

template <class T>
T CNerixCalibration360SCDlg::CallOnUiThread(std::function<T()> call, T fallback) {
    // For the worker only: on the UI thread it would wait for a call that this very thread has to
    // run. The promise is shared because either side can finish first; after a cancel the queued
    // call may still set a value that nobody reads.
    auto pPromise = std::make_shared<std::promise<T>>();
    std::future<T> answer = pPromise->get_future();
    QMetaObject::invokeMethod(
        this, [pPromise, call = std::move(call)] { pPromise->set_value(call()); }, Qt::QueuedConnection);
    // A run cancelled meanwhile, or a dialog going away, stops waiting for the answer.
    while (answer.wait_for(kAnswerPoll) != std::future_status::ready) {
        if (m_pSequence->IsCancelled()) {
            return fallback;
        }
    }
    return answer.get();
}

void CNerixCalibration360SCDlg::AddStatusLine(const QString& strFirst, const QString& strSecond,
                                              const QString& strThird, int iColour) {
    // The number and the text are captured on the worker and travel with the call. Queued calls
    // from one thread to one object arrive in order, so the log keeps the sequence of the lines.
    const unsigned nRun = m_nRunId;
    const QString strLine = strFirst + strSecond + strThird + QStringLiteral("\r\n");
    QMetaObject::invokeMethod(
        this,
        [this, nRun, strLine, iColour] {
            // Compared on arrival, not when posting: a line of run 3 that arrives after the dialog
            // was closed meets 0 and is dropped.
            if (nRun == m_nShownRunId) {
                AppendStatusLine(strLine, iColour);
            }
        },
        Qt::QueuedConnection);
}

bool CNerixCalibration360SCDlg::AskYesNo(const QString& strText, const QString& strCaption) {
    // A cancelled run gets false, the same as No. The strings are captured by value because the
    // queued call can outlive this one.
    return CallOnUiThread<bool>(
        [strText, strCaption] {
            return winport::Prompter::current().messageBox(
                       strText, strCaption, winport::MB_YESNO | winport::MB_ICONQUESTION) == winport::IDYES;
        },
        false);
}

QString CNerixCalibration360SCDlg::ChooseCoefficientFile() {
    // An empty name means no file, whether the user cancelled the file dialog or the run was
    // cancelled while waiting.
    return CallOnUiThread<QString>(
        [] {
            winport::FileRequest request;
            request.filter = winport::StringTable::load(kStrCoefficientFilter);
            // Stands in when the string table yields no filter, so the dialog still offers
            // coefficient files.
            if (request.filter.isEmpty()) {
                request.filter = QStringLiteral("*.cor|*.cor|");
            }
            request.defaultSuffix = QStringLiteral("cor");
            return winport::FileChooser::current().saveFile(request).value_or(QString());
        },
        QString());
}

void CNerixCalibration360SCDlg::ReportProgress(int iPercent) {
    // Follows the same path as a status line, so a closed run cannot move the bar of the next one.
    const unsigned nRun = m_nRunId;
    QMetaObject::invokeMethod(
        this,
        [this, nRun, iPercent] {
            if (nRun == m_nShownRunId) {
                m_ctrlProgress->SetPos(iPercent);
            }
        },
        Qt::QueuedConnection);
}

// The log's background flashes red for an error, green then red for success, and ends white.
void CNerixCalibration360SCDlg::AppendStatusLine(const QString& strLine, int iColour) {
    QString strText = strLine;
    // The lines arrive with Windows line ends, while the text edit counts a lone \n as one line
    // break.
    strText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The user can place the cursor anywhere in a read-only log, and insertPlainText writes at the
    // cursor; without the move a line could land in the middle.
    m_editStatus->moveCursor(QTextCursor::End);
    m_editStatus->insertPlainText(strText);
    m_editStatus->ensureCursorVisible();
    const auto flash = [this](const QColor& colour) {
        QPalette palette = m_editStatus->palette();
        palette.setColor(QPalette::Base, colour);
        m_editStatus->setPalette(palette);
        // repaint() draws at once. With update() the colours would be merged into one later paint,
        // and only the final white would be seen.
        m_editStatus->repaint();
    };
    // 0 is an error and 1 a success; other values only set the white background.
    if (iColour == 0) {
        flash(Qt::red);
    } else if (iColour == 1) {
        flash(Qt::green);
        flash(Qt::red);
    }
    flash(Qt::white);
}
