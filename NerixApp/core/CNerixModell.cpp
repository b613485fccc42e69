#include "CNerixModell.h"

#include "CNerixApp.h"
#include "NerixRegisterMap.h"
#include "platform/Clock.h"
#include "winport/Prompter.h"
#include "winport/StringTable.h"
#include "winport/WinDefs.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <string_view>

CNerixModell g_Modell;

namespace {

constexpr unsigned kStringEepAdjustFFFF = 517;
constexpr unsigned kStringAppTitle = 57344;
constexpr BYTE kChannelACSMask = 0x08;
constexpr BYTE kChannelBCSMask = 0x10;
constexpr WORD kChannelBDivisor = 299;
constexpr DWORD kLatchPauseMs = 100;
constexpr BYTE kFirstLatch = 0x91;
constexpr BYTE kSecondLatch = 0x92;
constexpr WORD kEepWordMask = 0xFFFF;
constexpr std::size_t kDescriptionBuffer = 64;

// One configuration register of the block: its width on writes, the first image word and how many
// image words a read fills (PRE_MT gives its whole read, CFGIUW, ABG 1 and CFGTM only bits 0-15).
struct ConfigRegister {
    BYTE byAddress;
    BYTE byWriteBits;
    std::size_t uWord;
    std::size_t uReadWords;
};

constexpr std::array<ConfigRegister, 10> kBaseRegisters = {{
    {REG_CFG1, 32, 0, 2},
    {REG_CFG2, 32, 2, 2},
    {REG_CFG3, 32, 8, 2},
    {REG_CFG4, 32, 10, 2},
    {REG_PRE_ST, 32, 14, 2},
    {REG_PRE_MT, 16, 16, 2},
    {REG_CFGSSI, 32, 12, 2},
    {REG_CFGIUW, 16, 18, 1},
    {REG_CFGLDR, 32, 19, 2},
    {REG_CFGLDR2, 32, 21, 2},
}};
constexpr std::array<ConfigRegister, 1> kPlainTail = {{{REG_ABG3, 32, 30, 2}}};
constexpr std::array<ConfigRegister, 6> kExtendedTail = {{
    {REG_MANUFAC, 32, 23, 2},
    {REG_ABG0, 32, 25, 2},
    {REG_ABG1, 16, 27, 1},
    {REG_ABG2, 32, 28, 2},
    {REG_ABG3, 32, 30, 2},
    {REG_CFGTM, 16, 32, 1},
}};

// A run of EEPROM words and the image words they mirror.
struct EepBlock {
    BYTE byFirst;
    std::size_t uWord;
    std::size_t uCount;
};

constexpr std::array<EepBlock, 10> kEepBase = {{
    {0x06, 0, 2},
    {0x08, 2, 2},
    {0x0A, 8, 2},
    {0x0C, 10, 2},
    {0x12, 14, 2},
    {0x14, 16, 1},
    {0x18, 12, 2},
    {0x17, 18, 1},
    {0x1A, 19, 2},
    {0x1C, 21, 2},
}};
constexpr EepBlock kEepAbg3 = {0x34, 30, 2};
// A full configuration write marks the whole set and both coefficient areas valid.
constexpr std::array<WORD, 1> kConfigMarker = {EEP_VALID_MARKER};
constexpr std::array<BYTE, 3> kConfigMarkerWords = {EEP_WORD_VALID_ALL, EEP_WORD_VALID_SC,
                                                    EEP_WORD_VALID_360};
// The adjust block as it is programmed: word 0x39 takes image word 28, as ABG 1's neighbour.
constexpr std::array<EepBlock, 5> kEepAdjustWrite = {{
    {0x3A, 25, 2},
    {0x38, 27, 2},
    {0x36, 28, 2},
    {0x34, 30, 2},
    {0x1E, 23, 2},
}};
constexpr std::array<EepBlock, 3> kEepExtendedRead = {{
    {0x3A, 25, 2},
    {0x38, 27, 1},
    {0x36, 28, 2},
}};

bool IsOffline() {
    return !g_Modell.IsOnline();
}

// A question on its way to the user-interface thread inside Qt's queued call; the answer goes back
// through a promise. Qt orders its hand-over with locks inside its library, which thread checkers
// do not see into, so the call orders itself with primitives they follow. It publishes itself with
// a release once it is complete (Qt's wrapper around it is written before), and every other thread
// acquires that before it touches the call. Before asking, the receiving thread also waits until
// the asking thread is through with the post: Qt makes its call event after the call and deletes
// it after the call has run, and the asking thread gives up its share of the call before that.
class QuestionCall {
public:
    QuestionCall(std::function<int()> ask, std::promise<int> answer, std::future<void> posted)
        : m_ask(std::move(ask)), m_answer(std::move(answer)), m_posted(std::move(posted)) {
        Publish();
    }
    QuestionCall(QuestionCall&& other) noexcept
        : m_ask((other.Acquire(), std::move(other.m_ask))), m_answer(std::move(other.m_answer)),
          m_posted(std::move(other.m_posted)) {
        Publish();
    }
    QuestionCall(const QuestionCall&) = delete;
    QuestionCall& operator=(const QuestionCall&) = delete;
    QuestionCall& operator=(QuestionCall&&) = delete;
    // A call dropped unasked (the application is quitting) breaks the promise here. It never waits:
    // it may run on the asking thread, inside the post.
    ~QuestionCall() { Acquire(); }

