/*
 * Works out from a file's first line how to read it, parses CGATS or CSV text into one list of
 * wavelengths and a list of samples, and interpolates spectra onto a fixed grid. KindOf makes the
 * choice, and ReadMeasurementFile passes the input, wrapped in a Reader, to ReadCgats or ReadCsv.
 * Both pull further lines from that input and report trouble through Reader::Fail, so an error
 * carries the line last read. Both keep values[i] of a sample paired with wavelengths[i] in
 * increasing order, which Resample relies on.
 */
#include "measurement_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "tintex/tintex.h"

namespace cli {

namespace {

// The ends of the grid in nm. CheckIncreasing tests a spectrum's reach against both, and Resample
// counts up from the first in steps of 10.
constexpr double kGridFirst = 390, kGridLast = 700;

// The whole text must be consumed, so "380nm" gives nullopt. A leading '+' is dropped first
// because from_chars does not accept one, and the isfinite test is there because from_chars does
// accept "inf" and "nan".
std::optional<double> Number(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

bool IsNumber(std::string_view text) { return Number(text).has_value(); }

// %g drops trailing zeros, so messages show 380 as "380" and 387.5 as "387.5".
std::string Nm(double wavelength) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", wavelength);
  return text;
}

// Ties the parsing helpers to the input being read, so that each can fail with the file name and
// current line. It holds only a reference: the InputFile must outlive it.
class Reader {
 public:
  Reader(InputFile& input) : input_(input) {}
  [[noreturn]] void Fail(const std::string& what) const {
    throw UsageError{input_.name() + ":" + std::to_string(input_.line_number()) + ": " + what};
  }
  double NumberOf(std::string_view text, const std::string& what) const {
    const std::optional<double> value = Number(text);
    if (!value.has_value()) Fail("expected a number for " + what + ", got '" + std::string(text) + "'");
    return *value;
  }
  // A count in the header: a whole number, at most a million.
  size_t CountOf(std::string_view text, const std::string& what) const {
    size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > 1000000)
      Fail("expected a whole number up to 1000000 for " + what + ", got '" + std::string(text) + "'");
    return value;
  }
  InputFile& input() { return input_; }

 private:
  InputFile& input_;
};

// CGATS words: blanks separate them, a double-quoted text is one word, "#" starts a comment.
std::vector<std::string> CgatsWords(std::string_view line, const Reader& reader) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < line.size()) {
    const char c = line[at];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++at;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      // The search starts after the opening quote, and the word is stored without its quotes.
      // Blanks and '#' inside stay part of it, and "" yields an empty word that still counts as a
      // field.
      const size_t close = line.find('"', at + 1);
      if (close == std::string_view::npos) reader.Fail("a quoted text has no closing quote");
      words.emplace_back(line.substr(at + 1, close - at - 1));
      at = close + 1;
    } else {
      const size_t start = at;
      while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r' && line[at] != '#') ++at;
      words.emplace_back(line.substr(start, at - start));
    }
  }
  return words;
}

// The wavelength a spectral field names: SPEC_380, SPECTRAL_380, SPECTRAL_NM380,
// SPECTRAL_NM_380, NM380 (any case).
std::optional<double> FieldWavelength(std::string_view field) {
  std::string upper;
  for (const char c : field) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Longer prefixes must come before those they contain: if "SPECTRAL_" were tried first on
  // SPECTRAL_NM_380, the rest would be "NM_380", which is no number. The first match decides, so a
  // field with a matching prefix but no number after it is not spectral.
  for (const char* prefix : {"SPECTRAL_NM_", "SPECTRAL_NM", "SPECTRAL_", "SPEC_", "NM_", "NM"}) {
    const std::string_view p = prefix;
    if (upper.compare(0, p.size(), p) != 0) continue;
    return Number(std::string_view(upper).substr(p.size()));
  }
  return std::nullopt;
}

