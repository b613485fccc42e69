/*
 * Builds the IC that sits on channel A by default, with two environment variables to vary it. One
 * picks the scenario, the other arms a spell in which the EEPROM is busy; unusable values fall
 * back to the nominal IC and to no spell.
 */
#include "sim/ic/DefaultChannelA.h"

#include "sim/ic/IcScenario.h"
#include "sim/ic/NerixIc.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace sim {
namespace {

std::optional<uint64_t> wholeNumber(std::string_view digits) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text has to be digits: "12ms" stops early, and an empty text, a sign or an
    // overflow is an error.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// NERIX_SIM_EEPROM_BUSY_MS, "LENGTH" or "LENGTH@AFTER" in milliseconds; ignored unless it is so.
void armBusySpellFromEnvironment(IcEeprom& eeprom) {
    const char* text = std::getenv("NERIX_SIM_EEPROM_BUSY_MS");
    if (text == nullptr) {
        return;
    }
    const std::string_view spell(text);
    const std::size_t at = spell.find('@');
    const std::optional<uint64_t> length = wholeNumber(spell.substr(0, at));
    const std::optional<uint64_t> after =
        at == std::string_view::npos ? std::optional<uint64_t>(0) : wholeNumber(spell.substr(at + 1));
    if (length && after) {
        // Milliseconds become microseconds: "50@200" arms a spell of 50000 after 200000, and "50"
        // one with no delay. "50@" is ignored, its second number being empty.
        eeprom.armBusySpell(*length * 1000, *after * 1000);
    }
}

} // namespace

// NERIX_SIM_SCENARIO (a scenario name of icScenarioFromName) lets the demo show another IC.
std::shared_ptr<SpiDevice> createDefaultChannelADevice() {
    const char* name = std::getenv("NERIX_SIM_SCENARIO");
    const auto scenario = name != nullptr ? icScenarioFromName(name) : std::nullopt;
    std::shared_ptr<NerixIc> ic = makeIc(scenario.value_or(IcScenario::Nominal));
    // Armed last, after makeIc() has applied the scenario and powered the IC up.
    armBusySpellFromEnvironment(ic->eeprom());
    return ic;
}

} // namespace sim
