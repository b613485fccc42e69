#pragma once

#include "CDialogEx.h"
#include "CGdiPlusBitmapResource.h"
#include "COnlineMessungGrafik.h"

#include <QElapsedTimer>
#include <QImage>
#include <QRect>

class CDatenspurDlg;
class CGroupLine;
class CNerixDoc;
class CStaticGrafikInvalidate;
class CStaticPlus;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTabWidget;
class QTimer;

// The modeless oscilloscope window (dialog 144), a dialog view of the document: the plot of the
// eight traces, the track pane of the current track, and the display settings (mode, time base,
// legend, antialiasing, accumulation, track offsets), all kept in the document. It redraws on the
// document's updates and on its own setting changes; painting only shows the cached picture.
class COnlineMessungDlg : public CDialogEx {
    Q_OBJECT
public:
    enum { IDD = 144 };
    static constexpr int kTracks = 8;

    explicit COnlineMessungDlg(QWidget* pParent = nullptr);
    ~COnlineMessungDlg() override;

    void OnUpdate(CView* pSender, winport::LPARAM lHint, CObject* pHint) override;
    void UpdateAndRefresh() override;
    // The track pane joins the document's dialog views with the window.
    void SetDocument(CDocumentEx* pDocument) override;
    // Prepares the plot and asks for a new picture.
    void UpdateGrafik(bool bForce);
    void UpdateTrackOffsets();
    void FillTimeBaseCombo();

    CNerixDoc* Doc() const;
    int CurrentTrack() const { return m_nCurrentTrack; }
    // The offset trackbar to a position, without it reporting a change.
    void SetTrackbarPos(int nPos);
    QRect PlotRect() const { return m_rcGrafik; }

    // The handlers, as the controls call them.
    void OnTimeBaseSelChange();
    void OnModeClicked();
    void OnAccumulateClicked();
    void OnAccuResetClicked();
    void OnLegendClicked();
    void OnAntialiasClicked();
    void OnTrackbarMoved(int nPos);
    void OnTrackbarReleased();
    void OnGoToEnd();
    void OnTrackStep(int iStep);
    void OnPlotScroll(int nAction);
    void OnGrafikPlaceholderChanged();
    // Drops the cached picture and asks for a repaint of the plot area (at most once a frame).
    void InvalidateGrafik();

    COnlineMessungGrafik& Grafik() { return m_Grafik; }
    CDatenspurDlg* DatenspurDlg() const { return m_pDatenspurDlg; }
    QRadioButton* TimeRadio() const { return m_pTime; }
    QRadioButton* XYRadio() const { return m_pXY; }
    QComboBox* TimeBaseCombo() const { return m_pTimeBase; }
    QLabel* TimeBaseLabel() const { return m_pTimeBaseLabel; }
    QCheckBox* LegendCheck() const { return m_pLegend; }
    QCheckBox* AntialiasCheck() const { return m_pAntialias; }
    QCheckBox* AccumulateCheck() const { return m_pAccumulate; }
    QPushButton* AccuResetButton() const { return m_pAccuReset; }
    QSlider* Trackbar() const { return m_pTrackbar; }
    QScrollBar* PlotScrollBar() const { return m_pScrollBar; }
    QPushButton* GoToEndButton() const { return m_pBtnEnd; }
    QScrollBar* TrackScrollBar() const { return m_pTrackScroll; }
    QTabWidget* TrackTab() const { return m_pTab; }
    // Whether the last picture is still good: painting then only shows it.
    bool HasCachedRendering() const { return m_bCached; }
    // Renders the plot now when no picture is cached.
    const QImage& Render();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void BuildControls();
    void OnInitDialog();
    void MirrorScrollBar();
    void Modified();
    void PlotMouse(COnlineMessungGrafik::EMouse eKind, QMouseEvent* pEvent);

    COnlineMessungGrafik m_Grafik;
    QImage m_CachedBitmap;
    bool m_bCached = false;
    CGdiPlusBitmapResource m_pngStrip;
    CDatenspurDlg* m_pDatenspurDlg = nullptr;
    int m_nCurrentTrack = 0;
    bool m_bTrackbarDrag = false;
    int m_nLastPlotHeight = -1;
    QRect m_rcGrafik;
    QElapsedTimer m_lastRender;
    QTimer* m_pRenderTimer = nullptr;

    CStaticGrafikInvalidate* m_pPlaceholder = nullptr;
    QSlider* m_pTrackbar = nullptr;
    QScrollBar* m_pScrollBar = nullptr;
    QPushButton* m_pBtnEnd = nullptr;
    QGroupBox* m_pViewGroup = nullptr;
    QRadioButton* m_pTime = nullptr;
    QRadioButton* m_pXY = nullptr;
    QLabel* m_pTimeBaseLabel = nullptr;
    QComboBox* m_pTimeBase = nullptr;
    CGroupLine* m_pGroupLine = nullptr;
    QCheckBox* m_pLegend = nullptr;
    QCheckBox* m_pAntialias = nullptr;
    QGroupBox* m_pAccuGroup = nullptr;
    QCheckBox* m_pAccumulate = nullptr;
    QPushButton* m_pAccuReset = nullptr;
    QTabWidget* m_pTab = nullptr;
    QScrollBar* m_pTrackScroll = nullptr;
    CStaticPlus* m_pStrip = nullptr;
};
