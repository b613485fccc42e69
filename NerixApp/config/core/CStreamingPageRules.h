#pragma once

#include <QChar>
#include <QString>

// The rules of the streaming page without its window: the stream's size texts, which typed size
// takes effect, and the paths of the stream folder, the stream file and the import folder.
class CStreamingPageRules {
public:
    // The stream's capacity in samples.
    static constexpr int kMinSamples = 1000;
    static constexpr int kMaxSamples = 1000000;

    // "Samples (= 6.87 MByte)": the size of nSamples records, chDecimal as the decimal mark.
    static QString SizeText(int nSamples, QChar chDecimal);
    // "1000 Samples (= 0.07 MByte)": the fill level.
    static QString FillText(int nSamples, QChar chDecimal);
    // True when llValue is a capacity the stream can take and differs from nCurrent.
    static bool IsNewSize(long long llValue, int nCurrent);
    // True when both texts name the same folder (a trailing separator or "." steps aside).
    static bool IsSameFolder(const QString& strA, const QString& strB);
    // The stream file in strFolder: one separator between folder and name.
    static QString StreamFilePath(const QString& strFolder);
    // The folder of a chosen file, as the next file dialog opens on it.
    static QString FolderOf(const QString& strFile);
};
