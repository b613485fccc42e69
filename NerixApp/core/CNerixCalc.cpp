/*
 * Turns raw FPGA samples into records of scaled values and those into the points of the scope
 * traces. A worker thread sleeps until data or quit is signalled; RunOnce then converts the sample
 * buffer in order, keeps the last record as the newest, rebuilds the document's traces and posts a
 * message to its window. CalcSpurenScroll does the same for a stretch of the stored stream on its
 * caller's thread. Both use the same sample buffer and traces, so both hold m_csCalc, while the
 * scroll records have a buffer of their own. Records must be computed in ascending order, because
 * each takes a counter difference from its predecessor.
 */
#include "CNerixCalc.h"

#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixStream.h"
#include "NerixAppTables.h"
#include "NerixMessages.h"
#include "winport/RegisteredMessageEvent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>

namespace {

constexpr double kAdcScale = 0.000244140625 * 0.99 * 1000.0;   // 2^-12 x 0.99 V in mV
constexpr double kOffsetScale = 0.00048828125 * 0.99 * 1000.0; // 2^-11 x 0.99 V in mV
constexpr double kGainScale = 0.00048828125;
constexpr const char* kDashes = "----------------------------------------------------------";

// A counter value: flag bits 0-1 cleared, signed, shifted right by 2.
double CounterValue(uint32_t ulValue) {
    // The cast to signed comes before the shift so that the sign is kept: 0xFFFFFFFF becomes -4
    // and then -1, and 7 becomes 4 and then 1.
    return static_cast<double>(static_cast<int32_t>(ulValue & ~3u) >> 2);
}

// The low `width` bits as a signed number; a width of 0 takes the field as it is.
double SignedField(uint32_t uField, int iWidth) {
    if (iWidth <= 0) {
        return static_cast<double>(uField);
    }
    // Shifting by 32 is undefined, so a full-width field is taken by a plain cast.
    if (iWidth >= 32) {
        return static_cast<double>(static_cast<int32_t>(uField));
    }
    const uint32_t uMask = (1u << iWidth) - 1;
    const uint32_t uValue = uField & uMask;
    const uint32_t uSign = 1u << (iWidth - 1);
    // Flipping the sign bit and subtracting its weight extends the sign. With width 8, 0xFF
    // becomes 0x7F - 0x80 = -1 and 0x7F becomes 0xFF - 0x80 = 127.
    return static_cast<double>(static_cast<int64_t>(uValue ^ uSign) - static_cast<int64_t>(uSign));
}

// In each layout the multi-turn width, the single-turn width and the two low bits that
// SplitPosition shifts out add up to 32, for example 8 + 22 + 2.
struct PositionLayout {
    int iMultiWidth;
    int iSingleBits;
    int iSingleWithInterface;
};

// Per multi-turn code: multi-turn width, single-turn field width, and the single-turn limit when
// the Interface setting is not 0.
constexpr std::array<PositionLayout, 4> kLayouts = {{{0, 30, 30}, {8, 22, 24}, {12, 18, 20}, {16, 14, 16}}};

// Splits the low 32 bits of the position as the configuration word says: bits 14-15 choose the
// layout, bit 13 marks Gray code, bits 8-12 give the single-turn resolution. With layout 1,
// 0x01000004 gives multi-turn 1 and single-turn 1.
void SplitPosition(const _STRUCT_FPGAVALUES& s, double& dSingle, double& dMulti) {
    const uint32_t c = s.ulCFGSSI;
    const int m = static_cast<int>((c >> 14) & 3);
    const int r = static_cast<int>((c >> 8) & 0x1F);
    const bool bGray = ((c >> 13) & 1) != 0;
    const auto p32 = static_cast<uint32_t>(s.ullPOS);
    const PositionLayout& layout = kLayouts[static_cast<size_t>(m)];
    const int iLimit = theApp.m_iInterface != 0 ? layout.iSingleWithInterface : layout.iSingleBits;
    // The configured resolution is capped by the layout: 25 bits in layout 1 count as 22, or as 24
    // when the Interface setting is not 0.
    const int w = std::min(r, iLimit);
    uint32_t uSingle = (p32 >> 2) & ((1u << layout.iSingleBits) - 1);
    // Without multi-turn bits the shift would be 32, which is undefined, so that case is set to 0.
    uint32_t uMulti = layout.iMultiWidth == 0 ? 0 : p32 >> (32 - layout.iMultiWidth);
    // Gray code must be resolved before the sign is taken, since the lower bits depend on the
    // higher ones.
    if (bGray) {
        uSingle = GrayToBinary(uSingle, w);
        uMulti = GrayToBinary(uMulti, layout.iMultiWidth);
    }
    dSingle = SignedField(uSingle, w);
    dMulti = SignedField(uMulti, layout.iMultiWidth);
}

// Writes the raw sample to pane 2 in many separate calls, unlike PrintBlock2, which hands over one
// string.
void DumpSample(const _STRUCT_FPGAVALUES& s) {
    theApp.PrintOut2("\r\n");
    theApp.PrintOut2("\r\n");
    theApp.PrintOut2("%s", kDashes);
    theApp.PrintOut2("\r\n");
    theApp.PrintOut2("Time: ");
    theApp.PrintOut2("%s", qPrintable(CNerixApp::AscTimeUtc(std::time(nullptr))));
    theApp.PrintOut2("\r\n");
    theApp.PrintOut2("\r\n");
    theApp.PrintOut2("\r\n");
    theApp.PrintOut2("FPGAValues:\r\n");
    // The fields are cast to int to match "%d": unsigned values from 0x80000000 up appear
    // negative, and of the position only the low 32 bits are shown.
    const std::pair<const char*, int> fields[] = {
        {"ssCOS_ADCValue: ", s.ssCOS_ADCValue},
        {"ssSIN_ADCValue: ", s.ssSIN_ADCValue},
        {"ulMVAL: ", static_cast<int>(s.ulMVAL)},
        {"ulCNT: ", static_cast<int>(s.ulCNT)},
        {"ullPOS: ", static_cast<int>(static_cast<uint32_t>(s.ullPOS))},
        {"lSIN_OffsetCorrection: ", s.lSIN_OffsetCorrection},
        {"lSIN_GainCorrection: ", s.lSIN_GainCorrection},
        {"lCOS_OffsetCorrection: ", s.lCOS_OffsetCorrection},
        {"lCOS_GainCorrection: ", s.lCOS_GainCorrection},
        {"ulATAN_BQ: ", static_cast<int>(s.ulATAN_BQ)},
        {"ulATAN_PHI: ", static_cast<int>(s.ulATAN_PHI)},
        {"lDPHI: ", s.lDPHI},
        {"lSIN_CorrectedADC: ", s.lSIN_CorrectedADC},
        {"lCOS_CorrectedADC: ", s.lCOS_CorrectedADC},
        {"ulBetragsQuadrat: ", static_cast<int>(s.ulBetragsQuadrat)},
    };
    for (const auto& [pszLabel, iValue] : fields) {
        theApp.PrintOut2("%s%d\r\n", pszLabel, iValue);
    }
    theApp.PrintOut2("%s\r\n", kDashes);
}

void LogResult(const char* pszFunction, BOOL bResult) {
    if (theApp.IsDebugLogged(DEBUG_KIND_RETURN)) {
        theApp.PrintOut1("\r\n%s\r\nTime: %s\r\n%s returns: %d\r\n", kDashes,
                         qPrintable(CNerixApp::AscTimeUtc(std::time(nullptr))), pszFunction, bResult);
    }
}

// A value index as a slot of a computed record: -1 (and anything unusable) reads the time stamp.
size_t SlotOf(int iValue) {
    // Value 8 reads slot 9, for example. Slot 0 is set to 0.0 by CalcFPGAValues, so an unusable
    // index yields a flat zero.
    return iValue >= 0 && iValue < kValueDescriptorCount ? static_cast<size_t>(iValue) + 1 : 0;
}

} // namespace