// Equal neighbours fail too, which keeps the divisor in Resample above zero. An empty list passes,
// as a CGATS file may hold only XYZ or Lab. Overlap with the grid is enough: 380 to 400 nm is
// accepted, 300 to 380 nm is not.
void CheckIncreasing(const std::vector<double>& wavelengths, const Reader& reader) {
  for (size_t i = 1; i < wavelengths.size(); ++i)
    if (!(wavelengths[i] > wavelengths[i - 1]))
      reader.Fail("wavelengths must increase: " + Nm(wavelengths[i]) +  " nm follows " +
                  Nm(wavelengths[i - 1]) + " nm");
  if (!wavelengths.empty() && (wavelengths.back() < kGridFirst || wavelengths.front() > kGridLast))
    reader.Fail("the spectrum (" + Nm(wavelengths.front()) + " to " + Nm(wavelengths.back()) +
                " nm) does not reach the grid of 390 to 700 nm");
}

// Runs a state machine over the lines: header, data format, header again, data, done. The format
// must come before the data, because its field names fix which column feeds which part of a
// sample.
MeasurementFile ReadCgats(Reader& reader) {
  MeasurementFile file;
  double norm = 1;
  // 0 stands for "not declared" here, while declared_sets uses -1, so a declared count of 0 sets
  // is still compared with the table.
  size_t declared_fields = 0;
  long long declared_sets = -1;
  std::vector<std::string> fields;
  enum class State { kHeader, kFormat, kData, kDone } state = State::kHeader;
  std::vector<size_t> spectral;  // the columns of the spectral fields, in wavelength order
  // Column positions within a data line; -1 marks a field the format does not name.
  int id_column = -1, xyz[3] = {-1, -1, -1}, lab[3] = {-1, -1, -1};
  std::string_view line;
  // The state is tested before reading, so nothing after END_DATA is taken from the input.
  while (state != State::kDone && reader.input().ReadLine(&line)) {
    const std::vector<std::string> words = CgatsWords(line, reader);
    if (words.empty()) continue;
    switch (state) {
      case State::kHeader:
        if (words[0] == "BEGIN_DATA_FORMAT") {
          state = State::kFormat;
        } else if (words[0] == "BEGIN_DATA") {
          if (fields.empty()) reader.Fail("BEGIN_DATA comes before the data format (BEGIN_DATA_FORMAT)");
          state = State::kData;
        } else if (words[0] == "NUMBER_OF_FIELDS" && words.size() == 2) {
          declared_fields = reader.CountOf(words[1], "NUMBER_OF_FIELDS");
        } else if (words[0] == "NUMBER_OF_SETS" && words.size() == 2) {
          declared_sets = static_cast<long long>(reader.CountOf(words[1], "NUMBER_OF_SETS"));
        } else if (words[0] == "SPECTRAL_NORM" && words.size() == 2) {
          // Values are divided as each data line is read, so the norm acts only on the lines that
          // follow it.
          norm = reader.NumberOf(words[1], "SPECTRAL_NORM");
          if (!(norm > 0)) reader.Fail("SPECTRAL_NORM must be above 0");
        }
        break;
      case State::kFormat:
        for (const std::string& word : words) {
          if (word == "END_DATA_FORMAT") {
            state = State::kHeader;
            // Leaves only the loop over words; the test after the loop tells a finished format
            // from one that continues on the next line.
            break;
          }
          fields.push_back(word);
        }
        if (state != State::kHeader) break;
        if (declared_fields != 0 && declared_fields != fields.size())
          reader.Fail("NUMBER_OF_FIELDS is " + std::to_string(declared_fields) + " but the data format names " +
                      std::to_string(fields.size()));
        {
          std::vector<std::pair<double, size_t>> bands;  // wavelength, column
          for (size_t i = 0; i < fields.size(); ++i) {
            const std::string& field = fields[i];
            if (const std::optional<double> wavelength = FieldWavelength(field); wavelength.has_value()) {
              bands.emplace_back(*wavelength, i);
              continue;
            }
            const char* const xyz_names[] = {"XYZ_X", "XYZ_Y", "XYZ_Z"};
            const char* const lab_names[] = {"LAB_L", "LAB_A", "LAB_B"};
            for (int c = 0; c < 3; ++c) {
              if (field == xyz_names[c]) xyz[c] = static_cast<int>(i);
              if (field == lab_names[c]) lab[c] = static_cast<int>(i);
            }
            // SAMPLE_ID wins in either order: it replaces a SAMPLE_NAME seen earlier, and a later
            // SAMPLE_NAME finds id_column already set.
            if (field == "SAMPLE_ID" || (field == "SAMPLE_NAME" && id_column < 0)) id_column = static_cast<int>(i);
          }
          // The fields may come in any order; the spectrum is kept in wavelength order.
          std::stable_sort(bands.begin(), bands.end(),
                           [](const auto& a, const auto& b) { return a.first < b.first; });
          for (const auto& [wavelength, column] : bands) {
            // After sorting, duplicates are neighbours, so comparing with the last stored
            // wavelength finds them all.
            if (!file.wavelengths.empty() && file.wavelengths.back() == wavelength)
              reader.Fail("two spectral fields name " + Nm(wavelength) + " nm");
            file.wavelengths.push_back(wavelength);
            spectral.push_back(column);
          }
        }
        CheckIncreasing(file.wavelengths, reader);
        break;
      case State::kData: {
        if (words[0] == "END_DATA") {
          state = State::kDone;
          break;
        }
        // One line is one set. The exact count is also what makes the column indexes below valid
        // for words.
        if (words.size() != fields.size())
          reader.Fail("expected " + std::to_string(fields.size()) + " fields (as the data format declares), got " +
                      std::to_string(words.size()));
        MeasuredSample sample;
        sample.id = id_column >= 0 ? words[static_cast<size_t>(id_column)] : std::to_string(file.samples.size() + 1);
        // Walks the columns in wavelength order, whatever their order in the file. With a
        // SPECTRAL_NORM of 100, a cell of 45.2 is stored as 0.452; XYZ and Lab are stored
        // undivided.
        for (const size_t column : spectral)
          sample.values.push_back(reader.NumberOf(words[column], fields[column]) / norm);
        // A partial triple counts as absent: with XYZ_X and XYZ_Y but no XYZ_Z, has_xyz stays
        // false and no XYZ cell is parsed.
        sample.has_xyz = xyz[0] >= 0 && xyz[1] >= 0 && xyz[2] >= 0;
        sample.has_lab = lab[0] >= 0 && lab[1] >= 0 && lab[2] >= 0;
        for (int c = 0; c < 3; ++c) {
          if (sample.has_xyz) sample.xyz[c] = reader.NumberOf(words[static_cast<size_t>(xyz[c])], fields[xyz[c]]);
          if (sample.has_lab) sample.lab[c] = reader.NumberOf(words[static_cast<size_t>(lab[c])], fields[lab[c]]);
        }
        file.samples.push_back(std::move(sample));
        break;
      }
      case State::kDone:
        break;
    }
  }
  // The loop also ends when the input runs out; the state it stopped in tells which closing or
  // opening keyword never came.
  if (state == State::kFormat) reader.Fail("the data format has no END_DATA_FORMAT");
  if (state == State::kHeader) reader.Fail("no BEGIN_DATA: the file holds no data table");
  if (state == State::kData) reader.Fail("the data table has no END_DATA");
  if (declared_sets >= 0 && static_cast<size_t>(declared_sets) != file.samples.size())
    reader.Fail("NUMBER_OF_SETS is " + std::to_string(declared_sets) + " but the table holds " +
                std::to_string(file.samples.size()));
  if (file.samples.empty()) reader.Fail("the data table is empty");
  // Looking at the first sample is enough, since the flags depend only on the columns and are the
  // same for every sample. The empty-table check must come first.
  if (spectral.empty() && !file.samples[0].has_xyz && !file.samples[0].has_lab)
    reader.Fail("no spectral (SPEC_nnn), XYZ_* or LAB_* fields");
  return file;
}

