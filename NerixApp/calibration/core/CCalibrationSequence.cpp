#include "CCalibrationSequence.h"

#include "CCalibrationFile.h"
#include "CNerixApp.h"
#include "CNerixModell.h"
#include "NerixRegisterMap.h"

#include "CalibrationText.h"
#include "winport/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr unsigned kStrBlank = 500;
constexpr unsigned kStrReadStream = 501;
constexpr unsigned kStrRecordingRefused = 17044;
constexpr unsigned kStrReadRegister = 502;
constexpr unsigned kStrSuccess = 509;
constexpr unsigned kStrStreamLength = 510;
constexpr unsigned kStrCancelled = 609;
constexpr unsigned kStrNo360Coefficients = 610;
constexpr unsigned kStrCountPhaseZero = 611;
constexpr unsigned kStrCountPhaseFromAngles = 613;
constexpr unsigned kStr360Stored = 623;
constexpr unsigned kStrSCStored = 630;
constexpr int kColourError = 0;
constexpr int kColourSuccess = 1;
constexpr int kColourInfo = 2;

using calibration_text::Text;

// The measuring flag keeps the view's periodic device scan away from the adapter while a register
// run reads it. The run takes back only the flag it set itself, and only while it still holds:
// a Start or Stop made meanwhile (the view stopping for a lost adapter, say) stands.
class MeasuringFlagScope {
public:
    MeasuringFlagScope() {
        int iClear = 0;
        m_bSet = theApp.m_bMeasuring.compare_exchange_strong(iClear, 1);
    }
    ~MeasuringFlagScope() {
        if (m_bSet) {
            int iSet = 1;
            theApp.m_bMeasuring.compare_exchange_strong(iSet, 0);
        }
    }
    MeasuringFlagScope(const MeasuringFlagScope&) = delete;
    MeasuringFlagScope& operator=(const MeasuringFlagScope&) = delete;

private:
    bool m_bSet = false;
};

bool ReadCfg2(DWORD& dwValue) {
    CVelcor* pChannel = g_Modell.m_pSpiChannelA;
    return !g_Modell.m_bOffline && pChannel != nullptr &&
           pChannel->ReadRegister32(REG_CFG2, &dwValue, g_Modell.ReadSlave(), g_Modell.m_byReadDelay) == 0;
}

bool WriteCfg2(DWORD dwValue) {
    CVelcor* pChannel = g_Modell.m_pSpiChannelA;
    return !g_Modell.m_bOffline && pChannel != nullptr &&
           pChannel->WriteRegister32(REG_CFG2, dwValue, g_Modell.WriteSlave()) == 0;
}

// The acquisition's list reads would take the adapter for long stretches in the middle of the
// recording; its ticks wait while the register run records.
class AcquisitionPauseScope {
public:
    AcquisitionPauseScope() : m_iBefore(theApp.m_bAcquisitionPaused.exchange(1)) {}
    ~AcquisitionPauseScope() { theApp.m_bAcquisitionPaused = m_iBefore; }
    AcquisitionPauseScope(const AcquisitionPauseScope&) = delete;
    AcquisitionPauseScope& operator=(const AcquisitionPauseScope&) = delete;

private:
    int m_iBefore;
};

// A recording of the corrected count shows what the corrections leave, and a set determined from
// it would replace a working set by its remainder: the IC records with both corrections off, and
// gets its switches back as they were when the recording ends, whatever its outcome.
class CorrectionsOffScope {
public:
    CorrectionsOffScope() {
        DWORD dwCfg2 = 0;
        if (!ReadCfg2(dwCfg2)) {
            return; // the recording's own reads report an IC out of reach
        }
        m_dwSwitches = dwCfg2 & CCalibrationSequence::kCorrectionSwitches;
        m_bKnown = true;
        if (m_dwSwitches != CCalibrationSequence::kCorrectionSwitches) {
            m_bFailed = !WriteCfg2(dwCfg2 | CCalibrationSequence::kCorrectionSwitches);
        }
    }
    ~CorrectionsOffScope() { Restore(); }
    CorrectionsOffScope(const CorrectionsOffScope&) = delete;
    CorrectionsOffScope& operator=(const CorrectionsOffScope&) = delete;

