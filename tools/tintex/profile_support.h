// What the profile commands share: the library's string across the profile
// API, the header as the API gives it, signatures as text, and profiles that
// close themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "options.h"
#include "tintex/cli.h"
#include "tintex/tintex.h"

namespace cli {

// The library's string type crosses the profile API by pointer only. A string
// over a buffer of the host's own (the foundation's "fixed buffer" form) is
// laid out as capacity, buffer, owner flag, length; the library copies into
// the buffer and never frees or replaces it.
class HostString {
 public:
  explicit HostString(const std::string& text = "");
  HostString(const HostString&) = delete;
  HostString& operator=(const HostString&) = delete;

  KoString* get() { return reinterpret_cast<KoString*>(&string_); }
  std::string text() const { return std::string(string_.buffer, string_.length); }

 private:
  std::vector<char> bytes_;
  KoStringFields string_;
};

// The 128-byte header as the profile API gives it: host-order numbers at the
// file's offsets.
struct Header {
  alignas(8) uint8_t bytes[128];
  uint32_t At(size_t offset) const;
  uint16_t Half(size_t offset) const;
  PROFILEHEADER* get() { return reinterpret_cast<PROFILEHEADER*>(bytes); }
  uint32_t DeviceClass() const { return At(12); }
  uint32_t DataSpace() const { return At(16); }
  uint32_t ConnectionSpace() const { return At(20); }
};

// Four characters, each byte outside printable ASCII shown as "?".
std::string SignatureText(uint32_t signature);
// Four characters, blanks added at the end ("RGB" is "RGB ").
uint32_t ParseSignature(const std::string& text, const char* what);
// The same, where a class or colour space signature of the ICC specification is written
// in another case ("rgb", "LAB", "MNTR"): the signature as headers store it.
uint32_t ParseKnownSignature(const std::string& text, const char* what);

// An open profile, closed when it goes.
class OpenedProfile {
 public:
  OpenedProfile() = default;
  explicit OpenedProfile(HPROFILE profile) : profile_(profile) {}
  OpenedProfile(const OpenedProfile&) = delete;
  OpenedProfile& operator=(const OpenedProfile&) = delete;
  ~OpenedProfile() {
    if (profile_ != nullptr) KuIccCloseProfile(profile_);
  }
  HPROFILE get() const { return profile_; }
  HPROFILE* out() { return &profile_; }

 private:
  HPROFILE profile_ = nullptr;
};

// Opens an ICC profile file read-only; a file the library cannot open, or
// one without the ICC file signature, is a UsageError naming the path.
void OpenProfileFile(const std::string& path, OpenedProfile* profile, Header* header);

// --intent: perceptual, relative, saturation, absolute or 0 to 3; 0 when not given.
uint32_t ParseIntent(const ParsedArgs& parsed);

// "tintex profile info" and "tintex profile new".
int ProfileInfo(const Args& args);
int ProfileNew(const Args& args);

}  // namespace cli
