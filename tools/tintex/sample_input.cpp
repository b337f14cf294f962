/*
 * Fills a colour from 32 reflectance samples, taken from the command line or from a text file, and
 * turns bad input into a UsageError. The file path reads the whole file into memory, lets the
 * library parse it and then checks what is left over.
 */
#include "sample_input.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace cli {

namespace {

std::string ReadFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw UsageError{"cannot open '" + path + "': " + std::strerror(errno)};
  std::string text;
  char buffer[4096];
  size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  // Saved before fclose, which may itself change errno.
  const int error = errno;
  std::fclose(file);
  if (failed) throw UsageError{"cannot read '" + path + "': " + std::strerror(error)};
  return text;
}

// The spectrum text as the library writes it: 32 numbers separated by blanks.
void SetSpectrumFromFile(VuDerev* color, const std::string& path) {
  const std::string text = ReadFile(path);
  const char* rest = KaSetSpectrumString(color, text.c_str());
  if (rest == nullptr)
    throw UsageError{"'" + path + "' does not hold 32 samples (numbers such as 0.25, separated by blanks)"};
  // The rest points into text, which must stay alive until this scan ends. Trailing blanks or a
  // final newline pass; a 33rd number does not.
  for (; *rest != '\0'; ++rest)
    if (!std::isspace(static_cast<unsigned char>(*rest)))
      throw UsageError{"'" + path + "' holds more than 32 samples"};
}

}  // namespace

bool SetSpectrumInput(const ParsedArgs& parsed, VuDerev* color) {
  const Args& samples = parsed.positionals();
  if (parsed.Has("--file")) {
    if (!samples.empty()) throw UsageError{"give the samples either on the command line or with --file"};
    SetSpectrumFromFile(color, parsed.Values("--file")[0]);
    return true;
  }
  if (samples.empty()) return false;
  // KaSetSpectrum gets a bare pointer without a length, so the count has to be right before the
  // call.
  if (samples.size() != kKaSpectrumSamples)
    throw UsageError{"expected " + std::to_string(kKaSpectrumSamples) + " samples, got " +
                     std::to_string(samples.size())};
  const std::vector<float> values = ParseNumbers(samples);
  KaSetSpectrum(color, values.data());
  return true;
}

}  // namespace cli
