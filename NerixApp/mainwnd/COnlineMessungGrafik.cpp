/*
 * Turns the document's sample stream into an oscilloscope picture, either values over time or one
 * value against another. Update has to run first: it takes over the stream's count and position,
 * chooses the visible window, writes the scales into the document's traces and copies the computed
 * points into m_PlotSpuren. Draw then paints from that copy and from the state Update left behind.
 * Scrolling and placing a first cursor go back through Update with bDirect set, which keeps the
 * window where the user put it. m_nStart, m_nWindow and m_nSamples count samples, while m_fCursorX
 * and the position marker are in plot pixels.
 */
#include "COnlineMessungGrafik.h"

#include "CDatenspurRules.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CNerixStream.h"
#include "CUserLocale.h"
#include "ColorRef.h"
#include "NerixAppTables.h"
#include "platform/Clock.h"
#include "winport/StringTable.h"

#include <QCoreApplication>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

namespace {

// Colours are 0xAARRGGBB. The bar and the marker carry an alpha below FF, so what lies under them
// shines through.
constexpr QRgb kBackground = 0xFF000000;
constexpr QRgb kGrid = 0xFF969696;
constexpr QRgb kAxes = 0xFFFFFFFF;
constexpr QRgb kCursor = 0xFF598CF2;
constexpr QRgb kBar = 0xDCFFFFFF;
constexpr QRgb kMarker = 0x50598CF2;
constexpr QRgb kLost = 0xFFFF0000;
constexpr unsigned kStringLostSamples = 298;
constexpr int kDifferenceCountValue = 15;
// No new sample for this long while measuring: the reads fail.
constexpr int kStallMs = 1000;
// The stall limit grows with the measuring interval, so a slow timer is not taken for failing
// reads.
constexpr int kStallTicks = 20;
constexpr int kFpsSamples = 10;
// Points far outside the plot are held here, so a wild value cannot overflow the rasteriser.
constexpr double kFarAway = 1.0e5;

// A value in a descriptor's format ("%.2lf" and the like), with the user's decimal separator.
QString FormatValue(const QString& strFormat, double dValue) {
    static const QRegularExpression rePrecision(QStringLiteral("%\\.(\\d+)l?f"));
    const QRegularExpressionMatch match = rePrecision.match(strFormat);
    // "%.3lf" gives three decimals. A format that does not match, such as an empty one, falls back
    // to two, and the clamp bounds whatever number the format holds.
    const int nPrecision = match.hasMatch() ? std::clamp(match.captured(1).toInt(), 0, 17) : 2;
    QString strText = QString::number(dValue, 'f', nPrecision);
    strText.replace(QLatin1Char('.'), CUserLocale::DecimalSeparator());
    return strText;
}

// Returns null while the value list is empty, so callers must test the pointer before they read a
// name, unit or format.
const CNerixApp::_STRUCT_WERTE_XY* Descriptor(int iListPos) {
    if (theApp.m_listWerteXY.m_nCount == 0) {
        return nullptr;
    }
    return &theApp.m_listWerteXY.GetAt(CDatenspurRules::UsableListPos(iListPos));
}

// False for NaN, infinite, zero and negative spans, so a range whose maximum is not above its
// minimum is never divided by.
bool IsUsableSpan(double dSpan) {
    return std::isfinite(dSpan) && dSpan > 0.0;
}

} // namespace

COnlineMessungGrafik::COnlineMessungGrafik() : m_PlotSpuren(CNerixDoc::kTracks) {
    for (_STRUCT_SPUR& spur : m_PlotSpuren) {
        spur.nCount = 0;
        spur.dScaleX = spur.dScaleY = spur.dOffsetX = spur.dOffsetY = spur.dUnitsPerDiv = 0.0;
    }
    // Reserved once for the largest trace: DrawTrack refills this buffer for each trace, and
    // CopyTraces caps nCount at the same limit, so it need not grow while painting.
    m_Points.reserve(_STRUCT_SPUR::kMaxPoints);
    m_Font11 = QFont(QStringLiteral("Tahoma"));
    // Pixel sizes rather than point sizes, because the text is placed with fixed pixel distances
    // such as the 15-pixel rows.
    m_Font11.setPixelSize(11);
    m_FontLost = QFont(QStringLiteral("Tahoma"));
    m_FontLost.setPixelSize(12);
    m_FontLost.setBold(true);
}

COnlineMessungGrafik::~COnlineMessungGrafik() = default;

int COnlineMessungGrafik::TimeBase() const {
    return m_pDoc != nullptr ? m_pDoc->CurrentTimeBase() : CNerixDoc::DefaultTimeBase();
}

// From here on new samples replace old ones and the count stands still, so a fixed index no longer
// means a fixed sample. The first test keeps an empty stream from counting as full when the
// maximum is 0.
bool COnlineMessungGrafik::RingFull() const {
    return m_nSamples > 0 && m_nSamples == theApp.m_iMaxSampleCount;
}

