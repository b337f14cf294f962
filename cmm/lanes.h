// Blocks of colours evaluated side by side, one lane per colour: what a
// compiled pipeline hands its vector kernels. Each kernel repeats, lane by
// lane, the arithmetic of lcms2's own routine: its 32-bit wrap-around,
// arithmetic shifts, truncations and roundings. The kernels are built once
// per instruction set, each in a file of its own compiled for it; which set
// runs is chosen from the CPU when the module loads.
#pragma once

#include <cstdint>

namespace kucmm::lanes {

inline constexpr int kMaxLanes = 16;
inline constexpr uint32_t kMaxChannels = 16;

// One channel of a block: words (0..65535) or floats.
using Words = int32_t[kMaxLanes];
using Values = float[kMaxLanes];

// A 16-bit table as lcms2's interpolation reads it; the words end with
// kSpareWords spare ones, so that loads may reach past the last entry.
struct Table {
  const uint16_t* words;
  uint32_t inputs;
  uint32_t outputs;
  int32_t domain[4];  // nodes minus one, per input
  int32_t opta[4];    // words between neighbouring nodes: opta[0] for the last input
};

// A curve's table of entries (last + 1 of them), read by 1D interpolation.
struct Curve {
  const uint16_t* entries;
  uint32_t last;
};

struct Kernels {
  int lanes;
  // A block from COLORs (four words in 8 bytes each), lanes past count
  // repeating the last, version 2 Lab words made version 4 ones; and back,
  // every byte of the count COLORs written (those past the channels zero).
  void (*fromColors)(const void* colors, uint32_t count, uint32_t channels, bool lab, Words* out);
  void (*toColors)(const Words* in, uint32_t channels, uint32_t count, void* colors);
  // out[c] = entries[c · 65536 + in[c]] ^ flip for each channel (the bits
  // of a word or a float); the mask of lanes whose entry of some channel is
  // 0, not yet filled.
  uint32_t (*lookup)(const uint32_t* entries, uint32_t channels, uint32_t flip, const Words* in, Words* out);
  // out[c] = entries[c · 65536 + in[c]], 16-bit entries; the mask of lanes
  // whose word's bit in filled is not yet set for some channel.
  uint32_t (*lookupWords)(const uint16_t* entries, const uint32_t* filled, uint32_t channels, const Words* in,
                          Words* out);
  void (*toValues)(uint32_t channels, const Words* in, Values* out);
  void (*toWords)(uint32_t channels, const Values* in, Words* out);
  void (*matrix)(const double* matrix, const double* offset, uint32_t inputs, uint32_t outputs, const Values* in,
                 Values* out);
  // 3 inputs, trilinear or tetrahedral; 4 inputs, tetrahedral on two planes.
  void (*trilinear)(const Table& table, const Words* in, Words* out);
  void (*tetrahedral)(const Table& table, const Words* in, Words* out);
  void (*tetrahedral4)(const Table& table, const Words* in, Words* out);
  void (*curves)(const Curve* curves, uint32_t channels, const Words* in, Words* out);
  // One colour of a table, its output channels side by side; out has room
  // for kMaxChannels words, and those past the outputs are left undefined.
  void (*trilinearOne)(const Table& table, const uint16_t* in, uint16_t* out);
  void (*tetrahedralOne)(const Table& table, const uint16_t* in, uint16_t* out);
  void (*tetrahedral4One)(const Table& table, const uint16_t* in, uint16_t* out);
};

// Words readable past the end of every block lcms2 allocates in the module's
// context: one colour's kernels read 8 words at a table corner.
inline constexpr uint32_t kSpareWords = 8;

// Null when the module was built without that set.
const Kernels* Avx2Kernels();
const Kernels* Avx512Kernels();

// How a call's colours go: in blocks as long as they last, then in blocks
// filled up with the last colour while at least half a block is left, then
// one by one, through the one-colour kernels when there are (otherwise in
// the plain form, lcms2's own interpolation).
struct Path {
  const Kernels* blocks;
  const Kernels* rest;
  const Kernels* one;
};
// Chosen once, from the CPU: AVX-512 (blocks of 16, the rest by AVX2), AVX2,
// or plain. KUCMM_EVALUATION ("plain", "one" for one colour at a time through
// the vector kernels, "avx2", "avx512") forces one that the CPU can run, for
// tests and fuzzing.
const Path& ChosenPath();

}  // namespace kucmm::lanes
