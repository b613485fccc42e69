/*
 * Holds the document's settings and moves them between defaults, memory and the file. On a load,
 * Serialize takes the computation lock, sets the defaults, lets SerializeBody overwrite them field
 * by field and has ValidateLoaded replace values out of range. A save runs the same SerializeBody,
 * so one sequence defines the file layout in both directions. m_bOldVersion links the two: a load
 * sets it for an older schema, and OnSaveDocument then asks before it writes. The constructor has
 * to fill the settings before it starts the two threads that work on this object.
 */
#include "CNerixDoc.h"

#include "CNerixApp.h"
#include "NerixAppTables.h"
#include "winport/FileChooser.h"
#include "winport/MessageWindow.h"
#include "winport/Prompter.h"
#include "winport/StringTable.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kStringNote = 301;
constexpr unsigned kStringOldVersion = 302;
constexpr unsigned kStringFileFilter = 229;

// The register image words in the order the file keeps them: the first block, PRE_MT as one
// double word, then the rest. PRE_ST (words 14, 15) comes last, in schema 2 only.
constexpr int kFirstBlock[] = {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 4, 5, 6, 7};
// Words 18 to 32 follow PRE_MT in the file. Words 33 and 34 are in neither block, so after a load
// they keep the 0 that SetDefaults gave them.
constexpr int kSecondBlockFirst = 18;
constexpr int kSecondBlockLast = 32;

constexpr std::array<COLORREF, CNerixDoc::kTracks> kTrackColors = {
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 255),
    RGB(255, 128, 255), RGB(255, 128, 128), RGB(128, 128, 255), RGB(255, 128, 0),
};

// An offset beyond this is far outside any plot a screen can hold.
constexpr int kMaxTrackOffset = 16384;

// Splits a double word over two neighbouring words, low half first: 0x00FF0910 at word 0 gives
// 0x0910 in word 0 and 0x00FF in word 1. The index is not checked here, so iWord + 1 must lie
// inside the image.
void SetRegisterWords(std::array<WORD, CNerixDoc::kRegisterWords>& image, int iWord, DWORD dwValue) {
    image[static_cast<size_t>(iWord)] = static_cast<WORD>(dwValue & 0xFFFF);
    image[static_cast<size_t>(iWord) + 1] = static_cast<WORD>(dwValue >> 16);
}

// -1 is accepted because it is the default of a track that has no value assigned.
bool IsValueIndex(int iValue) {
    return iValue >= -1 && iValue < kValueDescriptorCount;
}

// The finite test also rejects NaN. The strict comparison rejects an empty range such as 5.0 to
// 5.0, whose width of 0 could not serve as a divisor.
bool IsUsableRange(double dMin, double dMax) {
    return std::isfinite(dMin) && std::isfinite(dMax) && dMin < dMax;
}

} // namespace

// SetDefaults runs here before m_pCalc exists, so it takes no lock, and before the default EEPROM
// image is loaded, so the image is assigned again afterwards. If the resource cannot be loaded, a
// value-initialised image stands in. The threads start last, the computation first, because the
// acquisition works towards it.
CNerixDoc::CNerixDoc() : m_Spuren(kTracks) {
    SetDefaults();
    m_DefaultEEPROMImage = LoadEepromImageResource(IDR_EEPROM_DEFAULT_DOC).value_or(EepromImage{});
    m_EEPROMImage = m_DefaultEEPROMImage;
    m_pCalc = std::make_unique<CNerixCalc>(this);
    m_AcquisitionThread = std::thread([this] { AcquisitionThreadProc(); });
}

// An empty list falls back to the third entry of the built-in table, so a time base is returned
// even when the application has none configured. A list of two entries gives its first.
int CNerixDoc::DefaultTimeBase() {
    CDynamicArray<CNerixApp::_STRUCT_WERTE_OSZI>& list = theApp.m_listWerteOszi;
    if (list.m_nCount >= 3) {
        return list.GetAt(2).nSamplesPerDiv;
    }
    if (list.m_nCount > 0) {
        return list.GetAt(0).nSamplesPerDiv;
    }
    return kTimeBaseSamplesPerDiv[2];
}

COLORREF CNerixDoc::DefaultTrackColor(int iTrack) {
    // The modulo keeps the index inside the table: track 8 would get the colour of track 0 again.
    return kTrackColors[static_cast<size_t>(iTrack) % kTrackColors.size()];
}

