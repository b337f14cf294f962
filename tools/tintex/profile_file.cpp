// "tintex profile info|new": one profile file's header, tag table, validity
// and description, and a new profile written through the profile API.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "options.h"
#include "output.h"
#include "profile_support.h"
#include "stream.h"

namespace cli {

namespace {

const char* const kIntentNames[] = {"perceptual", "relative colorimetric", "saturation", "absolute colorimetric"};

struct TagEntry {
  uint32_t signature;
  uint32_t offset;
  uint32_t size;
  std::string type;   // the element's type signature, "" when it lies outside the file
  std::string value;  // what it holds, decoded for the common types
};

uint32_t BigEndian(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[offset + i]);
  return value;
}

uint16_t BigEndian16(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[offset]) << 8 | static_cast<uint8_t>(bytes[offset + 1]));
}

double S15Fixed16(uint32_t value) { return static_cast<int32_t>(value) / 65536.0; }

// A text of at most limit bytes from offset, up to its NUL, unprintable bytes as "?".
std::string TextAt(const std::string& bytes, size_t offset, size_t limit) {
  std::string text;
  for (size_t i = offset; i < bytes.size() && i < offset + limit && bytes[i] != '\0'; ++i)
    text += bytes[i] >= 0x20 && bytes[i] < 0x7f ? bytes[i] : '?';
  return text;
}

// The common element types, summarised; others by their size.
std::string Decode(const std::string& element, const std::string& type) {
  const size_t size = element.size();
  if (type == "XYZ " && size >= 20)
    return "XYZ " + FormatFixed(S15Fixed16(BigEndian(element, 8))) + " " +
           FormatFixed(S15Fixed16(BigEndian(element, 12))) + " " + FormatFixed(S15Fixed16(BigEndian(element, 16)));
  if (type == "curv" && size >= 12) {
    const uint32_t count = BigEndian(element, 8);
    if (count == 0) return "curve: identity";
    if (count == 1 && size >= 14) return "curve: gamma " + FormatFixed(BigEndian16(element, 12) / 256.0);
    if ((size - 12) / 2 >= count)
      return "curve: " + std::to_string(count) + " entries, " + std::to_string(BigEndian16(element, 12)) + " to " +
             std::to_string(BigEndian16(element, 12 + 2 * (size_t{count} - 1)));
    return "curve: " + std::to_string(count) + " entries (the element is too short for them)";
  }
  if (type == "para" && size >= 16)
    return "parametric curve: function " + std::to_string(BigEndian16(element, 8)) + ", gamma " +
           FormatFixed(S15Fixed16(BigEndian(element, 12)));
  if ((type == "mft1" || type == "mft2") && size >= 52) {
    const std::string entries = type == "mft1" ? "256 and 256"
                                               : std::to_string(BigEndian16(element, 48)) + " and " +
                                                     std::to_string(BigEndian16(element, 50));
    return std::string(type == "mft1" ? "lut8" : "lut16") + ": " + std::to_string(static_cast<uint8_t>(element[8])) +
           " in, " + std::to_string(static_cast<uint8_t>(element[9])) + " out, " +
           std::to_string(static_cast<uint8_t>(element[10])) + " grid points, " + entries + " table entries";
  }
  if ((type == "mAB " || type == "mBA ") && size >= 12)
    return std::string(type == "mAB " ? "lutAtoB" : "lutBtoA") + ": " +
           std::to_string(static_cast<uint8_t>(element[8])) + " in, " +
           std::to_string(static_cast<uint8_t>(element[9])) + " out";
  if (type == "desc" && size >= 12)
    return "\"" + TextAt(element, 12, std::min<size_t>(BigEndian(element, 8), size - 12)) + "\"";
  if (type == "text" && size >= 8) return "\"" + TextAt(element, 8, size - 8) + "\"";
  if (type == "sig " && size >= 12) return "signature \"" + SignatureText(BigEndian(element, 8)) + "\"";
  return std::to_string(size) + " bytes";
}

