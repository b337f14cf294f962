// "tintex separate": colours into separation values through a Photoshop
// separation table or an ICC output profile, and back; and the kind of a
// separation source.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "options.h"
#include "output.h"
#include "profile_support.h"
#include "spaces.h"
#include "stream.h"
#include "tintex/separation.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

// The separator classes name profiles relative to the colour directory; a
// path as the user typed it (absolute or relative to the working directory)
// is made relative to that directory.
std::string InColorDirectory(const std::string& path) {
  // The size goes in as the capacity of the buffer and is read back after the call; zero counts as
  // having no directory.
  char buffer[1024];
  uint32_t size = sizeof buffer;
  if (!PvGetColorDirectory(nullptr, buffer, &size) || size == 0) {
    throw UsageError{"the library names no colour directory, so no profile can be read"};
  }
  std::error_code error;
  // canonical resolves links and needs an existing directory. Both paths must be resolved this
  // way, because lexically_relative below compares them as text and never looks at the disk.
  const fs::path directory = fs::canonical(buffer, error);
  if (error) throw UsageError{std::string("the colour directory ") + buffer + " cannot be read"};
  // absolute anchors the typed path at the working directory. weakly_canonical, unlike canonical,
  // accepts a file that does not exist, so a missing profile is reported later, by the code that
  // opens it.
  const fs::path file = fs::weakly_canonical(fs::absolute(path), error);
  if (error) throw UsageError{path + ": " + error.message()};
  // With the colour directory /a/color and the working directory /a/work, the path p.icc becomes
  // ../work/p.icc.
  return file.lexically_relative(directory).string();
}

// The default also serves paths that the library does not recognise, so Classify can print a kind
// for whatever value comes back.
const char* KindName(int16_t cms) {
  switch (cms) {
    case kKaCmsSeparator:
      return "plain separator";
    case kKaCmsProfile:
      return "ICC profile";
    case kKaCmsPhotoshop:
      return "Photoshop separation table";
    default:
      return "not a separation source";
  }
}

// The channel names of an output type.
std::vector<std::string> ChannelNames(uint32_t type, uint16_t channels) {
  // Signatures are four characters long, hence the blank that ends "RGB ". A type other than these
  // two gets numbers counted from 1: six channels become "1" to "6".
  if (SignatureText(type) == "CMYK") return {"C", "M", "Y", "K"};
  if (SignatureText(type) == "RGB ") return {"R", "G", "B"};
  std::vector<std::string> names;
  for (uint16_t i = 1; i <= channels; ++i) names.push_back(std::to_string(i));
  return names;
}

// What went wrong, in words: one line for the user, whatever the class threw.
std::string Explain(const KoException& exception, const std::string& source) {
  // The more specific classes are tested first. A sync exception whose number is not listed leaves
  // the switch and goes on to the later checks, so it still ends in a line of text with its
  // number.
  if (const auto* sync = dynamic_cast<const VuDerevSyncException*>(&exception)) {
    switch (sync->GetNumber()) {
      case 1:
        return source + ": not an ICC output profile the library can use (error 1)";
      case 4:
        return source + ": a profile of colour space \"" + SignatureText(sync->GetSignature()) +
               "\", which cannot be separated into (error 4)";
      case 5:
        return source + ": the colour-matching module cannot build a transform (error 5, status " +
               std::to_string(sync->GetDetail()) + ")";
      case 6:
        return "colour matching is not available (no colour-matching module; error 6)";
    }
  }
  if (dynamic_cast<const KoFileException*>(&exception) != nullptr) {
    switch (exception.GetNumber()) {
      case 3:
        return source + ": the file cannot be opened (file error 3)";
      case 5:
        return source + ": the file is shorter than its layout announces (file error 5)";
    }
    return source + ": file error " + std::to_string(exception.GetNumber());
  }
  return source + ": the separator failed (error " + std::to_string(exception.GetNumber()) + ")";
}

// Handles each path on its own: one JSON document per path, or one text line, which csv and tsv
// get as well. A path that cannot be resolved throws and ends the run, after the results for the
// earlier paths have been printed.
int Classify(const ParsedArgs& parsed, OutputFormat format) {
  if (parsed.positionals().empty()) throw UsageError{"--classify needs at least one path"};
  for (const std::string& path : parsed.positionals()) {
    // An empty path goes to the library as it is, without being resolved against a directory. The
    // string from InColorDirectory is a temporary that lives until the end of this statement, so
    // its c_str() must not be kept beyond the call.
    const int16_t cms = KaCMYKDetermineCms(path.empty() ? "" : InColorDirectory(path).c_str());
    if (format == OutputFormat::kJson) {
      JsonWriter json;
      json.BeginObject().Key("path").String(path).Key("cms").Integer(cms).Key("kind").String(KindName(cms));
      json.EndObject().Print();
    } else {
      std::printf("%s: %s\n", path.c_str(), KindName(cms));
    }
  }
  return 0;
}

