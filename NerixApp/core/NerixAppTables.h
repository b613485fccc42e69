#pragma once

#include "d2xx/WinTypes.h"

#include <QString>

#include <array>
#include <span>

// The oscilloscope's time bases in samples per division, in list order.
inline constexpr std::array<int, 6> kTimeBaseSamplesPerDiv = {15, 30, 60, 120, 240, 480};
// The number of value descriptors (value indexes 0 to 17).
inline constexpr int kValueDescriptorCount = 18;
// The words of the EEPROM the custom base interpolation rate is made of, and what stands for them
// when they cannot be read.
inline constexpr WORD kEepWordRateLow = 0xEF;
inline constexpr WORD kEepWordRateHigh = 0xF3;
inline constexpr WORD kDefaultRateLowWord = 0x8000;
inline constexpr WORD kDefaultRateHighWord = 0x2000;

// The 14-bit base rate: the top four bits of word 0xF3 above bits 6-15 of word 0xEF.
int IRateBaseFromWords(WORD wRateLow, WORD wRateHigh);

// The fixed interpolation rates, descending, before a custom base rate puts its family in the places
// of the nominal 2560 family.
inline constexpr std::size_t kRateCount = 33;
inline constexpr std::array<WORD, kRateCount> kRateTable = {
    4096, 4000, 3200, 2560, 2048, 2000, 1600, 1280, 1024, 1000, 800, 640, 512, 500, 400, 320, 256,
    250,  200,  160,  128,  125,  100,  80,   64,   50,   40,   32,  25,  20,  16,  8,   4};
// Where the nominal 2560 family (2560 and its halvings) stands in kRateTable.
inline constexpr std::array<std::size_t, 8> kRateFamilyPlaces = {3, 7, 11, 15, 19, 23, 26, 29};

// Sorts 33 interpolation rates into descending order. A rate of 4097 or more has no place in the
// table: it is dropped and 4097 stands at the front in its stead.
void SortRateTable(std::span<WORD, kRateCount> rates);

// Reads the ten coefficients of a coefficient text file ("*.cor"), one decimal number a line, each
// between -32768 and 65535 (stored cut to 16 bits) into words 0 to 9. Fails (false, words
// untouched) when the file cannot be read, has fewer than ten lines or a line that is not such a
// number; lines after the tenth are not read.
bool ReadCoefficientFile(const QString& strPath, std::span<WORD> words);