// Without a computation the returned lock owns no mutex, and its destructor then does nothing.
// This lets SetDefaults run inside the constructor.
std::unique_lock<std::recursive_mutex> CNerixDoc::LockCalc() {
    return m_pCalc ? std::unique_lock(m_pCalc->m_csCalc) : std::unique_lock<std::recursive_mutex>();
}

// The computation reads the scope mode and track settings under its lock: they change under it.
void CNerixDoc::SetDefaults() {
    // Serialize calls this while it already holds the same lock, which works only because the
    // mutex is recursive.
    const auto lock = LockCalc();
    // Registers not set below, such as RI_CNTRLO and RI_MANUFAC, stay 0.
    m_RegisterImage.fill(0);
    SetRegisterWords(m_RegisterImage, RI_CFG1, 0x00FF0910);
    SetRegisterWords(m_RegisterImage, RI_CFG2, 0x0600000A);
    SetRegisterWords(m_RegisterImage, RI_CNTRLG, 0x04000400);
    SetRegisterWords(m_RegisterImage, RI_CFG3, 0x00000004);
    SetRegisterWords(m_RegisterImage, RI_CFG4, 0x02000000);
    SetRegisterWords(m_RegisterImage, RI_CFGSSI, 0x30301E00);
    m_CfgPresets = {{{0x00FF0910, 0x0600000A, 0x00000004, 0x00000000},
                     {0x007F0010, 0x0600000B, 0x00000004, 0x0FFF7FFF},
                     {0x7F7F0850, 0x00001100, 0x00008004, 0x1FFFFFFF}}};
    m_dwReserved = {0, 0};
    m_wReserved = {0x0200, 0x0002, 0x0200, 0x0002};
    m_EEPROMImage = m_DefaultEEPROMImage;
    m_iScopeMode = 0;
    m_iTimeBase.fill(DefaultTimeBase());
    m_bAccumulate = 0;
    m_bAccuReset = 0;
    m_bRefCircles = 0;
    m_bAntialias = 0;
    m_bLegend = 1;
    for (int iMode = 0; iMode < kModes; ++iMode) {
        for (int iTrack = 0; iTrack < kTracks; ++iTrack) {
            _STRUCT_DATENSPUR track;
            // Mode 0 starts with style 0 and mode 1 with style 1; ValidateTrack falls back to the
            // same pair.
            track.iStyle = iMode == 0 ? 0 : 1;
            track.crColor = DefaultTrackColor(iTrack);
            m_TrackSettings[static_cast<size_t>(iMode)][static_cast<size_t>(iTrack)] = track;
        }
    }
}

// Words 2 and 3 holding 0x000A and 0x0600 give 0x0600000A. The high word is widened to DWORD
// before the shift, so its top bit does not land in the sign of an int.
DWORD CNerixDoc::GetRegister32(int iWord) const {
    return static_cast<DWORD>(m_RegisterImage.at(static_cast<size_t>(iWord))) |
           static_cast<DWORD>(m_RegisterImage.at(static_cast<size_t>(iWord) + 1)) << 16;
}

void CNerixDoc::SetRegister32(int iWord, DWORD dwValue) {
    (void)m_RegisterImage.at(static_cast<size_t>(iWord) + 1);
    // The checked access to the upper word comes first, because SetRegisterWords writes unchecked.
    // An iWord of 34 therefore throws std::out_of_range before either half is changed.
    SetRegisterWords(m_RegisterImage, iWord, dwValue);
}

// A load replaces the settings the computation reads in one step, so no run mixes two documents.
void CNerixDoc::Serialize(CArchive& ar) {
    const auto lock = ar.IsLoading() ? LockCalc() : std::unique_lock<std::recursive_mutex>();
    const WORD wSchema = ar.SerializeClassHeader(kClassName, kSchema);
    if (ar.IsLoading()) {
        // A newer schema is refused before SetDefaults, so up to this point the settings are
        // untouched.
        if (wSchema > kSchema) {
            throw CArchiveException(CArchiveException::badSchema, ar.FileName());
        }
        // Defaults come first so that whatever the file lacks, such as PRE_ST in an older schema,
        // has a defined value and not that of the previous document.
        SetDefaults();
    }
    if (!ar.IsLoading()) {
        SerializeBody(ar, wSchema);
        return;
    }
    try {
        SerializeBody(ar, wSchema);
    } catch (const CArchiveException&) {
        // Half a file is never left for the computation to index with.
        SetDefaults();
        // Rethrown so that the caller still learns of the failed load.
        throw;
    }
    // Runs while the lock is still held, so the computation does not see the raw values from the
    // file.
    ValidateLoaded();
    m_bOldVersion = wSchema < kSchema ? 1 : 0;
}

