#pragma once

#include <QString>

// What a calibration run needs from the window that hosts it. A run may compute on a worker
// thread: the host hands each call to its user-interface thread and, for a question or a file
// choice, waits for the answer there.
class ICalibrationHost {
public:
    virtual ~ICalibrationHost() = default;

    // Appends first + second + third + "\r\n" to the status log; colour 0 error, 1 success,
    // 2 information.
    virtual void AddStatusLine(const QString& strFirst, const QString& strSecond, const QString& strThird,
                               int iColour) = 0;
    // A question with the buttons Yes and No and a question icon; true for Yes.
    virtual bool AskYesNo(const QString& strText, const QString& strCaption) = 0;
    // The file the coefficients are exported to; empty when the user cancels.
    virtual QString ChooseCoefficientFile() = 0;
    // The progress of the sequence in percent (0 to 100).
    virtual void ReportProgress(int iPercent) = 0;
};
