// The vector kernels of lanes.h, written once for a lane count: included by
// one file per instruction set (kernels_avx2.cpp, kernels_avx512.cpp), each
// compiled for its set, after it defines KUCMM_LANES and
// KUCMM_KERNELS_NAME. Everything here has internal linkage, so that no code
// built for one set stands in for another's. Floating point runs in lcms2's
// order with no contraction (the module builds with -ffp-contract=off).
#include <immintrin.h>

#include <cstdint>

#include "cmm/lanes.h"

namespace kucmm::lanes {
namespace {

constexpr int W = KUCMM_LANES;
typedef int32_t VI __attribute__((vector_size(W * 4)));
typedef uint32_t VU __attribute__((vector_size(W * 4)));
typedef float VF __attribute__((vector_size(W * 4)));
typedef double VD __attribute__((vector_size(W * 8)));
typedef int64_t VL __attribute__((vector_size(W * 8)));

VI Load(const int32_t* at) {
  VI v;
  __builtin_memcpy(&v, at, sizeof v);
  return v;
}
void Store(int32_t* at, VI v) { __builtin_memcpy(at, &v, sizeof v); }
VF LoadF(const float* at) {
  VF v;
  __builtin_memcpy(&v, at, sizeof v);
  return v;
}
void StoreF(float* at, VF v) { __builtin_memcpy(at, &v, sizeof v); }
VI Splat(int32_t value) { return VI{} + value; }
// mask lanes are all ones or zero
template <typename V>
V Select(V mask, V yes, V no) {
  return (mask & yes) | (~mask & no);
}

// 32-bit words at base + index · scale bytes.
template <int Scale>
VI Gather(const void* base, VI index) {
#if KUCMM_LANES == 16
  __m512i i;
  __builtin_memcpy(&i, &index, sizeof i);
  // The masked forms start from zero: GCC 12 warns of the plain forms'
  // undefined start.
  const __m512i r = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, i, base, Scale);
#else
  __m256i i;
  __builtin_memcpy(&i, &index, sizeof i);
  const __m256i r = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), static_cast<const int*>(base), i,
                                                _mm256_set1_epi32(-1), Scale);
#endif
  VI v;
  __builtin_memcpy(&v, &r, sizeof v);
  return v;
}

// Four neighbouring table words (output channels o..o+3) at each lane's
// index, in one 64-bit load per lane: quad[k] holds channel o + k.
void Quad(const uint16_t* words, VI index, VI quad[4]) {
#if KUCMM_LANES == 16
  __m512i i;
  __builtin_memcpy(&i, &index, sizeof i);
  const __m256i low = _mm512_castsi512_si256(i);
  const __m256i high = _mm512_extracti64x4_epi64(i, 1);
  const __m512i g0 = _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), 0xFF, low, words, 2);
  const __m512i g1 = _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), 0xFF, high, words, 2);
  for (int k = 0; k < 4; ++k) {
    const __m256i a = _mm512_cvtepi64_epi32(_mm512_srli_epi64(g0, 16 * k));
    const __m256i b = _mm512_cvtepi64_epi32(_mm512_srli_epi64(g1, 16 * k));
    const __m512i both = _mm512_inserti64x4(_mm512_castsi256_si512(a), b, 1);
    __builtin_memcpy(&quad[k], &both, sizeof both);
    quad[k] &= 0xFFFF;
  }
#else
  __m256i i;
  __builtin_memcpy(&i, &index, sizeof i);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i all = _mm256_set1_epi64x(-1);
  const __m256i g0 = _mm256_mask_i32gather_epi64(zero, reinterpret_cast<const long long*>(words),
                                                  _mm256_castsi256_si128(i), all, 2);
  const __m256i g1 = _mm256_mask_i32gather_epi64(zero, reinterpret_cast<const long long*>(words),
                                                  _mm256_extracti128_si256(i, 1), all, 2);
  for (int k = 0; k < 4; ++k) {
    const __m256 a = _mm256_castsi256_ps(_mm256_srli_epi64(g0, 16 * k));
    const __m256 b = _mm256_castsi256_ps(_mm256_srli_epi64(g1, 16 * k));
    // The low halves of the 64-bit lanes, in lane order.
    const __m256i both = _mm256_permute4x64_epi64(_mm256_castps_si256(_mm256_shuffle_ps(a, b, 0x88)), 0xD8);
    __builtin_memcpy(&quad[k], &both, sizeof both);
    quad[k] &= 0xFFFF;
  }
