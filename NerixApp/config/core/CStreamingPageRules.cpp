/*
 * Stateless helpers that turn sample counts into size texts and decide on typed sizes and folder
 * paths. Both texts are formatted with a point first and get the wanted decimal mark afterwards.
 */
#include "CStreamingPageRules.h"

#include "CNerixStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

double MByteOf(int nSamples) {
    // At 72 bytes a record, 1000000 samples are 72000000 bytes, shown as 68.66.
    return static_cast<double>(nSamples) * CNerixStream::kRecordSize / 1024.0 / 1024.0;
}

QString WithDecimal(QString strText, QChar chDecimal) {
    // Every point in the text is replaced, so a translated format must not contain one besides the
    // number's own.
    return strText.replace(QLatin1Char('.'), chDecimal);
}

} // namespace

QString CStreamingPageRules::SizeText(int nSamples, QChar chDecimal) {
    const QString strFormat =
        QCoreApplication::translate("CConfigPageStreamingDlg", "Samples (= %.2f MByte)");
    return WithDecimal(QString::asprintf(strFormat.toUtf8().constData(), MByteOf(nSamples)), chDecimal);
}

QString CStreamingPageRules::FillText(int nSamples, QChar chDecimal) {
    const QString strFormat =
        QCoreApplication::translate("CConfigPageStreamingDlg", "%d Samples (= %.2f MByte)");
    return WithDecimal(QString::asprintf(strFormat.toUtf8().constData(), nSamples, MByteOf(nSamples)),
                       chDecimal);
}

bool CStreamingPageRules::IsNewSize(long long llValue, int nCurrent) {
    return llValue >= kMinSamples && llValue <= kMaxSamples && llValue != nCurrent;
}

bool CStreamingPageRules::IsSameFolder(const QString& strA, const QString& strB) {
    // Handled apart so that an unset folder equals only another unset one.
    if (strA.isEmpty() || strB.isEmpty()) {
        return strA.isEmpty() && strB.isEmpty();
    }
    // A comparison of texts: links are not resolved and letter case counts.
    return QDir::cleanPath(strA) == QDir::cleanPath(strB);
}

QString CStreamingPageRules::StreamFilePath(const QString& strFolder) {
    QString strPath = strFolder;
    if (!strPath.endsWith(QLatin1Char('/'))) {
        strPath += QLatin1Char('/');
    }
    return strPath + QLatin1String(CNerixStream::kFileName);
}

QString CStreamingPageRules::FolderOf(const QString& strFile) {
    // A relative name is resolved against the current directory.
    return QFileInfo(strFile).absolutePath();
}
