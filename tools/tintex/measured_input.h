// Reflectance spectra for spectrum and density: 32 samples (390 nm to 700 nm in 10 nm
// steps) on the command line; or with --input a file or standard input holding one
// spectrum of 32 samples per line, a CGATS file (.sp, .ti3, .cie) or a CSV table, the last
// two resampled onto the grid.
#pragma once

#include <memory>
#include <string>

#include "options.h"
#include "measurement_file.h"
#include "stream.h"
#include "tintex/tintex.h"

namespace cli {

struct SpectrumRecord {
  std::string id;  // the sample's name where the file gives one, else its number
  bool named;      // the file names its samples
  bool spectral;   // samples holds a spectrum; otherwise the file gave only xyz or lab
  float samples[kKaSpectrumSamples];
  bool has_xyz, has_lab;
  float xyz[3], lab[3];
};

class SpectrumSource {
 public:
  // empty(): no spectrum was given (no --input and no values).
  explicit SpectrumSource(const ParsedArgs& parsed);
  // The spectra of one file ("-": standard input).
  explicit SpectrumSource(const std::string& path);
  ~SpectrumSource();
  bool empty() const { return records_ == nullptr && file_ == nullptr; }
  bool Next(SpectrumRecord* record);
  std::string Where() const;

 private:
  void Open(const std::string& path);
  std::unique_ptr<RecordSource> records_;  // the command line, or lines of 32 samples
  std::unique_ptr<InputFile> file_;
  MeasurementFile measurements_;
  size_t next_ = 0;
  std::string pending_;  // the first line of a file of plain lines, read to tell its kind
  bool has_pending_ = false;
  size_t count_ = 0;
};

}  // namespace cli