// The profile API gives no tag table, so it is read from the file itself: the count at
// byte 128, then twelve bytes per tag, big-endian; each element decoded where it lies.
std::vector<TagEntry> ReadTagTable(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 132) throw UsageError{path + ": too short for a tag table"};
  const uint32_t count = BigEndian(bytes, 128);
  if (count > (bytes.size() - 132) / 12) throw UsageError{path + ": the tag table runs past the end of the file"};
  std::vector<TagEntry> tags;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = 132 + size_t{i} * 12;
    TagEntry tag{BigEndian(bytes, at), BigEndian(bytes, at + 4), BigEndian(bytes, at + 8), "", ""};
    if (tag.size >= 8 && tag.offset <= bytes.size() && tag.size <= bytes.size() - tag.offset) {
      const std::string element = bytes.substr(tag.offset, tag.size);
      tag.type = SignatureText(BigEndian(element, 0));
      tag.value = Decode(element, tag.type);
    } else {
      tag.value = "outside the file";
    }
    tags.push_back(tag);
  }
  return tags;
}

// The tags the library requires of a profile of this class, connection space and data
// colour space that the profile lacks; nothing when the library takes no such profile.
std::optional<std::vector<std::string>> MissingTags(const Header& header, const std::vector<TagEntry>& tags) {
  const std::string device = SignatureText(header.DeviceClass()), pcs = SignatureText(header.ConnectionSpace());
  const bool device_class = device == "scnr" || device == "mntr" || device == "prtr";
  std::vector<std::string> required;
  if (device == "spac" && pcs == "mRGB") return std::vector<std::string>{};
  if (device == "abst" || device == "link" || device == "nmcl") {
    required = {};
  } else if (device_class && pcs == "XYZ ") {
    if (SignatureText(header.DataSpace()) == "GRAY")
      required = {"kTRC"};
    else
      required = {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"};
  } else if (device == "scnr" && pcs == "Lab ") {
    required = {"A2B0"};
  } else if ((device == "mntr" && pcs == "Lab ") || (device == "spac" && (pcs == "Lab " || pcs == "XYZ "))) {
    required = {"A2B0", "B2A0"};
  } else if (device == "prtr" && pcs == "Lab ") {
    required = {"A2B0", "B2A0", "gamt", "A2B1", "B2A1", "A2B2", "B2A2"};
  } else {
    return std::nullopt;
  }
  required.insert(required.begin(), {"desc", "wtpt", "cprt"});
  std::vector<std::string> missing;
  for (const std::string& tag : required) {
    const bool present = std::any_of(tags.begin(), tags.end(),
                                     [&tag](const TagEntry& entry) { return SignatureText(entry.signature) == tag; });
    if (!present) missing.push_back(tag);
  }
  return missing;
}

// Why the library finds the profile invalid, in one line.
std::string InvalidReason(const Header& header, const std::vector<TagEntry>& tags) {
  const std::optional<std::vector<std::string>> missing = MissingTags(header, tags);
  if (!missing.has_value())
    return "the library takes no \"" + SignatureText(header.DeviceClass()) + "\" profile with connection space \"" +
           SignatureText(header.ConnectionSpace()) + "\"";
  if (missing->empty()) return "the library's check failed";
  std::string list;
  for (const std::string& tag : *missing) list += (list.empty() ? "" : ", ") + tag;
  return "missing required tags: " + list;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// A signature-like field (CMM, manufacturer, model, creator): its characters
// when it spells some, else its number.
std::string Tagged(uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    const uint8_t c = static_cast<uint8_t>(value >> shift);
    if (c < 0x20 || c >= 0x7f) return Hex(value);
  }
  return SignatureText(value);
}

std::string VersionText(uint32_t version) {
  return std::to_string(version >> 24) + "." + std::to_string(version >> 20 & 0xF) + "." +
         std::to_string(version >> 16 & 0xF);
}

std::string DateText(const Header& header) {
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", header.Half(24), header.Half(26), header.Half(28),
                header.Half(30), header.Half(32), header.Half(34));
  return text;
}

double Fixed(uint32_t value) { return static_cast<int32_t>(value) / 65536.0; }

}  // namespace

