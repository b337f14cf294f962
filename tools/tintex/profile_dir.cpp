// "tintex profile dir|list|default": the colour directory, the profiles in it
// and the default profile, as the library finds them; the dispatcher of every
// "tintex profile" subcommand.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "color_directory.h"
#include "module_paths.h"
#include "options.h"
#include "output.h"
#include "profile_support.h"
#include "stream.h"
#include "tintex/cli.h"
#include "tintex/tintex.h"

namespace cli {

namespace {

// The outcome of asking the library for its directory. An unknown directory and a known one with
// an empty path are different cases: the first makes dir and list fail, the second is reported as
// "(none)".
struct ColorDirectory {
  bool known;
  std::string path;  // empty when the default profile's path names no directory
};

ColorDirectory FindColorDirectory() {
  char buffer[1024];
  // Goes in as the room in the buffer and comes back as the length with the terminating null,
  // which is dropped below. A size of 0 would wrap around in the subtraction, hence the test.
  uint32_t size = sizeof buffer;
  if (!PvGetColorDirectory(nullptr, buffer, &size)) return {false, ""};
  return {true, size > 0 ? std::string(buffer, size - 1) : ""};
}

// The colour environment variable in use, as the library reads them.
std::pair<const char*, std::string> ColorVariable() {
  // The order is the precedence: KU_COLOUR wins when both are set. A variable that is set but
  // empty counts as unset, and the search goes on to the next name.
  for (const char* name : {"KU_COLOUR", "KU_COLOR"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return {name, value};
  }
  return {nullptr, ""};
}

// The header and description mean something only when status is kKuIccOk; otherwise they keep
// their initial values.
struct DefaultProfile {
  uint32_t status;
  std::string description;
  Header header;
};

DefaultProfile OpenDefaultProfile() {
  DefaultProfile result{};
  HPROFILE profile = nullptr;
  result.status = KuIccGetDefaultMonitorProfile(&profile);
  // Nothing was opened on this path, so there is no handle to close.
  if (result.status != kKuIccOk) return result;
  KuIccGetProfileHeader(profile, result.header.get());
  KuIccCloseProfile(profile);
  HostString name;
  // The name is a separate question to the library. If it fails, the description stays empty and
  // the profile still counts as opened.
  if (KuIccGetDefaultMonitorName(name.get()) == kKuIccOk) result.description = name.text();
  return result;
}

// Where the directory came from: a default profile opens, the directory is
// an environment variable's value, or the executable's directory.
std::string DirectorySource(const ColorDirectory& directory) {
  // The order of these tests matters, as several can hold at once. An empty path is settled first,
  // and then a default profile that opens outranks the environment.
  if (directory.known && directory.path.empty()) return "registry (the default profile's path names no directory)";
  if (OpenDefaultProfile().status == kKuIccOk) return "registry (the default profile's directory)";
  const auto [variable, value] = ColorVariable();
  // This must come before the test of the variable: tintex hands the directory it found to the
  // library as KU_COLOUR, so the next test would match too and name a variable the user did not
  // set.
  if (!ProvidedColorDirectory().empty() && directory.path == ProvidedColorDirectory())
    return "the first of $XDG_DATA_HOME/icc, ~/.local/share/icc and /usr/share/color/icc that exists";
  if (variable != nullptr && directory.path == value) return variable;
  if (directory.known && directory.path == ExecutableDirectory()) return "the executable's directory";
  // With no directory known, a variable that is set is taken as the cause, a value too long for
  // the library; without one there is no source to name.
  if (!directory.known) return variable != nullptr ? std::string(variable) + " (too long)" : "none";
  // What remains is a known directory that matches neither the environment nor the executable: the
  // default profile names it but does not open.
  return "registry (the default profile's directory)";
}

int Dir(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {});
  const OutputFormat format = ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kJson});
  if (!parsed.positionals().empty()) throw UsageError{"profile dir takes no arguments"};
  const ColorDirectory directory = FindColorDirectory();
  // Worked out before the check below, because the error message quotes it too.
  const std::string source = DirectorySource(directory);
  if (!directory.known) {
    std::fprintf(stderr, "tintex profile dir: no colour directory (%s)\n", source.c_str());
    return 1;
  }
  if (format == OutputFormat::kJson) {
    JsonWriter json;
    json.BeginObject().Key("directory").String(directory.path).Key("source").String(source).EndObject().Print();
    return 0;
  }
  std::printf("colour directory: %s\nfrom: %s\n", directory.path.empty() ? "(none)" : directory.path.c_str(),
              source.c_str());
  return 0;
}

