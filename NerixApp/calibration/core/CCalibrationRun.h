#pragma once

#include "CCalibSettings.h"
#include "CCalibrationOptions.h"
#include "ICalibrationHost.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <span>
#include <vector>

struct FitRecord;

// States of the calibration sequence; each step sets the next one.
enum : int {
    CAL_STATE_COEFFICIENTS = 0,
    CAL_STATE_SIGNALS = 3,
    CAL_STATE_FIT = 5,
    CAL_STATE_BALANCE = 6,
    CAL_STATE_SCALE = 7,
    CAL_STATE_STORE = 8,
    CAL_STATE_EXPORT = 9,
    CAL_STATE_FINISHED = 13,
    CAL_STATE_RESULTS = 15,
    CAL_STATE_ERROR = 16,
    CAL_STATE_START_360 = 18,
    CAL_STATE_START_SC = 19,
};

// Error codes of a sequence; each is the id of its text in the string table.
enum : unsigned {
    CAL_ERR_TIMEOUT = 600,
    CAL_ERR_PERIODS = 601,
    CAL_ERR_VALUES_PER_PERIOD = 602,
    CAL_ERR_FIT = 603,
    CAL_ERR_EEPROM_WRITE = 236,
    CAL_ERR_FILE_WRITE = 605,
    CAL_ERR_RESTART = 607,
    CAL_ERR_READ = 608,
};

// The arithmetic of one calibration run: the period search, the coefficient determination, the
// surface fit and the storage of the coefficients. It holds the run's state and its arrays; the
// hosting window drives the steps by m_iCalState and shows what they report through the host.
// Nothing here touches a widget, so a run may compute on a worker thread.
class CCalibrationRun {
public:
    static constexpr int kMinPeriods = 11;
    static constexpr int kMinUsedPeriods = 10;
    static constexpr int kMinValuesPerPeriod = 100;
    static constexpr int kProbeSamples = 1000;
    static constexpr int kMaxSamples = 100000;
    static constexpr double kNominalSampleRate = 475.0;
    // A pause of the reads longer than this many usual steps is not bridged: the straight line over
    // it misses the count's error by up to half a thousandth of a period there. Shorter ones, which a
    // busy machine makes many of, miss it by a few hundredths at most.
    static constexpr double kLongPauseSteps = 16.0;

    explicit CCalibrationRun(ICalibrationHost& host);

    // Inputs, filled before the sequence starts. m_Settings is the run's copy of the application's
    // m_CalibSettings; the fit writes its status (fnorm, nfev, info) into it for the host to take
    // back and show.
    CCalibrationOptions CalibrationOptions;
    CCalibSettings m_Settings;
    BOOL m_bBothCorrections = 0;
    BOOL m_bRegisterSource = 0;
    // The document's CFGTM: its bits 0-9 stay in force while the coefficients are stored.
    WORD m_wCfgtmBase = 0;
    // Set by whoever drives the run to stop it; the recording looks at it between reads.
    const std::atomic<bool>* m_pbCancel = nullptr;

    // Sequence state.
    int m_iCalState = CAL_STATE_FINISHED;
    BYTE m_byProgress = 0;
    QString m_strCalError;

    // Register recording: raw CNT words, their count values and the rate they were read at. The
    // count values lie at equal steps of time; those the spacing made up across a pause of the
    // reads are marked (1) in m_abyCountMadeUp.
    std::vector<DWORD> m_adwCntRaw;
    std::vector<int> m_pnCountValues;
    std::vector<BYTE> m_abyCountMadeUp;
    std::vector<int> m_pnProbeValues;
    double m_dSampleRate = kNominalSampleRate;
    // How far the IC's angle (Zy2 PHI1) runs ahead of the count's phase, in periods: a count reset
    // (the restart after every store does one) starts the count anywhere within a period, while
    // the IC corrects by its angle.
    double m_dCountPhase = 0.0;
    // How far a recording's angles scatter around the count's phase they gave (periods, RMS).
    double m_dCountPhaseSpread = 0.0;

