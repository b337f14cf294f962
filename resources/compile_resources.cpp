// Build-time tool: turns the resource files into the C++ table the library embeds.
//
//   tintex_compile_resources <resource directory> <output .cpp>
//   tintex_compile_resources --rc <resource directory> <output .rc>
//
// The second form writes a resource script for the Windows resource compiler
// instead: the same resources, with the same bytes, as real module resources.
//
// Reads manifest.txt ("<type> <name> <file>" per line), messages.tsv (type 256)
// and strings.tsv (the string table), both "<key><TAB><text>" per line with the
// escapes \n, \\ and \xHH. Every resource becomes a NUL-terminated byte string;
// names are stored in upper case.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kMessageType = 256;

struct Resource {
  uint32_t type;
  std::string name;
  std::string data;
};

struct StringResource {
  uint32_t id;
  std::string text;
};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path, "cannot open");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

uint32_t ParseNumber(const std::string& text, const std::string& where) {
  if (text.empty() || text.size() > 9) Fail(where, "bad number '" + text + "'");
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') Fail(where, "bad number '" + text + "'");
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  return value;
}

std::string UpperCase(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Unescape(const std::string& text, const std::string& where) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      i += 1;
    } else if (i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      i += 1;
    } else if (i + 3 < text.size() && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
               HexDigit(text[i + 3]) >= 0) {
      const int byte = HexDigit(text[i + 2]) * 16 + HexDigit(text[i + 3]);
      if (byte == 0) Fail(where, "NUL byte in a text");
      out += static_cast<char>(byte);
      i += 3;
    } else {
      Fail(where, "unknown escape");
    }
  }
  return out;
}

// "<key><TAB><text>" lines; the text is unescaped.
std::vector<std::pair<std::string, std::string>> ReadTable(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> rows;
  const std::vector<std::string> lines = Lines(path);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string where = path + ":" + std::to_string(i + 1);
    const size_t tab = lines[i].find('\t');
    if (tab == std::string::npos || tab == 0) Fail(where, "expected <key><TAB><text>");
    rows.emplace_back(lines[i].substr(0, tab), Unescape(lines[i].substr(tab + 1), where));
  }
  return rows;
}

std::vector<Resource> ReadResources(const std::string& dir) {
  std::vector<Resource> resources;
  const std::string manifest = dir + "/manifest.txt";
  const std::vector<std::string> lines = Lines(manifest);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string where = manifest + ":" + std::to_string(i + 1);
    std::istringstream fields(lines[i]);
    std::string type, name, file, extra;
    if (!(fields >> type >> name >> file) || (fields >> extra)) {
      Fail(where, "expected <type> <name> <file>");
    }
    const std::string path = dir + "/" + file;
    std::string data = ReadFile(path);
    if (data.find('\0') != std::string::npos) Fail(path, "NUL byte in a text resource");
    resources.push_back({ParseNumber(type, where), UpperCase(name), std::move(data)});
  }
  const std::string messages = dir + "/messages.tsv";
  for (auto& [name, text] : ReadTable(messages)) {
    resources.push_back({kMessageType, UpperCase(name), std::move(text)});
  }
  std::set<std::pair<uint32_t, std::string>> seen;
  for (const Resource& resource : resources) {
    if (!seen.insert({resource.type, resource.name}).second) {
      Fail(dir, "resource " + std::to_string(resource.type) + " " + resource.name + " given twice");
    }
  }
  return resources;
}

std::vector<StringResource> ReadStrings(const std::string& dir) {
  std::vector<StringResource> strings;
  std::set<uint32_t> seen;
  const std::string path = dir + "/strings.tsv";
  for (auto& [id, text] : ReadTable(path)) {
    const uint32_t number = ParseNumber(id, path);
    if (!seen.insert(number).second) Fail(path, "string " + id + " given twice");
    strings.push_back({number, std::move(text)});
  }
  return strings;
}

