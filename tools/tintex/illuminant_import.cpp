// "tintex illuminant import": a measured or published spectrum written as an illuminant
// file (CIEI text) that the library lists when it starts with that file beside it.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "file_output.h"
#include "options.h"
#include "platform/platform.h"
#include "output.h"
#include "measured_input.h"
#include "stream.h"
#include "tintex/cli.h"
#include "tintex/tintex.h"

namespace cli {

namespace {

constexpr char kHelp[] =
    "usage: tintex illuminant import FILE --tag TAG --name NAME [--dir DIR]\n"
    "Reads one spectrum from FILE (\"-\": standard input) in any form tintex spectrum\n"
    "reads (32 samples on a line, a CGATS file such as ArgyllCMS's .sp, a CSV table),\n"
    "resamples it onto 390 to 700 nm in 10 nm steps (linear interpolation, the end\n"
    "values held outside the data's range), scales it to 100 at its largest sample\n"
    "and writes DIR/TAG.CSI. The library reads illuminant files from its own\n"
    "directory (tintex report shows it) and from the user's data directory,\n"
    "${XDG_DATA_HOME:-~/.local/share}/tintex, when it starts.\n"
    "  --tag TAG     the tag, 1 to 31 letters, digits, \"_\" or \"-\"; also the file name\n"
    "  --name NAME   the descriptive name, 0 to 31 printable characters without '\"'\n"
    "  --dir DIR     the directory to write to (default: the user's data directory,\n"
    "                made when missing); an existing TAG.CSI is not replaced\n"
    "Formats: text, json.\n";

// ${XDG_DATA_HOME:-~/.local/share}/tintex, made when missing.
std::string UserDataDirectory() {
  char path[4096];
  // A result of 0 is taken as "no directory"; path is not used in that case.
  if (platform::GetUserDirectory(platform::UserDirectory::kUserData, path, sizeof path) == 0)
    throw UsageError{"no user data directory (HOME is not set); give --dir"};
  if (!platform::CreateDirectoryPath(path)) throw IoError{std::string("cannot make ") + path};
  return path;
}

// The tag becomes the file name, so refusing everything but letters, digits, "_" and "-" also
// keeps out path separators and dots: "../x" fails at its first character. The cast is needed
// because std::isalnum is undefined for negative values other than EOF, which a signed char can
// hold.
void CheckTag(const std::string& tag) {
  if (tag.empty() || tag.size() >= kKaNameSize) throw UsageError{"--tag has 1 to 31 characters"};
  for (const char c : tag)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
      throw UsageError{"--tag '" + tag + "' may hold only letters, digits, '_' and '-'"};
}

// An empty name passes. The quote is refused because Import writes the name between quotes. Bytes
// from 0x80 up fail either way: as negative values below 0x20 where char is signed, at or above
// 0x7f where it is not.
void CheckName(const std::string& name) {
  if (name.size() >= kKaNameSize) throw UsageError{"--name has at most 31 characters"};
  for (const char c : name)
    if (c < 0x20 || c >= 0x7f || c == '"') throw UsageError{"--name must be printable ASCII without '\"'"};
}

int Import(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--tag", 1}, {"--name", 1}, {"--dir", 1}});
  const OutputFormat format = ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kJson});
  if (parsed.positionals().size() != 1) throw UsageError{"illuminant import takes one file"};
  for (const char* option : {"--tag", "--name"})
    if (!parsed.Has(option)) throw UsageError{std::string("illuminant import needs ") + option};
  const std::string tag = parsed.Values("--tag")[0], name = parsed.Values("--name")[0];
  CheckTag(tag);
  CheckName(name);
  // UserDataDirectory creates the directory, so it is called only without --dir and only after the
  // tag and name have passed; a mistyped tag leaves no new directory behind.
  const std::string directory = parsed.Has("--dir") ? parsed.Values("--dir")[0] : UserDataDirectory();
  struct stat status {};
  // A directory given with --dir must exist already. stat follows symbolic links, so a link to a
  // directory is accepted.
  if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    throw UsageError{"--dir " + directory + " is not a directory"};

  SpectrumSource source(parsed.positionals()[0]);
  SpectrumRecord record;
  // A record with only XYZ or Lab values has no samples to write and is refused like an empty
  // source.
  if (!source.Next(&record) || !record.spectral) throw UsageError{parsed.positionals()[0] + " holds no spectrum"};
  SpectrumRecord more;
  // Asks for a second record just to make sure there is none. A malformed second line is an error
  // here too, because Next throws for it.
  if (source.Next(&more)) throw UsageError{parsed.positionals()[0] + " holds more than one spectrum"};
  float largest = 0;
  for (const float sample : record.samples) largest = std::max(largest, sample);
  // largest starts at 0, so samples that are all zero or negative leave it there. The division
  // below relies on it being positive.
  if (!(largest > 0)) throw UsageError{parsed.positionals()[0] + ": the spectrum has no positive sample"};

  std::string text = "CIEI\n\"" + name + "\"\n";
  // The largest sample becomes 100 and the others keep their ratio to it: 0.2 beside a largest of
  // 0.8 becomes 25. Negative samples stay negative.
  for (const float sample : record.samples) text += FormatFixed(100.0 * sample / largest) + "\n";
  const std::string path = directory + "/" + tag + ".CSI";
  // The write comes last, after every check, and the report below is reached only when it has
  // succeeded.
  WriteFileAtomically(path, text, false);
  if (format == OutputFormat::kJson) {
    JsonWriter json;
    json.BeginObject().Key("file").String(path).Key("tag").String(tag).Key("name").String(name).EndObject().Print();
  } else {
    std::printf("wrote %s: illuminant %s \"%s\"\n", path.c_str(), tag.c_str(), name.c_str());
  }
  return 0;
}

int Illuminant(const Args& args) {
  // The subcommand word is dropped before Import parses the rest, so that the input file is the
  // only positional argument left there.
  if (args.empty() || args[0] != "import") throw UsageError{"expected the subcommand import (see tintex illuminant --help)"};
  return Import(Args(args.begin() + 1, args.end()));
}

}  // namespace

const Command kIlluminantCommand = {"illuminant", "write a spectrum as an illuminant file the library lists", kHelp,
                                    Illuminant};

}  // namespace cli
