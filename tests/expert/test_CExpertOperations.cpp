// The expert page's device operations against the simulated IC, in virtual time.
#include "../config/ConfigSimFixture.h"

#include "CConfigProgrammer.h"
#include "CExpertOperations.h"

#include <gtest/gtest.h>

namespace {

class ExpertOperationsTest : public ConfigSimFixture {
protected:
    // The words are written straight into the image, low half first, which does not mark the
    // document as modified. CFG1 becomes 0x00FF0910 and CFGLDR2 0x56011234. PRE_MT is negative and
    // gets its matching sign extension, so that a later read-back finds no difference.
    void SetUp() override {
        ConfigSimFixture::SetUp();
        m_doc.m_RegisterImage[CNerixDoc::RI_CFG1] = 0x0910;
        m_doc.m_RegisterImage[CNerixDoc::RI_CFG1 + 1] = 0x00FF;
        m_doc.m_RegisterImage[CNerixDoc::RI_CFGLDR2] = 0x1234;
        m_doc.m_RegisterImage[CNerixDoc::RI_CFGLDR2 + 1] = 0x5601;
        m_doc.m_RegisterImage[CNerixDoc::RI_PRE_MT] = 0x8000;
        m_doc.m_RegisterImage[CNerixDoc::RI_PRE_MT + 1] = 0xFFFF;
    }

    CNerixDoc m_doc;
};

} // namespace

TEST_F(ExpertOperationsTest, ProgramThenVerifyIsConsistentAndVerifyLeavesTheDocumentUnmodified) {
    Connect();
    // A new CExpertOperations object is made for each operation, so what passes from one to the
    // next lies in the document, the device model and the simulated IC.
    const CExpertOperations::SProgramResult program = CExpertOperations(m_doc).Program();
    EXPECT_TRUE(program.Ok());
    EXPECT_TRUE(m_doc.IsModified());
    // The same CFGLDR2 high word must arrive in both places: as EEPROM word 0x1D and as the upper
    // half of the IC's register 0x38.
    EXPECT_EQ(EepromWord(0x1D), 0x5601);
    EXPECT_EQ(m_ic->peek32(0x38), 0x56011234u);
    // Program runs the EEPROM framing and then Write Reg.'s own framing.
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF, 0xCE, 0xD0, 0xCF}));
    // Program has just marked the document as modified. Without this reset the last check could
    // not tell whether Verify touches the flag.
    m_doc.SetModifiedFlag(0);
    const CExpertOperations::SVerifyResult verify = CExpertOperations(m_doc).Verify();
    EXPECT_TRUE(verify.Consistent());
    EXPECT_FALSE(m_doc.IsModified());
}

// The EEPROM is programmed once, and each row then flips bits in a copy of the document. The log
// gives the EEPROM's value, not the document's: after 0x1234 ^ 0x0001 it still says 1234. CFG1's
// low word and ABG 3 share one row name, so the log line tells which of them differs.
TEST_F(ExpertOperationsTest, VerifyNamesTheDifferingRows) {
    Connect();
    ASSERT_TRUE(CExpertOperations(m_doc).Program().Ok());
    const struct {
        int iWord;
        WORD wXor;
        const char* pszName;
        const char* pszLog;
    } rows[] = {
        {CNerixDoc::RI_CFGLDR2, 0x0001, "CFGLDR2 L", "CFGLDR2 L (EEP Wert): 1234\r\n"},
        {CNerixDoc::RI_ABG3, 0x0002, "CFG1 L, IRDiv2", "IRDiv2 (EEP Wert): 0\r\n"},
        {CNerixDoc::RI_CFG1, 0x0001, "CFG1 L, IRDiv2", "CFG1 L (EEP Wert): 910\r\n"},
        {CNerixDoc::RI_PRE_MT + 1, 0xFFFF, nullptr, nullptr}, // the sign extension is not compared
        {CNerixDoc::RI_ABG3, 0x0100, nullptr, nullptr},       // only ABG 3 bits 0-2 are
    };
    for (const auto& row : rows) {
        // A new document per row keeps the flipped bits of one row out of the next.
        CNerixDoc doc;
        doc.m_RegisterImage = m_doc.m_RegisterImage;
        doc.m_RegisterImage[static_cast<std::size_t>(row.iWord)] ^= row.wXor;
        const CExpertOperations::SVerifyResult result = CExpertOperations(doc).Verify();
        ASSERT_EQ(result.dwStatus, 0u);
        if (row.pszName == nullptr) {
            EXPECT_TRUE(result.Consistent()) << row.iWord;
            continue;
        }
        EXPECT_EQ(result.names, QStringList{QString::fromLatin1(row.pszName)});
        EXPECT_EQ(result.logLines, QStringList{QString::fromLatin1(row.pszLog)});
        EXPECT_TRUE(result.DifferenceText().endsWith(QString::fromLatin1(row.pszName)));
    }
}

