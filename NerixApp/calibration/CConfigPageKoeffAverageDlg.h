#pragma once

#include <QWidget>

class CDocumentEx;
class CEditReplace;
class QCheckBox;

// The Average option page (dialog 263): whether the period search averages every plausible
// period, and the tolerance that makes a period plausible. It edits theApp.m_CalibSettings.
class CConfigPageKoeffAverageDlg : public QWidget {
    Q_OBJECT
public:
    enum { IDD = 263 };

    explicit CConfigPageKoeffAverageDlg(QWidget* pParent = nullptr);
    ~CConfigPageKoeffAverageDlg() override;

    // Handed over when the page's tab is selected; the page does not use it.
    void SetDocument(CDocumentEx* pDocument) { m_pDocument = pDocument; }
    CDocumentEx* GetDocument() const { return m_pDocument; }

    QCheckBox* m_checkAverage = nullptr;
    CEditReplace* m_editTolerance = nullptr;

private:
    void OnInitDialog();
    void OnClickedAverage();
    void OnChangeTolerance();

    CDocumentEx* m_pDocument = nullptr;
};
