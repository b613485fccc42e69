#pragma once

#include "IConfigPage.h"

#include <QWidget>

#include <memory>

namespace Ui {
class CConfigPageStreamingDlg;
}
class CEditReplace;
class CFilenameEdit;
class CTextProgressCtrl;
class QLabel;
class QPushButton;

// The page "Software - Streaming": where the sample stream file lives and how many samples it
// holds, how full it is, its reset, and the import of a recorded stream ("*.dat"). The import and
// the texts live in CStreamImport and CStreamingPageRules; this is their window.
//
// Folder, size and reset reopen the stream through the document, also while a measurement runs:
// the stream's own locks keep the acquisition thread's writes whole across the reopen. A typed
// size takes effect once the entry is finished (Enter, or the focus leaving the field) and only
// when it is a valid size that differs from the present one, so typing never empties the stream
// on the way to a value.
class CConfigPageStreamingDlg : public QWidget, public IConfigPage {
    Q_OBJECT
public:
    enum { IDD = 194 };
    // The fill level is refreshed this often, also while the page is hidden (then only the import
    // button follows the measurement).
    static constexpr int kFillTimerMs = 100;

    explicit CConfigPageStreamingDlg(QWidget* pParent = nullptr);
    ~CConfigPageStreamingDlg() override;

    // Keeps the document; the fill-level bar starts again from 0 of the stream's size.
    void UpdateFromDocument(CNerixDoc* pDoc) override;

    void OnTimer();
    void OnBnClickedBrowse();
    void OnSizeEntered();
    void OnBnClickedReset();
    void OnBnClickedImport();

    CFilenameEdit* FolderEdit() const;
    CEditReplace* SizeEdit() const;
    QLabel* SizeLabel() const;
    CTextProgressCtrl* FillBar() const;
    QPushButton* Button(int nId) const;

protected:
    void timerEvent(QTimerEvent* pEvent) override;

private:
    void OnInitDialog();
    void ResetFillBar();
    void ShowImportProgress(long long llDone, long long llTotal);

    std::unique_ptr<Ui::CConfigPageStreamingDlg> m_ui;
    CNerixDoc* m_pDoc = nullptr;
    int m_nTimerID = 0;
};