    void operator()() {
        Acquire();
        m_posted.wait();
        m_answer.set_value(m_ask());
    }

private:
    void Publish() { m_bPublished.store(true, std::memory_order_release); }
    void Acquire() const { static_cast<void>(m_bPublished.load(std::memory_order_acquire)); }

    std::function<int()> m_ask;
    std::promise<int> m_answer;
    std::future<void> m_posted;
    std::atomic<bool> m_bPublished{false};
};

// The question is a modal box: it belongs on the user-interface thread. A worker hands it over and
// waits for the answer. Without an application there is no such thread to hand it to.
int AskQuestion(const QString& strText, unsigned uFlags) {
    auto ask = [strText, uFlags] {
        return winport::Prompter::current().messageBox(strText, winport::StringTable::load(kStringAppTitle),
                                                       uFlags);
    };
    QCoreApplication* pApp = QCoreApplication::instance();
    if (pApp == nullptr || pApp->thread() == QThread::currentThread()) {
        return ask();
    }
    std::promise<int> answer;
    std::future<int> future = answer.get_future();
    std::promise<void> posted;
    QMetaObject::invokeMethod(pApp, QuestionCall(ask, std::move(answer), posted.get_future()),
                              Qt::QueuedConnection);
    posted.set_value();
    try {
        return future.get();
    } catch (const std::future_error&) {
        // Broken: the application dropped the question unasked.
        return winport::Prompter::safeAnswer(uFlags);
    }
}

DWORD WriteRegister(const ConfigRegister& reg, ConstRegisterImage image) {
    CVelcor& channel = *g_Modell.m_pSpiChannelA;
    const BYTE bySlave = g_Modell.WriteSlave();
    if (reg.byWriteBits == 16) {
        return channel.WriteRegister16(reg.byAddress, image[reg.uWord], bySlave);
    }
    const DWORD dwValue = DWORD{image[reg.uWord]} | DWORD{image[reg.uWord + 1]} << 16;
    return channel.WriteRegister32(reg.byAddress, dwValue, bySlave);
}

DWORD ReadRegister(const ConfigRegister& reg, RegisterImage image) {
    DWORD dwValue = 0;
    const DWORD dwStatus = g_Modell.m_pSpiChannelA->ReadRegister32(
        reg.byAddress, &dwValue, g_Modell.ReadSlave(), g_Modell.m_byReadDelay);
    if (dwStatus != 0) {
        return dwStatus;
    }
    image[reg.uWord] = static_cast<WORD>(dwValue & kEepWordMask);
    if (reg.uReadWords == 2) {
        image[reg.uWord + 1] = static_cast<WORD>(dwValue >> 16);
    }
    return 0;
}

template <std::size_t N>
DWORD WriteRegisters(const std::array<ConfigRegister, N>& registers, ConstRegisterImage image) {
    for (const ConfigRegister& reg : registers) {
        if (const DWORD dwStatus = WriteRegister(reg, image); dwStatus != 0) {
            return dwStatus;
        }
    }
    return 0;
}

template <std::size_t N>
DWORD ReadRegisters(const std::array<ConfigRegister, N>& registers, RegisterImage image) {
    for (const ConfigRegister& reg : registers) {
        if (const DWORD dwStatus = ReadRegister(reg, image); dwStatus != 0) {
            return dwStatus;
        }
    }
    return 0;
}

DWORD WriteBlock(const EepBlock& block, ConstRegisterImage image) {
    return WriteEEPWords(block.byFirst, image.subspan(block.uWord, block.uCount));
}

// The configuration words a full write puts into the EEPROM, in their order (ABG 3 last).
DWORD WriteConfigBlocks(ConstRegisterImage image) {
    for (const EepBlock& block : kEepBase) {
        if (const DWORD dwStatus = WriteBlock(block, image); dwStatus != 0) {
            return dwStatus;
        }
    }
    return WriteBlock(kEepAbg3, image);
}

DWORD VerifyConfigBlocks(ConstRegisterImage image) {
    for (const EepBlock& block : kEepBase) {
        if (const DWORD dwStatus = VerifyEEPWords(block.byFirst, image.subspan(block.uWord, block.uCount));
            dwStatus != 0) {
            return dwStatus;
        }
    }
    return VerifyEEPWords(kEepAbg3.byFirst, image.subspan(kEepAbg3.uWord, kEepAbg3.uCount));
}

DWORD ReadBlock(const EepBlock& block, RegisterImage image) {
    return ReadEEPWords(block.byFirst, image.subspan(block.uWord, block.uCount));
}

// One word: command register, then data register, under the word lock.
DWORD ReadEEPData(CVelcor& channel, WORD& wValue) {
    DWORD dwValue = 0;
    const DWORD dwStatus =
        channel.ReadRegister32(REG_EEPROM, &dwValue, g_Modell.ReadSlave(), g_Modell.m_byReadDelay);
    if (dwStatus == 0) {
        wValue = static_cast<WORD>(dwValue & kEepWordMask);
    }
    return dwStatus;
}

DWORD ReadEEPWord(BYTE byAddress, WORD& wValue) {
    CVelcor& channel = *g_Modell.m_pSpiChannelA;
    const std::lock_guard lock(g_Modell.m_csEEPWord);
    const DWORD dwStatus =
        channel.WriteRegister16(REG_EEPADR, EepCommandWord(byAddress, EEP_OPC_READ), g_Modell.WriteSlave());
    return dwStatus != 0 ? dwStatus : ReadEEPData(channel, wValue);
}

// An EEPROM still busy with an earlier operation starts no read, and EEPDAT keeps what it held: the
// word last sent or read, often the very word expected. The read command therefore goes in the
// combined access word with EEPDAT set to wDecoy, which a read that was not carried out returns.
DWORD ReadEEPWordOverDecoy(BYTE byAddress, WORD wDecoy, WORD& wValue) {
    CVelcor& channel = *g_Modell.m_pSpiChannelA;
    const std::lock_guard lock(g_Modell.m_csEEPWord);
    const DWORD dwStatus = channel.WriteRegister32(REG_EEPROM, EepAccessWord(byAddress, EEP_OPC_READ, wDecoy),
                                                   g_Modell.WriteSlave());
    return dwStatus != 0 ? dwStatus : ReadEEPData(channel, wValue);
}

DWORD WriteEEPWord(BYTE byAddress, WORD wValue) {
    CVelcor& channel = *g_Modell.m_pSpiChannelA;
    const std::lock_guard lock(g_Modell.m_csEEPWord);
    DWORD dwStatus = channel.WriteRegister16(REG_EEPADR, EepCommandWord(byAddress, EEP_OPC_PREPARE),
                                             g_Modell.WriteSlave());
    if (dwStatus != 0) {
        return dwStatus;
    }
    platform::Clock::sleepMs(g_Modell.m_dwEEPWriteDelay);
    if (wValue != 0) {
        dwStatus = channel.WriteRegister32(REG_EEPROM, EepAccessWord(byAddress, EEP_OPC_WRITE, wValue),
                                           g_Modell.WriteSlave());
        if (dwStatus != 0) {
            return dwStatus;
        }
    }
    platform::Clock::sleepMs(g_Modell.m_dwEEPWriteDelay);
    return 0;
}

bool ConfirmAdjustFFFF(std::size_t uPosition, WORD wValue) {
    if (!IsAdjustWord(static_cast<int>(uPosition)) || wValue != kEepWordMask) {
        return true;
    }
    return AskQuestion(winport::StringTable::load(kStringEepAdjustFFFF),
                       winport::MB_YESNO | winport::MB_ICONQUESTION) == winport::IDYES;
}

// The driver's description with every no-break space read as a blank.
std::string CleanDescription(const FT_DEVICE_LIST_INFO_NODE& node) {
    std::string strText(node.Description, strnlen(node.Description, kDescriptionBuffer));
    std::replace(strText.begin(), strText.end(), '\xA0', ' ');
    return strText;
}

std::string SerialOf(const FT_DEVICE_LIST_INFO_NODE& node) {
    return {node.SerialNumber, strnlen(node.SerialNumber, sizeof node.SerialNumber)};
}

int DetectDualType(const FT_DEVICE_LIST_INFO_NODE& entry, const FT_DEVICE_LIST_INFO_NODE& next) {
    struct Pair {
        std::string_view a;
        std::string_view b;
        int iType;
    };
    static constexpr std::array<Pair, 3> kPairs = {{
        {"Hovik - Portlet A", "Hovik - Portlet B", ADAPTER_TYPE_DUAL},
        {"Torvel - Portlet A", "Torvel - Portlet B", ADAPTER_TYPE_DUAL},
        {"Hovik - Calvo A", "Hovik - Calvo B", ADAPTER_TYPE_CALVO},
    }};
    const std::string strEntry = CleanDescription(entry);
    const std::string strNext = CleanDescription(next);
    for (const Pair& pair : kPairs) {
        if (strEntry == pair.a && strNext == pair.b) {
            return pair.iType;
        }
    }
    return ADAPTER_TYPE_NONE;
}

bool IsPortlet2(const FT_DEVICE_LIST_INFO_NODE& entry) {
    const std::string strEntry = CleanDescription(entry);
    return strEntry == "Hovik - Portlet (Ver.2)" || strEntry == "Torvel - Portlet (Ver.2)";
}

QString SerialText(const char* pszSerial) {
    CString strSerial;
    return GetSerialNumberString(strSerial, pszSerial);
}

QString ErrorText(CVelcor& channel, DWORD dwStatus) {
    std::array<char, 256> szText{};
    channel.GetErrorDescription(dwStatus, szText.data(), 255);
    return QString::fromLatin1(szText.data()) + QStringLiteral("\r\n");
}

void PrintOut1(const QString& strText) {
    theApp.PrintOut1("%s", strText.toUtf8().constData());
}

void OpenChannelB(std::array<char, 17> szSerial) {
    const std::size_t uLength = std::strlen(szSerial.data());
    // An empty serial has no last character to turn into the channel letter.
    if (uLength == 0) {
        return;
    }
    szSerial[uLength - 1] = 'B';
    CVelcor* pChannelB = g_Modell.m_pSpiChannelB;
    if (pChannelB == nullptr ||
        g_Modell.m_pSpiChannelA->SearchFTDIDevice(szSerial.data(), &g_Modell.m_DevList) < 0) {
        return;
    }
    PrintOut1(QStringLiteral("Open device %1 channel B...").arg(SerialText(szSerial.data())));
    const DWORD dwStatus =
        pChannelB->OpenBySN(szSerial.data(), &g_Modell.m_DevList, kChannelBDivisor, kChannelBCSMask);
    PrintOut1(dwStatus == 0 ? QStringLiteral("ok\r\n") : ErrorText(*pChannelB, dwStatus));
}

DWORD SendChannelB(BYTE byRegister, BYTE byValue) {
    if (g_Modell.m_pSpiChannelB == nullptr) {
        return NERIX_ERR_NO_CHANNEL_B;
    }
    return g_Modell.m_pSpiChannelB->WriteRawData(byRegister, byValue);
}

} // namespace

