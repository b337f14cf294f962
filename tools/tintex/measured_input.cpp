/*
 * Delivers spectra one at a time from command-line values, a file of plain lines or a measurement
 * file. The constructors pick the source; for a file, Open reads up to the first line with words
 * to tell its kind. Next then goes by what was set up: records_ first, then the samples in
 * measurements_, then the lines of file_.
 */
#include "measured_input.h"

#include <algorithm>

namespace cli {

namespace {

// words must hold at least kKaSpectrumSamples entries; Next counts them itself for file lines, and
// RecordSource is given the number for the command line.
void ParseSamples(const std::vector<std::string_view>& words, float* samples) {
  for (size_t i = 0; i < kKaSpectrumSamples; ++i) samples[i] = ParseNumber(words[i]);
}

}  // namespace

SpectrumSource::SpectrumSource(const ParsedArgs& parsed) {
  // With neither --input nor values both pointers stay null, which is how empty() recognises that
  // nothing was given.
  if (!parsed.Has("--input")) {
    if (!parsed.positionals().empty())
      records_ = std::make_unique<RecordSource>(parsed, kKaSpectrumSamples, "the 32 samples of a spectrum");
    return;
  }
  if (!parsed.positionals().empty()) throw UsageError{"give the values either on the command line or with --input"};
  Open(parsed.Values("--input")[0]);
}

SpectrumSource::SpectrumSource(const std::string& path) { Open(path); }

void SpectrumSource::Open(const std::string& path) {
  file_ = std::make_unique<InputFile>(path);
  std::string_view line;
  std::vector<std::string_view> words;
  while (file_->ReadLine(&line)) {
    SplitWords(line, &words);
    if (words.empty()) continue;
    const MeasurementKind kind = KindOf(line);
    if (kind == MeasurementKind::kPlainLines) {
      // The line is already consumed and standard input cannot be rewound, so a copy is kept for
      // the first call of Next.
      pending_ = line;
      has_pending_ = true;
    } else {
      // Measurement files are read here as a whole; the first line goes along because it has
      // already been taken from file_.
      measurements_ = ReadMeasurementFile(*file_, line, kind);
    }
    return;
  }
  throw UsageError{file_->name() + " holds no values (spectra)"};
}

SpectrumSource::~SpectrumSource() = default;

bool SpectrumSource::Next(SpectrumRecord* record) {
  // Callers reuse one record, so the flags are reset on each call. The arrays may still hold
  // values of the previous record and count only where their flag is set.
  record->named = false;
  record->spectral = true;
  record->has_xyz = record->has_lab = false;
  if (records_ != nullptr) {
    if (!records_->Next()) return false;
    try {
      ParseSamples(records_->values(), record->samples);
    } catch (const UsageError& error) {
      throw UsageError{records_->Where() + error.message};
    }
    record->id = std::to_string(++count_);
    return true;
  }
  if (file_ == nullptr) return false;
  // Plain files leave measurements_ empty and fall through to the line reader below.
  if (!measurements_.samples.empty()) {
    if (next_ >= measurements_.samples.size()) return false;
    const MeasuredSample& sample = measurements_.samples[next_++];
    record->id = sample.id;
    record->named = true;
    record->spectral = !sample.values.empty();
    if (record->spectral) Resample(measurements_.wavelengths, sample.values, record->samples);
    record->has_xyz = sample.has_xyz;
    record->has_lab = sample.has_lab;
    // Copied whether or not the file gave them; has_xyz and has_lab say if they may be used.
    std::copy(sample.xyz, sample.xyz + 3, record->xyz);
    std::copy(sample.lab, sample.lab + 3, record->lab);
    return true;
  }
  // Lines of 32 samples each.
  std::string_view line;
  std::vector<std::string_view> words;
  while (true) {
    if (has_pending_) {
      line = pending_;
      has_pending_ = false;
    } else if (!file_->ReadLine(&line)) {
      return false;
    }
    SplitWords(line, &words);
    if (words.empty()) continue;
    try {
      // Thrown inside the try block so that the handler puts the file name and line number in
      // front of this message as well.
      if (words.size() != kKaSpectrumSamples)
        throw UsageError{"expected 32 values (the 32 samples of a spectrum), got " + std::to_string(words.size())};
      ParseSamples(words, record->samples);
    } catch (const UsageError& error) {
      throw UsageError{Where() + error.message};
    }
    // Counts spectra, not lines: blank lines do not advance it, so the second spectrum is "2"
    // wherever it stands.
    record->id = std::to_string(++count_);
    return true;
  }
}

std::string SpectrumSource::Where() const {
  if (records_ != nullptr) return records_->Where();
  return file_ == nullptr ? "" : file_->name() + ":" + std::to_string(file_->line_number()) + ": ";
}

}  // namespace cli
