/*
 * Carries values from the command line or a line-based input to formatted rows on standard output.
 * RecordSource pulls lines from an InputFile, cuts them with SplitWords and hands out views into
 * the line buffer, so a file's record has to be used before the next one is read. On the way out,
 * cells gather in a TableRow, which TableOutput prints at once for CSV and TSV or copies for CGATS
 * until Finish. Progress writes to standard error, which keeps its counter out of the data.
 */
#include "stream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "output.h"

namespace cli {

OutputFormat ParseFormat(const ParsedArgs& parsed, std::initializer_list<OutputFormat> offered) {
  static constexpr std::pair<const char*, OutputFormat> kNames[] = {{"text", OutputFormat::kText},
                                                                    {"csv", OutputFormat::kCsv},
                                                                    {"tsv", OutputFormat::kTsv},
                                                                    {"json", OutputFormat::kJson},
                                                                    {"cgats", OutputFormat::kCgats}};
  // Giving both options is accepted when they agree, in any case: "--json --format JSON" passes,
  // "--json --format csv" does not.
  if (parsed.Has("--json") && parsed.Has("--format") && !EqualsIgnoreCase(parsed.Values("--format")[0], "json"))
    throw UsageError{"--json and --format " + parsed.Values("--format")[0] + " contradict each other"};
  const std::string name = parsed.Has("--json") ? "json" : parsed.Value("--format", "text");
  std::string known;
  for (const auto& [key, format] : kNames) {
    const bool offers = std::find(offered.begin(), offered.end(), format) != offered.end();
    if (!offers) continue;
    if (EqualsIgnoreCase(name, key)) return format;
    // Reached for offered formats that did not match, so by the time the loop ends this lists
    // exactly the choices for the error message.
    known += (known.empty() ? "" : ", ") + std::string(key);
  }
  throw UsageError{"unknown or unoffered format '" + name + "' (" + known + ")"};
}

#ifdef _WIN32
namespace {

// Windows' C library has no getline: the same contract over getc.
ssize_t getline(char** buffer, size_t* capacity, FILE* file) {
  size_t length = 0;
  for (int c; (c = std::getc(file)) != EOF;) {
    // Keeps room for this byte and the terminating zero: with a capacity of 128, length 126 still
    // fits, while length 127 doubles the buffer to 256.
    if (length + 2 > *capacity) {
      const size_t grown = *capacity < 128 ? 128 : *capacity * 2;
      char* bigger = static_cast<char*>(std::realloc(*buffer, grown));
      if (bigger == nullptr) {
        errno = ENOMEM;
        return -1;
      }
      *buffer = bigger;
      *capacity = grown;
    }
    (*buffer)[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  // Nothing read means the end of the file; a last line without a newline has a length above zero
  // and is still returned.
  if (length == 0) return -1;
  (*buffer)[length] = '\0';
  return static_cast<ssize_t>(length);
}

}  // namespace
#endif

InputFile::InputFile(const std::string& path) {
  if (path == "-") {
    name_ = "standard input";
    file_ = stdin;
    return;
  }
  name_ = path;
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) throw UsageError{"cannot open '" + path + "': " + std::strerror(errno)};
  struct stat status {};
  // Opening a directory for reading can succeed on POSIX systems and fail only at the first read,
  // so it is turned away here. The stream is closed by hand because the destructor does not run
  // when a constructor throws.
  if (fstat(fileno(file_), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file_);
    throw UsageError{"'" + path + "' is a directory"};
  }
}

InputFile::~InputFile() {
  std::free(buffer_);
  if (file_ != stdin) std::fclose(file_);
}

// The view points into buffer_, which the next call overwrites and may move, so callers must copy
// what they want to keep.
bool InputFile::ReadLine(std::string_view* line) {
  errno = 0;
  const ssize_t length = getline(&buffer_, &capacity_, file_);
  if (length < 0) {
    // getline returns -1 at the end of the file as well as on a read error; the stream's error
    // flag tells them apart.
    if (std::ferror(file_)) throw IoError{"cannot read " + name_ + ": " + std::strerror(errno)};
    return false;
  }
  ++line_number_;
  // Strips every trailing CR and LF, so files with Windows line ends read the same: "1 2\r\n" has
  // length 5 and yields the 3 characters "1 2".
  size_t end = static_cast<size_t>(length);
  while (end > 0 && (buffer_[end - 1] == '\n' || buffer_[end - 1] == '\r')) --end;
  *line = std::string_view(buffer_, end);
  return true;
}

// The words are views into the caller's line and live no longer than it does. A run of separators
// counts as one, so "1, 2,,3 # x" gives "1", "2" and "3", and an empty field cannot be expressed.
void SplitWords(std::string_view line, std::vector<std::string_view>* words) {
  words->clear();
  const size_t comment = line.find('#');
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == ',')) ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != ',') ++at;
    // Separators at the end of the line leave start at the end too, and no empty word is added.
    if (at > start) words->push_back(line.substr(start, at - start));
  }
}