    // The representative period, and the samples one signal period takes (the mean length of the
    // periods found; 0 when the period ends with the sample that closes it).
    std::vector<int> m_pnPeriodValues;
    int m_nPeriodLength = 0;
    double m_dPeriodSamples = 0.0;
    std::vector<int> m_pnAbzCounts;

    // Signals over the period.
    std::vector<double> m_pdAngles;
    std::vector<double> m_pdSinIdeal;
    std::vector<double> m_pdCosIdeal;
    std::vector<double> m_pdSinMeas;
    std::vector<double> m_pdCosMeas;
    std::vector<double> m_pdPhiIdeal;
    std::vector<double> m_pdCountWrapped;
    std::vector<double> m_pdPosErr;
    std::vector<double> m_pdPosErrUnwrapped;
    std::vector<double> m_pdPosErrFinal;
    double m_dPosErrMean = 0.0;

    // p0 ... p9 in the layout of the degree-3 surface.
    std::array<double, 10> m_adCoeff{};
    // The 360 correction: the once-per-turn error (ideal - measured, periods) of each recorded
    // sample, and the scaled set that cancels it (p0 ... p9 as above).
    std::vector<double> m_pd360Error;
    std::array<double, 10> m_ad360Coeff{};

    // The count value of a CNT word: the two flag bits dropped, the sign kept.
    static int CountValue(DWORD dwCnt);
    // A part of a period as the log shows it: four decimals, with the user's decimal separator.
    static QString FormatPeriods(double dPeriods);
    // Indices where a new period begins: the count wrapped or crossed a multiple of the rate, in
    // either direction.
    static std::vector<int> FindBoundaries(std::span<const int> values, int iRate);
    // The number of samples a register run records for n periods found in the probe.
    static int StreamLengthFor(int nPeriods);
    // The count values at evenly spaced times from the first sample's time to the last one's, taken
    // from the samples read at the given times (in any unit, rising). Between two samples the count
    // is interpolated; across a wrap of the count the nearest sample is carried on at the speed of
    // its neighbours, within [0, rate) when the whole recording lies there. pMadeUp, when given,
    // marks (1) the values spaced across a pause of the reads, where nothing was read.
    static std::vector<int> EvenlyInTime(std::span<const int> values, std::span<const double> times,
                                         int iRate, std::vector<BYTE>* pMadeUp = nullptr);
    // When each value of a recording without read times (a file) was read, in usual steps between
    // reads: a late read (its step longer than the count's course over the period explains) takes
    // as long as the count says, the others one step. pMadeUp, when given, marks (1) the values on
    // either side of a pause too long to bridge.
    static std::vector<double> TimesOfRecording(std::span<const int> values, int iRate,
                                                std::vector<BYTE>* pMadeUp = nullptr);

    // What the period search knows of a recording beyond its values.
    struct CPace {
        // 1: the program made the value up for a pause in the recording, or it lies beside one;
        // such values tell where the periods begin, but a period that holds one is not taken.
        std::span<const BYTE> m_abyMadeUp;
        // When each value was read, in usual steps between reads (empty: one step each).
        std::span<const double> m_adTimes;
    };

    // Period search. Not verbose it returns {number of periods}; verbose it returns the period's
    // values after a success and an empty array after a failure.
    std::vector<int> FindPeriods(std::span<const int> values, BOOL bAverage, BOOL bVerbose,
                                 const CPace& pace = {});
    // Probes the IC's count register and returns the number of samples to record (0 after an error
    // or when the run is cancelled).
    int DetermineStreamLength();
    // Reads n count values from the IC back to back, notes when each was read and measures the rate
    // they came at; the values kept are those at evenly spaced times. A failed read ends it with
    // error 608; so does nothing when the run is cancelled.
    void RecordCountValues(int nCount);
    // m_dCountPhase from reads of the angle, each between two reads of the count; false when a
    // read failed (m_dCountPhase is then 0).
    bool MeasureCountPhase();
    // m_dCountPhase (and m_dCountPhaseSpread) from a recording's count values and the angle words
    // (PHI1 in the low 16 bits) read with them; false when the angles do not keep one distance to
    // the count, as zeros or another program's column do not (m_dCountPhase is then 0).
    bool TakeCountPhase(std::span<const int> counts, std::span<const int> angles);
    // The period from an A/B/Z recording: from the first index sample to the one that ends it.
    void DecodeAbz(std::span<const int> a, std::span<const int> b, std::span<const int> z, int iLimit);