// CSV cells: separated by commas (or tabs when the line has no comma), blanks around them
// trimmed, double quotes around a cell removed.
std::vector<std::string_view> CsvCells(std::string_view line) {
  // The separator is chosen per line. Without a comma the tabs separate cells; with one, tabs are
  // blanks to be trimmed.
  const char separator = line.find(',') != std::string_view::npos ? ',' : '\t';
  std::vector<std::string_view> cells;
  while (true) {
    const size_t end = line.find(separator);
    std::string_view cell = line.substr(0, end);
    while (!cell.empty() && (cell.front() == ' ' || cell.front() == '\t')) cell.remove_prefix(1);
    while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\t' || cell.back() == '\r')) cell.remove_suffix(1);
    if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = cell.substr(1, cell.size() - 2);
    // The cells are views into line, valid only as long as its text. A trailing separator adds a
    // last empty cell, which counts towards the width.
    cells.push_back(cell);
    if (end == std::string_view::npos) return cells;
    line.remove_prefix(end + 1);
  }
}

// Lines of only blanks and commas, such as the empty rows of a spreadsheet export, count as no
// content, as do lines whose first other character is '#'.
bool IsContent(std::string_view line) {
  for (const char c : line) {
    if (c == '#') return false;
    if (c != ' ' && c != '\t' && c != '\r' && c != ',') return true;
  }
  return false;
}