// A row of the listing, filled by Describe and printed from here in either format, so that no
// profile stays open while the list is printed.
struct ListedProfile {
  std::string file;
  Header header;
  std::string description;
};

// The name's header and description; false when it does not open.
bool Describe(const std::string& file, ListedProfile* listed) {
  HostString name(file);
  // Zeroed so that pProfileData is null unless the library sets it; the free at the end then does
  // nothing.
  PROFILE location{};
  bool opened = false;
  if (KuIccCreateProfileLocation(name.get(), &location) == kKuIccOk) {
    HPROFILE profile = nullptr;
    if (KuIccOpenProfile(&profile, &location, 2) == kKuIccOk) {
      // Only the header decides whether the file counts as a profile. One without a readable name
      // is listed with an empty description.
      opened = KuIccGetProfileHeader(profile, listed->header.get()) == kKuIccOk;
      HostString description;
      if (KuIccGetName(profile, description.get()) == kKuIccOk) listed->description = description.text();
      KuIccCloseProfile(profile);
    }
  }
  // The location's data is the caller's to release, whether or not the profile opened.
  std::free(location.pProfileData);
  listed->file = file;
  return opened;
}

// The header fields the filter names, as the library's enumeration compares them.
bool PassesFilter(const ENUMTYPE& filter, const Header& header) {
  // A field whose flag is not set passes whatever it holds; the flagged ones must all be equal.
  // With ET_CLASS alone the two colour spaces are ignored, and with no flags every header passes.
  return (!(filter.dwFields & ET_CLASS) || filter.dwClass == header.DeviceClass()) &&
         (!(filter.dwFields & ET_DATACOLORSPACE) || filter.dwDataColorSpace == header.DataSpace()) &&
         (!(filter.dwFields & ET_CONNECTIONSPACE) || filter.dwConnectionSpace == header.ConnectionSpace());
}

// The ".icc" files of the directory, which the library's enumeration ("*.icm") passes by,
// in name order.
std::vector<std::string> IccFiles(const std::string& directory) {
  std::vector<std::string> files;
  DIR* listing = opendir(directory.c_str());
  // A directory that cannot be read gives an empty list, not an error. An empty path takes this
  // way as well, since opendir fails on it.
  if (listing == nullptr) return files;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    // The name must be longer than the ending, so a file called just ".icc" is left out; "A.ICC"
    // is accepted.
    if (name.size() > 4 && EqualsIgnoreCase(std::string_view(name).substr(name.size() - 4), ".icc"))
      files.push_back(name);
  }
  closedir(listing);
  // readdir promises no order, and sorting keeps the listing the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