int ProfileInfo(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {});
  const OutputFormat format = ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kJson});
  if (parsed.positionals().size() != 1) throw UsageError{"profile info takes one profile file"};
  const std::string& path = parsed.positionals()[0];
  OpenedProfile profile;
  Header header{};
  OpenProfileFile(path, &profile, &header);
  const std::vector<TagEntry> tags = ReadTagTable(path);
  const bool valid = KuIccIsValidProfile(profile.get(), nullptr) != 0;
  HostString name;
  const bool named = KuIccGetName(profile.get(), name.get()) == kKuIccOk;
  const uint32_t intent = header.At(64);
  const std::string intentName = intent < 4 ? kIntentNames[intent] : "unknown";
  const double illuminant[3] = {Fixed(header.At(68)), Fixed(header.At(72)), Fixed(header.At(76))};

  if (format == OutputFormat::kJson) {
    JsonWriter json;
    json.BeginObject().Key("file").String(path).Key("valid").Bool(valid);
    if (!valid) {
      json.Key("reason").String(InvalidReason(header, tags)).Key("missing").BeginArray();
      for (const std::string& tag : MissingTags(header, tags).value_or(std::vector<std::string>{})) json.String(tag);
      json.EndArray();
    }
    if (named) json.Key("description").String(name.text());
    json.Key("header").BeginObject();
    json.Key("size").Integer(header.At(0)).Key("cmm").String(Tagged(header.At(4)));
    json.Key("version").String(VersionText(header.At(8)));
    json.Key("class").String(SignatureText(header.DeviceClass()));
    json.Key("space").String(SignatureText(header.DataSpace()));
    json.Key("pcs").String(SignatureText(header.ConnectionSpace())).Key("date").String(DateText(header));
    json.Key("signature").String(SignatureText(header.At(36))).Key("platform").String(Tagged(header.At(40)));
    json.Key("flags").Integer(header.At(44)).Key("manufacturer").String(Tagged(header.At(48)));
    json.Key("model").String(Tagged(header.At(52)));
    json.Key("attributes").BeginArray().Integer(header.At(56)).Integer(header.At(60)).EndArray();
    json.Key("intent").Integer(intent).Key("illuminant").BeginArray();
    for (double value : illuminant) json.Number(value);
    json.EndArray().Key("creator").String(Tagged(header.At(80))).EndObject();
    json.Key("tags").BeginArray();
    for (const TagEntry& tag : tags) {
      json.BeginObject().Key("signature").String(SignatureText(tag.signature));
      json.Key("offset").Integer(tag.offset).Key("size").Integer(tag.size);
      json.Key("type").String(tag.type).Key("value").String(tag.value).EndObject();
    }
    json.EndArray().EndObject().Print();
    return 0;
  }
  std::printf("file:          %s\n", path.c_str());
  std::printf("description:   %s\n", named ? name.text().c_str() : "(none)");
  std::printf("valid:         %s\n", valid ? "yes" : ("no (" + InvalidReason(header, tags) + ")").c_str());
  std::printf("size:          %u\n", header.At(0));
  std::printf("CMM:           %s\n", Tagged(header.At(4)).c_str());
  std::printf("version:       %s\n", VersionText(header.At(8)).c_str());
  std::printf("class:         %s\n", SignatureText(header.DeviceClass()).c_str());
  std::printf("data space:    %s\n", SignatureText(header.DataSpace()).c_str());
  std::printf("PCS:           %s\n", SignatureText(header.ConnectionSpace()).c_str());
  std::printf("date:          %s\n", DateText(header).c_str());
  std::printf("signature:     %s\n", SignatureText(header.At(36)).c_str());
  std::printf("platform:      %s\n", Tagged(header.At(40)).c_str());
  std::printf("flags:         %s\n", Hex(header.At(44)).c_str());
  std::printf("manufacturer:  %s\n", Tagged(header.At(48)).c_str());
  std::printf("model:         %s\n", Tagged(header.At(52)).c_str());
  std::printf("attributes:    %s %s\n", Hex(header.At(56)).c_str(), Hex(header.At(60)).c_str());
  std::printf("intent:        %u (%s)\n", intent, intentName.c_str());
  std::printf("illuminant:    %s %s %s\n", FormatFixed(illuminant[0]).c_str(), FormatFixed(illuminant[1]).c_str(),
              FormatFixed(illuminant[2]).c_str());
  std::printf("creator:       %s\n", Tagged(header.At(80)).c_str());
  std::printf("tags:          %zu\n", tags.size());
  for (const TagEntry& tag : tags) {
    std::printf("  %s  offset %8u  size %8u  %s  %s\n", SignatureText(tag.signature).c_str(), tag.offset, tag.size,
                tag.type.empty() ? "    " : tag.type.c_str(), tag.value.c_str());
  }
  return 0;
}

