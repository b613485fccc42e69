#pragma once

#include "IConfigPage.h"

#include <QWidget>

#include <memory>

namespace Ui {
class CConfigPageDisplayDlg;
}
class CEditReplace;
class QCheckBox;
class QComboBox;

// The page "Software Display": the unit, conversion factor and resolution with which the
// measurement window shows the measured value, and the reset of every remembered answer. The rules
// live in CDisplayPageRules; this is their window. It talks to no device.
//
// A setting takes effect as soon as its field holds a complete value; the views are told (which
// makes every page of the configuration window refresh) once the entry is finished - Enter, or the
// focus leaving the field - and only when a value changed, never at each keystroke.
class CConfigPageDisplayDlg : public QWidget, public IConfigPage {
    Q_OBJECT
public:
    enum { IDD = 200 };

    explicit CConfigPageDisplayDlg(QWidget* pParent = nullptr);
    ~CConfigPageDisplayDlg() override;

    // Keeps the document and refreshes the reset box (the page has nothing of the document to show).
    void UpdateFromDocument(CNerixDoc* pDoc) override;
    // The reset box is enabled while some question is remembered.
    void UpdateControls();

    void OnChangeUnit();
    void OnChangeScale();
    void OnEntryFinished();
    void OnSelchangeResolution();
    void OnBnClickedShowAgain();

    CEditReplace* UnitEdit() const;
    CEditReplace* ScaleEdit() const;
    QComboBox* ResolutionCombo() const;
    QCheckBox* ShowAgainCheck() const;

protected:
    // Enter and Escape finish an entry here; they do not close the window.
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void OnInitDialog();
    void Broadcast();

    std::unique_ptr<Ui::CConfigPageDisplayDlg> m_ui;
    CNerixDoc* m_pDoc = nullptr;
    // A setting changed since the views were last told.
    bool m_bChangedSinceBroadcast = false;
};