// Maps a value to a pixel as value * scale + offset, with dMax1 at the top edge and dMin1 at the
// bottom, both shifted by iOffset pixels. For a plot height ph of 400 and a range of -1 to 3,
// dScaleY is -100 and dOffsetY is 300 + iOffset: 3 lands on 0 and -1 on 400 when iOffset is 0.
COnlineMessungGrafik::SScale COnlineMessungGrafik::TimeScale(const _STRUCT_DATENSPUR& track, int iTimeBase,
                                                             double w, double h) {
    SScale scale;
    const double ph = h - kInfoStrip;
    const double dSpan = track.dMax1 - track.dMin1;
    // Pixels per sample: 1000 pixels for a window of 500 samples give 2. A time base of 0 or less
    // gives 0 instead of a division by zero.
    scale.dScaleX = iTimeBase > 0 ? w / (iTimeBase * static_cast<double>(kDivisions)) : 0.0;
    scale.dOffsetX = 0.0;
    scale.dScaleY = IsUsableSpan(dSpan) ? -ph / dSpan : 0.0;
    scale.dOffsetY = IsUsableSpan(dSpan) ? track.iOffset + ph * (track.dMax1 / dSpan) : 0.0;
    // An unusable span, or one so small that the division overflows, becomes a flat line at half
    // the plot height plus the track's offset.
    if (!std::isfinite(scale.dScaleY) || !std::isfinite(scale.dOffsetY) || scale.dScaleY == 0.0) {
        scale.dScaleY = 0.0;
        scale.dOffsetY = track.iOffset + ph / 2.0;
    }
    scale.dUnitsPerDiv = IsUsableSpan(dSpan) ? dSpan / kDivisions : 0.0;
    return scale;
}

// Both axes share the side length m, so equal spans are drawn equally long and circles stay round.
// With w = 700 and h = 620, m is 500 and the centre is (350, 300); a range of -1 to 1 then gives
// 250 pixels per unit, which puts the value 1 on the outer reference circle of DrawBackground.
COnlineMessungGrafik::SScale COnlineMessungGrafik::XYScale(const _STRUCT_DATENSPUR& track, double w,
                                                           double h) {
    SScale scale;
    const double m = std::min(w - 100.0, h - 120.0);
    const double dSpanX = track.dMax1 - track.dMin1;
    const double dSpanY = track.dMax2 - track.dMin2;
    const double dCentreX = (w - 100.0) / 2.0 + 50.0;
    const double dCentreY = (h - 120.0) / 2.0 + 50.0;
    if (IsUsableSpan(dSpanX)) {
        scale.dScaleX = m / dSpanX;
        // Each limit is halved before the sum, since adding two very large limits first could
        // overflow.
        scale.dOffsetX = dCentreX - (track.dMax1 / 2.0 + track.dMin1 / 2.0) * scale.dScaleX;
    }
    if (IsUsableSpan(dSpanY)) {
        scale.dScaleY = -m / dSpanY;
        scale.dOffsetY = (track.dMax2 / 2.0 + track.dMin2 / 2.0) * (m / dSpanY) + dCentreY;
    }
    // Catches a span so small that the division overflows: the trace then collapses onto the
    // centre of this axis.
    if (!std::isfinite(scale.dScaleX) || !std::isfinite(scale.dOffsetX)) {
        scale.dScaleX = 0.0;
        scale.dOffsetX = dCentreX;
    }
    if (!std::isfinite(scale.dScaleY) || !std::isfinite(scale.dOffsetY)) {
        scale.dScaleY = 0.0;
        scale.dOffsetY = dCentreY;
    }
    return scale;
}

void COnlineMessungGrafik::Layout(double w, double h) {
    m_x = 0.0;
    m_y = 0.0;
    m_w = w;
    m_h = h;
    const double ph = h - kInfoStrip;
    m_Axes[0] = QLineF(0.0, ph / 2.0, w, ph / 2.0);
    m_Axes[1] = QLineF(w / 2.0, 0.0, w / 2.0, ph);
    m_BaseLine = QLineF(0.0, ph, w, ph);
    size_t uLine = 0;
    // The fifth line is left out because the axes already run through the middle. The positions
    // are rounded to whole pixels so that the one-pixel lines stay sharp.
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9}) {
        const double x = std::trunc(i * w / 10.0 + 0.5);
        const double y = std::trunc(i * ph / 10.0 + 0.5);
        m_Grid[uLine++] = QLineF(x, 0.0, x, ph);
        m_Grid[uLine++] = QLineF(0.0, y, w, y);
    }
    // Real keys run from 0 to 15, so -1 makes DrawBackground build its picture again with the new
    // lines.
    m_nBackgroundKey = -1;
}