#endif
}

// n / 65535 for 0 <= n <= 2^31 (checked over every such n).
template <typename U>
U Divide65535(U n) {
  return (n + (n >> 16) + 1) >> 16;
}

// C's truncating t / 65535 for every 32-bit t (checked over every t).
template <typename V, typename U>
V SignedDivide65535(V t) {
  const V negative = t < 0;
  const U magnitude = (U)Select(negative, (V)(0u - (U)t), t);
  const V quotient = (V)Divide65535(magnitude);
  return Select(negative, -quotient, quotient);
}

// lcms2's _cmsToFixedDomain: a + (a + 0x7FFF) / 0xFFFF, wrapping.
template <typename V, typename U>
V ToFixedDomain(V a) {
  return (V)((U)a + (U)SignedDivide65535<V, U>((V)((U)a + 0x7FFF)));
}
VI ToFixedDomain(VI a) { return ToFixedDomain<VI, VU>(a); }

// lcms2's LinearInterp: (uint32)(h - l) · a + 0x8000, shifted, plus l.
template <typename V, typename U>
V LinearInterp(V a, V l, V h) {
  const U dif = (U)(h - l) * (U)a + 0x8000;
  return (V)((dif >> 16) + (U)l) & 0xFFFF;
}

// The fixed-point position of each lane's word along one input.
struct Axis {
  VI node;  // node index
  VI rest;  // 0..0xFFFF towards the next
  VI next;  // words to the next node; 0 at the last word
};
Axis AxisOf(VI word, int32_t domain, int32_t opta) {
  const VI fixed = ToFixedDomain(word * domain);
  return {fixed >> 16, fixed & 0xFFFF, Select(word == 0xFFFF, Splat(0), Splat(opta))};
}

uint32_t Lookup(const uint32_t* entries, uint32_t channels, uint32_t flip, const Words* in, Words* out) {
  VI missing = Splat(0);
  for (uint32_t c = 0; c < channels; ++c) {
    const VI entry = Gather<4>(entries + size_t{c} * 65536, Load(in[c]));
    missing |= entry == 0;
    Store(out[c], entry ^ (int32_t)flip);
  }
  uint32_t mask = 0;
  for (int lane = 0; lane < W; ++lane) mask |= missing[lane] != 0 ? 1u << lane : 0;
  return mask;
}

VI Iota() {
  VI v;
  for (int lane = 0; lane < W; ++lane) v[lane] = lane;
  return v;
}

// COLORs are four 16-bit words in 8 bytes.
void FromColors(const void* colors, uint32_t count, uint32_t channels, bool lab, Words* out) {
  const VI last = Splat(static_cast<int32_t>(count) - 1);
  const VI lane = Select(Iota() > last, last, Iota());
  const VI low = Gather<4>(colors, lane * 2);
  const VI high = Gather<4>(colors, lane * 2 + 1);
  const VI words[4] = {low & 0xFFFF, (VI)((VU)low >> 16), high & 0xFFFF, (VI)((VU)high >> 16)};
  for (uint32_t c = 0; c < channels; ++c) {
    VI word = words[c];
    // ICC version 2 Lab words to version 4 ones, as LabV2ToV4.
    if (lab) word = Select(word * 257 + 128 > 0xFFFFFF, Splat(0xFFFF), (word * 257 + 128) >> 8);
    Store(out[c], word);
  }
}

void ToColors(const Words* in, uint32_t channels, uint32_t count, void* colors) {
  VU words[4] = {};
  for (uint32_t c = 0; c < channels; ++c) words[c] = (VU)Load(in[c]);
  typedef uint64_t VQ __attribute__((vector_size(W * 8)));
  const VQ packed = __builtin_convertvector(words[0] | words[1] << 16, VQ) |
                    __builtin_convertvector(words[2] | words[3] << 16, VQ) << 32;
  __builtin_memcpy(colors, &packed, size_t{count} * 8);
}

