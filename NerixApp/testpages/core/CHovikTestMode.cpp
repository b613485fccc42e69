/*
 * Enters and leaves the test mode as a pair of mirrored sequences. A non-null m_pProgrammer marks
 * the mode as on, and the document pointer and the permit are set and cleared along with it.
 */
#include "CHovikTestMode.h"

#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "platform/Clock.h"

namespace {

constexpr BYTE kChannelBRegister = 0xFF;

} // namespace

CHovikTestMode::~CHovikTestMode() {
    Deactivate();
}

void CHovikTestMode::Activate(CNerixDoc& doc) {
    if (IsActive()) {
        return;
    }
    // Held in a local until the permit is certain, so a refusal leaves the object and the device
    // untouched.
    auto pPermit = std::make_unique<CEepromWriteLock>(CEepromWriteLock::EUse::Write,
                                                      CEepromWriteLock::EHolder::TestMode);
    if (!pPermit->IsHeld()) {
        return;
    }
    m_pPermit = std::move(pPermit);
    m_pDoc = &doc;
    m_pProgrammer = std::make_unique<CConfigProgrammer>(doc);
    m_pProgrammer->BeginChannelB();
    if (g_Modell.m_pSpiChannelB != nullptr) {
        g_Modell.m_pSpiChannelB->ToggleChipSelect(0);
    }
    platform::Clock::sleepMs(CConfigProgrammer::kFramePauseMs);
    WriteOutputChannelB(kChannelBRegister, kChbTestMode, 0, 0);
    m_pProgrammer->EnableWrite();
    doc.SetModifiedFlag(1);
}

void CHovikTestMode::Deactivate() {
    if (!IsActive()) {
        return;
    }
    // Undoes Activate in reverse: the write enable goes first, while the channel-B framing is
    // still open.
    m_pProgrammer->RestoreWrite();
    m_pProgrammer->EndChannelB();
    m_pDoc->SetModifiedFlag(1);
    m_pProgrammer.reset();
    m_pDoc = nullptr;
    // Released last, so the permit covers the whole way out.
    m_pPermit.reset();
}

void CHovikTestMode::Toggle(CNerixDoc& doc) {
    if (IsActive()) {
        Deactivate();
    } else {
        Activate(doc);
    }
}