// A C++ string literal of the bytes, split after line feeds and long runs.
std::string Literal(const std::string& bytes) {
  std::string out = "\"";
  size_t run = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      run += 2;
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      run += 1;
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
      run += 4;
    }
    if ((c == '\n' || run >= 96) && i + 1 < bytes.size()) {
      out += "\"\n    \"";
      run = 0;
    }
  }
  return out + "\"";
}

// A resource-script string literal of the bytes: everything but letters,
// digits and blanks as octal escapes, so that no character means anything.
std::string RcLiteral(const std::string& bytes) {
  std::string out = "\"";
  for (const char byte : bytes) {
    const unsigned char c = static_cast<unsigned char>(byte);
    if (std::isalnum(c) || c == ' ') {
      out += static_cast<char>(c);
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    }
  }
  return out + "\"";
}

// A line of a resource data block holds at most this many source bytes.
constexpr size_t kRcChunk = 64;

std::string GenerateRc(const std::vector<Resource>& resources, const std::vector<StringResource>& strings) {
  std::ostringstream out;
  out << "// Generated by tintex_compile_resources; do not edit.\n\n";
  for (const Resource& resource : resources) {
    out << resource.name << " " << resource.type << "\nBEGIN\n";
    for (size_t at = 0; at < resource.data.size(); at += kRcChunk) {
      out << "  " << RcLiteral(resource.data.substr(at, kRcChunk)) << "\n";
    }
    // The terminating NUL, as in the embedded table.
    out << "  \"\\000\"\nEND\n\n";
  }
  if (!strings.empty()) {
    out << "STRINGTABLE\nBEGIN\n";
    for (const StringResource& string : strings) out << "  " << string.id << ", " << RcLiteral(string.text) << "\n";
    out << "END\n";
  }
  return out.str();
}

std::string Generate(const std::vector<Resource>& resources, const std::vector<StringResource>& strings) {
  std::ostringstream out;
  out << "// Generated by tintex_compile_resources; do not edit.\n\n"
         "#include \"resources/table.h\"\n\n"
         "namespace resources::table {\n"
         "namespace {\n\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    out << "constexpr char kData" << i << "[] =\n    " << Literal(resources[i].data) << ";\n\n";
  }
  out << "constexpr Entry kEntryTable[] = {\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    out << "    {" << resources[i].type << ", " << Literal(resources[i].name) << ", kData" << i
        << ", sizeof kData" << i << "},\n";
  }
  out << "};\n\n";
  if (!strings.empty()) {
    out << "constexpr String kStringTable[] = {\n";
    for (const StringResource& string : strings) {
      out << "    {" << string.id << ", " << Literal(string.text) << "},\n";
    }
    out << "};\n\n";
  }
  out << "}  // namespace\n\n"
         "constinit const std::span<const Entry> kEntries{kEntryTable};\n"
      << "constinit const std::span<const String> kStrings"
      << (strings.empty() ? "{}" : "{kStringTable}") << ";\n\n"
      << "}  // namespace resources::table\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  const bool script = argc == 4 && std::string(argv[1]) == "--rc";
  if (argc != 3 && !script) {
    std::cerr << "usage: " << argv[0] << " [--rc] <resource directory> <output .cpp or .rc>\n";
    return 2;
  }
  const char* directory = argv[argc - 2];
  const char* output = argv[argc - 1];
  try {
    const std::vector<Resource> resources = ReadResources(directory);
    if (resources.empty()) Fail(directory, "no resources");
    const std::vector<StringResource> strings = ReadStrings(directory);
    const std::string source = script ? GenerateRc(resources, strings) : Generate(resources, strings);
    const std::string temporary = std::string(output) + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << source;
      if (!out.flush()) Fail(temporary, "cannot write");
    }
#ifdef _WIN32
    std::remove(output);  // rename does not replace a file there
#endif
    if (std::rename(temporary.c_str(), output) != 0) Fail(output, "cannot write");
  } catch (const std::exception& error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
