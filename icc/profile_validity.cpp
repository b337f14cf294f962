// Whether a profile carries the tags its class requires.
#include <initializer_list>

#include "icc/profile_engine.h"

namespace {

// Judges a profile by its header and by which tags its table lists; the contents of the tags are
// never looked at. KuProfileIsValid guards the arguments, IsValid picks the rule from the device
// class, and scanners, monitors and printers go on to HasDeviceTags, where connection space and
// colour space decide the rest.
bool HasAll(const KuProfileRecord& record, std::initializer_list<uint32_t> tags) {
  for (const uint32_t tag : tags) {
    if (KuProfileFindTag(record, tag) < 0) return false;
  }
  return true;
}

// The tags a device profile needs besides the common ones.
bool HasDeviceTags(const KuProfileRecord& record) {
  const PROFILEHEADER& header = record.header;
  const uint32_t deviceClass = header.phClass;
  if (header.phConnectionSpace == KuSignature("Lab ")) {
    if (deviceClass == KuSignature("scnr")) return HasAll(record, {KuSignature("A2B0")});
    if (deviceClass == KuSignature("mntr")) return HasAll(record, {KuSignature("A2B0"), KuSignature("B2A0")});
    // IsValid sends only three classes here, so what is left is "prtr": it needs all three A2B/B2A
    // pairs and the gamut tag.
    return HasAll(record, {KuSignature("A2B0"), KuSignature("B2A0"), KuSignature("gamt"), KuSignature("A2B1"),
                           KuSignature("B2A1"), KuSignature("A2B2"), KuSignature("B2A2")});
  }
  if (header.phConnectionSpace != KuSignature("XYZ ")) return false;
  // A gray XYZ profile needs a single tone curve; any other colour space needs three colorants and
  // three curves.
  if (header.phDataColorSpace == KuSignature("GRAY")) return HasAll(record, {KuSignature("kTRC")});
  return HasAll(record, {KuSignature("rXYZ"), KuSignature("gXYZ"), KuSignature("bXYZ"), KuSignature("rTRC"),
                         KuSignature("gTRC"), KuSignature("bTRC")});
}

bool IsValid(const KuProfileRecord& record) {
  const PROFILEHEADER& header = record.header;
  if (header.phSignature != KuSignature("acsp")) return false;
  const uint32_t deviceClass = header.phClass;
  const uint32_t space = header.phConnectionSpace;
  const bool common = HasAll(record, {KuSignature("desc"), KuSignature("wtpt"), KuSignature("cprt")});
  if (deviceClass == KuSignature("abst") || deviceClass == KuSignature("link") ||
      deviceClass == KuSignature("nmcl")) {
    return common;
  }
  if (deviceClass == KuSignature("scnr") || deviceClass == KuSignature("mntr") ||
      deviceClass == KuSignature("prtr")) {
    return common && HasDeviceTags(record);
  }
  if (deviceClass == KuSignature("spac")) {
    // This case passes on the header alone, without even the common tags.
    if (space == KuSignature("mRGB")) return true;
    if (space == KuSignature("Lab ") || space == KuSignature("XYZ ")) {
      return common && HasAll(record, {KuSignature("A2B0"), KuSignature("B2A0")});
    }
  }
  return false;
}

}  // namespace

// The status tells only whether the check ran; the verdict is in valid, which a failure leaves
// unwritten.
KuStatus KuProfileIsValid(const KuProfileRecord* record, uint8_t* valid) {
  if (!KuProfileIsLive(record) || valid == nullptr) return kKuFailure;
  *valid = IsValid(*record);
  return kKuOk;
}