RecordSource::RecordSource(const ParsedArgs& parsed, size_t per_record, std::string_view what)
    : per_record_(per_record), what_(what) {
  if (!parsed.Has("--input")) {
    // Keeps a pointer instead of a copy, so the parsed arguments must outlive this object. The
    // count has to divide evenly: with per_record 3, 6 values make two records and 7 are refused.
    // per_record must not be zero.
    positionals_ = &parsed.positionals();
    if (positionals_->empty() || positionals_->size() % per_record != 0)
      throw UsageError{"expected " + std::to_string(per_record) + " values (" + what_ + ")" +
                       (positionals_->size() > per_record ? " or a multiple of it" : "") + ", got " +
                       std::to_string(positionals_->size())};
    return;
  }
  if (!parsed.positionals().empty())
    throw UsageError{"give the values either on the command line or with --input"};
  input_ = new InputFile(parsed.Values("--input")[0]);
}

RecordSource::~RecordSource() { delete input_; }

bool RecordSource::Next() {
  // Drops the previous record's views before the line buffer behind them is reused.
  values_.clear();
  if (input_ == nullptr) {
    if (next_ >= positionals_->size()) return false;
    for (size_t i = 0; i < per_record_; ++i) values_.emplace_back((*positionals_)[next_ + i]);
    next_ += per_record_;
    return true;
  }
  std::string_view line;
  while (input_->ReadLine(&line)) {
    SplitWords(line, &values_);
    // Blank and comment-only lines do not count as records, but InputFile has counted them, so
    // Where() still gives the true line number.
    if (values_.empty()) continue;
    if (values_.size() != per_record_)
      throw UsageError{Where() + "expected " + std::to_string(per_record_) + " values (" + what_ + "), got " +
                       std::to_string(values_.size())};
    ++records_;
    return true;
  }
  // Tells an input that held no record at all from the normal end after at least one.
  if (records_ == 0) throw UsageError{input_->name() + " holds no values (" + what_ + ")"};
  return false;
}

std::string RecordSource::Where() const {
  return input_ == nullptr ? "" : input_->name() + ":" + std::to_string(input_->line_number()) + ": ";
}

