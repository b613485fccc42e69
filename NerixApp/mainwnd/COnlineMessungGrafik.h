#pragma once

#include "CNerixCalc.h"
#include "CPerfTimer.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <array>
#include <cstdint>
#include <vector>

class CNerixDoc;
class QPainter;
struct _STRUCT_DATENSPUR;

// The drawing engine of the oscilloscope window: which samples of the stream are on screen, how
// the computation turns values into pixels, its own copy of the eight traces, and the picture
// (grid or reference circles, position bar, traces, cursor with read-out, legend, frame rate).
// It owns no window: the oscilloscope window mirrors the scroll state into its scroll bar and
// go-to-end button and asks for a new picture when a call here says so. User-interface thread only.
class COnlineMessungGrafik {
public:
    static constexpr int kInfoStrip = 20;
    static constexpr int kDivisions = 10;
    static constexpr int kRingSkip = 100;

    // The scroll bar as the plot sets it: the range 0..nMax with page nPage (the last position is
    // nMax - nPage), disabled when bEnabled is clear.
    struct SScrollBar {
        bool bEnabled = false;
        int nMax = 0;
        int nPage = 0;
        int nPos = 0;
    };
    // The five doubles the plot writes into a trace.
    struct SScale {
        double dScaleX = 0.0;
        double dScaleY = 0.0;
        double dOffsetX = 0.0;
        double dOffsetY = 0.0;
        double dUnitsPerDiv = 0.0;
    };
    enum class EScroll { LineLeft, LineRight, PageLeft, PageRight, Thumb };
    enum class EMouse { Move, Press };
    struct SMouseResult {
        bool bSizeCursor = false; // within 5 pixels of the cursor line
        bool bInvalidate = false; // the cursor was set or removed
    };

    COnlineMessungGrafik();
    ~COnlineMessungGrafik();
    COnlineMessungGrafik(const COnlineMessungGrafik&) = delete;
    COnlineMessungGrafik& operator=(const COnlineMessungGrafik&) = delete;

    // Prepares the view: layout when the size changed, view start and cursor, the traces' scales
    // and the computation's hold flag, recomputed traces when needed, then the copy of the traces.
    // bDirect: scrolling or the first cursor placement; bForce: a setting or the size changed.
    void Update(CNerixDoc* pDoc, const QRect& rcGrafik, bool bDirect, bool bForce);
    // The whole picture; the painter's origin is the plot's top-left corner.
    void Draw(QPainter& g);
    // The plot's scroll bar; true when the view moved (the window asks for a new picture).
    bool OnHScroll(EScroll eCode, int nTrackPos);
    // Mouse input at ptClient (window client coordinates) with the buttons held (for a press: the
    // button pressed, plus the others held).
    SMouseResult OnMouse(EMouse eKind, const QPoint& ptClient, Qt::MouseButtons buttons);
    // Scroll bar, go-to-end button and view marker for the present start.
    void UpdateScrollBar(bool bFollow);
    // The go-to-end button: the view shows the newest samples again.
    void GoToEnd();

    // Values to pixels for one track: time mode (iTimeBase samples per division) and X/Y mode.
    // A range without width (or wider than a double holds) draws the value on the middle line.
    static SScale TimeScale(const _STRUCT_DATENSPUR& track, int iTimeBase, double w, double h);
    static SScale XYScale(const _STRUCT_DATENSPUR& track, double w, double h);
    // The label of a reference circle of relative radius dRadius ("+0.56"), with the user's decimal
    // separator.
    static QString CircleLabel(char chSign, double dRadius);

    // State, read by the window and the tests.
    int m_nStart = 0;
    int m_nSamples = 0;
    // P at the last preparation, held within the stream.
    int m_nStreamPos = 0;
    int m_nLastStreamPos = 0;
    int m_nWindow = 0;
    int m_nCursor = -1;
    float m_fCursorX = 0.0f;
    bool m_bDirect = false;
    bool m_bFollow = true;
    // Samples the acquisition did not deliver in this stream (kept until the stream starts anew).
    bool m_bLostSamples = false;
    SScrollBar m_Scroll;
    bool m_bBtnEndEnabled = false;
    float m_fMarkerX = 0.0f;
    float m_fMarkerWidth = 0.0f;
    std::vector<_STRUCT_SPUR> m_PlotSpuren;
    double m_dFps = kNoFps;
    int m_nPaints = 0;

    static constexpr double kNoFps = 1.7976931348623157e308;

private:
    void Layout(double w, double h);
    void SetCursor(int nCursor);
    void EvaluateCursor();
    void WriteScales();
    void CopyTraces();
    void WatchLostSamples(int nSamples, int nPos);
    bool TracesVisible() const;
    void DrawBackground(QPainter& g);
    void DrawPositionBar(QPainter& g) const;
    void DrawTracks(QPainter& g);
    void DrawTrack(QPainter& g, int iTrack);
    void DrawCursor(QPainter& g) const;
    void DrawLegend(QPainter& g) const;
    void DrawCircleLabels(QPainter& g, double dRadius) const;
    void DrawFps(QPainter& g);
    void DrawLostSamples(QPainter& g) const;
    int TimeBase() const;
    bool RingFull() const;

    CNerixDoc* m_pDoc = nullptr;
    QRect m_rcGrafik;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_w = 0.0;
    double m_h = 0.0;
    bool m_bAntialias = false;
    std::array<QLineF, 2> m_Axes;
    std::array<QLineF, 16> m_Grid;
    QLineF m_BaseLine;
    QImage m_AccuBitmap;
    // Background, grid or circles and axes: drawn again only when one of its inputs changes.
    QImage m_Background;
    int m_nBackgroundKey = -1;
    std::vector<QPointF> m_Points;
    QFont m_Font11;
    QFont m_FontLost;
    std::vector<double> m_arrFps;
    CPerfTimer m_Timer;
    int m_nLostWatchPos = -1;
    uint64_t m_ullLastGrowthUs = 0;
};
