#pragma once

#include "CDialogEx.h"
#include "CNerixDoc.h"

#include <QElapsedTimer>

#include <array>
#include <mutex>

class CEditReplace;
class CGroupLine;
class COnlineMessungDlg;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;

// The pane of the oscilloscope window that edits one data track (dialog 165): shown or not, the
// value (in X/Y mode the two values), the range that fills the plot, draw style and colour. It
// keeps no track data of its own: it always shows the owner's current track of the current mode
// and writes every change straight into the document, under the computation lock, since the
// computation thread reads the track settings meanwhile.
class CDatenspurDlg : public CDialogEx {
    Q_OBJECT
public:
    enum { IDD = 165 };
    // The controls of one value (first: X or the time-mode value; second: Y).
    struct SValueControls {
        QLabel* pLabelValue = nullptr;
        QComboBox* pList = nullptr;
        QLabel* pLabelMin = nullptr;
        CEditReplace* pEditMin = nullptr;
        QScrollBar* pSpinMin = nullptr;
        QLabel* pLabelMax = nullptr;
        CEditReplace* pEditMax = nullptr;
        QScrollBar* pSpinMax = nullptr;
        QPushButton* pAutoSet = nullptr;
        bool bMinInvalid = false;
        bool bMaxInvalid = false;
    };

    explicit CDatenspurDlg(COnlineMessungDlg* pOwner, QWidget* pParent);
    ~CDatenspurDlg() override;

    // Hint 0: both value lists anew from the descriptors (empty with a non-zero Interface setting).
    void FillValueLists();
    // The current track of the current mode into the controls.
    void UpdateFromDocument();
    // Which controls the mode shows and enables.
    void UpdateLayout();
    // The document's reference circles from the shown X/Y tracks.
    void UpdateCircles();

    // The computation lock of the document (the computation thread reads the settings).
    static std::unique_lock<std::recursive_mutex> LockCalc(CNerixDoc* pDoc);

    CNerixDoc* Doc() const;
    QCheckBox* ShowCheck() const { return m_pShow; }
    const SValueControls& Value(int nValue) const { return m_Values[static_cast<size_t>(nValue)]; }
    QRadioButton* LinesRadio() const { return m_pLines; }
    QRadioButton* PointsRadio() const { return m_pPoints; }
    QPushButton* ResetTrackButton() const { return m_pResetTrack; }
    QToolButton* ColorButton() const { return m_pColor; }
    // The colour the colour button offers as the track's default.
    COLORREF DefaultColor() const { return m_crDefault; }

    // The handlers, as the controls call them.
    void OnShowClicked();
    void OnValueSelChange(int nValue);
    void OnRangeChange(int nValue);
    void OnSpin(int nValue, bool bMaximum, int iDelta);
    void OnAutoSet(int nValue);
    void OnStyleClicked();
    void OnResetTrackPosition();
    void OnColorChosen(COLORREF crColor);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void BuildControls();
    void BuildColorMenu();
    _STRUCT_DATENSPUR* Track() const;
    void ShowRange(int nValue, double dMin, double dMax, bool bNotify);
    void ValidateRange(int nValue);
    void ApplyRange(int nValue);
    void MarkError(QWidget* pWidget, bool bError);
    void ShowColor(COLORREF crColor);
    void Changed(bool bForce);

    COnlineMessungDlg* m_pOwner;
    QCheckBox* m_pShow = nullptr;
    CGroupLine* m_pLine1 = nullptr;
    CGroupLine* m_pLine2 = nullptr;
    std::array<SValueControls, 2> m_Values;
    QPushButton* m_pResetTrack = nullptr;
    QRadioButton* m_pLines = nullptr;
    QRadioButton* m_pPoints = nullptr;
    QToolButton* m_pColor = nullptr;
    COLORREF m_crDefault = 0;
    COLORREF m_crShown = 0;
    // Spin acceleration: steps of 1 at once, 10 after a second and 100 after six seconds held.
    QElapsedTimer m_spinHeld;
    QElapsedTimer m_spinLast;
    bool m_bFilling = false;
};
