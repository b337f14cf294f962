// The cone-excitation space (L, M, S) of a fixed matrix, and the von Kries
// adaptation that scales cone excitations from one white to another.
#include <cstring>

#include "frame/record.h"
#include "models/models.h"
#include "models/monitor.h"
#include "tintex/tintex.h"

namespace {

// Rows L, M, S; columns X, Y, Z. The M row's X entry is -0.1514, and the
// inverse below is the inverse of this matrix as it stands.
constexpr float kXYZToCone[9] = {
    0.15514f, 0.54312f, -0.03286f,
    -0.1514f, 0.45684f, 0.03286f,
    0.0f,     0.0f,     0.00801f,
};

// Rows X, Y, Z; columns L, M, S.
constexpr float kConeToXYZ[9] = {
    2.983883f,   -3.5474267f, 26.793861f,
    0.98887986f, 1.0133079f,  -0.1002131f,
    0.0f,        0.0f,        124.84395f,
};

float* Apply(const float* m, float* out, const float* in) {
  KaApplyMatrix3(m, in[0], in[1], in[2], &out[0], &out[1], &out[2]);
  return out;
}

thread_local KaVonKriesCache cache{};

}  // namespace

KaVonKriesCache& KaVonKriesCacheState() { return cache; }

extern "C" {

float* KaXYZToCone(float* lms, const float* xyz) { return Apply(kXYZToCone, lms, xyz); }

float* KaConeToXYZ(float* xyz, const float* lms) { return Apply(kConeToXYZ, xyz, lms); }

void KaSetCone(VuDerev* color, const float* lms) {
  float xyz[3];
  KaSetSpace(color, kKaSpaceCone, lms, 3 * sizeof(float), KaConeToXYZ(xyz, lms));
}

void KaGetCone(const VuDerev* color, float* lms) { KaGetTriple(color, kKaSpaceCone, lms, KaXYZToCone); }

void KaVonKriesAdapt(const float* xyz, float* adapted, const float* fromWhite, const float* toWhite) {
  float excitation[3];
  KaXYZToCone(excitation, xyz);
  if (std::memcmp(cache.from, fromWhite, sizeof cache.from) != 0 ||
      std::memcmp(cache.to, toWhite, sizeof cache.to) != 0) {
    std::memcpy(cache.from, fromWhite, sizeof cache.from);
    std::memcpy(cache.to, toWhite, sizeof cache.to);
    float from[3];
    float to[3];
    KaXYZToCone(from, fromWhite);
    KaXYZToCone(to, toWhite);
    // A cone the "from" white does not excite has no ratio; it is left unscaled.
    for (int i = 0; i < 3; ++i)
      cache.ratios[i] = from[i] != 0.0f ? static_cast<float>(static_cast<double>(to[i]) / from[i]) : 1.0f;
  }
  float scaled[3];
  for (int i = 0; i < 3; ++i) scaled[i] = excitation[i] * cache.ratios[i];
  KaConeToXYZ(adapted, scaled);
}

}  // extern "C"
