// Photoshop separation table files made in the tests: tables whose node
// bytes follow a rule, and the file layouts around them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "separation/separation.h"

namespace photoshop {

inline constexpr int kNodes = 33;

// Byte k of node (l, a, b).
using NodeRule = std::function<uint8_t(int l, int a, int b, int k)>;

inline std::string Table(const NodeRule& rule) {
  std::string table(KaSepPhotoshop::kTableSize, '\0');
  for (int l = 0; l < kNodes; ++l)
    for (int a = 0; a < kNodes; ++a)
      for (int b = 0; b < kNodes; ++b)
        for (int k = 0; k < 4; ++k) table[4 * ((l * kNodes + a) * kNodes + b) + k] = static_cast<char>(rule(l, a, b, k));
  return table;
}

// Bytes that encode their own node: linear in the coordinates, so that every
// interpolated value is a formula of the scaled Lab values.
inline uint8_t LinearNode(int l, int a, int b, int k) {
  switch (k) {
    case 0:
      return static_cast<uint8_t>(7 * l);
    case 1:
      return static_cast<uint8_t>(7 * a);
    case 2:
      return static_cast<uint8_t>(7 * b);
    default:
      return static_cast<uint8_t>(3 * l + 2 * a + b);
  }
}

// Bytes without structure, the same on every run.
inline uint8_t ScrambledNode(int l, int a, int b, int k) {
  uint32_t x = static_cast<uint32_t>(((l * kNodes + a) * kNodes + b) * 4 + k) * 2654435761u;
  x ^= x >> 15;
  x *= 2246822519u;
  x ^= x >> 13;
  return static_cast<uint8_t>(x);
}

// A gamut table with the bits of the nodes the rule marks.
inline std::string Gamut(const std::function<bool(int e)>& inGamut) {
  std::string gamut(KaSepPhotoshop::kGamutSize, '\0');
  for (int e = 0; e < kNodes * kNodes * kNodes; ++e) {
    if (inGamut(e)) gamut[e / 8] = static_cast<char>(static_cast<uint8_t>(gamut[e / 8]) | (0x80 >> (e % 8)));
  }
  return gamut;
}

inline std::string Header(bool table, bool skipped) {
  return std::string{'\x12', '\x34', table ? '\x01' : '\0', skipped ? '\x07' : '\0'};
}

inline std::string GamutPart(const std::string& gamut, char flag = 1) { return std::string{flag, '\x5A'} + gamut; }

inline std::string SkippedBlock() { return std::string(kKaSepSkippedBlockSize, '\x99'); }

}  // namespace photoshop
