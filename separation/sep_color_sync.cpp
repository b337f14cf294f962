// The profile separator: Lab words through a transform from a Lab identity
// profile to an ICC output profile in the colour directory, and back.
#include <cstdlib>
#include <cstring>

#include "frame/record.h"
#include "separation/separation.h"

namespace {

constexpr uint32_t kReadOnly = 2;
constexpr uint32_t kLabSpace = 0x4C616220u;  // "Lab "
// The location buffer KuIccCreateProfileLocation hands out.
constexpr size_t kLocationBytes = 1024;
constexpr int32_t kNotHandled = 2;

[[noreturn]] void Fail(const KoString& subject, int16_t number, int32_t detail = 0) {
  throw VuDerevSyncException(subject, number, detail);
}

// Closes an opened profile on every way out.
struct OpenProfile {
  HPROFILE handle = nullptr;
  OpenProfile() = default;
  OpenProfile(const OpenProfile&) = delete;
  OpenProfile& operator=(const OpenProfile&) = delete;
  ~OpenProfile() {
    if (handle != nullptr) KuIccCloseProfile(handle);
  }
};

COLOR LabColorOf(const VuDerev* color) {
  float lab[3];
  KaGetLab(color, lab);
  uint16_t words[3];
  KaLabToWords(lab, words);
  COLOR labColor{.hifi = {}};
  for (int i = 0; i < 3; ++i) KuSetColorWord(&labColor, i, words[i]);
  return labColor;
}

}  // namespace

KaSepColorSync2::KaSepColorSync2()
    : forwardTransform(nullptr), backwardTransform(nullptr), labProfile(nullptr), profileLocation{0, nullptr, 0} {}

KaSepColorSync2::KaSepColorSync2(const KaSepColorSync2& other)
    : KaSeparator(other),
      forwardTransform(nullptr),
      backwardTransform(nullptr),
      labProfile(nullptr),
      profileLocation{0, nullptr, 0} {
  CopyProfiles(other);
}

KaSepColorSync2::~KaSepColorSync2() { Release(); }

KaSepColorSync2& KaSepColorSync2::operator=(const KaSepColorSync2& other) {
  if (&other == this) return *this;
  KaSeparator::operator=(other);
  Release();
  CopyProfiles(other);
  return *this;
}

void KaSepColorSync2::Release() {
  if (labProfile != nullptr) KuIccCloseProfile(labProfile);
  if (forwardTransform != nullptr) KuIccDeleteTransform(forwardTransform);
  if (backwardTransform != nullptr) KuIccDeleteTransform(backwardTransform);
  std::free(profileLocation.pProfileData);
  labProfile = nullptr;
  forwardTransform = nullptr;
  backwardTransform = nullptr;
  profileLocation = PROFILE{0, nullptr, 0};
}

// Transforms are not shared: each object builds its own at first use.
void KaSepColorSync2::CopyProfiles(const KaSepColorSync2& other) {
  if (other.profileLocation.pProfileData != nullptr) {
    void* data = std::malloc(kLocationBytes);
    if (data == nullptr) Fail(path, 1);
    std::memcpy(data, other.profileLocation.pProfileData, kLocationBytes);
    profileLocation = PROFILE{other.profileLocation.dwType, data, other.profileLocation.cbDataSize};
  }
  if (other.labProfile != nullptr && KuIccCreateLUTIdentity(&labProfile, kLabSpace) != kKuIccOk) {
    labProfile = nullptr;
    Release();
    Fail(path, 1);
  }
}

void KaSepColorSync2::IKaSepColorSync2(const char* fileName, int16_t forward, int16_t backward) {
  IKaSeparator(fileName, forward, backward);
  // What an earlier initialisation made belongs to another profile.
  Release();
  if (!IsMatchingAvailable()) Fail(KoString(), 6);
  if (KuIccCreateProfileLocation(&path, &profileLocation) != kKuIccOk) Fail(path, 1);
  {
    OpenProfile profile;
    if (KuIccOpenProfile(&profile.handle, &profileLocation, kReadOnly) != kKuIccOk) {
      profile.handle = nullptr;
      Fail(path, 1);
    }
    if (!KuIccIsValidProfile(profile.handle, nullptr)) Fail(path, 1);
    PROFILEHEADER header;
    if (KuIccGetProfileHeader(profile.handle, &header) != kKuIccOk) Fail(path, 1);
    outputType = header.phDataColorSpace;
    const int channels = KaSeparationChannels(outputType);
    if (channels == 0) {
      VuDerevSyncException unsupported(path, 4, 0);
      unsupported.SetSignature(outputType);
      throw unsupported;
    }
    outputChannels = static_cast<uint16_t>(channels);
  }
  if (KuIccCreateLUTIdentity(&labProfile, kLabSpace) != kKuIccOk) {
    labProfile = nullptr;
    Fail(path, 1);
  }
}

