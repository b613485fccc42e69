#pragma once

#include "NerixFpgaValues.h"
#include "winport/Event.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class CNerixDoc;
class CNerixStream;

// One oscilloscope trace: points in plot pixels and the scales the plot writes.
struct _STRUCT_SPUR {
    static constexpr int kMaxPoints = 4800;
    struct Point {
        float x;
        float y;
    };
    Point Points[kMaxPoints];
    int nCount;
    double dScaleX;
    double dScaleY;
    double dOffsetX;
    double dOffsetY;
    double dUnitsPerDiv;
};

// One computed record from a raw sample; with a previous record, slot 16 is the count difference.
void CalcFPGAValues(const _STRUCT_FPGAVALUES* pSample, _STRUCT_FPGAVALUES_CALC* pOut,
                    const _STRUCT_FPGAVALUES_CALC* pPrevious);
// Gray-code decoding of the low n bits (n = 0 gives 0).
unsigned GrayToBinary(unsigned uValue, int n);

// The computation context of the document: raw samples of one oscilloscope screen, their computed
// records and the traces, recomputed by a worker thread after every acquisition tick.
class CNerixCalc {
public:
    // Starts the computation thread.
    explicit CNerixCalc(CNerixDoc* pDoc);
    // Stops and joins the thread.
    ~CNerixCalc();
    CNerixCalc(const CNerixCalc&) = delete;
    CNerixCalc& operator=(const CNerixCalc&) = delete;

    // The caller holds m_csCalc. n is capped at the trace length.
    void SetSize(int n);
    // The caller holds m_csCalc.
    void CalcSpuren(const _STRUCT_FPGAVALUES_CALC* pValues, int n);
    BOOL CalcSpurenScroll(int nFirst, int nPos, int nStored, CNerixStream& stream);
    BOOL UpdateFPGAValuesCursor(int nIndex, int nPos, CNerixStream& stream);
    // Stops the thread (the document does this before the things the thread uses go).
    void StopThread();

    std::vector<_STRUCT_FPGAVALUES> m_pSamples;
    _STRUCT_FPGAVALUES m_NewestSample{};
    std::vector<_STRUCT_FPGAVALUES_CALC> m_pValues;
    std::vector<_STRUCT_FPGAVALUES_CALC> m_pScrollValues;
    _STRUCT_FPGAVALUES_CALC m_NewestValues{};
    _STRUCT_FPGAVALUES_CALC m_CursorValues{};
    std::recursive_mutex m_csCalc;
    winport::Event m_evData;
    winport::Event m_evQuit;
    BOOL m_bReadOK = 0;
    CNerixDoc* m_pDoc;
    std::atomic<int> m_bHold{0};
    int m_nSize = 0;
    int m_nCount = 0;
    // Runs of the thread so far (read by tests and benchmarks).
    std::atomic<int> m_nRuns{0};

private:
    void ThreadProc();
    void RunOnce();
    void ClearTraces();

    std::thread m_thread;
};
