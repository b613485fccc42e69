/*
 * Shows the configuration window and reacts to device status hints from the document. Each such
 * hint either frees the semaphore, when no IC can be used, or tries to take it; the one that takes
 * it asks whether to read the IC's parameters. A Yes is passed on as the readConfigData signal, as
 * the dialog reads nothing itself.
 */
#include "CConfigDlg.h"

#include "CDNAAMessageBox.h"
#include "CNerixApp.h"
#include "CNerixModell.h"
#include "NerixHints.h"
#include "winport/StringTable.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr unsigned kStringReadQuestion = 381;
constexpr unsigned kStringReadCaption = 382;

bool IsIcReachable() {
    // The channel pointer is tested before its handle is read through it.
    return g_Modell.m_bOffline == 0 && g_Modell.m_pSpiChannelA != nullptr &&
           g_Modell.m_pSpiChannelA->m_ftHandle != nullptr && theApp.m_iICState != 0;
}

} // namespace

CConfigDlg::CConfigDlg() : CDialogEx(nullptr) {
    setWindowTitle(QCoreApplication::translate("CConfigDlg", "Configuration"));
    setProperty("id", int{IDD});
    m_pTab = new QTabWidget(this);
    m_pTab->setProperty("id", 1609);
    (new QVBoxLayout(this))->addWidget(m_pTab);
    resize(560, 480);
}

CConfigDlg::~CConfigDlg() = default;

void CConfigDlg::OnUpdate(CView* /*pSender*/, winport::LPARAM lHint, CObject* /*pHint*/) {
    if (lHint == HINT_DEVICE_STATUS) {
        OfferToReadConfig();
    }
}

// The offer comes at most once from the moment an IC is found until the connection or the IC is
// lost: the semaphore stays taken until a hint finds no usable IC.
void CConfigDlg::OfferToReadConfig() {
    if (!IsIcReachable()) {
        m_hSemaphore.release(1);
        return;
    }
    // A zero timeout makes this a test that never blocks the window. It is taken before the
    // question opens, so a further hint with the IC still present asks nothing.
    if (m_hSemaphore.wait(0) != winport::WAIT_OBJECT_0) {
        return;
    }
    CDNAAMessageBox box(this);
    box.m_pszRegValue = kReadQuestionValue;
    // The remembered answer lives in the application's m_bSensorReadAuto: 1 stands for Yes and 0
    // for No in both directions.
    const CDNAAMessageBox::SKeptAnswer kept{
        [] { return theApp.m_bSensorReadAuto ? winport::IDYES : winport::IDNO; },
        [](int nAnswer) { theApp.m_bSensorReadAuto = nAnswer == winport::IDYES ? 1 : 0; }};
    const int nAnswer = box.AskUnlessRemembered(winport::StringTable::load(kStringReadQuestion),
                                                winport::StringTable::load(kStringReadCaption),
                                                winport::MB_YESNO | winport::MB_ICONQUESTION, kept);
    if (nAnswer == winport::IDYES) {
        emit readConfigData();
    }
}