CNerixModell::~CNerixModell() {
    Teardown();
}

void CNerixModell::ReleaseChannels() {
    if (m_pSpiChannelA != nullptr) {
        m_pSpiChannelA->DestroyInstance();
        m_pSpiChannelA = nullptr;
    }
    m_hModuleA.reset();
    if (m_pSpiChannelB != nullptr) {
        m_pSpiChannelB->DestroyInstance();
        m_pSpiChannelB = nullptr;
    }
    m_hModuleB.reset();
}

void CNerixModell::Teardown() {
    if (!m_bOffline) {
        for (CVelcor* pChannel : {m_pSpiChannelA, m_pSpiChannelB}) {
            if (pChannel != nullptr && pChannel->IsDeviceOpen()) {
                pChannel->CloseDevice();
            }
        }
    }
    m_iAdapterType = ADAPTER_TYPE_NONE;
    if (m_pSpiChannelA != nullptr) {
        m_pSpiChannelA->DeleteFTDIDevicesList(&m_DevList);
    }
    m_szSerial.fill('\0');
    ReleaseChannels();
}

void CNerixModell::SetSerial(const char* pszSerial) {
    m_szSerial.fill('\0');
    if (pszSerial != nullptr) {
        std::memcpy(m_szSerial.data(), pszSerial, strnlen(pszSerial, m_szSerial.size() - 1));
    }
}