int List(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--class", 1}, {"--space", 1}, {"--pcs", 1}});
  const OutputFormat format = ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kJson});
  if (!parsed.positionals().empty()) throw UsageError{"unexpected argument '" + parsed.positionals()[0] + "'"};
  // Starts with no fields selected. Each option sets its flag in dwFields together with its value,
  // since a value without its flag is ignored.
  ENUMTYPE filter{};
  filter.dwSize = sizeof filter;
  filter.dwVersion = ENUM_TYPE_VERSION;
  if (parsed.Has("--class")) {
    filter.dwFields |= ET_CLASS;
    filter.dwClass = ParseKnownSignature(parsed.Values("--class")[0], "--class");
  }
  if (parsed.Has("--space")) {
    filter.dwFields |= ET_DATACOLORSPACE;
    filter.dwDataColorSpace = ParseKnownSignature(parsed.Values("--space")[0], "--space");
  }
  if (parsed.Has("--pcs")) {
    filter.dwFields |= ET_CONNECTIONSPACE;
    filter.dwConnectionSpace = ParseKnownSignature(parsed.Values("--pcs")[0], "--pcs");
  }

  const ColorDirectory directory = FindColorDirectory();
  if (!directory.known) {
    std::fprintf(stderr, "tintex profile list: no colour directory\n");
    return 1;
  }
  // Names that do not fit are not listed: the room is generous.
  std::vector<uint8_t> names(64 * 1024);
  // Goes in as the room in names; the loop below relies on count, not on the size that comes back.
  uint32_t size = static_cast<uint32_t>(names.size());
  uint32_t count = 0;
  if (!PvEnumColorProfiles(nullptr, &filter, names.data(), &size, &count)) {
    std::fprintf(stderr, "tintex profile list: the profiles could not be listed\n");
    return 1;
  }
  std::vector<ListedProfile> profiles;
  // The names lie one after another, each ended by a null. After "a.icm" the next name starts 6
  // bytes on, its five characters and the null.
  const char* at = reinterpret_cast<const char*>(names.data());
  for (uint32_t i = 0; i < count; ++i) {
    ListedProfile listed{};
    const std::string file = at;
    at += file.size() + 1;
    // No filter here, as the library has applied it while enumerating. A file that does not open
    // is left out without a message.
    if (Describe(file, &listed)) profiles.push_back(listed);
  }
  // These files have not been through the library's filter, so PassesFilter does the same test on
  // the header. It must follow Describe, which fills that header. They come after the \".icm\"
  // profiles, not merged with them.
  for (const std::string& file : IccFiles(directory.path)) {
    ListedProfile listed{};
    if (Describe(file, &listed) && PassesFilter(filter, listed.header)) profiles.push_back(listed);
  }

  if (format == OutputFormat::kJson) {
    JsonWriter json;
    json.BeginObject().Key("directory").String(directory.path).Key("profiles").BeginArray();
    for (const ListedProfile& profile : profiles) {
      json.BeginObject().Key("file").String(profile.file);
      json.Key("class").String(SignatureText(profile.header.DeviceClass()));
      json.Key("space").String(SignatureText(profile.header.DataSpace()));
      json.Key("pcs").String(SignatureText(profile.header.ConnectionSpace()));
      json.Key("description").String(profile.description).EndObject();
    }
    json.EndArray().EndObject().Print();
    return 0;
  }
  std::printf("colour directory: %s\n", directory.path.empty() ? "(none)" : directory.path.c_str());
  for (const ListedProfile& profile : profiles) {
    // The name is padded to 24 characters; a longer one is printed whole and shifts the rest of
    // its row.
    std::printf("%-24s %s %s %s  %s\n", profile.file.c_str(), SignatureText(profile.header.DeviceClass()).c_str(),
                SignatureText(profile.header.DataSpace()).c_str(),
                SignatureText(profile.header.ConnectionSpace()).c_str(), profile.description.c_str());
  }
  std::printf("%zu profile%s\n", profiles.size(), profiles.size() == 1 ? "" : "s");
  return 0;
}

// Sets the default profile to a file that opens as a profile, by its absolute path.
int SetDefault(const std::string& file, OutputFormat format) {
  OpenedProfile opened;
  Header header{};
  // Opening comes before the default is changed: if it throws, the previous default stays in
  // place. The header it fills supplies the colour space reported below.
  OpenProfileFile(file, &opened, &header);
  const std::string path = AbsolutePath(file);
  // An empty path means failure, with the reason in errno. Do not put a call that may change errno
  // between the two.
  if (path.empty()) throw UsageError{file + ": " + std::strerror(errno)};
  SetDefaultProfile(path);
  if (format == OutputFormat::kJson) {
    JsonWriter json;
    json.BeginObject().Key("set").Bool(true).Key("path").String(path);
    json.Key("space").String(SignatureText(header.DataSpace())).EndObject().Print();
  } else {
    std::printf("default profile: %s\n", path.c_str());
    // Only a note: a profile of another space is still made the default. The signature has four
    // characters, hence the blank after RGB. The JSON form gives the space and leaves the
    // conclusion to the reader.
    if (header.DataSpace() != ParseSignature("RGB ", "space"))
      std::printf("note: its data colour space is \"%s\"; the monitor model needs an RGB profile\n",
                  SignatureText(header.DataSpace()).c_str());
  }
  return 0;
}