void CNerixDoc::SerializeBody(CArchive& ar, WORD wSchema) {
    for (const int iWord : kFirstBlock) {
        ar.Exchange(m_RegisterImage[static_cast<size_t>(iWord)]);
    }
    // Exchange needs a DWORD to work on, so PRE_MT passes through a local. On a load the local
    // receives the file's value and is split into words 16 and 17; on a save the same value is
    // written back unchanged.
    DWORD dwPreMT = GetRegister32(RI_PRE_MT);
    ar.Exchange(dwPreMT);
    SetRegisterWords(m_RegisterImage, RI_PRE_MT, dwPreMT);
    for (int iWord = kSecondBlockFirst; iWord <= kSecondBlockLast; ++iWord) {
        ar.Exchange(m_RegisterImage[static_cast<size_t>(iWord)]);
    }
    for (auto& column : m_CfgPresets) {
        for (DWORD& dwValue : column) {
            ar.Exchange(dwValue);
        }
    }
    for (DWORD& dwValue : m_dwReserved) {
        ar.Exchange(dwValue);
    }
    for (WORD& wValue : m_wReserved) {
        ar.Exchange(wValue);
    }
    for (WORD& wValue : m_EEPROMImage) {
        ar.Exchange(wValue);
    }
    // The order of this list is the file's order. m_bAccuReset is not in it and is therefore not
    // kept in the file.
    for (int* pValue : {&m_iScopeMode, &m_iTimeBase[0], &m_iTimeBase[1], &m_bAccumulate, &m_bRefCircles,
                        &m_bLegend, &m_bAntialias}) {
        ar.Exchange(*pValue);
    }
    // The file runs by track and then by mode, the reverse of the array's indexing: track 0 mode
    // 0, track 0 mode 1, track 1 mode 0 and so on.
    for (int iTrack = 0; iTrack < kTracks; ++iTrack) {
        for (int iMode = 0; iMode < kModes; ++iMode) {
            SerializeTrack(ar, m_TrackSettings[static_cast<size_t>(iMode)][static_cast<size_t>(iTrack)]);
        }
    }
    // PRE_ST stands at the very end so that the older layout is a plain prefix of the newer one.
    if (wSchema >= kSchema) {
        ar.Exchange(m_RegisterImage[RI_PRE_ST]);
        ar.Exchange(m_RegisterImage[RI_PRE_ST + 1]);
    }
}

// The order differs from the struct: the colour comes third, and each maximum precedes its
// minimum. Changing it would misread existing files.
void CNerixDoc::SerializeTrack(CArchive& ar, _STRUCT_DATENSPUR& track) {
    ar.Exchange(track.bShow);
    ar.Exchange(track.iStyle);
    ar.Exchange(track.crColor);
    ar.Exchange(track.iValue1);
    ar.Exchange(track.iListPos1);
    ar.Exchange(track.dMax1);
    ar.Exchange(track.dMin1);
    ar.Exchange(track.iValue2);
    ar.Exchange(track.iListPos2);
    ar.Exchange(track.dMax2);
    ar.Exchange(track.dMin2);
    ar.Exchange(track.iOffset);
}

void CNerixDoc::ValidateLoaded() {
    if (m_iScopeMode != 0 && m_iScopeMode != 1) {
        m_iScopeMode = 0;
    }
    for (int& iTimeBase : m_iTimeBase) {
        // The time base must be an exact entry of the table; a value between two entries is
        // replaced, not rounded.
        if (std::find(kTimeBaseSamplesPerDiv.begin(), kTimeBaseSamplesPerDiv.end(), iTimeBase) ==
            kTimeBaseSamplesPerDiv.end()) {
            iTimeBase = DefaultTimeBase();
        }
    }
    for (BOOL* pFlag : {&m_bAccumulate, &m_bRefCircles, &m_bLegend, &m_bAntialias}) {
        *pFlag = *pFlag != 0 ? 1 : 0;
    }
    for (int iMode = 0; iMode < kModes; ++iMode) {
        for (int iTrack = 0; iTrack < kTracks; ++iTrack) {
            ValidateTrack(iMode, iTrack);
        }
    }
}