bool CNerixModell::IsOnline() const {
    return m_bOffline == 0 && m_pSpiChannelA != nullptr;
}

bool CNerixModell::IsChannelAOpen() const {
    return !m_bOffline && m_pSpiChannelA != nullptr && m_pSpiChannelA->m_ftHandle != nullptr;
}

int AdapterTypeAt(WORD wIndex) {
    const _VELCOR_DEVLIST& list = g_Modell.m_DevList;
    if (list.pDevInfo == nullptr || wIndex >= list.dwNumDevs || g_Modell.m_pSpiChannelA == nullptr) {
        return ADAPTER_TYPE_NONE;
    }
    const FT_DEVICE_LIST_INFO_NODE& entry = list.pDevInfo[wIndex];
    int iType = ADAPTER_TYPE_NONE;
    if (entry.Type == FT_DEVICE_232H) {
        iType = IsPortlet2(entry) ? ADAPTER_TYPE_PORTLET2 : ADAPTER_TYPE_NONE;
    } else if (wIndex + 1u < list.dwNumDevs) {
        iType = DetectDualType(entry, list.pDevInfo[wIndex + 1]);
    }
    if (iType == ADAPTER_TYPE_NONE) {
        return ADAPTER_TYPE_NONE;
    }
    const std::string strSerial = SerialOf(entry);
    return g_Modell.m_pSpiChannelA->SearchFTDIDevice(strSerial.c_str(), &g_Modell.m_DevList) == wIndex
               ? iType
               : ADAPTER_TYPE_NONE;
}

