/*
 * Checks that preset adapters plugged into a simulated world appear through the FT_ calls with the
 * expected type, description, serial and flags, and that plugging and unplugging show at the next
 * scan. The fixture shares one world with the installed backend, so a test changes the world
 * directly and observes the effect through the driver interface. The list helper rescans on each
 * call, and indexes passed to FT_Open refer to the latest scan, which makes the order of plug,
 * scan and open matter.
 */
#include "d2xx/Backend.h"
#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

namespace cat = sim::catalogue;

class Catalogue : public testing::Test {
protected:
    void SetUp() override { d2xx::setBackend(std::make_shared<sim::SimBackend>(world)); }
    // The backend is set through a free function and not held by the fixture, so it is removed
    // here to keep one test's world from reaching the next.
    void TearDown() override { d2xx::setBackend(nullptr); }

    std::vector<FT_DEVICE_LIST_INFO_NODE> list() {
        // The first call builds the list and yields its length; the second copies the entries and
        // may write the count back, hence the final resize. The checks are EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        DWORD count = 0;
        EXPECT_EQ(FT_CreateDeviceInfoList(&count), FT_OK);
        std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
        if (count > 0) {
            EXPECT_EQ(FT_GetDeviceInfoList(nodes.data(), &count), FT_OK);
        }
        nodes.resize(count);
        return nodes;
    }

    // A description as the program compares it: every no-break space counts as a blank.
    static std::string cleaned(const FT_DEVICE_LIST_INFO_NODE& node) {
        std::string text = node.Description;
        std::replace(text.begin(), text.end(), '\xA0', ' ');
        return text;
    }

    platform::VirtualTimeScope time;
    std::shared_ptr<sim::World> world = std::make_shared<sim::World>();
};

TEST_F(Catalogue, TwoChannelPresetsListBothInterfacesInOrder) {
    struct Case {
        sim::AdapterSpec setup;
        ULONG type;
        const char* descriptionA;
        const char* descriptionB;
    };
    // The Calvo literals are split after \xA0 because a hex escape takes in every hex digit that
    // follows: "\xA0Calvo" would swallow the C and the a. "Portlet" starts with no hex digit, so
    // it needs no split.
    const Case cases[] = {
        {cat::portlet("P4", FT_DEVICE_2232C), FT_DEVICE_2232C, "Hovik - Portlet A", "Hovik - Portlet B"},
        {cat::portlet("P6"), FT_DEVICE_2232H, "Hovik - Portlet A", "Hovik - Portlet B"},
        {cat::portlet("T6", FT_DEVICE_2232H, cat::Maker::Torvel), FT_DEVICE_2232H, "Torvel - Portlet A",
         "Torvel - Portlet B"},
        {cat::calvoBoard("C6"), FT_DEVICE_2232H,
         "Hovik\xA0-\xA0"
         "Calvo A",
         "Hovik\xA0-\xA0"
         "Calvo B"},
        {cat::withNoBreakSpaces(cat::portlet("N6")), FT_DEVICE_2232H, "Hovik\xA0-\xA0Portlet A",
         "Hovik\xA0-\xA0Portlet B"},
    };
    for (const Case& c : cases) {
        // Emptying the world first keeps the list at exactly the two channels of the current case.
        world->unplugAll();
        world->plug(c.setup);
        auto nodes = list();
        ASSERT_EQ(nodes.size(), 2u);
        // The first two characters are the id given to the preset: "P4" must be listed as "P4A"
        // and "P4B".
        std::string base = c.setup.interfaces[0].serial.substr(0, 2);
        EXPECT_EQ(std::string(nodes[0].SerialNumber), base + "A");
        EXPECT_EQ(std::string(nodes[1].SerialNumber), base + "B");
        EXPECT_STREQ(nodes[0].Description, c.descriptionA);
        EXPECT_STREQ(nodes[1].Description, c.descriptionB);
        for (const auto& node : nodes) {
            EXPECT_EQ(node.Type, c.type);
            EXPECT_EQ(node.Flags & FT_FLAGS_OPENED, 0u);
            EXPECT_EQ((node.Flags & FT_FLAGS_HISPEED) != 0, c.type != FT_DEVICE_2232C);
            // Vendor id 0x0403 sits in the upper half and product id 0x6010 in the lower.
            EXPECT_EQ(node.ID, 0x04036010u);
            EXPECT_EQ(node.ftHandle, nullptr);
        }
        EXPECT_NE(nodes[0].LocId, nodes[1].LocId);
    }
}