uint32_t LookupWords(const uint16_t* entries, const uint32_t* filled, uint32_t channels, const Words* in, Words* out) {
  VI missing = Splat(0);
  for (uint32_t c = 0; c < channels; ++c) {
    const VI word = Load(in[c]);
    const VU bits = (VU)Gather<4>(filled, word >> 5);
    missing |= (VI)((bits >> (VU)(word & 31)) & 1) == 0;
    Store(out[c], Gather<2>(entries + size_t{c} * 65536, word) & 0xFFFF);
  }
  uint32_t mask = 0;
  for (int lane = 0; lane < W; ++lane) mask |= missing[lane] != 0 ? 1u << lane : 0;
  return mask;
}

void ToValues(uint32_t channels, const Words* in, Values* out) {
  for (uint32_t c = 0; c < channels; ++c) {
    const VD value = __builtin_convertvector(Load(in[c]), VD) * (1.0 / 65535.0);
    StoreF(out[c], __builtin_convertvector(value, VF));
  }
}

// lcms2's _cmsQuickSaturateWord of value · 65535 in double: its fast floor
// adds 1.5 · 2^36, leaving the value in 16.16 fixed point in the low 32 bits.
// Eight lanes at a time, as doubles.
__m256i SaturateWords(const float* values) {
#if KUCMM_LANES == 16
  const __m512d d = _mm512_add_pd(_mm512_mul_pd(_mm512_cvtps_pd(_mm256_loadu_ps(values)), _mm512_set1_pd(65535.0)),
                                  _mm512_set1_pd(0.5));
  const __m512d shifted = _mm512_add_pd(_mm512_sub_pd(d, _mm512_set1_pd(32767.0)),
                                        _mm512_set1_pd(68719476736.0 * 1.5));
  const __m256i fixed = _mm512_cvtepi64_epi32(_mm512_castpd_si512(shifted));
  __m256i word = _mm256_add_epi32(_mm256_srai_epi32(fixed, 16), _mm256_set1_epi32(32767));
  const __mmask8 low = _mm512_cmp_pd_mask(d, _mm512_setzero_pd(), _CMP_LE_OQ);
  const __mmask8 high = _mm512_cmp_pd_mask(d, _mm512_set1_pd(65535.0), _CMP_GE_OQ);
  __m512i wide = _mm512_castsi256_si512(word);
  wide = _mm512_mask_mov_epi32(wide, high, _mm512_set1_epi32(0xFFFF));
  wide = _mm512_mask_mov_epi32(wide, low, _mm512_setzero_si512());
  return _mm512_castsi512_si256(wide);
#else
  __m256i halves[2][3];  // the fixed point, then the two masks, per four lanes
  for (int h = 0; h < 2; ++h) {
    const __m256d d = _mm256_add_pd(_mm256_mul_pd(_mm256_cvtps_pd(_mm_loadu_ps(values + 4 * h)),
                                                  _mm256_set1_pd(65535.0)),
                                    _mm256_set1_pd(0.5));
    const __m256d shifted = _mm256_add_pd(_mm256_sub_pd(d, _mm256_set1_pd(32767.0)),
                                          _mm256_set1_pd(68719476736.0 * 1.5));
    halves[h][0] = _mm256_castpd_si256(shifted);
    halves[h][1] = _mm256_castpd_si256(_mm256_cmp_pd(d, _mm256_setzero_pd(), _CMP_LE_OQ));
    halves[h][2] = _mm256_castpd_si256(_mm256_cmp_pd(d, _mm256_set1_pd(65535.0), _CMP_GE_OQ));
  }
  // The low halves of the 64-bit lanes, in lane order.
  __m256i lows[3];
  for (int k = 0; k < 3; ++k) {
    const __m256 shuffled = _mm256_shuffle_ps(_mm256_castsi256_ps(halves[0][k]), _mm256_castsi256_ps(halves[1][k]), 0x88);
    lows[k] = _mm256_permute4x64_epi64(_mm256_castps_si256(shuffled), 0xD8);
  }
  __m256i word = _mm256_add_epi32(_mm256_srai_epi32(lows[0], 16), _mm256_set1_epi32(32767));
  word = _mm256_blendv_epi8(word, _mm256_set1_epi32(0xFFFF), lows[2]);
  return _mm256_blendv_epi8(word, _mm256_setzero_si256(), lows[1]);
#endif
}

