// The maker page's register lists, enable rules and direct IC accesses against the simulated IC:
// the rows each mode offers, what each button needs, reads shifted to the shown field, writes by
// width, the raw 16-bit frames, channel B, the commands and the preset columns.
#include "CHovikOperations.h"
#include "CHovikPageRules.h"
#include "CHovikRegisterTable.h"

#include "../config/ConfigSimFixture.h"

#include <string>

namespace {

// Finds a row by its exact name, trailing blanks included, in the list of the given mode. A
// missing row throws, which fails a test that needs it and lets RowsPerMode prove that maker-only
// rows are absent from the normal list.
const RegisterDescriptor& Row(bool bAdjust, const std::string& strName) {
    for (const RegisterDescriptor& row : CHovikRegisterTable::Registers(bAdjust)) {
        if (strName == row.szName) {
            return row;
        }
    }
    throw std::out_of_range(strName);
}

TEST(HovikRegisterTable, RowsPerMode) {
    const auto normal = CHovikRegisterTable::Registers(false);
    const auto adjust = CHovikRegisterTable::Registers(true);
    ASSERT_EQ(normal.size(), 34u);
    ASSERT_EQ(adjust.size(), 39u);
    EXPECT_STREQ(normal[33].szName, "2xSPI  ");
    EXPECT_STREQ(adjust[16].szName, "MANUFAC");
    EXPECT_STREQ(adjust[38].szName, "2xSPI  ");
    for (const char* pszMakerOnly : {"MANUFAC", "TSTCMD", "ABG 2", "ABG 1", "ABG 0"}) {
        EXPECT_THROW(Row(false, pszMakerOnly), std::out_of_range) << pszMakerOnly;
    }
    // The rows common to both lists keep their order.
    std::size_t n = 0;
    // Walks the longer list and moves n on only when the next expected normal name turns up. Rows
    // in between are skipped, but two swapped rows would leave n stuck at the first of them, so
    // reaching the full size proves the order. The test on n comes first to keep the index in
    // range.
    for (const RegisterDescriptor& row : adjust) {
        if (n < normal.size() && std::string(row.szName) == normal[n].szName) {
            ++n;
        }
    }
    EXPECT_EQ(n, normal.size());
    for (const RegisterDescriptor& row : adjust) {
        EXPECT_EQ(row.bSPI16 != 0, std::string(row.szName) == "2xSPI  ") << row.szName;
        // The mask covers exactly the row's width: 8 bits give 0xFF. Width 32 is listed apart
        // because shifting a 32-bit value by 32 is undefined.
        EXPECT_EQ(row.ulMask, row.ucBitWidth == 32 ? 0xFFFFFFFFu : (1u << row.ucBitWidth) - 1) << row.szName;
    }
}

// Read and write access are independent: address, opcode and command rows can only be written,
// status and identity only read, and the raw row does neither because it has its own exchange.
TEST(HovikRegisterTable, AccessPerRow) {
    struct Case {
        const char* pszName;
        BOOL bRead;
        BOOL bWrite;
    };
    for (const Case& c :
         {Case{"EEPADR", 0, 1}, Case{"EEPOPC", 0, 1}, Case{"EEPSTAT", 1, 0}, Case{"CMD", 0, 1},
          Case{"TSTCMD", 0, 1}, Case{"CFG4", 1, 1}, Case{"ID/REV", 1, 0}, Case{"2xSPI  ", 0, 0}}) {
        const RegisterDescriptor& row = Row(true, c.pszName);
        EXPECT_EQ(row.bReadable, c.bRead) << c.pszName;
        EXPECT_EQ(row.bWritable, c.bWrite) << c.pszName;
    }
    EXPECT_EQ(CHovikRegisterTable::ChannelB().size(), 3u);
    // The code is 0x50 plus the row index. A combo box without a selection reports -1, which must
    // not index the table.
    EXPECT_EQ(CHovikRegisterTable::ChannelBCode(0), 0x50);
    EXPECT_EQ(CHovikRegisterTable::ChannelBCode(2), 0x52);
    EXPECT_EQ(CHovikRegisterTable::ChannelBCode(-1), 0x50) << "an item without row counts as ABZ";
}

// Channel B's Read only asks the board, and says in the log why nothing came: it is never greyed,
// while Write and Toggle need the board's channel and the SPI setting.
TEST(HovikPageRules, ChannelBButtonsByConnection) {
    const RegisterDescriptor* pAbz = CHovikRegisterTable::ChannelB().data();
    // The state is filled by position, so a change to the order of its members must be repeated
    // here.
    const CHovikPageRules::State connected{false, true, true, true, 0, nullptr, pAbz};
    struct Case {
        const char* pszWhat;
        CHovikPageRules::State state;
        bool bCommands, bRead, bWrite, bToggle;
    };
    // Takes a copy of the connected state and changes one thing, so each case shows the effect of
    // a single condition and leaves the others as they were.
    auto with = [&connected](auto change) {
        CHovikPageRules::State state = connected;
        change(state);
        return state;
    };
    const Case cases[] = {
        {"connected", connected, true, true, true, true},
        {"offline", with([](auto& s) { s.bOffline = true; }), false, true, false, false},
        {"channel B closed", with([](auto& s) { s.bChannelBOpen = false; }), true, true, false, false},
        {"no IC", with([](auto& s) { s.bIcDetected = false; }), false, true, false, true},
        {"interface not SPI", with([](auto& s) { s.iInterface = 1; }), true, true, false, false},
        {"no channel-B row", with([](auto& s) { s.pChannelBRow = nullptr; }), true, true, false, true},
        {"nothing open", CHovikPageRules::State{}, false, true, false, false},
    };
    // The table shows that commands need an IC and an adapter but not channel B. Toggle needs the
    // open channel and the SPI setting but no IC and no row, and Write needs all of these.
    for (const Case& c : cases) {
        const CHovikPageRules::Enabled enabled = CHovikPageRules::Evaluate(c.state);
        EXPECT_EQ(enabled.bCommands, c.bCommands) << c.pszWhat;
        EXPECT_EQ(enabled.bChannelBRead, c.bRead) << c.pszWhat;
        EXPECT_EQ(enabled.bChannelBWrite, c.bWrite) << c.pszWhat;
        EXPECT_EQ(enabled.bToggle, c.bToggle) << c.pszWhat;
    }
}

// Connecting is left to each test, because some have to prepare the simulated IC first, such as
// its revision.
class HovikOperationsTest : public ConfigSimFixture {
protected:
    CNerixDoc m_doc;
};

// The identity byte is the top byte of the read where the device model finds it.
TEST_F(HovikOperationsTest, ReadsShiftToTheShownField) {
    m_ic->setRevision(3);
    Connect();
    DWORD dwValue = 0;
    ASSERT_EQ(CHovikOperations::ReadRegister(Row(false, "ID/REV"), dwValue), 0u);
    EXPECT_EQ(dwValue, 0x43u);
    // Poking and peeking go straight to the simulated registers, so the operation under test is
    // the only access that passes through the board.
    m_ic->poke32(REG_CFG2, 0x12345678);
    ASSERT_EQ(CHovikOperations::ReadRegister(Row(false, "CFG2"), dwValue), 0u);
    EXPECT_EQ(dwValue, 0x12345678u);
}

TEST_F(HovikOperationsTest, WritesByWidth) {
    Connect();
    m_ic->poke32(REG_CFG2, 0);
    EXPECT_EQ(CHovikOperations::WriteRegister(Row(false, "CFG2"), 0x01020304), 0u);
    EXPECT_EQ(m_ic->peek32(REG_CFG2), 0x01020304u);
    // The upper half is a marker: a write of four bytes would replace 0xAAAA with the 0xFFFF of
    // the value passed below.
    m_ic->poke32(0x28, 0xAAAA0000);
    EXPECT_EQ(CHovikOperations::WriteRegister(Row(false, "PRE_MT"), 0xFFFF1234), 0u);
    EXPECT_EQ(m_ic->peek32(0x28), 0xAAAA1234u) << "a 16-bit row writes two bytes only";

    g_Modell.m_bOffline = 1;
    EXPECT_EQ(CHovikOperations::WriteRegister(Row(false, "CFG2"), 0), DWORD{NERIX_ERR_NO_ADAPTER});
    // A marker that both failing calls below must leave alone, so a caller keeps its old value
    // when there is no adapter.
    DWORD dwValue = 7;
    EXPECT_EQ(CHovikOperations::ReadRegister(Row(false, "CFG2"), dwValue), DWORD{NERIX_ERR_NO_ADAPTER});
    EXPECT_EQ(CHovikOperations::SpiReadWrite16(0, dwValue), DWORD{NERIX_ERR_NO_ADAPTER});
    EXPECT_EQ(dwValue, 7u);
    EXPECT_EQ(m_ic->peek32(REG_CFG2), 0x01020304u);
}

// Two raw frames, high half first: a read command for CFG1, then the frame that clocks its low word
// back.
TEST_F(HovikOperationsTest, RawSpiFrames) {
    Connect();
    m_ic->poke32(REG_CFG1, 0x00FF0910);
    DWORD dwIn = 0;
    // The high half 0xC00C sets the read address to 0x0C, which is CFG1; the low half 0xE000 is
    // the read-data frame. The reply to the second frame fills the low 16 bits, so only those are
    // compared.
    ASSERT_EQ(CHovikOperations::SpiReadWrite16(0xC00CE000, dwIn), 0u);
    EXPECT_EQ(dwIn & 0xFFFF, 0x0910u);
}

TEST_F(HovikOperationsTest, ChannelB) {
    Connect();
    EXPECT_EQ(CHovikOperations::WriteChannelBMode(CHovikRegisterTable::ChannelBCode(1)), 0u);
    EXPECT_EQ(ChannelBBytes(), (std::vector<int>{0x51}));
    DWORD dwValue = 0;
    EXPECT_EQ(CHovikOperations::ReadChannelB(CHovikRegisterTable::ChannelB()[0], dwValue), 0u);

    // The pins start high, so two presses of Toggle bring them back to where they were.
    EXPECT_TRUE(CHovikOperations::ChipSelectBHigh());
    CHovikOperations::ToggleChipSelectB();
    EXPECT_FALSE(CHovikOperations::ChipSelectBHigh()) << "the first press lowers the pins";
    CHovikOperations::ToggleChipSelectB();
    EXPECT_TRUE(CHovikOperations::ChipSelectBHigh());

    g_Modell.m_bOffline = 1;
    EXPECT_EQ(CHovikOperations::ReadChannelB(CHovikRegisterTable::ChannelB()[0], dwValue),
              DWORD{NERIX_ERR_NO_ADAPTER});
    // Back online first, so that the next read fails for the missing channel and not for the
    // missing adapter.
    g_Modell.m_bOffline = 0;
    CVelcor* pChannelB = g_Modell.m_pSpiChannelB;
    g_Modell.m_pSpiChannelB = nullptr;
    EXPECT_EQ(CHovikOperations::ReadChannelB(CHovikRegisterTable::ChannelB()[0], dwValue),
              DWORD{NERIX_ERR_NO_CHANNEL_B});
    // The model is global and the channel was only set aside, so the pointer is put back before
    // the fixture is torn down.
    g_Modell.m_pSpiChannelB = pChannelB;
}

TEST_F(HovikOperationsTest, ColumnWriteStopsAtTheFirstFailure) {
    Connect();
    // The last value stays within CFG4's 29 bits so that it reads back unchanged.
    m_doc.m_CfgPresets[1] = {0x11111111, 0x22222222, 0x33333333, 0x04444444};
    EXPECT_EQ(CHovikOperations::WriteColumn(m_doc, 1), 0u);
    EXPECT_EQ(m_ic->peek32(REG_CFG1), 0x11111111u);
    EXPECT_EQ(m_ic->peek32(REG_CFG4), 0x04444444u);

    m_doc.m_CfgPresets[2] = {0x0A, 0x0B, 0x0C, 0x0D};
    // Lets CFG1 through and fails the second write. The values of column 1 are still in the IC and
    // serve as markers: CFG3 keeping 0x33333333 shows that the loop stopped instead of carrying
    // on.
    FailChannelAWrite(2);
    EXPECT_NE(CHovikOperations::WriteColumn(m_doc, 2), 0u);
    EXPECT_EQ(m_ic->peek32(REG_CFG1), 0x0Au);
    EXPECT_EQ(m_ic->peek32(REG_CFG3), 0x33333333u) << "CFG3 and CFG4 are skipped";
    EXPECT_EQ(m_ic->peek32(REG_CFG4), 0x04444444u);
}

TEST_F(HovikOperationsTest, CommandsReachTheCommandRegister) {
    Connect();
    m_ic->poke32(REG_CNT, 0x1234);
    CHovikOperations::Command(CHovikOperations::CMD_RESCNT, "RESCNT");
    // The simulated IC logs a "cmd" entry when a command arrives, which proves that the write got
    // through to the chip.
    EXPECT_FALSE(m_world->log().ofKind("cmd").empty());
}

} // namespace
