// Reflectance spectra for spectrum and density: 32 samples (390 nm to 700 nm in 10 nm
// steps) on the command line, or with --input one spectrum per line of a file or standard
// input.
#pragma once

#include <memory>
#include <string>

#include "options.h"
#include "stream.h"
#include "tintex/tintex.h"

namespace cli {

struct SpectrumRecord {
  std::string id;  // the sample's name where the file gives one, else its number
  bool named;      // the file names its samples
  float samples[kKaSpectrumSamples];
};

class SpectrumSource {
 public:
  // empty(): no spectrum was given (no --input and no values).
  explicit SpectrumSource(const ParsedArgs& parsed);
  ~SpectrumSource();
  bool empty() const { return records_ == nullptr; }
  bool Next(SpectrumRecord* record);
  std::string Where() const;

 private:
  std::unique_ptr<RecordSource> records_;
  size_t count_ = 0;
};

}  // namespace cli