// Nothing is connected here. An empty list of names therefore does not prove a match by itself;
// the status has to be looked at as well.
TEST_F(ExpertOperationsTest, VerifyWithoutAdapterComparesNothing) {
    const CExpertOperations::SVerifyResult result = CExpertOperations(m_doc).Verify();
    EXPECT_NE(result.dwStatus, 0u);
    EXPECT_TRUE(result.names.isEmpty());
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(ExpertOperationsTest, AFailedEepromWriteIsReportedAndNoRegisterIsWritten) {
    Connect();
    sim::TransferFault fault;
    fault.kind = sim::TransferFaultKind::FailStatus;
    fault.times = 0;
    // The 0 selects channel A, which carries the EEPROM accesses. The fault is set after Connect,
    // so that opening the adapter still succeeds.
    m_world->injectFault(m_adapter, 0, fault);
    const CExpertOperations::SProgramResult failed = CExpertOperations(m_doc).Program();
    EXPECT_NE(failed.dwEepromStatus, 0u);
    EXPECT_FALSE(failed.Ok());
    EXPECT_EQ(failed.dwRegisterStatus, 0u); // the registers were not written at all
}

// Program reports the EEPROM: a register write that fails after it does not make it a failed program.
TEST_F(ExpertOperationsTest, AFailedRegisterWriteAfterAGoodEepromWriteLeavesTheProgramGood) {
    Connect();
    // How many channel-A writes the EEPROM writes and their read-back take (the same data takes the
    // same number).
    const uint64_t uBefore = m_world->writeCount(m_adapter, 0);
    {
        // This trial run repeats the EEPROM part of Program with its enabling and channel-B
        // framing but without the register writes, so the counter grows by that part alone.
        CConfigProgrammer programmer(m_doc);
        programmer.BeginChannelB();
        programmer.EnableWrite();
        ASSERT_EQ(WriteConfigToEEP(m_doc.m_RegisterImage, 0), 0u); // reads back as it goes
        programmer.RestoreWrite();
        programmer.EndChannelB();
    }
    const auto uEepromWrites = static_cast<uint32_t>(m_world->writeCount(m_adapter, 0) - uBefore);
    sim::TransferFault fault;
    fault.kind = sim::TransferFaultKind::FailStatus;
    // The count starts when the fault is injected, so the writes of the trial run are not added.
    // If the EEPROM part takes n writes, write n + 1 is the first one of the register part.
    fault.atWrite = uEepromWrites + 1;
    fault.times = 0;
    m_world->injectFault(m_adapter, 0, fault);
    const CExpertOperations::SProgramResult result = CExpertOperations(m_doc).Program();
    EXPECT_EQ(result.dwEepromStatus, 0u);
    EXPECT_NE(result.dwRegisterStatus, 0u);
    // Ok() follows the EEPROM status, so a caller that cares about the registers must look at
    // dwRegisterStatus too.
    EXPECT_TRUE(result.Ok());
}

// A slow EEPROM drops the words while every transfer succeeds: the read-back fails the program, so
// the page shows its error rather than "programmed", and Write Reg. does not follow.
TEST_F(ExpertOperationsTest, WordsASlowEepromDroppedFailTheProgram) {
    Connect();
    m_ic->eeprom().setBusyTimeUs(15'000); // a write cycle longer than the pause after each operation
    const CExpertOperations::SProgramResult result = CExpertOperations(m_doc).Program();
    EXPECT_EQ(result.dwEepromStatus, DWORD{NERIX_ERR_EEPROM_MISMATCH});
    EXPECT_FALSE(result.Ok());
    // A complete Program sends this sequence twice, once for the EEPROM and once for Write Reg.; a
    // single one shows that it stopped in between.
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0xCE, 0xD0, 0xCF})) << "only the EEPROM's framing";
    EXPECT_EQ(m_ic->peek32(REG_CFGTM) & 0xFC00, 0u);
}