void CNerixDoc::ValidateTrack(int iMode, int iTrack) {
    _STRUCT_DATENSPUR& track = m_TrackSettings[static_cast<size_t>(iMode)][static_cast<size_t>(iTrack)];
    const _STRUCT_DATENSPUR defaults;
    track.bShow = track.bShow != 0 ? 1 : 0;
    if (track.iStyle != 0 && track.iStyle != 1) {
        track.iStyle = iMode == 0 ? 0 : 1;
    }
    // Value index and list position are set together; one out of range discards both.
    if (!IsValueIndex(track.iValue1) || !IsValueIndex(track.iListPos1)) {
        track.iValue1 = track.iListPos1 = -1;
    }
    if (!IsValueIndex(track.iValue2) || !IsValueIndex(track.iListPos2)) {
        track.iValue2 = track.iListPos2 = -1;
    }
    if (!IsUsableRange(track.dMin1, track.dMax1)) {
        track.dMin1 = defaults.dMin1;
        track.dMax1 = defaults.dMax1;
    }
    if (!IsUsableRange(track.dMin2, track.dMax2)) {
        track.dMin2 = defaults.dMin2;
        track.dMax2 = defaults.dMax2;
    }
    // An offset of 16384 or -16384 is kept; 16385 becomes 0 and is not clamped to the limit.
    if (track.iOffset < -kMaxTrackOffset || track.iOffset > kMaxTrackOffset) {
        track.iOffset = 0;
    }
    // A COLORREF uses only the low 24 bits, so a set bit in the top byte marks a value that is no
    // plain colour.
    if ((track.crColor & 0xFF000000u) != 0) {
        track.crColor = DefaultTrackColor(iTrack);
    }
}

void CNerixDoc::SetModifiedFlag(BOOL bModified) {
    CDocumentEx::SetModifiedFlag(bModified);
    UpdateFrameCounts();
}

BOOL CNerixDoc::OnNewDocument() {
    if (!CDocumentEx::OnNewDocument()) {
        return 0;
    }
    // SetDefaults leaves m_bOldVersion alone, so it is cleared separately; otherwise a new
    // document would inherit the question meant for the old file.
    SetDefaults();
    m_bOldVersion = 0;
    return 1;
}

BOOL CNerixDoc::OnOpenDocument(const QString& strPath) {
    return CDocumentEx::OnOpenDocument(strPath) ? 1 : 0;
}

BOOL CNerixDoc::OnSaveDocument(const QString& strPath) {
    if (m_bOldVersion) {
        const int iAnswer = winport::Prompter::current().messageBox(
            winport::StringTable::load(kStringOldVersion), winport::StringTable::load(kStringNote),
            winport::MB_YESNO | winport::MB_ICONWARNING);
        // Any answer but Yes returns 0 before anything is written, and OnFileSaveAs then keeps the
        // old path.
        if (iAnswer != winport::IDYES) {
            return 0;
        }
    }
    m_bOldVersion = 0;
    return CDocumentEx::OnSaveDocument(strPath);
}

void CNerixDoc::ReportSaveLoadException(const QString& strPath, const CArchiveException* pException,
                                        BOOL bSaving) {
    CDocumentEx::ReportSaveLoadException(strPath, pException, bSaving);
    // A failed save leaves the document as it is, so the user's settings survive. Only a failed
    // load goes on to the defaults, and the views are initialised again to show them.
    if (bSaving) {
        return;
    }
    SetDefaults();
    m_bOldVersion = 0;
    InitialUpdateAll();
}

BOOL CNerixDoc::OnFileSaveAs() {
    const std::optional<QString> strPath =
        winport::FileChooser::current().saveFile({{},
                                                  theApp.m_strDocumentDirectory,
                                                  {},
                                                  winport::StringTable::load(kStringFileFilter),
                                                  theApp.m_strFilterExt});
    // A missing or empty path means that no file was chosen, and nothing is changed.
    if (!strPath || strPath->isEmpty()) {
        return 0;
    }
    if (!OnSaveDocument(*strPath)) {
        return 0;
    }
    SetPathName(*strPath, 1);
    theApp.m_strDocumentDirectory = QFileInfo(*strPath).absolutePath();
    return 1;
}

BOOL CNerixDoc::OnFileSave() {
    if (GetPathName().isEmpty()) {
        return OnFileSaveAs();
    }
    return OnSaveDocument(GetPathName());
}