BOOL DetectAdapterType(WORD wIndex) {
    const int iType = AdapterTypeAt(wIndex);
    if (iType == ADAPTER_TYPE_NONE) {
        return 0;
    }
    g_Modell.m_iAdapterType = iType;
    return 1;
}

DWORD OpenAdapter() {
    CVelcor* pChannelA = g_Modell.m_pSpiChannelA;
    if (pChannelA == nullptr) {
        return NERIX_ERR_NO_ADAPTER;
    }
    if (!g_Modell.m_bOffline) {
        for (CVelcor* pChannel : {pChannelA, g_Modell.m_pSpiChannelB}) {
            if (pChannel != nullptr && pChannel->m_ftHandle != nullptr) {
                pChannel->CloseDevice();
            }
        }
    }
    g_Modell.m_bOffline = 0;

    const std::array<char, 17> szSerial = g_Modell.m_szSerial;
    PrintOut1(QStringLiteral("Open device %1 channel A...").arg(SerialText(szSerial.data())));
    const DWORD dwStatus =
        pChannelA->OpenBySN(szSerial.data(), &g_Modell.m_DevList, g_Modell.m_wClockDivisor, kChannelACSMask);
    if (dwStatus != 0) {
        PrintOut1(ErrorText(*pChannelA, dwStatus));
        return dwStatus;
    }
    PrintOut1(QStringLiteral("ok\r\n"));
    OpenChannelB(szSerial);
    return 0;
}