// Owns the opened separator, so a reference to the separator is valid only while its Source lives.
struct Source {
  std::string name;  // as the user gave it
  std::unique_ptr<KaSeparator> separator;
};

// Builds the separator in two steps, construction and then the I... call that loads the source and
// may throw. The unique_ptr frees a half-built separator in that case. Only a profile path goes
// through InColorDirectory; a table path is passed on as typed.
Source OpenSource(const ParsedArgs& parsed, int16_t intent) {
  Source source;
  // Equal answers mean that both options or neither were given, so this one test enforces exactly
  // one source.
  if (parsed.Has("--profile") == parsed.Has("--table")) throw UsageError{"separate needs --profile or --table"};
  if (parsed.Has("--table")) {
    source.name = parsed.Values("--table")[0];
    auto table = std::make_unique<KaSepPhotoshop>();
    table->IKaSepPhotoshop(source.name.c_str(), intent, intent);
    source.separator = std::move(table);
  } else {
    source.name = parsed.Values("--profile")[0];
    auto profile = std::make_unique<KaSepColorSync2>();
    profile->IKaSepColorSync2(InColorDirectory(source.name).c_str(), intent, intent);
    source.separator = std::move(profile);
  }
  return source;
}

// 1 inside, 0 outside, -1 when the separator cannot tell.
int GamutOf(KaSeparator& separator, const VuDerev& color) {
  if (!separator.GamutCheckAvailable()) return -1;
  // 0xFF is neither of the two valid answers, so a call that leaves the byte alone is reported as
  // "cannot tell" and not as outside.
  uint8_t answer = 0xFF;
  separator.ColorInGamut(&color, &answer);
  return answer <= 1 ? answer : -1;
}

constexpr char kHelp[] =
    "usage: tintex separate (--profile FILE | --table FILE) [--from SPACE]\n"
    "                       [--intent INTENT] [--inverse] [--input FILE] [COLOUR...]\n"
    "       tintex separate --classify PATH...\n"
    "Separates colours into ink or device values through an ICC output profile\n"
    "(CMYK, RGB or six channels) or a Photoshop separation table (CMYK), and says\n"
    "whether each lies inside the gamut the source describes.\n"
    "  --profile FILE   an ICC output profile with a \"gamt\" table\n"
    "  --table FILE     a Photoshop separation table\n"
    "  --from SPACE     the space of the colours (default lab); any space of\n"
    "                   'tintex convert --help'\n"
    "  --intent INTENT  perceptual (the default), relative, saturation, absolute,\n"
    "                   or 0 to 3\n"
    "  --inverse        read separation values (fractions 0 to 1, one per channel)\n"
    "                   and show the colour they print, in the --from space\n"
    "  --input FILE     one colour per line (\"-\": standard input)\n"
    "  --classify       the kind of each path: ICC profile, Photoshop separation\n"
    "                   table (never recognised from the file alone) or neither\n"
    "Separation values are fractions 0 to 1: C, M, Y, K; R, G, B; or channels 1 to\n"
    "6. Formats: text, csv, tsv (the values, then IN_GAMUT: 1, 0 or empty where the\n"
    "source has no gamut), json. A table or profile that cannot serve is one line on\n"
    "standard error and exit status 2.\n";

