/*
 * Hosts the inner test pages on tabs and moves the configuration between the document and the IC's
 * EEPROM. The constructor takes the pages from a shared table of factories, so the factories must
 * be registered before the page is built. A document handed to UpdateFromDocument goes on to the
 * inner pages and also decides whether the two buttons work. A read runs at once and refreshes the
 * pages from the document; a write runs in a job on a copy, and its result is taken into the
 * document when the job ends.
 */
#include "CConfigPageTestAdjustDlg.h"

#include "CConfigProgrammer.h"
#include "CConnectionState.h"
#include "CNerixApp.h"
#include "CNerixDoc.h"
#include "CNerixModell.h"
#include "CProductionTest.h"
#include "winport/Prompter.h"
#include "winport/StringTable.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// String ids in tab order, which is not numeric order: position 4 loads 524 and position 6 loads
// 522. The index must match the position given to SetInnerPageFactory, or a page stands under
// another's title.
constexpr std::array<unsigned, CConfigPageTestAdjustDlg::kInnerPages> kTabTexts = {518, 519, 520, 521,
                                                                                   524, 525, 522, 523};
// Bold on Qt 6's weight scale of 1 to 1000.
constexpr int kBold = 700;

// A static inside the function is built on first use, so factories can be registered even while
// other static objects are still being initialised.
std::array<CConfigPageTestAdjustDlg::InnerPageFactory, CConfigPageTestAdjustDlg::kInnerPages>& Factories() {
    static std::array<CConfigPageTestAdjustDlg::InnerPageFactory, CConfigPageTestAdjustDlg::kInnerPages>
        factories;
    return factories;
}

void ShowMessage(unsigned nText, unsigned nIcon) {
    winport::Prompter::current().messageBox(winport::StringTable::load(nText),
                                            winport::StringTable::load(CConfigProgrammer::IDS_CAPTION),
                                            winport::MB_OK | nIcon);
}

} // namespace

// at() throws std::out_of_range outside 0 to 7; a negative position turns into a huge index and
// throws too. A later call for the same position replaces the factory, but a page already built
// keeps its widgets.
void CConfigPageTestAdjustDlg::SetInnerPageFactory(int iPosition, InnerPageFactory factory) {
    Factories().at(static_cast<std::size_t>(iPosition)) = std::move(factory);
}

CConfigPageTestAdjustDlg::CConfigPageTestAdjustDlg(QWidget* pParent) : QWidget(pParent) {
    setProperty("id", int{IDD});
    m_pTabs = new QTabWidget(this);
    QFont font = m_pTabs->tabBar()->font();
    font.setWeight(static_cast<QFont::Weight>(kBold));
    m_pTabs->tabBar()->setFont(font);
    m_pTabs->setUsesScrollButtons(false); // every tab shows; the window makes room for the row
    for (std::size_t i = 0; i < kTabTexts.size(); ++i) {
        const InnerPageFactory& factory = Factories()[i];
        // A blank widget stands in for a missing factory, so the later tabs keep their positions
        // and titles.
        m_pages[i] = factory ? factory(m_pTabs) : new QWidget(m_pTabs);
        m_pTabs->addTab(m_pages[i], winport::StringTable::load(kTabTexts[i]));
    }
    m_pReadEeprom = new QPushButton(tr("Read EEPROM"), this);
    m_pWriteEeprom = new QPushButton(tr("Write EEPROM"), this);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(m_pReadEeprom);
    pButtons->addWidget(m_pWriteEeprom);
    // Present in the form, never in use.
    for (const QString& strText : {tr("Verify"), tr("Read register"), tr("Write register")}) {
        auto* pButton = new QPushButton(strText, this);
        pButton->setEnabled(false);
        pButtons->addWidget(pButton);
    }
    pButtons->addStretch(1);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pTabs, 1);
    pLayout->addLayout(pButtons);
    connect(m_pReadEeprom, &QPushButton::clicked, this, &CConfigPageTestAdjustDlg::OnReadEeprom);
    connect(m_pWriteEeprom, &QPushButton::clicked, this, &CConfigPageTestAdjustDlg::OnWriteEeprom);
    // No document is set yet, so both buttons start disabled.
    UpdateControls();
}

