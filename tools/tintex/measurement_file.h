// Spectra and colours from measurement files: CGATS as ArgyllCMS writes it (.sp, .ti3,
// .cie: SPEC_nnn or SPECTRAL_nnn fields, SPECTRAL_NORM, XYZ_* and LAB_* fields) and CSV
// tables with a wavelength row or a wavelength column; and the resampling of spectra onto
// the library's grid.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "stream.h"

namespace cli {

struct MeasuredSample {
  std::string id;
  std::vector<double> values;  // at the file's wavelengths, divided by SPECTRAL_NORM; empty without
  bool has_xyz = false;
  bool has_lab = false;
  double xyz[3] = {};
  double lab[3] = {};
};

struct MeasurementFile {
  std::vector<double> wavelengths;  // strictly increasing; empty when the file has no spectra
  std::vector<MeasuredSample> samples;
};

// Which reader a file's first line of content asks for.
enum class MeasurementKind { kPlainLines, kCsv, kCgats };
MeasurementKind KindOf(std::string_view first_line);

// Reads a whole CGATS or CSV file whose first line of content is first_line (already read
// from input). A malformed file is a UsageError naming the file, the line and what was
// expected: no BEGIN_DATA, a set with another number of fields than declared, a value
// that is not a number, wavelengths that do not increase, spectra that miss the grid.
MeasurementFile ReadMeasurementFile(InputFile& input, std::string_view first_line, MeasurementKind kind);

// The 32 samples at 390, 400, ... 700 nm: linear interpolation between the two nearest
// wavelengths, the first and last values held outside the data's range.
void Resample(const std::vector<double>& wavelengths, const std::vector<double>& values, float* samples);

}  // namespace cli