unsigned GrayToBinary(unsigned uValue, int n) {
    if (n <= 0) {
        return 0;
    }
    // Bits above the code's width would spread into the result, so they are cleared; from 32 bits
    // on there are none, and the shift would be undefined.
    if (n < 32) {
        uValue &= (1u << n) - 1;
    }
    unsigned uResult = uValue;
    // Each result bit is the XOR of all code bits from its place upwards; doubling the shift gets
    // there in five steps. For 110 with n = 3: 110 ^ 011 = 101, then 101 ^ 001 = 100, which is 4.
    for (unsigned uShift = 1; uShift < 32; uShift <<= 1) {
        uResult ^= uResult >> uShift;
    }
    return uResult;
}

void CalcFPGAValues(const _STRUCT_FPGAVALUES* pSample, _STRUCT_FPGAVALUES_CALC* pOut,
                    const _STRUCT_FPGAVALUES_CALC* pPrevious) {
    const _STRUCT_FPGAVALUES& s = *pSample;
    std::array<double, _STRUCT_FPGAVALUES_CALC::kSlots>& d = pOut->dSlot;
    d[0] = 0.0;
    // One step is about 0.2417 mV, so a raw 1000 gives about 241.7 mV.
    d[1] = s.ssSIN_ADCValue * kAdcScale;
    d[2] = s.lSIN_OffsetCorrection * kOffsetScale;
    // The gain has a base of 0.5: a raw 1024 gives 0.5 + 0.5 = 1.0.
    d[3] = s.lSIN_GainCorrection * kGainScale + 0.5;
    d[4] = s.lSIN_CorrectedADC * kAdcScale;
    d[5] = s.ssCOS_ADCValue * kAdcScale;
    d[6] = s.lCOS_OffsetCorrection * kOffsetScale;
    d[7] = s.lCOS_GainCorrection * kGainScale + 0.5;
    d[8] = s.lCOS_CorrectedADC * kAdcScale;
    // Length of the corrected sine and cosine pair, so slots 4 and 8 must be filled first: 300 and
    // 400 mV give 500 mV.
    d[9] = std::sqrt(d[4] * d[4] + d[8] * d[8]);
    d[10] = static_cast<double>(s.ulATAN_BQ);
    d[11] = static_cast<double>(s.ulBetragsQuadrat);
    d[12] = CounterValue(s.ulMVAL);
    d[13] = CounterValue(s.ulCNT);
    SplitPosition(s, d[14], d[15]);
    // The counter's change since the previous record. Without a predecessor slot 16 keeps what the
    // caller's record already held.
    if (pPrevious != nullptr) {
        d[16] = d[13] - pPrevious->dSlot[13];
    }
    d[17] = static_cast<double>(s.ulATAN_PHI);
    d[18] = static_cast<double>(s.lDPHI);
    if (theApp.IsDebugLogged(DEBUG_KIND_MEASURE)) {
        DumpSample(s);
    }
}

