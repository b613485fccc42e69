#pragma once

#include <QLineEdit>

class QFontMetrics;

// A read-only edit that shows a file or folder path shortened with an ellipsis in its middle so
// that it fits, and the full path as a tooltip while the pointer rests on it (not while the user
// selects text in it).
class CFilenameEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit CFilenameEdit(QWidget* pParent = nullptr);
    ~CFilenameEdit() override;

    void SetPath(const QString& strPath);
    const QString& GetPath() const { return m_strPath; }

    // The path shortened to `nWidth` pixels: the beginning kept as far as it fits, then "...",
    // then the last component; when not even that fits, the last component cut at its end.
    static QString CompactPath(const QString& strPath, const QFontMetrics& metrics, int nWidth);

protected:
    bool event(QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    int TextWidth() const;
    void ShowShortened();

    QString m_strPath;
    bool m_bMouseDown = false;
};
