/*
 * Turns each record of a RecordSource into a numbered spectrum of floats, and puts the record's
 * place in front of any number error; Next needs empty() to be false, since records_ is null
 * otherwise.
 */
#include "spectrum_input.h"

namespace cli {

SpectrumSource::SpectrumSource(const ParsedArgs& parsed) {
  if (!parsed.Has("--input") && parsed.positionals().empty()) return;
  records_ = std::make_unique<RecordSource>(parsed, kKaSpectrumSamples, "the 32 samples of a spectrum");
}

SpectrumSource::~SpectrumSource() = default;

bool SpectrumSource::Next(SpectrumRecord* record) {
  if (!records_->Next()) return false;
  const std::vector<std::string_view>& words = records_->values();
  try {
    for (size_t i = 0; i < kKaSpectrumSamples; ++i) record->samples[i] = ParseNumber(words[i]);
  } catch (const UsageError& error) {
    throw UsageError{records_->Where() + error.message};
  }
  // Counted only after all samples have parsed, so ids run from "1" and a rejected record uses
  // none up.
  record->id = std::to_string(++count_);
  record->named = false;
  return true;
}

std::string SpectrumSource::Where() const { return records_ == nullptr ? "" : records_->Where(); }

}  // namespace cli