CNerixCalc::CNerixCalc(CNerixDoc* pDoc) : m_pDoc(pDoc) {
    // Started in the body, when all members exist, because the thread uses the events at once.
    m_thread = std::thread([this] { ThreadProc(); });
}

CNerixCalc::~CNerixCalc() {
    StopThread();
}

void CNerixCalc::StopThread() {
    // Makes a second call harmless, such as the destructor's after an explicit stop. The caller
    // must not hold m_csCalc: the worker may be waiting for it, and join would then never return.
    if (m_thread.joinable()) {
        m_evQuit.set();
        m_thread.join();
    }
}

// Takes no lock itself; the buffers are shared with the worker, so CalcSpurenScroll calls it under
// m_csCalc. A new size replaces all three buffers with zeroed ones, an unchanged size keeps their
// contents.
void CNerixCalc::SetSize(int n) {
    n = std::clamp(n, 0, _STRUCT_SPUR::kMaxPoints);
    if (n == m_nSize) {
        return;
    }
    m_nSize = n;
    const auto nEntries = static_cast<size_t>(n);
    m_pSamples.assign(nEntries, _STRUCT_FPGAVALUES{});
    m_pValues.assign(nEntries, _STRUCT_FPGAVALUES_CALC{});
    m_pScrollValues.assign(nEntries, _STRUCT_FPGAVALUES_CALC{});
    m_nCount = std::min(m_nCount, n);
}

void CNerixCalc::CalcSpuren(const _STRUCT_FPGAVALUES_CALC* pValues, int n) {
    const int iMode = m_pDoc->m_iScopeMode == 1 ? 1 : 0;
    // A trace has room for kMaxPoints points, so the count is capped before they are written.
    n = std::clamp(n, 0, _STRUCT_SPUR::kMaxPoints);
    for (size_t j = 0; j < CNerixDoc::kTracks; ++j) {
        const _STRUCT_DATENSPUR& t = m_pDoc->m_TrackSettings[static_cast<size_t>(iMode)][j];
        _STRUCT_SPUR& spur = m_pDoc->m_Spuren[j];
        // A hidden track is skipped before its count is reset, so its earlier points stay.
        if (t.bShow == 0) {
            continue;
        }
        const size_t uSlot1 = SlotOf(t.iValue1);
        const size_t uSlot2 = SlotOf(t.iValue2);
        spur.nCount = 0;
        for (int k = 0; k < n; ++k) {
            const std::array<double, _STRUCT_FPGAVALUES_CALC::kSlots>& v = pValues[k].dSlot;
            double dX = 0.0;
            double dY = 0.0;
            // Mode 0 plots one value over the sample index: with scale 2 and offset 10, sample 3
            // lies at x = 16. Mode 1 plots the second value over the first.
            if (iMode == 0) {
                dX = k * spur.dScaleX + spur.dOffsetX;
                dY = spur.dScaleY * v[uSlot1] + spur.dOffsetY;
            } else {
                dX = spur.dScaleX * v[uSlot1] + spur.dOffsetX;
                dY = spur.dScaleY * v[uSlot2] + spur.dOffsetY;
            }
            spur.Points[spur.nCount++] = {static_cast<float>(dX), static_cast<float>(dY)};
        }
    }
}