    bool Failed() const { return m_bFailed; }
    // Puts the switches back; false when the IC could not be told.
    bool Restore() {
        if (!m_bKnown) {
            return true;
        }
        m_bKnown = false;
        DWORD dwCfg2 = 0;
        if (!ReadCfg2(dwCfg2)) {
            return false;
        }
        const DWORD dwRestored = (dwCfg2 & ~CCalibrationSequence::kCorrectionSwitches) | m_dwSwitches;
        return dwRestored == dwCfg2 || WriteCfg2(dwRestored);
    }

private:
    DWORD m_dwSwitches = 0;
    bool m_bKnown = false;
    bool m_bFailed = false;
};

} // namespace

CCalibrationSequence::CCalibrationSequence(ICalibrationHost& host, CCalibrationInputs inputs)
    : m_run(*this), m_host(host), m_inputs(std::move(inputs)) {
    m_run.m_pbCancel = &m_bCancel;
}

CCalibrationSequence::~CCalibrationSequence() = default;

void CCalibrationSequence::AddStatusLine(const QString& strFirst, const QString& strSecond,
                                         const QString& strThird, int iColour) {
    m_host.AddStatusLine(strFirst, strSecond, strThird, iColour);
}

// A cancelled run asks nothing more: No ends the step that asked.
bool CCalibrationSequence::AskYesNo(const QString& strText, const QString& strCaption) {
    return !IsCancelled() && m_host.AskYesNo(strText, strCaption);
}

QString CCalibrationSequence::ChooseCoefficientFile() {
    return IsCancelled() ? QString() : m_host.ChooseCoefficientFile();
}

void CCalibrationSequence::ReportProgress(int iPercent) {
    SetProgressBar(iPercent + (m_eSequence == SEQUENCE_SC ? m_iProgressOffset : 0));
}

// The steps' own percentages do not always rise (the coefficient step reports less than the
// period search before it): the bar keeps the furthest point the run has reached.
void CCalibrationSequence::SetProgressBar(int iPercent) {
    m_iProgressShown = std::max(m_iProgressShown, std::clamp(iPercent, 0, 100));
    m_host.ReportProgress(m_iProgressShown);
}

void CCalibrationSequence::StartRun(BOOL bRegisterSource) {
    m_run.m_bRegisterSource = bRegisterSource;
    m_run.m_bBothCorrections = (m_inputs.m_bCheckSC && m_inputs.m_bCheck360) ? 1 : 0;
    m_run.m_byProgress = 0;
    m_run.m_dCountPhase = 0.0;
    m_iProgressOffset = 0;
    m_iProgressShown = 0;
    SetProgressBar(0);
    if (bRegisterSource) {
        AddStatusLine(Text(kStrBlank), Text(kStrBlank), Text(kStrStreamLength), kColourInfo);
    }
    CCalibrationOptions& options = m_run.CalibrationOptions;
    options.m_bExecute360 = m_inputs.m_bCalExecute360;
    options.m_bExecuteSC = m_inputs.m_bCalExecuteSC;
    options.m_iIRate = m_inputs.m_wIRate;
    options.m_iZZahl = bRegisterSource ? m_inputs.m_wZZahl : 1;
    options.m_byOrder360 = static_cast<BYTE>(m_inputs.m_iCalOrder360 & 0xFF);
    options.m_byOrderSC = static_cast<BYTE>(m_inputs.m_iCalOrderSC & 0xFF);
    m_run.m_Settings = m_inputs.m_Settings;
    m_run.m_wCfgtmBase = m_inputs.m_wCfgtmBase;
}

