// Fuzzes the INI reader and writer: the input becomes an INI file, read back
// for a few sections and keys and written once.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace {

// mkdtemp writes the final name over the X characters, so this must be a writable array;
// RemoveDirectory reads the same name at exit.
char gDirectory[] = "/tmp/tintex-ini-fuzz-XXXXXX";

void RemoveDirectory() { rmdir(gDirectory); }

const std::string& Directory() {
  static const std::string directory = [] {
    if (mkdtemp(gDirectory) == nullptr) abort();
    std::atexit(RemoveDirectory);
    return std::string(gDirectory);
  }();
  return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = Directory() + "/fuzz.ini";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);

  static const char* const kSections[] = {"Prefs", "", "["};
  static const char* const kKeys[] = {"observer", "", "="};
  char buffer[64];
  // Room for one character and the NUL, so that longer values are cut short; the count, which
  // leaves out the NUL, may then be at most 1.
  char tiny[2];
  for (const char* section : kSections) {
    for (const char* key : kKeys) {
      const uint32_t count = platform::GetPrivateProfileString(section, key, "default", buffer, sizeof buffer,
                                                               path.c_str());
      if (count >= sizeof buffer || buffer[count] != '\0') abort();
      if (platform::GetPrivateProfileString(section, key, nullptr, tiny, sizeof tiny, path.c_str()) > 1) abort();
    }
  }
  // The write goes into the fuzzed bytes and may be refused, but once it reports success the new
  // value must read back as the two characters 10.
  if (platform::WritePrivateProfileString("Prefs", "Observer", "10", path.c_str())) {
    if (platform::GetPrivateProfileString("Prefs", "Observer", "", buffer, sizeof buffer, path.c_str()) != 2 ||
        std::string(buffer) != "10") {
      abort();
    }
  }
  // rmdir takes only an empty directory, so the file must go before exit.
  unlink(path.c_str());
  return 0;
}
