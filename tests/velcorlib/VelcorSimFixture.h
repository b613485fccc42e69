/*
 * Gives CVelcor tests a simulated adapter in place of a real device. Plugging an adapter puts it
 * into the simulated world, makes that world the driver backend and builds the device list, and
 * the channels are then opened from that list. Driver traffic lands in the world's log, which the
 * tests read back by channel.
 */
#pragma once

#include "Velcor.h"

#include "platform/Clock.h"
#include "sim/Catalogue.h"
#include "sim/SimBackend.h"
#include "sim/World.h"
#include "sim/ic/NerixIc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// One simulated two-channel adapter "NX01A"/"NX01B" with a Nerix IC on channel A, in virtual time.
class VelcorSimFixture : public ::testing::Test {
protected:
    using Bytes = std::vector<uint8_t>;

    void SetUp() override {
        Plug(sim::catalogue::portlet("NX01", FT_DEVICE_2232H, sim::catalogue::Maker::Hovik, m_ic));
    }

    // The channels are closed before the list is freed. A channel that is not open only returns an
    // error status here.
    void TearDown() override {
        m_chA.CloseDevice();
        m_chB.CloseDevice();
        m_chA.DeleteFTDIDevicesList(&m_list);
    }

    void Plug(sim::AdapterSpec setup) {
        for (size_t i = 0; i < setup.interfaces.size(); ++i) {
            // The log tells the interfaces apart by this name, which Writes and Frames filter on.
            setup.interfaces[i].logSource = i == 0 ? "A" : "B";
        }
        m_adapter = m_world->plug(std::move(setup));
        d2xx::setBackend(std::make_shared<sim::SimBackend>(m_world));
        // The backend must be set before the list is built from it, and a list from an earlier
        // Plug is freed before it is filled again.
        m_chA.DeleteFTDIDevicesList(&m_list);
        ASSERT_EQ(m_chA.CreateFTDIDeviceList(&m_list), 0u);
    }

    void OpenBoth(WORD wDivisor = 2) {
        ASSERT_EQ(m_chA.OpenBySN("NX01A", &m_list, wDivisor, 0x08), 0u);
        ASSERT_EQ(m_chB.OpenBySN("NX01B", &m_list, wDivisor, 0x10), 0u);
        // Drops the traffic of opening, so that a test sees only its own.
        m_world->log().clear();
    }

    // What the library wrote to one channel, one entry per driver write.
    std::vector<Bytes> Writes(const std::string& source) const {
        std::vector<Bytes> result;
        for (const sim::Event& e : m_world->log().ofKind("write")) {
            if (e.source == source) {
                result.push_back(e.bytes);
            }
        }
        return result;
    }

    std::vector<Bytes> Frames(const std::string& source) const {
        std::vector<Bytes> result;
        for (const sim::Event& e : m_world->log().ofKind("frame")) {
            if (e.source == source) {
                result.push_back(e.bytes);
            }
        }
        return result;
    }

    const sim::MpsseEngine& Engine(size_t index) const {
        return m_world->channel(m_adapter, index)->engine();
    }

    // Declared first, so virtual time starts before the world and the channels exist and ends
    // after they are gone.
    platform::VirtualTimeScope m_time;
    std::shared_ptr<sim::World> m_world = std::make_shared<sim::World>();
    std::shared_ptr<sim::NerixIc> m_ic = std::make_shared<sim::NerixIc>();
    sim::World::AdapterId m_adapter = 0;
    _VELCOR_DEVLIST m_list{0, nullptr};
    CVelcor m_chA;
    CVelcor m_chB;
};
