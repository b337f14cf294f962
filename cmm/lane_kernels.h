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

// The 16-bit table word at a lane's index (the table holds a spare word).
VI TableWord(const uint16_t* words, VI index) { return Gather<2>(words, index) & 0xFFFF; }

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

uint32_t Lookup(const uint32_t* entries, uint32_t channels, uint32_t unfilled, const Words* in, Words* out) {
  VI missing = Splat(0);
  for (uint32_t c = 0; c < channels; ++c) {
    const VI entry = Gather<4>(entries + size_t{c} * 65536, Load(in[c]));
    missing |= entry == (int32_t)unfilled;
    Store(out[c], entry);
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
void ToWords(uint32_t channels, const Values* in, Words* out) {
  for (uint32_t c = 0; c < channels; ++c) {
    const VD d = __builtin_convertvector(LoadF(in[c]), VD) * 65535.0 + 0.5;
    const VD shifted = (d - 32767.0) + 68719476736.0 * 1.5;
    VL bits;
    __builtin_memcpy(&bits, &shifted, sizeof bits);
    const VI word = (__builtin_convertvector(bits, VI) >> 16) + 32767;
    const VI low = __builtin_convertvector(d <= 0.0, VI);
    const VI high = __builtin_convertvector(d >= 65535.0, VI);
    Store(out[c], Select(low, Splat(0), Select(high, Splat(0xFFFF), word)));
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

void Trilinear(const Table& table, const Words* in, Words* out) {
  const Axis x = AxisOf(Load(in[0]), table.domain[0], table.opta[2]);
  const Axis y = AxisOf(Load(in[1]), table.domain[1], table.opta[1]);
  const Axis z = AxisOf(Load(in[2]), table.domain[2], table.opta[0]);
  const VI base = x.node * table.opta[2] + y.node * table.opta[1] + z.node * table.opta[0];
  for (uint32_t o = 0; o < table.outputs; ++o) {
    const VI at = base + (int32_t)o;
    const VI d000 = TableWord(table.words, at);
    const VI d001 = TableWord(table.words, at + z.next);
    const VI d010 = TableWord(table.words, at + y.next);
    const VI d011 = TableWord(table.words, at + y.next + z.next);
    const VI d100 = TableWord(table.words, at + x.next);
    const VI d101 = TableWord(table.words, at + x.next + z.next);
    const VI d110 = TableWord(table.words, at + x.next + y.next);
    const VI d111 = TableWord(table.words, at + x.next + y.next + z.next);
    const VI dx00 = Lerp(x.rest, d000, d100);
    const VI dx01 = Lerp(x.rest, d001, d101);
    const VI dx10 = Lerp(x.rest, d010, d110);
    const VI dx11 = Lerp(x.rest, d011, d111);
    const VI dxy0 = Lerp(y.rest, dx00, dx10);
    const VI dxy1 = Lerp(y.rest, dx01, dx11);
    Store(out[o], Lerp(z.rest, dxy0, dxy1));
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

VI TetrahedronRest(const uint16_t* words, VI at, const Tetrahedron& t, VI* c0) {
  *c0 = TableWord(words, at);
  return (VI)((VU)TableWord(words, at + t.first) * (VU)t.w1 + (VU)TableWord(words, at + t.second) * (VU)t.w2 +
              (VU)TableWord(words, at + t.third) * (VU)t.w3 - (VU)*c0 * (VU)t.w0);
}

// lcms2's TetrahedralInterp16, which rounds with t = Rest + 0x8001,
// (t + (t >> 16)) >> 16.
void Tetrahedral(const Table& table, const Words* in, Words* out) {
  const Axis x = AxisOf(Load(in[0]), table.domain[0], table.opta[2]);
  const Axis y = AxisOf(Load(in[1]), table.domain[1], table.opta[1]);
  const Axis z = AxisOf(Load(in[2]), table.domain[2], table.opta[0]);
  const Tetrahedron t = TetrahedronOf(x, y, z);
  const VI base = x.node * table.opta[2] + y.node * table.opta[1] + z.node * table.opta[0];
  for (uint32_t o = 0; o < table.outputs; ++o) {
    VI c0;
    const VI rest = (VI)((VU)TetrahedronRest(table.words, base + (int32_t)o, t, &c0) + 0x8001);
    const VI rounded = (VI)((VU)rest + (VU)(rest >> 16)) >> 16;
    Store(out[o], (c0 + rounded) & 0xFFFF);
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
  for (uint32_t o = 0; o < table.outputs; ++o) {
    VI planes[2];
    for (int plane = 0; plane < 2; ++plane) {
      VI c0;
      const VI rest = TetrahedronRest(table.words, low + (plane == 0 ? Splat(0) : k.next) + (int32_t)o, t, &c0);
      const VI rounded = (VI)((VU)ToFixedDomain(rest) + 0x8000) >> 16;
      planes[plane] = (c0 + rounded) & 0xFFFF;
    }
    Store(out[o], LinearInterp<VI, VU>(k.rest, planes[0], planes[1]));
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

void StoreOutputs(VO v, uint32_t first, uint32_t outputs, uint16_t* out) {
  for (uint32_t o = first; o < outputs && o < first + 8; ++o) out[o] = static_cast<uint16_t>(v[o - first]);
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
    StoreOutputs(LerpOne(z.rest, LerpOne(y.rest, dx00, dx10), LerpOne(y.rest, dx01, dx11)), o, table.outputs, out);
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
    StoreOutputs((c0 + rounded) & 0xFFFF, o, table.outputs, out);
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
    StoreOutputs(LinearInterp<VO, VOU>(VO{} + k.rest, planes[0], planes[1]), o, table.outputs, out);
  }
}

constexpr Kernels kKernels = {W,           Lookup,         ToValues,      ToWords,        Matrix, Trilinear,
                              Tetrahedral, Tetrahedral4,   Curves,        TrilinearOne,   TetrahedralOne,
                              Tetrahedral4One};

}  // namespace

const Kernels* KUCMM_KERNELS_NAME() { return &kKernels; }

}  // namespace kucmm::lanes