namespace {

// A description the profile's "desc" element can hold: 7-bit ASCII, at most 309 characters.
void CheckName(const std::string& name) {
  if (name.size() > 309) throw UsageError{"--name has at most 309 characters"};
  for (const char c : name) {
    if (c < 0x20 || c >= 0x7f) throw UsageError{"--name must be printable ASCII"};
  }
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int ProfileNew(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--class", 1}, {"--space", 1}, {"--pcs", 1}, {"--name", 1}});
  const OutputFormat format = ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kJson});
  if (parsed.positionals().size() != 1) throw UsageError{"profile new takes one file to write"};
  for (const char* option : {"--class", "--space", "--pcs"}) {
    if (!parsed.Has(option)) throw UsageError{std::string("profile new needs ") + option};
  }
  const std::string& path = parsed.positionals()[0];
  const uint32_t deviceClass = ParseSignature(parsed.Values("--class")[0], "--class");
  const uint32_t space = ParseSignature(parsed.Values("--space")[0], "--space");
  const uint32_t pcs = ParseSignature(parsed.Values("--pcs")[0], "--pcs");
  const std::string name = parsed.Has("--name") ? parsed.Values("--name")[0] : BaseName(path);
  CheckName(name);

  std::string file = path;
  PROFILE location{kKuProfileFile, file.data(), static_cast<uint32_t>(file.size() + 1)};
  OpenedProfile profile;
  if (KuIccNewProfile(profile.out(), &location) != kKuIccOk) {
    std::fprintf(stderr, "tintex profile new: %s cannot be created\n", path.c_str());
    return 1;
  }
  const uint32_t cmm = ParseSignature("kuCM", "CMM");
  const char* failed = nullptr;
  if (KuIccInitProfile(profile.get(), deviceClass, space, cmm, pcs, 0, 0) != kKuIccOk) {
    failed = "its header and white point";
  } else if (KuIccSetName(profile.get(), name.c_str(), 0) != kKuIccOk) {
    failed = "its description";
  } else if (KuIccSetCopyright(profile.get()) != kKuIccOk) {
    failed = "its copyright";
  } else if (KuIccUpdateProfile(profile.get()) != kKuIccOk) {
    failed = "the file";
  }
  if (failed != nullptr) {
    std::fprintf(stderr, "tintex profile new: %s: the library could not write %s\n", path.c_str(), failed);
    return 1;
  }
  const bool valid = KuIccIsValidProfile(profile.get(), nullptr) != 0;
  if (format == OutputFormat::kJson) {
    JsonWriter json;
    json.BeginObject().Key("file").String(path).Key("class").String(SignatureText(deviceClass));
    json.Key("space").String(SignatureText(space)).Key("pcs").String(SignatureText(pcs));
    json.Key("description").String(name).Key("valid").Bool(valid).EndObject().Print();
    return 0;
  }
  std::printf("wrote %s: class \"%s\", space \"%s\", pcs \"%s\", description \"%s\"; valid: %s\n", path.c_str(),
              SignatureText(deviceClass).c_str(), SignatureText(space).c_str(), SignatureText(pcs).c_str(),
              name.c_str(), valid ? "yes" : "no (the class needs more tags)");
  return 0;
}

}  // namespace cli