void ToWords(uint32_t channels, const Values* in, Words* out) {
  for (uint32_t c = 0; c < channels; ++c) {
    for (int at = 0; at < W; at += 8) {
      const __m256i words = SaturateWords(in[c] + at);
      __builtin_memcpy(out[c] + at, &words, sizeof words);
    }
  }
}

void Matrix(const double* matrix, const double* offset, uint32_t inputs, uint32_t outputs, const Values* in,
            Values* out) {
  VD columns[kMaxChannels];
  for (uint32_t c = 0; c < inputs; ++c) columns[c] = __builtin_convertvector(LoadF(in[c]), VD);
  for (uint32_t row = 0; row < outputs; ++row, matrix += inputs) {
    VD sum = VD{} + 0.0;
    for (uint32_t c = 0; c < inputs; ++c) sum += columns[c] * matrix[c];
    if (offset != nullptr) sum += offset[row];
    StoreF(out[row], __builtin_convertvector(sum, VF));
  }
}

// lcms2's TrilinearInterp16. Its LERP is l + ((h - l) · a + 0x8000 >> 16) in
// int, cut to a word.
VI Lerp(VI a, VI l, VI h) { return (l + ((VI)((VU)(h - l) * (VU)a + 0x8000) >> 16)) & 0xFFFF; }

// Output channels go four at a time, each corner's four in one load.
uint32_t QuadSize(uint32_t outputs, uint32_t o) { return outputs - o < 4 ? outputs - o : 4; }

void Trilinear(const Table& table, const Words* in, Words* out) {
  const Axis x = AxisOf(Load(in[0]), table.domain[0], table.opta[2]);
  const Axis y = AxisOf(Load(in[1]), table.domain[1], table.opta[1]);
  const Axis z = AxisOf(Load(in[2]), table.domain[2], table.opta[0]);
  const VI base = x.node * table.opta[2] + y.node * table.opta[1] + z.node * table.opta[0];
  for (uint32_t o = 0; o < table.outputs; o += 4) {
    const VI at = base + (int32_t)o;
    VI d000[4], d001[4], d010[4], d011[4], d100[4], d101[4], d110[4], d111[4];
    Quad(table.words, at, d000);
    Quad(table.words, at + z.next, d001);
    Quad(table.words, at + y.next, d010);
    Quad(table.words, at + y.next + z.next, d011);
    Quad(table.words, at + x.next, d100);
    Quad(table.words, at + x.next + z.next, d101);
    Quad(table.words, at + x.next + y.next, d110);
    Quad(table.words, at + x.next + y.next + z.next, d111);
    for (uint32_t k = 0; k < QuadSize(table.outputs, o); ++k) {
      const VI dx00 = Lerp(x.rest, d000[k], d100[k]);
      const VI dx01 = Lerp(x.rest, d001[k], d101[k]);
      const VI dx10 = Lerp(x.rest, d010[k], d110[k]);
      const VI dx11 = Lerp(x.rest, d011[k], d111[k]);
      const VI dxy0 = Lerp(y.rest, dx00, dx10);
      const VI dxy1 = Lerp(y.rest, dx01, dx11);
      Store(out[o + k], Lerp(z.rest, dxy0, dxy1));
    }
  }
}

// The tetrahedron of a lane: its corners after the origin (the axis with the
// largest rest first, then the two largest, then all three) and their
// weights. lcms2 sums c1·rx + c2·ry + c3·rz with c the differences along that
// path; in 32-bit wrap-around that equals
//   t1·(r1 - r2) + t2·(r2 - r3) + t3·r3 - c0·r1,
// which does not depend on how ties are broken.
struct Tetrahedron {
  VI first, second, third;  // word offsets from the origin
  VI w1, w2, w3, w0;        // r1 - r2, r2 - r3, r3, r1
};
Tetrahedron TetrahedronOf(const Axis& x, const Axis& y, const Axis& z) {
  const VI xMax = (x.rest >= y.rest) & (x.rest >= z.rest);
  const VI yMax = ~xMax & (y.rest >= z.rest);
  const VI xMin = (x.rest <= y.rest) & (x.rest <= z.rest);
  const VI yMin = ~xMin & (y.rest <= z.rest);
  const VI r1 = Select(xMax, x.rest, Select(yMax, y.rest, z.rest));
  const VI r3 = Select(xMin, x.rest, Select(yMin, y.rest, z.rest));
  const VI r2 = x.rest + y.rest + z.rest - r1 - r3;
  const VI all = x.next + y.next + z.next;
  Tetrahedron t;
  t.first = Select(xMax, x.next, Select(yMax, y.next, z.next));
  t.third = all;
  t.second = all - Select(xMin, x.next, Select(yMin, y.next, z.next));
  t.w1 = r1 - r2;
  t.w2 = r2 - r3;
  t.w3 = r3;
  t.w0 = r1;
  return t;
}