void CCalibrationSequence::OnOK() {
    StartRun(1);
    const MeasuringFlagScope measuring;
    if (!RecordFromIc()) {
        return;
    }
    if (m_run.m_iCalState == CAL_STATE_ERROR) {
        EndWithError();
        return;
    }
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE, DEBUG_KIND_MEASURE)) {
        // One item, so no other thread's output lands inside the list.
        QString strBlock = QStringLiteral("\r\n>>>CNT%1CNT>>>\r\n").arg(QString(52, QLatin1Char('-')));
        for (const int iValue : m_run.m_pnCountValues) {
            strBlock += QString::number(iValue) + QStringLiteral("\r\n");
        }
        strBlock += QStringLiteral("<<<%1<<<\r\n").arg(QString(58, QLatin1Char('-')));
        theApp.PrintOut1("%s", strBlock.toUtf8().constData());
    }
    SetProgressBar(15);
    RunCalibrationSequence(SEQUENCE_360);
    RunCalibrationSequence(SEQUENCE_SC);
}

// The probe and the recording, with the corrections off and the acquisition waiting; false when
// the run ended there.
bool CCalibrationSequence::RecordFromIc() {
    const AcquisitionPauseScope paused;
    CorrectionsOffScope correctionsOff;
    if (correctionsOff.Failed()) {
        m_run.m_strCalError = Text(CAL_ERR_READ);
        EndWithError();
        return false;
    }
    const int nSamples = m_run.DetermineStreamLength();
    // A probe that failed or was cancelled leaves nothing to record.
    if (StoppedByCancel()) {
        return false;
    }
    if (nSamples == 0) {
        EndWithError();
        return false;
    }
    SetProgressBar(5);
    AddStatusLine(Text(kStrBlank), Text(kStrBlank), Text(kStrReadRegister), kColourInfo);
    m_run.RecordCountValues(nSamples);
    if (!correctionsOff.Restore() && m_run.m_iCalState != CAL_STATE_ERROR) {
        m_run.m_strCalError = Text(CAL_ERR_READ);
        m_run.m_iCalState = CAL_STATE_ERROR;
    }
    return !StoppedByCancel();
}

void CCalibrationSequence::OnExecuteStream(const QString& strPath) {
    StartRun(0);
    m_nSampleCount = 0;
    AddStatusLine(Text(kStrBlank), Text(kStrBlank), Text(kStrReadStream), kColourInfo);
    ReadRecording(strPath);
    RunCalibrationSequence(SEQUENCE_360);
    RunCalibrationSequence(SEQUENCE_SC);
}

// A file that cannot be opened has no data lines; the sequences then report what they miss. A
// FIFO, device or oversized file is refused before a byte is read, so the worker never hangs on it.
bool CCalibrationSequence::ReadRecording(const QString& strPath) {
    QFile file;
    if (!winport::SafeFile::openRegular(file, strPath) || file.size() > CCalibrationFile::kMaxFileBytes) {
        if (QFileInfo::exists(strPath)) {
            AddStatusLine(Text(kStrBlank), Text(kStrBlank),
                          Text(kStrRecordingRefused).arg(QDir::toNativeSeparators(strPath)), kColourError);
        }
        return false;
    }
    file.setTextModeEnabled(true);
    switch (m_inputs.m_iInputSignal) {
    case INPUT_COUNT_VALUE:
        m_nSampleCount = CCalibrationFile::ReadCountValues(file, m_alStreamCount, &m_alStreamAngle);
        break;
    case INPUT_ABZ:
        m_nSampleCount = CCalibrationFile::ReadAbz(file, m_alSignalA, m_alSignalB, m_alSignalZ);
        break;
    default:
        break;
    }
    return true;
}

std::span<const int> CCalibrationSequence::Column(const std::vector<int>& column) const {
    const auto n = std::min(column.size(), static_cast<std::size_t>(std::max(m_nSampleCount, 0)));
    return std::span<const int>(column.data(), n);
}

bool CCalibrationSequence::StoppedByCancel() {
    if (!IsCancelled()) {
        return false;
    }
    if (!m_bCancelReported) {
        m_bCancelReported = true;
        AddStatusLine(QStringLiteral("\r\n"), Text(kStrBlank), Text(kStrCancelled), kColourError);
    }
    m_run.m_iCalState = CAL_STATE_FINISHED;
    m_bEnded = true;
    return true;
}

