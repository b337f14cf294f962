#include "profile_support.h"

#include <cstring>

#include "options.h"

namespace cli {

HostString::HostString(const std::string& text) : bytes_(1024, '\0') {
  std::strncpy(bytes_.data(), text.c_str(), bytes_.size() - 1);
  string_ = {static_cast<uint32_t>(bytes_.size()), bytes_.data(), 0,
             static_cast<uint32_t>(std::strlen(bytes_.data()))};
}

uint32_t Header::At(size_t offset) const {
  uint32_t value;
  std::memcpy(&value, bytes + offset, 4);
  return value;
}

uint16_t Header::Half(size_t offset) const {
  uint16_t value;
  std::memcpy(&value, bytes + offset, 2);
  return value;
}

std::string SignatureText(uint32_t signature) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>(signature >> shift);
    text += c >= 0x20 && c < 0x7f ? c : '?';
  }
  return text;
}

uint32_t ParseSignature(const std::string& text, const char* what) {
  if (text.empty() || text.size() > 4) throw UsageError{std::string(what) + " must be 1 to 4 characters"};
  uint32_t signature = 0;
  for (size_t i = 0; i < 4; ++i) {
    const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
    if (c < 0x20 || c >= 0x7f) throw UsageError{std::string(what) + " must be printable ASCII"};
    signature = signature << 8 | c;
  }
  return signature;
}

uint32_t ParseKnownSignature(const std::string& text, const char* what) {
  static const char* const kKnown[] = {
      "scnr", "mntr", "prtr", "link", "spac", "abst", "nmcl", "XYZ ", "Lab ", "Luv ", "YCbr", "Yxy ", "RGB ", "GRAY",
      "HSV ", "HLS ", "CMYK", "CMY ", "2CLR", "3CLR", "4CLR", "5CLR", "6CLR", "7CLR", "8CLR", "9CLR", "ACLR", "BCLR",
      "CCLR", "DCLR", "ECLR", "FCLR", "MCH5", "MCH6", "MCH7", "MCH8"};
  std::string padded = text;
  if (padded.size() < 4) padded.resize(4, ' ');
  for (const char* known : kKnown)
    if (EqualsIgnoreCase(padded, known)) return ParseSignature(known, what);
  return ParseSignature(text, what);
}

void OpenProfileFile(const std::string& path, OpenedProfile* profile, Header* header) {
  std::string name = path;
  PROFILE location{kKuProfileFile, name.data(), static_cast<uint32_t>(name.size() + 1)};
  if (KuIccOpenProfile(profile->out(), &location, 2) != kKuIccOk) {
    throw UsageError{path + ": the library cannot open it as a profile (missing, unreadable or malformed)"};
  }
  if (KuIccGetProfileHeader(profile->get(), header->get()) != kKuIccOk) {
    throw UsageError{path + ": the library cannot read its profile header"};
  }
  if (header->At(36) != ParseSignature("acsp", "signature")) {
    throw UsageError{path + ": not an ICC profile (no \"acsp\" file signature)"};
  }
}

uint32_t ParseIntent(const ParsedArgs& parsed) {
  if (!parsed.Has("--intent")) return 0;
  const std::string& text = parsed.Values("--intent")[0];
  const char* const names[] = {"perceptual", "relative", "saturation", "absolute"};
  for (uint32_t intent = 0; intent < 4; ++intent) {
    if (EqualsIgnoreCase(text, names[intent])) return intent;
  }
  return static_cast<uint32_t>(ParseInteger(text, 0, 3, "--intent"));
}

}  // namespace cli