// lcms2's sum for four output channels from o.
void TetrahedronRests(const uint16_t* words, VI at, const Tetrahedron& t, VI c0[4], VI rest[4]) {
  VI first[4], second[4], third[4];
  Quad(words, at, c0);
  Quad(words, at + t.first, first);
  Quad(words, at + t.second, second);
  Quad(words, at + t.third, third);
  for (int k = 0; k < 4; ++k) {
    rest[k] = (VI)((VU)first[k] * (VU)t.w1 + (VU)second[k] * (VU)t.w2 + (VU)third[k] * (VU)t.w3 -
                   (VU)c0[k] * (VU)t.w0);
  }
}

// lcms2's TetrahedralInterp16, which rounds with t = Rest + 0x8001,
// (t + (t >> 16)) >> 16.
void Tetrahedral(const Table& table, const Words* in, Words* out) {
  const Axis x = AxisOf(Load(in[0]), table.domain[0], table.opta[2]);
  const Axis y = AxisOf(Load(in[1]), table.domain[1], table.opta[1]);
  const Axis z = AxisOf(Load(in[2]), table.domain[2], table.opta[0]);
  const Tetrahedron t = TetrahedronOf(x, y, z);
  const VI base = x.node * table.opta[2] + y.node * table.opta[1] + z.node * table.opta[0];
  for (uint32_t o = 0; o < table.outputs; o += 4) {
    VI c0[4], rest[4];
    TetrahedronRests(table.words, base + (int32_t)o, t, c0, rest);
    for (uint32_t k = 0; k < QuadSize(table.outputs, o); ++k) {
      const VI shifted = (VI)((VU)rest[k] + 0x8001);
      const VI rounded = (VI)((VU)shifted + (VU)(shifted >> 16)) >> 16;
      Store(out[o + k], (c0[k] + rounded) & 0xFFFF);
    }
  }
}

// lcms2's Eval4Inputs: the tetrahedral form on the planes of the first
// input's two nodes, each rounded as ROUND_FIXED_TO_INT(_cmsToFixedDomain),
// then linear interpolation between them.
void Tetrahedral4(const Table& table, const Words* in, Words* out) {
  const Axis k = AxisOf(Load(in[0]), table.domain[0], table.opta[3]);
  const Axis x = AxisOf(Load(in[1]), table.domain[1], table.opta[2]);
  const Axis y = AxisOf(Load(in[2]), table.domain[2], table.opta[1]);
  const Axis z = AxisOf(Load(in[3]), table.domain[3], table.opta[0]);
  const Tetrahedron t = TetrahedronOf(x, y, z);
  const VI low = k.node * table.opta[3] + x.node * table.opta[2] + y.node * table.opta[1] + z.node * table.opta[0];
  for (uint32_t o = 0; o < table.outputs; o += 4) {
    VI planes[2][4];
    for (int plane = 0; plane < 2; ++plane) {
      VI c0[4], rest[4];
      TetrahedronRests(table.words, low + (plane == 0 ? Splat(0) : k.next) + (int32_t)o, t, c0, rest);
      for (int q = 0; q < 4; ++q) {
        const VI rounded = (VI)((VU)ToFixedDomain(rest[q]) + 0x8000) >> 16;
        planes[plane][q] = (c0[q] + rounded) & 0xFFFF;
      }
    }
    for (uint32_t q = 0; q < QuadSize(table.outputs, o); ++q) {
      Store(out[o + q], LinearInterp<VI, VU>(k.rest, planes[0][q], planes[1][q]));
    }
  }
}