void CCalibrationSequence::RunCalibrationSequence(ESequence eSequence) {
    const bool bRuns = eSequence == SEQUENCE_360
                           ? m_inputs.m_bCheck360 != 0
                           : m_inputs.m_bCheckSC != 0 && m_run.m_iCalState != CAL_STATE_ERROR;
    if (!bRuns || StoppedByCancel()) {
        return;
    }
    const QDir folder(m_inputs.m_strResultFolder);
    QFile::remove(folder.filePath(QStringLiteral("r_lmmin.txt")));
    m_eSequence = eSequence;
    m_bEnded = false;
    m_bSucceeded = false;
    m_aiStateTrace.clear();
    m_run.m_iCalState = eSequence == SEQUENCE_360 ? CAL_STATE_START_360 : CAL_STATE_START_SC;
    for (m_iCalStep = 0; m_iCalStep <= kCalStepLimit && !m_bEnded; ++m_iCalStep) {
        if (StoppedByCancel()) {
            return;
        }
        if (m_iCalStep == kCalStepLimit) {
            m_run.m_strCalError = Text(CAL_ERR_TIMEOUT);
            m_run.m_iCalState = CAL_STATE_ERROR;
            m_run.m_byProgress = 100;
        }
        m_aiStateTrace.push_back(m_run.m_iCalState);
        if (eSequence == SEQUENCE_360) {
            Dispatch360();
        } else {
            DispatchSC();
        }
    }
}

// The 360 sequence has one step: a register run's recording of at least one turn gives the 360 set,
// which is stored at once (a file run, or a shorter recording, determines none). The SC sequence
// has the second half of the progress bar.
void CCalibrationSequence::Dispatch360() {
    switch (m_run.m_iCalState) {
    case CAL_STATE_START_360:
        m_run.m_iCalState = CAL_STATE_COEFFICIENTS;
        break;
    case CAL_STATE_COEFFICIENTS:
        if (m_run.DetermineCoefficients360()) {
            // The fit takes a while: a Cancel that came meanwhile stores nothing.
            if (StoppedByCancel()) {
                return;
            }
            KeepCorrectionSwitches([this] { m_run.Write360CoefficientsToEEPROM(); });
            if (m_run.m_iCalState == CAL_STATE_ERROR) {
                break; // the next pass shows the error
            }
            AddStatusLine(Text(kStrBlank), Text(kStr360Stored), Text(kStrBlank), kColourInfo);
        } else {
            AddStatusLine(Text(kStrBlank), Text(kStrNo360Coefficients), Text(kStrBlank), kColourInfo);
        }
        m_run.m_iCalState = CAL_STATE_FINISHED;
        m_iProgressOffset = 50;
        m_bEnded = true;
        SetProgressBar(m_run.m_bBothCorrections ? 50 : 100);
        break;
    case CAL_STATE_ERROR:
        EndWithError();
        SetProgressBar(m_run.m_byProgress);
        break;
    default:
        break;
    }
}

void CCalibrationSequence::DispatchSC() {
    CCalibrationRun& run = m_run;
    switch (run.m_iCalState) {
    case CAL_STATE_START_SC:
        if (run.m_bRegisterSource) {
            run.FindPeriods(run.m_pnCountValues, m_inputs.m_Settings.m_bKoeffAverage, 1,
                            {run.m_abyCountMadeUp, {}});
        } else if (m_inputs.m_iInputSignal == INPUT_COUNT_VALUE) {
            FindPeriodsOfRecording();
        } else if (m_inputs.m_iInputSignal == INPUT_ABZ) {
            run.DecodeAbz(Column(m_alSignalA), Column(m_alSignalB), Column(m_alSignalZ),
                          m_inputs.m_iAbzDecodeLimit);
        }
        break;
    case CAL_STATE_COEFFICIENTS:
        run.DetermineCoefficientsSC();
        break;
    case CAL_STATE_SIGNALS:
        run.CreateSignals();
        break;
    case CAL_STATE_FIT:
        run.FitSurface();
        break;
    case CAL_STATE_BALANCE:
        run.BalanceCoefficients();
        SetProgressBar(run.m_byProgress + m_iProgressOffset);
        run.ScaleCoefficients();
        break;
    case CAL_STATE_SCALE:
        run.ScaleCoefficients();
        break;
    case CAL_STATE_STORE:
        StoreCoefficients();
        break;
    case CAL_STATE_EXPORT:
        run.ExportCoefficientFile();
        break;
    case CAL_STATE_RESULTS:
        run.ReadFitResults(m_inputs.m_strResultFolder);
        EndWithSuccess();
        break;
    case CAL_STATE_ERROR:
        EndWithError();
        break;
    default:
        return;
    }
    SetProgressBar(run.m_byProgress + m_iProgressOffset);
}