TEST_F(ExpertOperationsTest, ReadConfigDataChangesAndMarksOnlyWhatDiffers) {
    Connect();
    ASSERT_TRUE(CExpertOperations(m_doc).Program().Ok());
    m_doc.SetModifiedFlag(0);
    // The return value reports that the reading worked, not that something changed; a change is
    // visible in the modified flag.
    EXPECT_TRUE(CExpertOperations::ReadConfigData(m_doc));
    EXPECT_FALSE(m_doc.IsModified());
    m_ic->eeprom().setWord(0x14, 0x8001);
    // The sign extension is spoilt on purpose. The 0xFFFF expected below must be derived from bit
    // 15 of the word 0x8001.
    m_doc.m_RegisterImage[CNerixDoc::RI_PRE_MT + 1] = 0;
    EXPECT_TRUE(CExpertOperations::ReadConfigData(m_doc));
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_PRE_MT], 0x8001);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_PRE_MT + 1], 0xFFFF);
}

// Without Connect the read fails, and the image must stay whole rather than be partly overwritten.
TEST_F(ExpertOperationsTest, FailedReadConfigDataLeavesTheDocument) {
    const auto before = m_doc.m_RegisterImage;
    EXPECT_FALSE(CExpertOperations::ReadConfigData(m_doc));
    EXPECT_EQ(m_doc.m_RegisterImage, before);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(ExpertOperationsTest, InvalidateClearsTheImageOnlyAfterTheWritesSucceeded) {
    Connect();
    ASSERT_TRUE(CExpertOperations(m_doc).Program().Ok());
    EXPECT_TRUE(CExpertOperations::IsEepromValid());
    // The markers are put into the document's copy by hand, so that the zeros expected after
    // Invalidate prove a change. The marker words are 0 and 2 in the EEPROM but entries 0 and 1 in
    // m_EEPROMImage.
    m_doc.m_EEPROMImage[0] = EEP_VALID_MARKER;
    m_doc.m_EEPROMImage[1] = EEP_VALID_MARKER;
    m_doc.SetModifiedFlag(0);
    EXPECT_EQ(CExpertOperations(m_doc).Invalidate(), 0u);
    EXPECT_EQ(EepromWord(0), 0);
    EXPECT_EQ(EepromWord(2), 0);
    EXPECT_FALSE(CExpertOperations::IsEepromValid());
    EXPECT_EQ(m_doc.m_EEPROMImage[0], 0);
    EXPECT_EQ(m_doc.m_EEPROMImage[1], 0);
    EXPECT_TRUE(m_doc.IsModified());

    CNerixDoc offline;
    offline.m_EEPROMImage[0] = EEP_VALID_MARKER;
    // The second document shows the failing case: with the model offline the write returns an
    // error, and clearing the image anyway would make the document disagree with the EEPROM.
    g_Modell.m_bOffline = 1;
    EXPECT_NE(CExpertOperations(offline).Invalidate(), 0u);
    EXPECT_EQ(offline.m_EEPROMImage[0], EEP_VALID_MARKER);
    EXPECT_FALSE(offline.IsModified());
}

TEST_F(ExpertOperationsTest, ReadRegistersTakesTheIcsRegisters) {
    Connect();
    CExpertOperations(m_doc).WriteRegisters();
    // Without this first read the next one would report a change, because the IC sets bits that
    // the written values do not contain.
    CExpertOperations(m_doc).ReadRegisters(); // takes the bits the IC itself sets
    m_doc.SetModifiedFlag(0);
    const CExpertOperations::SReadRegResult same = CExpertOperations(m_doc).ReadRegisters();
    EXPECT_EQ(same.dwStatus, 0u);
    EXPECT_FALSE(same.bChanged);
    // Unlike ReadConfigData, ReadRegisters marks the document even when the values are equal;
    // bChanged carries the difference.
    EXPECT_TRUE(m_doc.IsModified());
    m_ic->poke32(0x38, 0x11223344);
    const CExpertOperations::SReadRegResult changed = CExpertOperations(m_doc).ReadRegisters();
    EXPECT_TRUE(changed.bChanged);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFGLDR2], 0x3344);
    EXPECT_EQ(m_doc.m_RegisterImage[CNerixDoc::RI_CFGLDR2 + 1], 0x1122);
}

TEST_F(ExpertOperationsTest, WriteRegistersWithoutChannelBStillWritesTheRegisters) {
    Connect();
    // Channel B carries the framing bytes. With it closed they cannot be sent, yet the register
    // write has to reach the IC.
    g_Modell.m_pSpiChannelB->CloseDevice();
    CExpertOperations(m_doc).WriteRegisters();
    EXPECT_EQ(m_ic->peek32(0x38), 0x56011234u);
}