// lcms2's 1D interpolation of a curve's entries (its LinLerp1D). A lane's two
// neighbouring entries come in one 32-bit load.
void Curves(const Curve* curves, uint32_t channels, const Words* in, Words* out) {
  for (uint32_t c = 0; c < channels; ++c) {
    const Curve& curve = curves[c];
    const VI word = Load(in[c]);
    const VI last = word == 0xFFFF;
    const VI at = ToFixedDomain((VI)((VU)word * curve.last));
    const VI cell = Select(last, Splat(0), at >> 16);
    const VI pair = Gather<2>(curve.entries, cell);
    const VI low = pair & 0xFFFF;
    const VI high = (VI)((VU)pair >> 16);
    const VU step = (VU)(high - low) * (VU)(at & 0xFFFF) + 0x8000;
    const VI value = (VI)((step >> 16) + (VU)low) & 0xFFFF;
    Store(out[c], Select(last, Splat(curve.entries[curve.last]), value));
  }
}

// One colour: the lanes are a table's output channels, 8 at a time, read
// from each corner in one load (the table holds spare words past its end).
typedef int32_t VO __attribute__((vector_size(32)));
typedef uint32_t VOU __attribute__((vector_size(32)));

VO Corner(const uint16_t* words, int32_t at) {
  __m128i packed;
  __builtin_memcpy(&packed, words + at, sizeof packed);
  const __m256i wide = _mm256_cvtepu16_epi32(packed);
  VO v;
  __builtin_memcpy(&v, &wide, sizeof v);
  return v;
}

// Eight words at once (each lane holds 0..0xFFFF, so packing saturates none);
// words past the outputs are room to work in.
void StoreOutputs(VO v, uint32_t first, uint16_t* out) {
  __m256i wide;
  __builtin_memcpy(&wide, &v, sizeof wide);
  const __m128i packed = _mm_packus_epi32(_mm256_castsi256_si128(wide), _mm256_extracti128_si256(wide, 1));
  __builtin_memcpy(out + first, &packed, sizeof packed);
}

struct OneAxis {
  int32_t node, rest, next;
};
OneAxis OneAxisOf(uint16_t word, int32_t domain, int32_t opta) {
  const uint32_t a = uint32_t{word} * static_cast<uint32_t>(domain);  // below 2^24: no wrap-around
  const uint32_t fixed = a + Divide65535<uint32_t>(a + 0x7FFF);
  return {static_cast<int32_t>(fixed >> 16), static_cast<int32_t>(fixed & 0xFFFF), word == 0xFFFF ? 0 : opta};
}

VO LerpOne(int32_t a, VO l, VO h) {
  return (l + ((VO)((VOU)(h - l) * static_cast<uint32_t>(a) + 0x8000) >> 16)) & 0xFFFF;
}

void TrilinearOne(const Table& table, const uint16_t* in, uint16_t* out) {
  const OneAxis x = OneAxisOf(in[0], table.domain[0], table.opta[2]);
  const OneAxis y = OneAxisOf(in[1], table.domain[1], table.opta[1]);
  const OneAxis z = OneAxisOf(in[2], table.domain[2], table.opta[0]);
  const int32_t base = x.node * table.opta[2] + y.node * table.opta[1] + z.node * table.opta[0];
  for (uint32_t o = 0; o < table.outputs; o += 8) {
    const int32_t at = base + static_cast<int32_t>(o);
    const VO dx00 = LerpOne(x.rest, Corner(table.words, at), Corner(table.words, at + x.next));
    const VO dx01 = LerpOne(x.rest, Corner(table.words, at + z.next), Corner(table.words, at + x.next + z.next));
    const VO dx10 = LerpOne(x.rest, Corner(table.words, at + y.next), Corner(table.words, at + x.next + y.next));
    const VO dx11 = LerpOne(x.rest, Corner(table.words, at + y.next + z.next),
                            Corner(table.words, at + x.next + y.next + z.next));
    StoreOutputs(LerpOne(z.rest, LerpOne(y.rest, dx00, dx10), LerpOne(y.rest, dx01, dx11)), o, out);
  }
}