DWORD ReadEEPWords(BYTE byFirst, std::span<WORD> values) {
    if (values.empty()) {
        return 0;
    }
    if (IsOffline()) {
        return NERIX_ERR_NO_ADAPTER;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto byAddress = static_cast<BYTE>(byFirst + i);
        if (const DWORD dwStatus = ReadEEPWord(byAddress, values[i]); dwStatus != 0) {
            return dwStatus;
        }
    }
    return 0;
}

DWORD WriteEEPWords(BYTE byFirst, std::span<const WORD> values) {
    if (IsOffline()) {
        return NERIX_ERR_NO_ADAPTER;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A declined word keeps its address: the next word still goes to the next one.
        if (!ConfirmAdjustFFFF(i, values[i])) {
            continue;
        }
        const auto byAddress = static_cast<BYTE>(byFirst + i);
        if (const DWORD dwStatus = WriteEEPWord(byAddress, values[i]); dwStatus != 0) {
            return dwStatus;
        }
    }
    return 0;
}

DWORD VerifyEEPWords(BYTE byFirst, std::span<const WORD> values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A 0xFFFF that WriteEEPWords was told not to write keeps the word it had.
        if (IsAdjustWord(static_cast<int>(i)) && values[i] == kEepWordMask) {
            continue;
        }
        if (IsOffline()) {
            return NERIX_ERR_NO_ADAPTER;
        }
        // A read that was not carried out returns the decoy, which is never the word expected.
        WORD wRead = 0;
        const auto byAddress = static_cast<BYTE>(byFirst + i);
        const auto wDecoy = static_cast<WORD>(~values[i]);
        if (const DWORD dwStatus = ReadEEPWordOverDecoy(byAddress, wDecoy, wRead); dwStatus != 0) {
            return dwStatus;
        }
        if (wRead != values[i]) {
            return NERIX_ERR_EEPROM_MISMATCH;
        }
    }
    return 0;
}

DWORD ReadEEPWordChecked(BYTE byAddress, WORD& wValue, WORD wLikely) {
    if (IsOffline()) {
        return NERIX_ERR_NO_ADAPTER;
    }
    // A word read as something other than its decoy was read; a word that equals one decoy
    // differs from the other, so two reads that both return their decoys were not carried out.
    for (const auto wDecoy : {static_cast<WORD>(~wLikely), wLikely}) {
        WORD wRead = 0;
        if (const DWORD dwStatus = ReadEEPWordOverDecoy(byAddress, wDecoy, wRead); dwStatus != 0) {
            return dwStatus;
        }
        if (wRead != wDecoy) {
            wValue = wRead;
            return 0;
        }
    }
    return NERIX_ERR_EEPROM_UNREAD;
}

