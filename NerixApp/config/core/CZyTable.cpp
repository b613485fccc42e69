/*
 * Computes the 32-word table for a base rate and the texts that describe its dividers. Compute
 * first builds full-width values, then stores their low 16 bits as words and gathers the remaining
 * four bits, four values to a word. BaseOf goes the other way, from the two words that hold the
 * base.
 */
#include "CZyTable.h"

#include "NerixRegisterMap.h"

#include <QStringList>

#include <cmath>

namespace {

constexpr int kAngles = 15;
constexpr double kTurn = 6.283185307179586;
constexpr int kNibbleWords = 4; // words 16..19 hold bits 16-19 of E_0..E_15
constexpr int kFirstNibbleWord = 16;
constexpr int kLimitWord = 24; // words 24..31: the limits, their high bits in words 22 and 23
constexpr int kLimitHighWord = 22;
constexpr DWORD kLimitOffset = 32;
// The limits in quarters of the full turn 64G (0 = the offset alone).
constexpr std::array<DWORD, 8> kLimitQuarters = {0, 1, 4, 3, 2, 1, 2, 3};

WORD Low16(DWORD dwValue) {
    return static_cast<WORD>(dwValue & 0xFFFF);
}

WORD High4(DWORD dwValue) {
    return static_cast<WORD>((dwValue >> 16) & 0xF);
}

// Four 20-bit values' bits 16-19 in one word, the first value's in bits 0-3.
WORD PackHighNibbles(const DWORD* pValues) {
    WORD wWord = 0;
    for (int i = 0; i < 4; ++i) {
        // High parts 1, 2, 0 and 4 pack to 0x4021.
        wWord = static_cast<WORD>(wWord | High4(pValues[i]) << (4 * i));
    }
    return wWord;
}

} // namespace

int CZyTable::NextPossibleBase(WORD wBase) {
    if (wBase % 8 == 0) {
        return 0;
    }
    WORD wNext = wBase;
    // Each doubling adds a factor of two, so three at most are enough: 516 gives 1032 after one.
    for (int i = 0; i < 8 && wNext % 8 != 0; ++i) {
        wNext = static_cast<WORD>(wNext * 2);
    }
    return wNext;
}

QString CZyTable::NonIntegerRates(WORD wBase) {
    int iFirstShift = kDividers;
    // Shifts 0 to 3 are whole for a base divisible by 8. Once one shift leaves a remainder, all
    // larger ones do too: 1000 gives "62; 31; 15; 7 ".
    for (int iShift = 4; iShift < kDividers; ++iShift) {
        if (wBase % (1 << iShift) != 0) {
            iFirstShift = iShift;
            break;
        }
    }
    QStringList rates;
    for (int iShift = iFirstShift; iShift < kDividers; ++iShift) {
        rates << QString::number(wBase >> iShift);
    }
    return rates.isEmpty() ? QString() : rates.join(QStringLiteral("; ")) + QLatin1Char(' ');
}

CZyTable::Table CZyTable::Compute(WORD wBase) {
    std::array<DWORD, kAngles + 1> angles{};
    // The added 0.5 rounds to nearest: for base 1000 and k = 0 the value 4722.68 becomes 4723.
    for (int k = 0; k < kAngles; ++k) {
        // In exactly this order, so the rounding matches the IC's own tables.
        angles[k] = static_cast<DWORD>(std::atan(std::pow(2.0, -(k + 1))) * 64.0 / kTurn * wBase + 0.5);
    }
    angles[kAngles] = DWORD{wBase} * 64;
    // Words 20 and 21 are not assigned below and stay 0.
    Table table{};
    for (int k = 0; k <= kAngles; ++k) {
        table[k] = Low16(angles[k]);
    }
    for (int j = 0; j < kNibbleWords; ++j) {
        table[kFirstNibbleWord + j] = PackHighNibbles(&angles[4 * j]);
    }
    std::array<DWORD, 8> limits{};
    for (std::size_t i = 0; i < limits.size(); ++i) {
        // For base 1000 a quarter is 16000, so the second limit is 16032. The largest, 4 * 16 *
        // 4096 + 32 = 262176, still fits in 20 bits.
        limits[i] = kLimitQuarters[i] * 16 * DWORD{wBase} + kLimitOffset;
        table[kLimitWord + i] = Low16(limits[i]);
    }
    table[kLimitHighWord] = PackHighNibbles(&limits[0]);
    table[kLimitHighWord + 1] = PackHighNibbles(&limits[4]);
    return table;
}

int CZyTable::BaseOf(const Table& table) {
    // The constants are EEPROM addresses, so the table's first address is taken off to get an
    // index: 0xEF becomes 15.
    return CustomBaseRate(table[EEP_WORD_IRATE_LOW - kFirstWord], table[EEP_WORD_IRATE_HIGH - kFirstWord]);
}

QString CZyTable::RateText(int iBase, int iRow) {
    return QString::number(iBase >> iRow);
}