namespace {

// Milliseconds from a monotonic clock, so setting the system time cannot disturb the intervals;
// only differences between two results mean anything. The coarse variant, where there is one,
// trades precision for a cheaper read, as this may run once per record.
long long NowMs() {
  timespec now{};
#ifdef CLOCK_MONOTONIC_COARSE
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
#else
  clock_gettime(CLOCK_MONOTONIC, &now);  // Windows
#endif
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

Progress::Progress(OutputFormat format, const char* unit)
    : enabled_(format != OutputFormat::kJson && isatty(STDERR_FILENO) == 1), unit_(unit) {
  if (enabled_) start_ms_ = shown_ms_ = NowMs();
}

Progress::~Progress() {
  // Returns to the start of the line and erases it, but only if a count was ever drawn.
  if (shown_) std::fprintf(stderr, "\r\033[K");
}

void Progress::Show() {
  const long long now = NowMs();
  // Silent for the first second, then at most one redraw per 200 ms: with ticks at 900, 1000, 1100
  // and 1200 ms, those at 1000 and 1200 draw.
  if (now - start_ms_ < 1000 || now - shown_ms_ < 200) return;
  shown_ms_ = now;
  shown_ = true;
  std::fprintf(stderr, "\r%llu %s", count_, unit_);
  std::fflush(stderr);
}

TableRow& TableRow::Cell(std::string_view text) {
  if (!first_) line_ += format_ == OutputFormat::kCsv ? ',' : format_ == OutputFormat::kTsv ? '\t' : ' ';
  first_ = false;
  // Quotes only where the text would otherwise break the row apart. An inner quote is doubled for
  // CSV and becomes an apostrophe for CGATS: a"b turns into "a""b" or "a'b".
  const bool quote = (format_ == OutputFormat::kCsv && text.find_first_of(",\"\n") != std::string_view::npos) ||
                     (format_ == OutputFormat::kCgats && text.find_first_of(" \t\"") != std::string_view::npos);
  if (!quote) {
    line_ += text;
    return *this;
  }
  line_ += '"';
  for (const char c : text) {
    if (c == '"') line_ += format_ == OutputFormat::kCsv ? "\"\"" : "'";
    else line_ += c;
  }
  line_ += '"';
  return *this;
}

TableRow& TableRow::Number(double value) { return Cell(FormatFixed(value)); }

void TableRow::Print() {
  // The newline becomes part of the row's text, so a row is printed once and takes no more cells
  // afterwards.
  line_ += '\n';
  std::fwrite(line_.data(), 1, line_.size(), stdout);
}

TableOutput::TableOutput(OutputFormat format, std::string identifier, std::string descriptor,
                         std::vector<std::string> fields)
    : format_(format), identifier_(std::move(identifier)), descriptor_(std::move(descriptor)), fields_(std::move(fields)) {}

void TableOutput::PrintHeader() {
  if (header_printed_ || (format_ != OutputFormat::kCsv && format_ != OutputFormat::kTsv)) return;
  header_printed_ = true;
  TableRow header(format_);
  for (const std::string& field : fields_) header.Cell(field);
  header.Print();
}

void TableOutput::Keyword(const std::string& name, const std::string& value) { keywords_.emplace_back(name, value); }

void TableOutput::Add(TableRow& row) {
  // CGATS rows are stored without a newline, which Finish adds; text and JSON rows are dropped.
  if (format_ == OutputFormat::kCgats)
    rows_.push_back(row.text());
  else if (format_ == OutputFormat::kCsv || format_ == OutputFormat::kTsv) {
    PrintHeader();
    row.Print();
  }
}

void TableOutput::Finish() {
  // Does nothing if Add already wrote the header; a CSV or TSV table without rows still gets its
  // field names this way.
  PrintHeader();
  if (format_ != OutputFormat::kCgats) return;
  const std::time_t now = std::time(nullptr);
  char created[64] = "";
  std::strftime(created, sizeof created, "%a %b %d %H:%M:%S %Y", std::localtime(&now));
  std::printf("%s\n\nDESCRIPTOR \"%s\"\nORIGINATOR \"tintex\"\nCREATED \"%s\"\n", identifier_.c_str(),
              descriptor_.c_str(), created);
  for (const auto& [name, value] : keywords_)
    std::printf("KEYWORD \"%s\"\n%s \"%s\"\n", name.c_str(), name.c_str(), value.c_str());
  // The extra field is SAMPLE_ID, which is not in fields_: three fields are announced as 4. Its
  // values are the row numbers from 1 written below, so rows must not bring their own.
  std::printf("\nNUMBER_OF_FIELDS %zu\nBEGIN_DATA_FORMAT\nSAMPLE_ID", fields_.size() + 1);
  for (const std::string& field : fields_) std::printf(" %s", field.c_str());
  std::printf("\nEND_DATA_FORMAT\n\nNUMBER_OF_SETS %zu\nBEGIN_DATA\n", rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) std::printf("%zu %s\n", i + 1, rows_[i].c_str());
  std::printf("END_DATA\n");
}

}  // namespace cli
