// The flat context interface over the separator classes, and the
// classification of separation sources. A context is a separator object
// behind an opaque pointer. Exceptions of the derived classes pass through
// these functions unchanged, for C++ hosts to catch; memory exhaustion gives
// the failure answer instead.
#include <cstring>

#include "foundation/boundary.h"
#include "separation/separation.h"

int16_t KaSeparator::DetermineCms(const char* path) {
  if (path == nullptr || path[0] == '\0') return kKaCmsSeparator;
  if (KaSepPhotoshop::IsProfile(path)) return kKaCmsPhotoshop;
  if (KaSepColorSync2::IsProfile(path)) return kKaCmsProfile;
  return kKaCmsNone;
}

extern "C" {

int16_t KaCMYKDetermineCms(const char* path) {
  return KoBoundary(int16_t{kKaCmsNone}, [&] { return KaSeparator::DetermineCms(path); });
}

void* KaCMYKCreateContext(const KaSepContextInfo* info) {
  if (info == nullptr) return nullptr;
  // The record's path need not hold its NUL.
  char path[kKaSepPathSize + 1];
  std::memcpy(path, info->path, kKaSepPathSize);
  path[kKaSepPathSize] = '\0';
  const int16_t kind = info->cms != kKaCmsNone ? info->cms : KaCMYKDetermineCms(path);
  return KoBoundaryOnExhaustion(static_cast<void*>(nullptr), [&]() -> void* {
    if (kind == kKaCmsPlain) {
      std::unique_ptr<KaSeparator> separator(new KaSeparator);
      separator->IKaSeparator(path, info->forwardIntent, info->backwardIntent);
      return separator.release();
    }
    if (kind == kKaCmsPhotoshop) {
      std::unique_ptr<KaSepPhotoshop> separator(new KaSepPhotoshop);
      separator->IKaSepPhotoshop(path, info->forwardIntent, info->backwardIntent);
      return separator.release();
    }
    return nullptr;
  });
}

void KaCMYKDeleteContext(void* context) { delete static_cast<KaSeparator*>(context); }

uint8_t KaGetCMYKSeparation(void* context, const VuDerev* color, float* separation) {
  if (context == nullptr) return kKaSepTrue;
  auto* separator = static_cast<KaSeparator*>(context);
  return KoBoundaryOnExhaustion(kKaSepFalse, [&] {
    // The record is zero until filled, so that a separator that writes nothing
    // hands out no stale stack bytes.
    float values[4] = {0, 0, 0, 0};
    separator->GetSeparation(color, values);
    if (separation != nullptr) std::memcpy(separation, values, sizeof values);
    uint8_t inGamut = kKaSepTrue;
    separator->ColorInGamut(color, &inGamut);
    return inGamut;
  });
}

uint8_t KaSetCMYKSeparation(void* context, VuDerev* color, const float* separation) {
  if (context == nullptr || separation == nullptr) return kKaSepTrue;
  float values[4];
  std::memcpy(values, separation, sizeof values);
  return KoBoundaryOnExhaustion(kKaSepFalse, [&] {
    static_cast<KaSeparator*>(context)->SetSeparation(color, values);
    return kKaSepTrue;
  });
}

}  // extern "C"
