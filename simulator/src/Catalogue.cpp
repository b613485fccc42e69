/*
 * Builds ready-made adapter descriptions, from complete boards to awkward cases such as a busy
 * adapter, a missing channel or two adapters with equal serials. Most of them go through channelA
 * and channelB, which append the channel letter to the serial base and choose the chip-select pin.
 * The results are plain descriptions that the caller may still change before plugging them in.
 */
#include "sim/Catalogue.h"

#include "d2xx/d2xx.h"
#include "sim/BoardLogic.h"

namespace sim::catalogue {
namespace {

// The two channels select their device on different pins, bit 3 and bit 4. The engine detects a
// selection through this mask, so it must match the pin the driver moves.
constexpr uint8_t kCsA = 0x08;
constexpr uint8_t kCsB = 0x10;

std::string makerName(Maker maker) {
    return maker == Maker::Hovik ? "Hovik" : "Torvel";
}

// The device may be null; the engine then answers with the idle level of the data line.
InterfaceSpec channelA(const std::string& serialBase, std::string description, uint32_t chipType,
                       std::shared_ptr<SpiDevice> device) {
    InterfaceSpec setup;
    setup.serial = serialBase + "A";
    setup.description = std::move(description);
    setup.chipType = chipType;
    setup.csMask = kCsA;
    setup.device = std::move(device);
    return setup;
}

InterfaceSpec channelB(const std::string& serialBase, std::string description, uint32_t chipType) {
    InterfaceSpec setup;
    setup.serial = serialBase + "B";
    setup.description = std::move(description);
    setup.chipType = chipType;
    setup.csMask = kCsB;
    // A new BoardLogic per call keeps the latch and mode of one adapter apart from those of
    // another.
    setup.device = std::make_shared<BoardLogic>();
    return setup;
}

// A serial base of "X1" gives the serials "X1A" and "X1B"; the product name gets " A" and " B".
AdapterSpec twoChannels(const std::string& serialBase, const std::string& product, uint32_t chipType,
                        std::shared_ptr<SpiDevice> deviceA) {
    return AdapterSpec{{channelA(serialBase, product + " A", chipType, std::move(deviceA)),
                        channelB(serialBase, product + " B", chipType)}};
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty: it would be found at every position and the loop
// would not end.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

AdapterSpec portlet(const std::string& serialBase, uint32_t chipType, Maker maker,
                    std::shared_ptr<SpiDevice> channelA) {
    return twoChannels(serialBase, makerName(maker) + " - Portlet", chipType, std::move(channelA));
}

AdapterSpec calvoBoard(const std::string& serialBase, uint32_t chipType,
                       std::shared_ptr<SpiDevice> channelA) {
    // The literal is split before "Calvo" because C and a are hex digits and would otherwise be
    // read as part of the \xA0 escape.
    return twoChannels(serialBase,
                       "Hovik\xA0-\xA0"
                       "Calvo",
                       chipType, std::move(channelA));
}

// There is a single interface: its serial still ends in "A", but the description carries no
// channel letter.
AdapterSpec portlet2(const std::string& serialBase, Maker maker, std::shared_ptr<SpiDevice> device) {
    return AdapterSpec{
        {channelA(serialBase, makerName(maker) + " - Portlet (Ver.2)", FT_DEVICE_232H, std::move(device))}};
}

AdapterSpec withNoBreakSpaces(AdapterSpec setup) {
    for (InterfaceSpec& iface : setup.interfaces) {
        // The byte 0xA0 is the Latin-1 no-break space, so the text keeps its length. Descriptions
        // without " - " stay as they are.
        replaceAll(iface.description, " - ", "\xA0-\xA0");
    }
    return setup;
}

std::vector<AdapterSpec> everyRecognisedAdapter(const std::string& serialPrefix) {
    // Pads to two digits: the prefix "S" and 1 give "S01", to which the channel letter is added
    // later.
    auto serial = [&serialPrefix](int n) { return serialPrefix + (n < 10 ? "0" : "") + std::to_string(n); };
    return {portlet(serial(1), FT_DEVICE_2232C, Maker::Hovik),
            portlet(serial(2), FT_DEVICE_2232H, Maker::Hovik),
            portlet(serial(3), FT_DEVICE_2232C, Maker::Torvel),
            portlet(serial(4), FT_DEVICE_2232H, Maker::Torvel),
            calvoBoard(serial(5)),
            portlet2(serial(6), Maker::Hovik),
            portlet2(serial(7), Maker::Torvel)};
}

AdapterSpec serialCable(const std::string& serialBase) {
    InterfaceSpec setup;
    setup.serial = serialBase + "A";
    setup.description = "USB Serial Cable";
    // This chip type has no MPSSE engine, so setBitMode does not switch the channel into that
    // mode.
    setup.chipType = FT_DEVICE_232R;
    return AdapterSpec{{setup}};
}

AdapterSpec portletInUse(const std::string& serialBase) {
    AdapterSpec setup = portlet(serialBase);
    for (InterfaceSpec& iface : setup.interfaces) {
        // Both channels are marked, so both are listed as open and without a serial.
        iface.heldElsewhere = true;
    }
    return setup;
}

AdapterSpec loneChannelA(const std::string& serialBase) {
    return AdapterSpec{{channelA(serialBase, "Hovik - Portlet A", FT_DEVICE_2232H, nullptr)}};
}

AdapterSpec type8WithOtherDescription(const std::string& serialBase, const std::string& description) {
    return AdapterSpec{{channelA(serialBase, description, FT_DEVICE_232H, nullptr)}};
}

// The two adapters share both serials, so a serial alone does not tell them apart.
std::vector<AdapterSpec> duplicateSerials(const std::string& serialBase, uint32_t firstChipType) {
    return {portlet(serialBase, firstChipType), portlet(serialBase, FT_DEVICE_2232H)};
}

} // namespace sim::catalogue
