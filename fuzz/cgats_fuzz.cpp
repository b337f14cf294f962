// The CLI's reader of measurement files: CGATS, CSV tables and lines of samples, and the
// resampling of what they hold onto the grid.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tintex/measurement_file.h"
#include "tintex/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
  if (file == nullptr) return 0;
  cli::InputFile input(file, "fuzz");
  try {
    std::string_view line;
    std::vector<std::string_view> words;
    while (input.ReadLine(&line)) {
      cli::SplitWords(line, &words);
      if (words.empty()) continue;
      const cli::MeasurementKind kind = cli::KindOf(line);
      if (kind == cli::MeasurementKind::kPlainLines) break;
      const cli::MeasurementFile measured = cli::ReadMeasurementFile(input, line, kind);
      float samples[32];
      for (const cli::MeasuredSample& sample : measured.samples)
        if (!sample.values.empty()) cli::Resample(measured.wavelengths, sample.values, samples);
      break;
    }
  } catch (const cli::UsageError&) {
  } catch (const cli::IoError&) {
  }
  return 0;
}