    static std::vector<double> Linspace(double a, double b, int n);
    // The once-per-turn error of a register recording and the 360 set that cancels it: true when
    // it was determined (false for a file run, or a recording of less than one turn).
    bool DetermineCoefficients360();
    // The 360 set into the EEPROM's 360 area, validated, and loaded by RESIC.
    void Write360CoefficientsToEEPROM();
    void DetermineCoefficientsSC();
    void CreateSignals();
    void FitSurface();
    void BalanceCoefficients();
    void ScaleCoefficients();

    // The eight coefficient words: p0 to p5, p7 and p8.
    std::array<WORD, 8> CoefficientWords() const;
    // The ten lines of a coefficient file for the eight stored words.
    static QByteArray CoefficientFileText(std::span<const WORD, 8> words);
    void WriteCoefficientsToEEPROM();
    void ExportCoefficientFile();
    // Reads the fit result files of strFolder into the debug log and lists the coefficients.
    void ReadFitResults(const QString& strFolder);

    bool Cancelled() const { return m_pbCancel != nullptr && m_pbCancel->load(); }

private:
    // The fit's control settings from the Lmmin page's settings.
    FitRecord FitControl() const;
    static bool Online();
    void ReportProgress(int iPercent);
    void Fail(unsigned nErrorId, const QString& strDetail = {});
    // One coefficient area into the EEPROM inside a write session, validated only over words read
    // back as written, then loaded by RESIC; false (the run failed) on any error.
    bool StoreCoefficientArea(BYTE byValidWord, BYTE byFirstWord, std::span<const WORD, 8> words);
    void Status(const QString& strFirst, const QString& strSecond, const QString& strThird);
    bool AskPeriods(int nFound, int nMinimum);
    bool AskValuesPerPeriod(double dMean);
    // pdTimesUs, when given, receives the time of each read: when it began, as the IC takes its
    // sample as soon as the transfer reaches it, while the reply comes after a pause whose length
    // is the system's to choose.
    bool ProbeCounts(std::span<int> probe, std::span<double> pdTimesUs = {});
    bool AverageCleanPeriods(std::span<const int> values, std::span<const int> b, const CPace& pace,
                             std::vector<int>& period, double& dPeriodSamples);
    bool FirstCleanPeriod(std::span<const int> values, std::span<const int> b, std::span<const BYTE> madeUp,
                          std::vector<int>& period, double& dPeriodSamples);
    // The line that says how many periods were left out for a pause, when values were made up.
    void ReportLeftOut(std::span<const BYTE> madeUp, int nLeftOut);
    std::vector<int> AveragePeriod(std::span<const int> values, std::span<const int> boundaries, double dMean,
                                   std::span<const int> used, const CPace& pace);
    std::vector<int> RelativePeriod(std::span<const int> values, int iStart, int iEnd) const;
    // The counts from the sample before iStart to the one at iEnd, relative to the multiple of the
    // rate the count at iStart starts from, carried on across wraps.
    std::vector<double> UnwrappedPeriod(std::span<const int> values, int iStart, int iEnd) const;
    void SetPeriod(std::vector<int> period, double dPeriodSamples);
    void LogSignal(const char* pszHeader, std::span<const double> values) const;
    void LogResultFile(const QString& strPath);

    ICalibrationHost& m_host;
};