void CNerixCalc::ClearTraces() {
    for (_STRUCT_SPUR& spur : m_pDoc->m_Spuren) {
        // Resetting the count is enough to empty a trace; hidden tracks are emptied too.
        spur.nCount = 0;
    }
}

void CNerixCalc::ThreadProc() {
    // The order fixes the results below: index 0 is quit, index 1 is data. Any other result just
    // waits again.
    winport::Event* const events[] = {&m_evQuit, &m_evData};
    for (;;) {
        const uint32_t dwResult = winport::waitForAny(events, winport::INFINITE_WAIT);
        if (dwResult == winport::WAIT_OBJECT_0) {
            return;
        }
        if (dwResult == winport::WAIT_OBJECT_0 + 1) {
            RunOnce();
        }
    }
}

void CNerixCalc::RunOnce() {
    std::lock_guard lock(m_csCalc);
    const int nCount = std::min(m_nCount, m_nSize);
    if (m_bReadOK && nCount > 0) {
        for (int i = 0; i < nCount; ++i) {
            // The first sample continues from the last record of the previous run, so the counter
            // difference has no gap between batches: 100 then 103 gives 3.
            const _STRUCT_FPGAVALUES_CALC* pPrevious =
                i == 0 ? &m_NewestValues : &m_pValues[static_cast<size_t>(i) - 1];
            CalcFPGAValues(&m_pSamples[static_cast<size_t>(i)], &m_pValues[static_cast<size_t>(i)],
                           pPrevious);
        }
        // Saved only after the loop, whose first step still needs the old newest record.
        m_NewestSample = m_pSamples[static_cast<size_t>(nCount) - 1];
        m_NewestValues = m_pValues[static_cast<size_t>(nCount) - 1];
        // Hold freezes the traces only; the newest values go on being updated.
        if (!m_bHold) {
            CalcSpuren(m_pValues.data(), nCount);
        }
    } else {
        // After a failed read or an empty batch the next run's first counter difference is taken
        // against 0. The window is told in this case as well.
        m_NewestValues = {};
        ClearTraces();
    }
    ++m_nRuns;
    winport::postMessage(m_pDoc->DocWindow(), WM_USER_NEW_FPGA_VALUES_CALC);
}

BOOL CNerixCalc::CalcSpurenScroll(int nFirst, int nPos, int nStored, CNerixStream& stream) {
    BOOL bResult = 0;
    {
        std::lock_guard lock(m_csCalc);
        // The view is ten divisions wide, so 15 samples per division need 150 records.
        SetSize(10 * m_pDoc->CurrentTimeBase());
        nFirst = std::max(nFirst, 0);
        // Until the stored count reaches the maximum, the write position limits what can be read;
        // after that, the stored count does.
        const int64_t llAvailable = nStored < theApp.m_iMaxSampleCount ? nPos : nStored;
        // Computed in 64 bits and cut to the view: with 1000 available, a start at 900 and a size
        // of 150, 100 records remain. A start beyond the end gives 0 or less and empties the
        // traces.
        const auto nCount = static_cast<int>(std::min<int64_t>(m_nSize, llAvailable - nFirst));
        if (nCount > 0 && stream.ReadFromStartSample1(
                              nFirst, std::span(m_pSamples).first(static_cast<size_t>(nCount)), nPos, 1)) {
            for (size_t i = 0; i < static_cast<size_t>(nCount); ++i) {
                // The sample before the first one is not loaded, so the first record gets no
                // counter difference.
                CalcFPGAValues(&m_pSamples[i], &m_pScrollValues[i],
                               i == 0 ? nullptr : &m_pScrollValues[i - 1]);
            }
            CalcSpuren(m_pScrollValues.data(), nCount);
            bResult = 1;
        } else {
            ClearTraces();
        }
    }
    // Logged after the lock is released, so that writing this item does not hold up the worker.
    LogResult("CNerixCalc::CalcSpurenScroll", bResult);
    return bResult;
}

BOOL CNerixCalc::UpdateFPGAValuesCursor(int nIndex, int nPos, CNerixStream& stream) {
    _STRUCT_FPGAVALUES sample{};
    const BOOL bResult = stream.ReadFromStartSample1(nIndex, std::span(&sample, 1), nPos, 0);
    // On a failed read the cursor keeps its previous values. No lock is taken: the sample is local
    // and RunOnce does not touch m_CursorValues.
    if (bResult) {
        CalcFPGAValues(&sample, &m_CursorValues, nullptr);
    }
    LogResult("CNerixCalc::UpdateFPGAValuesCursor", bResult);
    return bResult;
}
