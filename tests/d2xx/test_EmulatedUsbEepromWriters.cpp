// Every EEPROM writer through the real adapter back-end: libftdi1 talks to the emulated FTDI chip,
// the simulated IC behind it takes EEPROM writes only inside the framing with the write enable
// (strict) or always (lenient). Each writer succeeds with its words in place and leaves the IC
// without the write enable and the framing closed.
#include "EepromWriterTable.h"
#include "UsbBus.h"

#include "d2xx/Backend.h"

#include <cstdlib>

namespace {

struct SCase {
    EWriter eWriter;
    bool bStrict;
};

std::string CaseName(const ::testing::TestParamInfo<SCase>& info) {
    return std::string(Name(info.param.eWriter)) + (info.param.bStrict ? "_Strict" : "_Lenient");
}

std::vector<SCase> Cases() {
    std::vector<SCase> cases;
    for (const EWriter eWriter : kEveryWriter) {
        cases.push_back({eWriter, true});
        cases.push_back({eWriter, false});
    }
    return cases;
}

class EmulatedUsbEepromWriters : public EepromWriterBench, public ::testing::WithParamInterface<SCase> {
protected:
    void SetUp() override {
        EepromWriterBench::SetUp();
        unsetenv("NERIX_ADAPTER");
        usbfake::UsbBus::instance().attach(m_world);
        d2xx::setBackend(nullptr);
    }

    void TearDown() override {
        EepromWriterBench::TearDown();
        d2xx::setBackend(nullptr);
        usbfake::UsbBus::instance().detach();
    }
};

TEST_P(EmulatedUsbEepromWriters, SucceedsWithItsWordsInPlace) {
    const SCase c = GetParam();
    m_ic->setStrictWriteEnable(c.bStrict);
    Connect();
    ASSERT_TRUE(g_Modell.m_pSpiChannelB->IsDeviceOpen()) << "the framing needs channel B";
    const SWriterOutcome outcome = Run(c.eWriter, [] {});
    ExpectClearState(outcome, Name(c.eWriter));
    EXPECT_EQ(outcome.eeprom.dwStatus, 0u);
    EXPECT_FALSE(outcome.bFailureShown);
}

INSTANTIATE_TEST_SUITE_P(Writers, EmulatedUsbEepromWriters, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
