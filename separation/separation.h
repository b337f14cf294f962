// What the separation folder offers the rest of the library and its tests:
// the separator classes (public), the reading of Photoshop separation tables
// and the Lab words of the profile separator.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/ko_file.h"
#include "tintex/separation.h"

// Booleans of the separator classes.
inline constexpr uint8_t kKaSepTrue = 0xFF;
inline constexpr uint8_t kKaSepFalse = 0;

// Separation space signatures.
inline constexpr uint32_t kKaSepTypeCMYK = 0x434D594Bu;  // "CMYK"
inline constexpr uint32_t kKaSepTypeRGB = 0x52474220u;   // "RGB "
inline constexpr uint32_t kKaSepTypeMCH6 = 0x4D434836u;  // "MCH6"

// File sizes that identify a layout by themselves.
inline constexpr uint32_t kKaSepBareTableSize = KaSepPhotoshop::kTableSize;
inline constexpr uint32_t kKaSepSkippedBlockSize = 108579;
// The gamut part: a flag, a byte not used and the bit table.
inline constexpr uint32_t kKaSepGamutPartSize = 2 + KaSepPhotoshop::kGamutSize;

struct KaPhotoshopTables {
  std::unique_ptr<uint8_t[]> separation;  // KaSepPhotoshop::kTableSize bytes, or null
  std::unique_ptr<uint8_t[]> gamut;       // KaSepPhotoshop::kGamutSize bytes, or null
};

// Reads the tables a file holds: opened (existing files only), measured, read
// in exact blocks and closed. File errors are KoFileException; a file that
// changes size after it was measured is read as far as it holds the blocks
// announced, never past a block.
KaPhotoshopTables KaReadPhotoshopTables(KoFile& file);

// The Lab words of a colour at the profile transforms (ICC version 2 Lab).
// Truncated toward zero; values below a word's range give 0.
void KaLabToWords(const float* lab, uint16_t* words);
void KaWordsToLab(const uint16_t* words, float* lab);

// Separation values at the profile transforms, by output type: 4, 3 or 6
// channels for "CMYK", "RGB " and "MCH6", 0 for any other type.
int KaSeparationChannels(uint32_t outputType);
// Fractions of the words' high bytes, or of the bytes; nothing for another type.
void KaSeparationOfColor(uint32_t outputType, const COLOR& color, float* separation);
// Words trunc(v × 65535), or bytes trunc(v × 255 + 0.5) capped at 255; values
// outside the range give its nearest end.
COLOR KaColorOfSeparation(uint32_t outputType, const float* separation);