uint8_t KaSepColorSync2::IsProfile(const char* fileName) {
  if (!KuIccAvailable()) return kKaSepFalse;
  const KoString name(fileName);
  PROFILE location{0, nullptr, 0};
  uint8_t answer = kKaSepFalse;
  if (KuIccCreateProfileLocation(&name, &location) == kKuIccOk) {
    OpenProfile profile;
    if (KuIccOpenProfile(&profile.handle, &location, kReadOnly) == kKuIccOk) {
      answer = KuIccIsValidProfile(profile.handle, nullptr) ? kKaSepTrue : kKaSepFalse;
    } else {
      profile.handle = nullptr;
    }
  }
  std::free(location.pProfileData);
  return answer;
}

uint8_t KaSepColorSync2::IsMatchingAvailable() { return KuIccAvailable(); }

void KaSepColorSync2::SetForwardIntent(int16_t intent) {
  if (intent == forwardIntent) return;
  forwardIntent = intent;
  if (forwardTransform != nullptr) KuIccDeleteTransform(forwardTransform);
  forwardTransform = nullptr;
}

void KaSepColorSync2::SetBackwardIntent(int16_t intent) {
  if (intent == backwardIntent) return;
  backwardIntent = intent;
  if (backwardTransform != nullptr) KuIccDeleteTransform(backwardTransform);
  backwardTransform = nullptr;
}

int16_t KaSepColorSync2::GetCms() const { return kKaCmsProfile; }

namespace {

// Builds one direction's transform: the profile opened for the build only.
KuTransform* BuildTransform(const PROFILE& location, const KoString& path, HPROFILE labProfile, bool forward,
                            int16_t intent) {
  OpenProfile profile;
  if (KuIccOpenProfile(&profile.handle, &location, kReadOnly) != kKuIccOk) {
    profile.handle = nullptr;
    Fail(path, 1);
  }
  KuTransform* transform = nullptr;
  const uint32_t status =
      forward ? KuIccCreateTransform(&transform, labProfile, profile.handle, static_cast<uint32_t>(intent))
              : KuIccCreateTransform(&transform, profile.handle, labProfile, static_cast<uint32_t>(intent));
  if (status != kKuIccOk) Fail(path, 5, static_cast<int32_t>(status));
  return transform;
}

}  // namespace

void KaSepColorSync2::allocateCWorld() {
  if (forwardTransform == nullptr) {
    forwardTransform = BuildTransform(profileLocation, path, labProfile, true, forwardIntent);
  }
}

void KaSepColorSync2::allocateBackwardsCWorld() {
  if (backwardTransform == nullptr) {
    backwardTransform = BuildTransform(profileLocation, path, labProfile, false, backwardIntent);
  }
}

void KaSepColorSync2::GetSeparation(const VuDerev* color, void* separation) {
  if (color == nullptr || separation == nullptr) return;
  if (KaGetStored(color, kKaSpaceCMYK, separation, 4 * sizeof(float))) return;
  if (ForwardPOCESeparation(color, separation) == kNotHandled) ForwardCSSeparation(color, separation);
}

void KaSepColorSync2::ForwardCSSeparation(const VuDerev* color, void* separation) {
  allocateCWorld();
  COLOR words = LabColorOf(color);
  if (KuIccMatchColors(forwardTransform, 1, &words) != kKuIccOk) return;
  float values[6];
  KaSeparationOfColor(outputType, words, values);
  std::memcpy(separation, values, KaSeparationChannels(outputType) * sizeof(float));
}

void KaSepColorSync2::SetSeparation(VuDerev* color, const void* separation) {
  if (color == nullptr || separation == nullptr) return;
  if (BackwardPOCESeparation(color, separation) == kNotHandled) BackwardCSSeparation(separation, color);
}

void KaSepColorSync2::BackwardCSSeparation(const void* separation, VuDerev* color) {
  allocateBackwardsCWorld();
  const int channels = KaSeparationChannels(outputType);
  if (channels == 0) return;
  float values[6];
  std::memcpy(values, separation, channels * sizeof(float));
  COLOR words = KaColorOfSeparation(outputType, values);
  if (KuIccMatchColors(backwardTransform, 1, &words) != kKuIccOk) return;
  float lab[3];
  const uint16_t labWords[3] = {KuGetColorWord(&words, 0), KuGetColorWord(&words, 1), KuGetColorWord(&words, 2)};
  KaWordsToLab(labWords, lab);
  KaSetLab(color, lab);
}

uint8_t KaSepColorSync2::CSColorInGamut(const VuDerev* color) {
  allocateCWorld();
  COLOR words = LabColorOf(color);
  uint32_t outOfGamut = 0;
  if (KuIccCheckColors(forwardTransform, 1, &words, &outOfGamut) != kKuIccOk) return kKaSepTrue;
  return KuIccIsOutOfGamut(&outOfGamut, 0) == 0 ? 1 : 0;
}

void KaSepColorSync2::ColorInGamut(const VuDerev* color, uint8_t* inGamut) {
  if (color == nullptr || inGamut == nullptr) return;
  *inGamut = CSColorInGamut(color);
}
