// Colour transforms between two profiles, through the colour-management module.
#include "icc/transforms.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "foundation/boundary.h"
#include "icc/profile_api.h"

namespace {

// kucmm.dll answers a handle of 256 or more on success.
constexpr uintptr_t kLowestTransform = 256;

struct SpaceType {
  uint32_t signature;
  uint32_t type;
};

constexpr SpaceType kSpaceTypes[] = {
    {KuSignature("GRAY"), kKuColorGray},     {KuSignature("RGB "), kKuColorRGB},
    {KuSignature("XYZ "), kKuColorXYZ},      {KuSignature("Lab "), kKuColorLab},
    {KuSignature("CMYK"), kKuColorCMYK},     {KuSignature("MCH5"), kKuColor5Channel},
    {KuSignature("MCH6"), kKuColor6Channel}, {KuSignature("MCH7"), kKuColor7Channel},
    {KuSignature("MCH8"), kKuColor8Channel}, {KuSignature("mRGB"), kKuColorMRGB},
};

// The COLORTYPE of a profile's data colour space; 0 when the header cannot be read.
uint32_t TypeOf(HPROFILE profile) {
  PROFILEHEADER header{};
  if (KuIccGetProfileHeader(profile, &header) != kKuIccOk) return 0;
  return KuIccMapTagToType(header.phDataColorSpace);
}

uint32_t Create(KuTransform& transform, HPROFILE source, HPROFILE destination, uint32_t renderingIntent) {
  transform.inputType = TypeOf(source);
  if (transform.inputType == 0) return kKuIccFailure;
  transform.outputType = TypeOf(destination);
  if (transform.outputType == 0) return kKuIccFailure;
  HPROFILE profiles[2] = {source, destination};
  uint32_t intent = renderingIntent;
  transform.transform = KuCmsCreateTransform(profiles, 2, &intent, 1, 3, 1);
  // The colour-matching module answers 256 or more; a conforming mscms.dll
  // (Wine's among them) may answer any handle but null.
  const uintptr_t lowest = SupportsICC20(1) ? 1 : kLowestTransform;
  if (reinterpret_cast<uintptr_t>(transform.transform) < lowest) {
    transform.transform = nullptr;
    return kKuIccFailure;
  }
  return kKuIccOk;
}

// The transforms handed out, each with the binding it was made under: the
// module's handle of a transform made before a rebind may name another
// transform now, so such a transform is never passed to the module.
struct LiveTransforms {
  std::mutex mutex;
  std::unordered_map<const KuTransform*, uint32_t> binding;
  // The transform last found current, and its binding: a host matching one
  // colour at a time through one transform asks about it again and again.
  // Set under the mutex; a deletion of that transform clears it.
  std::atomic<const KuTransform*> recent{nullptr};
  std::atomic<uint32_t> recentBinding{0};
};

// Never torn down, so that a transform deleted during unload is still looked up safely.
LiveTransforms& Live() {
  static LiveTransforms* live = new LiveTransforms;
  return *live;
}

bool Register(const KuTransform* transform) try {
  LiveTransforms& live = Live();
  std::lock_guard lock(live.mutex);
  live.binding[transform] = KuBindingGeneration();
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

enum class Standing { kUnknown, kStale, kCurrent };

// What the transform is, from the set of transforms; take also forgets it.
[[gnu::noinline]] Standing LookUp(const KuTransform* transform, bool take) {
  LiveTransforms& live = Live();
  std::lock_guard lock(live.mutex);
  const auto found = live.binding.find(transform);
  if (found == live.binding.end()) return Standing::kUnknown;
  const Standing standing = found->second == KuBindingGeneration() ? Standing::kCurrent : Standing::kStale;
  if (take) {
    live.binding.erase(found);
    if (live.recent.load(std::memory_order_relaxed) == transform) live.recent.store(nullptr, std::memory_order_relaxed);
  } else if (standing == Standing::kCurrent) {
    live.recentBinding.store(found->second, std::memory_order_relaxed);
    live.recent.store(transform, std::memory_order_release);
  }
  return standing;
}

// LookUp, answered at once for the transform last found current.
Standing Look(const KuTransform* transform, bool take) {
  const LiveTransforms& live = Live();
  if (!take && transform != nullptr && transform == live.recent.load(std::memory_order_acquire) &&
      live.recentBinding.load(std::memory_order_relaxed) == KuBindingGeneration()) {
    return Standing::kCurrent;
  }
  return LookUp(transform, take);
}

}  // namespace

bool KuIccTransformIsStale(const KuTransform* transform) { return Look(transform, false) == Standing::kStale; }

extern "C" {

uint32_t KuIccMapTagToType(uint32_t colorSpace) {
  for (const SpaceType& space : kSpaceTypes) {
    if (space.signature == colorSpace) return space.type;
  }
  return 0;
}

uint32_t KuIccCreateTransform(KuTransform** transform, HPROFILE source, HPROFILE destination,
                              uint32_t renderingIntent) {
  if (transform == nullptr) return kKuIccFailure;
  *transform = new (std::nothrow) KuTransform{};
  if (*transform == nullptr) return kKuIccOutOfMemory;
  uint32_t status = KoBoundary(kKuIccFailure, kKuIccOutOfMemory,
                               [&] { return Create(**transform, source, destination, renderingIntent); });
  if (status == kKuIccOk && !Register(*transform)) {
    KuCmsDeleteTransform((*transform)->transform);
    status = kKuIccOutOfMemory;
  }
  if (status != kKuIccOk) {
    delete *transform;
    *transform = nullptr;
  }
  return status;
}

uint32_t KuIccDeleteTransform(KuTransform* transform) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    // One that was never handed out, or is already deleted, is not touched.
    const Standing standing = Look(transform, true);
    if (standing == Standing::kUnknown) return kKuIccFailure;
    // The module that made a stale one is gone, and its handle may be another's now.
    const BOOL deleted = standing == Standing::kCurrent && KuCmsDeleteTransform(transform->transform);
    delete transform;
    return KuIccStatusOf(deleted);
  });
}

uint32_t KuIccMatchColors(KuTransform* transform, uint32_t count, COLOR* colors) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (Look(transform, false) != Standing::kCurrent) return kKuIccFailure;
    return KuIccStatusOf(KuCmsTranslateColors(transform->transform, colors, count, transform->inputType, colors,
                                              transform->outputType));
  });
}

uint32_t KuIccCheckColors(KuTransform* transform, uint32_t count, COLOR* colors, uint32_t* outOfGamut) {
  return KoBoundary(kKuIccFailure, kKuIccOutOfMemory, [&]() -> uint32_t {
    if (Look(transform, false) != Standing::kCurrent || outOfGamut == nullptr) return kKuIccFailure;
    std::unique_ptr<uint8_t[]> results(new (std::nothrow) uint8_t[count]());
    if (results == nullptr) return kKuIccOutOfMemory;
    if (!KuCmsCheckColors(transform->transform, colors, count, transform->inputType, results.get())) {
      return kKuIccFailure;
    }
    *outOfGamut = 0;
    for (uint32_t i = 0; i < count; ++i) {
      if (results[i] != 0) {
        *outOfGamut = 0x80000000u;
        break;
      }
    }
    return kKuIccOk;
  });
}

KaBool KuIccIsOutOfGamut(const uint32_t* words, uint32_t index) {
  if (words == nullptr) return 0;
  return (words[index / 32] >> (31 - index % 32)) & 1;
}

}  // extern "C"
