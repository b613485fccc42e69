#pragma once

#include "sim/AdapterSpec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The adapters the program knows, and the look-alikes it must turn down. Each preset gives channel
// B (where there is one) fresh board logic and channel A the device passed in (none by default:
// MISO then reads 0x00). Serial numbers are the base with the channel letter appended.
namespace sim::catalogue {

enum class Maker { Hovik, Torvel };

// Two-channel adapter: "<maker> - Portlet A" / "<maker> - Portlet B", chip type 4 or 6.
AdapterSpec portlet(const std::string& serialBase, uint32_t chipType = 6, Maker maker = Maker::Hovik,
                    std::shared_ptr<SpiDevice> channelA = nullptr);
// Two-channel board: "Hovik\xA0-\xA0Calvo A" / "...B", no-break spaces around the dash as the
// board reports them.
AdapterSpec calvoBoard(const std::string& serialBase, uint32_t chipType = 6,
                       std::shared_ptr<SpiDevice> channelA = nullptr);
// Second-generation single-channel adapter: chip type 8, "<maker> - Portlet (Ver.2)", serial base + "A".
AdapterSpec portlet2(const std::string& serialBase, Maker maker = Maker::Hovik,
                     std::shared_ptr<SpiDevice> channelA = nullptr);
// The same adapter with every " - " of its descriptions written with no-break spaces.
AdapterSpec withNoBreakSpaces(AdapterSpec setup);
// One of each kind the program recognises: Portlet (Hovik, Torvel; types 4 and 6), Calvo,
// Portlet (Ver.2) (Hovik, Torvel); serials "<prefix>01" upwards.
std::vector<AdapterSpec> everyRecognisedAdapter(const std::string& serialPrefix = "HV");

// Negative cases.
// A serial cable chip without MPSSE (type 5).
AdapterSpec serialCable(const std::string& serialBase);
// A Portlet another process holds: the list shows it opened with empty serials, opens are refused.
AdapterSpec portletInUse(const std::string& serialBase);
// A "Hovik - Portlet A" entry without its "B" neighbour.
AdapterSpec loneChannelA(const std::string& serialBase);
// A type-8 chip with a description the program does not expect.
AdapterSpec type8WithOtherDescription(const std::string& serialBase,
                                      const std::string& description = "Hovik - Portlet A");
// Two adapters whose interfaces carry the same serials; the first with the given chip type.
std::vector<AdapterSpec> duplicateSerials(const std::string& serialBase, uint32_t firstChipType = 5);

} // namespace sim::catalogue
