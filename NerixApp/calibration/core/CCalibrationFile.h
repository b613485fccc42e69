#pragma once

#include <QIODevice>

#include <vector>

// A recording for the calibration in one of its two text layouts. Fields may be separated by
// ",", ";" or blanks, so the program's own exports (";" for ".csv", a blank for ".dat2") read as
// well as comma-separated files. Column vectors hold data line k at index k - 1; a vector shorter
// than the file grows, and the entries of a line whose fields stop early keep what they held.
class CCalibrationFile {
public:
    static constexpr int kMaxDataLines = 99999;
    static constexpr int kAbzHeaderLines = 21;
    // A line holds a few hundred characters; the rest of a longer one is skipped unread.
    static constexpr qint64 kMaxLineBytes = 4096;
    // Far above the longest line times the most lines read: a larger file is no recording.
    static constexpr qint64 kMaxFileBytes = qint64{128} * 1024 * 1024;

    // Count-value layout: one header line, then 19 fields a line (10 reals, 9 integers of 32 bits,
    // each in the signed or unsigned reading the program's export writes it in); the fourteenth
    // field is the count value, the eleventh the IC's angle PHI1 (its low 16 bits, 2^16 to a
    // period), kept in palAngle when given. Returns the number of data lines.
    static int ReadCountValues(QIODevice& file, std::vector<int>& alStreamCount,
                               std::vector<int>* palAngle = nullptr);
    // A/B/Z layout: 21 header lines, then 11 fields a line (real, real, real, integer, real, six
    // integers); fields 7, 8 and 9 are Z, A and B. Returns the number of data lines.
    static int ReadAbz(QIODevice& file, std::vector<int>& alSignalA, std::vector<int>& alSignalB,
                       std::vector<int>& alSignalZ);
};