// Opens the source, derives the record length and the column names from it, and then converts one
// record at a time. Forward, a colour is set through its space, separated and tested against the
// gamut; with --inverse, separation values set the colour, which is then read in the --from space.
// Library exceptions become single lines through Explain, both while opening and while converting.
int Separate(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--profile", 1}, {"--table", 1}, {"--from", 1}, {"--intent", 1},
                                             {"--inverse", 0}, {"--classify", 0}, {"--input", 1}});
  const OutputFormat format =
      ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kCsv, OutputFormat::kTsv, OutputFormat::kJson});
  // Classifying needs no source, space or intent, so it leaves before those options are looked at.
  if (parsed.Has("--classify")) return Classify(parsed, format);
  const Space& space = FindInputSpace(parsed.Value("--from", "lab"));
  const auto intent = static_cast<int16_t>(ParseIntent(parsed));
  const bool inverse = parsed.Has("--inverse");

  Source source;
  try {
    source = OpenSource(parsed, intent);
  } catch (const KoException& exception) {
    // When OpenSource throws, the assignment never happens and source.name is still empty, so the
    // name has to come from the options again.
    const std::string line = Explain(exception, parsed.Value(parsed.Has("--table") ? "--table" : "--profile", ""));
    // Error 6 means that colour matching itself is unavailable, which is no mistake in the input.
    // It returns status 1, while other failures to open leave as a UsageError. The class is tested
    // too, since another exception may carry the number 6.
    if (exception.GetNumber() == 6 && dynamic_cast<const VuDerevSyncException*>(&exception) != nullptr) {
      std::fprintf(stderr, "tintex separate: %s\n", line.c_str());
      return 1;
    }
    throw UsageError{line};
  }
  KaSeparator& separator = *source.separator;
  // The channels are known only once the source is open, so the record length and the column names
  // have to be worked out after this point.
  const std::vector<std::string> channels = ChannelNames(separator.GetOutputType(), separator.GetOutputChannels());
  // For a CMYK profile and the default Lab space, a record holds 4 numbers with --inverse and 3
  // without.
  const size_t perRecord = inverse ? channels.size() : static_cast<size_t>(space.count);
  RecordSource records(parsed, perRecord, inverse ? "separation values" : std::string("a colour in ") + space.label);

  std::vector<std::string> fields;
  if (inverse) {
    // These names must match the cells written below in number and order. A CMYK source gives
    // SEP_C, SEP_M, SEP_Y, SEP_K and IN_GAMUT; the inverse direction has only the components of
    // the space.
    fields = FieldNames(space);
  } else {
    for (const std::string& channel : channels) fields.push_back("SEP_" + channel);
    fields.push_back("IN_GAMUT");
  }
  TableOutput table(format, "CGATS.17", "tintex separate", fields);
  const char* const intentNames[] = {"perceptual", "relative", "saturation", "absolute"};
  const std::string kind = KindName(separator.GetCms());
  bool first = true;
  Progress progress(format, "colours");
  try {
    ForEachRecord(records, progress, [&](const std::vector<std::string_view>& words) {
      VuDerev color;
      KaClear(&color);
      float values[6] = {0, 0, 0, 0, 0, 0};
      std::vector<double> input;
      // Stays -1, "cannot tell", for the inverse direction, where no gamut test is made.
      int gamut = -1;
      if (inverse) {
        for (size_t k = 0; k < words.size(); ++k) {
          values[k] = ParseNumber(words[k]);
          input.push_back(values[k]);
        }
        separator.SetSeparation(&color, values);
      } else {
        input = ParseComponents(space, words);
        space.set(&color, input.data());
        separator.GetSeparation(&color, values);
        gamut = GamutOf(separator, color);
      }
      // From here on, input holds what the user gave and output what was computed, whichever the
      // direction, so the writers below need not ask the separator again.
      const std::vector<double> output = inverse ? GetComponents(color, space) : std::vector<double>(values, values + channels.size());
      if (format == OutputFormat::kJson) {
        JsonWriter json;
        json.BeginObject().Key("source").String(source.name).Key("kind").String(kind);
        json.Key("intent").String(intentNames[intent]).Key("space").String(space.label);
        json.Key("channels").BeginArray();
        for (const std::string& channel : channels) json.String(channel);
        json.EndArray();
        if (inverse) {
          json.Key("separation").BeginArray();
          for (double value : input) json.Number(value);
          json.EndArray();
          WriteComponents(json.Key("color"), space, output);
        } else {
          WriteComponents(json.Key("color"), space, input);
          json.Key("separation").BeginArray();
          for (double value : output) json.Number(value);
          json.EndArray();
          // An unknown gamut leaves the key out, so readers of the JSON must treat it as optional.
          // Text leaves out the remark, and tables write an empty cell to keep the columns
          // aligned.
          if (gamut >= 0) json.Key("inGamut").Bool(gamut == 1);
        }
        json.EndObject().Print();
      } else if (format == OutputFormat::kText) {
        // The heading is printed with the first record, so input without records prints none.
        if (first) {
          std::printf("%s (%s, %d channels), %s intent\n", source.name.c_str(), kind.c_str(),
                      separator.GetOutputChannels(), intentNames[intent]);
        }
        std::string line;
        if (inverse) {
          for (size_t k = 0; k < channels.size(); ++k) line += channels[k] + " " + FormatFixed(input[k]) + "  ";
          line += "->  " + std::string(space.label) + " " + FormatComponents(space, output);
        } else {
          line = std::string(space.label) + " " + FormatComponents(space, input) + "  ->";
          for (size_t k = 0; k < channels.size(); ++k) line += "  " + channels[k] + " " + FormatFixed(output[k]);
          line += gamut < 0 ? "" : gamut == 1 ? "  in gamut" : "  out of gamut";
        }
        std::printf("%s\n", line.c_str());
      } else {
        TableRow row(format);
        if (inverse) {
          WriteCells(row, space, output);
        } else {
          for (double value : output) row.Number(value);
          row.Cell(gamut < 0 ? "" : gamut == 1 ? "1" : "0");
        }
        table.Add(row);
      }
      first = false;
    });
  } catch (const KoException& exception) {
    throw UsageError{Explain(exception, source.name)};
  }
  table.Finish();
  return 0;
}

}  // namespace

const Command kSeparateCommand = {"separate", "separate colours through a profile or a Photoshop table", kHelp,
                                  Separate};

}  // namespace cli
