/*
 * Shows program, maker and device details in a dialog whose device part is polled by a timer. The
 * constructor builds the widgets first, because loading the pictures and setting the texts need
 * them, then starts the timer and runs OnTimer once by hand. OnTimer reads the global model and
 * application state, builds the device text anew and touches the widgets just where something
 * differs from what they show. Closing goes through done, which stops the timer.
 */
#include "CAboutDlg.h"

#include "CNerixApp.h"
#include "CNerixModell.h"
#include "CStaticPlus.h"
#include "winport/StringTable.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimerEvent>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

// Q_INIT_RESOURCE declares an external function and therefore cannot be used inside a namespace,
// which is why this helper stands before the unnamed one. The static local makes the registration
// run once, however many dialogs are created.
static void InitAboutPictures() {
    static const bool s_bDone = [] {
        Q_INIT_RESOURCE(about_pictures);
        return true;
    }();
    (void)s_bDone;
}

namespace {

enum : unsigned {
    IDS_UNKNOWN = 204,
    IDS_NO_DEVICE = 206,
    IDS_WEB = 213,
    IDS_ADDRESS = 215,
    IDS_SPI_ADAPTER = 247,
    IDS_CONNECTED_IC = 248,
    IDS_SERIAL = 249,
    IDS_MAIL = 256,
};
enum : unsigned {
    PIC_LOGO = 145,
    PIC_NO_ADAPTER = 146,
    PIC_NO_IC = 148,
    PIC_BOARD = 150,
    PIC_PORTLET2 = 151,
    PIC_IC = 152,
    PIC_STRIP = 153,
};
constexpr int kRefreshMs = 1000;
// Goes into cbSize before the call, as the version function's interface demands: five DWORD fields
// of 4 bytes give 20.
constexpr DWORD kVersionRecordSize = 20;

using DllGetVersionFn = HRESULT (*)(DLLVERSIONINFO*);

// Turns the Windows line ends of the string table and of VersionText into the single newline that
// Qt widgets use.
QString Crlf(QString strText) {
    return strText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent) {
    InitAboutPictures();
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(tr("Program, Manufacturer und Device Information"));
    BuildControls();
    LoadPicture(m_picLogo, m_stLogoPic, PIC_LOGO, QStringLiteral("WMF"));
    LoadPicture(m_picAdapter, m_stAdapterPic, PIC_NO_ADAPTER, QStringLiteral("PNG"));
    LoadPicture(m_picIC, m_stICPic, PIC_NO_IC, QStringLiteral("PNG"));
    LoadPicture(m_picStrip, m_stStripPic, PIC_STRIP, QStringLiteral("PNG"));
    // The strip is drawn at its own size, as in the oscilloscope: its picture is taller than the box
    // ever is, so it reaches the bottom at any height instead of ending where a scaled copy would.
    m_stStripPic->m_bScaleToFit = false;
    // Replaces the provisional width of 18 set in BuildControls by the picture's own. Without a
    // loaded bitmap the provisional width stays.
    if (m_picStrip.m_pBitmap != nullptr && m_picStrip.m_pBitmap->width() > 0) {
        m_stStripPic->setFixedWidth(m_picStrip.m_pBitmap->width());
    }

    m_stAddress->setText(Crlf(winport::StringTable::load(IDS_ADDRESS)));
    const QString strWeb = winport::StringTable::load(IDS_WEB);
    const QString strMail = winport::StringTable::load(IDS_MAIL);
    m_btnWeb->setText(strWeb);
    m_btnMail->setText(strMail);
    // The lambdas capture copies of the strings, since the locals are gone by the time a link is
    // clicked.
    connect(m_btnWeb, &QPushButton::clicked, this, [strWeb] { OpenLink(QUrl(strWeb)); });
    connect(m_btnMail, &QPushButton::clicked, this,
            [strMail] { OpenLink(QUrl(QStringLiteral("mailto:") + strMail)); });

    // The version record may be absent; the three labels then stay empty and VersionText leaves
    // its version number blank.
    if (const CVersionInfo* pInfo = theApp.m_pVersionInfo.get()) {
        m_stCopyright->setText(pInfo->m_strLegalCopyright);
        m_stProductName->setText(pInfo->m_strProductName);
        m_stCompany->setText(pInfo->m_strCompanyName);
    }
    m_stVersion->setText(Crlf(VersionText()).trimmed());
    // This text is also what OnTimer builds while no adapter is open, so the first refresh then
    // finds no difference and leaves the edit alone.
    m_editDevice->setPlainText(winport::StringTable::load(IDS_NO_DEVICE));
    m_nTimer = startTimer(kRefreshMs);
    // The first timer event comes a whole kRefreshMs after the start; this direct call fills in a
    // connected adapter at once.
    OnTimer();
    m_layout.enableMinimumSize(true);
}

CAboutDlg::~CAboutDlg() = default;

// Creates the widgets and nests the three group boxes in a column beside the picture strip. The
// numeric "id" property on a widget lets it be found by number. No picture or version text is set
// here; the constructor does that afterwards.
void CAboutDlg::BuildControls() {
    auto makeText = [this](int nId) {
        auto* pLabel = new QLabel(this);
        pLabel->setProperty("id", nId);
        pLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return pLabel;
    };
    auto makePicture = [this](int nId, QSize size) {
        auto* pStatic = new CStaticPlus(this);
        pStatic->setProperty("id", nId);
        pStatic->setFixedSize(size);
        return pStatic;
    };
    auto makeLink = [this](int nId) {
        auto* pButton = new QPushButton(this);
        pButton->setProperty("id", nId);
        pButton->setFlat(true);
        pButton->setCursor(Qt::PointingHandCursor);
        // Enter closes the box wherever the focus is; a link opens by click or space.
        pButton->setAutoDefault(false);
        pButton->setStyleSheet(
            QStringLiteral("QPushButton { color: palette(link); text-decoration: underline; "
                           "border: none; text-align: left; padding: 0px; }"));
        return pButton;
    };
    m_stProductName = makeText(1143);
    m_stCopyright = makeText(1144);
    m_stCompany = makeText(1145);
    m_stVersion = makeText(1146);
    m_stAddress = makeText(1148);
    m_btnWeb = makeLink(2090);
    m_btnMail = makeLink(2092);
    m_stLogoPic = makePicture(1151, QSize(150, 32));
    m_stAdapterPic = makePicture(1152, QSize(72, 48));
    m_stICPic = makePicture(1153, QSize(48, 48));
    m_stStripPic = new CStaticPlus(this);
    m_stStripPic->setProperty("id", 2800);
    m_stStripPic->setFixedWidth(18);
    m_stStripPic->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_editDevice = new QPlainTextEdit(this);
    m_editDevice->setProperty("id", 1130);
    m_editDevice->setReadOnly(true);
    // Room for five text lines plus 12 pixels: with a line spacing of 15 that makes 5 * 15 + 12 =
    // 87. The connected text needs four lines, the third of them empty.
    m_editDevice->setFixedHeight(m_editDevice->fontMetrics().lineSpacing() * 5 + 12);
    m_btnOK = new QPushButton(tr("OK"), this);
    m_btnOK->setProperty("id", 1);
    m_btnOK->setDefault(true);
    connect(m_btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* pProgram = new QGroupBox(tr("Information about the Program"), this);
    auto* pProgramLayout = new QGridLayout(pProgram);
    pProgramLayout->addWidget(m_stLogoPic, 0, 0, 4, 1, Qt::AlignTop);
    pProgramLayout->addWidget(m_stProductName, 0, 1);
    pProgramLayout->addWidget(m_stCopyright, 1, 1);
    pProgramLayout->addWidget(m_stCompany, 2, 1);
    pProgramLayout->addWidget(m_stVersion, 3, 1);
    pProgramLayout->setColumnStretch(1, 1);
    auto* pMaker = new QGroupBox(tr("Information about Manufacturer"), this);
    auto* pMakerLayout = new QVBoxLayout(pMaker);
    pMakerLayout->addWidget(m_stAddress);
    pMakerLayout->addWidget(m_btnWeb, 0, Qt::AlignLeft);
    pMakerLayout->addWidget(m_btnMail, 0, Qt::AlignLeft);
    auto* pDevice = new QGroupBox(tr("Information about the Connected Device"), this);
    auto* pDeviceLayout = new QHBoxLayout(pDevice);
    pDeviceLayout->addWidget(m_stAdapterPic, 0, Qt::AlignTop);
    pDeviceLayout->addWidget(m_stICPic, 0, Qt::AlignTop);
    pDeviceLayout->addWidget(m_editDevice, 1);

    auto* pColumn = new QVBoxLayout;
    pColumn->addWidget(pProgram);
    pColumn->addWidget(pMaker);
    pColumn->addWidget(pDevice);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(m_btnOK);
    pColumn->addLayout(pButtons);
    auto* pLayout = new QHBoxLayout(this);
    // The strip keeps to the right edge and the full height: the margins go round the column only.
    pColumn->setContentsMargins(pLayout->contentsMargins());
    // The margins are cleared only after the column has copied them; the other way round the
    // column would get zeros and its content would touch the window edge.
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addLayout(pColumn, 1);
    pLayout->addWidget(m_stStripPic);
    setMinimumWidth(480);
}

// Hands the bitmap to the static only after a load that produced one. A failure is not reported to
// the caller, and SetImage is then not called.
void CAboutDlg::LoadPicture(CGdiPlusBitmapResource& picture, CStaticPlus* pStatic, unsigned nId,
                            const QString& strType) {
    if (picture.Load(nId, strType) && picture.m_pBitmap != nullptr) {
        pStatic->SetImage(picture.m_pBitmap.get());
    }
}

// The library's version function is looked up by name at run time, so a library that is not loaded
// or does not export it leads to the "unknown" line instead of an error. The product line is
// written in either case.
QString CAboutDlg::VersionText() {
    const QString strProduct = theApp.m_pVersionInfo ? theApp.m_pVersionInfo->m_strProductVersion : QString();
    QString strText = QStringLiteral("Version: %1\r\n").arg(strProduct);
    DllGetVersionFn pfnGetVersion = nullptr;
    if (g_Modell.m_hModuleA && g_Modell.m_hModuleA->isLoaded()) {
        pfnGetVersion =
            reinterpret_cast<DllGetVersionFn>(g_Modell.m_hModuleA->resolve("CVelcor_DllGetVersion"));
    }
    DLLVERSIONINFO info{};
    info.cbSize = kVersionRecordSize;
    // An HRESULT of zero or more means success. Minor and build number are joined without a dot:
    // major 4, minor 1 and build 2 print as "4.12".
    if (pfnGetVersion != nullptr && pfnGetVersion(&info) >= 0) {
        strText +=
            QString::asprintf("DLL-Version SPI:  %d.%d%d\r\n", static_cast<int>(info.dwMajorVersion),
                              static_cast<int>(info.dwMinorVersion), static_cast<int>(info.dwBuildNumber));
    } else {
        strText += QStringLiteral("DLL-Version SPI:  %1\r\n").arg(winport::StringTable::load(IDS_UNKNOWN));
    }
    return strText;
}

// The scheme is compared in lower case, so "HTTPS" passes as well. A plain http address is
// refused, and OpenLink then returns false without starting anything.
bool CAboutDlg::IsOpenableLink(const QUrl& url) {
    const QString strScheme = url.scheme().toLower();
    return url.isValid() && (strScheme == QStringLiteral("https") || strScheme == QStringLiteral("mailto"));
}

bool CAboutDlg::OpenLink(const QUrl& url) {
    return IsOpenableLink(url) && QDesktopServices::openUrl(url);
}

QString CAboutDlg::DeviceText() const {
    return m_editDevice->toPlainText();
}

void CAboutDlg::OnTimer() {
    QString strText = winport::StringTable::load(IDS_NO_DEVICE);
    // Offline mode or a closed channel A skips the whole block, which leaves the "no device" text
    // loaded above.
    if (g_Modell.m_bOffline == 0 && g_Modell.IsChannelAOpen()) {
        const bool bBoard = g_Modell.m_pSpiChannelB != nullptr && g_Modell.m_pSpiChannelB->IsDeviceOpen() &&
                            g_Modell.m_iAdapterType == ADAPTER_TYPE_CALVO;
        // 1 stands for the board and 2 for the other adapter; the member starts at 0, so the first
        // connected refresh loads a picture.
        const int nAdapterPic = bBoard ? 1 : 2;
        if (nAdapterPic != m_nAdapterPic) {
            CGdiPlusBitmapResource& picture = m_picAdapter;
            LoadPicture(picture, m_stAdapterPic, bBoard ? PIC_BOARD : PIC_PORTLET2, QStringLiteral("PNG"));
            // Recorded whether or not the load worked, so a picture that cannot be loaded is not
            // tried again every second.
            m_nAdapterPic = nAdapterPic;
        }
        CString strSerial;
        GetSerialNumberString(strSerial, theApp.m_SelectedDevice.SerialNumber);
        const int iICState = theApp.m_iICState;
        QString strIC = winport::StringTable::load(IDS_UNKNOWN);
        if (iICState == 1) {
            strIC = QStringLiteral("Pendro");
            if (m_nICPic != iICState) {
                LoadPicture(m_picIC, m_stICPic, PIC_IC, QStringLiteral("PNG"));
                m_nICPic = iICState;
            }
        }
        // Both values go into one arg call, which replaces the markers in a single pass; a "%1"
        // inside the adapter's own description is therefore not expanded again.
        strText = QStringLiteral("%1:\t%2\n")
                      .arg(winport::StringTable::load(IDS_SPI_ADAPTER),
                           QString::fromLatin1(theApp.m_SelectedDevice.Description)) +
                  QStringLiteral("%1:\t%2\n\n").arg(winport::StringTable::load(IDS_SERIAL), strSerial) +
                  QStringLiteral("%1:\t%2").arg(winport::StringTable::load(IDS_CONNECTED_IC), strIC);
    }
    // setPlainText drops the selection and the scroll position, so an unchanged text is not
    // written again; otherwise nobody could select and copy from the field for longer than a
    // second.
    if (m_editDevice->toPlainText() != strText) {
        // One tab stop behind the longest of the three labels, in the font the edit has now.
        int nLabelWidth = 0;
        for (const unsigned nLabel : {IDS_SPI_ADAPTER, IDS_SERIAL, IDS_CONNECTED_IC}) {
            nLabelWidth =
                std::max(nLabelWidth, m_editDevice->fontMetrics().horizontalAdvance(
                                          winport::StringTable::load(nLabel) + QStringLiteral(":    ")));
        }
        m_editDevice->setTabStopDistance(nLabelWidth);
        m_editDevice->setPlainText(strText);
    }
}

// Other timers of the dialog, if there are any, belong to the base class and are passed on.
void CAboutDlg::timerEvent(QTimerEvent* pEvent) {
    if (pEvent->timerId() == m_nTimer) {
        OnTimer();
        return;
    }
    QDialog::timerEvent(pEvent);
}

// Accepting and rejecting both end here, so this one place stops the polling. The id is cleared so
// that a second call kills nothing. Only the constructor starts the timer, so a dialog shown again
// after this would no longer refresh.
void CAboutDlg::done(int nResult) {
    if (m_nTimer != 0) {
        killTimer(m_nTimer);
        m_nTimer = 0;
    }
    QDialog::done(nResult);
}