// After a restart of the IC its count starts anywhere within a period: the angles read with the
// counts tell where, as the IC tells a register run. A file holds no read times: the counts tell
// when its reader was late, and the periods that hold a pause too long to bridge are left out of
// the average.
void CCalibrationSequence::FindPeriodsOfRecording() {
    CCalibrationRun& run = m_run;
    if (run.TakeCountPhase(Column(m_alStreamCount), Column(m_alStreamAngle))) {
        AddStatusLine(Text(kStrBlank),
                      Text(kStrCountPhaseFromAngles)
                          .arg(CCalibrationRun::FormatPeriods(run.m_dCountPhase),
                               CCalibrationRun::FormatPeriods(run.m_dCountPhaseSpread)),
                      Text(kStrBlank), kColourInfo);
    } else {
        AddStatusLine(Text(kStrBlank), Text(kStrCountPhaseZero), Text(kStrBlank), kColourInfo);
    }
    const std::span<const int> counts = Column(m_alStreamCount);
    std::vector<BYTE> madeUp;
    const std::vector<double> times =
        CCalibrationRun::TimesOfRecording(counts, run.CalibrationOptions.m_iIRate, &madeUp);
    run.FindPeriods(counts, m_inputs.m_Settings.m_bKoeffAverage, 1, {madeUp, times});
}

// The restart that loads the new set also reloads the configuration registers from the EEPROM,
// which may hold other correction switches than the IC had: they are put back as they were.
// A Cancel from here on finds the set stored: the log says so before any later line.
void CCalibrationSequence::StoreCoefficients() {
    KeepCorrectionSwitches([this] { m_run.WriteCoefficientsToEEPROM(); });
    if (m_run.m_iCalState != CAL_STATE_ERROR) {
        AddStatusLine(Text(kStrBlank), Text(kStrSCStored), Text(kStrBlank), kColourInfo);
    }
}

void CCalibrationSequence::KeepCorrectionSwitches(const std::function<void()>& store) {
    DWORD dwBefore = 0;
    const bool bKnown = ReadCfg2(dwBefore);
    store();
    DWORD dwAfter = 0;
    if (!bKnown || m_run.m_iCalState == CAL_STATE_ERROR || !ReadCfg2(dwAfter) ||
        (dwAfter & kCorrectionSwitches) == (dwBefore & kCorrectionSwitches)) {
        return;
    }
    const DWORD dwRestored = (dwAfter & ~kCorrectionSwitches) | (dwBefore & kCorrectionSwitches);
    if (g_Modell.m_pSpiChannelA->WriteRegister32(REG_CFG2, dwRestored, g_Modell.WriteSlave()) != 0) {
        m_run.m_strCalError = Text(CAL_ERR_RESTART);
        m_run.m_iCalState = CAL_STATE_ERROR;
    }
}

void CCalibrationSequence::EndWithError() {
    AddStatusLine(QStringLiteral("\r\n"), Text(kStrBlank), m_run.m_strCalError, kColourError);
    m_run.m_iCalState = CAL_STATE_FINISHED;
    m_bEnded = true;
}

void CCalibrationSequence::EndWithSuccess() {
    AddStatusLine(QStringLiteral("\r\n"), Text(kStrBlank), Text(kStrSuccess), kColourSuccess);
    m_run.m_iCalState = CAL_STATE_FINISHED;
    m_bEnded = true;
    m_bSucceeded = true;
}