// bDirect means the user moved the view: the window start is kept and the traces are computed for
// it. bForce also has the traces computed, but a view at the end of the stream goes on following.
// Without either, this is the regular update during a measurement.
void COnlineMessungGrafik::Update(CNerixDoc* pDoc, const QRect& rcGrafik, bool bDirect, bool bForce) {
    m_pDoc = pDoc;
    m_rcGrafik = rcGrafik;
    // The null document is stored first, so Draw, OnMouse and OnHScroll do nothing until a
    // document is passed again.
    if (pDoc == nullptr) {
        return;
    }
    m_bDirect = bDirect;
    m_bAntialias = pDoc->m_bAntialias != 0;
    if (m_x != 0.0 || m_y != 0.0 || m_w != rcGrafik.width() || m_h != rcGrafik.height()) {
        Layout(rcGrafik.width(), rcGrafik.height());
    }
    // INT_MAX and negative counts are treated as an empty stream, and the position is held within
    // 0 to N.
    const int N = pDoc->m_nStreamCount == INT_MAX ? 0 : std::max(0, pDoc->m_nStreamCount);
    const int P = std::clamp(pDoc->m_nStreamPos, 0, std::max(N, 0));
    const int W = TimeBase() * kDivisions;
    if (!bDirect && !bForce) {
        // Must run before m_nSamples takes the new count, because it compares the two to notice
        // that the stream was restarted.
        WatchLostSamples(N, P);
    }
    const int nOldStart = m_nStart;
    m_nSamples = N;
    m_nStreamPos = P;
    m_nWindow = W;
    bool bFollow = false;
    if (!bDirect || N == 0) {
        // Judged by the scroll state of the previous update: the view follows while the window
        // covers at least nine tenths of what lies right of its start. With a window of 1000 in
        // 5000 samples, a start of 3900 still follows (1000 against 990), while 3800 does not
        // (1000 against 1080).
        bFollow = !m_Scroll.bEnabled || m_Scroll.nPage >= 0.9 * (m_Scroll.nMax - m_Scroll.nPos);
        if (bFollow) {
            m_nStart = N > W ? N - W : 0;
        }
    }
    // Can clamp m_nStart, so it has to come before the cursor and the traces use the start.
    UpdateScrollBar(bFollow);
    m_bFollow = bFollow;
    const bool bFull = RingFull();
    if (pDoc->m_iScopeMode == 1) {
        m_nCursor = -1;
    }
    if (m_nCursor >= 0) {
        // A following view keeps the cursor where it is on the screen; in a full ring the start
        // stays while the samples move under it.
        if (bFollow && !bFull) {
            m_nCursor += m_nStart - nOldStart;
        }
        // A cursor that has left the window or the stream is removed, not moved to the edge.
        if (m_nCursor < m_nStart || m_nCursor >= m_nStart + W || m_nCursor >= N) {
            m_nCursor = -1;
        } else {
            // In these cases another sample may now lie under the cursor, so its values are worked
            // out again while measuring.
            if ((bFollow || bFull) && theApp.m_bMeasuring) {
                EvaluateCursor();
                m_nLastStreamPos = P;
            }
            // W / m_w is samples per pixel: a cursor 100 samples into a window of 500 on 1000
            // pixels gives 100 / 0.5 = 200.
            m_fCursorX = static_cast<float>((m_nCursor - m_nStart) / (W / m_w));
        }
    }
    // A view scrolled back into a stream that is not yet full shows samples that no longer change,
    // so its last copy of the traces stays valid and the work is skipped.
    if (bFollow || bFull || m_nStart == 0 || bDirect || bForce) {
        {
            // Scales and hold flag change under one lock, so a computation that takes the lock
            // sees them together. The lock is released before CalcSpurenScroll is called, and
            // CopyTraces takes it again for itself.
            std::lock_guard lock(pDoc->m_pCalc->m_csCalc);
            WriteScales();
            pDoc->m_pCalc->m_bHold = bDirect || bForce ? 1 : 0;
        }
        // A following view without force skips this and copies the points as the document's traces
        // already hold them.
        if (bDirect || !bFollow || bForce) {
            // In a full ring the view starts no earlier than kRingSkip, even when the scroll
            // position is 0.
            const int nFirst = bFull ? std::max(m_nStart, kRingSkip) : m_nStart;
            pDoc->m_pCalc->CalcSpurenScroll(nFirst, P, N, theApp.m_Stream);
        }
        CopyTraces();
    }
    if (pDoc->m_bAccuReset) {
        // The request is used up here, so one reset gives one empty bitmap. At least one pixel
        // each way keeps the image from being null, which DrawTracks takes as having nothing to
        // accumulate on.
        pDoc->m_bAccuReset = 0;
        const int nWidth = std::max(1, static_cast<int>(m_w));
        const int nHeight = std::max(1, static_cast<int>(m_h));
        m_AccuBitmap = QImage(nWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
        m_AccuBitmap.fill(Qt::transparent);
    }
}

// The caller holds the computation lock.
void COnlineMessungGrafik::WriteScales() {
    // Each mode has its own set of track settings; any mode other than 1 uses the time settings.
    const size_t uMode = m_pDoc->m_iScopeMode == 1 ? 1 : 0;
    for (size_t j = 0; j < CNerixDoc::kTracks && j < m_pDoc->m_Spuren.size(); ++j) {
        const _STRUCT_DATENSPUR& track = m_pDoc->m_TrackSettings[uMode][j];
        _STRUCT_SPUR& spur = m_pDoc->m_Spuren[j];
        const SScale scale = uMode == 0 ? TimeScale(track, TimeBase(), m_w, m_h) : XYScale(track, m_w, m_h);
        spur.dScaleX = scale.dScaleX;
        spur.dScaleY = scale.dScaleY;
        spur.dOffsetX = scale.dOffsetX;
        spur.dOffsetY = scale.dOffsetY;
        // XY mode leaves the last time value standing; the legend reads this field in time mode
        // only.
        if (uMode == 0) {
            spur.dUnitsPerDiv = scale.dUnitsPerDiv;
        }
    }
}

// Takes a snapshot under the lock, so painting later does not collide with a computation that
// rewrites the document's points. nCount is limited before the copy, which keeps the copy within
// the fixed arrays.
void COnlineMessungGrafik::CopyTraces() {
    std::lock_guard lock(m_pDoc->m_pCalc->m_csCalc);
    for (size_t j = 0; j < m_PlotSpuren.size() && j < m_pDoc->m_Spuren.size(); ++j) {
        const _STRUCT_SPUR& from = m_pDoc->m_Spuren[j];
        _STRUCT_SPUR& to = m_PlotSpuren[j];
        to.nCount = std::clamp(from.nCount, 0, _STRUCT_SPUR::kMaxPoints);
        std::copy_n(from.Points, to.nCount, to.Points);
        to.dScaleX = from.dScaleX;
        to.dScaleY = from.dScaleY;
        to.dOffsetX = from.dOffsetX;
        to.dOffsetY = from.dOffsetY;
        to.dUnitsPerDiv = from.dUnitsPerDiv;
    }
}

// Every acquisition tick stores the same number of samples unless reads fail: a stream that grows
// by other steps, or does not grow at all for a while during a measurement, has lost samples.
void COnlineMessungGrafik::WatchLostSamples(int nSamples, int nPos) {
    const uint64_t ullNow = platform::Clock::nowUs();
    // A smaller or empty stream means a new recording, which is the only thing here that clears
    // the warning. Stopping the measurement merely ends the watch and leaves the warning visible.
    if (nSamples < m_nSamples || nSamples == 0) {
        m_bLostSamples = false;
        m_nLostWatchPos = -1;
    }
    if (!theApp.m_bMeasuring) {
        m_nLostWatchPos = -1;
        return;
    }
    if (m_nLostWatchPos >= 0) {
        // A position behind the last one means the ring has wrapped. With 1000 samples, a last
        // position of 990 and a new one of 20, the stream grew by 1000 - 990 + 20 = 30.
        const int nDelta =
            nPos >= m_nLostWatchPos ? nPos - m_nLostWatchPos : nSamples - m_nLostWatchPos + nPos;
        const int nPerTick =
            std::clamp(static_cast<int>(theApp.m_iMaxSampleCount), 1, CNerixDoc::kSamplesPerTick);
        // The limit in microseconds: a timer of 100 ms gives 20 * 100 = 2000 ms, while one of 10
        // ms would give 200 and is raised to 1000 ms.
        const uint64_t ullStallUs =
            1000ull *
            static_cast<uint64_t>(std::max(kStallMs, kStallTicks * theApp.m_iTimerMeasurement.Get()));
        if (nDelta != 0) {
            // Several ticks may pass between two updates, so only the remainder counts: at 10
            // samples a tick, 30 is in order and 33 is a loss. Once set, the flag stays set.
            m_bLostSamples = m_bLostSamples || nDelta % nPerTick != 0;
            m_ullLastGrowthUs = ullNow;
        } else if (ullNow - m_ullLastGrowthUs >= ullStallUs) {
            m_bLostSamples = true;
        }
    } else {
        // The first update of a measurement only starts the stall clock, as there is no earlier
        // position to compare with.
        m_ullLastGrowthUs = ullNow;
    }
    m_nLostWatchPos = nPos;
}

// Passes the cursor's sample index and the stream position to m_pCalc, whose m_CursorValues are
// what DrawCursor prints. Without a cursor nothing happens.
void COnlineMessungGrafik::EvaluateCursor() {
    if (m_pDoc != nullptr && m_nCursor >= 0) {
        m_pDoc->m_pCalc->UpdateFPGAValuesCursor(m_nCursor, m_nStreamPos, theApp.m_Stream);
    }
}

void COnlineMessungGrafik::UpdateScrollBar(bool bFollow) {
    const int N = m_nSamples;
    const int W = m_nWindow;
    const bool bXY = m_pDoc != nullptr && m_pDoc->m_iScopeMode == 1;
    const double dBar = m_w - 30.0;
    // Everything fits into the window, or there is no time axis: the marker fills the whole bar
    // and scrolling is off, which Update later reads as following.
    if (bXY || W >= N) {
        m_Scroll = {};
        m_bBtnEndEnabled = false;
        m_fMarkerX = 15.0f;
        m_fMarkerWidth = static_cast<float>(dBar);
        return;
    }
    // W is less than N here, so the upper bound is at least 1 and the clamp is valid.
    m_nStart = std::clamp(m_nStart, 0, N - W);
    m_Scroll = {true, N, W, m_nStart};
    // The bar stands for the whole stream, with 15 pixels free on either side. At a width of 630,
    // 6000 samples, a window of 1000 and a start of 3000, the marker begins at 315 and is 100
    // wide. Very long streams still get a marker of one pixel.
    m_fMarkerX = static_cast<float>(m_nStart * dBar / N + 15.0);
    m_fMarkerWidth = static_cast<float>(std::max(1.0, W * dBar / N));
    m_bBtnEndEnabled = !bFollow;
}

// Moves only the start and the scroll bar; the traces change with the next Update. That update
// finds the window reaching the end of the stream and follows again.
void COnlineMessungGrafik::GoToEnd() {
    m_nStart = m_nSamples > m_nWindow ? m_nSamples - m_nWindow : 0;
    UpdateScrollBar(true);
}

// Returns true only when the window moved, so the caller knows whether a new picture is needed. A
// line step is one time base, a page step the whole window.
bool COnlineMessungGrafik::OnHScroll(EScroll eCode, int nTrackPos) {
    if (m_pDoc == nullptr) {
        return false;
    }
    const int N = m_nSamples;
    const int W = m_nWindow;
    const int nLine = eCode == EScroll::LineLeft || eCode == EScroll::LineRight ? TimeBase() : W;
    switch (eCode) {
    case EScroll::LineLeft:
    case EScroll::PageLeft: {
        const int nStep = std::min(nLine, m_nStart);
        if (nStep <= 0) {
            return false;
        }
        m_nStart -= nStep;
        break;
    }
    case EScroll::LineRight:
    case EScroll::PageRight: {
        // The room left on the right is negative when the stream is shorter than the window, and
        // the step is then refused.
        const int nStep = std::min(nLine, N - W - m_nStart);
        if (nStep < 1) {
            return false;
        }
        m_nStart += nStep;
        break;
    }
    case EScroll::Thumb:
        if (nTrackPos == m_nStart) {
            return false;
        }
        // N - W may be negative, and this nesting then yields 0, whereas std::clamp would be given
        // bounds in the wrong order.
        m_nStart = std::max(0, std::min(N - W, nTrackPos));
        break;
    }
    // The direct update keeps the new start. The next regular update decides whether the view is
    // near enough to the end to follow again.
    Update(m_pDoc, m_rcGrafik, true, false);
    return true;
}

// Works in time mode only and only above the info strip. The left button places or drags the
// cursor and the right button removes it; bSizeCursor is also set without a button when the mouse
// is within 5 pixels of the cursor.
COnlineMessungGrafik::SMouseResult COnlineMessungGrafik::OnMouse(EMouse eKind, const QPoint& ptClient,
                                                                 Qt::MouseButtons buttons) {
    SMouseResult result;
    if (m_pDoc == nullptr || m_pDoc->m_iScopeMode != 0 || m_nSamples <= 0 || m_w <= 0.0) {
        return result;
    }
    const QRect rcPlot(m_rcGrafik.left(), m_rcGrafik.top(), m_rcGrafik.width(),
                       m_rcGrafik.height() - kInfoStrip);
    if (!rcPlot.contains(ptClient)) {
        return result;
    }
    const double x = ptClient.x() - m_rcGrafik.left();
    result.bSizeCursor = m_nCursor >= 0 && std::abs(x - m_fCursorX) <= 5.0;
    if (buttons == Qt::LeftButton) {
        result.bSizeCursor = true;
        const int W = m_nWindow;
        // Rounds to the nearest sample and stays inside the window. With 500 samples on 1000
        // pixels, x = 201 gives index 101, and x = 999 would give 500 and is held at 499.
        const int nIndex = std::min(static_cast<int>(std::trunc(x * W / m_w + 0.5)), W - 1);
        // Only a sample the stream holds can be under the cursor.
        if (m_nStart + nIndex >= m_nSamples) {
            return result;
        }
        // A first cursor switches from the running picture to a direct one. This runs before
        // m_nCursor is set because the update can still clamp m_nStart, on which the cursor's
        // index is based.
        if (m_nCursor < 0) {
            Update(m_pDoc, m_rcGrafik, true, false);
        }
        m_nCursor = m_nStart + nIndex;
        // Worked out from the sample index and not taken from the mouse, so the line snaps to a
        // sample: index 101 in the example above is drawn at 202.
        m_fCursorX = static_cast<float>(nIndex / (W / m_w));
        EvaluateCursor();
        result.bInvalidate = true;
    } else if (buttons == Qt::RightButton && (eKind == EMouse::Press || eKind == EMouse::Move)) {
        // A repaint is needed only if there was a cursor to remove.
        result.bInvalidate = m_nCursor >= 0;
        m_nCursor = -1;
    }
    return result;
}

// When this is false, Draw leaves out the traces and the cursor but still shows the grid, the
// position bar and the legend.
bool COnlineMessungGrafik::TracesVisible() const {
    CVelcor* pChannelA = g_Modell.m_pSpiChannelA;
    return pChannelA != nullptr && pChannelA->IsDeviceOpen() && theApp.m_iICState != 0;
}

// The painter's origin must be the top-left corner of the plot. The background is opaque and
// covers everything, so it has to come first; later calls paint over earlier ones.
void COnlineMessungGrafik::Draw(QPainter& g) {
    if (m_pDoc == nullptr || m_w <= 0.0 || m_h <= 0.0) {
        return;
    }
    DrawBackground(g);
    DrawPositionBar(g);
    if (TracesVisible()) {
        DrawTracks(g);
        if (m_nCursor >= 0) {
            DrawCursor(g);
        }
    }
    if (m_pDoc->m_bLegend) {
        DrawLegend(g);
    }
    DrawLostSamples(g);
    DrawFps(g);
}

void COnlineMessungGrafik::DrawBackground(QPainter& g) {
    const bool bXY = m_pDoc->m_iScopeMode == 1;
    const bool bCircles = bXY && m_pDoc->m_bRefCircles;
    // One bit for each setting that makes the cached picture stale. XY mode with circles and
    // legend but no antialiasing gives 1 + 2 + 4 = 7.
    const int nKey =
        (bXY ? 1 : 0) | (bCircles ? 2 : 0) | (m_pDoc->m_bLegend ? 4 : 0) | (m_bAntialias ? 8 : 0);
    if (nKey != m_nBackgroundKey ||
        m_Background.size() != QSize(static_cast<int>(m_w), static_cast<int>(m_h))) {
        m_Background =
            QImage(static_cast<int>(m_w), static_cast<int>(m_h), QImage::Format_ARGB32_Premultiplied);
        m_Background.fill(QColor::fromRgba(kBackground));
        QPainter p(&m_Background);
        QPen penGrid(QColor::fromRgba(kGrid), 1.0);
        penGrid.setDashPattern({3.0, 3.0});
        const QPen penAxes(QColor::fromRgba(kAxes), 1.0);
        if (!bXY) {
            p.setPen(penGrid);
            p.drawLines(m_Grid.data(), static_cast<int>(m_Grid.size()));
        } else if (bCircles) {
            p.setRenderHint(QPainter::Antialiasing, m_bAntialias);
            // Same margins and centre as in XYScale; both must change together or the circles no
            // longer match the traces.
            const double c = m_w - 100.0;
            const double d = m_h - 120.0;
            const QPointF centre(c / 2.0 + 50.0, d / 2.0 + 50.0);
            for (const auto& [dRadius, pen] : {std::pair{1.0, penGrid}, std::pair{0.56, penAxes}}) {
                const double R = std::max(0.0, std::min(c, d) * 0.5 * dRadius);
                p.setPen(pen);
                p.drawEllipse(centre, R, R);
                if (m_pDoc->m_bLegend) {
                    DrawCircleLabels(p, dRadius);
                }
            }
            // Switched off again so that the axes and the base line stay sharp.
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        p.setPen(penAxes);
        p.drawLines(m_Axes.data(), static_cast<int>(m_Axes.size()));
        p.drawLine(m_BaseLine);
        m_nBackgroundKey = nKey;
    }
    g.drawImage(0, 0, m_Background);
}

QString COnlineMessungGrafik::CircleLabel(char chSign, double dRadius) {
    return QLatin1Char(chSign) + FormatValue(QStringLiteral("%.2f"), dRadius);
}

// Repeats the centre and radius of DrawBackground so that the four labels sit where the circle
// crosses the axes. It leaves its own font and pen set on the painter.
void COnlineMessungGrafik::DrawCircleLabels(QPainter& g, double dRadius) const {
    const double c = m_w - 100.0;
    const double d = m_h - 120.0;
    const double R = std::max(0.0, std::min(c, d) * 0.5 * dRadius);
    const QPointF centre(c / 2.0 + 50.0, d / 2.0 + 50.0);
    g.setFont(m_Font11);
    g.setPen(QColor::fromRgba(kAxes));
    const QFontMetricsF metrics(m_Font11);
    const QString strPlus = CircleLabel('+', dRadius);
    const QString strMinus = CircleLabel('-', dRadius);
    const double dAscent = metrics.ascent();
    // Near/near: the text's top-left at the point; far vertically: its bottom at the point.
    g.drawText(QPointF(centre.x() + 1.0 + R, centre.y() + dAscent), strPlus);
    g.drawText(QPointF(centre.x() + 1.0, centre.y() - R - metrics.descent()), strPlus);
    g.drawText(QPointF(centre.x() + 1.0 - R - metrics.horizontalAdvance(strMinus), centre.y() + dAscent),
               strMinus);
    g.drawText(QPointF(centre.x() + 2.0, centre.y() + R + dAscent), strMinus);
}

// Uses the marker that UpdateScrollBar computed. The six lines form an opening and a closing
// bracket around it.
void COnlineMessungGrafik::DrawPositionBar(QPainter& g) const {
    const double h = m_h;
    g.setRenderHint(QPainter::Antialiasing, false);
    g.fillRect(QRectF(15.0, h - 15.0, m_w - 30.0, 11.0), QColor::fromRgba(kBar));
    g.fillRect(QRectF(m_fMarkerX, h - 15.0, m_fMarkerWidth, 11.0), QColor::fromRgba(kMarker));
    g.setPen(QPen(Qt::black, 1.0));
    const double xl = m_fMarkerX;
    const double xr = m_fMarkerX + m_fMarkerWidth;
    const QLineF lines[] = {
        {xl, h - 15.0, xl, h - 5.0},        {xr, h - 15.0, xr, h - 5.0},
        {xl, h - 15.0, xl + 2.0, h - 15.0}, {xl, h - 5.0, xl + 2.0, h - 5.0},
        {xr - 2.0, h - 15.0, xr, h - 15.0}, {xr - 2.0, h - 5.0, xr, h - 5.0},
    };
    g.drawLines(lines, static_cast<int>(std::size(lines)));
}

void COnlineMessungGrafik::DrawTracks(QPainter& g) {
    const QRectF rcClip(0.0, 0.0, m_w, m_h - kInfoStrip);
    // While the user scrolls, the traces go straight to the picture, so old sections of the stream
    // do not end up in the accumulated one.
    if (!m_pDoc->m_bAccumulate || m_bDirect) {
        g.save();
        g.setClipRect(rcClip);
        g.setRenderHint(QPainter::Antialiasing, m_bAntialias);
        for (int j = 0; j < CNerixDoc::kTracks; ++j) {
            DrawTrack(g, j);
        }
        g.restore();
        return;
    }
    if (m_AccuBitmap.isNull()) {
        return;
    }
    {
        // Earlier traces stay in this bitmap because nothing is cleared before drawing. The inner
        // scope ends this painter before the bitmap is itself drawn below.
        QPainter accu(&m_AccuBitmap);
        accu.setClipRect(rcClip);
        accu.setRenderHint(QPainter::Antialiasing, m_bAntialias);
        for (int j = 0; j < CNerixDoc::kTracks; ++j) {
            DrawTrack(accu, j);
        }
    }
    g.drawImage(0, 0, m_AccuBitmap);
}

void COnlineMessungGrafik::DrawTrack(QPainter& g, int iTrack) {
    const size_t uMode = m_pDoc->m_iScopeMode == 1 ? 1 : 0;
    const _STRUCT_DATENSPUR& track = m_pDoc->m_TrackSettings[uMode][static_cast<size_t>(iTrack)];
    const _STRUCT_SPUR& spur = m_PlotSpuren[static_cast<size_t>(iTrack)];
    if (track.bShow == 0 || spur.nCount <= 0) {
        return;
    }
    // Tracks with this value start at their second point, so a trace of a single point ends up
    // empty and is caught by the test below.
    const int nFirst = track.iValue1 == kDifferenceCountValue ? 1 : 0;
    m_Points.clear();
    for (int k = nFirst; k < spur.nCount; ++k) {
        const _STRUCT_SPUR::Point& pt = spur.Points[k];
        // NaN passes through std::clamp unchanged, so the finite test has to come first; such a
        // coordinate is drawn at 0.
        const double x = std::isfinite(pt.x) ? std::clamp<double>(pt.x, -kFarAway, kFarAway) : 0.0;
        const double y = std::isfinite(pt.y) ? std::clamp<double>(pt.y, -kFarAway, kFarAway) : 0.0;
        m_Points.emplace_back(x, y);
    }
    if (m_Points.empty()) {
        return;
    }
    const QColor colour = ColorOf(track.crColor);
    if (track.iStyle == 0) {
        g.setPen(QPen(colour, 1.0));
        g.drawPolyline(m_Points.data(), static_cast<int>(m_Points.size()));
    } else {
        g.setPen(QPen(colour, 1.0));
        g.drawPoints(m_Points.data(), static_cast<int>(m_Points.size()));
    }
}

void COnlineMessungGrafik::DrawCursor(QPainter& g) const {
    const double h = m_h;
    const double x = m_fCursorX;
    const QColor colour = QColor::fromRgba(kCursor);
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(colour, 1.0));
    g.drawLine(QLineF(x, 0.0, x, h - 21.0));
    // Shows the cursor's place within the marker as well. For a marker at 315 that is 100 wide, a
    // cursor in the middle of the plot is drawn at 315 + 1 + 50 = 366.
    const double xBar = m_fMarkerX + 1.0 + m_fMarkerWidth * x / m_w;
    g.drawLine(QLineF(xBar, h - 15.0, xBar, h - 5.0));
    g.setBrush(colour);
    const QPointF top[] = {{x - 4.0, 0.0}, {x + 4.0, 0.0}, {x, 8.0}};
    const QPointF bottom[] = {{x - 4.0, h - 20.0}, {x + 4.0, h - 20.0}, {x, h - 28.0}};
    g.drawPolygon(top, 3);
    g.drawPolygon(bottom, 3);
    g.setBrush(Qt::NoBrush);
    g.setFont(m_Font11);
    const double dAscent = QFontMetricsF(m_Font11).ascent();
    const _STRUCT_FPGAVALUES_CALC& values = m_pDoc->m_pCalc->m_CursorValues;
    // Counts shown tracks only, so hidden ones leave no gap in the column.
    int k = 0;
    for (const _STRUCT_DATENSPUR& track : m_pDoc->m_TrackSettings[0]) {
        if (track.bShow == 0) {
            continue;
        }
        const CNerixApp::_STRUCT_WERTE_XY* pDescriptor = Descriptor(track.iListPos1);
        // Slot 0 is used for a value number out of range, so valid numbers are shifted by one:
        // iValue1 = 3 reads slot 4.
        const size_t uSlot = track.iValue1 >= 0 && track.iValue1 < kValueDescriptorCount
                                 ? static_cast<size_t>(track.iValue1) + 1
                                 : 0;
        QString strText = FormatValue(pDescriptor ? pDescriptor->strFormat : QString(), values.dSlot[uSlot]);
        if (pDescriptor != nullptr) {
            strText += QLatin1Char(' ') + pDescriptor->strUnit;
        }
        g.setPen(ColorOf(track.crColor));
        g.drawText(QPointF(m_w - 100.0, 6.0 + 15.0 * k + dAscent), strText);
        ++k;
    }
}

void COnlineMessungGrafik::DrawLegend(QPainter& g) const {
    const bool bXY = m_pDoc->m_iScopeMode == 1;
    const size_t uMode = bXY ? 1 : 0;
    const QFontMetricsF metrics(m_Font11);
    const double dAscent = metrics.ascent();
    g.setFont(m_Font11);
    g.setRenderHint(QPainter::Antialiasing, false);
    double x = 6.0;
    // Starts one row too high because the first entry takes the line break below: in time mode -22
    // + 28 gives 6.
    double y = 6.0 - (bXY ? 15.0 : 28.0);
    bool bFirst = true;
    for (int j = 0; j < CNerixDoc::kTracks; ++j) {
        const _STRUCT_DATENSPUR& track = m_pDoc->m_TrackSettings[uMode][static_cast<size_t>(j)];
        if (track.bShow == 0) {
            continue;
        }
        const CNerixApp::_STRUCT_WERTE_XY* p1 = Descriptor(track.iListPos1);
        const CNerixApp::_STRUCT_WERTE_XY* p2 = Descriptor(track.iListPos2);
        const QString strName1 = p1 ? p1->strName : QString();
        QString strLine1;
        QString strLine2;
        if (bXY) {
            // Both names go into one arg call, so a place marker inside the first name is not
            // replaced by the second.
            strLine1 =
                QStringLiteral("%1: %2 / %3").arg(j + 1, 2).arg(strName1, p2 ? p2->strName : QString());
        } else {
            strLine1 = QStringLiteral("%1: %2").arg(j + 1, 2).arg(strName1);
            strLine2 =
                QLatin1Char(' ') +
                FormatValue(QStringLiteral("%.3lf"), m_PlotSpuren[static_cast<size_t>(j)].dUnitsPerDiv) +
                QLatin1Char(' ') + (p1 ? p1->strUnit : QString()) +
                QCoreApplication::translate("COnlineMessungGrafik", "/div");
        }
        const double dWidth =
            std::max(metrics.horizontalAdvance(strLine1), metrics.horizontalAdvance(strLine2));
        // Entries stop short of the column at m_w - 100 where DrawCursor prints its values. At a
        // width of 706 the limit is 600, so an entry 120 wide at x = 500 moves to the next row.
        if (bFirst || dWidth + x > m_w - 106.0) {
            x = 6.0;
            y += bXY ? 15.0 : 28.0;
            bFirst = false;
        }
        const QColor colour = ColorOf(track.crColor);
        g.fillRect(QRectF(x, y, 9.0, 9.0), colour);
        g.setPen(colour);
        g.drawText(QPointF(x + 9.0, y - 2.0 + dAscent), strLine1);
        if (!bXY) {
            g.drawText(QPointF(x + 9.0, y + 10.0 + dAscent), strLine2);
        }
        x += dWidth + 25.0;
    }
}

void COnlineMessungGrafik::DrawLostSamples(QPainter& g) const {
    if (!m_bLostSamples) {
        return;
    }
    const QString strText = winport::StringTable::load(kStringLostSamples);
    g.setFont(m_FontLost);
    g.setPen(QColor::fromRgba(kLost));
    const QFontMetricsF metrics(m_FontLost);
    // The text ends 60 pixels right of the middle, however long the translated string is.
    g.drawText(QPointF(m_w / 2.0 + 60.0 - metrics.horizontalAdvance(strText), m_h - 42.0 + metrics.ascent()),
               strText);
}

// Measures the time from the end of one paint to this point in the next, so the first paint only
// starts the timer and shows nothing.
void COnlineMessungGrafik::DrawFps(QPainter& g) {
    if (!theApp.m_bHovikMode) {
        return;
    }
    if (m_Timer.IsRunning()) {
        const double dMs = m_Timer.Elapsedms();
        if (dMs > 0.0) {
            m_arrFps.push_back(1000.0 / dMs);
        }
        // The shown rate is the mean of ten readings and changes only when ten are complete, which
        // keeps it readable; 40 ms between paints counts as 25 fps. Before the first mean, dashes
        // are shown.
        if (static_cast<int>(m_arrFps.size()) >= kFpsSamples) {
            double dSum = 0.0;
            for (double dFps : m_arrFps) {
                dSum += dFps;
            }
            m_dFps = dSum / static_cast<double>(m_arrFps.size());
            m_arrFps.clear();
        }
        QString strText = QStringLiteral("--.- fps");
        if (m_dFps != kNoFps) {
            strText = QString::asprintf("%.1lf fps", m_dFps);
            strText.replace(QLatin1Char('.'), CUserLocale::DecimalSeparator());
        }
        g.setFont(m_Font11);
        g.setPen(QColor::fromRgba(kAxes));
        const QFontMetricsF metrics(m_Font11);
        g.drawText(QPointF(m_w - 6.0 - metrics.horizontalAdvance(strText), m_h - 40.0 + metrics.ascent()),
                   strText);
    }
    ++m_nPaints;
    m_Timer.Start(1);
}
