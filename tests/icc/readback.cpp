#include "readback.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

bool IccdumpAccepts(const std::string& path) {
  const std::string command = "iccdump -v3 '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  std::string output;
  char chunk[4096];
  while (size_t got = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, got);
  const int status = pclose(pipe);
  std::transform(output.begin(), output.end(), output.begin(), [](unsigned char c) { return std::tolower(c); });
  return status == 0 && output.find("error") == std::string::npos && output.find("warning") == std::string::npos &&
         output.find("unable to read") == std::string::npos;
}

std::vector<uint32_t> LcmsProfile::Tags() const {
  std::vector<uint32_t> tags;
  for (cmsInt32Number i = 0; i < cmsGetTagCount(handle); ++i) tags.push_back(cmsGetTagSignature(handle, i));
  return tags;
}

Bytes LcmsProfile::Raw(uint32_t signature) const {
  const auto sig = static_cast<cmsTagSignature>(signature);
  Bytes bytes(cmsReadRawTag(handle, sig, nullptr, 0));
  if (!bytes.empty()) cmsReadRawTag(handle, sig, bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
  return bytes;
}

std::map<uint32_t, Bytes> LcmsProfile::AllRaw() const {
  std::map<uint32_t, Bytes> tags;
  for (const uint32_t tag : Tags()) tags[tag] = Raw(tag);
  return tags;
}
