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
// A setting takes effect at the keystroke that gives its field a new complete value: the visible
// views are told at once, all but the configuration window, which has nothing to show of it.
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
    void OnSelchangeResolution();
    void OnBnClickedShowAgain();

    CEditReplace* UnitEdit() const;
    CEditReplace* ScaleEdit() const;
    QComboBox* ResolutionCombo() const;
    QCheckBox* ShowAgainCheck() const;

protected:
    // Enter and Escape do not close the window.
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void OnInitDialog();
    void Broadcast();

    std::unique_ptr<Ui::CConfigPageDisplayDlg> m_ui;
    CNerixDoc* m_pDoc = nullptr;
};
