#pragma once

#include "d2xx/WinTypes.h"

#include <cstddef>
#include <initializer_list>
#include <span>

// Writes one MPSSE command block for a register transfer into a buffer sized by the caller.
class CommandBlock {
public:
    CommandBlock(std::span<BYTE> buffer, BYTE byCSMask, BYTE byOutputPins)
        : m_buffer(buffer), m_byCSMask(byCSMask), m_byOutputPins(byOutputPins) {}

    void PinStart() { Put({0x82, m_byOutputPins, 0xFF}); }
    void PinEnd() { Put({0x82, static_cast<BYTE>(m_byOutputPins | 0x08), 0xFF}); }
    void Select() { Put({0x80, 0x06, 0xFB}); }
    void Deselect() { Put({0x80, static_cast<BYTE>(m_byCSMask | 0x06), 0xFB}); }
    // Two bytes out and two in, most significant bit first, out on the falling edge, in on the rising.
    void Frame(BYTE byCommand, BYTE byArgument) { Put({0x31, 0x01, 0x00, byCommand, byArgument}); }
    void Exchange(BYTE byCommand, BYTE byArgument) {
        Select();
        Frame(byCommand, byArgument);
        Deselect();
    }
    void Pads(unsigned uCount) {
        for (unsigned i = 0; i < uCount; ++i) {
            Deselect();
        }
    }

    const BYTE* Data() const { return m_buffer.data(); }
    size_t Size() const { return m_uPos; }

private:
    void Put(std::initializer_list<BYTE> bytes) {
        for (BYTE by : bytes) {
            m_buffer[m_uPos++] = by;
        }
    }

    std::span<BYTE> m_buffer;
    size_t m_uPos = 0;
    BYTE m_byCSMask;
    BYTE m_byOutputPins;
};
