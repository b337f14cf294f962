// Colours in and out by the stream: the values of each colour from the command line or,
// with --input, one line each from a file or standard input; the output format; and the
// progress line a long run shows on a terminal.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "options.h"
#include "tintex/cli.h"

namespace cli {

enum class OutputFormat { kText, kCsv, kTsv, kJson, kCgats };

// --format NAME, or --json (the same as --format json); text when neither is given.
// A format the command does not offer is a UsageError.
OutputFormat ParseFormat(const ParsedArgs& parsed, std::initializer_list<OutputFormat> offered);

// A file opened for reading, or standard input for "-". A path that names no readable
// file is a UsageError; a failure while reading is an IoError.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  // An open stream, closed with the object (fuzzing reads from memory through it).
  InputFile(std::FILE* file, std::string name) : name_(std::move(name)), file_(file) {}
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The next line without its line end; false at the end of the file.
  bool ReadLine(std::string_view* line);
  const std::string& name() const { return name_; }  // "standard input" for "-"
  size_t line_number() const { return line_number_; }

 private:
  std::string name_;
  std::FILE* file_;
  char* buffer_ = nullptr;
  size_t capacity_ = 0;
  size_t line_number_ = 0;
};

// The words of a line separated by blanks, tabs or commas, up to a "#" comment.
void SplitWords(std::string_view line, std::vector<std::string_view>* words);

// The colours a command works on, record by record: the positional values in groups of
// per_record, or with --input FILE ("-": standard input) one record per line, blank lines
// and "#" comments skipped. Memory stays bounded by the longest line.
class RecordSource {
 public:
  RecordSource(const ParsedArgs& parsed, size_t per_record, std::string_view what);
  ~RecordSource();

  // The next record's values; false at the end. A line with another number of values, or
  // a file without any, is a UsageError naming the file (and line).
  bool Next();
  const std::vector<std::string_view>& values() const { return values_; }
  // "FILE:LINE: " for a record from a file, "" for the command line.
  std::string Where() const;
  bool from_file() const { return input_ != nullptr; }

 private:
  size_t per_record_;
  std::string what_;
  const Args* positionals_ = nullptr;
  size_t next_ = 0;
  InputFile* input_ = nullptr;
  size_t records_ = 0;
  std::vector<std::string_view> values_;
};

// A line "N colours" on standard error, refreshed while work runs longer than a second;
// only when standard error is a terminal and the output is not JSON.
class Progress {
 public:
  Progress(OutputFormat format, const char* unit);
  ~Progress();
  void Tick() {
    ++count_;
    if (enabled_) Show();
  }

 private:
  void Show();
  bool enabled_;
  const char* unit_;
  unsigned long long count_ = 0;
  long long start_ms_ = 0;
  long long shown_ms_ = 0;
  bool shown_ = false;
};

// Runs body for every record, naming the file and line in any UsageError it throws.
template <typename Body>
void ForEachRecord(RecordSource& source, Progress& progress, Body body) {
  while (source.Next()) {
    try {
      body(source.values());
    } catch (const UsageError& error) {
      throw UsageError{source.Where() + error.message};
    }
    progress.Tick();
  }
}

// Output cells joined by the format's separator: "," for CSV (cells quoted as needed),
// a tab for TSV, a blank for CGATS data.
class TableRow {
 public:
  explicit TableRow(OutputFormat format) : format_(format) {}
  TableRow& Cell(std::string_view text);
  TableRow& Number(double value);  // four decimals
  void Print();                    // the row and a newline on standard output
  const std::string& text() const { return line_; }

 private:
  OutputFormat format_;
  std::string line_;
  bool first_ = true;
};

// The rows of a table: for CSV and TSV a header row of the field names (written with the
// first row, so that bad input writes nothing) and then each row as it comes; for CGATS the rows are kept until Finish writes the whole file, whose
// header counts them, with a SAMPLE_ID field in front. Other formats write nothing here.
class TableOutput {
 public:
  // identifier: the first line of a CGATS file ("SPECT" for ArgyllCMS's spectra).
  TableOutput(OutputFormat format, std::string identifier, std::string descriptor, std::vector<std::string> fields);
  // A CGATS keyword and its value, declared in the header.
  void Keyword(const std::string& name, const std::string& value);
  void Add(TableRow& row);
  void Finish();

 private:
  void PrintHeader();
  OutputFormat format_;
  bool header_printed_ = false;
  std::string identifier_;
  std::string descriptor_;
  std::vector<std::string> fields_;
  std::vector<std::pair<std::string, std::string>> keywords_;
  std::vector<std::string> rows_;
};

}  // namespace cli