// The cells of the next line of content, as many as the header has.
bool NextRow(Reader& reader, size_t width, std::vector<std::string_view>* cells) {
  std::string_view line;
  while (reader.input().ReadLine(&line)) {
    if (!IsContent(line)) continue;
    *cells = CsvCells(line);
    // Callers index cells by header position, so a shorter or longer row must stop here. Since the
    // cells view the line just read, callers copy or convert what they keep before the next call.
    if (cells->size() != width)
      reader.Fail("expected " + std::to_string(width) + " cells as in the header, got " + std::to_string(cells->size()));
    return true;
  }
  return false;
}

// Tells the two layouts apart by the header alone. "name,380,390" is a wavelength row with one
// sample on each later line; "nm,red,blue" is a wavelength column with one sample in each later
// column.
MeasurementFile ReadCsv(Reader& reader, std::string_view first_line) {
  MeasurementFile file;
  // The header outlives the line buffer it came from.
  const std::vector<std::string_view> first_cells = CsvCells(first_line);
  const std::vector<std::string> header(first_cells.begin(), first_cells.end());
  // With at least two cells, the loop below tests at least one even when the first is a label, so
  // row cannot stay true for want of cells.
  if (header.size() < 2) reader.Fail("expected a header of at least two cells");
  // A wavelength row: every cell a number, or all but a first label.
  const size_t label = IsNumber(header[0]) ? 0 : 1;
  bool row = true;
  for (size_t i = label; i < header.size(); ++i) row = row && IsNumber(header[i]);
  std::vector<std::string_view> cells;
  if (row) {
    // The dereference is sound because row is true only if each of these cells parsed as a number.
    for (size_t i = label; i < header.size(); ++i) file.wavelengths.push_back(*Number(header[i]));
    CheckIncreasing(file.wavelengths, reader);
    while (NextRow(reader, header.size(), &cells)) {
      MeasuredSample sample;
      sample.id = label == 1 ? std::string(cells[0]) : std::to_string(file.samples.size() + 1);
      for (size_t i = label; i < cells.size(); ++i)
        sample.values.push_back(reader.NumberOf(cells[i], Nm(file.wavelengths[i - label]) + " nm"));
      file.samples.push_back(std::move(sample));
    }
  } else {
    // A wavelength column: the first cell names it, the others the samples.
    for (size_t i = 1; i < header.size(); ++i) file.samples.push_back({std::string(header[i]), {}, false, false, {}, {}});
    // Each line adds one value to every sample: under "nm,red,blue", the line "400,0.1,0.2"
    // appends 0.1 to red and 0.2 to blue.
    while (NextRow(reader, header.size(), &cells)) {
      const double wavelength = reader.NumberOf(cells[0], "the wavelength");
      // Checked on each line so that the error names the offending one; the CheckIncreasing call
      // after the loop adds the test against the grid.
      if (!file.wavelengths.empty() && !(wavelength > file.wavelengths.back()))
        reader.Fail("wavelengths must increase: " + Nm(wavelength) + " nm follows " +
                    Nm(file.wavelengths.back()) + " nm");
      file.wavelengths.push_back(wavelength);
      for (size_t i = 1; i < cells.size(); ++i)
        file.samples[i - 1].values.push_back(reader.NumberOf(cells[i], file.samples[i - 1].id));
    }
    CheckIncreasing(file.wavelengths, reader);
  }
  // Catches a header with no rows below it: the row layout then has no samples, the column layout
  // no wavelengths.
  if (file.wavelengths.empty() || file.samples.empty() || file.samples[0].values.empty())
    reader.Fail("the table holds no spectrum");
  return file;
}

}  // namespace

