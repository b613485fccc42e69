#pragma once

#include "CExportWriter.h"
#include "DialogLayout.h"

#include <QDialog>

#include <memory>

class CFilenameEdit;
class CTextProgressCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// "Export": writes the samples of the stream file into "Nerix_Export.csv" or ".dat2" in the
// export folder, in slices of 100 samples on a 1 ms timer so the dialog stays responsive and the
// export can be cancelled. The caller pauses the acquisition meanwhile.
class CExportDlg : public QDialog {
    Q_OBJECT

public:
    enum : int { STATE_START = 0, STATE_OPEN = 1, STATE_ROWS = 2, STATE_DONE = 3 };
    static constexpr int kRowsPerStep = 100;

    explicit CExportDlg(QWidget* pParent = nullptr);
    ~CExportDlg() override;

    // The export file for the current settings.
    static QString ExportPath();
    bool IsExporting() const { return m_nTimer != 0; }

    QComboBox* TypeList() const { return m_cbType; }
    QComboBox* FormatList() const { return m_cbFormat; }
    QCheckBox* OverwriteCheck() const { return m_chkOverwrite; }
    QPushButton* ExportButton() const { return m_btnExport; }
    QPushButton* CloseButton() const { return m_btnClose; }
    QPushButton* BrowseButton() const { return m_btnBrowse; }
    QLabel* StateText() const { return m_stState; }
    CTextProgressCtrl* Progress() const { return m_progress; }

    void OnOK();
    void OnCancel();
    // One step of the state machine (one timer tick).
    void OnExportStep();

protected:
    void reject() override { OnCancel(); }
    void accept() override { OnOK(); }
    void timerEvent(QTimerEvent* pEvent) override;

private:
    void BuildControls();
    void UpdateControls();
    void OnBrowse();
    void StopTimer();
    void StartTimer();
    void StepOpen();
    void StepRows();
    void StepDone(const QString& strText);
    void Fail(unsigned nText);

    QComboBox* m_cbType = nullptr;
    CFilenameEdit* m_editPath = nullptr;
    QPushButton* m_btnBrowse = nullptr;
    QCheckBox* m_chkOverwrite = nullptr;
    QComboBox* m_cbFormat = nullptr;
    QLabel* m_stState = nullptr;
    CTextProgressCtrl* m_progress = nullptr;
    QPushButton* m_btnExport = nullptr;
    QPushButton* m_btnClose = nullptr;

    int m_nTimer = 0;
    int m_nState = STATE_START;
    std::unique_ptr<CExportWriter> m_pWriter;
    // Never smaller than first shown, and wide enough for the whole state text.
    DialogLayout m_layout{this};
};