TEST_F(Catalogue, EveryRecognisedDescriptionIsPresented) {
    for (const auto& setup : cat::everyRecognisedAdapter()) {
        world->plug(setup);
    }
    // Sets merge repeats: several adapters share a description once no-break spaces are turned
    // into blanks, so twelve serials come down to eight texts. The " @8" suffix keeps the device
    // type in the comparison.
    std::set<std::string> seen;
    std::set<std::string> serials;
    for (const auto& node : list()) {
        seen.insert(cleaned(node) + (node.Type == FT_DEVICE_232H ? " @8" : ""));
        serials.insert(node.SerialNumber);
    }
    const std::set<std::string> expected{"Hovik - Portlet A",
                                         "Hovik - Portlet B",
                                         "Torvel - Portlet A",
                                         "Torvel - Portlet B",
                                         "Hovik - Calvo A",
                                         "Hovik - Calvo B",
                                         "Hovik - Portlet (Ver.2) @8",
                                         "Torvel - Portlet (Ver.2) @8"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(serials.size(), 12u) << "every serial unique";
}

TEST_F(Catalogue, NegativePresets) {
    world->plug(cat::serialCable("S5"));
    world->plug(cat::portletInUse("U6"));
    world->plug(cat::type8WithOtherDescription("E8"));
    world->plug(cat::loneChannelA("L6"));
    auto nodes = list();
    // Entries follow the order of plugging: S5 is 0, the two channels of U6 are 1 and 2, E8 is 3
    // and L6 is 4.
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(nodes[0].Type, FT_DEVICE_232R);
    for (int i : {1, 2}) {
        EXPECT_STREQ(nodes[i].SerialNumber, "") << "a device in use shows no serial";
        EXPECT_EQ(nodes[i].Flags & FT_FLAGS_OPENED, FT_FLAGS_OPENED);
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(FT_Open(i, &handle), FT_DEVICE_NOT_OPENED);
    }
    // The description is one a two-channel adapter also carries, so only the type tells this entry
    // apart.
    EXPECT_EQ(nodes[3].Type, FT_DEVICE_232H);
    EXPECT_STREQ(nodes[3].Description, "Hovik - Portlet A");
    EXPECT_STREQ(nodes[4].Description, "Hovik - Portlet A");
    EXPECT_STREQ(nodes[4].SerialNumber, "L6A");

    world->unplugAll();
    for (const auto& setup : cat::duplicateSerials("D1")) {
        world->plug(setup);
    }
    nodes = list();
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_STREQ(nodes[0].SerialNumber, nodes[2].SerialNumber);
    EXPECT_EQ(nodes[0].Type, FT_DEVICE_232R);
    EXPECT_EQ(nodes[2].Type, FT_DEVICE_2232H);
}

TEST_F(Catalogue, PlugAndUnplugChangeTheListAtTheNextScan) {
    auto first = world->plug(cat::portlet("AA"));
    auto nodes = list();
    ASSERT_EQ(nodes.size(), 2u);
    FT_HANDLE handle = nullptr;
    ASSERT_EQ(FT_Open(0, &handle), FT_OK);

    auto second = world->plug(cat::portlet2("BB"));
    EXPECT_EQ(list().size(), 3u);
    EXPECT_TRUE(world->unplug(first));
    // An id is good for one unplug; repeating it reports false and changes nothing else.
    EXPECT_FALSE(world->unplug(first));

    // The unplugged adapter's handle fails with the driver's I/O error until it is closed.
    DWORD written = 0;
    uint8_t byte = 0xAB;
    EXPECT_EQ(FT_Write(handle, &byte, 1, &written), FT_IO_ERROR);
    DWORD rx = 0;
    EXPECT_EQ(FT_GetQueueStatus(handle, &rx), FT_IO_ERROR);
    EXPECT_EQ(FT_SetBitMode(handle, 0xFF, 2), FT_IO_ERROR);
    EXPECT_EQ(FT_Read(handle, &byte, 1, &written), FT_IO_ERROR);
    EXPECT_EQ(FT_Close(handle), FT_OK);
    EXPECT_EQ(FT_Close(handle), FT_INVALID_HANDLE);

    // An open by an index of the old list never reaches another adapter.
    FT_HANDLE stale = nullptr;
    // In the last scan index 1 was the second channel of AA, now gone. The open must fail instead
    // of sliding on to BB, which stood at index 2.
    EXPECT_EQ(FT_Open(1, &stale), FT_DEVICE_NOT_FOUND);

    nodes = list();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_STREQ(nodes[0].Description, "Hovik - Portlet (Ver.2)");
    EXPECT_EQ(world->adapters(), std::vector<sim::World::AdapterId>{second});

    // Plugged again, the adapter comes back fresh.
    world->plug(cat::portlet("AA"));
    nodes = list();
    ASSERT_EQ(nodes.size(), 3u);
    // BB has a single entry, so whether it is listed first or last, index 1 of the three belongs
    // to AA.
    ASSERT_EQ(FT_Open(1, &handle), FT_OK);
    EXPECT_EQ(FT_Close(handle), FT_OK);
}

} // namespace