DWORD WriteConfigRegisters(ConstRegisterImage image, BOOL bExtended) {
    if (IsOffline()) {
        return NERIX_ERR_NO_ADAPTER;
    }
    if (const DWORD dwStatus = WriteRegisters(kBaseRegisters, image); dwStatus != 0) {
        return dwStatus;
    }
    return bExtended ? WriteRegisters(kExtendedTail, image) : WriteRegisters(kPlainTail, image);
}

DWORD ReadConfigRegisters(RegisterImage image, BOOL bExtended) {
    if (IsOffline()) {
        return NERIX_ERR_NO_ADAPTER;
    }
    if (const DWORD dwStatus = ReadRegisters(kBaseRegisters, image); dwStatus != 0) {
        return dwStatus;
    }
    return bExtended ? ReadRegisters(kExtendedTail, image) : ReadRegisters(kPlainTail, image);
}

DWORD WriteConfigToEEP(ConstRegisterImage image, BOOL bAdjustOnly) {
    if (IsOffline()) {
        return NERIX_ERR_NO_ADAPTER;
    }
    if (bAdjustOnly) {
        for (const EepBlock& block : kEepAdjustWrite) {
            if (const DWORD dwStatus = WriteBlock(block, image); dwStatus != 0) {
                return dwStatus;
            }
        }
        return 0;
    }
    // Word 0 makes the IC load the configuration at power-up: it holds 0 while the words change,
    // and the markers go in only over words read back as written.
    static constexpr std::array<WORD, 1> kInvalid = {0};
    DWORD dwStatus = WriteEEPWords(EEP_WORD_VALID_ALL, kInvalid);
    if (dwStatus == 0) {
        dwStatus = VerifyEEPWords(EEP_WORD_VALID_ALL, kInvalid);
    }
    if (dwStatus == 0) {
        dwStatus = WriteConfigBlocks(image);
    }
    if (dwStatus == 0) {
        dwStatus = VerifyConfigBlocks(image);
    }
    for (BYTE byWord : kConfigMarkerWords) {
        if (dwStatus == 0) {
            dwStatus = WriteEEPWords(byWord, kConfigMarker);
        }
        if (dwStatus == 0) {
            dwStatus = VerifyEEPWords(byWord, kConfigMarker);
        }
    }
    return dwStatus;
}

DWORD VerifyConfigInEEP(ConstRegisterImage image) {
    for (BYTE byWord : kConfigMarkerWords) {
        if (const DWORD dwStatus = VerifyEEPWords(byWord, kConfigMarker); dwStatus != 0) {
            return dwStatus;
        }
    }
    return VerifyConfigBlocks(image);
}

DWORD ReadConfigFromEEP(RegisterImage image, BOOL bExtended) {
    if (IsOffline()) {
        return NERIX_ERR_NO_ADAPTER;
    }
    for (const EepBlock& block : kEepBase) {
        if (const DWORD dwStatus = ReadBlock(block, image); dwStatus != 0) {
            return dwStatus;
        }
    }
    if (bExtended) {
        for (const EepBlock& block : kEepExtendedRead) {
            if (const DWORD dwStatus = ReadBlock(block, image); dwStatus != 0) {
                return dwStatus;
            }
        }
    }
    return ReadBlock(kEepAbg3, image);
}

DWORD WriteOutputChannelB(BYTE byRegister, BYTE byValue, BOOL bFirstLatch, BOOL bSecondLatch) {
    DWORD dwStatus = SendChannelB(byRegister, byValue);
    if (theApp.IsDebugLogged(DEBUG_KIND_NOTE)) {
        PrintOut1(QStringLiteral("\r\n") + QString(58, QLatin1Char('-')) + QStringLiteral("\r\n") +
                  QString::asprintf("Output ChannelB: Reg[%x] = %x", byRegister, byValue));
    }
    if (bFirstLatch) {
        platform::Clock::sleepMs(kLatchPauseMs);
        dwStatus = SendChannelB(byRegister, kFirstLatch);
    }
    if (bSecondLatch) {
        platform::Clock::sleepMs(kLatchPauseMs);
        dwStatus = SendChannelB(byRegister, kSecondLatch);
    }
    return dwStatus;
}
