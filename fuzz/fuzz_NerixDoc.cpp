// The document "*.Nerix": a file that loads gives values the program can use, and saving it again
// reads back to the same document and the same bytes.
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "FuzzSupport.h"
#include "NerixAppTables.h"
#include "winport/ScriptedPrompter.h"
#include "winport/SettingsStore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// The documents start threads: two live for the whole run instead of two an input.
CNerixDoc& Loaded() {
    // Built on the first call, which comes from the first input, so the application object and the
    // value lists set up in LLVMFuzzerInitialize already exist. Function statics are destroyed in
    // reverse order, so the application object also outlives both documents.
    static CNerixDoc doc;
    return doc;
}

CNerixDoc& Reloaded() {
    static CNerixDoc doc;
    return doc;
}

// The value indices may be -1, but every index must stay below kValueDescriptorCount. Each range
// needs finite ends with the minimum strictly below the maximum, so 0 to 0 fails; the finite test
// is needed because 0 to infinity would pass the comparison alone. A colour may use only its low
// 24 bits: 0x00FFFFFF passes, 0x01000000 does not. An offset of exactly 16384 either way still
// passes.
bool IsUsable(const _STRUCT_DATENSPUR& track) {
    return track.iValue1 >= -1 && track.iValue1 < kValueDescriptorCount &&
           track.iListPos1 < kValueDescriptorCount && track.iValue2 >= -1 &&
           track.iValue2 < kValueDescriptorCount && track.iListPos2 < kValueDescriptorCount &&
           std::isfinite(track.dMin1) && std::isfinite(track.dMax1) && track.dMin1 < track.dMax1 &&
           std::isfinite(track.dMin2) && std::isfinite(track.dMax2) && track.dMin2 < track.dMax2 &&
           (track.crColor >> 24) == 0 && std::abs(track.iOffset) <= 16384;
}

void CheckUsable(const CNerixDoc& doc) {
    for (const int iBase : doc.m_iTimeBase) {
        // Membership is tested, not a range: a number lying between two entries of the list fails
        // as well.
        fuzz::Check(std::find(kTimeBaseSamplesPerDiv.begin(), kTimeBaseSamplesPerDiv.end(), iBase) !=
                        kTimeBaseSamplesPerDiv.end(),
                    "a time base outside the list");
    }
    fuzz::Check(doc.m_iScopeMode >= 0 && doc.m_iScopeMode < CNerixDoc::kModes,
                "a scope mode outside the modes");
    for (const auto& mode : doc.m_TrackSettings) {
        for (const _STRUCT_DATENSPUR& track : mode) {
            fuzz::Check(IsUsable(track), "a track the oscilloscope cannot draw");
        }
    }
}

// Doubles are compared exactly, with no tolerance, because a save and reload must not round them.
// A NaN would differ even from itself, but CheckUsable has already ruled that out for the loaded
// document.
bool SameTracks(const CNerixDoc& a, const CNerixDoc& b) {
    for (int m = 0; m < CNerixDoc::kModes; ++m) {
        for (int t = 0; t < CNerixDoc::kTracks; ++t) {
            const _STRUCT_DATENSPUR& x = a.m_TrackSettings[static_cast<size_t>(m)][static_cast<size_t>(t)];
            const _STRUCT_DATENSPUR& y = b.m_TrackSettings[static_cast<size_t>(m)][static_cast<size_t>(t)];
            if (x.bShow != y.bShow || x.iStyle != y.iStyle || x.iValue1 != y.iValue1 ||
                x.iListPos1 != y.iListPos1 || x.dMin1 != y.dMin1 || x.dMax1 != y.dMax1 ||
                x.iValue2 != y.iValue2 || x.iListPos2 != y.iListPos2 || x.dMin2 != y.dMin2 ||
                x.dMax2 != y.dMax2 || x.iOffset != y.iOffset || x.crColor != y.crColor) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartApplication();
    winport::SettingsStore::instance().useFolder(fuzz::Folder().path());
    theApp.BuildValueLists();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Questions (a refused file, an old file's next save) get the safe answer.
    winport::ScriptedPrompter prompter;
    CNerixDoc& doc = Loaded();
    // The document is reused, so values left by the previous input must be cleared; otherwise a
    // result could depend on the order of inputs and a crash might not repeat from its own file.
    doc.SetDefaults();
    // Refusing a file is a valid outcome, and the document's contents are not examined after it.
    if (!doc.OnOpenDocument(fuzz::WriteFile("in.Nerix", fuzz::Bytes(data, size)))) {
        return 0;
    }
    CheckUsable(doc);
    // An old file is saved in the current layout only after a question; the answer is yes here.
    doc.m_bOldVersion = 0;
    const QString strSaved = fuzz::PathOf("saved.Nerix");
    fuzz::Check(doc.OnSaveDocument(strSaved), "a loaded document could not be saved");
    CNerixDoc& back = Reloaded();
    back.SetDefaults();
    fuzz::Check(back.OnOpenDocument(strSaved), "a saved document was refused");
    fuzz::Check(back.m_RegisterImage == doc.m_RegisterImage && back.m_EEPROMImage == doc.m_EEPROMImage &&
                    back.m_CfgPresets == doc.m_CfgPresets && back.m_dwReserved == doc.m_dwReserved &&
                    back.m_wReserved == doc.m_wReserved && back.m_iScopeMode == doc.m_iScopeMode &&
                    back.m_iTimeBase == doc.m_iTimeBase && back.m_bAccumulate == doc.m_bAccumulate &&
                    back.m_bLegend == doc.m_bLegend && back.m_bRefCircles == doc.m_bRefCircles &&
                    back.m_bAntialias == doc.m_bAntialias && SameTracks(back, doc),
                "the saved document did not read back the same");
    const QString strResaved = fuzz::PathOf("resaved.Nerix");
    back.m_bOldVersion = 0;
    fuzz::Check(back.OnSaveDocument(strResaved), "a reloaded document could not be saved");
    // The second file is saved from the reloaded document, so the byte comparison also covers
    // saved content that the member comparison above does not list.
    fuzz::Check(fuzz::ReadFile(strSaved) == fuzz::ReadFile(strResaved), "saving again changed the file");
    return 0;
}