// A line that starts with a number may be a CSV header or already data, so its values decide. Any
// other line is CSV if it holds a comma or a tab, else CGATS.
MeasurementKind KindOf(std::string_view first_line) {
  std::vector<std::string_view> words;
  SplitWords(first_line, &words);
  if (!words.empty() && IsNumber(words[0])) {
    // A header row of wavelengths, or a line of samples.
    const std::vector<std::string_view> cells = CsvCells(first_line);
    bool wavelengths = cells.size() >= 2;
    for (size_t i = 0; wavelengths && i < cells.size(); ++i) {
      const std::optional<double> value = Number(cells[i]);
      // Cells 380, 390, 400 pass, while 10, 20, 30 stop at the first, which is below 200. The loop
      // ends at the first failure, so the previous cell is known to be a number when it is
      // dereferenced.
      wavelengths = value.has_value() && *value >= 200 && *value <= 1100 && (i == 0 || *value > *Number(cells[i - 1]));
    }
    return wavelengths && first_line.find(',') != std::string_view::npos ? MeasurementKind::kCsv
                                                                          : MeasurementKind::kPlainLines;
  }
  return first_line.find(',') != std::string_view::npos || first_line.find('\t') != std::string_view::npos
             ? MeasurementKind::kCsv
             : MeasurementKind::kCgats;
}

// Anything but kCsv goes to ReadCgats, so callers must handle kPlainLines themselves. Only the CSV
// reader needs first_line, as its header; ReadCgats starts with the line after it.
MeasurementFile ReadMeasurementFile(InputFile& input, std::string_view first_line, MeasurementKind kind) {
  Reader reader(input);
  return kind == MeasurementKind::kCsv ? ReadCsv(reader, first_line) : ReadCgats(reader);
}

// Both lists must be non-empty and equally long, the wavelengths strictly increasing, and samples
// must have room for kKaSpectrumSamples floats. With 0.2, 0.4, 0.8 at 380, 400, 420 nm, the sample
// at 390 is 0.3, at 410 it is 0.6, and from 420 on it is 0.8.
void Resample(const std::vector<double>& wavelengths, const std::vector<double>& values, float* samples) {
  // Kept across grid points: they only rise, so the search never has to go back. The branch for
  // the last wavelength keeps segment + 1 within the list.
  size_t segment = 0;
  for (size_t i = 0; i < kKaSpectrumSamples; ++i) {
    const double wavelength = kGridFirst + 10.0 * static_cast<double>(i);
    double value;
    if (wavelength <= wavelengths.front()) {
      value = values.front();
    } else if (wavelength >= wavelengths.back()) {
      value = values.back();
    } else {
      while (wavelengths[segment + 1] < wavelength) ++segment;
      const double t = (wavelength - wavelengths[segment]) / (wavelengths[segment + 1] - wavelengths[segment]);
      value = values[segment] + t * (values[segment + 1] - values[segment]);
    }
    samples[i] = static_cast<float>(value);
  }
}

}  // namespace cli