void CConfigPageTestAdjustDlg::UpdateFromDocument(CNerixDoc* pDoc) {
    m_pDoc = pDoc;
    for (QWidget* pPage : m_pages) {
        if (auto* pConfigPage = dynamic_cast<IConfigPage*>(pPage)) {
            pConfigPage->UpdateFromDocument(pDoc);
        }
    }
    UpdateControls();
}

// The connection is sampled at the time of the call, so a change of connection shows in the
// buttons at the next call.
void CConfigPageTestAdjustDlg::UpdateControls() {
    const bool bGuard = CConnectionState::IsConnected();
    m_pReadEeprom->setEnabled(bGuard && m_pDoc != nullptr);
    m_pWriteEeprom->setEnabled(bGuard && m_pDoc != nullptr);
}

bool CConfigPageTestAdjustDlg::ReadConfigData() {
    // Without a document the test ends before *m_pDoc is reached. A failed read also returns here,
    // leaving the inner pages unrefreshed.
    if (m_pDoc == nullptr || !CProductionTest(*m_pDoc).ReadConfigData()) {
        return false;
    }
    UpdateFromDocument(m_pDoc);
    return true;
}

void CConfigPageTestAdjustDlg::OnReadEeprom() {
    // Between another thread's words the read would take a half-written set.
    if (CEepromWriteLock::IsRefusedNow(CEepromWriteLock::EUse::Access)) {
        return;
    }
    const bool bOk = ReadConfigData();
    ShowMessage(bOk ? CConfigProgrammer::IDS_READ_OK : CConfigProgrammer::IDS_READ_FAILED,
                bOk ? winport::MB_ICONINFORMATION : winport::MB_ICONERROR);
    if (m_pDoc != nullptr) {
        m_pDoc->SetModifiedFlag(1);
    }
}

// The result is shown after the write enable is removed and the framing closed.
void CConfigPageTestAdjustDlg::OnWriteEeprom() {
    if (m_pDoc == nullptr) {
        return;
    }
    // The end of the job uses this pointer, not m_pDoc, so the result goes back to the document it
    // was copied from even if the page has been given another one meanwhile.
    CNerixDoc* pDoc = m_pDoc;
    using SWrite = std::pair<DWORD, CConfigProgrammer::SImageCopy>;
    // Pressed again meanwhile, the permit the job holds refuses the second write.
    m_job.Start(
        [copy = CConfigProgrammer::SImageCopy(*pDoc)]() mutable {
            // This part uses the captured copy alone, neither the page nor the document. The
            // lambda is mutable so that the copy can be moved out with the status.
            const DWORD dwStatus = CProductionTest::WriteEeprom(copy.image);
            return SWrite{dwStatus, std::move(copy)};
        },
        [this, pDoc](const SWrite& write) {
            const DWORD dwStatus = write.first;
            // The copy is taken back whatever the status, and before the refresh below, so the
            // pages show the document as the write left it.
            write.second.TakeInto(*pDoc);
            CProductionTest(*pDoc).TakeWrite(dwStatus);
            if (dwStatus == 0) {
                UpdateFromDocument(m_pDoc);
            }
            if (dwStatus == NERIX_ERR_EEPROM_BUSY) {
                return; // the refusal of the permit was told
            }
            ShowMessage(dwStatus == 0 ? CConfigProgrammer::IDS_PROGRAMMED
                                      : CConfigProgrammer::IDS_WRITE_FAILED,
                        dwStatus == 0 ? winport::MB_ICONINFORMATION : winport::MB_ICONERROR);
        });
}
