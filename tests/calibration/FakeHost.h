/*
 * Lets a calibration run go through without a person at the screen: what the run shows is kept in
 * lists in call order, and what it asks is answered from members that a test fills beforehand.
 */
#pragma once

#include "ICalibrationHost.h"

#include <QStringList>

#include <deque>

// Records what a run reports and answers its questions from a script (No once it runs out).
class FakeHost : public ICalibrationHost {
public:
    void AddStatusLine(const QString& strFirst, const QString& strSecond, const QString& strThird,
                       int iColour) override {
        // Both lists grow by one per call, so entry i of colours belongs to entry i of lines.
        lines << strFirst + strSecond + strThird;
        colours.push_back(iColour);
    }
    bool AskYesNo(const QString& strText, const QString& strCaption) override {
        questions << strCaption + "|" + strText;
        if (answers.empty()) {
            return false;
        }
        const bool bYes = answers.front();
        answers.pop_front();
        return bYes;
    }
    QString ChooseCoefficientFile() override { return file; }
    void ReportProgress(int iPercent) override { progress.push_back(iPercent); }

    QStringList lines;
    std::vector<int> colours;
    QStringList questions;
    std::deque<bool> answers;
    QString file;
    std::vector<int> progress;
};