// Three jobs in one: --unset clears the default, a file sets it, and neither shows it. The first
// two return before anything is looked up.
int Default(const Args& args) {
  const ParsedArgs parsed = ParseArgs(args, {{"--unset", 0}});
  const OutputFormat format = ParseFormat(parsed, {OutputFormat::kText, OutputFormat::kJson});
  if (parsed.positionals().size() > 1) throw UsageError{"profile default takes at most one profile file"};
  if (parsed.Has("--unset")) {
    if (!parsed.positionals().empty()) throw UsageError{"give a profile file or --unset, not both"};
    // Clearing a default that was not set is not an error: the exit code is 0 either way, and only
    // the output tells the two apart.
    const bool was_set = UnsetDefaultProfile();
    if (format == OutputFormat::kJson)
      JsonWriter().BeginObject().Key("set").Bool(false).Key("wasSet").Bool(was_set).EndObject().Print();
    else
      std::printf("default profile: %s\n", was_set ? "unset" : "was not set");
    return 0;
  }
  if (!parsed.positionals().empty()) return SetDefault(parsed.positionals()[0], format);
  const DefaultProfile profile = OpenDefaultProfile();
  const ColorDirectory directory = FindColorDirectory();
  // An unknown directory and a known one without a path look the same from here on.
  const std::string path = directory.known && !directory.path.empty() ? directory.path : "";
  if (format == OutputFormat::kJson) {
    JsonWriter json;
    // Without a usable default the JSON is just {"set":false}, and the exit code is 1, so a script
    // can test for it without reading the output.
    json.BeginObject().Key("set").Bool(profile.status == kKuIccOk);
    if (profile.status == kKuIccOk) {
      json.Key("description").String(profile.description);
      json.Key("class").String(SignatureText(profile.header.DeviceClass()));
      json.Key("space").String(SignatureText(profile.header.DataSpace()));
      json.Key("pcs").String(SignatureText(profile.header.ConnectionSpace()));
      json.Key("directory").String(path);
    }
    json.EndObject().Print();
    return profile.status == kKuIccOk ? 0 : 1;
  }
  if (profile.status != kKuIccOk) {
    std::printf("default profile: not set, or it does not open as a profile\n");
    return 1;
  }
  std::printf("default profile: %s\n", profile.description.c_str());
  std::printf("class %s, space %s, pcs %s\n", SignatureText(profile.header.DeviceClass()).c_str(),
              SignatureText(profile.header.DataSpace()).c_str(),
              SignatureText(profile.header.ConnectionSpace()).c_str());
  std::printf("directory: %s\n", path.empty() ? "(none)" : path.c_str());
  return 0;
}

constexpr char kHelp[] =
    "usage: tintex profile dir\n"
    "       tintex profile list [--class C] [--space S] [--pcs P]\n"
    "       tintex profile default [FILE | --unset]\n"
    "       tintex profile info FILE\n"
    "       tintex profile new FILE --class C --space S --pcs P [--name N]\n"
    "dir      the colour directory and where it comes from: the default profile's\n"
    "         directory (registry), KU_COLOUR, KU_COLOR, or else the first of\n"
    "         $XDG_DATA_HOME/icc, ~/.local/share/icc and /usr/share/color/icc that\n"
    "         exists, which tintex gives the library as KU_COLOUR\n"
    "list     the \".icm\" profiles the library enumerates and the \".icc\" files\n"
    "         of the colour directory, that pass the filter, with class, data\n"
    "         colour space, connection space and description\n"
    "  --class C    device class (mntr, prtr, scnr, spac, ...; any case)\n"
    "  --space S    data colour space (RGB, CMYK, Lab, ...; any case, blanks added)\n"
    "  --pcs P      connection space (XYZ or Lab; any case)\n"
    "default  the default profile (the monitor's), as the registry store names it;\n"
    "         with FILE, makes that profile the default (stored by its absolute\n"
    "         path); --unset clears it\n"
    "info     a profile file's header fields, its tag table (signature, offset,\n"
    "         size, type), the common tags decoded (description, XYZ values, curve\n"
    "         summaries, LUT channels and sizes), whether the library finds it valid\n"
    "         and, when not, the required tags that are missing\n"
    "new      writes a new profile (an existing file is replaced): the header for\n"
    "         the class, data colour space and connection space (four characters\n"
    "         each, blanks added), a D50 white point, the description N (default:\n"
    "         the file's name; printable ASCII, at most 309 characters) and the\n"
    "         library's copyright. A device profile needs more tags to be valid.\n"
    "Formats: text, json.\n";

}  // namespace

namespace {

// Finds the subcommand by its exact name and runs it with the arguments after that name. Its
// return value becomes the result of the whole command.
int Profile(const Args& args) {
  struct Subcommand {
    const char* name;
    int (*run)(const Args& args);
  };
  // A new subcommand needs a row here and its lines in kHelp, which is written by hand and not
  // built from this table.
  static constexpr Subcommand kSubcommands[] = {{"dir", Dir},          {"list", List},         {"default", Default},
                                                 {"info", ProfileInfo}, {"new", ProfileNew}};
  if (args.empty()) throw UsageError{"expected a subcommand (see tintex profile --help)"};
  for (const Subcommand& subcommand : kSubcommands) {
    if (args[0] == subcommand.name) return subcommand.run(Args(args.begin() + 1, args.end()));
  }
  throw UsageError{"unknown subcommand '" + args[0] + "' (see tintex profile --help)"};
}

}  // namespace

const Command kProfileCommand = {"profile", "the colour directory and its profiles, inspect and create profiles",
                                 kHelp, Profile};

}  // namespace cli