// The tetrahedron of one colour, as TetrahedronOf.
struct OneTetrahedron {
  int32_t first, second, third;
  uint32_t w1, w2, w3, w0;
};
OneTetrahedron OneTetrahedronOf(const OneAxis& x, const OneAxis& y, const OneAxis& z) {
  const bool xMax = x.rest >= y.rest && x.rest >= z.rest;
  const bool yMax = !xMax && y.rest >= z.rest;
  const bool xMin = x.rest <= y.rest && x.rest <= z.rest;
  const bool yMin = !xMin && y.rest <= z.rest;
  const int32_t r1 = xMax ? x.rest : yMax ? y.rest : z.rest;
  const int32_t r3 = xMin ? x.rest : yMin ? y.rest : z.rest;
  const int32_t r2 = x.rest + y.rest + z.rest - r1 - r3;
  const int32_t all = x.next + y.next + z.next;
  return {xMax ? x.next : yMax ? y.next : z.next, all - (xMin ? x.next : yMin ? y.next : z.next), all,
          static_cast<uint32_t>(r1 - r2), static_cast<uint32_t>(r2 - r3), static_cast<uint32_t>(r3),
          static_cast<uint32_t>(r1)};
}

VO OneRest(const uint16_t* words, int32_t at, const OneTetrahedron& t, VO* c0) {
  *c0 = Corner(words, at);
  return (VO)((VOU)Corner(words, at + t.first) * t.w1 + (VOU)Corner(words, at + t.second) * t.w2 +
              (VOU)Corner(words, at + t.third) * t.w3 - (VOU)*c0 * t.w0);
}

void TetrahedralOne(const Table& table, const uint16_t* in, uint16_t* out) {
  const OneAxis x = OneAxisOf(in[0], table.domain[0], table.opta[2]);
  const OneAxis y = OneAxisOf(in[1], table.domain[1], table.opta[1]);
  const OneAxis z = OneAxisOf(in[2], table.domain[2], table.opta[0]);
  const OneTetrahedron t = OneTetrahedronOf(x, y, z);
  const int32_t base = x.node * table.opta[2] + y.node * table.opta[1] + z.node * table.opta[0];
  for (uint32_t o = 0; o < table.outputs; o += 8) {
    VO c0;
    const VO rest = (VO)((VOU)OneRest(table.words, base + static_cast<int32_t>(o), t, &c0) + 0x8001);
    const VO rounded = (VO)((VOU)rest + (VOU)(rest >> 16)) >> 16;
    StoreOutputs((c0 + rounded) & 0xFFFF, o, out);
  }
}

void Tetrahedral4One(const Table& table, const uint16_t* in, uint16_t* out) {
  const OneAxis k = OneAxisOf(in[0], table.domain[0], table.opta[3]);
  const OneAxis x = OneAxisOf(in[1], table.domain[1], table.opta[2]);
  const OneAxis y = OneAxisOf(in[2], table.domain[2], table.opta[1]);
  const OneAxis z = OneAxisOf(in[3], table.domain[3], table.opta[0]);
  const OneTetrahedron t = OneTetrahedronOf(x, y, z);
  const int32_t low = k.node * table.opta[3] + x.node * table.opta[2] + y.node * table.opta[1] + z.node * table.opta[0];
  for (uint32_t o = 0; o < table.outputs; o += 8) {
    VO planes[2];
    for (int plane = 0; plane < 2; ++plane) {
      VO c0;
      const VO rest = OneRest(table.words, low + (plane == 0 ? 0 : k.next) + static_cast<int32_t>(o), t, &c0);
      const VO rounded = (VO)((VOU)ToFixedDomain<VO, VOU>(rest) + 0x8000) >> 16;
      planes[plane] = (c0 + rounded) & 0xFFFF;
    }
    StoreOutputs(LinearInterp<VO, VOU>(VO{} + k.rest, planes[0], planes[1]), o, out);
  }
}

constexpr Kernels kKernels = {W,          FromColors,   ToColors,     Lookup,         LookupWords, ToValues,
                              ToWords,    Matrix,       Trilinear,    Tetrahedral,    Tetrahedral4,
                              Curves,     TrilinearOne, TetrahedralOne, Tetrahedral4One};

}  // namespace

const Kernels* KUCMM_KERNELS_NAME() { return &kKernels; }

}  // namespace kucmm::lanes
